#include "DatabaseBackup.h"

#include "Database.h"
#include "DatabaseFile.h"
#include "DatabaseLayout.h"
#include "DbSession.h"
#include "Migrations.h"
#include "RecordStore.h"
#include "core/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace DatabaseBackup {

namespace {
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Waits until the file's contents are on the disk.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Waits until the names in the folder (a rename, a new link) are on the disk.
bool syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString baseNameOf(const QString& databasePath)
{
    return QFileInfo(databasePath).completeBaseName();
}

QString suffixOf(const QString& databasePath)
{
    const QString suffix = QFileInfo(databasePath).suffix();
    return suffix.isEmpty() ? QStringLiteral("mdb") : suffix;
}

// A scratch file in the folder, empty, of this process (ScratchFile): removed when the object
// goes unless it was kept.
Status scratchIn(ScratchFile& scratch, const QString& folder, const QString& name)
{
    if (!scratch.create(folder, name))
        return Status::failure(QStringLiteral("nothing can be written in the folder \"%1\" (%2)")
                                   .arg(shown(folder), scratch.error()));
    return Status::success();
}

// Renames the file to the name in its folder, or the first free one with "-2", "-3" … before
// the suffix; never replaces a file. The name given.
Result<QString> renameToFreeName(const QString& from, const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QFileInfo wanted(name);
    QString target = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = dir.filePath(
            QStringLiteral("%1-%2.%3").arg(wanted.completeBaseName()).arg(n).arg(wanted.suffix()));
    // rename() of QFile never replaces a file that appeared meanwhile.
    if (!QFile::rename(from, target))
        return Result<QString>::failure(
            QStringLiteral("the copy could not be named \"%1\"").arg(shown(target)));
    return Result<QString>::success(target);
}

// What the operator reads names the operator's files, never a scratch file of the program: a
// text that names one names what it stands for instead (quoted as the file's name was).
QString naming(QString text, const QString& scratch, const QString& standsFor)
{
    return text.replace(shown(scratch), shown(standsFor));
}

// Copies the bytes of an open file, from its start, into an existing (scratch) file and syncs
// it; a failure to write names the target as "written" says (the scratch file stands for it).
// The source is left open: closing a handle of a database file would let go of the locks the
// engine holds on it in this process.
Status copyBytes(QFile& source, const QString& to, const QString& written)
{
    const QString from = source.fileName();
    if (!source.seek(0))
        return Status::failure(
            QStringLiteral("\"%1\" cannot be read (%2)").arg(shown(from), source.errorString()));
    QFile target(to);
    const auto cannotWrite = [&] {
        return Status::failure(
            QStringLiteral("%1 cannot be written (%2)").arg(written, target.errorString()));
    };
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotWrite();
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return Status::failure(QStringLiteral("\"%1\" cannot be read (%2)")
                                       .arg(shown(from), source.errorString()));
        if (target.write(chunk) != chunk.size())
            return cannotWrite();
    }
    if (!target.flush() || ::fsync(target.handle()) != 0)
        return cannotWrite();
    return Status::success();
}

// A journal beside the file that is not empty: a change to the file that was never finished
// (or is being made right now), or, beside a file in WAL mode, changes not yet in the file.
QString journalBeside(const QString& path, const char* suffix)
{
    const QFileInfo journal(path + QLatin1String(suffix));
    return journal.exists() && journal.size() > 0 ? journal.filePath() : QString();
}

// Whether the file's header says it is kept in WAL mode (the file format numbers at 18 and 19).
bool inWalMode(QFile& file)
{
    const QByteArray header = file.seek(0) ? file.read(20) : QByteArray();
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 &&
           header[19] == 2;
}

// Puts a copy in WAL mode back to the rollback journal the program keeps its file in.
Status toRollbackJournal(const QString& path)
{
    QString mode;
    {
        DbSession session(path);
        QSqlQuery query = session.query();
        if (!session.isOpen() ||
            !session.exec(query, QStringLiteral("PRAGMA journal_mode = DELETE")) || !query.next())
            return Status::failure(
                QStringLiteral("its journal mode cannot be set (%1)").arg(session.error()));
        mode = query.value(0).toString();
    }
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return Status::failure(
            QStringLiteral("its journal mode stays \"%1\" instead of \"delete\"").arg(mode));
    return Status::success();
}
} // namespace

