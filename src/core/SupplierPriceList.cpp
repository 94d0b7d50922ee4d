#include "SupplierPriceList.h"

#include "Amounts.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace SupplierPriceList {

namespace {
// Whether a field reads as a price with either decimal mark, as in a row of prices rather than
// a header row.
bool looksLikePrice(const QString& field)
{
    QString text = field.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return Amounts::isDecimal(text, true);
}

bool isBlank(const QStringList& fields)
{
    for (const QString& field : fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}
} // namespace

Parsed parse(const QByteArray& bytes, const Options& options)
{
    Parsed parsed;
    const Csv::Text text = Csv::decode(bytes);
    if (text.kind != Csv::Text::Kind::Ok) {
        parsed.fileError = text.message;
        return parsed;
    }
    parsed.separator = options.separator.value_or(Csv::detectSeparator(text.text));
    std::vector<Csv::Row> rows = Csv::Reader::readAll(text.text, parsed.separator, &parsed.errors);
    std::erase_if(rows, [](const Csv::Row& row) { return isBlank(row.fields); });
    if (!rows.empty() &&
        (rows.front().fields.size() < 2 || !looksLikePrice(rows.front().fields[1]))) {
        parsed.hasHeader = true;
        rows.erase(rows.begin());
    }
    if (rows.empty() && parsed.errors.empty()) {
        parsed.fileError = QStringLiteral("The file holds no price lines.");
        return parsed;
    }
    if (options.decimalMark) {
        parsed.decimalMark = *options.decimalMark;
    } else {
        QStringList prices;
        for (const Csv::Row& row : rows) {
            if (row.fields.size() >= 2)
                prices.append(row.fields[1]);
        }
        parsed.decimalMark = Csv::usesDecimalComma(prices) ? QLatin1Char(',') : QLatin1Char('.');
    }

    QHash<QString, int> seen; // part number -> line
    for (const Csv::Row& row : rows) {
        const auto refuse = [&](const QString& message) {
            parsed.errors.push_back({row.line, message});
        };
        qsizetype used = row.fields.size();
        while (used > 3 && row.fields[used - 1].trimmed().isEmpty())
            --used;
        if (used < 2) {
            refuse(QStringLiteral("a part number and a unit price are needed; the line has one "
                                  "field only (is \"%1\" the separator?)")
                       .arg(parsed.separator == Csv::Tab ? QStringLiteral("tab")
                                                         : QString(parsed.separator)));
            continue;
        }
        if (used > 3) {
            refuse(QStringLiteral("the line has %1 fields; only part number, unit price and name "
                                  "are read")
                       .arg(used));
            continue;
        }
        const QString part = row.fields[0].trimmed();
        if (part.isEmpty()) {
            refuse(QStringLiteral("the part number is missing"));
            continue;
        }
        QString price = row.fields[1].trimmed();
        const QString written = price;
        bool readable = true;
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
            refuse(QStringLiteral("the unit price %1 of part %2 is negative").arg(written, part));
            continue;
        }
        if (const auto earlier = seen.constFind(part); earlier != seen.constEnd()) {
            refuse(
                QStringLiteral("the part number %1 is already on line %2").arg(part).arg(*earlier));
            continue;
        }
        seen.insert(part, row.line);
        parsed.lines.push_back(
            {row.line, part, price, row.fields.size() > 2 ? row.fields[2].trimmed() : QString()});
    }
    std::sort(parsed.errors.begin(), parsed.errors.end(),
              [](const Csv::Error& a, const Csv::Error& b) { return a.line < b.line; });
    return parsed;
}

PriceChanges preview(const std::map<QString, std::vector<CatalogueItem>>& catalogues,
                     const std::vector<SupplierLine>& lines)
{
    QHash<QString, const SupplierLine*> byPart;
    for (const SupplierLine& line : lines)
        byPart.insert(line.partNumber.trimmed(), &line);
    QSet<const SupplierLine*> matched;
    PriceChanges result;
    for (const auto& [table, items] : catalogues) {
        for (const CatalogueItem& item : items) {
            const QString part = item.partNumber.trimmed();
            if (part.isEmpty())
                continue;
            const auto found = byPart.constFind(part);
            if (found == byPart.constEnd())
                continue;
            matched.insert(*found);
            if (Amounts::sameValue(item.unitPrice.trimmed(), (*found)->unitPrice))
                continue;
            result.changes.push_back(
                {table, item.itemNo, item.name, item.unitPrice, (*found)->unitPrice});
        }
    }
    for (const SupplierLine& line : lines) {
        if (!matched.contains(&line))
            result.unmatched.push_back(line);
    }
    return result;
}

QStringList header()
{
    return {QStringLiteral("Part number"), QStringLiteral("Unit price"), QStringLiteral("Name")};
}

bool write(QIODevice& device, const std::vector<CatalogueItem>& items, QChar separator,
           QChar decimalMark)
{
    std::vector<QStringList> rows{header()};
    for (const CatalogueItem& item : items) {
        if (item.partNumber.trimmed().isEmpty())
            continue;
        QString price = item.unitPrice.trimmed();
        if (decimalMark != QLatin1Char('.'))
            price.replace(QLatin1Char('.'), decimalMark);
        rows.push_back({item.partNumber.trimmed(), price, item.name});
    }
    return Csv::write(device, rows, separator);
}

} // namespace SupplierPriceList
