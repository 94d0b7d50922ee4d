/*
 * Prepares the program's database file at start. prepare() creates the file when it is missing and
 * then checks it; check() opens the file read-only through DbSession and probes each required
 * table. create() builds the file under a temporary name in the target folder, runs the script's
 * statements in one transaction, syncs the file and renames it into place. failure() turns each
 * problem into a Status with a message for the operator.
 */
#include "DatabaseFile.h"

#include "DbSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <unistd.h>

namespace {
// Every state except CannotCreate also gets the sentence saying the file was left unchanged; the
// path is shown with the platform's own separators.
DatabaseFile::Status failure(DatabaseFile::State state, const QString& path, const QString& problem)
{
    DatabaseFile::Status status;
    status.state = state;
    status.message = QStringLiteral("The database file \"%1\" cannot be used: %2.")
                         .arg(QDir::toNativeSeparators(path), problem);
    if (state != DatabaseFile::State::CannotCreate)
        status.message += QStringLiteral(" The file was left unchanged.");
    return status;
}

// Waits until the file's contents are on the disk.
bool syncToDisk(const QString& path)
{
    // Returns false when the file cannot be opened or fsync reports an error.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}
} // namespace

// Example: "CREATE TABLE a (\n  x INT\n);\n-- note\nINSERT INTO a VALUES (1);" gives "CREATE TABLE
// a (\nx INT\n)" and "INSERT INTO a VALUES (1)". Lines are trimmed and joined with "\n", and a ";"
// inside a line does not split it.
QStringList DatabaseFile::statements(const QString& script)
{
    QStringList result;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        // A "--" line is dropped even when it falls inside a statement that spans several lines.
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
    // Text after the last ";" still counts as a statement.
    if (!current.trimmed().isEmpty())
        result.append(current);
    return result;
}

DatabaseFile::Status DatabaseFile::check(const QString& path, const QList<Requirement>& required)
{
    DbSession session(path, DbSession::Access::ReadOnly);
    if (!session.isOpen())
        return failure(State::Unreadable, path,
                       QStringLiteral("it cannot be opened (%1)").arg(session.error()));

    QSqlQuery query = session.query();
    // This query is the first real read of the file, so it fails on a file that opens but is not a
    // database.
    if (!session.exec(query, QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return failure(State::Unreadable, path,
                       QStringLiteral("it is not a database file (%1)").arg(session.error()));
    query.finish();

    Status status;
    QStringList problems;
    for (const Requirement& requirement : required) {
        QSqlQuery probe = session.query();
        // "WHERE 1 = 0" returns no rows, but the record still lists the table's columns; the
        // statement fails only when the table is missing.
        const QString statement = QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                      .arg(session.quotedTable(requirement.table));
        if (!probe.exec(statement)) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" is missing").arg(requirement.table));
            // A missing table has no columns to count, so its width is not checked.
            continue;
        }
        const int columns = probe.record().count();
        if (columns < requirement.minColumns) {
            status.faultyTables.append(requirement.table);
            problems.append(QStringLiteral("the table \"%1\" has %2 columns instead of %3")
                                .arg(requirement.table)
                                .arg(columns)
                                .arg(requirement.minColumns));
        }
    }
    if (!problems.isEmpty()) {
        // All problems are joined into one message. The faulty tables are copied because failure()
        // builds a fresh Status.
        Status incomplete = failure(State::Incomplete, path, problems.join(QStringLiteral("; ")));
        incomplete.faultyTables = status.faultyTables;
        return incomplete;
    }
    // A default Status is Ready with an empty message.
    return status;
}

DatabaseFile::Status DatabaseFile::create(const QString& path, const QString& creationScript)
{
    const QFileInfo target(path);
    if (target.exists())
        return failure(State::CannotCreate, path, QStringLiteral("a file of that name exists"));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return failure(State::CannotCreate, path,
                       QStringLiteral("the folder \"%1\" does not exist")
                           .arg(QDir::toNativeSeparators(folder.absolutePath())));

    // The scratch file sits in the same folder as the target, so the rename stays within one file
    // system. QTemporaryFile replaces the X's to make the name unique.
    QTemporaryFile scratch(
        folder.absoluteFilePath(target.fileName() + QStringLiteral(".new-XXXXXX")));
    if (!scratch.open())
        return failure(
            State::CannotCreate, path,
            QStringLiteral("the file cannot be created in \"%1\" (%2)")
                .arg(QDir::toNativeSeparators(folder.absolutePath()), scratch.errorString()));
    const QString scratchPath = scratch.fileName();
    // The file is closed so that DbSession can open it. Its existence passes DbSession's check,
    // and every early return below still deletes it through QTemporaryFile.
    scratch.close();

    QString problem;
    {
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
            // The first failing statement stops the loop and keeps the engine's message; the
            // transaction is then rolled back.
            for (const QString& statement : statements(creationScript)) {
                QSqlQuery query = session.query();
                if (!session.exec(query, statement)) {
                    problem = session.error();
                    break;
                }
            }
            if (problem.isEmpty() && !session.commit())
                problem = session.error();
            if (!problem.isEmpty())
                session.rollback();
        } else {
            problem = session.error();
        }
    }
    // The sync comes after the connection has closed, when all pages are written.
    if (problem.isEmpty() && !syncToDisk(scratchPath))
        problem = QStringLiteral("it could not be written to the disk");
    if (!problem.isEmpty())
        return failure(State::CannotCreate, path,
                       QStringLiteral("building the new file failed (%1)").arg(problem));

    // The owner can read and write the file; the group and others can only read it.
    QFile::setPermissions(scratchPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() never replaces an existing file, so a file that appeared meanwhile is kept.
    if (!QFile::rename(scratchPath, path))
        return failure(State::CannotCreate, path,
                       QStringLiteral("the new file could not be put in place"));
    // Keeps the scratch object's destructor from removing the file once it has been renamed.
    scratch.setAutoRemove(false);

    Status status;
    status.state = State::Created;
    return status;
}

// A newly created file is checked as well, so a script that leaves out a required table yields
// Incomplete. When that check passes, the result is Created, not Ready.
DatabaseFile::Status DatabaseFile::prepare(const QString& path, const QString& creationScript,
                                           const QList<Requirement>& required)
{
    if (!QFileInfo::exists(path)) {
        Status created = create(path, creationScript);
        if (!created.usable())
            return created;
        Status checked = check(path, required);
        if (!checked.usable())
            return checked;
        return created;
    }
    return check(path, required);
}
