#pragma once

#include "Amounts.h"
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

// A job saved before jobs kept their item lines was given the lines of its ticked boxes from
// the catalogue as it stood when the file was brought to the layout that keeps them for such
// jobs: the day that was, and the total line the catalogue gave those boxes then. The job's own
// total line stays what was charged.
struct LinesTaken {
    QString takenOn; // ISO date
    QString catalogueTotal;
    bool operator==(const LinesTaken&) const = default;
};

namespace JobItems {

// The lines of the ticked boxes of a job, in box order, from the catalogue it was costed with.
std::vector<JobItemLine> ofTicks(const ItemGrid& grid, const JobRecord& job);
// The same as the cost summary counts a ticked box: a line amount or factored amount that is
// empty makes the line amount 0; a box whose row has no name (an item the catalogue does not
// have) gives a line of its number only.
std::vector<JobItemLine> asCosted(const ItemGrid& grid, const JobRecord& job);
// The total line the catalogue gives the ticked boxes of a job (Costing::summarise); a box
// without an item counts for nothing and gives no total factor.
QString catalogueTotal(const ItemGrid& grid, const JobRecord& job, const RegionalFormat& format);

// What the operator is told of a job whose lines were taken from the catalogue, beside its own
// total line (what was charged): the items the catalogue did not have, and the total the lines
// came to when it is not the one charged. Empty when there is nothing to tell: the lines then
// account for the job as it was charged.
QString takenNote(const LinesTaken& taken, const std::vector<JobItemLine>& lines,
                  const QString& chargedTotal);

// The cost line of a kept line as the cost list showed it when the job was saved: "n.name",
// ">>", quantity, "x", unit price, "=$", amount.
QString costLine(const JobItemLine& line);
// The cost lines of a saved job in the order of its record report (box order).
QStringList reportLines(std::vector<JobItemLine> lines);

} // namespace JobItems
