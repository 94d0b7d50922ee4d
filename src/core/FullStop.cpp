/*
 * Collapses exactly two dots that stand before whitespace or the end into one full stop.
 */
#include "FullStop.h"

#include <QRegularExpression>

QString oneFullStop(const QString& text)
{
    static const QRegularExpression doubled(QStringLiteral("(?<![.])[.][.](?![.])(?=\\s|$)"));
    QString tidy = text;
    tidy.replace(doubled, QStringLiteral("."));
    return tidy;
}
