#include "VehicleForms.h"

namespace VehicleForms {

bool isFormedLicence(const QString& text)
{
    if (text != text.toUpper() || text.size() > 10 || text.count(QLatin1Char('_')) == 0)
        return false;
    // Up to three characters and "_" at the end, or three characters, "_" and up to six more.
    if (text.size() <= 4)
        return text.endsWith(QLatin1Char('_'));
    return text.at(3) == QLatin1Char('_');
}

QString formLicence(const QString& text)
{
    if (isFormedLicence(text))
        return text;
    const QString cut = text.toUpper().left(9);
    if (cut.size() <= 3)
        return cut + QLatin1Char('_');
    return cut.left(3) + QLatin1Char('_') + cut.mid(3);
}

QString formDistance(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1String("KM")))
        return text;
    return text + QStringLiteral("KM");
}

} // namespace VehicleForms
