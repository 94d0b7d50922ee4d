#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class RecordStore;
class Services;

// Jobs written for a spreadsheet: a jobs file and, beside it, the file of their item lines
// (JobCsv). Both are written under scratch names (WholeFile) and put in place only when every
// byte of both is on the disk, so a cancelled or failed export (a full disk included) leaves no
// file, and never a half one, under the names chosen: the files of an earlier export stay.
namespace JobExport {

struct Outcome {
    enum class State { Written, Cancelled, Failed };
    State state = State::Failed;
    qint64 jobs = 0;
    QString jobsPath;
    QString itemsPath;
    QString error; // Failed: why, for the operator
};

// Writes the jobs (every job, or those of the sequence numbers given, in that order) to
// jobsPath and their item lines to JobCsv::itemsPathFor(jobsPath). progress is told the jobs
// done and the total now and then; when it returns false the export stops and nothing is kept.
Outcome write(RecordStore& records, const std::optional<std::vector<qint64>>& sequences,
              const QString& jobsPath,
              const std::function<bool(qint64 done, qint64 total)>& progress = {});

} // namespace JobExport

// The export as the operator starts it: asks for the jobs file (suggestedName, in the documents
// folder unless it names a folder), shows the progress with a button to cancel, writes, and says
// how it went. sequences: the jobs to export, or every job. True when the files were written.
bool exportJobs(Services& services, RecordStore& records,
                const std::optional<std::vector<qint64>>& sequences, const QString& suggestedName,
                QWidget* parent);
