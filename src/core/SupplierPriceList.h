#pragma once

#include "CatalogueItem.h"
#include "Csv.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <map>
#include <optional>
#include <vector>

class QIODevice;

// A line of a supplier's price list: a part number, its unit price (written with "."), and
// the name the supplier gives it, if any.
struct SupplierLine {
    int line = 0; // in the file, from 1
    QString partNumber;
    QString unitPrice;
    QString name;

    bool operator==(const SupplierLine&) const = default;
};

// A unit price that changes: of which item in which item table, from what to what.
struct PriceChange {
    QString table;
    int itemNo = 0;
    QString name;
    QString oldPrice;
    QString newPrice;

    bool operator==(const PriceChange&) const = default;
};

// The price changes a preview shows before they are applied, and the lines of a price list that
// match no item.
struct PriceChanges {
    std::vector<PriceChange> changes;
    std::vector<SupplierLine> unmatched;
    // The decimal places the line and factored amounts are rounded to when the changes are
    // applied.
    int places = 2;
};

// Supplier price lists as CSV files: part number, unit price and optionally a name, with or
// without a header row. The same columns are written when a model's catalogue is exported, with a
// fourth naming the model's item table, so that an exported file read back into the model it
// came from changes nothing.
namespace SupplierPriceList {

struct Options {
    // Detected from the file when not given.
    std::optional<QChar> separator;
    std::optional<QChar> decimalMark; // '.' or ','
};

struct Parsed {
    std::vector<SupplierLine> lines;
    std::vector<Csv::Error> errors; // lines that cannot be used, by line number
    // Set when nothing of the file can be used: empty, binary or not UTF-8.
    QString fileError;
    QChar separator;
    QChar decimalMark;
    // The first row is taken for column names when neither its first nor its second field holds
    // a digit; a row that looks like data is read (and refused when it cannot be).
    bool hasHeader = false;
    QStringList header;
    // The item tables a model column (the fourth, under the header ModelColumn) names, in the
    // order they first come; empty for a list without one.
    QStringList models;

    bool ok() const { return fileError.isEmpty() && errors.empty(); }
};

// Reads and checks the lines: each needs a part number that no line before it has and a unit
// price that the catalogue takes (ItemRules::unitPriceProblem), not below zero. In a file with
// "," between the columns, a whole-number price followed by a field of digits is refused: it
// may be a price written with a decimal comma. When percent is given it follows the work, from
// 0 to 100, for a window on another thread.
Parsed parse(const QByteArray& bytes, const Options& options = {},
             std::atomic<int>* percent = nullptr);

// The items whose unit price the lines change, table by table in item order, and the lines that
// match no item (by part number, exactly, ignoring blank space around it). An item whose price
// already has the value of its line is no change.
PriceChanges preview(const std::map<QString, std::vector<CatalogueItem>>& catalogues,
                     const std::vector<SupplierLine>& lines);

// The header of the column naming the model a list was exported from.
inline const QString ModelColumn = QStringLiteral("Model table");
// The header row written by write(), with or without the model column.
QStringList header(bool withModel = false);
// Writes the items that have a part number: a header row, then part number, unit price and
// name of each, and the model's item table when one is given. With a decimal comma the prices
// are written with "," instead of ".".
bool write(QIODevice& device, const std::vector<CatalogueItem>& items, QChar separator = Csv::Comma,
           QChar decimalMark = QLatin1Char('.'), const QString& modelTable = QString());

} // namespace SupplierPriceList
