#pragma once

#include <QString>
#include <optional>

// Regional number settings used by the cost summary.
struct RegionalFormat {
    // Decimal places an amount is rounded to before it becomes a whole number.
    int decimalPlaces = 2;
    QString groupSeparator = QStringLiteral(",");

    // The system's settings: the grouping of the system locale and the fraction digits of its
    // currency (two where the locale names none).
    static RegionalFormat system();
};

// Money amounts of the cost summary. Totals are fixed-point numbers counting ten-thousandths.
namespace Amounts {

inline constexpr qint64 Scale = 10000;
// The largest amount a price cell may hold; 36 of them still fit a total.
inline constexpr qint64 Largest = 10'000'000'000'000LL;

// The whole-number amount of a price cell: the text read as a decimal number (with "." as the
// decimal point, as the catalogue stores it), rounded to the regional decimal places (halves
// away from zero) and then to a whole number (halves to the even neighbour). Nothing when the
// cell is not a number or exceeds Largest.
std::optional<qint64> wholeAmount(const QString& cell, int decimalPlaces);

// A total in the pattern "##,###,###": whole digits grouped in threes, a leading minus sign when
// negative, and empty text for zero.
QString formatTotal(qint64 tenThousandths, const QString& groupSeparator);

// Whether the text is a plain decimal number: digits with an optional "." and fraction digits,
// and a leading minus sign only when negative is true. No grouping, no exponent, no spaces.
bool isDecimal(const QString& text, bool negative);

// The exact product of two decimal numbers (each as a price cell is read), rounded to the given
// decimal places with halves away from zero, as text with "." and exactly that many places.
// Nothing when either is not a number or the product exceeds Largest.
std::optional<QString> product(const QString& left, const QString& right, int decimalPlaces);

// Whether two decimal numbers are equal in value ("30" and "30.00" are); false when either is
// not a number.
bool sameValue(const QString& left, const QString& right);

} // namespace Amounts
