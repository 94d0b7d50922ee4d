/*
 * Turns the text an operator gives into a DatabaseAddress and back. parse treats anything without
 * a postgresql: or postgres: scheme as a file path, and otherwise reads a strict QUrl. It refuses
 * passwords, fragments, a "/" in the database name, query keys outside knownOptions() and values
 * outside a narrow character set, so that each accepted setting can be passed on as key=value.
 * Every refusal quotes a copy of the URL with its password removed. describe and text read the
 * same fields back for messages and for the settings; a host starting with "/" is a socket folder
 * and travels in the query, not in the URL's host part.
 */
#include "DatabaseAddress.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The libpq settings an address may carry; each reaches the driver as key=value, so a value
// is held to a strict form that cannot carry another setting.
const QStringList& knownOptions()
{
    static const QStringList keys{
        QStringLiteral("sslmode"),
        QStringLiteral("sslrootcert"),
        QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),
        QStringLiteral("sslcrl"),
        QStringLiteral("service"),
        QStringLiteral("connect_timeout"),
        QStringLiteral("application_name"),
        QStringLiteral("target_session_attrs"),
    };
    return keys;
}

// At least one letter, digit or one of _ . : / @ + ~ -; for example "verify-full" passes, while an
// empty value or one holding a space, "=", a quote or a backslash fails.
bool plainValue(const QString& value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:/@+~-]+$"));
    return plain.match(value).hasMatch();
}

Result<DatabaseAddress> refused(const QString& text, const QString& problem)
{
    return Result<DatabaseAddress>::failure(
        QStringLiteral("The database address \"%1\" cannot be used: %2.").arg(text, problem));
}
} // namespace

DatabaseAddress DatabaseAddress::file(const QString& path)
{
    DatabaseAddress address;
    address.m_path = path;
    return address;
}

Result<DatabaseAddress> DatabaseAddress::parse(const QString& text)
{
    // The trimmed text only decides the kind and feeds the URL: a file path keeps the text as
    // given, spaces included, while text of spaces alone is refused as empty.
    const QString given = text.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^(postgresql|postgres):"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!scheme.match(given).hasMatch()) {
        if (given.isEmpty())
            return refused(text, QStringLiteral("it is empty"));
        return Result<DatabaseAddress>::success(file(text));
    }
    // The text may hold a password; what is shown of it in a message leaves the password out.
    const QUrl url(given, QUrl::StrictMode);
    // The copy shown in messages loses both the user-info password and any password query item; an
    // invalid URL cannot be cleaned this way, so only a placeholder is shown.
    QUrl shown = url;
    shown.setPassword(QString());
    if (url.hasQuery()) {
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("password"));
        shown.setQuery(query);
    }
    const QString safe = url.isValid() ? shown.toString() : QStringLiteral("postgresql://…");
    if (!url.isValid())
        return refused(safe, QStringLiteral("it is not a valid URL (%1)").arg(url.errorString()));
    // A colon in the user part is refused even when the password after it is empty, which
    // password() alone would not catch.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':')))
        return refused(safe, QStringLiteral("it holds a password. A password is never taken in "
                                            "the address: put it in the password file "
                                            "(~/.pgpass), or let Garvex ask for it"));
    if (!url.fragment().isEmpty())
        return refused(safe, QStringLiteral("a URL of a database has no \"#\" part"));

    DatabaseAddress address;
    address.m_kind = Kind::Server;
    address.m_host = url.host();
    address.m_user = url.userName();
    // 0 stands for no port given, left to libpq.
    address.m_port = url.port(0);
    QString path = url.path();
    // "/garvex" gives the name "garvex"; "/a/b" leaves "a/b" and is refused below.
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.contains(QLatin1Char('/')))
        return refused(safe, QStringLiteral("the database name \"%1\" holds a \"/\"").arg(path));
    address.m_database = path;
    if (url.hasQuery()) {
        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // Items are read in order, so a later host, port, user or dbname overrides the URL's part
        // and any earlier item; the first bad item ends the parse.
        for (const auto& [key, value] : items) {
            if (key == QLatin1String("host")) {
                // A host given in the query: a server name or the folder of a Unix socket.
                if (!plainValue(value))
                    return refused(safe, QStringLiteral("the host \"%1\" is not a server name "
                                                        "or folder")
                                             .arg(value));
                address.m_host = value;
            } else if (key == QLatin1String("port")) {
                bool number = false;
                const int port = value.toInt(&number);
                // "5432" is taken; "0", "70000" or "x" are refused.
                if (!number || port <= 0 || port > 65535)
                    return refused(
                        safe, QStringLiteral("the port \"%1\" is not a port number").arg(value));
                address.m_port = port;
            } else if (key == QLatin1String("user") || key == QLatin1String("dbname")) {
                // An empty user or dbname item is skipped, so the URL's own part stays.
                if (value.isEmpty())
                    continue;
                (key == QLatin1String("user") ? address.m_user : address.m_database) = value;
            } else if (key == QLatin1String("password")) {
                return refused(safe, QStringLiteral("it holds a password. A password is never "
                                                    "taken in the address: put it in the "
                                                    "password file (~/.pgpass), or let Garvex "
                                                    "ask for it"));
            } else if (!knownOptions().contains(key)) {
                return refused(safe, QStringLiteral("\"%1\" is not a setting Garvex passes on "
                                                    "(it knows %2)")
                                         .arg(key, knownOptions().join(QStringLiteral(", "))));
            } else if (!plainValue(value)) {
                return refused(safe, QStringLiteral("the value of \"%1\" holds characters that "
                                                    "are not allowed there")
                                         .arg(key));
            } else {
                // A known key given twice is kept twice; option() then returns the first value.
                address.m_options.append({key, value});
            }
        }
    }
    // url.port() is the port of the URL's authority, checked even when a port item replaced it; -1
    // means none was written there.
    if (url.port() != -1 && (url.port() <= 0 || url.port() > 65535))
        return refused(safe, QStringLiteral("the port is not a port number"));
    static const QRegularExpression sslModes(
        QStringLiteral("^(disable|allow|prefer|require|verify-ca|verify-full)$"));
    // Only the first sslmode item is checked, the one option() returns.
    const QString sslmode = address.option(QStringLiteral("sslmode"));
    if (!sslmode.isEmpty() && !sslModes.match(sslmode).hasMatch())
        return refused(safe, QStringLiteral("sslmode \"%1\" is none of disable, allow, prefer, "
                                            "require, verify-ca, verify-full")
                                 .arg(sslmode));
    return Result<DatabaseAddress>::success(address);
}

