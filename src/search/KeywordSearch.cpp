/*
 * Runs the search panel. It reads up to three keyword/field pairs and the combination options,
 * asks the record store for matches or for the first rows, and shows the results on the GET panel.
 * Each shown line pairs with the sequence number at the same index in foundRows, which retrieval
 * uses to fetch a chosen record; the result list and its combo mirror hold the same lines. Signals
 * from both are blocked while they are cleared or filled, so filling them never starts a
 * retrieval. The option handlers show or hide the second and third keyword and field controls, and
 * whether group 2 is enabled decides if its options count.
 */
#include "KeywordSearch.h"

#include "core/HitCondition.h"
#include "platform/ControlEvents.h"
#include "store/RecordStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

KeywordSearch::KeywordSearch(const WindowContext& form, RecordBuffers& buffers)
    : m_form(form)
    , m_buffers(buffers)
{}

void KeywordSearch::connectHandlers()
{
    using ControlEvents::onSwitchedOn;
    // Only switching an option on runs its handler. Options [0] and [1] (AND and OR of group 1)
    // open the second keyword, [2] and [3] open the third, and [4] (NONE) hides them.
    onSwitchedOn(m_form.ui.combinations[0], [this] { options1Click(); });
    onSwitchedOn(m_form.ui.combinations[1], [this] { options2Click(); });
    onSwitchedOn(m_form.ui.combinations[2], [this] { options3Click(); });
    onSwitchedOn(m_form.ui.combinations[3], [this] { options4Click(); });
    onSwitchedOn(m_form.ui.combinations[4], [this] { options5Click(); });
    ControlEvents::onPressed(m_form.ui.cmdSeekFind, [this] { cmdSeekFindClick(); });
    ControlEvents::onPressed(m_form.ui.cmdShowall, [this] { cmdShowallClick(); });
}

void KeywordSearch::cmdSeekFindClick()
{
    searchRecords(true);
}

void KeywordSearch::cmdShowallClick()
{
    // The mode label is set before this search; the keyword search leaves the label as it was.
    m_form.ui.labelNum2->setText(QStringLiteral("GETDATA_MODE"));
    searchRecords(false);
}

int KeywordSearch::combinationCode() const
{
    // The option on in each group gives the code: "AND" 2, "OR" 3, "NONE" 1 in the first
    // group, and when the second group is in use, "AND" 4 or "OR" 5 there.
    const auto& options = m_form.ui.combinations;
    int code = 0;
    // NONE is checked first, so it wins over AND or OR of group 1.
    if (options[4]->isChecked())
        code = 1;
    else if (options[1]->isChecked())
        code = 3;
    else if (options[0]->isChecked())
        code = 2;
    // Group 2 overrides group 1 only while frame8 is enabled. With AND of group 1 and OR of group
    // 2 on, the code is 5; with frame8 disabled, it stays 2.
    if (m_form.ui.frame8->isEnabled()) {
        if (options[2]->isChecked())
            code = 4;
        else if (options[3]->isChecked())
            code = 5;
    }
    return code;
}

void KeywordSearch::clearResults()
{
    auto* list = m_form.ui.list4;
    auto* mirror = m_form.ui.comboSame2;
    // Without blocking, clearing would change the selection and run the retrieval handlers.
    const QSignalBlocker quietList(list);
    const QSignalBlocker quietMirror(mirror);
    list->clear();
    mirror->clear();
    m_buffers.foundRows.clear();
}

void KeywordSearch::showJobs(const std::vector<FoundRecord>& jobs, int chosen)
{
    clearResults();
    // The keyword search's found message is reused, so a listed history reads like a search
    // result.
    showResults(jobs,
                QStringLiteral("DataBase have SameRecord:(%1)\r\nWhich Record you want to "
                               "Choice?"),
                QStringLiteral("Data Not Find"));
    // The show mode; switching to it runs its handler, which keeps the listed jobs.
    m_form.ui.optionShow->setChecked(true);
    m_form.ui.labelNum2->setText(QStringLiteral("ShowData_mode"));
    // Selecting the row runs the list's handler, which fetches that job; an index outside the jobs
    // leaves nothing selected.
    if (chosen >= 0 && chosen < int(jobs.size()))
        ControlEvents::selectRow(m_form.ui.list4, chosen);
}

