#include "DbSession.h"

#include "EngineLibrary.h"
#include "ServerDialect.h"

#include <QFileInfo>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <atomic>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>

namespace {
std::atomic<int> busyTimeoutMs{3000};
// The key of the write lock of a server database (an advisory lock, one per database).
constexpr qint64 WriteLockKey = 0x4761727665780001; // "Garvex", 1

// What the next commit of any connection is to suffer (loseNextCommit, for tests).
struct PlannedLoss {
    DbSession::CommitLoss loss = DbSession::CommitLoss::None;
    std::function<void()> afterwards;
};
QMutex plannedLossMutex;
PlannedLoss plannedLoss;
std::atomic<bool> lossPlanned{false};

PlannedLoss takePlannedLoss()
{
    if (!lossPlanned.load())
        return {};
    const QMutexLocker locker(&plannedLossMutex);
    lossPlanned = false;
    return std::exchange(plannedLoss, PlannedLoss());
}

// The functions of libpq that tell whether an idle connection was closed by the server, taken
// from the library Qt's PostgreSQL driver loaded (see EngineLibrary.h); none when it is not
// loaded.
struct ClientState {
    decltype(&PQsocket) socket = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
};

const ClientState* loadedClientState()
{
    static const ClientState state = [] {
        ClientState found;
        const LoadedLibrary library("libpq.so.5");
        if (!library)
            return found;
        library.take(found.socket, "PQsocket");
        library.take(found.transactionStatus, "PQtransactionStatus");
        return found;
    }();
    return state.socket && state.transactionStatus ? &state : nullptr;
}

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("garvex-%1").arg(++counter);
}

QString engineMessage(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// The driver hands on the engine's result code as text, at times an extended one (such as 776
// for a read-only connection that meets a journal to roll back); its low byte is the primary code.
// A server names its failures by SQLSTATE; a lost connection often comes without one.
DbSession::Failure serverFailureOf(const QSqlError& error)
{
    const QString state = error.nativeErrorCode().trimmed();
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001"))
        return DbSession::Failure::InUse;
    if (state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000"))
        return DbSession::Failure::LoginRefused;
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) ||
        state.startsWith(QLatin1String("57P")))
        return DbSession::Failure::Unreachable;
    return DbSession::Failure::Other;
}

DbSession::Failure failureOf(const QSqlError& error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber)
        return DbSession::Failure::Other;
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return DbSession::Failure::InUse;
    case 8: // SQLITE_READONLY
        return DbSession::Failure::ReadOnly;
    case 11: // SQLITE_CORRUPT
        return DbSession::Failure::Damaged;
    case 14: // SQLITE_CANTOPEN
        return DbSession::Failure::CannotOpen;
    case 26: // SQLITE_NOTADB
        return DbSession::Failure::NotADatabase;
    default:
        return DbSession::Failure::Other;
    }
}
} // namespace

DbSession::DbSession(const QString& filePath, Access access)
    : m_path(filePath)
    , m_name(nextConnectionName())
{
    openFile(filePath, access);
}

DbSession::DbSession(const DatabaseAddress& address, Access access)
    : m_path(address.isServer() ? address.describe() : address.path())
    , m_name(nextConnectionName())
{
    if (address.isServer())
        openServer(address, access);
    else
        openFile(address.path(), access);
}

