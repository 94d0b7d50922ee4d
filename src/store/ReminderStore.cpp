/*
 * Reads and writes the service intervals of car models and the contact marks of vehicles whose
 * service is due, either on the database's own connection or on a session the caller passes in.
 * modelIntervals reads the models in list order, gives each a car-type position and an engine
 * position, and then fills in its intervals from service_intervals. tableOf turns that list into
 * an IntervalTable keyed by those positions, and intervals() chains the two. Each write
 * (writeIntervals through putIntervals, and markContacted) is one transaction, committed only
 * after every statement changed exactly one row. A table that is absent reads as no rows.
 */
#include "ReminderStore.h"

#include "Database.h"
#include "DbSession.h"

#include <QSqlError>
#include <QVariant>

namespace {
// On a file or a server alike.
Result<bool> hasTable(DbSession& session, const QString& name)
{
    // Only the kind "table" counts; any other kind the session reports for the name reads as no
    // table.
    const Result<QString> kind = session.tableKind(name);
    if (!kind)
        return Result<bool>::failure(kind.error());
    return Result<bool>::success(kind.value() == QLatin1String("table"));
}

QVariant nullable(const std::optional<qint64>& value)
{
    // An empty optional binds as a Null that still carries the integer type, so the column gets
    // Null and not zero.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

std::optional<qint64> optionalOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Null, non-numeric, zero and negative values all read as no value: 0 km or "abc" both give
    // nullopt.
    return ok && number > 0 ? std::optional<qint64>(number) : std::nullopt;
}
} // namespace

ReminderStore::ReminderStore(Database& database)
    : m_database(database)
{}

// Both tables are looked up first, so a failed lookup fails the whole read. Without "models" the
// list is empty; without "service_intervals" the models come back with default intervals.
Result<std::vector<ModelIntervals>> ReminderStore::modelIntervals(DbSession& session)
{
    using R = Result<std::vector<ModelIntervals>>;
    const Result<bool> hasModels = hasTable(session, QStringLiteral("models"));
    if (!hasModels)
        return R::failure(hasModels.error());
    const Result<bool> hasIntervals = hasTable(session, QStringLiteral("service_intervals"));
    if (!hasIntervals)
        return R::failure(hasIntervals.error());
    std::vector<ModelIntervals> models;
    if (!hasModels.value())
        return R::success(std::move(models));
    // Kept with the connection: the next due of one licence reads them at every job shown.
    const PreparedQuery query = session.prepared(QStringLiteral(
        "SELECT model_id, car_type, engine, retired FROM models ORDER BY position, model_id"));
    if (!query || !session.exec(*query))
        return R::failure(session.error());
    // The lists of the main window: car types in the order they first come, the engines of each
    // car type in model order (retired models keep their places).
    QStringList carTypes;
    std::vector<int> engines;
    while (query->next()) {
        ModelIntervals model;
        model.modelId = query->value(0).toLongLong();
        model.carType = query->value(1).toString();
        model.engine = query->value(2).toString();
        model.retired = query->value(3).toInt() != 0;
        // A linear search keeps car types in first-seen order. Models (A,e1), (B,e2), (A,e3) give
        // A position 0 with engines 0 and 1, and B position 1 with engine 0.
        qsizetype carType = carTypes.indexOf(model.carType);
        if (carType < 0) {
            carType = carTypes.size();
            carTypes << model.carType;
            engines.push_back(0);
        }
        model.carTypePosition = int(carType);
        // The post-increment hands this model the car type's current engine count and moves the
        // count on for the next model of that type.
        model.enginePosition = engines[std::size_t(carType)]++;
        models.push_back(std::move(model));
    }
    if (query->lastError().isValid())
        return R::failure(query->lastError().text());
    if (!hasIntervals.value())
        return R::success(std::move(models));
    const PreparedQuery intervals = session.prepared(
        QStringLiteral("SELECT model_id, service, km, months FROM service_intervals"));
    if (!intervals || !session.exec(*intervals))
        return R::failure(session.error());
    while (intervals->next()) {
        const qint64 id = intervals->value(0).toLongLong();
        const int service = intervals->value(1).toInt();
        // A service number outside 1 to ServiceCount is skipped and fills no slot.
        if (service < 1 || service > ServiceDue::ServiceCount)
            continue;
        // The loop does not stop at the first match: every model with this id gets the interval.
        for (ModelIntervals& model : models) {
            if (model.modelId != id)
                continue;
            ServiceDue::Interval& interval = model.services[std::size_t(service - 1)];
            interval.km = optionalOf(intervals->value(2));
            // Unlike km, which is overwritten even with an empty value, months is only set for a
            // positive value; otherwise the model keeps its default months.
            if (const std::optional<qint64> months = optionalOf(intervals->value(3)))
                interval.months = int(*months);
        }
    }
    if (intervals->lastError().isValid())
        return R::failure(intervals->lastError().text());
    return R::success(std::move(models));
}

ServiceDue::IntervalTable ReminderStore::tableOf(const std::vector<ModelIntervals>& models)
{
    // Every service slot of every model is set, retired models and models without stored intervals
    // included, the latter with default intervals.
    ServiceDue::IntervalTable table;
    for (const ModelIntervals& model : models)
        for (int service = 1; service <= ServiceDue::ServiceCount; ++service)
            table.set(model.carTypePosition, model.enginePosition, service,
                      model.services[std::size_t(service - 1)]);
    return table;
}

