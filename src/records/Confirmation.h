#pragma once

#include "core/JobItems.h"
#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

#include <optional>

class CostSummary;
class PageSwitch;
class RecordForm;
class RepairCatalogue;

// The "ok" button: the job is captured, the stored records of the same vehicle and customer are
// listed, the report is written and the key entries are checked. A job is never confirmed with
// items the catalogue no longer holds as loaded: when it was changed since (here or at another
// seat), the items are loaded again and the operator checks the job and confirms it again.
class Confirmation {
public:
    enum EntryStatus { Accepted = 1, NoItemTicked = 2, KeyEntryMissing = 3 };

    Confirmation(const WindowContext& form, RecordBuffers& buffers, RecordForm& recordForm,
                 const CostSummary& costSummary, RepairCatalogue& catalogue, PageSwitch& pages);
    void connectHandlers();

    void command1Click();
    // Keeps the pending job in NewData and lists it ("NEW_Data") with every equal stored record.
    void findSameRecord();
    // Adds the report of the window to the report list; with check, runs the entry check and
    // returns its status, else returns NoItemTicked. A saved job (its kept lines given, none
    // for a job saved without) reports its saved total, what was charged; with the item lines
    // it was saved with, those, not today's prices, and under them the note of lines taken from
    // the catalogue (JobItems::takenNote), if any.
    int buildRecordReport(bool check,
                          const std::optional<std::vector<JobItemLine>>& savedLines = std::nullopt,
                          const QString& linesNote = QString());
    // Checks RecordData: the four key entries, then an item ticked. An accepted job opens the
    // save panel with the pending job chosen.
    int entryCheck();

private:
    WindowContext m_form;
    RecordBuffers& m_buffers;
    RecordForm& m_recordForm;
    const CostSummary& m_costSummary;
    RepairCatalogue& m_catalogue;
    PageSwitch& m_pages;
};
