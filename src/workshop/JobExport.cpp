/*
 * Writes jobs and their item lines to two CSV files, and wraps that in the operator's export with
 * a file dialog, a progress window and a closing message. exportJobs settles the path and hands
 * write a progress callback that repaints the dialog and reports its cancel button. write counts
 * the jobs, opens both scratch files, writes their headers, then writes one job row and its item
 * lines per job from forEachJobWithItems. A read failure, write failure or cancel returns before
 * the commit, so only a full run replaces the files named.
 */
#include "JobExport.h"

#include "core/Counted.h"
#include "core/JobCsv.h"
#include "core/WholeFile.h"
#include "platform/Services.h"
#include "store/RecordStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>

namespace JobExport {

namespace {
// Paths in messages use the platform's separators, e.g. backslashes on Windows.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// When the target's folder is missing, the open error alone is reported; otherwise the message
// also names the file that could not be written.
QString openFailure(const WholeFile& file)
{
    if (!QFileInfo(QFileInfo(file.target()).absolutePath()).isDir())
        return file.errorString(); // the folder does not exist
    return QStringLiteral("\"%1\" cannot be written (%2)")
        .arg(shown(file.target()), file.errorString());
}
} // namespace

Outcome write(RecordStore& records, const std::optional<std::vector<qint64>>& sequences,
              const QString& jobsPath,
              const std::function<bool(qint64 done, qint64 total)>& progress)
{
    Outcome outcome;
    outcome.jobsPath = jobsPath;
    outcome.itemsPath = JobCsv::itemsPathFor(jobsPath);
    // Each failure keeps both paths already set in outcome, so the caller can still name the
    // files.
    const auto fail = [&outcome](const QString& reason) {
        outcome.state = Outcome::State::Failed;
        outcome.error = reason;
        return outcome;
    };

    // total only feeds the progress reports: the count of sequence numbers given, or the store's
    // job count when every job is exported.
    qint64 total = 0;
    if (sequences) {
        total = qint64(sequences->size());
    } else {
        const Result<qint64> count = records.jobCount();
        if (!count)
            return fail(QStringLiteral("the jobs cannot be read (%1)").arg(count.error()));
        total = count.value();
    }

    // Unless committed, a whole file removes its scratch file and leaves the name alone.
    WholeFile jobsFile(outcome.jobsPath);
    WholeFile itemsFile(outcome.itemsPath);
    if (!jobsFile.open(QIODevice::WriteOnly))
        return fail(openFailure(jobsFile));
    if (!itemsFile.open(QIODevice::WriteOnly))
        return fail(openFailure(itemsFile));
    JobCsv::Writer jobs(jobsFile);
    JobCsv::Writer items(itemsFile);
    if (!jobs.start(JobCsv::jobHeader()))
        return fail(QStringLiteral("\"%1\" cannot be written (%2)")
                        .arg(shown(outcome.jobsPath), jobsFile.errorString()));
    if (!items.start(JobCsv::itemHeader()))
        return fail(QStringLiteral("\"%1\" cannot be written (%2)")
                        .arg(shown(outcome.itemsPath), itemsFile.errorString()));

    // The callback's bool carries no reason, so a write failure or a cancel is recorded in these
    // captured variables before it returns false.
    bool cancelled = false;
    QString writeError;
    qint64 done = 0;
    const Result<qint64> visited = records.forEachJobWithItems(
        sequences, [&](const RecordRow& job, const std::vector<JobItemLine>& lines) {
            if (!jobs.write(JobCsv::jobFields(job))) {
                writeError = QStringLiteral("\"%1\" cannot be written (%2)")
                                 .arg(shown(outcome.jobsPath), jobsFile.errorString());
                return false;
            }
            // The job's first field is taken as its sequence number for the item rows; an absent
            // or non-numeric value gives 0.
            const qint64 sequence = job[0].value_or(QString()).toLongLong();
            for (const JobItemLine& line : lines) {
                if (!items.write(JobCsv::itemFields(sequence, line))) {
                    writeError = QStringLiteral("\"%1\" cannot be written (%2)")
                                     .arg(shown(outcome.itemsPath), itemsFile.errorString());
                    return false;
                }
            }
            ++done;
            // Progress is reported every 512 jobs and at the last one, e.g. 512, 1024 and 1300 for
            // 1300 jobs; a false reply counts as a cancel.
            if (progress && (done % 512 == 0 || done == total) && !progress(done, total)) {
                cancelled = true;
                return false;
            }
            return true;
        });
    // A read error is reported before a write error, and both before a cancel.
    if (!visited)
        return fail(QStringLiteral("the jobs cannot be read (%1)").arg(visited.error()));
    if (!writeError.isEmpty())
        return fail(writeError);
    if (cancelled) {
        outcome.state = Outcome::State::Cancelled;
        return outcome;
    }
    // Both are on the disk before either is put in place: a failure leaves the files of an
    // earlier export as they were, both of them.
    QString error;
    if (!WholeFile::commitAll({&jobsFile, &itemsFile}, &error))
        return fail(error);
    // The count reported is the one forEachJobWithItems returns, not the callback's own tally.
    outcome.jobs = visited.value();
    outcome.state = Outcome::State::Written;
    return outcome;
}

} // namespace JobExport

