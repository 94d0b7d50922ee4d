#pragma once

#include "ItemGrid.h"
#include "JobRecord.h"

#include <QString>
#include <QStringList>
#include <vector>

// An item line of a saved job as it was costed when the job was confirmed: the job keeps its
// prices whatever the catalogue says later.
struct JobItemLine {
    int lineNo = 0;
    int itemNo = 0; // the item box
    QString name;
    QString partNumber;
    QString quantity;
    QString unitPrice;
    QString amount;
    QString factor;
    bool operator==(const JobItemLine&) const = default;
};

namespace JobItems {

// The lines of the ticked boxes of a job, in box order, from the catalogue it was costed with.
std::vector<JobItemLine> ofTicks(const ItemGrid& grid, const JobRecord& job);

// The cost line of a kept line as the cost list showed it when the job was saved: "n.name",
// ">>", quantity, "x", unit price, "=$", amount.
QString costLine(const JobItemLine& line);
// The cost lines of a saved job in the order of its record report (box order).
QStringList reportLines(std::vector<JobItemLine> lines);

} // namespace JobItems
