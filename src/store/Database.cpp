/*
 * Opens the program's database, either a local SQLite file or a server database, checks that it
 * holds the tables and layout the program needs, and brings the layout up to date with the
 * migration steps. prepare() runs first and delegates to prepareServer() for a server address. A
 * refusal it records in m_refusal makes every later connection() fail until prepare runs again.
 * connection() hands out one cached session per Database, checking on each call that the file at
 * the path is still the same file, or that a server session is not broken. initialise() creates
 * the tables: through prepare for a file, and for a server only in an empty database, within one
 * transaction.
 */
#include "Database.h"

#include "DatabaseLayout.h"
#include "DbSession.h"
#include "RecordStore.h"
#include "ServerDialect.h"
#include "core/Counted.h"
#include "core/FieldTable.h"
#include "core/ModelRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <sys/stat.h>

// The address is built from the path, and the path is kept for the identity checks and the
// file-level preparation.
Database::Database(QString path, std::vector<Migrations::Step> steps)
    : m_address(DatabaseAddress::file(path))
    , m_path(std::move(path))
    , m_steps(std::move(steps))
{}

// For a server address m_path stays empty; prepare, connection and initialise branch to their
// server paths before m_path is used.
Database::Database(DatabaseAddress address, std::vector<Migrations::Step> steps)
    : m_address(std::move(address))
    , m_path(m_address.isServer() ? QString() : m_address.path())
    , m_steps(std::move(steps))
{}

void Database::setPassword(const QString& password)
{
    m_address.setPassword(password);
    // Dropping the cached session makes the next connection() log in again with the new password.
    close();
}

Database::~Database() = default;

// The requirements of the fixed model range: the record table with FieldSlots::Count columns and
// each item table of ModelRange with ItemTableColumns columns. They are the fallback whenever a
// models table cannot be read.
QList<DatabaseFile::Requirement> Database::requirements()
{
    QList<DatabaseFile::Requirement> required{{RecordStore::TableName, FieldSlots::Count}};
    for (const QString& table : ModelRange::itemTables())
        required.append({table, ModelRange::ItemTableColumns});
    return required;
}

// The requirements of a file: the record table, then the item table named by each row of models,
// in list order. It falls back to the fixed range when the file is missing, cannot be opened, has
// no models table, or the query fails.
QList<DatabaseFile::Requirement> Database::requirementsOf(const QString& path)
{
    // A missing file is created by prepare from the creation script, so the fixed range is what it
    // will hold.
    if (!QFileInfo::exists(path))
        return requirements();
    // What cannot be read here is reported by the check that follows.
    DbSession session(path);
    if (!session.isOpen())
        return requirements();
    QSqlQuery models = session.query();
    if (!session.exec(models, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                             "'table' AND name = 'models'")) ||
        !models.next() || models.value(0).toInt() == 0)
        return requirements();
    // Ends the count query before the next statement runs on the same session.
    models.finish();
    QSqlQuery tables = session.query();
    if (!session.exec(tables,
                      QStringLiteral("SELECT item_table FROM models ORDER BY position, model_id")))
        return requirements();
    QList<DatabaseFile::Requirement> required{{RecordStore::TableName, FieldSlots::Count}};
    while (tables.next())
        required.append({tables.value(0).toString(), ModelRange::ItemTableColumns});
    return required;
}

