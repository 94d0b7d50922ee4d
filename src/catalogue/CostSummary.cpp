/*
 * Keeps the cost list, the two running totals and the total line in step with the 32 item boxes,
 * and colours the boxes and service options as the mouse moves over them. Each tick runs
 * checkClick, which runs updateCostSummary: that adds or removes the box's line, recomputes both
 * totals over every ticked box, and writes the total line to the record buffer and the total
 * label. sortList then rebuilds the list and the item-line array the report reads. The grid and
 * the record buffers are held by reference and shared with the rest of the form.
 */
#include "CostSummary.h"

#include "core/Costing.h"
#include "form/RecordBuffers.h"
#include "form/TotalNote.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

namespace {
// Each line of the cost list remembers the box it belongs to, so that it is found and ordered
// by its box whatever its caption says.
constexpr int BoxRole = Qt::UserRole;

// QWidget::font returns a copy, so the underline only shows once the copy is set back.
void setUnderline(QWidget* widget, bool underline)
{
    QFont font = widget->font();
    font.setUnderline(underline);
    widget->setFont(font);
}
} // namespace

CostSummary::CostSummary(const WindowContext& form, ItemGrid& grid, RecordBuffers& buffers)
    : m_form(form)
    , m_grid(grid)
    , m_buffers(buffers)
{}

void CostSummary::connectHandlers()
{
    for (int box = 1; box <= 32; ++box) {
        auto* check = m_form.ui.check(box);
        // Each lambda captures its own box number, so one handler serves all 32 boxes.
        ControlEvents::onTickChanged(check, [this, box] { checkClick(box); });
        ControlEvents::onMouseMove(check, [this, box] { checkMouseMove(box); });
    }
    for (int option = 1; option <= 3; ++option) {
        ControlEvents::onMouseMove(m_form.ui.option(option),
                                   [this, option] { optionMouseMove(option); });
    }
    ControlEvents::onMouseMove(m_form.ui.frame4, [this] { frame4MouseMove(); });
    ControlEvents::onMouseMove(m_form.ui.frame2, [this] { frame2MouseMove(); });
}

QString CostSummary::boxCaption(int box) const
{
    return m_form.ui.check(box)->text();
}

bool CostSummary::isTicked(int box) const
{
    return m_form.ui.check(box)->isChecked();
}

void CostSummary::checkClick(int box)
{
    updateCostSummary(box);
    // Ticking box 1 disables box 2 and the other way round, and unticking enables it again, so the
    // operator cannot tick the second while the first is ticked.
    if (box == 1 || box == 2) {
        const int other = box == 1 ? 2 : 1;
        m_form.ui.check(other)->setEnabled(!isTicked(box));
    }
}

void CostSummary::updateCostSummary(int box)
{
    auto* list = m_form.ui.list1;
    const bool ticked = isTicked(box);
    if (ticked) {
        // The new line goes at the end; sortList below moves it to its box's place.
        auto* line = new QListWidgetItem(Costing::costLine(boxCaption(box), m_grid, box));
        line->setData(BoxRole, box);
        list->addItem(line);
    }
    QString& amount = m_grid.ofBox(box, ItemGrid::LineAmount);
    QString& factored = m_grid.ofBox(box, ItemGrid::FactoredAmount);
    // Blank amounts become "0" whether the box was ticked or unticked, so from here on the grid
    // holds a number in both fields.
    if (amount.isEmpty() || factored.isEmpty()) {
        amount = QStringLiteral("0");
        factored = QStringLiteral("0");
    }

    QStringList unreadable;
    recomputeTotals(&unreadable);
    // The total line takes its factor from the row of the box just changed, while the two totals
    // cover every ticked box.
    const QString total =
        Costing::totalLine(m_amountTotal, m_grid.ofBox(box, ItemGrid::TotalFactor), m_factoredTotal,
                           m_format.groupSeparator);
    // The record keeps the bare total line; only the label gets the notes on unreadable prices.
    m_buffers.recordData[FieldSlots::TotalLine] = total;
    QString shown = total;
    for (const QString& item : unreadable)
        shown += QStringLiteral("\nPrice of %1 is unreadable and counts as 0").arg(item);
    TotalNote::show(m_form.ui.labelTotal, shown);

    // Only the first line tagged with this box is removed. It is found by its BoxRole, not by its
    // caption.
    if (!ticked) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(BoxRole).toInt() == box) {
                delete list->takeItem(row);
                break;
            }
        }
    }
    sortList();
}

