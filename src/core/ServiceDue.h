#pragma once

#include "JobRecord.h"
#include "RecordRow.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// When a vehicle's next services are due. A service is due at the distance of its newest job
// plus the model's interval in kilometres, or at that job's date plus the interval in months,
// whichever comes first. The date a distance will be reached is projected from the car's own
// kilometres per day over its visits.
namespace ServiceDue {

inline constexpr int ServiceCount = 3; // 1 oil service, 2 inspection 1, 3 inspection 2

// A model's interval for one service; either part may be empty, both empty means the service is
// not followed for that model.
struct Interval {
    std::optional<qint64> km;
    std::optional<int> months;

    bool isEmpty() const { return !km && !months; }
    bool operator==(const Interval&) const = default;
};

// The intervals of the models, by the list positions a job stores for its car type and engine.
class IntervalTable {
public:
    void set(int carType, int engine, int service, Interval interval);
    // Empty for an unknown model or service.
    Interval of(int carType, int engine, int service) const;
    bool isEmpty() const { return m_intervals.isEmpty(); }

private:
    QHash<qint64, std::array<Interval, ServiceCount>> m_intervals;
};

// The intervals a model gets when nothing else is known: those the layout's script gave every
// model (oil service 10,000 KM or 12 months, inspection 1 20,000 KM or 24 months, inspection 2
// 40,000 KM or 48 months).
std::array<Interval, ServiceCount> defaultIntervals();

enum class IntervalUnit { Kilometres, Months };

// Reads an interval as the operator types it: empty, or a whole number written by the rules of
// the locale ("12", "10,000" where "," groups the digits, "10.000" where "." does), optionally
// followed by its unit ("KM", "months"). None for anything else: a fraction ("6.5", "1,5"), a
// group separator out of place, another unit, zero, a negative number, more than nine digits.
std::optional<std::optional<qint64>> readInterval(const QString& text, IntervalUnit unit,
                                                  const QLocale& locale = QLocale());

// What a job tells about the vehicle's clock and service.
struct Visit {
    qint64 sequence = 0;
    std::optional<QDate> day;
    std::optional<qint64> km;
    std::optional<qint64> drivenSince; // set by VehicleHistory::countDriven
    int service = 0;
    int carType = -1;
    int engine = -1;
};
Visit visitOf(const JobRecord& job, const QLocale& locale = QLocale());

// Kilometres per day over the visits with a readable distance and date, oldest to newest, each
// against the one before it; stretches where the distance goes down are left out. None without
// two such visits a day or more apart.
std::optional<double> kmPerDay(std::vector<Visit> visits);

// When one service is due.
struct Due {
    int service = 0;
    qint64 fromSequence = 0;      // the service's newest job
    std::optional<qint64> dueKm;  // its distance plus the interval
    std::optional<QDate> dueDate; // the earlier of the projected and the month date
    bool distanceFirst = false;   // dueDate is the day the distance is reached
};

struct Outlook {
    std::vector<Due> services; // in service order, those with an interval and a job
    int skipped = 0;           // jobs whose distance or date cannot be read
    std::optional<double> kmPerDay;
    qint64 newestSequence = 0; // the highest sequence number among the jobs
};

// The next services of one vehicle from all its visits, in any order.
Outlook nextDue(std::vector<Visit> visits, const IntervalTable& intervals);

// The visits of stored rows (a Null column reads as empty text).
std::vector<Visit> visitsOf(const std::vector<RecordRow>& rows, const QLocale& locale = QLocale());
// The lines of a vehicle's next services for the operator on today, with a last line naming the
// jobs left out when some could not be read.
QStringList lines(const Outlook& outlook, QDate today);

// One line for the operator: "Oil service due at 22,000 KM (about 14 Mar 2027)", "Inspection 1
// due by 2 Mar 2027 (or at 40,000 KM)", "Oil service overdue since 14 Mar 2027".
QString line(const Due& due, QDate today);
// "22,000" and "14 Mar 2027", as the lines write them.
QString kmText(qint64 km);
QString dayText(QDate day);

} // namespace ServiceDue