// The script is read from the program's Qt resources; an empty string comes back when it cannot be
// opened.
QString Database::creationScript()
{
    QFile script(QStringLiteral(":/cartype.sql"));
    if (!script.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(script.readAll());
}

// A file's identity is its device and inode from stat(). A different file moved to the same path
// has a different identity; a path that cannot be stat'ed gives nullopt.
std::optional<Database::Identity> Database::identityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

// The order is: the file check or creation by DatabaseFile, then the whole-layout check of an
// existing file, then the layout steps. Each refusal returns before anything later runs.
DatabaseFile::Status Database::prepare()
{
    if (m_address.isServer())
        return prepareServer();
    // Both are reset so that a repeated prepare neither keeps a session on an older file nor keeps
    // refusing a file that can now be used.
    close();
    m_refusal.clear();
    DatabaseFile::Status status =
        DatabaseFile::prepare(m_path, creationScript(), requirementsOf(m_path));
    const bool created = status.state == DatabaseFile::State::Created;
    // An unusable status goes back as it is and is not recorded in m_refusal.
    if (!status.usable())
        return status;
    // The layout: a new file is brought from the first layout to the newest without a copy.
    DbSession session(m_path);
    if (!session.isOpen())
        return status;
    // A file is taken for the layout it claims only when it holds all of it: else every later
    // write into a table or column it lacks would fail. Checked before anything is written.
    if (!created) {
        if (const Status whole = checkLayout(session); !whole) {
            DatabaseFile::Status refused;
            refused.state = DatabaseFile::State::Unreadable;
            refused.message = QStringLiteral("The database file \"%1\" cannot be used: %2. The "
                                             "file was left unchanged.")
                                  .arg(QDir::toNativeSeparators(m_path), whole.error());
            // With the refusal stored, connection() fails with this same message until prepare
            // runs again.
            m_refusal = refused.message;
            return refused;
        }
    }
    // !created tells bringUpToDate that the file existed before; per the comment above, a file
    // just created is brought up without a copy.
    const Status updated = Migrations::bringUpToDate(session, m_steps, !created, &m_removedCopies);
    if (!updated) {
        DatabaseFile::Status refused;
        refused.state = DatabaseFile::State::Unreadable;
        refused.message = QStringLiteral("The database file \"%1\" cannot be used: %2. The file "
                                         "was left unchanged.")
                              .arg(QDir::toNativeSeparators(m_path), updated.error());
        m_refusal = refused.message;
        return refused;
    }
    return status;
}

Status Database::checkLayout(DbSession& session) const
{
    // A version that cannot be read fails the check with the reading error.
    const Result<int> version = Migrations::versionOf(session);
    if (!version)
        return Status::failure(version.error());
    // A newer layout is refused by the steps; versions of steps other than the program's own
    // (tests) have no description to check against.
    if (version.value() > DatabaseLayout::newest() ||
        Migrations::latestOf(m_steps) != DatabaseLayout::newest())
        return Status::success();
    // Only a layout version this program describes is checked in full. For example, a file
    // claiming version 3 while newest() is 5 is compared against the description of layout 3.
    if (const Status whole = DatabaseLayout::check(session, version.value()); !whole)
        return Status::failure(QStringLiteral("it is not a whole Garvex database of layout "
                                              "version %1 (%2)")
                                   .arg(version.value())
                                   .arg(whole.error()));
    return Status::success();
}

// A server address takes its own path; a file session is reused only while the file at the path is
// the one it was opened on.
Result<DbSession*> Database::connection()
{
    using R = Result<DbSession*>;
    // A refusal from prepare blocks every operation, so nothing is written into a file or database
    // found unusable.
    if (!m_refusal.isEmpty())
        return R::failure(m_refusal);
    if (m_address.isServer())
        return serverConnection();
    if (m_session) {
        const std::optional<Identity> now = identityOf(m_path);
        if (!now) {
            close();
            return R::failure(QStringLiteral("the database file \"%1\" was deleted or moved by "
                                             "another program; nothing was written")
                                  .arg(QDir::toNativeSeparators(m_path)));
        }
        // Another program copying a backup over the path gives a new inode. The session is
        // dropped, this operation fails, and the next call opens the new file.
        if (!(*now == m_identity)) {
            // The next operation opens the file that is there now.
            close();
            return R::failure(QStringLiteral("the database file \"%1\" was replaced by another "
                                             "program; nothing was written. Do it again to work "
                                             "on the file that is there now")
                                  .arg(QDir::toNativeSeparators(m_path)));
        }
        return R::success(m_session.get());
    }
    auto session = std::make_unique<DbSession>(m_path);
    if (!session->isOpen()) {
        // A file in use already has a message meant for the operator, so it is passed on without
        // the prefix.
        if (session->failure() == DbSession::Failure::InUse)
            return R::failure(session->error());
        return R::failure(
            QStringLiteral("the database cannot be opened: %1").arg(session->error()));
    }
    // A file put there meanwhile may be of a layout this program does not know.
    const Result<int> version = Migrations::versionOf(*session);
    // Only a version that was read and is newer than the steps know is refused; a failure to read
    // the version does not stop the connection.
    if (version && version.value() > Migrations::latestOf(m_steps))
        return R::failure(QStringLiteral("the database file \"%1\" was made by a newer Garvex; "
                                         "nothing was written")
                              .arg(QDir::toNativeSeparators(m_path)));
    // The identity is taken after the file opened, so the comparison in later calls refers to the
    // file this session holds.
    const std::optional<Identity> identity = identityOf(m_path);
    if (!identity)
        return R::failure(QStringLiteral("the database file \"%1\" is gone")
                              .arg(QDir::toNativeSeparators(m_path)));
    m_identity = *identity;
    m_session = std::move(session);
    // Each new session raises the generation, so a caller that remembers it can tell that a
    // different connection was made since.
    ++m_generation;
    return R::success(m_session.get());
}

void Database::close()
{
    m_session.reset();
}

// Uses tableKind rather than sqlite_master, so it also serves a server database, with the same
// fallback to the fixed range.
QList<DatabaseFile::Requirement> Database::requirementsOf(DbSession& session)
{
    const Result<QString> models = session.tableKind(QStringLiteral("models"));
    if (!models || models.value() != QLatin1String("table"))
        return requirements();
    QSqlQuery tables = session.query();
    if (!session.exec(tables,
                      QStringLiteral("SELECT item_table FROM models ORDER BY position, model_id")))
        return requirements();
    QList<DatabaseFile::Requirement> required{{RecordStore::TableName, FieldSlots::Count}};
    while (tables.next())
        required.append({tables.value(0).toString(), ModelRange::ItemTableColumns});
    return required;
}

// A probe login: true only for a server address whose login was refused with engine text
// mentioning a password. A file address never wants one.
bool Database::wantsPassword(const DatabaseAddress& address)
{
    if (!address.isServer())
        return false;
    const DbSession probe(address);
    return !probe.isOpen() && probe.failure() == DbSession::Failure::LoginRefused &&
           probe.engineText().contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// The session's failure kind chooses the state: in use, refused login, or unreadable for
// everything else. The message names the address and the problem.
DatabaseFile::Status Database::serverFailure(const DbSession& session, const QString& problem) const
{
    DatabaseFile::Status status;
    status.state = session.failure() == DbSession::Failure::InUse ? DatabaseFile::State::InUse
                   : session.failure() == DbSession::Failure::LoginRefused
                       ? DatabaseFile::State::LoginRefused
                       : DatabaseFile::State::Unreadable;
    status.message = QStringLiteral("Garvex cannot use %1: %2. Nothing was created or changed "
                                    "there.")
                         .arg(m_address.describe(), problem);
    return status;
}

namespace {
// Why a connection to the server could not be made, in the operator's words.
QString connectionProblem(const DbSession& session)
{
    switch (session.failure()) {
    case DbSession::Failure::LoginRefused:
        return QStringLiteral("the server refused the login (%1)").arg(session.engineText());
    case DbSession::Failure::Unreachable:
        return QStringLiteral("the server cannot be reached (%1)").arg(session.engineText());
    default:
        return session.error();
    }
}

// Whether the server database holds any table, view or sequence of the current schema.
Result<bool> isEmptyDatabase(DbSession& session)
{
    // Counts every relation of pg_class in the current schema; a count of 0 makes the database
    // empty.
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c WHERE "
                                            "c.relnamespace = current_schema()::regnamespace")) ||
        !query.next())
        return Result<bool>::failure(session.error());
    return Result<bool>::success(query.value(0).toInt() == 0);
}

