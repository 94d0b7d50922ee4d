#pragma once

#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

class Confirmation;
class KeywordSearch;
class QLabel;
class RecordForm;
class RepairCatalogue;

// Brings the record a line of the search result list or of the equal-record list names back
// into the window, with its report. Line 0 of the equal-record list, while it is "NEW_Data",
// brings back the pending job. Each list and its mirror combo box choose the same line. The
// window costs the job with its model's items as stored now: items loaded before a change of
// the catalogue (here or at another seat) are loaded again first.
class RecordRetrieval {
public:
    RecordRetrieval(const WindowContext& form, RecordBuffers& buffers, RecordForm& recordForm,
                    RepairCatalogue& catalogue, Confirmation& confirmation, KeywordSearch& search);
    void connectHandlers();

    // Retrieves line index of the result list (fromSearch) or of the equal-record list.
    void getRecord(int index, bool fromSearch);

    void list4Click();
    void comboSame2Click();
    void list3Click();
    void comboSame1Click();
    void cmdGetOkClick();

private:
    bool fetchStored(qint64 sequence, const QString& line, QLabel* message);
    // Under the total of a retrieved job: what it was saved with, when today's prices differ.
    // Only for a job saved with its item lines: those know what the job cost then.
    void tellPricesSinceSaved();
    // Under the total of a retrieved job: when the vehicle's next services are due.
    void tellServicesDue();

    WindowContext m_form;
    RecordBuffers& m_buffers;
    RecordForm& m_recordForm;
    RepairCatalogue& m_catalogue;
    Confirmation& m_confirmation;
    KeywordSearch& m_search;
};
