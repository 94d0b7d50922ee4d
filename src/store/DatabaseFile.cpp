/*
 * Opens, checks and builds the SQLite database file of the program. prepare is the entry point: a
 * missing file is built by create and then checked like any other, and an existing file is only
 * checked. check maps any engine failure through failureOf to a state and a message, and reports
 * missing tables, views and tables with too few columns as Incomplete, naming them in
 * faultyTables. create refuses when the file or its journals are there, runs the statements of the
 * creation script in a scratch file in the same folder, syncs it and renames it into place.
 */
#include "DatabaseFile.h"

#include "DbSession.h"
#include "core/Counted.h"
#include "core/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <unistd.h>

namespace {
DatabaseFile::Status failure(DatabaseFile::State state, const QString& path, const QString& problem)
{
    DatabaseFile::Status status;
    status.state = state;
    status.message = QStringLiteral("The database file \"%1\" cannot be used: %2.")
                         .arg(QDir::toNativeSeparators(path), problem);
    // Only a failed creation concerns a file that does not exist, so every other state's message
    // adds that the file was not touched.
    if (state != DatabaseFile::State::CannotCreate)
        status.message += QStringLiteral(" The file was left unchanged.");
    return status;
}

// What the engine's failure on an existing file means, and the state it leaves the file in.
DatabaseFile::Status failureOf(const DbSession& session, const QString& path)
{
    using State = DatabaseFile::State;
    // The engine's own text is preferred; when it is empty, the session's error text stands in.
    const QString engine = session.engineText().isEmpty() ? session.error() : session.engineText();
    switch (session.failure()) {
    case DbSession::Failure::NotADatabase:
        return failure(State::Unreadable, path,
                       QStringLiteral("it is not a database file (%1)").arg(engine));
    case DbSession::Failure::InUse:
        return failure(State::InUse, path,
                       QStringLiteral("it is in use by another program (still locked after %1 "
                                      "seconds)")
                           .arg(DbSession::busyTimeout() / 1000.0));
    case DbSession::Failure::ReadOnly:
        // A rollback journal beside a file that cannot be written means an unfinished change waits
        // to be undone, so the message names the journal as what needs write access.
        if (QFileInfo::exists(path + QStringLiteral("-journal")))
            return failure(
                State::Unreadable, path,
                QStringLiteral("a change that was never finished has to be undone from \"%1\", "
                               "and Garvex may not write to the file or its folder (%2)")
                    .arg(QDir::toNativeSeparators(path + QStringLiteral("-journal")), engine));
        return failure(State::Unreadable, path,
                       QStringLiteral("it cannot be written (%1)").arg(engine));
    case DbSession::Failure::Damaged:
        return failure(State::Unreadable, path, QStringLiteral("it is damaged (%1)").arg(engine));
    case DbSession::Failure::CannotOpen:
        return failure(State::Unreadable, path,
                       QStringLiteral("it cannot be opened (%1)").arg(engine));
    // These failures, some of them only possible on a server connection, fall through to the
    // general message below the switch.
    case DbSession::Failure::None:
    case DbSession::Failure::Unreachable:
    case DbSession::Failure::LoginRefused:
    case DbSession::Failure::Other:
        break;
    }
    return failure(State::Unreadable, path,
                   QStringLiteral("the database engine reported an error (%1)").arg(engine));
}

// Waits until the file's contents are on the disk.
bool syncToDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}
} // namespace

// Trims each line and skips blank lines and lines starting with "--"; a statement ends at a line
// ending in ";", which is chopped off. For example, "CREATE TABLE a (", "x INT", ");" gives one
// statement "CREATE TABLE a (\nx INT\n)". A ";" inside a line does not split it.
QStringList DatabaseFile::statements(const QString& script)
{
    QStringList result;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        if (line.endsWith(QLatin1Char(';'))) {
            current.chop(1);
            result.append(current);
            current.clear();
        }
    }
    // Text after the last ";" is still returned as a final statement.
    if (!current.trimmed().isEmpty())
        result.append(current);
    return result;
}

// The rollback journal, the write-ahead log and its shared-memory file SQLite keeps beside a
// database; only those present are returned, in that order.
QStringList DatabaseFile::leftovers(const QString& path)
{
    QStringList found;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString leftover = path + QLatin1String(suffix);
        if (QFileInfo::exists(leftover))
            found.append(leftover);
    }
    return found;
}

DatabaseFile::Status DatabaseFile::check(const QString& path, const QList<Requirement>& required)
{
    // The first read of a connection that may write rolls back what a killed program left
    // unfinished (unless the file is no database, see DbSession); nothing else is written here.
    DbSession session(path);
    if (!session.isOpen())
        return failureOf(session, path);
    QSqlQuery query = session.query();
    // Opening alone may not touch the file, so this first read is what makes a file that is no
    // database, or is locked, fail here.
    if (!session.exec(query, QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return failureOf(session, path);
    query.finish();

    Status status;
    QStringList problems;
    for (const Requirement& requirement : required) {
        QSqlQuery kind = session.query();
        // SQLite matches table names without regard to case, so a table named "Jobs" meets a
        // requirement for "jobs".
        kind.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                    "AND type IN ('table', 'view')"));
        kind.addBindValue(requirement.table);
        if (!session.exec(kind))
            return failureOf(session, path);
        // A fault does not end the loop: every required table is examined, so the message and
        // faultyTables list all of them at once.
        if (!kind.next()) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" is missing").arg(requirement.table));
            continue;
        }
        if (kind.value(0).toString() != QLatin1String("table")) {
            // Writes to a view go wherever its triggers send them, or nowhere.
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("\"%1\" is a view, not a table").arg(requirement.table));
            continue;
        }
        kind.finish();
        QSqlQuery probe = session.query();
        // The condition returns no rows, but the record still carries the columns, so their count
        // is known without reading data. Extra columns are accepted; only fewer than minColumns is
        // a fault.
        if (!session.exec(probe, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                     .arg(session.quotedTable(requirement.table))))
            return failureOf(session, path);
        const int columns = probe.record().count();
        if (columns < requirement.minColumns) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" has %2 instead of %3")
                                .arg(requirement.table, counted(columns, QStringLiteral("column"),
                                                                QStringLiteral("columns")))
                                .arg(requirement.minColumns));
        }
    }
    if (!problems.isEmpty()) {
        // failure() builds a fresh Status, so the faulty tables collected so far are copied into
        // it.
        Status incomplete = failure(State::Incomplete, path, problems.join(QStringLiteral("; ")));
        incomplete.faultyTables = status.faultyTables;
        return incomplete;
    }
    return status;
}