// Checks the required tables as DatabaseFile::check does on a file.
DatabaseFile::Status checkTables(DbSession& session,
                                 const QList<DatabaseFile::Requirement>& required,
                                 QStringList& problems)
{
    DatabaseFile::Status status;
    for (const DatabaseFile::Requirement& requirement : required) {
        const Result<QString> kind = session.tableKind(requirement.table);
        if (!kind) {
            problems.append(kind.error());
            status.state = DatabaseFile::State::Unreadable;
            return status;
        }
        if (kind.value().isEmpty()) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" is missing").arg(requirement.table));
            continue;
        }
        if (kind.value() != QLatin1String("table")) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("\"%1\" is a view, not a table").arg(requirement.table));
            continue;
        }
        QSqlQuery probe = session.query();
        // A query that matches no row reads only the table's columns.
        if (!session.exec(probe, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                     .arg(session.quotedTable(requirement.table)))) {
            problems.append(session.error());
            status.state = DatabaseFile::State::Unreadable;
            return status;
        }
        // For example, a requirement of 12 columns against a table of 10 adds "has 10 columns
        // instead of 12".
        const int columns = probe.record().count();
        if (columns < requirement.minColumns) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" has %2 instead of %3")
                                .arg(requirement.table, counted(columns, QStringLiteral("column"),
                                                                QStringLiteral("columns")))
                                .arg(requirement.minColumns));
        }
    }
    // Problems the caller added before the call count too, so a missing layout table alone gives
    // Incomplete.
    if (!problems.isEmpty())
        status.state = DatabaseFile::State::Incomplete;
    return status;
}
} // namespace

