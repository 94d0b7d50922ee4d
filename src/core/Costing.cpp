/*
 * Builds a job's cost summary from the item grid. Each ticked box gives a cost line from its cells
 * as they stand. totals() adds the box's line and factored amounts as whole numbers counted in
 * ten-thousandths. summarise() sorts the boxes, joins both results, and writes the total line with
 * the regional separator.
 */
#include "Costing.h"

#include <algorithm>

namespace Costing {

QString itemCaption(const ItemGrid& grid, int box)
{
    const QString& name = grid.ofBox(box, ItemGrid::Name);
    // The box number is used as given: box 3 named "Oil filter" is "3.Oil filter".
    return name.isEmpty() ? QString() : QString::number(box) + QLatin1Char('.') + name;
}

QString costLine(const QString& caption, const ItemGrid& grid, int box)
{
    return caption + QStringLiteral(">>") + grid.ofBox(box, ItemGrid::FirstFactor) +
           QStringLiteral("x") + grid.ofBox(box, ItemGrid::SecondFactor) + QStringLiteral("=$") +
           grid.ofBox(box, ItemGrid::LineAmount);
}

QString totalLine(qint64 amountTotal, const QString& totalFactor, qint64 factoredTotal,
                  const QString& groupSeparator)
{
    return QStringLiteral("TOTAL:") + Amounts::formatTotal(amountTotal, groupSeparator) +
           QStringLiteral("x") + totalFactor + QStringLiteral("=$") +
           Amounts::formatTotal(factoredTotal, groupSeparator);
}

Totals totals(const ItemGrid& grid, const std::vector<int>& tickedBoxes, const CaptionOf& captionOf,
              int decimalPlaces)
{
    Totals result;
    for (const int box : tickedBoxes) {
        bool readable = true;
        // Each column counts on its own: an unreadable line amount still lets the factored amount
        // add up. The box is named only once, however many of its cells fail.
        for (const int column : {ItemGrid::LineAmount, ItemGrid::FactoredAmount}) {
            const QString& cell = grid.ofBox(box, column);
            const std::optional<qint64> whole = cell.isEmpty()
                                                    ? std::optional<qint64>(0)
                                                    : Amounts::wholeAmount(cell, decimalPlaces);
            if (!whole) {
                readable = false;
                continue;
            }
            (column == ItemGrid::LineAmount ? result.amount : result.factored) +=
                *whole * Amounts::Scale;
        }
        if (!readable) {
            const QString caption = captionOf(box);
            result.unreadable.append(caption.isEmpty() ? QStringLiteral("item %1").arg(box)
                                                       : QStringLiteral("\"%1\"").arg(caption));
        }
    }
    return result;
}

Summary summarise(const ItemGrid& grid, std::vector<int> tickedBoxes, const RegionalFormat& format)
{
    // Sorting the copy orders the lines by box and makes back() the highest ticked box.
    std::sort(tickedBoxes.begin(), tickedBoxes.end());
    const auto caption = [&grid](int box) { return itemCaption(grid, box); };
    Summary summary;
    for (const int box : tickedBoxes)
        summary.lines.emplace_back(box, costLine(caption(box), grid, box));
    summary.totals = totals(grid, tickedBoxes, caption, format.decimalPlaces);
    const QString factor =
        grid.ofBox(tickedBoxes.empty() ? 1 : tickedBoxes.back(), ItemGrid::TotalFactor);
    summary.totalLine =
        totalLine(summary.totals.amount, factor, summary.totals.factored, format.groupSeparator);
    return summary;
}

} // namespace Costing
