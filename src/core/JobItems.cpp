/*
 * Turns a job's ticked boxes into item lines from the catalogue grid and words them for the
 * operator. ofTicks copies grid cells, and asCosted blanks what the cost summary would not count.
 * catalogueTotal asks Costing for the total line. takenNote explains any gap between the taken
 * lines and the charged total, and costLine and reportLines render kept lines.
 */
#include "JobItems.h"

#include "Costing.h"
#include "JobFacts.h"

#include <algorithm>

namespace JobItems {

std::vector<JobItemLine> ofTicks(const ItemGrid& grid, const JobRecord& job)
{
    std::vector<JobItemLine> lines;
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
        if (!job.isTicked(box))
            continue;
        JobItemLine line;
        // Lines are numbered among ticked boxes only, so they run from 1 to n without gaps when
        // boxes are skipped.
        line.lineNo = int(lines.size()) + 1;
        line.itemNo = box;
        line.name = grid.ofBox(box, ItemGrid::Name);
        // The part number sits in the column right after the name.
        line.partNumber = grid.ofBox(box, ItemGrid::Name + 1);
        line.quantity = grid.ofBox(box, ItemGrid::FirstFactor);
        line.unitPrice = grid.ofBox(box, ItemGrid::SecondFactor);
        line.amount = grid.ofBox(box, ItemGrid::LineAmount);
        line.factor = grid.ofBox(box, ItemGrid::TotalFactor);
        lines.push_back(line);
    }
    return lines;
}

std::vector<JobItemLine> asCosted(const ItemGrid& grid, const JobRecord& job)
{
    std::vector<JobItemLine> lines = ofTicks(grid, job);
    for (JobItemLine& line : lines) {
        if (line.name.isEmpty()) {
            // Only the line and box numbers remain, so costLine prints no caption and empty
            // figures for this line.
            line = JobItemLine{line.lineNo, line.itemNo, {}, {}, {}, {}, {}, {}};
            continue;
        }
        // Matches the summary: an item with no line amount or no factored amount costs 0 but keeps
        // its other cells.
        if (line.amount.isEmpty() || grid.ofBox(line.itemNo, ItemGrid::FactoredAmount).isEmpty())
            line.amount = QStringLiteral("0");
    }
    return lines;
}

QString catalogueTotal(const ItemGrid& grid, const JobRecord& job, const RegionalFormat& format)
{
    std::vector<int> items;
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
        // Nameless rows are left out, so they add nothing and bring no total factor.
        if (job.isTicked(box) && !grid.ofBox(box, ItemGrid::Name).isEmpty())
            items.push_back(box);
    }
    return Costing::summarise(grid, items, format).totalLine;
}

QString takenNote(const LinesTaken& taken, const std::vector<JobItemLine>& lines,
                  const QString& chargedTotal)
{
    QStringList unknown;
    for (const JobItemLine& line : lines) {
        if (line.name.isEmpty())
            unknown << QString::number(line.itemNo);
    }
    const bool sameTotal = JobFacts::sameTotal(taken.catalogueTotal, chargedTotal);
    // There is no note when every line was known and the totals agree; sameTotal ignores group
    // separators.
    if (unknown.isEmpty() && sameTotal)
        return QString();
    QString note = QStringLiteral("This job was saved before Garvex kept its item lines; they "
                                  "were taken from the catalogue on %1.")
                       .arg(taken.takenOn);
    if (unknown.size() == 1)
        note += QStringLiteral(" Item %1 was not in the catalogue then.").arg(unknown.front());
    else if (!unknown.isEmpty())
        note += QStringLiteral(" Items %1 were not in the catalogue then.")
                    .arg(unknown.join(QStringLiteral(", ")));
    // When every line is unknown there are no prices to quote, so only the charged total is named.
    const bool anyKnown = int(unknown.size()) < int(lines.size());
    if (!sameTotal && anyKnown)
        note += QStringLiteral(" At its prices then they came to %1, but the job was charged %2.")
                    .arg(taken.catalogueTotal, chargedTotal);
    else if (!sameTotal)
        note += QStringLiteral(" The job was charged %1.").arg(chargedTotal);
    return note;
}

QString costLine(const JobItemLine& line)
{
    const QString caption = line.name.isEmpty()
                                ? QString()
                                : QString::number(line.itemNo) + QLatin1Char('.') + line.name;
    // Example: box 3 "Oil filter" with quantity 2, price 15 and amount 30 gives "3.Oil
    // filter>>2x15=$30".
    return caption + QStringLiteral(">>") + line.quantity + QStringLiteral("x") + line.unitPrice +
           QStringLiteral("=$") + line.amount;
}

QStringList reportLines(std::vector<JobItemLine> lines)
{
    // The stable sort keeps line order among lines of the same box; the vector is taken by value,
    // so the caller's order is untouched.
    std::stable_sort(lines.begin(), lines.end(), [](const JobItemLine& a, const JobItemLine& b) {
        return a.itemNo < b.itemNo;
    });
    QStringList report;
    for (const JobItemLine& line : lines)
        report << costLine(line);
    return report;
}

} // namespace JobItems
