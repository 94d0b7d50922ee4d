/*
 * Reads facts back from a job's stored text. Dates go through a chain of locale, ISO and fixed
 * formats, with a century correction for two-digit years. Totals come from picking digits out of
 * the "TOTAL:<a>x<f>=$<t>" line, the service from its three option slots, and a distance from its
 * digits. Each reader gives an empty optional rather than a guessed value when the text does not
 * fit.
 */
#include "JobFacts.h"

#include "FieldTable.h"

#include <QRegularExpression>
#include <array>

namespace JobFacts {

namespace {
// A two-digit year read as 1900 + yy becomes 20yy unless that lies more than 20 years ahead.
QDate centuryFixed(QDate date, int text4DigitYear)
{
    // A year written with four digits was meant as written and is never moved.
    if (!date.isValid() || text4DigitYear)
        return date;
    const int thisYear = QDate::currentDate().year();
    // The bound is this year minus 80: were this year 2026, a year read as 1930 from "30" would
    // become 2030, while 1950 from "50" would stay.
    while (date.year() < thisYear + 20 - 100)
        date = date.addYears(100);
    return date;
}

bool hasFourDigitYear(const QString& text)
{
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    return text.contains(fourDigits);
}
} // namespace

std::optional<QDate> recordDate(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const bool fullYear = hasFourDigitYear(trimmed);
    QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (!date.isValid() && fullYear) {
        // The locale's short format with the year written out in full.
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // The look-arounds replace only a lone "yy", so a format that already holds "yyyy" is left
        // as it is.
        format.replace(QRegularExpression(QStringLiteral("(?<!y)yy(?!y)")), QStringLiteral("yyyy"));
        date = locale.toDate(trimmed, format);
    }
    if (date.isValid())
        return centuryFixed(date, fullYear);
    date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date;
    // Day-first when "d" comes before "M" in the short format, so a slashed date is read in the
    // locale's own order.
    const bool dayFirst = locale.dateFormat(QLocale::ShortFormat).indexOf(QLatin1Char('d')) <
                          locale.dateFormat(QLocale::ShortFormat).indexOf(QLatin1Char('M'));
    const QStringList formats =
        dayFirst ? QStringList{QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy"),
                               QStringLiteral("d/M/yyyy"), QStringLiteral("d/M/yy"),
                               QStringLiteral("d-M-yyyy")}
                 : QStringList{QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy"),
                               QStringLiteral("M/d/yyyy"), QStringLiteral("M/d/yy"),
                               QStringLiteral("M-d-yyyy")};
    for (const QString& format : formats) {
        date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return centuryFixed(date, fullYear);
    }
    return std::nullopt;
}

std::optional<qint64> factoredTotal(const QString& totalLine)
{
    const qsizetype mark = totalLine.lastIndexOf(QStringLiteral("=$"));
    if (mark < 0)
        return std::nullopt;
    QString digits;
    for (const QChar c : totalLine.mid(mark + 2)) {
        // Group separators, spaces and other punctuation are dropped, so "1,062" gives 1062; a
        // letter or a symbol means the line gives no value.
        if (c.isDigit())
            digits += c;
        else if (!c.isSpace() && !c.isPunct())
            return std::nullopt;
    }
    // More than 18 digits might not fit a qint64, so such a total gives no value.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    return digits.toLongLong();
}

namespace {
// The amount total, total factor and factored total of a total line, the totals as their digits
// (a leading minus kept); nothing when the line is not of the form "TOTAL:<a>x<f>=$<t>".
std::optional<std::array<QString, 3>> totalParts(const QString& totalLine)
{
    static const QString Head = QStringLiteral("TOTAL:");
    if (!totalLine.startsWith(Head))
        return std::nullopt;
    // The search starts after "TOTAL:", so the x found is the first one of the amount part; an
    // "=$" before it means the line is not of the form.
    const qsizetype times = totalLine.indexOf(QLatin1Char('x'), Head.size());
    const qsizetype equals = totalLine.lastIndexOf(QStringLiteral("=$"));
    if (times < 0 || equals < times)
        return std::nullopt;
    const auto digitsOf = [](QStringView text) {
        QString digits;
        for (const QChar c : text) {
            // A minus is kept only before any digit, and separators of either kind vanish: "1,045"
            // and "1.045" both give "1045".
            if (c.isDigit() || (c == QLatin1Char('-') && digits.isEmpty()))
                digits += c;
        }
        return digits;
    };
    return std::array<QString, 3>{
        digitsOf(QStringView(totalLine).mid(Head.size(), times - Head.size())),
        totalLine.mid(times + 1, equals - times - 1).trimmed(),
        digitsOf(QStringView(totalLine).mid(equals + 2))};
}
} // namespace

bool sameTotal(const QString& left, const QString& right)
{
    if (left == right)
        return true;
    const auto a = totalParts(left);
    const auto b = totalParts(right);
    // Two lines that do not parse and are not the same text are never the same.
    return a && b && *a == *b;
}

int serviceType(const JobRecord& job)
{
    // Checks slots FirstService to FirstService + 2; the first option holding "True" wins.
    for (int service = 1; service <= 3; ++service)
        if (job[FieldSlots::FirstService + service - 1] == QLatin1String("True"))
            return service;
    return 0;
}

QString serviceName(int serviceType)
{
    switch (serviceType) {
    case 1:
        return QStringLiteral("Oil service");
    case 2:
        return QStringLiteral("Inspection 1");
    case 3:
        return QStringLiteral("Inspection 2");
    default:
        return QStringLiteral("No service");
    }
}

std::optional<qint64> distanceKm(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Example: "12,345KM" keeps 1 and 2, skips the comma, keeps 3, 4 and 5, and stops at K,
        // giving 12345; any other mark, such as "-", gives no value.
        if (c.isDigit())
            digits += c;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c.isSpace() ||
                 c == QChar(0x2019) || c == QLatin1Char('\''))
            continue;
        else if (c.isLetter())
            break; // the unit
        else
            return std::nullopt;
    }
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    return digits.toLongLong();
}

} // namespace JobFacts
