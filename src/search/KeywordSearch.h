#pragma once

#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

// The search panel: up to three keywords, each compared with a chosen field, joined by the
// combination options of two groups. "Find" lists the records found, "ShowAll" every record,
// at most HitLimit lines, on the GET panel; the row behind each line is kept by its sequence
// number. Searching never writes to the database.
class KeywordSearch {
public:
    static constexpr int HitLimit = 101;

    KeywordSearch(const WindowContext& form, RecordBuffers& buffers);
    void connectHandlers();

    // true: the keyword search; false: every record.
    void searchRecords(bool keywords);
    // The combination code of the options on now: 1 NONE, 2 AND, 3 OR in group 1; 4 AND and
    // 5 OR in group 2 (while group 2 is enabled); 0 when none is on.
    int combinationCode() const;

    void cmdSeekFindClick();
    void cmdShowallClick();
    // Empties the result list and its mirror, and forgets the rows behind their lines.
    void clearResults();
    // Lists the given jobs as found records (a vehicle's history, say) on the GET panel, in
    // the show mode, and retrieves the chosen one as a click on its line does.
    void showJobs(const std::vector<struct FoundRecord>& jobs, int chosen);

    // Combination group 1 ("AND", "OR", "NONE") and group 2 ("AND", "OR").
    void options1Click();
    void options2Click();
    void options3Click();
    void options4Click();
    void options5Click();

private:
    void showSecondCondition();
    void showResults(const std::vector<struct FoundRecord>& found, const QString& foundMessage,
                     const QString& noneMessage);
    void showThirdCondition();

    WindowContext m_form;
    RecordBuffers& m_buffers;
};
