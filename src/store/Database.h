#pragma once

#include "DatabaseAddress.h"
#include "DatabaseFile.h"
#include "Migrations.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class DbSession;

// The workshop's database file and the one connection to it that the program keeps for its
// whole run. SQLite shows every transaction what other programs committed before it began, so
// keeping the connection loses nothing; each write is still one transaction of its own.
//
// Before each operation the connection checks that the file is still the one it opened: a file
// another program deleted or replaced is reported and never written to (the engine would go on
// writing into the deleted file).
//
// The database may instead be on a PostgreSQL server (DatabaseAddress), which several seats use
// at once. Each transaction there sees what other seats committed before its statements began;
// a connection lost (the server restarted, the network cut) fails the operation under way,
// whose transaction the server rolls back, and the next operation connects again. A connection
// the server closed while it stood idle is opened again before the next operation uses it.
class Database {
public:
    explicit Database(QString path, std::vector<Migrations::Step> steps = Migrations::builtIn());
    explicit Database(DatabaseAddress address,
                      std::vector<Migrations::Step> steps = Migrations::builtIn());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }
    // Whether the database is a file of its own, which can be copied and put back as a whole
    // (backups); a database on a server is not.
    bool isFile() const { return !m_address.isServer(); }
    const DatabaseAddress& address() const { return m_address; }
    // A password the operator typed for the server, kept in memory for later connections.
    void setPassword(const QString& password);
    // Whether the server refuses the address for want of a (right) password: none was given and
    // libpq's password and service files hold none for it, or the one given is wrong. Opens a
    // connection and closes it again; changes nothing. False for a file.
    static bool wantsPassword(const DatabaseAddress& address);

    // Checks the file at start: creates a missing one, brings an older layout up to date, and
    // refuses a file of a newer layout or one that lacks a table or column of the layout it
    // claims. A file that is not usable is reported and left as it is.
    DatabaseFile::Status prepare();
    // The copies of the file that the last prepare() found to be the same once more, left by a
    // change of layout that was cut off, and removed (see Migrations::bringUpToDate); once.
    QStringList takeRemovedCopies() { return std::exchange(m_removedCopies, {}); }
    // Creates Garvex's tables, the default catalogue and the newest layout in one transaction:
    // a missing file, or a server database without any table (else nothing is done).
    DatabaseFile::Status initialise();

    // The connection for one operation, opened at first use and kept; or why there is none.
    Result<DbSession*> connection();
    // Changes whenever a new connection is made, so that what was read of the file's layout is
    // read again.
    quint64 generation() const { return m_generation; }
    // Lets go of the connection (a restore puts another file in place).
    void close();

    // Creates the tables, the default catalogue and the newest layout in a server database,
    // within the session's transaction.
    Status createServerTables(DbSession& session) const;
    // Whether a server database holds no table, view or sequence at all.
    static Result<bool> isEmptyServerDatabase(DbSession& session);

    // The tables and column counts the program needs in a file of the first layout: the record
    // table and the item tables of the fixed model range.
    static QList<DatabaseFile::Requirement> requirements();
    // The same for the file at the path: the item tables its model table names (retired models
    // too), or those of requirements() when it has no model table or cannot be read.
    static QList<DatabaseFile::Requirement> requirementsOf(const QString& path);
    // The statements that build a new file of the first layout.
    static QString creationScript();
    // The same for the database a connection is open on.
    static QList<DatabaseFile::Requirement> requirementsOf(DbSession& session);

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identityOf(const QString& path);

    DatabaseFile::Status prepareServer();
    // Whether the database holds every table and column of the layout version it claims
    // (DatabaseLayout); reads only.
    Status checkLayout(DbSession& session) const;
    DatabaseFile::Status serverFailure(const DbSession& session, const QString& problem) const;
    Result<DbSession*> serverConnection();

    DatabaseAddress m_address;
    QString m_path;
    std::vector<Migrations::Step> m_steps;
    std::unique_ptr<DbSession> m_session;
    Identity m_identity;
    QString m_refusal; // a file of a newer layout is never opened for an operation
    QStringList m_removedCopies;
    quint64 m_generation = 0;
};
