#pragma once

#include "core/Result.h"
#include "core/ServiceDue.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

class Database;
class DbSession;

// The service intervals of each model, with the list positions a job stores for it.
struct ModelIntervals {
    qint64 modelId = 0;
    QString carType;
    QString engine;
    bool retired = false;
    int carTypePosition = -1;
    int enginePosition = -1;
    std::array<ServiceDue::Interval, ServiceDue::ServiceCount> services;
};

// A vehicle marked as contacted about a service; the mark holds while no job of the licence
// newer than newestSequence is stored.
struct ContactMark {
    QString licence;
    int service = 0;
    QDate contactedOn;
    qint64 newestSequence = 0;
};

// The service intervals (table service_intervals) and the contact marks of the vehicles whose
// service is due (service_contacts). A file without these tables (not brought up to date) has
// no intervals and no marks. Every write is one transaction.
class ReminderStore {
public:
    explicit ReminderStore(Database& database);

    // Every model in list order, retired ones too, with its intervals.
    Result<std::vector<ModelIntervals>> modelIntervals() const;
    // The same as a table by list positions.
    Result<ServiceDue::IntervalTable> intervals() const;
    // Puts the intervals of one model in place of its stored ones.
    Status
    writeIntervals(qint64 modelId,
                   const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services);

    // Marks a vehicle as contacted about a service on a day, as long as its newest job is the
    // one given.
    Status markContacted(const ContactMark& mark);
    Result<std::vector<ContactMark>> contactMarks() const;

    // Reads the same from any open connection (the worker's own).
    static Result<std::vector<ModelIntervals>> modelIntervals(DbSession& session);
    static Result<std::vector<ContactMark>> contactMarks(DbSession& session);
    static ServiceDue::IntervalTable tableOf(const std::vector<ModelIntervals>& models);
    // Puts the intervals of one model in place of its stored ones inside the transaction the
    // caller began on the session; refused when the model is not in the table "models".
    static Status
    putIntervals(DbSession& session, qint64 modelId,
                 const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services);

private:
    Database& m_database;
};