QString fileName(const QString& databasePath, const QDateTime& at, Kind kind)
{
    return QStringLiteral("%1-%2%3.%4")
        .arg(baseNameOf(databasePath),
             kind == Kind::Automatic ? QStringLiteral("auto-") : QString(),
             at.toString(QStringLiteral("yyyy-MM-dd_HHmmss")), suffixOf(databasePath));
}

Status verify(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("\"%1\" is not a file").arg(shown(path)));
    {
        // Read only: a journal beside the file (a change never finished) makes it fail.
        DbSession session(path, DbSession::Access::ReadOnly);
        if (!session.isOpen())
            return Status::failure(QStringLiteral("\"%1\" cannot be opened as a database (%2)")
                                       .arg(shown(path), session.error()));
        QSqlQuery check = session.query();
        if (!session.exec(check, QStringLiteral("PRAGMA integrity_check")))
            return Status::failure(QStringLiteral("\"%1\" is not a sound database (%2)")
                                       .arg(shown(path), session.error()));
        QStringList problems;
        while (check.next() && problems.size() < 5)
            problems << check.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            return Status::failure(QStringLiteral("\"%1\" is damaged: the database engine's "
                                                  "check says %2")
                                       .arg(shown(path), problems.join(QStringLiteral("; "))));
        check.finish();
        const Result<int> version = Migrations::versionOf(session);
        if (!version)
            return Status::failure(QStringLiteral("the layout version of \"%1\" cannot be read "
                                                  "(%2)")
                                       .arg(shown(path), version.error()));
        const int latest = Migrations::latestOf(Migrations::builtIn());
        if (version.value() > latest)
            return Status::failure(QStringLiteral("\"%1\" was made by a newer Garvex (layout "
                                                  "version %2; this Garvex knows versions up to "
                                                  "%3)")
                                       .arg(shown(path))
                                       .arg(version.value())
                                       .arg(latest));
        // Every table and column of the version the file claims: one that lacks some would be
        // taken, and then every save would fail.
        if (const Status laid = DatabaseLayout::check(session, version.value()); !laid)
            return Status::failure(QStringLiteral("\"%1\" is not a whole database of layout "
                                                  "version %2: %3")
                                       .arg(shown(path))
                                       .arg(version.value())
                                       .arg(laid.error()));
    }
    const DatabaseFile::Status tables = DatabaseFile::check(path, Database::requirementsOf(path));
    if (!tables.usable())
        return Status::failure(tables.message);
    return Status::success();
}

Result<Contents> contents(const QString& path)
{
    using R = Result<Contents>;
    const auto cannotCount = [](const QString& reason) {
        return R::failure(QStringLiteral("its jobs cannot be counted (%1)").arg(reason));
    };
    DbSession session(path, DbSession::Access::ReadOnly);
    if (!session.isOpen())
        return cannotCount(session.error());
    const Result<QStringList> column = recordColumnNames(session);
    if (!column)
        return cannotCount(column.error());
    // The newest job is the one saved last: the highest sequence number.
    QSqlQuery query = session.query();
    const QString table = session.quotedTable(RecordStore::TableName);
    if (!session.exec(query, QStringLiteral("SELECT count(*), (SELECT %1 FROM %2 ORDER BY %3 DESC "
                                            "LIMIT 1) FROM %2")
                                 .arg(column->at(FieldSlots::RecordDate), table,
                                      column->at(FieldSlots::Sequence))) ||
        !query.next())
        return cannotCount(session.error());
    return R::success({query.value(0).toLongLong(), query.value(1).toString().trimmed()});
}

