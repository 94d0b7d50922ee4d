/*
 * Works out an item's amounts from its stored text, checks a whole catalogue before it is stored,
 * and raises or lowers prices by a percentage. Every number passes through Amounts, so the amounts
 * shown, the checks and the price changes all read text by the same rule.
 */
#include "CatalogueItem.h"

#include "Amounts.h"

QString CatalogueItem::lineAmount(int places) const
{
    // An unreadable factor or an oversized product gives empty text instead of an amount.
    return Amounts::product(quantity.trimmed(), unitPrice.trimmed(), places).value_or(QString());
}

QString CatalogueItem::factoredAmount(int places) const
{
    // The factored amount is rounded twice: first the line amount at the places, then its product
    // with the total factor. An empty total factor is no number, so the result is empty text.
    const QString line = lineAmount(places);
    if (line.isEmpty())
        return QString();
    return Amounts::product(line, totalFactor.trimmed(), places).value_or(QString());
}

bool CatalogueItem::isWage() const
{
    // Case matters and only the end of the trimmed name is compared: "Engine Oil service wage"
    // counts, "oil service wage" does not.
    static const QStringList endings{QStringLiteral("Oil service wage"),
                                     QStringLiteral("Inspection 1 wage"),
                                     QStringLiteral("Inspection 2 wage")};
    const QString trimmed = name.trimmed();
    for (const QString& ending : endings) {
        if (trimmed.endsWith(ending))
            return true;
    }
    return false;
}

namespace ItemRules {

QStringList check(const std::vector<CatalogueItem>& items)
{
    QStringList problems;
    // Too many items is reported, yet every item is still checked.
    if (items.size() > size_t(MaxCatalogueItems))
        problems << QStringLiteral("The catalogue holds %1 items; at most %2 fit.")
                        .arg(items.size())
                        .arg(MaxCatalogueItems);
    int previousNo = 0;
    int firstNameless = 0;
    for (const CatalogueItem& item : items) {
        const QString which = QStringLiteral("Item %1").arg(item.itemNo);
        // Starting from 0 requires the first number to be at least 1, and equal numbers are
        // refused. Keeping the highest number seen means one misplaced item gives one message, not
        // one for every item after it.
        if (item.itemNo <= previousNo)
            problems << QStringLiteral("%1: item numbers must rise from 1 in item order; it "
                                       "comes after item %2.")
                            .arg(which)
                            .arg(previousNo);
        previousNo = std::max(previousNo, item.itemNo);
        // An item without a name gets no further checks. The first such item is remembered so that
        // every named item after it is reported against it.
        if (item.name.trimmed().isEmpty()) {
            if (firstNameless == 0)
                firstNameless = item.itemNo;
            continue;
        }
        if (firstNameless != 0)
            problems << QStringLiteral("%1 (\"%2\"): it comes after item %3, which has no name; "
                                       "an item without a name would hide the items after it.")
                            .arg(which, item.name)
                            .arg(firstNameless);
        // isDecimal allows the sign here so that "-2" gets the message about a negative quantity
        // rather than the one about not being a number.
        if (!Amounts::isDecimal(item.quantity.trimmed(), true))
            problems << QStringLiteral("%1 (\"%2\"): the quantity \"%3\" is not a number "
                                       "written with \".\" as the decimal point.")
                            .arg(which, item.name, item.quantity);
        else if (item.quantity.trimmed().startsWith(QLatin1Char('-')))
            problems << QStringLiteral("%1 (\"%2\"): the quantity %3 is negative.")
                            .arg(which, item.name, item.quantity.trimmed());
        // The price is checked at the default of 0 decimal places.
        if (const QString price = unitPriceProblem(item.unitPrice, item.quantity); !price.isEmpty())
            problems << QStringLiteral("%1 (\"%2\"): %3.").arg(which, item.name, price);
        // An empty total factor is allowed; a given one may not carry a minus sign.
        if (!item.totalFactor.trimmed().isEmpty() &&
            !Amounts::isDecimal(item.totalFactor.trimmed(), false))
            problems << QStringLiteral("%1 (\"%2\"): the total factor \"%3\" is not a number "
                                       "above or equal to zero written with \".\" as the decimal "
                                       "point.")
                            .arg(which, item.name, item.totalFactor);
    }
    return problems;
}

QString unitPriceProblem(const QString& unitPrice, const QString& quantity, int places)
{
    const QString price = unitPrice.trimmed();
    if (!Amounts::isDecimal(price, true))
        return QStringLiteral("the unit price \"%1\" is not a number written with \".\" as the "
                              "decimal point")
            .arg(unitPrice);
    // The price by itself: more digits than an amount holds, or above the largest amount.
    if (!Amounts::product(price, QStringLiteral("1"), places))
        return QStringLiteral("the unit price %1 is more than an amount holds (at most 18 "
                              "digits, and at most %2)")
            .arg(price,
                 Amounts::formatTotal(Amounts::Largest * Amounts::Scale, QStringLiteral(",")));
    // An unreadable quantity is refused on its own.
    if (Amounts::isDecimal(quantity.trimmed(), true) &&
        !Amounts::product(quantity.trimmed(), price, places))
        return QStringLiteral("the line amount is too large");
    return QString();
}

} // namespace ItemRules

namespace Prices {

std::optional<QString> adjusted(const QString& price, const QString& percent, int places)
{
    const QString p = price.trimmed();
    const QString c = percent.trimmed();
    // Both must be plain decimals, so neither "5." nor "+5" is taken here, although parse() reads
    // them.
    if (!Amounts::isDecimal(p, true) || !Amounts::isDecimal(c, true))
        return std::nullopt;
    // price * (100 + percent) / 100, kept exact: the factor is 1 + percent / 100 in decimals.
    const bool negative = c.startsWith(QLatin1Char('-'));
    QString digits = negative ? c.mid(1) : c;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Shift the point two places left: "2.5" becomes "0.025".
    while (whole.size() < 3)
        whole.prepend(QLatin1Char('0'));
    fraction.prepend(whole.right(2));
    whole.chop(2);
    const QString share = whole + QLatin1Char('.') + fraction;
    // 1 + share or 1 - share, exactly, by adding or subtracting at the same scale.
    const QString one = QStringLiteral("1.") + QString(fraction.size(), QLatin1Char('0'));
    const auto asInteger = [](const QString& text) {
        QString plain = text;
        plain.remove(QLatin1Char('.'));
        bool ok = false;
        // A percentage too long for a 64-bit integer fails here, and nothing is returned.
        const qlonglong value = plain.toLongLong(&ok);
        return ok ? std::optional<qlonglong>(value) : std::nullopt;
    };
    const std::optional<qlonglong> a = asInteger(one);
    const std::optional<qlonglong> b = asInteger(share);
    if (!a || !b)
        return std::nullopt;
    // A cut of more than 100 percent goes below zero: "-150" gives 100 - 150 = -50, written
    // "-0.50" below, so the price turns negative.
    const qlonglong sum = negative ? *a - *b : *a + *b;
    QString factor = QString::number(sum < 0 ? -sum : sum);
    if (fraction.size() > 0) {
        // The padding keeps a digit before the point: 50 with two fraction digits becomes "050",
        // then "0.50".
        while (factor.size() <= fraction.size())
            factor.prepend(QLatin1Char('0'));
        factor.insert(factor.size() - fraction.size(), QLatin1Char('.'));
    }
    if (sum < 0)
        factor.prepend(QLatin1Char('-'));
    // The price is multiplied by the exact factor once, so rounding happens only at the end.
    return Amounts::product(p, factor, places);
}

} // namespace Prices
