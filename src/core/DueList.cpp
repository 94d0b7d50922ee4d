/*
 * Gathers service jobs one at a time into compact per-job records and a table of vehicles keyed by
 * licence bytes, then, on request, works out which services fall due. add() reads each job's
 * distance, date and positions from raw UTF-8 bytes and updates its vehicle's newest job;
 * setCustomer() must follow directly after an add() that returned true, because each add() resets
 * m_current. due() groups the stored jobs by vehicle, hands each group to ServiceDue::nextDue,
 * drops entries hidden by markContacted(), and sorts the rest by due date, licence and service.
 */
#include "DueList.h"

#include "FieldTable.h"
#include "JobFacts.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
std::string_view viewOf(QByteArrayView text)
{
    return {text.data(), std::size_t(text.size())};
}

// Space plus the ASCII controls 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool isAsciiSpace(uchar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text has nothing but white space (as QString::trimmed() takes it).
bool isBlank(QByteArrayView text)
{
    // ASCII bytes are judged here; at the first byte of 0x80 or more the whole text is decoded
    // instead, so that non-ASCII white space counts as blank too.
    for (const char c : text) {
        const auto u = uchar(c);
        if (u >= 0x80)
            return QString::fromUtf8(text).trimmed().isEmpty();
        if (!isAsciiSpace(u))
            return false;
    }
    return true;
}

// JobFacts::distanceKm over UTF-8 text: plain ASCII is read here, anything else as a QString.
std::optional<qint64> kmOf(QByteArrayView text)
{
    // Commas, points, apostrophes and spaces are skipped and the first letter ends the number, so
    // "12,345 km" gives 12345 and "12.5" gives 125. A sign, no digits at all, or more than 12
    // digits gives no value.
    qint64 value = 0;
    int digits = 0;
    for (const char c : text) {
        const auto u = uchar(c);
        if (u >= 0x80)
            return JobFacts::distanceKm(QString::fromUtf8(text));
        if (u >= '0' && u <= '9') {
            if (++digits > 12)
                return std::nullopt;
            value = value * 10 + (u - '0');
        } else if (u == ',' || u == '.' || u == '\'' || isAsciiSpace(u)) {
            continue;
        } else if ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') {
            break; // the unit
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

// JobRecord::position over UTF-8 text: plain digits are read here, anything else as a QString.
int positionOf(QByteArrayView text)
{
    // Up to nine plain digits always fit in an int, so "42" is read without a QString. Anything
    // else, such as "+3" or ten digits, goes through QString::toInt, and a negative or unreadable
    // value gives -1.
    if (text.isEmpty())
        return -1;
    if (text.size() <= 9) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    bool isNumber = false;
    const int value = QString::fromUtf8(text).toInt(&isNumber);
    return isNumber && value >= 0 ? value : -1;
}

// Job keeps car type and engine in a qint8, so a position outside 0 to 127 is stored as -1,
// meaning none.
qint8 small(int position)
{
    return qint8(position < 0 || position > 127 ? -1 : position);
}
} // namespace

DueList::DueList(ServiceDue::IntervalTable intervals, const QLocale& locale)
    : m_intervals(std::move(intervals))
    , m_locale(locale)
{}

int DueList::serviceOf(QByteArrayView first, QByteArrayView second, QByteArrayView third)
{
    // Only the exact bytes "True" match, and the first of the three that matches wins.
    const QByteArrayView on("True");
    if (first == on)
        return 1;
    if (second == on)
        return 2;
    if (third == on)
        return 3;
    return 0;
}

qint32 DueList::julianOf(QByteArrayView recordDate)
{
    // Each distinct date text is parsed once; later jobs with the same bytes get the cached Julian
    // day. An unreadable date is cached as 0, which Job reads as no date.
    const std::string_view key = viewOf(recordDate);
    auto known = m_days.find(key);
    if (known == m_days.end()) {
        const std::optional<QDate> day =
            JobFacts::recordDate(QString::fromUtf8(recordDate), m_locale);
        known = m_days.emplace(std::string(key), day ? qint32(day->toJulianDay()) : 0).first;
    }
    return known->second;
}

DueList::Slot DueList::keyOf(std::string_view licence)
{
    Slot key;
    // The bytes are copied in host byte order; bytes past the 16th are not in the key, so placeOf
    // compares the full string for longer licences.
    std::memcpy(&key.head, licence.data(), std::min<std::size_t>(licence.size(), 8));
    if (licence.size() > 8)
        std::memcpy(&key.tail, licence.data() + 8, std::min<std::size_t>(licence.size() - 8, 8));
    key.length = quint32(licence.size());
    return key;
}

quint64 DueList::hashOf(const Slot& key, std::string_view licence)
{
    // Head, tail and length are mixed with two odd multipliers, the bytes past 16 are folded in
    // through std::hash, and the final shifts and multiply spread the high bits into the low ones
    // that the mask keeps.
    quint64 h = key.head * 0x9E3779B97F4A7C15ULL ^ key.tail * 0xC2B2AE3D27D4EB4FULL ^ key.length;
    if (licence.size() > 16)
        h ^= std::hash<std::string_view>()(licence.substr(16));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

DueList::Slot& DueList::slotOf(std::string_view licence)
{
    // The table grows before probing whenever one more vehicle would pass 3/4 full. An empty table
    // grows to 1024 on the first call, and 768 vehicles give 3076 > 3072, so the table grows to
    // 2048. The returned reference holds only until the next growth.
    if ((m_vehicles.size() + 1) * 4 > m_table.size() * 3)
        growTable();
    return m_table[placeOf(licence)];
}

std::size_t DueList::placeOf(std::string_view licence) const
{
    const Slot key = keyOf(licence);
    const std::size_t mask = m_table.size() - 1;
    // Linear probing stops at a free place or at an equal key. Because the table is never full, a
    // free place is always reached. The table must not be empty, since its size minus one is the
    // mask.
    for (std::size_t place = hashOf(key, licence) & mask;; place = (place + 1) & mask) {
        const Slot& slot = m_table[place];
        if (slot.length == 0 ||
            (slot.length == key.length && slot.head == key.head && slot.tail == key.tail &&
             (key.length <= 16 || m_vehicles[slot.vehicle].licence == licence)))
            return place;
    }
}

void DueList::growTable()
{
    // The size at least doubles, to no less than 1024, so it stays a power of two. After the swap,
    // old holds the previous places.
    std::vector<Slot> old(std::max<std::size_t>(m_table.size() * 2, 1024));
    old.swap(m_table);
    const std::size_t mask = m_table.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == 0)
            continue;
        // A stored slot carries the same head, tail and length that keyOf produced, so it hashes
        // to the same value as its licence.
        std::size_t place = hashOf(slot, m_vehicles[slot.vehicle].licence) & mask;
        while (m_table[place].length != 0)
            place = (place + 1) & mask;
        m_table[place] = slot;
    }
}