Result<std::vector<ModelIntervals>> ReminderStore::modelIntervals() const
{
    const Result<DbSession*> session = m_database.connection();
    if (!session)
        return Result<std::vector<ModelIntervals>>::failure(session.error());
    return modelIntervals(*session.value());
}

Result<ServiceDue::IntervalTable> ReminderStore::intervals() const
{
    const Result<std::vector<ModelIntervals>> models = modelIntervals();
    if (!models)
        return Result<ServiceDue::IntervalTable>::failure(models.error());
    return Result<ServiceDue::IntervalTable>::success(tableOf(models.value()));
}

Status ReminderStore::writeIntervals(
    qint64 modelId, const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services)
{
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return Status::failure(session.error());
    const RollbackGuard guard(session);
    // Every return between begin and commit leaves the transaction uncommitted.
    if (const Status put = putIntervals(session, modelId, services); !put)
        return put;
    if (!session.commit())
        return Status::failure(session.error());
    return Status::success();
}

Status ReminderStore::putIntervals(
    DbSession& session, qint64 modelId,
    const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services)
{
    QSqlQuery model = session.query();
    // The write is refused unless exactly one model row has this id.
    model.prepare(QStringLiteral("SELECT count(*) FROM models WHERE model_id = ?"));
    model.addBindValue(modelId);
    if (!session.exec(model) || !model.next())
        return Status::failure(session.error());
    if (model.value(0).toInt() != 1)
        return Status::failure(QStringLiteral("The model is no longer in the catalogue."));
    // The count's result is released before the writes use the same session.
    model.finish();
    // All ServiceCount services are written, the empty ones as Null, so the model's stored
    // intervals are replaced as a whole.
    for (int service = 1; service <= ServiceDue::ServiceCount; ++service) {
        const ServiceDue::Interval& interval = services[std::size_t(service - 1)];
        QSqlQuery write = session.query();
        // The same form on a file and on a server.
        write.prepare(QStringLiteral("INSERT INTO service_intervals (model_id, service, km, "
                                     "months) VALUES (?, ?, ?, ?) ON CONFLICT (model_id, service) "
                                     "DO UPDATE SET km = excluded.km, months = excluded.months"));
        write.addBindValue(modelId);
        write.addBindValue(service);
        write.addBindValue(nullable(interval.km));
        write.addBindValue(
            nullable(interval.months ? std::optional<qint64>(*interval.months) : std::nullopt));
        if (!session.exec(write))
            return Status::failure(session.error());
        // Each upsert must change exactly one row; otherwise the write fails and nothing of this
        // model is committed by writeIntervals.
        if (write.numRowsAffected() != 1)
            return Status::failure(QStringLiteral("the interval was not stored"));
    }
    return Status::success();
}

Status ReminderStore::markContacted(const ContactMark& mark)
{
    // The mark is checked before any connection is opened: a service of 0 or an invalid day is
    // refused.
    if (mark.service < 1 || mark.service > ServiceDue::ServiceCount || !mark.contactedOn.isValid())
        return Status::failure(QStringLiteral("no service or day to mark"));
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return Status::failure(session.error());
    const RollbackGuard guard(session);
    QSqlQuery write = session.query();
    write.prepare(QStringLiteral("INSERT INTO service_contacts (licence, service, contacted_on, "
                                 "last_seq) VALUES (?, ?, ?, ?) ON CONFLICT (licence, service) DO "
                                 "UPDATE SET contacted_on = excluded.contacted_on, "
                                 "last_seq = excluded.last_seq"));
    // A Null licence is stored as empty text, because a unique key treats Nulls as distinct and ON
    // CONFLICT would then never match a mark stored earlier.
    write.addBindValue(mark.licence.isNull() ? QString(QLatin1String("")) : mark.licence);
    write.addBindValue(mark.service);
    // The day is stored as ISO text, the form contactMarks parses back.
    write.addBindValue(mark.contactedOn.toString(Qt::ISODate));
    write.addBindValue(mark.newestSequence);
    if (!session.exec(write))
        return Status::failure(session.error());
    if (write.numRowsAffected() != 1)
        return Status::failure(QStringLiteral("the mark was not stored"));
    if (!session.commit())
        return Status::failure(session.error());
    return Status::success();
}

Result<std::vector<ContactMark>> ReminderStore::contactMarks(DbSession& session)
{
    using R = Result<std::vector<ContactMark>>;
    std::vector<ContactMark> marks;
    const Result<bool> has = hasTable(session, QStringLiteral("service_contacts"));
    if (!has)
        return R::failure(has.error());
    if (!has.value())
        return R::success(std::move(marks));
    QSqlQuery query = session.query();
    // Unlike the models query, this one is not prepared and kept with the connection.
    if (!session.exec(query, QStringLiteral("SELECT licence, service, contacted_on, last_seq "
                                            "FROM service_contacts")))
        return R::failure(session.error());
    while (query.next())
        marks.push_back({query.value(0).toString(), query.value(1).toInt(),
                         QDate::fromString(query.value(2).toString(), Qt::ISODate),
                         query.value(3).toLongLong()});
    if (query.lastError().isValid())
        return R::failure(query.lastError().text());
    return R::success(std::move(marks));
}

Result<std::vector<ContactMark>> ReminderStore::contactMarks() const
{
    // Reads on the database's connection; the static overload serves a session opened elsewhere.
    const Result<DbSession*> session = m_database.connection();
    if (!session)
        return Result<std::vector<ContactMark>>::failure(session.error());
    return contactMarks(*session.value());
}
