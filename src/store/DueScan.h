#pragma once

#include "DatabaseAddress.h"
#include "core/DueList.h"
#include "core/Result.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

// What a read of the due list found.
struct DueScanResult {
    std::vector<DueEntry> entries;
    qint64 jobs = 0;
    qint64 vehicles = 0;
    qint64 skippedJobs = 0; // distance or date unreadable
    bool cancelled = false;
};

// The vehicles whose service is due, read on a connection of its own that only reads (it may
// run in a worker thread while the program's kept connection serves the window): the intervals
// and contact marks, then the few columns the reminders need of every job, in one pass in slices
// of sequence numbers, each statement reset before the next so that a save waits for one slice
// at most. On a file the pass reads the engine's values as they lie in its pages (through the
// engine's own interface: no value is copied into a QVariant and a QString); on a server it
// reads slice after slice through the driver. Make and use it in one thread.
namespace DueScan {

// done: 0 to 1; false stops the read (the result is then marked cancelled).
using Progress = std::function<bool(double done)>;

Result<DueScanResult> run(const DatabaseAddress& address, QDate today, int days,
                          const QLocale& locale = QLocale(), const Progress& progress = {});

inline constexpr qint64 SliceSize = 50000;

} // namespace DueScan
