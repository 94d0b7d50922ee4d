#include "KeywordSearch.h"

#include "core/HitCondition.h"
#include "platform/ControlEvents.h"
#include "records/RecordTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <map>

KeywordSearch::KeywordSearch(const FormContext& form, RecordBuffers& buffers)
    : m_form(form)
    , m_buffers(buffers)
{}

void KeywordSearch::connectHandlers()
{
    using ControlEvents::onSwitchedOn;
    onSwitchedOn(m_form.get<QAbstractButton>("Options1"), [this] { options1Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options2"), [this] { options2Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options3"), [this] { options3Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options4"), [this] { options4Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options5"), [this] { options5Click(); });
    ControlEvents::onPressed(m_form.get<QAbstractButton>("CmdSeekFind"),
                             [this] { cmdSeekFindClick(); });
    ControlEvents::onPressed(m_form.get<QAbstractButton>("CmdShowall"),
                             [this] { cmdShowallClick(); });
}

void KeywordSearch::cmdSeekFindClick()
{
    searchRecords(true);
}

void KeywordSearch::cmdShowallClick()
{
    m_form.get<QLabel>("LabelNum2")->setText(QStringLiteral("GETDATA_MODE"));
    searchRecords(false);
}

int KeywordSearch::combinationCode() const
{
    // The option on in a group gives the code: options are found by their tab index.
    const auto codeOfGroup = [this](const std::map<int, int>& codeByTab, int code) {
        for (const FormControl& control : m_form.controls.inOrder()) {
            const auto entry = codeByTab.find(control.tab);
            if (control.kind == ControlKind::OptionButton && entry != codeByTab.end() &&
                qobject_cast<QAbstractButton*>(control.object)->isChecked())
                code = entry->second;
        }
        return code;
    };
    int code = codeOfGroup({{52, 2}, {53, 3}, {54, 1}}, 0);
    if (m_form.get<QWidget>("Frame8")->isEnabled())
        code = codeOfGroup({{55, 4}, {56, 5}}, code);
    return code;
}

void KeywordSearch::clearResults()
{
    auto* list = m_form.get<QListWidget>("List4");
    auto* mirror = m_form.get<QComboBox>("ComboSame2");
    const QSignalBlocker quietList(list);
    const QSignalBlocker quietMirror(mirror);
    list->clear();
    mirror->clear();
    m_buffers.foundRows.clear();
}

void KeywordSearch::searchRecords(bool keywords)
{
    clearResults();
    m_form.get<QAbstractButton>("OptionShow")->setChecked(true);

    Result<std::vector<FoundRecord>> found = Result<std::vector<FoundRecord>>::success({});
    const RecordTable table(m_form.databasePath);
    if (keywords) {
        const int fields[3] = {
            HitCondition::searchFieldSlot(m_form.get<QComboBox>("Combos1")->currentIndex()),
            HitCondition::searchFieldSlot(m_form.get<QComboBox>("Combos2")->currentIndex()),
            HitCondition::searchFieldSlot(m_form.get<QComboBox>("Combos3")->currentIndex())};
        if (m_form.get<QLineEdit>("TextS2")->text().isEmpty() ||
            m_form.get<QLineEdit>("TextS3")->text().isEmpty())
            m_form.get<QAbstractButton>("Options5")->setChecked(true);
        auto* first = m_form.get<QLineEdit>("TextS1");
        if (first->text().isEmpty()) {
            first->setText(QStringLiteral("Please Input Keywork Here..OK "));
            return;
        }
        const int code = combinationCode();
        const QString keyword[3] = {first->text(), m_form.get<QLineEdit>("TextS2")->text(),
                                    m_form.get<QLineEdit>("TextS3")->text()};
        std::vector<KeywordComparison> comparisons;
        for (int i = 0; i < HitCondition::conditionsOf(code); ++i)
            comparisons.push_back({fields[i], keyword[i]});
        if (code != 0) {
            found = table.findByKeywords(
                HitCondition::pattern(code, m_form.get<QAbstractButton>("Options1")->isChecked()),
                comparisons, HitLimit);
        }
        showResults(found.ok() ? found.value() : std::vector<FoundRecord>(),
                    QStringLiteral("DataBase have SameRecord:(%1)\r\nWhich Record you want to "
                                   "Choice?"),
                    QStringLiteral("Please Check Your KeyWord is Correct?"));
    } else {
        found = table.listFirst(HitLimit);
        showResults(found.ok() ? found.value() : std::vector<FoundRecord>(),
                    QStringLiteral("DataBase have ALLRecord:(%1)\r\nWhich Record you want to "
                                   "Choice?"),
                    QStringLiteral("Your Database is empty?"));
    }
    if (!found)
        m_form.get<QLabel>("LabelGETmsg")
            ->setText(
                QStringLiteral("The stored records cannot be searched: %1.").arg(found.error()));
}

void KeywordSearch::showResults(const std::vector<FoundRecord>& found, const QString& foundMessage,
                                const QString& noneMessage)
{
    auto* list = m_form.get<QListWidget>("List4");
    auto* mirror = m_form.get<QComboBox>("ComboSame2");
    QStringList lines;
    for (const FoundRecord& record : found) {
        lines << QStringLiteral("%1.%2-%3(%4)")
                     .arg(record.position)
                     .arg(record.sequence)
                     .arg(record.recordDate, record.licence);
        m_buffers.foundRows.push_back(record.sequence);
    }
    const bool any = !found.empty();
    if (!any)
        lines << QStringLiteral("Data Not Find");
    {
        const QSignalBlocker quietList(list);
        const QSignalBlocker quietMirror(mirror);
        list->addItems(lines);
        mirror->addItems(lines);
        mirror->setCurrentIndex(-1);
    }
    m_form.get<QLabel>("LabelGETmsg")->setText(any ? foundMessage.arg(found.size()) : noneMessage);
    m_form.get<QWidget>("CmdDelete")->setEnabled(any);
    m_form.get<QWidget>("CmdRemove")->setEnabled(any);
    m_form.get<QWidget>("Frame6")->hide();
    m_form.get<QWidget>("Frame10")->hide();
    m_form.get<QWidget>("Frame11")->show();
}

void KeywordSearch::showSecondCondition()
{
    auto* keyword = m_form.get<QLineEdit>("TextS2");
    keyword->show();
    keyword->clear();
    auto* group2 = m_form.get<QWidget>("Frame8");
    group2->setEnabled(true);
    group2->show();
    m_form.get<QWidget>("Combos2")->show();
}

void KeywordSearch::showThirdCondition()
{
    auto* keyword = m_form.get<QLineEdit>("TextS3");
    keyword->show();
    keyword->clear();
    m_form.get<QWidget>("Combos3")->show();
}

void KeywordSearch::options1Click()
{
    showSecondCondition();
}

void KeywordSearch::options2Click()
{
    showSecondCondition();
    m_form.get<QLabel>("LabelGETmsg")->setText(QStringLiteral("What Data you wnat to GET?"));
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
    auto* keyword2 = m_form.get<QLineEdit>("TextS2");
    keyword2->hide();
    keyword2->clear();
    auto* group2 = m_form.get<QWidget>("Frame8");
    group2->setEnabled(false);
    group2->hide();
    m_form.get<QWidget>("TextS3")->hide(); // keeps its text
    ControlEvents::turnOff(m_form.get<QAbstractButton>("Options3"));
    ControlEvents::turnOff(m_form.get<QAbstractButton>("Options4"));
    m_form.get<QWidget>("Combos2")->hide();
    m_form.get<QWidget>("Combos3")->hide();
}
