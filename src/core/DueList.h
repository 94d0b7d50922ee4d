#pragma once

#include "JobRecord.h"
#include "ServiceDue.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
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
// services are due. What is kept per job is small (a million jobs take some 30 MB), and each
// record date text is read once.
class DueList {
public:
    explicit DueList(ServiceDue::IntervalTable intervals, const QLocale& locale = QLocale());

    // Reads the slots of a job: sequence number, car type, engine, licence, distance, services,
    // customer name, telephone, mobile and record date. Jobs without a licence are passed over.
    void add(const JobRecord& job);

    // Whether a vehicle was contacted about a service since its newest job.
    using Contacted = std::function<bool(const QString& licence, int service, qint64 newest)>;
    // The services overdue on today or due within the days after it, by due date (then licence
    // and service); those contacted are left out.
    std::vector<DueEntry> due(QDate today, int days, const Contacted& contacted = {}) const;

    qint64 vehicles() const { return m_vehicles.size(); }
    qint64 skippedJobs() const;

private:
    struct Job {
        qint64 sequence;
        qint64 km;     // -1: none
        qint32 julian; // 0: none
        qint8 service;
        qint8 carType; // -1: none
        qint8 engine;
    };
    struct Vehicle {
        std::vector<Job> jobs;
        qint64 newestJulian = -1;
        qint64 newestSequence = -1;
        QString customer;
        QString telephone;
        QString mobile;
    };

    std::optional<QDate> dayOf(const QString& text);

    ServiceDue::IntervalTable m_intervals;
    QLocale m_locale;
    QHash<QString, Vehicle> m_vehicles;
    QHash<QString, qint32> m_days; // record date text: Julian day, 0 when unreadable
};
