#pragma once

#include "core/JobItems.h"
#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

class CostSummary;
class PageSwitch;
class RecordForm;

// The "ok" button: the job is captured, the stored records of the same vehicle and customer are
// listed, the report is written and the key entries are checked.
class Confirmation {
public:
    enum EntryStatus { Accepted = 1, NoItemTicked = 2, KeyEntryMissing = 3 };

    Confirmation(const WindowContext& form, RecordBuffers& buffers, RecordForm& recordForm,
                 const CostSummary& costSummary, PageSwitch& pages);
    void connectHandlers();

    void command1Click();
    // Keeps the pending job in NewData and lists it ("NEW_Data") with every equal stored record.
    void findSameRecord();
    // Adds the report of the window to the report list; with check, runs the entry check and
    // returns its status, else returns NoItemTicked. A saved job shown with the item lines it
    // was saved with reports those lines and its saved total, not today's prices.
    int buildRecordReport(bool check, const std::vector<JobItemLine>& savedLines = {});
    // Checks RecordData: the four key entries, then an item ticked. An accepted job opens the
    // save panel with the pending job chosen.
    int entryCheck();

private:
    WindowContext m_form;
    RecordBuffers& m_buffers;
    RecordForm& m_recordForm;
    const CostSummary& m_costSummary;
    PageSwitch& m_pages;
};
