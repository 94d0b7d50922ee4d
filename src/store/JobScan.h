#pragma once

#include "DatabaseAddress.h"
#include "core/JobItems.h"
#include "core/JobRecord.h"
#include "core/Result.h"

#include <QString>
#include <functional>
#include <vector>

// A read of the stored jobs for counting, on a connection of its own that only reads: it may
// run in a worker thread while the program's kept connection serves the window. Make, use and
// destroy it in one thread. Nothing is ever written.
//
// The read goes in two steps. First the record dates: every different date text with the number
// of jobs that have it, from the index of the dates (a fraction of a second for a million jobs).
// The caller says which texts it wants (the dates are regional text, so only the caller can read
// them), and then only the jobs of those texts are read whole. On a file each statement is reset
// before the next, so the file's shared lock is let go between them: a job saved meanwhile waits
// for one statement at most, never for the whole read. On a server the whole read sees the
// database as it stood when it began (a read-only snapshot, which holds up no other seat), and
// the rows of each statement come one at a time: a million jobs are never in memory at once.
class JobScan {
public:
    // The slots of a job that are filled: the sequence number, item boxes, car type, engine,
    // service options, record date and total line. Others stay empty.
    static bool isFilled(int slot);

    // The database file or server database of the address.
    explicit JobScan(DatabaseAddress address);
    ~JobScan();
    JobScan(const JobScan&) = delete;
    JobScan& operator=(const JobScan&) = delete;

    // Whether the jobs of a record date text (jobs of them) are wanted.
    using Admit = std::function<bool(const QString& recordDate, qint64 jobs)>;
    using Visit = std::function<bool(const JobRecord& job, const std::vector<JobItemLine>& lines)>;
    // done: the share of the wanted jobs read so far, 0 to 1.
    using Progress = std::function<bool(double done)>;

    // Asks admit about every record date, then hands every job of an admitted date to visit with
    // the item lines it was saved with (item number and name; none for a job saved before jobs
    // kept their lines), telling progress on the way. Visit and progress return false to stop.
    // The number of jobs handed to visit; a failure when the database cannot be read.
    Result<qint64> forEachJob(const Admit& admit, const Visit& visit,
                              const Progress& progress = {}) const;

    // Sequence numbers per statement when most jobs are wanted and the table is read in order.
    static constexpr qint64 SliceSize = 20000;

private:
    DatabaseAddress m_address;
};
