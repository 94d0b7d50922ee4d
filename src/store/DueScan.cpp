#include "DueScan.h"

#include "DbSession.h"
#include "EngineLibrary.h"
#include "RecordStore.h"
#include "ReminderStore.h"

#include <QSqlError>
#include <QVariant>
#include <array>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace DueScan {

namespace {
// The slots read, in the order of the select list.
constexpr std::array<int, 12> ReadSlots{0, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 47};
// Their places in the select list.
enum Read {
    Sequence,
    CarType,
    EngineType,
    Licence,
    Distance,
    FirstService,
    SecondService,
    ThirdService,
    Customer,
    Telephone,
    Mobile,
    RecordDate
};

using R = Result<DueScanResult>;

struct Pass {
    DbSession& session;
    QString table;
    QString sequence;
    QString select;
    qint64 first = 0;
    qint64 last = 0;
    DueList& list;
    DueScanResult& result;
    const Progress& progress;

    // Reports the sequence numbers up to reached as read; false when the read is to stop.
    bool reached(qint64 reached)
    {
        const double done = double(std::min(reached, last) + 1 - first) / double(last + 1 - first);
        if (progress && !progress(done * 0.9)) {
            result.cancelled = true;
            return false;
        }
        return true;
    }
};

// The functions of the SQLite library that Qt's driver loaded (on Debian the system's library),
// found in it at run time: the program itself does not link a library of its own, so both work
// on one copy of the engine. None when no such library is loaded (a driver with an engine built
// in): the pass then reads through the driver.
struct Engine {
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;

    bool complete() const
    {
        return prepare && bindInt64 && step && reset && finalize && columnInt64 && columnText &&
               columnBytes && errcode && errmsg;
    }
};

const Engine* loadedEngine()
{
    static const Engine engine = [] {
        Engine found;
        const LoadedLibrary library("libsqlite3.so.0");
        if (!library)
            return found;
        library.take(found.prepare, "sqlite3_prepare_v2");
        library.take(found.bindInt64, "sqlite3_bind_int64");
        library.take(found.step, "sqlite3_step");
        library.take(found.reset, "sqlite3_reset");
        library.take(found.finalize, "sqlite3_finalize");
        library.take(found.columnInt64, "sqlite3_column_int64");
        library.take(found.columnText, "sqlite3_column_text");
        library.take(found.columnBytes, "sqlite3_column_bytes");
        library.take(found.errcode, "sqlite3_errcode");
        library.take(found.errmsg, "sqlite3_errmsg");
        return found;
    }();
    return engine.complete() ? &engine : nullptr;
}

// The connection's engine handle.
sqlite3* handleOf(DbSession& session)
{
    return driverHandle<sqlite3>(session, {"sqlite3*"});
}

QString engineFailure(const Engine& engine, sqlite3* handle)
{
    const int code = engine.errcode(handle) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return DbSession::inUseText();
    return QStringLiteral("the database refused a statement: %1")
        .arg(QString::fromUtf8(engine.errmsg(handle)));
}

// The pass over a file: slices of sequence numbers by the table's own order, the values read in
// place.
Status readFile(Pass& pass, const Engine& engine, sqlite3* handle)
{
    const QByteArray statement = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ?1 AND %3 < ?2")
                                     .arg(pass.select, pass.table, pass.sequence)
                                     .toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (engine.prepare(handle, statement.constData(), int(statement.size()), &prepared, nullptr) !=
        SQLITE_OK)
        return Status::failure(engineFailure(engine, handle));
    const auto finalize = [&engine](sqlite3_stmt* statement) { engine.finalize(statement); };
    const std::unique_ptr<sqlite3_stmt, decltype(finalize)> jobs(prepared, finalize);
    const auto text = [&engine, &jobs](int column) {
        const auto* bytes = reinterpret_cast<const char*>(engine.columnText(jobs.get(), column));
        return bytes ? QByteArrayView(bytes, engine.columnBytes(jobs.get(), column))
                     : QByteArrayView();
    };
    DueList& list = pass.list;
    for (qint64 from = pass.first; from <= pass.last; from += SliceSize) {
        engine.bindInt64(jobs.get(), 1, from);
        engine.bindInt64(jobs.get(), 2, from + SliceSize);
        int step = SQLITE_OK;
        while ((step = engine.step(jobs.get())) == SQLITE_ROW) {
            DueList::JobText job;
            job.sequence = engine.columnInt64(jobs.get(), Sequence);
            job.carType = text(CarType);
            job.engine = text(EngineType);
            job.licence = text(Licence);
            job.distance = text(Distance);
            job.recordDate = text(RecordDate);
            job.service =
                DueList::serviceOf(text(FirstService), text(SecondService), text(ThirdService));
            if (list.add(job))
                list.setCustomer(text(Customer), text(Telephone), text(Mobile));
            ++pass.result.jobs;
        }
        if (step != SQLITE_DONE) {
            const QString failure = engineFailure(engine, handle);
            engine.reset(jobs.get());
            return Status::failure(failure);
        }
        // Reset after each slice: the read lets go of the file between slices.
        engine.reset(jobs.get());
        if (!pass.reached(from + SliceSize - 1))
            return Status::success();
    }
    return Status::success();
}

// The functions of libpq that Qt's PostgreSQL driver loaded, found in it at run time as the
// SQLite functions above are: none when no such library is loaded (the pass then reads through
// the driver).
struct Client {
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQresultStatus) status = nullptr;
    decltype(&PQresultErrorMessage) errorMessage = nullptr;
    decltype(&PQntuples) rows = nullptr;
    decltype(&PQgetvalue) value = nullptr;
    decltype(&PQgetlength) length = nullptr;
    decltype(&PQgetisnull) isNull = nullptr;
    decltype(&PQclear) clear = nullptr;

