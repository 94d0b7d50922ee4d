/*
 * Makes copies of the database file in three ways and tells the operator how each went: by hand,
 * once a day automatically, and by putting a chosen backup back in place. The copy by hand and the
 * restore run inside BackgroundTask::run, and ScratchProgress turns the size of the scratch file
 * into a percentage for the progress window. The automatic backup fills an Automatic record on a
 * QThread of its own, and automaticDone then reports that record on this object's thread. A
 * non-null m_thread marks a backup still under way. The settings keep, for each database path, the
 * day of the last automatic backup and the day a failure was last told.
 */
#include "Backups.h"

#include "core/Counted.h"
#include "core/ScratchFile.h"
#include "platform/BackgroundTask.h"
#include "platform/Services.h"
#include "store/Database.h"
#include "store/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>

namespace {
// Paths in messages are shown with the platform's own separators.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The share of a copy done, from the size of its scratch file, which the copy names from its
// own thread.
class ScratchProgress {
public:
    // The size is at least 1, so percent() never divides by zero, even for an empty source file.
    explicit ScratchProgress(qint64 size)
        : m_size(std::max<qint64>(1, size))
    {}
    // Handed to the copy, which calls it from its own thread with the scratch file's path once it
    // has made that file. The lambdas capture this, so the object must outlive every call of them.
    std::function<void(const QString&)> started()
    {
        return [this](const QString& path) {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_scratch = path;
        };
    }
    // Polled by the progress window: 0 until a scratch path is known, then the scratch size over
    // the source size. For example, 50 MB written of 200 MB gives 25. The result is capped at 100,
    // since the scratch file can grow past the source.
    std::function<int()> percent()
    {
        return [this] {
            const std::lock_guard<std::mutex> guard(m_lock);
            return m_scratch.isEmpty()
                       ? 0
                       : int(std::min<qint64>(100, QFileInfo(m_scratch).size() * 100 / m_size));
        };
    }

private:
    const qint64 m_size;
    std::mutex m_lock;
    QString m_scratch;
};
} // namespace

Backups::Backups(Services& services, Database& database, QWidget* window)
    : m_services(services)
    , m_database(database)
    , m_window(window)
{}

// The Automatic record the thread writes into is owned here, so the thread must finish before the
// members go.
Backups::~Backups()
{
    // The copy is finished rather than left half written; nothing is reported any more.
    if (m_thread) {
        // With no connections left, finished no longer queues automaticDone on an object that is
        // going away.
        m_thread->disconnect();
        m_thread->wait();
    }
}

// A folder set in the settings wins. Otherwise a database in folder D gets D/backups.
QString Backups::automaticFolder() const
{
    const QString set = m_services.settings.backupFolder();
    if (!set.isEmpty())
        return set;
    return QFileInfo(m_database.path()).absoluteDir().filePath(QStringLiteral("backups"));
}

// True, after telling the operator, when the database is not a file, and the caller then stops.
// The what text names the action in the message.
bool Backups::noFileBackup(const QString& what)
{
    if (m_database.isFile())
        return false;
    m_services.messages.inform(QStringLiteral("The database is kept on a server, not in a file "
                                              "of its own: %1 is done by the server's own "
                                              "backups.")
                                   .arg(what),
                               m_window);
    return true;
}

