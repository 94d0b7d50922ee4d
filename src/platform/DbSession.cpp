/*
 * Wraps one Qt SQLite connection per object. The constructor registers the connection under a
 * unique name and opens the file through a URI, using a busy timeout shared by all sessions opened
 * afterwards. exec(), begin() and commit() report failures through fail(), which keeps the message
 * in m_error. The destructor rolls back an open transaction, closes the connection and unregisters
 * it.
 */
#include "DbSession.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <atomic>

namespace {
// The timeout is read in each constructor, so setBusyTimeout affects only sessions opened after
// the call.
std::atomic<int> busyTimeout{3000};

// Qt keeps connections by name, so a counter suffix gives each session a name of its own.
QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("garvex-%1").arg(++counter);
}

// Prefers the engine's own text and falls back to Qt's combined text when that is empty.
QString engineMessage(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}
} // namespace

DbSession::DbSession(const QString& filePath, Access access)
    : m_path(filePath)
    , m_name(nextConnectionName())
{
    // Checking first gives a plain message in place of the engine's open error.
    if (!QFileInfo::exists(filePath)) {
        m_error = QStringLiteral("the file does not exist");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!db.isValid()) {
        m_error = QStringLiteral("the SQLite driver of Qt is not installed");
        return;
    }
    // A URI with mode=rw opens an existing file for writing and never creates a new one.
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString wait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout.load());
    if (access == Access::ReadOnly) {
        db.setDatabaseName(uri + QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;") + wait);
    } else {
        db.setDatabaseName(uri + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;") + wait);
    }
    if (!db.open()) {
        m_error = engineMessage(db.lastError());
        return;
    }
    m_open = true;
}

DbSession::~DbSession()
{
    {
        // The inner block releases this handle before removeDatabase(), which expects no handle to
        // the connection to remain.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid()) {
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbSession::setBusyTimeout(int milliseconds)
{
    busyTimeout = milliseconds;
}

QSqlDatabase DbSession::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery DbSession::query() const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    return q;
}

// Always returns false, so callers can return its result directly; an empty engine text leaves
// only the description.
bool DbSession::fail(const QString& what, const QString& engineText)
{
    m_error = engineText.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, engineText);
    return false;
}

bool DbSession::exec(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        return fail(QStringLiteral("the database refused a statement"),
                    engineMessage(query.lastError()));
    return true;
}

bool DbSession::exec(QSqlQuery& query)
{
    if (!query.exec())
        return fail(QStringLiteral("the database refused a statement"),
                    engineMessage(query.lastError()));
    return true;
}

bool DbSession::begin()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return fail(QStringLiteral("a transaction could not be started"),
                    engineMessage(db.lastError()));
    m_inTransaction = true;
    return true;
}

bool DbSession::commit()
{
    QSqlDatabase db = database();
    // A failed commit is rolled back and the transaction flag is cleared, so the destructor does
    // not roll back again.
    if (!db.commit()) {
        const QString reason = engineMessage(db.lastError());
        db.rollback();
        m_inTransaction = false;
        return fail(QStringLiteral("the change could not be stored"), reason);
    }
    m_inTransaction = false;
    return true;
}

void DbSession::rollback()
{
    // Rolls back only after a begin() that succeeded.
    if (m_inTransaction)
        database().rollback();
    m_inTransaction = false;
}

QString DbSession::quotedTable(const QString& name) const
{
    return database().driver()->escapeIdentifier(name, QSqlDriver::TableName);
}