bool DueList::add(const JobText& job)
{
    // Cleared first so that setCustomer after a skipped or older job changes nothing.
    m_current = -1;
    // An empty licence also counts as blank, so every stored slot has a length of at least one.
    if (isBlank(job.licence))
        return false;
    const qint32 julian = julianOf(job.recordDate);
    const std::string_view licence = viewOf(job.licence);
    Slot* slot = &slotOf(licence);
    if (slot->length == 0) {
        *slot = keyOf(licence);
        slot->vehicle = quint32(m_vehicles.size());
        m_vehicles.push_back({std::string(licence), {}, {}, {}});
    }
    m_jobs.push_back({job.sequence, kmOf(job.distance).value_or(-1), julian, slot->vehicle,
                      qint8(job.service), small(positionOf(job.carType)),
                      small(positionOf(job.engine))});
    // An undated job counts as -1, the same as a fresh slot, so a vehicle's first job wins on
    // sequence. A job dated on any day then beats (undated, sequence 9).
    const qint64 dated = julian ? julian : -1;
    if (dated > slot->newestJulian ||
        (dated == slot->newestJulian && job.sequence > slot->newestSequence)) {
        slot->newestJulian = dated;
        slot->newestSequence = job.sequence;
        m_current = slot->vehicle;
        return true;
    }
    return false;
}

void DueList::setCustomer(QByteArrayView name, QByteArrayView telephone, QByteArrayView mobile)
{
    if (m_current < 0)
        return;
    Vehicle& vehicle = m_vehicles[std::size_t(m_current)];
    // The bytes are copied because the views need not outlive the call.
    vehicle.customer.assign(viewOf(name));
    vehicle.telephone.assign(viewOf(telephone));
    vehicle.mobile.assign(viewOf(mobile));
}