    bool complete() const
    {
        return execParams && status && errorMessage && rows && value && length && isNull && clear;
    }
};

const Client* loadedClient()
{
    static const Client client = [] {
        Client found;
        const LoadedLibrary library("libpq.so.5");
        if (!library)
            return found;
        library.take(found.execParams, "PQexecParams");
        library.take(found.status, "PQresultStatus");
        library.take(found.errorMessage, "PQresultErrorMessage");
        library.take(found.rows, "PQntuples");
        library.take(found.value, "PQgetvalue");
        library.take(found.length, "PQgetlength");
        library.take(found.isNull, "PQgetisnull");
        library.take(found.clear, "PQclear");
        return found;
    }();
    return client.complete() ? &client : nullptr;
}

// The connection's client handle on a server.
PGconn* connectionOf(DbSession& session)
{
    // The driver names the type by the library's own name of the structure.
    return driverHandle<PGconn>(session, {"PGconn*", "pg_conn*"});
}

// The pass over a server database: slice after slice of jobs in sequence order, each slice
// taken whole (the bounds as values) and its values read in place as the server sent them.
Status readServer(Pass& pass, const Client& client, PGconn* connection)
{
    const QByteArray statement =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= $1::bigint ORDER BY %3 LIMIT $2::bigint")
            .arg(pass.select, pass.table, pass.sequence)
            .toUtf8();
    DueList& list = pass.list;
    qint64 from = pass.first;
    const QByteArray limit = QByteArray::number(SliceSize);
    while (from <= pass.last) {
        const QByteArray start = QByteArray::number(from);
        const char* values[2] = {start.constData(), limit.constData()};
        const auto clear = [&client](PGresult* result) { client.clear(result); };
        const std::unique_ptr<PGresult, decltype(clear)> slice(
            client.execParams(connection, statement.constData(), 2, nullptr, values, nullptr,
                              nullptr, 0),
            clear);
        if (!slice || client.status(slice.get()) != PGRES_TUPLES_OK)
            return Status::failure(
                QStringLiteral("the database refused a statement: %1")
                    .arg(slice ? QString::fromUtf8(client.errorMessage(slice.get())).trimmed()
                               : QStringLiteral("no answer from the server")));
        const auto text = [&client, &slice](int row, int column) {
            return client.isNull(slice.get(), row, column)
                       ? QByteArrayView()
                       : QByteArrayView(client.value(slice.get(), row, column),
                                        client.length(slice.get(), row, column));
        };
        const int rows = client.rows(slice.get());
        for (int row = 0; row < rows; ++row) {
            DueList::JobText job;
            job.sequence = std::strtoll(client.value(slice.get(), row, Sequence), nullptr, 10);
            job.carType = text(row, CarType);
            job.engine = text(row, EngineType);
            job.licence = text(row, Licence);
            job.distance = text(row, Distance);
            job.recordDate = text(row, RecordDate);
            job.service = DueList::serviceOf(text(row, FirstService), text(row, SecondService),
                                             text(row, ThirdService));
            if (list.add(job))
                list.setCustomer(text(row, Customer), text(row, Telephone), text(row, Mobile));
            from = job.sequence + 1;
        }
        pass.result.jobs += rows;
        if (rows < SliceSize)
            from = pass.last + 1; // nothing after this slice
        if (!pass.reached(from - 1))
            return Status::success();
    }
    return Status::success();
}