QString DatabaseAddress::option(const QString& key) const
{
    for (const auto& [name, value] : m_options) {
        if (name == key)
            return value;
    }
    return QString();
}

QString DatabaseAddress::describe() const
{
    if (m_kind == Kind::File)
        return QStringLiteral("the database file \"%1\"").arg(QDir::toNativeSeparators(m_path));
    // For example, a host "/run/pg" with port 5433 gives "the local server (socket in /run/pg),
    // port 5433".
    QString where = m_host.isEmpty() ? QStringLiteral("the local server") : m_host;
    if (m_host.startsWith(QLatin1Char('/')))
        where = QStringLiteral("the local server (socket in %1)").arg(m_host);
    else if (!m_host.isEmpty())
        where = QStringLiteral("the server %1").arg(m_host);
    if (m_port != 0)
        where += QStringLiteral(", port %1").arg(m_port);
    const QString service = option(QStringLiteral("service"));
    // A service with no host replaces the whole place, port included: "the database "x" on the
    // service "shop"".
    if (!service.isEmpty() && m_host.isEmpty())
        where = QStringLiteral("the service \"%1\"").arg(service);
    const QString name = m_database.isEmpty() ? QStringLiteral("(the default database)")
                                              : QStringLiteral("\"%1\"").arg(m_database);
    return QStringLiteral("the database %1 on %2").arg(name, where);
}

QString DatabaseAddress::text() const
{
    if (m_kind == Kind::File)
        return m_path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    // A socket folder cannot be a URL host, so it goes into the query, and its port with it, in
    // the form parse reads back.
    if (!m_host.startsWith(QLatin1Char('/')))
        url.setHost(m_host);
    url.setUserName(m_user);
    if (m_port != 0 && !m_host.startsWith(QLatin1Char('/')))
        url.setPort(m_port);
    // An empty name still gives the path "/", which parse reads back as an empty name.
    url.setPath(QLatin1Char('/') + m_database);
    QUrlQuery query;
    if (m_host.startsWith(QLatin1Char('/'))) {
        query.addQueryItem(QStringLiteral("host"), m_host);
        if (m_port != 0)
            query.addQueryItem(QStringLiteral("port"), QString::number(m_port));
    }
    for (const auto& [key, value] : m_options)
        query.addQueryItem(key, value);
    if (!query.isEmpty())
        url.setQuery(query);
    // FullyEncoded percent-encodes characters that would otherwise break the URL's parts.
    return url.toString(QUrl::FullyEncoded);
}

bool DatabaseAddress::operator==(const DatabaseAddress& other) const
{
    // Every field but m_password is compared, so addresses that differ only in a typed password
    // are equal.
    return m_kind == other.m_kind && m_path == other.m_path && m_host == other.m_host &&
           m_port == other.m_port && m_user == other.m_user && m_database == other.m_database &&
           m_options == other.m_options;
}
