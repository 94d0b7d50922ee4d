#pragma once

#include "core/Result.h"

#include <QList>
#include <QPair>
#include <QString>

// Where the workshop's database is: an SQLite file, or a database on a PostgreSQL server given
// as postgresql://user@host:port/dbname?sslmode=… (host, port, user and database name may be
// left out: libpq's defaults and its service file fill them in).
//
// The address never holds a password: one written into the text is refused. libpq finds it in
// its password file (~/.pgpass) or service file; or the program asks and keeps the answer in
// memory only (setPassword), never in describe() or text().
class DatabaseAddress {
public:
    enum class Kind { File, Server };

    DatabaseAddress() = default;
    static DatabaseAddress file(const QString& path);
    // A path (anything not starting with "postgresql:" or "postgres:") or a server URL; a URL
    // that cannot be used is refused with a message that names the problem.
    static Result<DatabaseAddress> parse(const QString& text);

    Kind kind() const { return m_kind; }
    bool isServer() const { return m_kind == Kind::Server; }
    bool isEmpty() const { return m_kind == Kind::File && m_path.isEmpty(); }

    // File: the path.
    QString path() const { return m_path; }

    // Server: the parts of the URL (empty or 0 when left to libpq).
    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString user() const { return m_user; }
    QString databaseName() const { return m_database; }
    // The libpq settings of the URL's query (sslmode, service, …), checked against a fixed list.
    QList<QPair<QString, QString>> options() const { return m_options; }
    QString option(const QString& key) const;

    // The same server, another database on it.
    DatabaseAddress withDatabaseName(const QString& name) const
    {
        DatabaseAddress other = *this;
        other.m_database = name;
        return other;
    }

    // A password the operator typed, kept in memory only.
    void setPassword(const QString& password) { m_password = password; }
    QString password() const { return m_password; }

    // For messages: the file's path, or "the database "x" on server y (port z)" — never a
    // password.
    QString describe() const;
    // The address as it was given (for the settings): a path or a URL, never with a password.
    QString text() const;

    bool operator==(const DatabaseAddress& other) const;

private:
    Kind m_kind = Kind::File;
    QString m_path;
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_database;
    QList<QPair<QString, QString>> m_options;
    QString m_password;
};
