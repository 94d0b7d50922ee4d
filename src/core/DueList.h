#pragma once

#include "JobRecord.h"
#include "ServiceDue.h"

#include <QByteArrayView>
#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A vehicle whose service is due, as the due list shows it.
struct DueEntry {
    QString licence;
    QString customer;
    QString telephone;
    QString mobile;
    ServiceDue::Due due;
    qint64 newestSequence = 0; // the licence's newest job when the list was made
};

// Gathers the jobs of every vehicle, one job at a time in any order, and tells which vehicles'
// services are due. What is kept per job is a few numbers (a million jobs take some 40 MB): each
// record date text is read once, the licence is kept once per vehicle, and the customer columns
// only of each vehicle's newest job so far.
class DueList {
public:
    explicit DueList(ServiceDue::IntervalTable intervals, const QLocale& locale = QLocale());

    // The columns of a job the list reads, as UTF-8 text as stored (empty for Null).
    struct JobText {
        qint64 sequence = 0;
        QByteArrayView carType;
        QByteArrayView engine;
        QByteArrayView licence;
        QByteArrayView distance;
        QByteArrayView recordDate;
        int service = 0; // see serviceOf
    };
    // The service (1 to 3) whose option reads "True", or 0.
    static int serviceOf(QByteArrayView first, QByteArrayView second, QByteArrayView third);

    // Takes in a job; one without a licence is passed over. True when the job is now the newest
    // of its vehicle (by date, then by sequence number; undated jobs count as older than any
    // dated one): its customer columns are then wanted through setCustomer.
    bool add(const JobText& job);
    // The customer of the job add() just took as its vehicle's newest.
    void setCustomer(QByteArrayView name, QByteArrayView telephone, QByteArrayView mobile);
    // The same from the slots of a job: sequence number, car type, engine, licence, distance,
    // services, customer name, telephone, mobile and record date.
    void add(const JobRecord& job);

    // The vehicle was contacted about a service while its newest job was the one given: the
    // service stays off the list as long as no newer job of the licence comes in.
    void markContacted(const QString& licence, int service, qint64 newestSequence);

    // The services overdue on today or due within the days after it, by due date (then licence
    // and service), leaving out those contacted.
    std::vector<DueEntry> due(QDate today, int days) const;

    qint64 vehicles() const { return qint64(m_vehicles.size()); }
    qint64 skippedJobs() const;

private:
    struct Job {
        qint64 sequence;
        qint64 km;       // -1: none
        qint32 julian;   // 0: none
        quint32 vehicle; // index in m_vehicles
        qint8 service;
        qint8 carType; // -1: none
        qint8 engine;
    };
    struct Vehicle {
        std::string licence;
        std::string customer;
        std::string telephone;
        std::string mobile;
    };
    // A place of the licence table: what every job looks at of its vehicle, in one cache line
    // (an std::unordered_map took several reads from memory per job).
    struct Slot {
        quint64 head = 0; // the licence's first 16 bytes, padded with zeros
        quint64 tail = 0;
        quint32 length = 0; // in bytes; 0: a free place
        quint32 vehicle = 0;
        qint64 newestJulian = -1; // -1: no job with a date yet
        qint64 newestSequence = -1;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };
    template <typename Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    qint32 julianOf(QByteArrayView recordDate);
    // The place of the licence in the table, or of the free place where it would go.
    Slot& slotOf(std::string_view licence);
    std::size_t placeOf(std::string_view licence) const;
    static Slot keyOf(std::string_view licence);
    static quint64 hashOf(const Slot& key, std::string_view licence);
    void growTable();

    ServiceDue::IntervalTable m_intervals;
    QLocale m_locale;
    std::vector<Job> m_jobs;
    std::vector<Vehicle> m_vehicles;
    std::vector<Slot> m_table; // open addressing, a power of two places, at most 3/4 taken
    TextMap<qint32> m_days;    // record date text: Julian day, 0 when unreadable
    // licence: the newest job when marked, per service (-1: no mark)
    TextMap<std::array<qint64, ServiceDue::ServiceCount>> m_marks;
    qint64 m_current = -1; // the vehicle of the job add() just took as its newest
};