void KeywordSearch::searchRecords(bool keywords)
{
    // Results and the row list are cleared first, even when the search then stops for a missing
    // keyword.
    clearResults();
    m_form.ui.optionShow->setChecked(true);

    // found starts as an empty success, so code 0 or the keyword prompt leaves no error to report.
    Result<std::vector<FoundRecord>> found = Result<std::vector<FoundRecord>>::success({});
    const RecordStore& table = m_form.records;
    if (keywords) {
        const int fields[3] = {
            HitCondition::searchFieldSlot(m_form.ui.searchFields[0]->currentIndex()),
            HitCondition::searchFieldSlot(m_form.ui.searchFields[1]->currentIndex()),
            HitCondition::searchFieldSlot(m_form.ui.searchFields[2]->currentIndex())};
        // When the second or third keyword is missing, NONE is switched on. Its handler hides and
        // disables group 2, so the search falls back to the first keyword.
        if (m_form.ui.keywords[1]->text().isEmpty() || m_form.ui.keywords[2]->text().isEmpty())
            m_form.ui.combinations[4]->setChecked(true);
        auto* first = m_form.ui.keywords[0];
        // When the first keyword is empty, a prompt is written into it and nothing is searched.
        // That prompt then stands as the keyword on the next Find unless it is replaced.
        if (first->text().isEmpty()) {
            first->setText(QStringLiteral("Please Input Keywork Here..OK "));
            return;
        }
        const int code = combinationCode();
        const QString keyword[3] = {first->text(), m_form.ui.keywords[1]->text(),
                                    m_form.ui.keywords[2]->text()};
        std::vector<KeywordComparison> comparisons;
        // The comparisons take the first conditionsOf(code) field/keyword pairs, in order.
        for (int i = 0; i < HitCondition::conditionsOf(code); ++i)
            comparisons.push_back({fields[i], keyword[i]});
        // Code 0, meaning no option is on, searches nothing and shows the not-found message.
        if (code != 0) {
            // Besides the code, pattern is also told whether AND of group 1 is on.
            found = table.findByKeywords(
                HitCondition::pattern(code, m_form.ui.combinations[0]->isChecked()), comparisons,
                HitLimit);
        }
        showResults(found.ok() ? found.value() : std::vector<FoundRecord>(),
                    QStringLiteral("DataBase have SameRecord:(%1)\r\nWhich Record you want to "
                                   "Choice?"),
                    QStringLiteral("Please Check Your KeyWord is Correct?"));
    } else {
        // ShowAll lists the first HitLimit rows with no condition.
        found = table.listFirst(HitLimit);
        showResults(found.ok() ? found.value() : std::vector<FoundRecord>(),
                    QStringLiteral("DataBase have ALLRecord:(%1)\r\nWhich Record you want to "
                                   "Choice?"),
                    QStringLiteral("Your Database is empty?"));
    }
    // A failed query has already shown an empty result and its none message; this replaces that
    // message with the store's error.
    if (!found)
        m_form.ui.labelGetMsg->setText(
            QStringLiteral("The stored records cannot be searched: %1.").arg(found.error()));
}

void KeywordSearch::showResults(const std::vector<FoundRecord>& found, const QString& foundMessage,
                                const QString& noneMessage)
{
    auto* list = m_form.ui.list4;
    auto* mirror = m_form.ui.comboSame2;
    QStringList lines;
    for (const FoundRecord& record : found) {
        // Each line reads position.sequence-date(licence); for example, position 3, sequence 120,
        // date D and licence AB1 give "3.120-D(AB1)".
        lines << QStringLiteral("%1.%2-%3(%4)")
                     .arg(record.position)
                     .arg(record.sequence)
                     .arg(record.recordDate, record.licence);
        // foundRows grows in step with the lines, so line i maps to foundRows[i].
        m_buffers.foundRows.push_back(record.sequence);
    }
    const bool any = !found.empty();
    // The placeholder line has no row behind it. foundRows stays empty, so choosing that line is
    // refused by the retrieval's index check.
    if (!any)
        lines << QStringLiteral("Data Not Find");
    {
        const QSignalBlocker quietList(list);
        const QSignalBlocker quietMirror(mirror);
        list->addItems(lines);
        mirror->addItems(lines);
        // The mirror starts with nothing chosen, so its first line is not taken as a choice.
        mirror->setCurrentIndex(-1);
    }
    m_form.ui.labelGetMsg->setText(any ? foundMessage.arg(found.size()) : noneMessage);
    // Delete and Remove act on a found row, so they stay off when nothing was found.
    m_form.ui.cmdDelete->setEnabled(any);
    m_form.ui.cmdRemove->setEnabled(any);
    m_form.ui.showPanel(m_form.ui.frame11);
}

void KeywordSearch::showSecondCondition()
{
    auto* keyword = m_form.ui.keywords[1];
    keyword->show();
    // The second keyword is emptied each time AND or OR of group 1 is switched on.
    keyword->clear();
    auto* group2 = m_form.ui.frame8;
    // Enabling frame8 is what lets combinationCode read group 2.
    group2->setEnabled(true);
    group2->show();
    m_form.ui.searchFields[1]->show();
}

void KeywordSearch::showThirdCondition()
{
    auto* keyword = m_form.ui.keywords[2];
    keyword->show();
    keyword->clear();
    m_form.ui.searchFields[2]->show();
}

void KeywordSearch::options1Click()
{
    showSecondCondition();
}

void KeywordSearch::options2Click()
{
    showSecondCondition();
    m_form.ui.labelGetMsg->setText(QStringLiteral("What Data you wnat to GET?"));
}

void KeywordSearch::options3Click()
{
    showThirdCondition();
}

void KeywordSearch::options4Click()
{
    showThirdCondition();
}

void KeywordSearch::options5Click()
{
    auto* keyword2 = m_form.ui.keywords[1];
    keyword2->hide();
    keyword2->clear();
    auto* group2 = m_form.ui.frame8;
    // Group 2 is disabled as well as hidden, so combinationCode ignores its options.
    group2->setEnabled(false);
    group2->hide();
    m_form.ui.keywords[2]->hide(); // keeps its text
    // Group 2's options are switched off, so enabling the group later does not find an old choice
    // still on.
    ControlEvents::turnOff(m_form.ui.combinations[2]);
    ControlEvents::turnOff(m_form.ui.combinations[3]);
    m_form.ui.searchFields[1]->hide();
    m_form.ui.searchFields[2]->hide();
}