DatabaseFile::Status Database::prepareServer()
{
    close();
    m_refusal.clear();
    DbSession session(m_address);
    if (!session.isOpen())
        return serverFailure(session, connectionProblem(session));
    const Result<bool> empty = isEmptyDatabase(session);
    if (!empty)
        return serverFailure(session, empty.error());
    // An empty database is reported and left untouched; creating the tables is initialise's job.
    if (empty.value()) {
        DatabaseFile::Status status;
        status.state = DatabaseFile::State::Empty;
        status.message = QStringLiteral("%1 is empty: Garvex's tables are not there yet. Create "
                                        "them with the default catalogue (garvex "
                                        "--init-database).")
                             .arg(m_address.describe());
        // The address description starts the sentence, so its first letter is raised.
        status.message[0] = status.message[0].toUpper();
        return status;
    }
    // A database of another program: tables missing or of another shape. It is reported by
    // what is missing and never changed.
    const Result<QString> layout = session.tableKind(ServerDialect::LayoutTable);
    // A missing layout table is recorded but the tables are still checked, so the report lists
    // everything missing.
    if (!layout)
        return serverFailure(session, layout.error());
    QStringList problems;
    if (layout.value() != QLatin1String("table"))
        problems.append(QStringLiteral("it is not a Garvex database (the table \"%1\" is "
                                       "missing)")
                            .arg(ServerDialect::LayoutTable));
    DatabaseFile::Status checked = checkTables(session, requirementsOf(session), problems);
    // The layout is checked only when no table is missing or short; a layout refusal is stored
    // like the file's.
    if (problems.isEmpty()) {
        if (const Status whole = checkLayout(session); !whole) {
            DatabaseFile::Status refused = serverFailure(session, whole.error());
            refused.state = DatabaseFile::State::Unreadable;
            m_refusal = refused.message;
            return refused;
        }
    }
    if (!problems.isEmpty()) {
        DatabaseFile::Status status = serverFailure(session, problems.join(QStringLiteral("; ")));
        // Unreadable stays Unreadable; any other problem makes the database Incomplete.
        status.state = checked.state == DatabaseFile::State::Unreadable
                           ? DatabaseFile::State::Unreadable
                           : DatabaseFile::State::Incomplete;
        status.faultyTables = checked.faultyTables;
        return status;
    }
    const Status updated = Migrations::bringUpToDate(session, m_steps, true);
    if (!updated) {
        DatabaseFile::Status refused = serverFailure(session, updated.error());
        refused.state = DatabaseFile::State::Unreadable;
        m_refusal = refused.message;
        return refused;
    }
    return DatabaseFile::Status();
}