bool exportJobs(Services& services, RecordStore& records,
                const std::optional<std::vector<qint64>>& sequences, const QString& suggestedName,
                QWidget* parent)
{
    // A relative name is placed in the documents folder, e.g. "jobs.csv" becomes
    // "<Documents>/jobs.csv"; an absolute one is kept.
    const QString suggestion =
        QFileInfo(suggestedName).isAbsolute()
            ? suggestedName
            : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(suggestedName);
    const std::optional<QString> path = services.dialogs.chooseFileToSave(
        QStringLiteral("Export jobs"), suggestion, QStringLiteral("CSV files (*.csv)"), parent);
    if (!path)
        return false;

    // The bar runs in percent. An export that ends within 500 ms never shows the window, and with
    // auto close and auto reset off, reaching 100 neither hides nor resets it before close().
    QProgressDialog progress(QStringLiteral("Exporting jobs…"), QStringLiteral("Cancel"), 0, 100,
                             parent);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(QStringLiteral("Export jobs"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const JobExport::Outcome outcome =
        JobExport::write(records, sequences, *path, [&](qint64 done, qint64 total) {
            // The window is drawn and the cancel button heard about twenty times a second.
            if (sinceEvents.elapsed() >= 50 || done == total) {
                // E.g. 1024 of 4096 jobs gives 25; with no jobs at all the bar shows 100.
                progress.setValue(total > 0 ? int(done * 100 / total) : 100);
                QApplication::processEvents();
                sinceEvents.restart();
            }
            // The cancel state is read on every report, but write only reports every 512 jobs, so
            // a cancel takes effect at the next report.
            return !progress.wasCanceled();
        });
    progress.close();

    switch (outcome.state) {
    case JobExport::Outcome::State::Written:
        services.messages.inform(
            (outcome.jobs == 1 ? QStringLiteral("%1 was exported to \"%2\", its item lines to "
                                                "\"%3\".")
                               : QStringLiteral("%1 were exported to \"%2\", their item lines "
                                                "to \"%3\"."))
                .arg(counted(outcome.jobs, QStringLiteral("job"), QStringLiteral("jobs")),
                     QDir::toNativeSeparators(outcome.jobsPath),
                     QDir::toNativeSeparators(outcome.itemsPath)),
            parent);
        return true;
    case JobExport::Outcome::State::Cancelled:
        services.messages.inform(QStringLiteral("The export was cancelled; no file was written."),
                                 parent);
        return false;
    // Failed leaves the switch to reach the failure message below.
    case JobExport::Outcome::State::Failed:
        break;
    }
    services.messages.inform(
        QStringLiteral("The jobs were NOT exported: %1. No file was written.").arg(outcome.error),
        parent);
    return false;
}
