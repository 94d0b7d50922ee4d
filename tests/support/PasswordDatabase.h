#pragma once

#include "StoreTarget.h"

// An empty database on the test server, owned by the role that must log in with a password
// (scripts/with_postgres.sh makes it for the run: GARVEX_PG_PASSWORD_ROLE, GARVEX_PG_PASSWORD),
// dropped again at the end. Made and dropped by the server's owner, who needs no password.
class PasswordDatabase {
public:
    explicit PasswordDatabase(const QString& prefix)
        : m_name(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()))
    {
        if (role().isEmpty()) {
            m_problem = QStringLiteral("no server role with a password: run the tests through "
                                       "scripts/with_postgres.sh");
            return;
        }
        if (!runAsOwner(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0")
                            .arg(m_name, role())))
            m_problem = QStringLiteral("the test database could not be made");
    }
    ~PasswordDatabase()
    {
        runAsOwner(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    PasswordDatabase(const PasswordDatabase&) = delete;
    PasswordDatabase& operator=(const PasswordDatabase&) = delete;

    static QString role() { return qEnvironmentVariable("GARVEX_PG_PASSWORD_ROLE"); }
    static QString password() { return qEnvironmentVariable("GARVEX_PG_PASSWORD"); }

    // Empty when the database is there; else why not.
    QString problem() const { return m_problem; }
    QString name() const { return m_name; }
    // The address as the operator types it: the password role, no password.
    QString url() const
    {
        QString text = qEnvironmentVariable("GARVEX_PG_URL");
        text.replace(QStringLiteral("postgresql://postgres@/postgres?"),
                     QStringLiteral("postgresql://%1@/%2?").arg(role(), m_name));
        return text;
    }
    DatabaseAddress address() const
    {
        const Result<DatabaseAddress> parsed = DatabaseAddress::parse(url());
        return parsed ? parsed.value() : DatabaseAddress();
    }
    // Whether the database still holds no table, view or sequence.
    bool isEmpty() const
    {
        const Result<DatabaseAddress> server = StoreTarget::serverAddress();
        if (!server)
            return false;
        DbSession owner(server.value().withDatabaseName(m_name));
        const Result<bool> empty = Database::isEmptyServerDatabase(owner);
        return empty && empty.value();
    }

private:
    bool runAsOwner(const QString& statement) const
    {
        const Result<DatabaseAddress> server = StoreTarget::serverAddress();
        if (!server)
            return false;
        DbSession session(server.value());
        QSqlQuery query = session.query();
        return session.isOpen() && session.exec(query, statement);
    }

    QString m_name;
    QString m_problem;
};