DatabaseFile::Status Database::initialise()
{
    if (!m_address.isServer()) {
        // An existing file is only checked, never recreated.
        if (QFileInfo::exists(m_path))
            return DatabaseFile::check(m_path, requirementsOf(m_path));
        return prepare();
    }
    close();
    m_refusal.clear();
    DbSession session(m_address);
    if (!session.isOpen())
        return serverFailure(session, connectionProblem(session));
    if (!session.begin())
        return serverFailure(session, session.error());
    // The guard rolls back on every early return, so a failed creation leaves the server database
    // as empty as it was.
    RollbackGuard guard(session);
    const Result<bool> empty = isEmptyDatabase(session);
    if (!empty)
        return serverFailure(session, empty.error());
    // Checked inside the transaction, so tables are created only where none were found.
    if (!empty.value()) {
        DatabaseFile::Status status = serverFailure(
            session, QStringLiteral("it is not empty; Garvex creates its tables only in an empty "
                                    "database"));
        status.state = DatabaseFile::State::CannotCreate;
        return status;
    }
    // A failed commit is reported with the session's error; a failed creation with its own
    // message.
    if (const Status made = createServerTables(session); !made || !session.commit()) {
        DatabaseFile::Status status = serverFailure(
            session, made ? QStringLiteral("creating its tables failed (%1)").arg(session.error())
                          : made.error());
        status.state = DatabaseFile::State::CannotCreate;
        return status;
    }
    DatabaseFile::Status created;
    created.state = DatabaseFile::State::Created;
    return created;
}

Result<DbSession*> Database::serverConnection()
{
    using R = Result<DbSession*>;
    // A connection lost in an earlier operation is let go, and so is one the server closed
    // while it stood idle (a restart of the server between two operations of this seat): this
    // operation connects again and goes on, where it would fail at its first statement.
    if (m_session && (m_session->isBroken() || m_session->closedWhileIdle()))
        close();
    if (m_session)
        return R::success(m_session.get());
    auto session = std::make_unique<DbSession>(m_address);
    if (!session->isOpen())
        return R::failure(QStringLiteral("%1 cannot be used: %2; nothing was written")
                              .arg(m_address.describe(), connectionProblem(*session)));
    const Result<int> version = Migrations::versionOf(*session);
    // As with a file, only a known newer layout version refuses the connection.
    if (version && version.value() > Migrations::latestOf(m_steps))
        return R::failure(QStringLiteral("%1 was made by a newer Garvex; nothing was written")
                              .arg(m_address.describe()));
    m_session = std::move(session);
    ++m_generation;
    return R::success(m_session.get());
}

// Builds the layout table at version 1, runs the creation script adapted to the server, then every
// layout step. It then stamps the newest version and runs ServerDialect::fixCounters; any failure
// aborts, and the caller's transaction is rolled back.
Status Database::createServerTables(DbSession& session) const
{
    QStringList statements{
        QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)")
            .arg(ServerDialect::LayoutTable),
        QStringLiteral("INSERT INTO %1 (version) VALUES (1)").arg(ServerDialect::LayoutTable)};
    statements += DatabaseFile::statements(creationScript());
    for (const QString& written : statements) {
        const QString statement = session.adapted(written);
        QSqlQuery query = session.query();
        // A statement that adapts to nothing is skipped rather than executed.
        if (!statement.isEmpty() && !session.exec(query, statement))
            return Status::failure(
                QStringLiteral("creating its tables failed (%1)").arg(session.error()));
    }
    // The layout steps run in the same transaction (bringUpToDate would begin its own).
    for (const Migrations::Step& step : m_steps) {
        // Steps run through Migrations::run on the caller's session, so they join its open
        // transaction.
        if (const Status done = Migrations::run(session, step); !done)
            return Status::failure(QStringLiteral("bringing its layout to version %1 failed (%2)")
                                       .arg(step.version)
                                       .arg(done.error()));
    }
    QSqlQuery stamp = session.query();
    // The stamp is the newest step's version. With steps up to 7, the layout table reads 7, so the
    // next bringUpToDate finds no step left to run.
    if (!session.exec(stamp, QStringLiteral("UPDATE %1 SET version = %2")
                                 .arg(ServerDialect::LayoutTable)
                                 .arg(Migrations::latestOf(m_steps))) ||
        !ServerDialect::fixCounters(session))
        return Status::failure(
            QStringLiteral("creating its tables failed (%1)").arg(session.error()));
    return Status::success();
}

// Gives code outside this file the same emptiness check prepareServer and initialise use.
Result<bool> Database::isEmptyServerDatabase(DbSession& session)
{
    return isEmptyDatabase(session);
}
