#pragma once

#include "JobRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// What a stored job says about itself, read back from its text slots: the day it was recorded,
// its total, its service and the distance on the clock. Stored text is read leniently (it was
// written in the regional format of the machine that saved it); what cannot be read gives no
// value, never a wrong one.
namespace JobFacts {

// The record date. Read in the locale's short format first (the form the program writes), then
// in ISO form (2026-12-13), with dots (13.12.2026) and with slashes in the locale's order of day
// and month. A two-digit year is taken as 20yy up to 20 years after today's year, else 19yy.
std::optional<QDate> recordDate(const QString& text, const QLocale& locale = QLocale());

// The factored total of a total line ("TOTAL:885x1.2=$1,062" gives 1062); none when the line
// has no total.
std::optional<qint64> factoredTotal(const QString& totalLine);

// Whether two total lines say the same: the same amount total, total factor and factored total,
// whatever group separator each was written with ("TOTAL:1,045x1.2=$1,254" and
// "TOTAL:1.045x1.2=$1.254"). Lines not of that form are the same only as the same text.
bool sameTotal(const QString& left, const QString& right);

// The service of a job: 1 oil service, 2 inspection 1, 3 inspection 2, 0 none.
int serviceType(const JobRecord& job);
// "Oil service", "Inspection 1", "Inspection 2", or "No service".
QString serviceName(int serviceType);

// The distance in kilometres of a distance field ("12,345KM", "12345 km", "12.345KM"); none when
// the field holds no number.
std::optional<qint64> distanceKm(const QString& text);

} // namespace JobFacts
