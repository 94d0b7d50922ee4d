/*
 * Turns a supplier's CSV bytes into checked price lines, compares those lines with item tables,
 * and writes catalogues back out in the same columns. parse works in two passes. First the Csv
 * reader splits the decoded text into rows, drops blank ones and records its own errors. Then each
 * row is checked and becomes either a SupplierLine or an error for its line. percent moves from 0
 * to 50 over the first pass and from 50 to 100 over the second. preview takes parse's lines, and
 * write produces files whose header parse recognises.
 */
#include "SupplierPriceList.h"

#include "Amounts.h"
#include "CatalogueItem.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace SupplierPriceList {

namespace {
// True when every field is empty after trimming, and also for a row with no fields; such rows are
// dropped without an error.
bool isBlank(const QStringList& fields)
{
    for (const QString& field : fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Only ASCII 0 to 9 count, so the header test treats digits of other scripts as letters.
bool holdsDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Unlike holdsDigit, this is false for empty text, so an empty field never passes as a whole
// number.
bool onlyDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// A field as a message quotes it: on one line, and cut short when long, so that a message about
// a broken file still fits the screen.
QString shown(const QString& field)
{
    constexpr qsizetype Longest = 40;
    QString text = field.trimmed();
    // Control characters and Unicode line breaks become spaces, so a quoted field with a newline
    // in it stays on one line.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // A field of 45 characters comes out as its first 40 plus an ellipsis, 41 characters in all.
    if (text.size() > Longest)
        text = text.left(Longest) + QChar(0x2026);
    return text;
}

// Maps done of total onto the range from..to: with done 512, total 2048, from 50 and to 100 it
// stores 50 + 50*512/2048 = 62 after integer division. Nothing is stored without a percent or with
// a zero total.
void report(std::atomic<int>* percent, qsizetype done, qsizetype total, int from, int to)
{
    if (percent && total > 0)
        percent->store(from + int((to - from) * done / total), std::memory_order_relaxed);
}
} // namespace

Parsed parse(const QByteArray& bytes, const Options& options, std::atomic<int>* percent)
{
    Parsed parsed;
    // A decoding failure ends the parse with only fileError set; the separator and decimal mark
    // stay unset.
    const Csv::Text text = Csv::decode(bytes);
    if (text.kind != Csv::Text::Kind::Ok) {
        parsed.fileError = text.message;
        return parsed;
    }
    // value_or takes its argument already evaluated, so the separator is detected even when one is
    // given.
    parsed.separator = options.separator.value_or(Csv::detectSeparator(text.text));
    // Reading the rows is the first half of the work, checking them the second.
    const qsizetype lineCount = text.text.count(QLatin1Char('\n')) + 1;
    std::vector<Csv::Row> rows;
    {
        Csv::Reader reader(text.text, parsed.separator);
        Csv::Row row;
        while (reader.next(row)) {
            const int line = row.line;
            // A row the reader flags gets no place among the rows, and a blank row is dropped
            // silently.
            if (!reader.error().isEmpty())
                parsed.errors.push_back({line, reader.error()});
            else if (!isBlank(row.fields))
                rows.push_back(std::move(row));
            // Progress is stored only on every 1024th line, so a file under 1024 lines shows no
            // movement until the checking pass.
            if (line % 1024 == 0)
                report(percent, line, lineCount, 0, 50);
        }
    }
    // fields[0] exists because blank rows were dropped. "Part number;Unit price" is taken as a
    // header; "ABC;12.50" is not, because its second field holds a digit, and neither is a lone
    // "12345".
    if (!rows.empty() && !holdsDigit(rows.front().fields[0]) &&
        (rows.front().fields.size() < 2 || !holdsDigit(rows.front().fields[1]))) {
        parsed.hasHeader = true;
        for (const QString& field : rows.front().fields) {
            if (!field.trimmed().isEmpty())
                parsed.header.append(shown(field));
        }
    }
    // An exported catalogue names its model in a fourth column.
    const bool modelColumn =
        parsed.hasHeader && rows.front().fields.size() > 3 &&
        rows.front().fields[3].trimmed().compare(ModelColumn, Qt::CaseInsensitive) == 0;
    // The number of fields a line may use: three, or four when the header names the model column.
    const qsizetype columns = modelColumn ? 4 : 3;
    if (parsed.hasHeader)
        rows.erase(rows.begin());
    // With errors but no usable rows the parse goes on, so those errors are reported line by line
    // instead of as a file error.
    if (rows.empty() && parsed.errors.empty()) {
        parsed.fileError = QStringLiteral("The file holds no price lines.");
        return parsed;
    }
    if (options.decimalMark) {
        parsed.decimalMark = *options.decimalMark;
    } else {
        // The decimal mark is guessed from every row's second field before any line is checked.
        QStringList prices;
        for (const Csv::Row& row : rows) {
            if (row.fields.size() >= 2)
                prices.append(row.fields[1]);
        }
        parsed.decimalMark = Csv::usesDecimalComma(prices) ? QLatin1Char(',') : QLatin1Char('.');
    }

    QHash<QString, int> seen; // part number -> line
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const Csv::Row& row = rows[at];
        if (at % 1024 == 0)
            report(percent, qsizetype(at), qsizetype(rows.size()), 50, 100);
        const auto refuse = [&](const QString& message) {
            parsed.errors.push_back({row.line, message});
        };
        // Trailing empty fields beyond the allowed columns are ignored: "A1,3.50,Name,," counts 3
        // used fields, not 5. Blank fields inside the allowed columns still count.
        qsizetype used = row.fields.size();
        while (used > columns && row.fields[used - 1].trimmed().isEmpty())
            --used;
        if (used < 2) {
            refuse(QStringLiteral("a part number and a unit price are needed; the line has one "
                                  "field only (is \"%1\" the separator?)")
                       .arg(parsed.separator == Csv::Tab ? QStringLiteral("tab")
                                                         : QString(parsed.separator)));
            continue;
        }
        if (row.fields[0].trimmed().isEmpty()) {
            refuse(QStringLiteral("the part number is missing"));
            continue;
        }
        const QString part = shown(row.fields[0]);
        QString price = row.fields[1].trimmed();
        // "31,50" unquoted between commas is read as 31 and a column "50": never take the 31.
        if (parsed.separator == Csv::Comma && used >= 3 && onlyDigits(price) &&
            onlyDigits(row.fields[2].trimmed())) {
            const QString cents = shown(row.fields[2]);
            refuse(QStringLiteral("the unit price of part %1 reads as %2 with \"%3\" in the next "
                                  "column: is \",\" the decimal mark? Put such prices in quotes "
                                  "(\"%2,%3\") or write them with \".\"")
                       .arg(part, shown(price), cents));
            continue;
        }
        // This comes after the decimal-comma test, so "A1,31,50,x" is refused for its price, not
        // for its field count.
        if (used > columns) {
            refuse(QStringLiteral("the line has %1 fields; only part number, unit price%2 are "
                                  "read")
                       .arg(used)
                       .arg(modelColumn ? QStringLiteral(", name and model table")
                                        : QStringLiteral(" and name")));
            continue;
        }
        // The price exactly as the file writes it, before a decimal comma is swapped, for use in
        // messages.
        const QString written = shown(price);
        bool readable = true;
        // With a decimal comma any "." is refused, so "1.234,50" cannot be misread as 1.23450;
        // then "31,50" becomes "31.50" for the checks and for the stored line.
        if (parsed.decimalMark == QLatin1Char(',')) {
            readable = !price.contains(QLatin1Char('.'));
            price.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        if (!readable || !Amounts::isDecimal(price, true)) {
            refuse(QStringLiteral("the unit price \"%1\" of part %2 is not a number written with "
                                  "\"%3\" as the decimal mark")
                       .arg(written, part, QString(parsed.decimalMark)));
            continue;
        }
        if (price.startsWith(QLatin1Char('-'))) {
            // "-0" is zero, not below it.
            if (!Amounts::sameValue(price, QStringLiteral("0"))) {
                refuse(
                    QStringLiteral("the unit price %1 of part %2 is negative").arg(written, part));
                continue;
            }
            // The sign is dropped, so "-0" is stored as "0".
            price.remove(0, 1);
        }
        // What the catalogue window refuses when the price is typed, for one piece.
        if (const QString problem = ItemRules::unitPriceProblem(price, QStringLiteral("1"));
            !problem.isEmpty()) {
            // The problem text quotes the price; swapping in shown(price) cuts a long price the
            // same way other messages do.
            refuse(QStringLiteral("part %1: %2")
                       .arg(part, QString(problem).replace(price, shown(price))));
            continue;
        }
        const QString partNumber = row.fields[0].trimmed();
        // The duplicate test comes after every price check, so a refused line does not reserve its
        // part number and a later good line with that number is taken; the message names the first
        // accepted line.
        if (const auto earlier = seen.constFind(partNumber); earlier != seen.constEnd()) {
            refuse(
                QStringLiteral("the part number %1 is already on line %2").arg(part).arg(*earlier));
            continue;
        }
        seen.insert(partNumber, row.line);
        // Models come only from accepted lines, each name once, in order of first appearance.
        if (modelColumn && used > 3) {
            const QString model = row.fields[3].trimmed();
            if (!model.isEmpty() && !parsed.models.contains(model))
                parsed.models.append(model);
        }
        // The name comes from the third field whether or not a model column is present; the price
        // is stored with "." as its mark.
        parsed.lines.push_back({row.line, partNumber, price,
                                row.fields.size() > 2 ? row.fields[2].trimmed() : QString()});
    }
    // Reader errors and check errors are gathered in separate passes; the stable sort by line
    // merges them into file order.
    std::stable_sort(parsed.errors.begin(), parsed.errors.end(),
                     [](const Csv::Error& a, const Csv::Error& b) { return a.line < b.line; });
    if (percent)
        percent->store(100, std::memory_order_relaxed);
    return parsed;
}

PriceChanges preview(const std::map<QString, std::vector<CatalogueItem>>& catalogues,
                     const std::vector<SupplierLine>& lines)
{
    // Keyed on the trimmed part number. QHash::insert replaces, so when two lines share a part
    // number only the later can match and the earlier is listed as unmatched.
    QHash<QString, const SupplierLine*> byPart;
    for (const SupplierLine& line : lines)
        byPart.insert(line.partNumber.trimmed(), &line);
    QSet<const SupplierLine*> matched;
    PriceChanges result;
    // std::map gives the tables in key order and each table's items in their stored order; one
    // line can match items in several tables and changes each of them.
    for (const auto& [table, items] : catalogues) {
        for (const CatalogueItem& item : items) {
            const QString part = item.partNumber.trimmed();
            if (part.isEmpty())
                continue;
            const auto found = byPart.constFind(part);
            if (found == byPart.constEnd())
                continue;
            matched.insert(*found);
            // sameValue compares amounts, so "12.5" against "12.50" is no change, yet the line
            // still counts as matched.
            if (Amounts::sameValue(item.unitPrice.trimmed(), (*found)->unitPrice))
                continue;
            result.changes.push_back(
                {table, item.itemNo, item.name, item.unitPrice, (*found)->unitPrice});
        }
    }
    // Unmatched lines keep the order of the list.
    for (const SupplierLine& line : lines) {
        if (!matched.contains(&line))
            result.unmatched.push_back(line);
    }
    return result;
}

QStringList header(bool withModel)
{
    QStringList names{QStringLiteral("Part number"), QStringLiteral("Unit price"),
                      QStringLiteral("Name")};
    if (withModel)
        names.append(ModelColumn);
    return names;
}

bool write(QIODevice& device, const std::vector<CatalogueItem>& items, QChar separator,
           QChar decimalMark, const QString& modelTable)
{
    // The header row comes first even with no items, so an empty catalogue gives a header-only
    // file, which parse refuses as holding no price lines.
    std::vector<QStringList> rows{header(!modelTable.isEmpty())};
    for (const CatalogueItem& item : items) {
        if (item.partNumber.trimmed().isEmpty())
            continue;
        QString price = item.unitPrice.trimmed();
        // Stored prices use "."; with "," as the mark, "31.50" is written as "31,50".
        if (decimalMark != QLatin1Char('.'))
            price.replace(QLatin1Char('.'), decimalMark);
        // The name is written as stored, without trimming.
        rows.push_back({item.partNumber.trimmed(), price, item.name});
        if (!modelTable.isEmpty())
            rows.back().append(modelTable);
    }
    return Csv::write(device, rows, separator);
}

} // namespace SupplierPriceList
