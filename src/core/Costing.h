#pragma once

#include "Amounts.h"
#include "ItemGrid.h"

#include <QStringList>
#include <functional>
#include <vector>

// The cost of a job: the line of each ticked item, the amount total, the factored total and the
// total line, from the loaded catalogue and the ticked boxes.
namespace Costing {

// The caption of box n as the window shows it: "n.name", empty for a row without a name.
QString itemCaption(const ItemGrid& grid, int box);
// The cost line of a ticked box: caption, ">>", first factor, "x", second factor, "=$", line
// amount, as the cells stand.
QString costLine(const QString& caption, const ItemGrid& grid, int box);
// "TOTAL:", the amount total, "x", the total factor, "=$", the factored total, each total in
// the pattern "##,###,###" (empty for zero).
QString totalLine(qint64 amountTotal, const QString& totalFactor, qint64 factoredTotal,
                  const QString& groupSeparator);

struct Totals {
    // Fixed-point amounts (Amounts::Scale per unit).
    qint64 amount = 0;
    qint64 factored = 0;
    // The items whose amounts cannot be read (they count as 0), named by caption in quotes, or
    // "item n" where the box has no caption.
    QStringList unreadable;
};

using CaptionOf = std::function<QString(int box)>;

// The totals over the ticked boxes: each line amount and factored amount rounded to the
// regional decimal places and then to a whole number; an empty cell counts as 0.
Totals totals(const ItemGrid& grid, const std::vector<int>& tickedBoxes, const CaptionOf& captionOf,
              int decimalPlaces);

struct Summary {
    // The cost lines in ascending box order, each with its box.
    std::vector<std::pair<int, QString>> lines;
    Totals totals;
    QString totalLine;
};

// The whole cost of a job; the total factor is the one of the last ticked box (of box 1 when
// none is ticked: every item of a catalogue carries the same factor).
Summary summarise(const ItemGrid& grid, std::vector<int> tickedBoxes, const RegionalFormat& format);

} // namespace Costing