void DbSession::openFile(const QString& filePath, Access access)
{
    if (!QFileInfo::exists(filePath)) {
        m_error = QStringLiteral("the file does not exist");
        m_failure = Failure::CannotOpen;
        return;
    }
    // The first read of a connection that may write plays a journal left beside the file back
    // into it. Beside a file that is no database such a journal belongs to some other file, and
    // playing it in would change a foreign file, so that file is looked at as stored first.
    if (access == Access::ReadWrite && QFileInfo::exists(filePath + QStringLiteral("-journal"))) {
        DbSession asStored(filePath, Access::AsStored);
        QSqlQuery probe = asStored.query();
        if (asStored.isOpen() &&
            !asStored.exec(probe, QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
            asStored.failure() == Failure::NotADatabase) {
            m_failure = Failure::NotADatabase;
            m_engineText = asStored.engineText();
            m_error = QStringLiteral("the file is not a database (%1)").arg(m_engineText);
            return;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!db.isValid()) {
        m_error = QStringLiteral("the SQLite driver of Qt is not installed");
        m_failure = Failure::Other;
        return;
    }
    // A URI with mode=rw opens an existing file for writing and never creates a new one.
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString wait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs.load());
    switch (access) {
    case Access::ReadOnly:
        db.setDatabaseName(uri + QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;") + wait);
        break;
    case Access::AsStored:
        // immutable=1: no locks are taken and no journal is looked at, so nothing is written.
        db.setDatabaseName(uri + QStringLiteral("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        break;
    case Access::ReadWrite:
        db.setDatabaseName(uri + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;") + wait);
        break;
    }
    if (!db.open()) {
        m_failure = failureOf(db.lastError());
        m_engineText = engineMessage(db.lastError());
        m_error = m_engineText;
        return;
    }
    m_open = true;
    if (access == Access::ReadWrite) {
        // A commit syncs the journal and the file before it returns, and the deletion of the
        // journal too: a job reported as saved survives a power cut. The setting belongs to the
        // connection and writes nothing to the file.
        // The page cache may grow to 32 MiB (the engine's default is 2 MiB): the kept connection
        // then holds the narrow index of the table order of a million jobs (13 MiB), which every
        // search counts positions over, instead of reading it from the system again each time.
        m_open = run(QStringLiteral("PRAGMA synchronous = EXTRA"),
                     QStringLiteral("the database refused its settings")) &&
                 run(QStringLiteral("PRAGMA cache_size = -32768"),
                     QStringLiteral("the database refused its settings"));
    }
}

DbSession::~DbSession()
{
    rollback();
    // The kept statements are finalized before the connection closes.
    m_kept.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbSession::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs = milliseconds;
}

int DbSession::busyTimeout()
{
    return busyTimeoutMs;
}

QString DbSession::serverInUseText()
{
    return QStringLiteral("the database is in use by another seat (its write lock still held "
                          "after %1 seconds); try again in a moment")
        .arg(busyTimeoutMs / 1000.0);
}

QString DbSession::inUseText()
{
    return QStringLiteral("the database file is in use by another program (still locked after "
                          "%1 seconds); try again when that program is done with it")
        .arg(busyTimeoutMs / 1000.0);
}

QSqlDatabase DbSession::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery DbSession::query() const
{
    QSqlQuery q(database());
    // The server driver streams a forward-only result row by row, and a statement run before
    // its end drops the rest of it; there a result is taken whole, so that an operation may
    // read one statement's rows while it runs others (streaming(): where none are).
    q.setForwardOnly(!m_server);
    return q;
}

QString DbSession::readColumn(const QString& column) const
{
    return m_server ? column : QLatin1Char('+') + column;
}

QSqlQuery DbSession::streaming() const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    return q;
}

bool DbSession::fail(const QString& what, const QSqlError& error)
{
    m_failure = m_server ? serverFailureOf(error) : failureOf(error);
    m_engineText = engineMessage(error);
    if (m_failure == Failure::Unreachable)
        m_broken = true;
    if (m_failure == Failure::InUse)
        m_error = m_server ? serverInUseText() : inUseText();
    else
        m_error = m_engineText.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, m_engineText);
    return false;
}

bool DbSession::run(const QString& statement, const QString& what)
{
    if (m_server) {
        // A server prepares queries only: transaction control and settings run as they are.
        QSqlQuery plain = query();
        if (!plain.exec(statement))
            return fail(what, plain.lastError());
        return true;
    }
    const PreparedQuery q = keep(
        statement, [&] { return statement; }, what);
    if (!q)
        return false;
    if (!q->exec())
        return fail(what, q->lastError());
    return true;
}

PreparedQuery DbSession::prepared(const QString& statement)
{
    return keep(
        statement, [&] { return statement; }, QStringLiteral("the database refused a statement"));
}

PreparedQuery DbSession::prepared(const QString& name, const std::function<QString()>& statement)
{
    return keep(name, statement, QStringLiteral("the database refused a statement"));
}

PreparedQuery DbSession::keep(const QString& name, const std::function<QString()>& statement,
                              const QString& what)
{
    const auto found = m_kept.find(name);
    if (found != m_kept.end() && !found->second->inUse) {
        found->second->inUse = true;
        return PreparedQuery(this, name, &found->second->query);
    }
    auto fresh = std::make_unique<QSqlQuery>(query());
    if (!fresh->prepare(statement())) {
        fail(what, fresh->lastError());
        return PreparedQuery();
    }
    // The same statement already in use (an operation within an operation), or more than the
    // program's own statements: used once and not kept.
    if (found != m_kept.end() || m_kept.size() >= MaxKept)
        return PreparedQuery(std::move(fresh));
    auto kept = std::make_unique<Kept>(Kept{std::move(*fresh), true});
    QSqlQuery* query = &kept->query;
    m_kept.emplace(name, std::move(kept));
    return PreparedQuery(this, name, query);
}

void DbSession::release(const QString& statement, bool failed)
{
    const auto found = m_kept.find(statement);
    if (found == m_kept.end())
        return;
    if (failed)
        m_kept.erase(found);
    else
        found->second->inUse = false;
}

PreparedQuery::PreparedQuery(DbSession* session, QString statement, QSqlQuery* kept)
    : m_session(session)
    , m_statement(std::move(statement))
    , m_query(kept)
{}

PreparedQuery::PreparedQuery(std::unique_ptr<QSqlQuery> own)
    : m_query(own.get())
    , m_own(std::move(own))
{}

PreparedQuery::~PreparedQuery()
{
    if (!m_query)
        return;
    const bool failed = m_query->lastError().isValid();
    m_query->finish();
    if (m_session)
        m_session->release(m_statement, failed);
}

bool DbSession::exec(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        return fail(QStringLiteral("the database refused a statement"), query.lastError());
    return true;
}

bool DbSession::exec(QSqlQuery& query)
{
    if (!query.exec())
        return fail(QStringLiteral("the database refused a statement"), query.lastError());
    return true;
}

bool DbSession::begin()
{
    if (m_server) {
        // One write lock for the whole database, held until the commit or rollback: writes of
        // all seats take turns as they do on the file, and each reads what the one before it
        // committed. The wait for it is bounded like the file's busy timeout.
        // The driver reports the first result of statements sent together, so the lock, whose
        // wait may run out, is taken by a statement of its own.
        m_inTransaction = true;
        if (!run(QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1").arg(busyTimeoutMs.load()),
                 QStringLiteral("a transaction could not be started")) ||
            !run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey),
                 QStringLiteral("a transaction could not be started"))) {
            const QString reason = m_error;
            const Failure kind = m_failure;
            rollback();
            m_error = reason;
            m_failure = kind;
            return false;
        }
        return true;
    }
    // QSqlDatabase::transaction() would issue a deferred BEGIN, which takes the write lock only
    // at the first write and then fails at once, without waiting, when another program holds
    // it. BEGIN IMMEDIATE waits for the lock up front, as long as any other statement would.
    if (!run(QStringLiteral("BEGIN IMMEDIATE"),
             QStringLiteral("a transaction could not be started")))
        return false;
    m_inTransaction = true;
    return true;
}

bool DbSession::commit()
{
    if (!m_inTransaction)
        return true;
    m_commitOutcomeUnknown = false;
    const PlannedLoss planned = takePlannedLoss();
    if (planned.loss == CommitLoss::BeforeCommit) {
        endConnection();
        // On a server the COMMIT below finds the connection gone, as it would after a cut.
        if (!m_server)
            return lostAtCommit(planned.afterwards);
    }
    if (!run(QStringLiteral("COMMIT"), QStringLiteral("the change could not be stored"))) {
        const QString reason = m_error;
        const Failure kind = m_failure;
        // A connection lost once COMMIT was sent leaves open whether the server stored the
        // change; any other refusal came from the database, which stored nothing.
        const bool unknown = kind == Failure::Unreachable;
        rollback();
        m_error = reason;
        m_failure = kind;
        m_commitOutcomeUnknown = unknown;
        if (planned.afterwards)
            planned.afterwards();
        return false;
    }
    m_inTransaction = false;
    if (planned.loss == CommitLoss::AfterCommit) {
        endConnection();
        return lostAtCommit(planned.afterwards);
    }
    return true;
}

void DbSession::loseNextCommit(CommitLoss loss, std::function<void()> afterwards)
{
    const QMutexLocker locker(&plannedLossMutex);
    plannedLoss = {loss, std::move(afterwards)};
    lossPlanned = loss != CommitLoss::None;
}

void DbSession::endConnection()
{
    if (m_server) {
        // The connection's own server process ends it; the statement fails with the loss.
        QSqlQuery end = query();
        if (!end.exec(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())")))
            fail(QStringLiteral("the connection was ended"), end.lastError());
        m_broken = true;
        return;
    }
    if (m_inTransaction) {
        m_inTransaction = false;
        run(QStringLiteral("ROLLBACK"), QStringLiteral("the change could not be undone"));
    }
}

bool DbSession::lostAtCommit(const std::function<void()>& afterwards)
{
    m_inTransaction = false;
    m_failure = Failure::Unreachable;
    m_engineText = QStringLiteral("the connection was lost");
    m_error = QStringLiteral("the change could not be stored: the connection to the database was "
                             "lost");
    m_commitOutcomeUnknown = true;
    if (afterwards)
        afterwards();
    return false;
}

bool DbSession::closedWhileIdle() const
{
    if (!m_server || !m_open || m_inTransaction)
        return false;
    for (const auto& [name, kept] : m_kept) {
        if (kept->inUse)
            return false; // within an operation
    }
    const ClientState* client = loadedClientState();
    PGconn* connection = driverHandle<PGconn>(*this, {"PGconn*", "pg_conn*"});
    if (!client || !connection)
        return false;
    const PGTransactionStatusType state = client->transactionStatus(connection);
    if (state == PQTRANS_UNKNOWN)
        return true; // the client library knows it is closed
    if (state != PQTRANS_IDLE)
        return false; // a statement or a transaction is under way
    const int socket = client->socket(connection);
    if (socket < 0)
        return true;
    // Between operations the server sends nothing unasked: anything to read is its farewell
    // ("terminating connection") or the end of the connection.
    pollfd probe{socket, POLLIN, 0};
    return ::poll(&probe, 1, 0) > 0;
}

void DbSession::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A failed commit may have ended the transaction already; should ROLLBACK fail for another
    // reason, closing the connection rolls back what is left.
    run(QStringLiteral("ROLLBACK"), QStringLiteral("the change could not be undone"));
}

void DbSession::openServer(const DatabaseAddress& address, Access access)
{
    m_server = true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (!db.isValid()) {
        m_error = QStringLiteral("the PostgreSQL driver of Qt is not installed (Debian package "
                                 "libqt6sql6-psql)");
        m_failure = Failure::Other;
        return;
    }
    db.setHostName(address.host());
    if (address.port() != 0)
        db.setPort(address.port());
    db.setUserName(address.user());
    db.setDatabaseName(address.databaseName());
    if (!address.password().isEmpty())
        db.setPassword(address.password());
    // The settings were checked by DatabaseAddress: plain values, one key each.
    QStringList options;
    bool timeoutGiven = false;
    for (const auto& [key, value] : address.options()) {
        options.append(QStringLiteral("%1=%2").arg(key, value));
        timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
    }
    if (!timeoutGiven)
        options.append(QStringLiteral("connect_timeout=10"));
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        m_engineText = engineMessage(db.lastError());
        const QString text = m_engineText.toLower();
        if (text.contains(QLatin1String("password")) ||
            text.contains(QLatin1String("authentication")) ||
            text.contains(QLatin1String("does not exist")) ||
            text.contains(QLatin1String("no pg_hba.conf entry")) ||
            text.contains(QLatin1String("permission denied")))
            m_failure = Failure::LoginRefused;
        else
            m_failure = Failure::Unreachable;
        m_error = m_engineText;
        return;
    }
    m_open = true;
    // A connection that only reads cannot write on the server either: every transaction of it
    // is a read-only one.
    if (access != Access::ReadWrite &&
        !run(QStringLiteral("SET default_transaction_read_only = on"),
             QStringLiteral("the connection could not be made read-only")))
        m_open = false;
}