void DueList::add(const JobRecord& job)
{
    using namespace FieldSlots;
    // The UTF-8 copies live in locals so the views in JobText stay valid through add(); customer
    // columns are converted only when the job becomes its vehicle's newest.
    const QByteArray carType = job[CarType].toUtf8();
    const QByteArray engine = job[EngineType].toUtf8();
    const QByteArray licence = job[Licence].toUtf8();
    const QByteArray distance = job[Distance].toUtf8();
    const QByteArray recordDate = job[RecordDate].toUtf8();
    if (add({job[Sequence].toLongLong(), carType, engine, licence, distance, recordDate,
             JobFacts::serviceType(job)}))
        setCustomer(job[CustomerName].toUtf8(), job[Telephone].toUtf8(), job[Mobile].toUtf8());
}

void DueList::markContacted(const QString& licence, int service, qint64 newestSequence)
{
    // A mark is kept by licence text even when no job of that licence has come in; a later mark
    // for the same service replaces the earlier one.
    if (service < 1 || service > ServiceDue::ServiceCount)
        return;
    auto found = m_marks.find(viewOf(licence.toUtf8()));
    if (found == m_marks.end()) {
        std::array<qint64, ServiceDue::ServiceCount> none;
        none.fill(-1);
        found = m_marks.emplace(licence.toStdString(), none).first;
    }
    found->second[std::size_t(service - 1)] = newestSequence;
}

