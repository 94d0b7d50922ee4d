#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// One connection to the database file for one operation. It is opened by the constructor and
// closed and released by the destructor, so that no connection outlives the handler that made
// it and every operation sees what other programs changed in the file meanwhile.
// The file is never created here: opening a missing file fails.
class DbSession {
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit DbSession(const QString& filePath, Access access = Access::ReadWrite);
    ~DbSession();
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    bool isOpen() const { return m_open; }
    // The reason the connection could not be opened, or the last failure reported by fail().
    QString error() const { return m_error; }

    QSqlDatabase database() const;
    QSqlQuery query() const;
    QString filePath() const { return m_path; }

    // Runs a statement that takes no values; on failure records the engine's message.
    bool exec(QSqlQuery& query, const QString& statement);
    // Runs a prepared statement; on failure records the engine's message.
    bool exec(QSqlQuery& query);

    bool begin();
    bool commit();
    void rollback();

    // How long an operation waits for a lock another program holds on the file before it fails.
    static void setBusyTimeout(int milliseconds);

    // Quotes a table name for use in a statement.
    QString quotedTable(const QString& name) const;

private:
    bool fail(const QString& what, const QString& engineText);

    QString m_path;
    QString m_name;
    QString m_error;
    bool m_open = false;
    bool m_inTransaction = false;
};