// The pass through the driver, on a server database (or on a file whose engine is not at hand):
// slice after slice of jobs in sequence order, each statement taking its bounds as values and
// each slice read whole before the next.
Status readThroughDriver(Pass& pass)
{
    DbSession& session = pass.session;
    QSqlQuery jobs = session.query();
    if (!jobs.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? ORDER BY %3 LIMIT ?")
                          .arg(pass.select, pass.table, pass.sequence)))
        return Status::failure(jobs.lastError().text());
    JobRecord job;
    qint64 from = pass.first;
    while (from <= pass.last) {
        jobs.bindValue(0, from);
        jobs.bindValue(1, SliceSize);
        if (!session.exec(jobs))
            return Status::failure(session.error());
        qint64 rows = 0;
        while (jobs.next()) {
            for (std::size_t k = 0; k < ReadSlots.size(); ++k)
                job[ReadSlots[k]] = jobs.value(int(k)).toString();
            pass.list.add(job);
            from = jobs.value(Sequence).toLongLong() + 1;
            ++rows;
        }
        if (jobs.lastError().isValid())
            return Status::failure(jobs.lastError().text());
        jobs.finish();
        pass.result.jobs += rows;
        if (rows < SliceSize)
            from = pass.last + 1; // nothing after this slice
        if (!pass.reached(from - 1))
            return Status::success();
    }
    return Status::success();
}
} // namespace

Result<DueScanResult> run(const DatabaseAddress& address, QDate today, int days,
                          const QLocale& locale, const Progress& progress)
{
    DbSession session(address, DbSession::Access::ReadOnly);
    if (!session.isOpen())
        return R::failure(
            QStringLiteral("the database cannot be opened for reading: %1").arg(session.error()));
    if (!session.isServer()) {
        QSqlQuery map = session.query();
        if (session.exec(map, QStringLiteral("PRAGMA mmap_size = 1073741824")))
            map.finish();
    }
    const Result<std::vector<ModelIntervals>> models = ReminderStore::modelIntervals(session);
    if (!models)
        return R::failure(models.error());
    const Result<std::vector<ContactMark>> marks = ReminderStore::contactMarks(session);
    if (!marks)
        return R::failure(marks.error());

    const Result<QStringList> names = recordColumnNames(session);
    if (!names)
        return R::failure(names.error());
    const QStringList& columns = names.value();

    DueScanResult result;
    DueList list(ReminderStore::tableOf(models.value()), locale);
    for (const ContactMark& mark : marks.value())
        list.markContacted(mark.licence, mark.service, mark.newestSequence);
    QStringList select;
    for (const int slot : ReadSlots)
        select << session.readColumn(columns.at(slot)); // see DbSession::readColumn
    Pass pass{session,
              session.quotedTable(RecordStore::TableName),
              columns.at(FieldSlots::Sequence),
              select.join(QStringLiteral(", ")),
              0,
              0,
              list,
              result,
              progress};
    QSqlQuery range = session.query();
    if (!session.exec(
            range,
            QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(pass.sequence, pass.table)))
        return R::failure(session.error());
    const bool any = range.next() && !range.value(0).isNull();
    if (any) {
        pass.first = range.value(0).toLongLong();
        pass.last = range.value(1).toLongLong();
    }
    range.finish();
    if (any) {
        const Engine* engine = session.isServer() ? nullptr : loadedEngine();
        sqlite3* handle = engine ? handleOf(session) : nullptr;
        const Client* client = session.isServer() ? loadedClient() : nullptr;
        PGconn* connection = client ? connectionOf(session) : nullptr;
        const Status read = handle       ? readFile(pass, *engine, handle)
                            : connection ? readServer(pass, *client, connection)
                                         : readThroughDriver(pass);
        if (!read)
            return R::failure(read.error());
        if (result.cancelled)
            return R::success(std::move(result));
    }
    result.vehicles = list.vehicles();
    result.skippedJobs = list.skippedJobs();
    result.entries = list.due(today, days);
    if (progress)
        progress(1.0);
    return R::success(std::move(result));
}

} // namespace DueScan
