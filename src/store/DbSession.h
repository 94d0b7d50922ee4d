#pragma once

#include "DatabaseAddress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class QSqlError;
class PreparedQuery;

// One connection to the database file, opened by the constructor and closed and released by
// the destructor. The program keeps one for its run (Database); checks and tests make their own.
// The file is never created here: opening a missing file fails.
//
// Every connection runs with synchronous=EXTRA over SQLite's rollback journal, so that a change
// whose commit() returned is on the disk and survives a power cut. A write transaction starts
// with BEGIN IMMEDIATE: it takes the write lock before it reads anything, waiting at most the
// busy timeout for another program to let go of it.
class DbSession {
public:
    enum class Access {
        ReadWrite, // reads and writes; a journal left by an interrupted change is rolled back,
                   // except beside a file the engine takes for no database: that fails to open
        ReadOnly,  // reads only; fails while an interrupted change awaits its rollback
        AsStored,  // reads the bytes on disk as they lie, ignoring locks and journals
    };

    // What kind of failure the engine reported, for callers that must tell them apart.
    enum class Failure {
        None,
        InUse,        // another program held a lock for longer than the busy timeout
        NotADatabase, // the engine says the file is not a database
        ReadOnly,     // the file (or its folder, for the journal) cannot be written
        Damaged,      // the engine found the file malformed
        CannotOpen,   // the file cannot be opened at all
        Unreachable,  // the server cannot be reached, or the connection to it was lost
        LoginRefused, // the server refused the login (user, password, or no such database)
        Other,
    };

    explicit DbSession(const QString& filePath, Access access = Access::ReadWrite);
    // A connection to the file or the server database of the address. On a server, a write
    // transaction takes the database's one write lock (a transaction-scoped advisory lock)
    // before it reads anything, as BEGIN IMMEDIATE does on the file: writers of all seats take
    // turns, waiting at most the busy timeout.
    explicit DbSession(const DatabaseAddress& address, Access access = Access::ReadWrite);
    ~DbSession();
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    bool isOpen() const { return m_open; }
    // The reason the connection could not be opened, or the last failure reported by fail().
    QString error() const { return m_error; }
    Failure failure() const { return m_failure; }
    // The engine's own words for the last failure.
    QString engineText() const { return m_engineText; }

    QSqlDatabase database() const;
    QSqlQuery query() const;
    // A query whose rows are read one at a time: no other statement may run on the connection
    // until its last row is read.
    QSqlQuery streaming() const;
    QString filePath() const { return m_path; }
    bool isServer() const { return m_server; }
    // A server connection that was lost: every later statement would fail, so the owner opens
    // a new one for the next operation.
    bool isBroken() const { return m_broken; }
    // Whether the server closed this connection while it stood idle between operations (the
    // server was stopped or restarted): the server's farewell, or the end of the connection,
    // waits to be read although no statement is under way. Nothing is sent to find out, and a
    // connection with a statement or transaction under way is never taken for closed. False
    // for a file, and where the client library of the driver cannot be reached.
    bool closedWhileIdle() const;

    // A statement written for SQLite, as this connection's engine takes it (see ServerDialect).
    QString adapted(const QString& statement) const;
    // Whether a table or view of that name exists ("table", "view"), or "" when none does; on
    // SQLite any case of the name, on a server exactly that name.
    Result<QString> tableKind(const QString& name);
    // Whether any table or view has that name in any case.
    Result<bool> hasNameInAnyCase(const QString& name);
    // The order in which the rows of an item table were written (SQLite's rowid; on a server
    // the item number, the table's key).
    QString insertionOrder() const;
    // The statement, compiled at its first use on this connection and kept with it, so that an
    // operation done again does not compile it again. Empty when the engine refuses it (error()
    // tells why). Values are bound by position before each exec(); the statement is reset when
    // the handle goes out of scope.
    PreparedQuery prepared(const QString& statement);
    // The same for a statement kept under a name of the caller's: the text is built only for
    // its first use on this connection (a connection sees one layout of the file).
    PreparedQuery prepared(const QString& name, const std::function<QString()>& statement);

    // Runs a statement that takes no values; on failure records the engine's message.
    bool exec(QSqlQuery& query, const QString& statement);
    // Runs a prepared statement; on failure records the engine's message.
    bool exec(QSqlQuery& query);

