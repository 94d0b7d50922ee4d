#include "JobItems.h"

#include <algorithm>

namespace JobItems {

std::vector<JobItemLine> ofTicks(const ItemGrid& grid, const JobRecord& job)
{
    std::vector<JobItemLine> lines;
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
        if (!job.isTicked(box))
            continue;
        JobItemLine line;
        line.lineNo = int(lines.size()) + 1;
        line.itemNo = box;
        line.name = grid.ofBox(box, ItemGrid::Name);
        line.partNumber = grid.ofBox(box, ItemGrid::Name + 1);
        line.quantity = grid.ofBox(box, ItemGrid::FirstFactor);
        line.unitPrice = grid.ofBox(box, ItemGrid::SecondFactor);
        line.amount = grid.ofBox(box, ItemGrid::LineAmount);
        line.factor = grid.ofBox(box, ItemGrid::TotalFactor);
        lines.push_back(line);
    }
    return lines;
}

QString costLine(const JobItemLine& line)
{
    const QString caption = line.name.isEmpty()
                                ? QString()
                                : QString::number(line.itemNo) + QLatin1Char('.') + line.name;
    return caption + QStringLiteral(">>") + line.quantity + QStringLiteral("x") + line.unitPrice +
           QStringLiteral("=$") + line.amount;
}

QStringList reportLines(std::vector<JobItemLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const JobItemLine& a, const JobItemLine& b) {
        return a.itemNo < b.itemNo;
    });
    QStringList report;
    for (const JobItemLine& line : lines)
        report << costLine(line);
    return report;
}

} // namespace JobItems