DatabaseFile::Status DatabaseFile::create(const QString& path, const QString& creationScript)
{
    const QFileInfo target(path);
    // prepare only calls this when the file is missing, but a file may appear in between; it is
    // refused rather than overwritten.
    if (target.exists())
        return failure(State::CannotCreate, path, QStringLiteral("a file of that name exists"));
    // The engine would take a journal left from the missing file for the new file's own and
    // play it into it, which leaves the new file damaged.
    const QStringList left = leftovers(path);
    // Any one of the three journal kinds blocks creation.
    if (!left.isEmpty()) {
        QStringList names;
        for (const QString& leftover : left)
            names.append(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(leftover)));
        Status status;
        status.state = State::Leftovers;
        status.message =
            QStringLiteral("The database file \"%1\" is missing, but %2 of it %3 still there, "
                           "left by a change that was never finished. Put the database file back "
                           "so that the change can be undone; or, if it is lost for good, move "
                           "%4 away as well, and Garvex makes a new database file at its next "
                           "start. Nothing was created or changed.")
                .arg(QDir::toNativeSeparators(path), names.join(QStringLiteral(" and ")),
                     left.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     left.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        return status;
    }
    const QDir folder = target.absoluteDir();
    // The folder is not created here; a missing folder is reported.
    if (!folder.exists())
        return failure(State::CannotCreate, path,
                       QStringLiteral("the folder \"%1\" does not exist")
                           .arg(QDir::toNativeSeparators(folder.absolutePath())));

    // A scratch file of this process (ScratchFile): removed unless it gets the name, and, should
    // the program be killed meanwhile, known as its own leftover at the next start.
    ScratchFile scratch;
    // The scratch file lies in the target's own folder, so the rename below stays within one file
    // system.
    if (!scratch.create(folder.absolutePath(), target.fileName() + QStringLiteral(".new")))
        return failure(State::CannotCreate, path,
                       QStringLiteral("the file cannot be created in \"%1\" (%2)")
                           .arg(QDir::toNativeSeparators(folder.absolutePath()), scratch.error()));
    const QString scratchPath = scratch.path();

    QString problem;
    {
        // The session lives in this block so the connection is closed before the file is synced
        // and renamed.
        DbSession session(scratchPath);
        // The new file is built under a name of its own and put in place only when complete,
        // so it needs no rollback journal and no sync per step: one sync at the end will do.
        QSqlQuery setup = session.query();
        if (!session.isOpen()) {
            problem = session.error();
        } else if (!session.exec(setup, QStringLiteral("PRAGMA journal_mode = OFF")) ||
                   !session.exec(setup, QStringLiteral("PRAGMA synchronous = OFF"))) {
            problem = session.error();
        } else if (session.begin()) {
            for (const QString& statement : statements(creationScript)) {
                QSqlQuery query = session.query();
                if (!session.exec(query, statement)) {
                    problem = session.error();
                    break;
                }
            }
            if (problem.isEmpty() && !session.commit())
                problem = session.error();
            // After a failed statement or commit, the rollback leaves the scratch file unfinished,
            // and it is never put in place.
            if (!problem.isEmpty())
                session.rollback();
        } else {
            problem = session.error();
        }
    }
    // With synchronous off nothing was forced to disk while building, so this one sync runs before
    // the rename makes the file the real database.
    if (problem.isEmpty() && !syncToDisk(scratchPath))
        problem = QStringLiteral("it could not be written to the disk");
    if (!problem.isEmpty())
        return failure(State::CannotCreate, path,
                       QStringLiteral("building the new file failed (%1)").arg(problem));

    // Gives the file read and write access for its owner and read access for everyone else.
    QFile::setPermissions(scratchPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() never replaces an existing file, so a file that appeared meanwhile is kept.
    if (!QFile::rename(scratchPath, path))
        return failure(State::CannotCreate, path,
                       QStringLiteral("the new file could not be put in place"));
    // Called only after a successful rename, so a failure on any earlier path still leaves the
    // scratch file to be removed.
    scratch.keep();

    Status status;
    status.state = State::Created;
    return status;
}

DatabaseFile::Status DatabaseFile::prepare(const QString& path, const QString& creationScript,
                                           const QList<Requirement>& required)
{
    // A file built just now is checked against the requirements too, so a creation script lacking
    // a required table yields Incomplete, not Created.
    if (!QFileInfo::exists(path)) {
        Status created = create(path, creationScript);
        if (!created.usable())
            return created;
        Status checked = check(path, required);
        if (!checked.usable())
            return checked;
        // On success the Created state is returned rather than the check's, so the caller can tell
        // a new file from one that was already there.
        return created;
    }
    return check(path, required);
}
