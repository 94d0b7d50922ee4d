#pragma once

#include "core/JobItems.h"
#include "core/JobRecord.h"
#include "core/RecordRow.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The records the window works with, and the rows behind the lines of its two record lists.
// Nothing empties a buffer as a whole; each operation overwrites the slots it names.
struct RecordBuffers {
    // The window as captured (slots 1 to 49) and the total line (slot 50).
    JobRecord recordData;
    // The pending new job, kept while stored records are looked at.
    JobRecord newData;
    // A stored row fetched for display; slot 0 is its sequence number, Null columns read "**".
    JobRecord storedData;
    // The same row exactly as the database gave it (Null as Null): a cover is refused when the
    // stored row is no longer this one.
    std::optional<RecordRow> storedRow;

    // The job of the last accepted confirmation ("ok"), slots 1 to 50; empty when the last
    // confirmation was refused or a new file was started since. Only this job is ever saved.
    std::optional<JobRecord> confirmedJob;
    // Its item lines as costed then: saved with it, so that the job keeps its prices.
    std::vector<JobItemLine> confirmedItems;
    // The window as the program itself last filled it (an accepted confirmation or a
    // retrieval), captured: a save compares the window with it to find edits made since.
    JobRecord shownJob;
    // The window's entries when it last showed a job as the database holds it (a stored job
    // chosen, or the job just saved as new). While the window shows them, clearing it loses
    // nothing the operator typed.
    std::optional<JobRecord> storedShown;

    // The stored row behind each line of the equal-record list, by sequence number. Line 0 is
    // the pending new job while the list offers it; its entry is NewJobLine.
    std::vector<qint64> sameRows;
    // The stored row behind each line of the search result list, by sequence number.
    std::vector<qint64> foundRows;

    static constexpr qint64 NewJobLine = 0;
};