    // Starts a write transaction (BEGIN IMMEDIATE).
    bool begin();
    // Commits; on failure the transaction is rolled back and the reason recorded.
    bool commit();
    void rollback();
    // Whether the last commit() failed without telling whether the change was stored: the
    // connection was lost once COMMIT had gone out (or while it went), so the server may have
    // stored the change before the connection ended, or rolled it back. The owner finds out on
    // a new connection.
    bool commitOutcomeUnknown() const { return m_commitOutcomeUnknown; }

    // For tests: the next commit of any connection loses the connection, as a cut cable or a
    // stopped server would, before COMMIT reaches the database (nothing is stored) or after the
    // database stored the change (its reply is lost). Then afterwards runs, before commit()
    // returns.
    enum class CommitLoss { None, BeforeCommit, AfterCommit };
    static void loseNextCommit(CommitLoss loss, std::function<void()> afterwards = {});

    // How long an operation waits for a lock another program holds on the file before it fails.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();
    // What every operation says when another program kept the file locked for the whole wait.
    static QString inUseText();
    // The same for a server database: another seat held its write lock for the whole wait.
    static QString serverInUseText();

    // Quotes a table name for use in a statement.
    QString quotedTable(const QString& name) const;
    // A column in a select list that reads many rows: on a file as the expression +column, which
    // yields the stored value unchanged without the driver describing the column's declared type
    // again at every execution (for a whole row as costly as the engine's own work); a server
    // describes its columns once per statement, so there the column is read as it is.
    QString readColumn(const QString& column) const;

private:
    friend class PreparedQuery;
    struct Kept {
        QSqlQuery query;
        bool inUse = false;
    };
    // How many statements a connection keeps; the program uses about twenty.
    static constexpr std::size_t MaxKept = 64;

    void openFile(const QString& filePath, Access access);
    void openServer(const DatabaseAddress& address, Access access);
    bool fail(const QString& what, const QSqlError& error);
    // Ends the connection as a lost one would end (the test seam of loseNextCommit): on a
    // server the connection's own server process is ended; on a file the transaction is rolled
    // back, as when the program is killed.
    void endConnection();
    bool lostAtCommit(const std::function<void()>& afterwards);
    bool run(const QString& statement, const QString& what);
    PreparedQuery keep(const QString& name, const std::function<QString()>& statement,
                       const QString& what);
    // Ends a use of a kept statement; one that failed is compiled afresh next time.
    void release(const QString& statement, bool failed);

    QString m_path;
    QString m_name;
    QString m_error;
    QString m_engineText;
    Failure m_failure = Failure::None;
    bool m_open = false;
    bool m_inTransaction = false;
    bool m_server = false;
    bool m_broken = false;
    bool m_commitOutcomeUnknown = false;
    std::unordered_map<QString, std::unique_ptr<Kept>> m_kept;
};

// A statement handed out by DbSession::prepared(). Going out of scope it resets the statement:
// a read left open between operations would hold the file's shared lock and keep every other
// program from writing.
class PreparedQuery {
public:
    PreparedQuery() = default;
    ~PreparedQuery();
    PreparedQuery(const PreparedQuery&) = delete;
    PreparedQuery& operator=(const PreparedQuery&) = delete;

    explicit operator bool() const { return m_query != nullptr; }
    QSqlQuery& operator*() const { return *m_query; }
    QSqlQuery* operator->() const { return m_query; }

private:
    friend class DbSession;
    PreparedQuery(DbSession* session, QString statement, QSqlQuery* kept);
    explicit PreparedQuery(std::unique_ptr<QSqlQuery> own);

    DbSession* m_session = nullptr; // set for a kept statement
    QString m_statement;
    QSqlQuery* m_query = nullptr;
    std::unique_ptr<QSqlQuery> m_own; // a statement not kept
};

// Rolls back the session's transaction when it goes out of scope without a commit.
class RollbackGuard {
public:
    explicit RollbackGuard(DbSession& session)
        : m_session(session)
    {}
    ~RollbackGuard() { m_session.rollback(); }
    RollbackGuard(const RollbackGuard&) = delete;
    RollbackGuard& operator=(const RollbackGuard&) = delete;

private:
    DbSession& m_session;
};