std::vector<DueEntry> DueList::due(QDate today, int days) const
{
    const QDate last = today.addDays(days);
    const std::size_t vehicleCount = m_vehicles.size();

    // The jobs vehicle by vehicle, each vehicle's in the order they came.
    std::vector<quint32> start(vehicleCount + 1, 0);
    // This is a counting sort. With jobs for vehicles 1, 0, 1, the counts in start are [0,1,2] and
    // become [0,1,3] after the sums, so vehicle 0 takes place 0 and vehicle 1 takes places 1 and
    // 2, each in arrival order.
    for (const Job& job : m_jobs)
        ++start[job.vehicle + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Job> grouped(m_jobs.size());
    {
        std::vector<quint32> next(start.begin(), start.end() - 1);
        for (const Job& job : m_jobs)
            grouped[next[job.vehicle]++] = job;
    }

    // The marks by vehicle.
    std::vector<const std::array<qint64, ServiceDue::ServiceCount>*> markOf(vehicleCount, nullptr);
    for (const auto& [licence, marks] : m_marks) {
        // With no jobs there is no table to probe. Marks for licences that never came in land on a
        // free place and are dropped.
        if (m_table.empty())
            break;
        const Slot& slot = m_table[placeOf(licence)];
        if (slot.length != 0)
            markOf[slot.vehicle] = &marks;
    }

    struct Found {
        ServiceDue::Due due;
        qint64 newestSequence;
        quint32 vehicle;
    };
    std::vector<Found> found;
    std::vector<ServiceDue::Visit> visits;
    for (std::size_t vehicle = 0; vehicle < vehicleCount; ++vehicle) {
        visits.clear();
        for (quint32 k = start[vehicle]; k < start[vehicle + 1]; ++k) {
            const Job& job = grouped[k];
            ServiceDue::Visit visit;
            visit.sequence = job.sequence;
            // A day of 0 and a distance of -1 leave the visit's day and km unset.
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
            // Only the upper bound is checked, so overdue services stay on the list.
            if (!due.dueDate || *due.dueDate > last)
                continue;
            const auto* marks = markOf[vehicle];
            // With a mark of 40 and a newest job of 40 the service stays hidden; a job numbered 41
            // puts it back.
            if (marks && (*marks)[std::size_t(due.service - 1)] >= outlook.newestSequence)
                continue;
            found.push_back({due, outlook.newestSequence, quint32(vehicle)});
        }
    }
    // Frees the grouped copy of the jobs before the texts are built.
    grouped = {};

    // The vehicles listed, ranked by licence in the order of QString (UTF-16 code units). Their
    // UTF-8 bytes sort the same unless a licence holds a character beyond U+FFFF: then the
    // licences are compared as QString.
    struct Listed {
        QString licence;
        QString customer;
        QString telephone;
        QString mobile;
    };
    std::vector<quint32> listedVehicle;
    std::vector<qint32> listedAs(vehicleCount, -1); // index in listedVehicle
    for (const Found& entry : found)
        if (listedAs[entry.vehicle] < 0) {
            listedAs[entry.vehicle] = qint32(listedVehicle.size());
            listedVehicle.push_back(entry.vehicle);
        }
    std::vector<Listed> listed(listedVehicle.size());
    bool beyondBmp = false;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const Vehicle& vehicle = m_vehicles[listedVehicle[k]];
        listed[k] = {
            QString::fromStdString(vehicle.licence), QString::fromStdString(vehicle.customer),
            QString::fromStdString(vehicle.telephone), QString::fromStdString(vehicle.mobile)};
        // A UTF-8 lead byte of 0xF0 or more starts a character beyond U+FFFF.
        beyondBmp = beyondBmp || std::any_of(vehicle.licence.begin(), vehicle.licence.end(),
                                             [](char c) { return uchar(c) >= 0xF0; });
    }
    struct Ranked {
        quint64 prefix; // the first 8 bytes, big-endian
        quint32 listed;
    };
    std::vector<Ranked> ranked(listed.size());
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const std::string& licence = m_vehicles[listedVehicle[k]].licence;
        quint64 prefix = 0;
        for (std::size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < licence.size() ? uchar(licence[b]) : 0);
        ranked[k] = {prefix, quint32(k)};
    }
    if (beyondBmp) {
        std::sort(ranked.begin(), ranked.end(), [&listed](const Ranked& a, const Ranked& b) {
            return listed[a.listed].licence < listed[b.listed].licence;
        });
    } else {
        std::sort(ranked.begin(), ranked.end(),
                  [this, &listedVehicle](const Ranked& a, const Ranked& b) {
                      if (a.prefix != b.prefix)
                          return a.prefix < b.prefix;
                      return m_vehicles[listedVehicle[a.listed]].licence <
                             m_vehicles[listedVehicle[b.listed]].licence;
                  });
    }
    std::vector<quint32> rankOf(listed.size());
    for (std::size_t r = 0; r < ranked.size(); ++r)
        rankOf[ranked[r].listed] = quint32(r);

    // By due date, licence and service.
    struct Key {
        qint64 julian;
        quint64 rankAndService;
        quint32 found;
        quint32 listed;
    };
    std::vector<Key> keys(found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const auto listedIndex = quint32(listedAs[found[k].vehicle]);
        // The rank goes above the low 8 bits and the service into them, so one comparison orders
        // by licence and then service: rank 3 with service 2 gives 0x302.
        keys[k] = {found[k].due.dueDate->toJulianDay(),
                   (quint64(rankOf[listedIndex]) << 8) | quint64(quint8(found[k].due.service)),
                   quint32(k), listedIndex};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.julian != b.julian)
            return a.julian < b.julian;
        return a.rankAndService < b.rankAndService;
    });

    // The entries share the texts of their vehicle. The rows are gathered in list order, a few
    // ahead asked for from memory meanwhile.
    std::vector<DueEntry> entries;
    entries.reserve(keys.size());
    constexpr std::size_t Ahead = 8;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Prefetching runs in two stages: the Found and Listed records are fetched 16 keys ahead,
        // so that eight keys ahead the Listed record is already at hand when its string data is
        // requested.
        if (k + 2 * Ahead < keys.size()) {
            __builtin_prefetch(&found[keys[k + 2 * Ahead].found]);
            __builtin_prefetch(&listed[keys[k + 2 * Ahead].listed]);
        }
        if (k + Ahead < keys.size()) {
            const Listed& soon = listed[keys[k + Ahead].listed];
            for (const QString* text :
                 {&soon.licence, &soon.customer, &soon.telephone, &soon.mobile})
                __builtin_prefetch(text->constData());
        }
        const Found& entry = found[keys[k].found];
        const Listed& vehicle = listed[keys[k].listed];
        entries.push_back({vehicle.licence, vehicle.customer, vehicle.telephone, vehicle.mobile,
                           entry.due, entry.newestSequence});
    }
    return entries;
}

qint64 DueList::skippedJobs() const
{
    qint64 skipped = 0;
    // The count is made over every job on each call, covering jobs that lack a distance or a date.
    for (const Job& job : m_jobs)
        skipped += (job.km < 0 || !job.julian) ? 1 : 0;
    return skipped;
}