// Returns nullopt when the database is not a file, when no folder is chosen, or when the copy
// failed. The copy's path is returned only after a success has been told.
std::optional<QString> Backups::backUpNow()
{
    if (noFileBackup(QStringLiteral("a backup")))
        return std::nullopt;
    const std::optional<QString> folder = m_services.dialogs.chooseFolder(
        QStringLiteral("Back up the database into the folder"), automaticFolder(), m_window);
    if (!folder)
        return std::nullopt;
    const QString databasePath = m_database.path();
    const QString name = DatabaseBackup::fileName(databasePath, m_services.clock.now(),
                                                  DatabaseBackup::Kind::Manual);
    // Progress is measured against the database file's own size.
    const qint64 size = std::max<qint64>(1, QFileInfo(databasePath).size());
    ScratchProgress progress(size);
    std::optional<Result<QString>> made;
    ScratchFile::Removed removed;
    // Removing leftovers and copying run in the same background task, and the lambda fills removed
    // and made by reference.
    BackgroundTask::run(
        m_window, QStringLiteral("Back up now"), QStringLiteral("Writing and checking the backup…"),
        [&] {
            // What backups cut off left in the folder goes first.
            removed = DatabaseBackup::removeLeftovers(*folder, databasePath);
            made = DatabaseBackup::backUp(databasePath, *folder, name, progress.started());
        },
        progress.percent());
    // The note on removed leftovers is added to the message whether the backup succeeded or not.
    const QString cleaned =
        removed.files.isEmpty()
            ? QString()
            : QStringLiteral("\r\n%1 that backups cut off had left in the folder %2 removed.")
                  .arg(ScratchFile::describe(removed),
                       removed.files.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    // An empty made means the task ended without setting it, and the message then reads "it
    // stopped". A failed made carries its own error.
    if (!made || !*made) {
        m_services.messages.inform(
            QStringLiteral("The backup was NOT made: %1.%2")
                .arg(made ? made->error() : QStringLiteral("it stopped"), cleaned),
            m_window);
        return std::nullopt;
    }
    m_services.messages.inform(QStringLiteral("The backup was written and checked: \"%1\".%2")
                                   .arg(shown(made->value()), cleaned),
                               m_window);
    return made->value();
}

// Nothing starts while a backup is under way, when the database is not a file, or when today's
// backup of this path is already recorded.
bool Backups::startAutomatic()
{
    const QDate today = m_services.clock.now().date();
    if (m_thread || !m_database.isFile() ||
        m_services.settings.lastAutomaticBackup(m_database.path()) == today)
        return false;
    // The record exists before the thread does. The thread writes it through result, and the main
    // thread reads it only after finished.
    m_automatic = std::make_unique<Automatic>();
    m_automatic->day = today;
    m_automatic->folder = automaticFolder();
    // The folder is made only when no folder is set in the settings.
    const bool ownFolder = m_services.settings.backupFolder().isEmpty();
    const QString databasePath = m_database.path();
    const QString name = DatabaseBackup::fileName(databasePath, m_services.clock.now(),
                                                  DatabaseBackup::Kind::Automatic);
    const int keep = m_services.settings.backupCount();
    Automatic* result = m_automatic.get();
    // Everything the thread needs is captured by value, so the thread never touches this object or
    // the services.
    m_thread.reset(QThread::create([result, ownFolder, databasePath, name, keep] {
        // The folder beside the database is made when missing; a folder that was set is not:
        // it may be a drive that is not connected.
        if (ownFolder && !QDir().mkpath(result->folder)) {
            result->error =
                QStringLiteral("the folder \"%1\" cannot be made").arg(shown(result->folder));
            return;
        }
        // Leftovers go before the copy, as they do in backUpNow.
        result->removed = DatabaseBackup::removeLeftovers(result->folder, databasePath);
        const Result<QString> made = DatabaseBackup::backUp(databasePath, result->folder, name);
        if (!made) {
            result->error = made.error();
            return;
        }
        result->written = made.value();
        // A rotation failure is recorded apart from the copy, so a written backup still counts as
        // made.
        const Result<QStringList> rotated =
            DatabaseBackup::rotate(result->folder, databasePath, keep);
        if (!rotated)
            result->rotationError = rotated.error();
    }));
    // The queued connection makes automaticDone run on this object's thread and not on the
    // finished thread.
    connect(
        m_thread.get(), &QThread::finished, this, [this] { automaticDone(); },
        Qt::QueuedConnection);
    // The thread runs at low priority so that the copy yields to the window's work.
    m_thread->start(QThread::LowPriority);
    return true;
}

// The timer is made once, so a second call only looks at the day again.
void Backups::backUpEveryDay()
{
    if (!m_dayWatch) {
        m_dayWatch = std::make_unique<QTimer>();
        m_dayWatch->setInterval(1000);
        connect(m_dayWatch.get(), &QTimer::timeout, this, [this] { backUpToday(); });
        m_dayWatch->start();
    }
    backUpToday();
}

// m_dayTried is set before the attempt, so the same day is not tried twice, whether the backup was
// due, failed or was skipped. While a backup is running nothing is recorded, so a later tick still
// tries.
void Backups::backUpToday()
{
    // A backup still going when the day changes is waited for; the next look starts the day's.
    const QDate today = m_services.clock.now().date();
    if (today == m_dayTried || m_thread)
        return;
    m_dayTried = today;
    startAutomatic();
}

bool Backups::automaticRunning() const
{
    return m_thread != nullptr;
}

// The thread is waited for and then reported at once. The queued finished call that follows finds
// m_thread empty and returns.
void Backups::waitForAutomatic()
{
    if (!m_thread)
        return;
    m_thread->wait();
    automaticDone();
}

void Backups::automaticDone()
{
    if (!m_thread)
        return; // reported already
    // The thread is dropped first, so automaticRunning is false and a new backup may start from
    // the code that receives automaticFinished.
    m_thread.reset();
    const std::unique_ptr<Automatic> result = std::move(m_automatic);
    WorkshopSettings& settings = m_services.settings;
    const QString databasePath = m_database.path();
    QString problem;
    // An empty written means the thread stopped before a copy was made, and error holds the
    // reason.
    if (result->written.isEmpty()) {
        problem =
            QStringLiteral("The automatic backup of today was NOT made: %1.").arg(result->error);
    } else {
        // The day is recorded only on success, so after a failure the next start of the program
        // tries again.
        settings.setLastAutomaticBackup(databasePath, result->day);
        if (!result->rotationError.isEmpty())
            problem =
                QStringLiteral("The automatic backup was made, but %1.").arg(result->rotationError);
    }
    // One message a day for each database, however often the program is started that day.
    if (!problem.isEmpty() && settings.backupFailureTold(databasePath) != result->day) {
        settings.setBackupFailureTold(databasePath, result->day);
        m_services.messages.inform(problem + QStringLiteral("\r\nGarvex works on as usual. "
                                                            "\"Workshop\" > \"Back up now…\" "
                                                            "makes a backup by hand."),
                                   m_window);
    }
    // Told once: the files are gone afterwards.
    if (!result->removed.files.isEmpty())
        m_services.messages.inform(
            QStringLiteral("%1 that backups cut off had left in \"%2\" %3 removed.")
                .arg(ScratchFile::describe(result->removed), shown(result->folder),
                     result->removed.files.size() == 1 ? QStringLiteral("was")
                                                       : QStringLiteral("were")),
            m_window);
    // The settings are written out before anyone hears of the end.
    settings.sync();
    Q_EMIT automaticFinished();
}

// Looks only in the database file's own folder, and only when the database is a file. Scratch
// files and the copies the database reports are gathered into one message, and nothing is said
// when both are empty.
void Backups::removeLeftovers()
{
    if (!m_database.isFile())
        return;
    QStringList removed;
    const ScratchFile::Removed scratch = DatabaseBackup::removeLeftovers(
        QFileInfo(m_database.path()).absolutePath(), m_database.path());
    if (!scratch.files.isEmpty())
        removed << QStringLiteral("%1 of backups, restores or copies kept before them")
                       .arg(ScratchFile::describe(scratch));
    // The database hands over the copies it removed. For example, one copy reads "a copy" and
    // three read "3 copies", each named by file name only.
    const QStringList copies = m_database.takeRemovedCopies();
    if (!copies.isEmpty()) {
        QStringList names;
        for (const QString& copy : copies)
            names << QStringLiteral("\"%1\"").arg(QFileInfo(copy).fileName());
        removed << QStringLiteral("%1 of the database made before a change of its layout that "
                                  "was cut off, the same as the copy kept (%2)")
                       .arg(copies.size() == 1 ? QStringLiteral("a copy")
                                               : QStringLiteral("%1 copies").arg(copies.size()),
                            names.join(QStringLiteral(", ")));
    }
    if (removed.isEmpty())
        return;
    m_services.messages.inform(QStringLiteral("Garvex removed what work that was cut off (the "
                                              "program stopped in the middle) had left beside "
                                              "the database file: %1.")
                                   .arg(removed.join(QStringLiteral("; "))),
                               m_window);
}

// The steps run in a fixed order: the file check, the window's consent, choosing the file, staging
// and checking it, reading what it holds, the question, and the swap. Every refusal after staging
// discards the staged copy, so nothing stays beside the database.
bool Backups::restore(const std::function<bool()>& mayClearWindow)
{
    if (noFileBackup(QStringLiteral("restoring")))
        return false;
    if (mayClearWindow && !mayClearWindow())
        return false;
    const std::optional<QString> chosen = m_services.dialogs.chooseFileToOpen(
        QStringLiteral("Restore the database from a backup"), automaticFolder(),
        QStringLiteral("Garvex backups (*.mdb);;All files (*)"), m_window);
    if (!chosen)
        return false;
    // The backup is copied beside the database and checked before anything is asked: the
    // question says what the copy that would go in holds.
    const QString databasePath = m_database.path();
    // Progress is measured against the chosen backup's size, because that is what is copied.
    ScratchProgress progress(std::max<qint64>(1, QFileInfo(*chosen).size()));
    std::optional<Result<QString>> staged;
    BackgroundTask::run(
        m_window, QStringLiteral("Restore"), QStringLiteral("Copying and checking the backup…"),
        [&] { staged = DatabaseBackup::stage(databasePath, *chosen, progress.started()); },
        progress.percent());
    if (!staged || !*staged) {
        m_services.messages.inform(
            QStringLiteral("The backup was NOT restored: %1. Nothing was changed.")
                .arg(staged ? staged->error() : QStringLiteral("it stopped")),
            m_window);
        return false;
    }
    // A staged copy whose jobs cannot be counted is refused before anything is asked.
    const Result<DatabaseBackup::Contents> held = DatabaseBackup::contents(staged->value());
    if (!held) {
        DatabaseBackup::discardStaged(staged->value());
        m_services.messages.inform(
            QStringLiteral("The backup was NOT restored: %1. Nothing was changed.")
                .arg(held.error()),
            m_window);
        return false;
    }
    const QFileInfo database(databasePath);
    // The name of the copy kept is the database's base name, "-before-restore-", a
    // yyyy-MM-dd_HHmmss time stamp and the database's own suffix.
    const QString keptName =
        QStringLiteral("%1-before-restore-%2.%3")
            .arg(database.completeBaseName(),
                 m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd_HHmmss")),
                 database.suffix());
    // The current file's contents are read here and may fail, and the question then leaves out the
    // count of jobs now.
    if (!m_services.messages.askYesNo(restoreQuestion(*chosen, held.value(),
                                                      DatabaseBackup::contents(databasePath),
                                                      keptName),
                                      m_window)) {
        DatabaseBackup::discardStaged(staged->value());
        return false;
    }
    // The swap returns the path under which the old file was kept, or an empty path when none was
    // kept.
    const Result<QString> kept = DatabaseBackup::swapIn(m_database, staged->value(), keptName);
    if (!kept) {
        m_services.messages.inform(
            QStringLiteral("The backup was NOT restored: %1. The database file was left as it "
                           "was.")
                .arg(kept.error()),
            m_window);
        return false;
    }
    // The name of the copy kept is given only when there is one.
    m_services.messages.inform(
        kept.value().isEmpty()
            ? QStringLiteral("The backup \"%1\" was restored.").arg(shown(*chosen))
            : QStringLiteral("The backup \"%1\" was restored. The database as it was is kept as "
                             "\"%2\".")
                  .arg(shown(*chosen), shown(kept.value())),
        m_window);
    return true;
}

// Builds the yes/no text: the backup's job count and newest date, the database's count when it
// could be read, and what is lost.
QString Backups::restoreQuestion(const QString& backup, const DatabaseBackup::Contents& held,
                                 const Result<DatabaseBackup::Contents>& current,
                                 const QString& keptName)
{
    // Zero reads "no jobs". Any other count goes through counted for the singular or plural.
    const auto jobs = [](qint64 count) {
        return count == 0 ? QStringLiteral("no jobs")
                          : counted(count, QStringLiteral("job"), QStringLiteral("jobs"));
    };
    QString holds = QStringLiteral("The backup holds %1").arg(jobs(held.jobs));
    // The newest date is shown only when there are jobs and the backup gave a date.
    if (held.jobs > 0 && !held.newestDate.isEmpty())
        holds += QStringLiteral(", the newest saved on %1").arg(held.newestDate);
    holds += QLatin1Char('.');
    if (current)
        holds += QStringLiteral(" The database holds %1 now.").arg(jobs(current->jobs));
    return QStringLiteral("Put the backup \"%1\" in place of the database?\r\n%2\r\nJobs saved "
                          "after the backup are lost from the database; the database as it is "
                          "now is kept beside it as \"%3\".")
        .arg(shown(backup), holds, keptName);
}