void CostSummary::recomputeTotals(QStringList* unreadable)
{
    std::vector<int> ticked;
    for (int box = 1; box <= 32; ++box) {
        if (isTicked(box))
            ticked.push_back(box);
    }
    const Costing::Totals totals = Costing::totals(
        m_grid, ticked, [this](int box) { return boxCaption(box); }, m_format.decimalPlaces);
    m_amountTotal = totals.amount;
    m_factoredTotal = totals.factored;
    *unreadable = totals.unreadable;
}

QStringList CostSummary::itemLinesInOrder() const
{
    QStringList lines;
    // Walks from the top index down to 0. The top is clamped to the array's 36 entries, and a top
    // of -1 gives an empty list. Example: top 2 over "12.x", "7.x", "3.x" gives 3, 7, 12.
    for (int i = std::min(m_itemLineTop, int(m_itemLines.size()) - 1); i >= 0; --i)
        lines << m_itemLines[std::size_t(i)];
    return lines;
}

void CostSummary::sortList()
{
    auto* list = m_form.ui.list1;
    std::vector<QListWidgetItem*> lines;
    // Every line is taken out of the list and added back below, so none is lost while the list
    // does not hold it.
    while (list->count() > 0)
        lines.push_back(list->takeItem(0));
    // Descending box order in the item lines; the list shows them from the last one up.
    std::stable_sort(lines.begin(), lines.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return a->data(BoxRole).toInt() > b->data(BoxRole).toInt();
    });
    // Unused entries are blanked so no line of an unticked box lingers; lines past the 36th stay
    // in the list but not in the array.
    m_itemLines.fill(QString());
    const int last = int(lines.size()) - 1;
    for (int i = 0; i <= last && i < int(m_itemLines.size()); ++i)
        m_itemLines[std::size_t(i)] = lines[std::size_t(i)]->text();
    // The top is the index of the last line, -1 when the list is empty, even when it lies beyond
    // the array.
    m_itemLineTop = last;
    // Adding from the last index down shows the descending sort in ascending order: boxes sorted
    // as 12, 7, 3 are shown 3, 7, 12.
    for (int i = last; i >= 0; --i)
        list->addItem(lines[std::size_t(i)]);
}

void CostSummary::checkMouseMove(int box)
{
    setForeColour(m_form.ui.check(box), colorFromBgr(m_hoverColor));
}

void CostSummary::optionMouseMove(int option)
{
    setForeColour(m_form.ui.option(option), colorFromBgr(OptionHover));
}

void CostSummary::restItemBoxes()
{
    for (int box = 1; box <= 32; ++box) {
        auto* check = m_form.ui.check(box);
        const bool ticked = check->isChecked();
        // Every box is reset, dropping any hover colour: ticked ones magenta and underlined, the
        // rest blue.
        setForeColour(check, colorFromBgr(ticked ? Magenta : Blue));
        setUnderline(check, ticked);
    }
}

void CostSummary::frame4MouseMove()
{
    restItemBoxes();
}

void CostSummary::frame2MouseMove()
{
    // The options go back to black only here, when the mouse reaches frame2; frame4 resets just
    // the boxes.
    for (int option = 1; option <= 3; ++option)
        setForeColour(m_form.ui.option(option), colorFromBgr(Black));
    restItemBoxes();
}