Result<QString> backUp(const QString& databasePath, const QString& folder, const QString& name,
                       const std::function<void(const QString& scratch)>& scratchStarted)
{
    using R = Result<QString>;
    if (!QFileInfo(folder).isDir())
        return R::failure(
            QStringLiteral("the folder \"%1\" does not exist (was it moved, or is its drive not "
                           "connected?)")
                .arg(shown(folder)));
    DbSession source(databasePath);
    if (!source.isOpen())
        return R::failure(QStringLiteral("the database file \"%1\" cannot be read (%2)")
                              .arg(shown(databasePath), source.error()));
    ScratchFile scratch;
    if (const Status made = scratchIn(scratch, folder, name); !made)
        return R::failure(made.error());
    if (scratchStarted)
        scratchStarted(scratch.path());
    // The engine writes the file as it stands at one moment, with the writes of other
    // connections either wholly in or wholly out; the name is a value like any other.
    QSqlQuery copy = source.query();
    copy.prepare(QStringLiteral("VACUUM INTO ?"));
    copy.addBindValue(scratch.path());
    QString problem;
    if (!source.exec(copy))
        problem = QStringLiteral("the copy could not be written (%1)")
                      .arg(naming(source.error(), scratch.path(), QDir(folder).filePath(name)));
    else if (!syncFile(scratch.path()))
        problem =
            QStringLiteral("the copy could not be written to the disk (%1)").arg(systemError());
    if (problem.isEmpty()) {
        const Status sound = verify(scratch.path());
        if (!sound)
            problem = QStringLiteral("the copy failed its check: %1")
                          .arg(naming(sound.error(), scratch.path(), QDir(folder).filePath(name)));
    }
    if (!problem.isEmpty())
        return R::failure(problem);
    const Result<QString> named = renameToFreeName(scratch.path(), folder, name);
    if (!named)
        return named;
    scratch.keep();
    syncFolder(folder);
    return named;
}

ScratchFile::Removed removeLeftovers(const QString& folder, const QString& databasePath)
{
    // Every scratch file of a backup, a restore or a copy kept before a restore or a change of
    // layout starts with the database file's base name.
    return ScratchFile::removeLeftovers(folder, baseNameOf(databasePath));
}

QStringList automaticBackups(const QString& folder, const QString& databasePath)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1-auto-\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.%2$")
            .arg(QRegularExpression::escape(baseNameOf(databasePath)),
                 QRegularExpression::escape(suffixOf(databasePath))));
    QStringList found;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (pattern.match(name).hasMatch())
            found << QDir(folder).filePath(name);
    }
    // The moment in the name sorts them.
    return found;
}

Result<QStringList> rotate(const QString& folder, const QString& databasePath, int keep)
{
    QStringList backups = automaticBackups(folder, databasePath);
    QStringList removed;
    QStringList failed;
    while (backups.size() > std::max(1, keep)) {
        const QString oldest = backups.takeFirst();
        if (QFile::remove(oldest))
            removed << oldest;
        else
            failed << shown(oldest);
    }
    if (!failed.isEmpty())
        return Result<QStringList>::failure(
            QStringLiteral("old backups could not be removed: %1").arg(failed.join(", ")));
    return Result<QStringList>::success(removed);
}

