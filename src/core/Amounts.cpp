/*
 * Reads price text exactly as integer digits with a decimal scale, then rounds, multiplies and
 * compares on those integers, never in floating point. parse() is the one reader behind
 * wholeAmount, product and sameValue, so all three accept the same text. isDecimal is the stricter
 * check on written form. Totals are counted elsewhere in ten-thousandths, and formatTotal turns
 * such a count back into grouped whole digits.
 */
#include "Amounts.h"

#include <QLocale>
#include <climits>
#include <clocale>

RegionalFormat RegionalFormat::system()
{
    RegionalFormat format;
    format.groupSeparator = QLocale::system().groupSeparator();
    // localeconv describes the C library's current locale, not QLocale. CHAR_MAX there means no
    // currency fraction digits are named. Values outside 0..6 are also ignored, so decimalPlaces
    // stays within what product() accepts, and the default of 2 remains.
    if (const std::lconv* conventions = std::localeconv();
        conventions && conventions->frac_digits != CHAR_MAX && conventions->frac_digits >= 0 &&
        conventions->frac_digits <= 6)
        format.decimalPlaces = conventions->frac_digits;
    return format;
}

namespace Amounts {

namespace {
// A zero or negative exponent gives 1; the callers here pass at most 18, so the result fits
// qint64.
qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// A decimal number as digits and a scale: value = digits / 10^scale.
struct Decimal {
    qint64 digits = 0;
    int scale = 0;
};

std::optional<Decimal> parse(const QString& cell)
{
    const QString text = cell.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    Decimal number;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the first "." is the decimal point. A second one, a space or a grouping mark falls
        // to the digit test and refuses the text.
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Tested before the digit is added, so digits cannot overflow and at most 18 digits follow
        // the point.
        if (number.digits > (LLONG_MAX - 9) / 10 || number.scale >= 18)
            return std::nullopt;
        number.digits = number.digits * 10 + (c.unicode() - '0');
        anyDigit = true;
        if (afterPoint)
            ++number.scale;
    }
    // "5." and ".5" are read; "." or a sign alone is not.
    if (!anyDigit)
        return std::nullopt;
    if (negative)
        number.digits = -number.digits;
    return number;
}
} // namespace

std::optional<qint64> wholeAmount(const QString& cell, int decimalPlaces)
{
    std::optional<Decimal> number = parse(cell);
    if (!number)
        return std::nullopt;
    const qint64 sign = number->digits < 0 ? -1 : 1;
    qint64 magnitude = number->digits * sign;
    int scale = number->scale;

    // Regional decimal places first, halves away from zero.
    if (scale > decimalPlaces) {
        const qint64 divisor = powerOfTen(scale - decimalPlaces);
        const qint64 rest = magnitude % divisor;
        magnitude = magnitude / divisor + (rest * 2 >= divisor ? 1 : 0);
        scale = decimalPlaces;
    }
    // Then a whole number, halves to the even neighbour.
    const qint64 unit = powerOfTen(scale);
    qint64 whole = magnitude / unit;
    const qint64 fraction = magnitude % unit;
    // Continuing, 235 at scale 2 is whole 2 with fraction 35, giving 2. "2.50" ties and stays 2,
    // "3.50" becomes 4, and -2.5 becomes -2 since the sign is put back afterwards.
    if (fraction * 2 > unit || (fraction * 2 == unit && whole % 2 == 1))
        ++whole;
    if (whole > Largest)
        return std::nullopt;
    return whole * sign;
}

QString formatTotal(qint64 tenThousandths, const QString& groupSeparator)
{
    // Totals hold whole amounts; any fraction would be rounded like a whole-number amount.
    const qint64 magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    // Example: 12345675000 ten-thousandths is 1234567 with fraction 5000, a tie on an odd number,
    // so 1234568.
    qint64 whole = magnitude / Scale;
    const qint64 fraction = magnitude % Scale;
    if (fraction * 2 > Scale || (fraction * 2 == Scale && whole % 2 == 1))
        ++whole;
    // A total that rounds to zero, of either sign, gives empty text rather than "0".
    if (whole == 0)
        return QString();
    QString digits = QString::number(whole);
    // Inserting from the right keeps earlier positions valid: "1234568", then "1234,568", then
    // "1,234,568".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, groupSeparator);
    return tenThousandths < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace Amounts

namespace Amounts {

bool isDecimal(const QString& text, bool negative)
{
    qsizetype i = 0;
    if (negative && i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    qsizetype wholeDigits = 0;
    // The ASCII test keeps out other scripts' digits, which isDigit accepts. Unlike parse(), "5."
    // and ".5" are refused here.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++wholeDigits;
    }
    if (wholeDigits == 0)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != QLatin1Char('.'))
        return false;
    ++i;
    qsizetype fractionDigits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++fractionDigits;
    }
    return fractionDigits > 0 && i == text.size();
}

std::optional<QString> product(const QString& left, const QString& right, int decimalPlaces)
{
    const std::optional<Decimal> a = parse(left);
    const std::optional<Decimal> b = parse(right);
    if (!a || !b || decimalPlaces < 0 || decimalPlaces > 6)
        return std::nullopt;
    // Both factors hold at most 18 digits, so the exact product fits 127 bits.
    __int128 magnitude = __int128(a->digits) * b->digits;
    const bool negative = magnitude < 0;
    if (negative)
        magnitude = -magnitude;
    int scale = a->scale + b->scale;
    // The limit is Largest at the target scale, so the rounded magnitude can be compared with it
    // directly.
    const __int128 limit = __int128(Largest) * powerOfTen(decimalPlaces);
    if (scale > decimalPlaces) {
        __int128 divisor = 1;
        for (int i = decimalPlaces; i < scale; ++i)
            divisor *= 10;
        const __int128 rest = magnitude % divisor;
        magnitude = magnitude / divisor + (rest * 2 >= divisor ? 1 : 0);
    } else {
        // The limit is tested before each multiplication, so a large magnitude is refused before
        // it could overflow.
        for (; scale < decimalPlaces; ++scale) {
            if (magnitude > limit)
                return std::nullopt;
            magnitude *= 10;
        }
    }
    if (magnitude > limit)
        return std::nullopt;
    // Example: "1.5" times "3" at 2 places is 45 at scale 1, scaled to 450 and written "4.50". The
    // magnitude is at most the limit, below 10^19, so it fits quint64.
    QString digits = QString::number(quint64(magnitude));
    if (decimalPlaces > 0) {
        // A value below one unit is padded first: 5 at 2 places becomes "005", then "0.05".
        if (digits.size() <= decimalPlaces)
            digits.prepend(QString(decimalPlaces + 1 - digits.size(), QLatin1Char('0')));
        digits.insert(digits.size() - decimalPlaces, QLatin1Char('.'));
    }
    // A product that rounds to zero gets no minus sign.
    return negative && magnitude != 0 ? QLatin1Char('-') + digits : digits;
}

bool sameValue(const QString& left, const QString& right)
{
    const std::optional<Decimal> a = parse(left);
    const std::optional<Decimal> b = parse(right);
    if (!a || !b)
        return false;
    // Compared at the larger scale; 18 digits times 10^18 still fits 127 bits.
    __int128 x = a->digits;
    __int128 y = b->digits;
    for (int s = a->scale; s < b->scale; ++s)
        x *= 10;
    for (int s = b->scale; s < a->scale; ++s)
        y *= 10;
    return x == y;
}

} // namespace Amounts
