/*
 * Predicts when each service of a vehicle falls due from its stored jobs. Rows become Visits
 * through visitOf. readable drops visits without a date or distance and orders the rest newest
 * first, and rateOf turns the stretches between consecutive visits into average kilometres per
 * day. For each service type, nextDue takes the newest visit of that type and its model's
 * interval, dates the due point by distance and by months, and keeps the earlier date. line and
 * lines then word the outcome in a fixed English format.
 */
#include "ServiceDue.h"

#include "FieldTable.h"
#include "JobFacts.h"
#include "VehicleHistory.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ServiceDue {

namespace {
qint64 modelKey(int carType, int engine)
{
    // The engine goes through quint32, so a negative position fills only the low 32 bits and
    // cannot overwrite the car type above them.
    return (qint64(carType) << 32) | quint32(engine);
}

QLocale lineLocale()
{
    // A fixed locale keeps kilometres and dates worded the same on every system; 12345, for
    // example, always shows as "12,345".
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

void IntervalTable::set(int carType, int engine, int service, Interval interval)
{
    // A service outside 1 to ServiceCount is ignored. of returns an empty Interval for such a
    // service and for a model that was never set.
    if (service < 1 || service > ServiceCount)
        return;
    m_intervals[modelKey(carType, engine)][std::size_t(service - 1)] = interval;
}

Interval IntervalTable::of(int carType, int engine, int service) const
{
    if (service < 1 || service > ServiceCount)
        return {};
    const auto found = m_intervals.constFind(modelKey(carType, engine));
    return found == m_intervals.cend() ? Interval{} : (*found)[std::size_t(service - 1)];
}

std::array<Interval, ServiceCount> defaultIntervals()
{
    return {Interval{10000, 12}, Interval{20000, 24}, Interval{40000, 48}};
}

std::optional<std::optional<qint64>> readInterval(const QString& text, IntervalUnit unit,
                                                  const QLocale& locale)
{
    // There are three outcomes: nothing when the text cannot be read, an empty inner value when
    // the text is blank (no interval), and otherwise the number. With the kilometre unit, "10 000
    // km" loses its suffix before it is read; a months suffix is removed only with the month unit.
    QString number = text.trimmed();
    if (number.isEmpty())
        return std::optional<qint64>();
    static const QRegularExpression kilometres(QStringLiteral("\\s*km$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression months(QStringLiteral("\\s*months?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    number.remove(unit == IntervalUnit::Kilometres ? kilometres : months);
    // Where the locale groups digits with a space of its own kind, a plain space groups too.
    const QString group = locale.groupSeparator();
    if (group.size() == 1 && group.at(0).isSpace())
        number.replace(QLatin1Char(' '), group);
    // The locale's reading takes its group separators only where they belong and no decimals.
    bool whole = false;
    const qint64 value = locale.toLongLong(number, &whole);
    // Zero, negative numbers, fractions and values above 999,999,999 are all refused.
    if (!whole || value <= 0 || value > 999'999'999)
        return std::nullopt;
    return std::optional<qint64>(value);
}

Visit visitOf(const JobRecord& job, const QLocale& locale)
{
    using namespace FieldSlots;
    Visit visit;
    visit.sequence = job[Sequence].toLongLong();
    visit.day = JobFacts::recordDate(job[RecordDate], locale);
    visit.km = JobFacts::distanceKm(job[Distance]);
    visit.service = JobFacts::serviceType(job);
    visit.carType = job.position(CarType);
    visit.engine = job.position(EngineType);
    return visit;
}

std::vector<Visit> visitsOf(const std::vector<RecordRow>& rows, const QLocale& locale)
{
    std::vector<Visit> visits;
    visits.reserve(rows.size());
    // One record is reused for every row. Each slot is overwritten, with Null becoming an empty
    // text, so nothing carries over from the previous row.
    JobRecord job;
    for (const RecordRow& row : rows) {
        for (int slot = 0; slot < FieldSlots::Count; ++slot)
            job[slot] = row[std::size_t(slot)].value_or(QString());
        visits.push_back(visitOf(job, locale));
    }
    return visits;
}

namespace {
// The visits with a readable distance and date, newest first, with the distance driven.
std::vector<Visit> readable(std::vector<Visit> visits, int* skipped)
{
    std::vector<Visit> kept;
    kept.reserve(visits.size());
    for (Visit& visit : visits) {
        if (visit.day && visit.km)
            kept.push_back(std::move(visit));
        else if (skipped)
            ++*skipped;
    }
    VehicleHistory::orderNewestFirst(kept);
    VehicleHistory::countDriven(kept);
    return kept;
}

std::optional<double> rateOf(const std::vector<Visit>& newestFirst)
{
    qint64 km = 0;
    qint64 days = 0;
    // Pairs each visit with the next older one. Visits at 30,000 km and 20,000 km a hundred days
    // apart add 10,000 km and 100 days, which gives 100 km a day. The oldest visit has no pair.
    for (std::size_t k = 0; k + 1 < newestFirst.size(); ++k) {
        const Visit& visit = newestFirst[k];
        if (!visit.drivenSince || *visit.drivenSince < 0)
            continue; // the distance went down: no stretch to count
        km += *visit.drivenSince;
        days += newestFirst[k + 1].day->daysTo(*visit.day);
    }
    // With no counted stretch, or with every stretch falling on a single day, there is no rate.
    if (days <= 0)
        return std::nullopt;
    return double(km) / double(days);
}
} // namespace

std::optional<double> kmPerDay(std::vector<Visit> visits)
{
    return rateOf(readable(std::move(visits), nullptr));
}

Outlook nextDue(std::vector<Visit> visits, const IntervalTable& intervals)
{
    Outlook outlook;
    // The newest sequence is taken over all visits, before the unreadable ones are dropped.
    for (const Visit& visit : visits)
        outlook.newestSequence = std::max(outlook.newestSequence, visit.sequence);
    const std::vector<Visit> known = readable(std::move(visits), &outlook.skipped);
    if (known.empty())
        return outlook;
    outlook.kmPerDay = rateOf(known);
    const Visit& newest = known.front();
    for (int service = 1; service <= ServiceCount; ++service) {
        // Visits are ordered newest first, so this finds the latest job of that service. That
        // job's model, not the newest visit's, picks the interval.
        const auto job = std::find_if(known.begin(), known.end(),
                                      [service](const Visit& v) { return v.service == service; });
        if (job == known.end())
            continue;
        const Interval interval = intervals.of(job->carType, job->engine, service);
        if (interval.isEmpty())
            continue;
        Due due;
        due.service = service;
        due.fromSequence = job->sequence;
        std::optional<QDate> byKm;
        if (interval.km) {
            // The due date is projected forward from the newest visit: due at 40,000 km, with the
            // newest visit at 37,000 km and 25 km a day, gives 120 days after that visit's date.
            // Without a positive rate no date comes from distance, but dueKm stays set.
            due.dueKm = *job->km + *interval.km;
            if (*due.dueKm <= *newest.km)
                byKm = *newest.day; // reached by the newest visit already
            else if (outlook.kmPerDay && *outlook.kmPerDay > 0)
                byKm = newest.day->addDays(
                    qint64(std::ceil(double(*due.dueKm - *newest.km) / *outlook.kmPerDay)));
        }
        std::optional<QDate> byMonths;
        if (interval.months)
            byMonths = job->day->addMonths(*interval.months);
        // The earlier date wins, and a tie goes to distance. With no distance date the months date
        // is used, and that may be empty too.
        if (byKm && (!byMonths || *byKm <= *byMonths)) {
            due.dueDate = byKm;
            due.distanceFirst = true;
        } else {
            due.dueDate = byMonths;
        }
        outlook.services.push_back(due);
    }
    return outlook;
}

QString kmText(qint64 km)
{
    return lineLocale().toString(km);
}

QString dayText(QDate day)
{
    return lineLocale().toString(day, QStringLiteral("d MMM yyyy"));
}

QString line(const Due& due, QDate today)
{
    const QString name = JobFacts::serviceName(due.service);
    // A due date on or before today always reads as overdue, even when the kilometre point set the
    // date.
    if (due.dueDate && *due.dueDate <= today)
        return QStringLiteral("%1 overdue since %2").arg(name, dayText(*due.dueDate));
    // The kilometre wording is used when distance decided the date or when no date exists;
    // otherwise the date leads and the kilometres follow in brackets.
    if (due.dueKm && (due.distanceFirst || !due.dueDate)) {
        QString text = QStringLiteral("%1 due at %2 KM").arg(name, kmText(*due.dueKm));
        if (due.dueDate)
            text += QStringLiteral(" (about %1)").arg(dayText(*due.dueDate));
        return text;
    }
    if (!due.dueDate)
        return {};
    QString text = QStringLiteral("%1 due by %2").arg(name, dayText(*due.dueDate));
    if (due.dueKm)
        text += QStringLiteral(" (or at %1 KM)").arg(kmText(*due.dueKm));
    return text;
}

QStringList lines(const Outlook& outlook, QDate today)
{
    QStringList shown;
    for (const Due& due : outlook.services)
        if (const QString text = line(due, today); !text.isEmpty())
            shown << text;
    if (outlook.skipped == 1)
        shown << QStringLiteral("(1 job without a readable distance or date left out)");
    else if (outlook.skipped > 1)
        shown << QStringLiteral("(%1 jobs without a readable distance or date left out)")
                     .arg(outlook.skipped);
    return shown;
}

} // namespace ServiceDue