Result<QString> stage(const QString& databasePath, const QString& backupPath,
                      const std::function<void(const QString& scratch)>& scratchStarted)
{
    using R = Result<QString>;
    const QFileInfo database(databasePath);
    if (QFileInfo(backupPath).canonicalFilePath() == database.canonicalFilePath())
        return R::failure(QStringLiteral("\"%1\" is the database file itself, not a backup")
                              .arg(shown(backupPath)));
    // Held open to the end: closing a handle of the file would let go of the read lock below.
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("\"%1\" cannot be read (%2)")
                              .arg(shown(backupPath), backup.errorString()));
    // The file alone must hold the whole backup. Beside a file in WAL mode, a "-wal" holds its
    // last changes; beside one with a rollback journal, a "-journal" holds what a change that
    // was never finished overwrote, and the file half of that change. Either is refused, and
    // the backup and what lies beside it are left as they are.
    const bool wal = inWalMode(backup);
    if (const QString journal = journalBeside(backupPath, wal ? "-wal" : "-journal");
        !journal.isEmpty())
        return R::failure(
            wal ? QStringLiteral("the last changes of \"%1\" lie in \"%2\" beside it, not in "
                                 "the file itself")
                      .arg(shown(backupPath), shown(journal))
                : QStringLiteral("\"%1\" holds half of a change that was never finished (its "
                                 "journal \"%2\" lies beside it)")
                      .arg(shown(backupPath), shown(journal)));
    // While its bytes are copied, no program may change the file: a read transaction holds the
    // engine's read lock (one in WAL mode is only read, as a connection to it would leave
    // files of its own beside it). A file the engine does not take is copied all the same, for
    // the check to name what is wrong with it.
    std::unique_ptr<DbSession> reader;
    if (!wal) {
        reader = std::make_unique<DbSession>(backupPath, DbSession::Access::ReadOnly);
        QSqlQuery read = reader->query();
        if (reader->isOpen() && reader->exec(read, QStringLiteral("BEGIN")) &&
            !reader->exec(read, QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
            reader->failure() == DbSession::Failure::ReadOnly)
            return R::failure(QStringLiteral("\"%1\" holds half of a change that was never "
                                             "finished (%2)")
                                  .arg(shown(backupPath), reader->error()));
    }
    ScratchFile scratch;
    if (const Status made =
            scratchIn(scratch, database.absolutePath(), database.fileName() + ".restore");
        !made)
        return R::failure(made.error());
    if (scratchStarted)
        scratchStarted(scratch.path());
    // The copy is checked, not the backup where it lies: what is checked is what goes in.
    Status staged =
        copyBytes(backup, scratch.path(),
                  QStringLiteral("the copy of it beside \"%1\"").arg(shown(databasePath)));
    reader.reset();
    if (staged && wal)
        staged = toRollbackJournal(scratch.path());
    // What the check finds is said of the backup: the copy holds its bytes.
    if (staged)
        staged = verify(scratch.path());
    if (!staged)
        return R::failure(naming(staged.error(), scratch.path(), backupPath));
    scratch.keep();
    return R::success(scratch.path());
}

void discardStaged(const QString& staged)
{
    QFile::remove(staged);
}

Result<QString> swapIn(Database& database, const QString& staged, const QString& keptName)
{
    using R = Result<QString>;
    const auto refuse = [&staged](const QString& reason) {
        QFile::remove(staged);
        return R::failure(reason);
    };
    if (!database.isFile())
        return refuse(QStringLiteral("the database is not a file"));
    const QString path = database.path();
    const QFileInfo current(path);
    const QString folder = current.absolutePath();
    database.close();

    // The engine would take such a journal for the new file's own and play it into it.
    if (!DatabaseFile::leftovers(path).isEmpty())
        return refuse(QStringLiteral("a journal of an unfinished change lies beside the database "
                                     "file; start Garvex again to let it be undone first"));
    QString kept;
    // Declared before the lock, so that it is closed after the lock is let go.
    QFile currentFile;
    std::unique_ptr<DbSession> lock;
    if (current.exists()) {
        // The write lock: no program changes the file while it is kept and replaced.
        lock = std::make_unique<DbSession>(path);
        if (!lock->isOpen() || !lock->begin())
            return refuse(
                QStringLiteral("the database file cannot be locked (%1)").arg(lock->error()));
        kept = QDir(folder).filePath(keptName);
        if (QFileInfo::exists(kept))
            return refuse(QStringLiteral("\"%1\" exists already").arg(shown(kept)));
        // A second name for the current file keeps it as it is, whatever happens to its own.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
            // A folder that takes no links gets a copy, read through a handle held open until
            // the lock is let go.
            currentFile.setFileName(path);
            ScratchFile scratch;
            if (const Status made = scratchIn(scratch, folder, keptName); !made)
                return refuse(made.error());
            const Status copied = currentFile.open(QIODevice::ReadOnly)
                                      ? copyBytes(currentFile, scratch.path(),
                                                  QStringLiteral("\"%1\"").arg(shown(kept)))
                                      : Status::failure(currentFile.errorString());
            if (!copied || !QFile::rename(scratch.path(), kept))
                return refuse(QStringLiteral("the current file could not be kept as \"%1\" (%2)")
                                  .arg(shown(kept),
                                       copied ? QStringLiteral("rename failed") : copied.error()));
            scratch.keep();
        }
        QFile::setPermissions(staged, current.permissions());
    }
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) !=
        0) {
        const QString reason = systemError();
        if (!kept.isEmpty())
            QFile::remove(kept);
        return refuse(QStringLiteral("the backup could not be put in place (%1)").arg(reason));
    }
    syncFolder(folder);
    return R::success(kept);
}

} // namespace DatabaseBackup
