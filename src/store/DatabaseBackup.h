#pragma once

#include "core/Result.h"
#include "core/ScratchFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Copies of the database file: written while the program runs, checked before they count, kept
// in a number, and put back in place of the file. Nothing here ever writes into the database
// file itself, and a copy is put under its final name only when it is whole and checked.
namespace DatabaseBackup {

enum class Kind {
    Manual,    // "Cartype-2026-12-12_093015.mdb"
    Automatic, // "Cartype-auto-2026-12-12_093015.mdb", the ones rotate() removes
};

// The name of a backup of the database file taken at the moment.
QString fileName(const QString& databasePath, const QDateTime& at, Kind kind);

// Writes a consistent copy of the database file into the folder under the name (with "-2",
// "-3" … when the name is taken), while other connections may go on writing: the engine copies
// the file as it stood at one moment into a scratch file in the folder (ScratchFile), which is
// synced, checked (verify) and renamed only then. On failure nothing is left in the folder. The
// scratch file's path is told to scratchStarted before the copy begins (a progress display may
// watch it grow). Works on a connection of its own, so it may run on any thread. The copy's
// path.
Result<QString> backUp(const QString& databasePath, const QString& folder, const QString& name,
                       const std::function<void(const QString& scratch)>& scratchStarted = {});

// Whether the file is a sound database of this program: the engine's integrity check passes,
// the tables the program needs are there, and its layout is not newer than this program knows.
Status verify(const QString& path);

// What a database file holds, for the question before a restore: how many jobs, and the record
// date of the newest (the last saved; empty when it has none). The error names no file: it is
// said of the file the caller names.
struct Contents {
    qint64 jobs = 0;
    QString newestDate;
};
Result<Contents> contents(const QString& path);

// Removes from the folder what backups, restores and copies kept before a restore or a change
// of layout left there when they were cut off (the program killed, the machine stopped): their
// scratch files, recognised as ScratchFile::removeLeftovers() does. A scratch file of a run that
// is still going, in this program or another, and any other file are left alone. What was
// removed.
ScratchFile::Removed removeLeftovers(const QString& folder, const QString& databasePath);

// The automatic backups of the database in the folder, oldest first.
QStringList automaticBackups(const QString& folder, const QString& databasePath);
// Removes the oldest automatic backups of the database in the folder beyond the newest keep;
// the files removed.
Result<QStringList> rotate(const QString& folder, const QString& databasePath, int keep);

// Restoring is done in two steps: the backup is copied beside the database file and checked
// (stage, which may run on any thread and leaves the database alone), then put in place of the
// file (swapIn). The staged copy's path.
//
// The bytes are copied under the engine's read lock on the backup, so that no program changes
// it meanwhile. A backup that is not whole by itself is refused, and it and what lies beside it
// are left as they are: one with a journal of a change that was never finished beside it (the
// file holds half of that change), and one in WAL mode with changes in its "-wal" beside it. A
// backup in WAL mode without them is staged in the program's rollback journal mode. The
// scratch file's path is told to scratchStarted before the copy begins.
Result<QString> stage(const QString& databasePath, const QString& backupPath,
                      const std::function<void(const QString& scratch)>& scratchStarted = {});
// Lets go of the database's connection, keeps the current file under keptName beside it, and
// renames the staged copy over the file in one step. Waits for other programs' writes to end
// first. When it fails the current file stays in place, untouched, and the staged copy is
// removed. The kept copy's path (empty when there was no file to keep).
Result<QString> swapIn(Database& database, const QString& staged, const QString& keptName);
// A staged copy that is not wanted after all.
void discardStaged(const QString& staged);

} // namespace DatabaseBackup
