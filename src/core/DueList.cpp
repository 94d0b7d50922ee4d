#include "DueList.h"

#include "FieldTable.h"
#include "JobFacts.h"

#include <algorithm>

DueList::DueList(ServiceDue::IntervalTable intervals, const QLocale& locale)
    : m_intervals(std::move(intervals))
    , m_locale(locale)
{}

std::optional<QDate> DueList::dayOf(const QString& text)
{
    auto known = m_days.constFind(text);
    if (known == m_days.cend()) {
        const std::optional<QDate> day = JobFacts::recordDate(text, m_locale);
        known = m_days.insert(text, day ? qint32(day->toJulianDay()) : 0);
    }
    return *known ? std::optional<QDate>(QDate::fromJulianDay(*known)) : std::nullopt;
}

void DueList::add(const JobRecord& job)
{
    using namespace FieldSlots;
    const QString& licence = job[Licence];
    if (licence.trimmed().isEmpty())
        return;
    const std::optional<QDate> day = dayOf(job[RecordDate]);
    const std::optional<qint64> km = JobFacts::distanceKm(job[Distance]);
    const auto small = [](int position) {
        return qint8(position < 0 || position > 127 ? -1 : position);
    };
    Job kept{job[Sequence].toLongLong(),           km.value_or(-1),
             day ? qint32(day->toJulianDay()) : 0, qint8(JobFacts::serviceType(job)),
             small(job.position(CarType)),         small(job.position(EngineType))};
    Vehicle& vehicle = m_vehicles[licence];
    vehicle.jobs.push_back(kept);
    // The customer of the newest job: by date, then by sequence number; undated jobs count as
    // older than any dated one.
    const qint64 julian = day ? day->toJulianDay() : -1;
    if (julian > vehicle.newestJulian ||
        (julian == vehicle.newestJulian && kept.sequence > vehicle.newestSequence)) {
        vehicle.newestJulian = julian;
        vehicle.newestSequence = kept.sequence;
        vehicle.customer = job[CustomerName];
        vehicle.telephone = job[Telephone];
        vehicle.mobile = job[Mobile];
    }
}

std::vector<DueEntry> DueList::due(QDate today, int days, const Contacted& contacted) const
{
    const QDate last = today.addDays(days);
    std::vector<DueEntry> entries;
    std::vector<ServiceDue::Visit> visits;
    for (auto vehicle = m_vehicles.cbegin(); vehicle != m_vehicles.cend(); ++vehicle) {
        visits.clear();
        for (const Job& job : vehicle->jobs) {
            ServiceDue::Visit visit;
            visit.sequence = job.sequence;
            if (job.julian)
                visit.day = QDate::fromJulianDay(job.julian);
            if (job.km >= 0)
                visit.km = job.km;
            visit.service = job.service;
            visit.carType = job.carType;
            visit.engine = job.engine;
            visits.push_back(visit);
        }
        const ServiceDue::Outlook outlook = ServiceDue::nextDue(visits, m_intervals);
        for (const ServiceDue::Due& due : outlook.services) {
            if (!due.dueDate || *due.dueDate > last)
                continue;
            if (contacted && contacted(vehicle.key(), due.service, outlook.newestSequence))
                continue;
            entries.push_back({vehicle.key(), vehicle->customer, vehicle->telephone,
                               vehicle->mobile, due, outlook.newestSequence});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const DueEntry& a, const DueEntry& b) {
        if (*a.due.dueDate != *b.due.dueDate)
            return *a.due.dueDate < *b.due.dueDate;
        if (a.licence != b.licence)
            return a.licence < b.licence;
        return a.due.service < b.due.service;
    });
    return entries;
}

qint64 DueList::skippedJobs() const
{
    qint64 skipped = 0;
    for (const Vehicle& vehicle : m_vehicles)
        for (const Job& job : vehicle.jobs)
            skipped += (job.km < 0 || !job.julian) ? 1 : 0;
    return skipped;
}
