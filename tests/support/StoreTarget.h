#pragma once

#include "store/Database.h"
#include "store/DatabaseAddress.h"
#include "store/DbSession.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

// Where a store test keeps its workshop database: an SQLite file in a temporary folder, or a
// database of its own on the test server that scripts/with_postgres.sh starts (GARVEX_PG_URL),
// dropped again at the end. GARVEX_STORE=postgresql chooses the server.
class StoreTarget {
public:
    enum class Kind { File, Server };

    static Kind fromEnvironment()
    {
        return qEnvironmentVariable("GARVEX_STORE") == QLatin1String("postgresql") ? Kind::Server
                                                                                   : Kind::File;
    }
    static QString kindName(Kind kind)
    {
        return kind == Kind::Server ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    }

    // An empty target: no file yet, or an empty server database.
    explicit StoreTarget(Kind kind)
        : m_kind(kind)
    {
        if (kind == Kind::File) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_address = DatabaseAddress::file(m_dir->filePath(QStringLiteral("Cartype.mdb")));
            return;
        }
        const Result<DatabaseAddress> server = serverAddress();
        if (!server) {
            m_problem = server.error();
            return;
        }
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("garvex_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter);
        if (!runOnServer(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                             .arg(m_name)))
            return;
        m_address = server.value().withDatabaseName(m_name);
    }
    ~StoreTarget()
    {
        if (!m_name.isEmpty())
            runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    StoreTarget(const StoreTarget&) = delete;
    StoreTarget& operator=(const StoreTarget&) = delete;

    Kind kind() const { return m_kind; }
    // Empty when the target is usable; else why not (no server given, …).
    QString problem() const { return m_problem; }
    const DatabaseAddress& address() const { return m_address; }
    // A folder for other files of the test.
    QString scratchFolder() const { return m_dir ? m_dir->path() : QDir::tempPath(); }

    // Makes the workshop database: the default catalogue and the newest layout.
    bool create()
    {
        Database database(m_address);
        const DatabaseFile::Status created =
            m_kind == Kind::File ? database.prepare() : database.initialise();
        if (!created.usable())
            m_problem = created.message;
        return created.usable() && database.prepare().usable();
    }

    // The server the tests were given, connecting to its maintenance database.
    static Result<DatabaseAddress> serverAddress()
    {
        const QString url = qEnvironmentVariable("GARVEX_PG_URL");
        if (url.isEmpty())
            return Result<DatabaseAddress>::failure(
                QStringLiteral("no PostgreSQL server given: run the tests through "
                               "scripts/test.sh, or set GARVEX_PG_URL (scripts/with_postgres.sh "
                               "starts one)"));
        return DatabaseAddress::parse(url);
    }
    // Runs statements on the target itself, as another program would.
    bool run(const QStringList& statements) const
    {
        DbSession session(m_address);
        for (const QString& statement : statements) {
            QSqlQuery query = session.query();
            if (!session.exec(query, statement)) {
                qWarning("%s", qPrintable(session.error()));
                return false;
            }
        }
        return session.isOpen();
    }

private:
    bool runOnServer(const QString& statement)
    {
        const Result<DatabaseAddress> server = serverAddress();
        if (!server)
            return false;
        DbSession session(server.value());
        QSqlQuery query = session.query();
        if (!session.isOpen() || !session.exec(query, statement)) {
            m_problem = session.error();
            return false;
        }
        return true;
    }

    Kind m_kind;
    std::unique_ptr<QTemporaryDir> m_dir;
    DatabaseAddress m_address;
    QString m_name;
    QString m_problem;
};
