#pragma once

#include "JobItems.h"
#include "JobRecord.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// One visit of a vehicle: a stored job as the history shows it.
struct HistoryVisit {
    qint64 sequence = 0;
    QString licence;
    QString customer;
    QString telephone;
    QString date; // as stored
    QString time;
    QString fileNumber;
    QString distance;
    std::optional<QDate> day;          // the date read back, when it can be
    std::optional<qint64> km;          // the distance read back
    std::optional<qint64> drivenSince; // kilometres since the visit before, where both are known
    QString service;
    QStringList items;      // "n.name" of each item line
    bool keptLines = false; // items from the lines saved with the job, else from its ticks
    // For lines taken from the catalogue: what they do not account for (JobItems::takenNote).
    QString linesNote;
    QString total; // the factored total as stored, "1,062"; empty when none
    std::optional<qint64> totalAmount;
};

// A stored job and the item lines kept with it (none for jobs saved before lines were kept),
// and when those were taken from the catalogue.
struct StoredJob {
    JobRecord record;
    std::vector<JobItemLine> lines;
    std::optional<LinesTaken> taken;
};

namespace VehicleHistory {

// The name of a ticked box of a job without kept lines (from today's catalogue of its model);
// empty when it cannot be told.
using ItemNameOf = std::function<QString(const JobRecord& job, int box)>;

// The visits of the given jobs, newest first: by record date, then by sequence number (the order
// of saving); jobs whose date cannot be read come last, by sequence number. Each visit with a
// readable distance and date is given the kilometres driven since the nearest older such visit.
std::vector<HistoryVisit> visits(const std::vector<StoredJob>& jobs, const ItemNameOf& itemName);

// Puts visits (anything with day, sequence, km and drivenSince) newest first: by record date,
// then by sequence number; visits whose date cannot be read come last, by sequence number.
template <typename Visit>
void orderNewestFirst(std::vector<Visit>& visits)
{
    std::stable_sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) {
        if (a.day.has_value() != b.day.has_value())
            return a.day.has_value(); // dated visits first
        if (a.day && *a.day != *b.day)
            return *a.day > *b.day;
        return a.sequence > b.sequence;
    });
}

// Gives each visit (ordered newest first) with a readable distance and date the kilometres
// driven since the nearest older such visit of the same vehicle (as vehicleOf names it: all
// visits are of one vehicle without it); negative where the distance went down (a replaced
// clock or a typing error).
template <typename Visit, typename VehicleOf>
void countDriven(std::vector<Visit>& visits, const VehicleOf& vehicleOf)
{
    std::map<QString, qint64> before; // each vehicle's last known distance
    for (auto visit = visits.rbegin(); visit != visits.rend(); ++visit) {
        if (!visit->km || !visit->day)
            continue;
        const auto [last, first] = before.try_emplace(vehicleOf(*visit), *visit->km);
        if (!first) {
            visit->drivenSince = *visit->km - last->second;
            last->second = *visit->km;
        }
    }
}

template <typename Visit>
void countDriven(std::vector<Visit>& visits)
{
    countDriven(visits, [](const Visit&) { return QString(); });
}

// The newest of stored jobs (by record date, then sequence number, as the history orders them);
// -1 for none.
int newestOf(const std::vector<JobRecord>& jobs);

// The stored text after "=$" of a total line: the factored total as the job showed it.
QString shownTotal(const QString& totalLine);

} // namespace VehicleHistory
