/*
 * Writes the number in the locale's form, with the singular noun only for exactly 1.
 */
#include "Counted.h"

QString counted(qint64 number, const QString& one, const QString& many, const QLocale& locale)
{
    return locale.toString(number) + QLatin1Char(' ') + (number == 1 ? one : many);
}