QString DbSession::adapted(const QString& statement) const
{
    return m_server ? ServerDialect::adapted(statement) : statement;
}

Result<QString> DbSession::tableKind(const QString& name)
{
    QSqlQuery query = this->query();
    query.prepare(m_server
                      ? QStringLiteral("SELECT CASE WHEN c.relkind IN ('r', 'p') THEN 'table' "
                                       "ELSE 'view' END FROM pg_catalog.pg_class c WHERE "
                                       "c.relnamespace = current_schema()::regnamespace AND "
                                       "c.relname = ? AND c.relkind IN ('r', 'p', 'v', 'm', 'f')")
                      : QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE "
                                       "NOCASE AND type IN ('table', 'view')"));
    query.addBindValue(name);
    if (!exec(query))
        return Result<QString>::failure(m_error);
    return Result<QString>::success(query.next() ? query.value(0).toString() : QString());
}

Result<bool> DbSession::hasNameInAnyCase(const QString& name)
{
    QSqlQuery query = this->query();
    query.prepare(m_server ? QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c WHERE "
                                            "c.relnamespace = current_schema()::regnamespace AND "
                                            "lower(c.relname) = lower(?)")
                           : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ? "
                                            "COLLATE NOCASE"));
    query.addBindValue(name);
    if (!exec(query) || !query.next())
        return Result<bool>::failure(m_error);
    return Result<bool>::success(query.value(0).toInt() > 0);
}

QString DbSession::insertionOrder() const
{
    return m_server ? QStringLiteral("1") : QStringLiteral("rowid");
}

QString DbSession::quotedTable(const QString& name) const
{
    return database().driver()->escapeIdentifier(name, QSqlDriver::TableName);
}
