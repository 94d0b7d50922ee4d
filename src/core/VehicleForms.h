#pragma once

#include <QString>

// The fixed forms of the licence and the distance, as the window brings typed text into them.
namespace VehicleForms {

// The licence as typed, in its fixed form: capitals, cut to nine characters, "_" after the
// third (at the end of a shorter text). Text already in that form is returned unchanged.
QString formLicence(const QString& text);
// Capitals, at most ten characters, "_" at the fourth place, or at the end of a text of up to
// four characters.
bool isFormedLicence(const QString& text);
// The distance with "KM" after it; empty text stays empty, and text that already ends with
// "KM" is returned unchanged.
QString formDistance(const QString& text);

} // namespace VehicleForms
