#include "DatabaseCopy.h"

#include "CatalogueStore.h"
#include "Database.h"
#include "DbSession.h"
#include "RecordStore.h"
#include "ServerDialect.h"
#include "core/FieldTable.h"
#include "core/ModelRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace {
using Counts = std::vector<DatabaseCopy::TableCount>;
using R = Result<Counts>;

struct Table {
    QString name;
    QStringList columns; // quoted, in ordinal order
};

QStringList quotedColumns(DbSession& session, const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(session.database().driver()->escapeIdentifier(name, QSqlDriver::FieldName));
    return quoted;
}

Result<qint64> countOf(DbSession& session, const QString& table)
{
    QSqlQuery query = session.query();
    if (!session.exec(query,
                      QStringLiteral("SELECT count(*) FROM %1").arg(session.quotedTable(table))) ||
        !query.next())
        return Result<qint64>::failure(session.error());
    return Result<qint64>::success(query.value(0).toLongLong());
}

// Copies the rows of one table, column by column in ordinal order, in the order given.
Status copyRows(DbSession& source, DbSession& target, const QString& table,
                const QStringList& sourceColumns, const QStringList& targetColumns,
                const QString& order, const DatabaseCopy::Progress& progress)
{
    QSqlQuery read = source.streaming();
    if (!source.exec(read, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(sourceColumns.join(QStringLiteral(", ")),
                                    source.quotedTable(table), order)))
        return Status::failure(QStringLiteral("reading %1 failed: %2").arg(table, source.error()));
    QStringList marks;
    for (int c = 0; c < targetColumns.size(); ++c)
        marks.append(QStringLiteral("?"));
    const PreparedQuery insert = target.prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                     .arg(target.quotedTable(table),
                                                          targetColumns.join(QStringLiteral(", ")),
                                                          marks.join(QStringLiteral(", "))));
    if (!insert)
        return Status::failure(QStringLiteral("writing %1 failed: %2").arg(table, target.error()));
    qint64 rows = 0;
    while (read.next()) {
        for (int c = 0; c < targetColumns.size(); ++c) {
            const QVariant value = read.value(c);
            // Text stays text, Null stays Null; numbers go as the numbers they are.
            insert->bindValue(c, value);
        }
        if (!target.exec(*insert))
            return Status::failure(
                QStringLiteral("writing %1 failed: %2").arg(table, target.error()));
        if (progress && ++rows % 1000 == 0)
            progress(table, rows);
    }
    if (read.lastError().isValid())
        return Status::failure(
            QStringLiteral("reading %1 failed: %2").arg(table, read.lastError().text()));
    if (progress)
        progress(table, rows);
    return Status::success();
}

Result<QStringList> firstColumns(DbSession& session, const QString& table, int count)
{
    QSqlQuery probe = session.query();
    if (!session.exec(
            probe, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(session.quotedTable(table))))
        return Result<QStringList>::failure(session.error());
    const QSqlRecord record = probe.record();
    if (record.count() < count)
        return Result<QStringList>::failure(
            QStringLiteral("the table \"%1\" has %2 columns instead of %3")
                .arg(table)
                .arg(record.count())
                .arg(count));
    QStringList names;
    for (int c = 0; c < count; ++c)
        names.append(record.fieldName(c));
    return Result<QStringList>::success(quotedColumns(session, names));
}

// The highest sequence number the database ever gave (0 when none).
Result<qint64> highestGiven(DbSession& session)
{
    QSqlQuery query = session.query();
    const bool read =
        session.isServer()
            ? session.exec(query, QStringLiteral("SELECT pg_sequence_last_value(pg_get_serial_"
                                                 "sequence('\"CustomData\"', 'seq')::regclass)"))
            : session.exec(query, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = "
                                                 "'CustomData'"));
    if (!read)
        return Result<qint64>::failure(session.error());
    return Result<qint64>::success(query.next() ? query.value(0).toLongLong() : 0);
}

Status carryCounter(DbSession& source, DbSession& target)
{
    const Result<qint64> given = highestGiven(source);
    if (!given)
        return Status::failure(given.error());
    if (given.value() <= 0)
        return Status::success();
    QSqlQuery query = target.query();
    if (target.isServer()) {
        query.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"CustomData\"', "
                                     "'seq'), greatest(?, (SELECT coalesce(max(seq), 0) FROM "
                                     "\"CustomData\")))"));
        query.addBindValue(given.value());
    } else {
        // SQLite keeps the counter of an AUTOINCREMENT table in sqlite_sequence, one row a
        // table once a row went in.
        query.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = "
                                     "'CustomData'"));
        query.addBindValue(given.value());
        if (!target.exec(query))
            return Status::failure(target.error());
        if (query.numRowsAffected() == 1)
            return Status::success();
        query.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                     "('CustomData', ?)"));
        query.addBindValue(given.value());
    }
    if (!target.exec(query))
        return Status::failure(target.error());
    return Status::success();
}

// Puts every row of the source in place of the target's, within the target's transaction.
R copyInto(DbSession& source, DbSession& target, const DatabaseCopy::Progress& progress)
{
    // The target's own catalogue tables go first.
    {
        QSqlQuery old = target.query();
        if (!target.exec(old, QStringLiteral("SELECT item_table FROM models")))
            return R::failure(target.error());
        QStringList tables;
        while (old.next())
            tables.append(old.value(0).toString());
        old.finish();
        for (const QString& table : tables) {
            QSqlQuery drop = target.query();
            if (!target.exec(drop, QStringLiteral("DROP TABLE %1").arg(target.quotedTable(table))))
                return R::failure(target.error());
        }
    }
    for (const QString& table :
         {QStringLiteral("models"), RecordStore::ItemTableName, RecordStore::TableName}) {
        QSqlQuery clear = target.query();
        if (!target.exec(clear, QStringLiteral("DELETE FROM %1").arg(target.quotedTable(table))))
            return R::failure(target.error());
    }

    std::vector<Table> tables;
    const Result<QStringList> sourceRecords = recordColumnNames(source);
    const Result<QStringList> targetRecords = recordColumnNames(target);
    if (!sourceRecords || !targetRecords)
        return R::failure(sourceRecords ? targetRecords.error() : sourceRecords.error());
    const QStringList modelColumns{"model_id", "position",   "car_type",
                                   "engine",   "item_table", "retired"};
    const QStringList itemColumns{"seq",      "line_no",    "item_no", "name",  "part_number",
                                  "quantity", "unit_price", "amount",  "factor"};
    struct Step {
        QString table;
        QStringList from;
        QStringList to;
        QString order;
    };
    std::vector<Step> steps{{QStringLiteral("models"), quotedColumns(source, modelColumns),
                             quotedColumns(target, modelColumns), QStringLiteral("model_id")},
                            {RecordStore::TableName, sourceRecords.value(), targetRecords.value(),
                             sourceRecords.value().at(0)},
                            {RecordStore::ItemTableName, quotedColumns(source, itemColumns),
                             quotedColumns(target, itemColumns), QStringLiteral("seq, line_no")}};

    // The item table of each model of the source, made anew in the target.
    QStringList itemTables;
    {
        QSqlQuery models = source.query();
        if (!source.exec(models, QStringLiteral("SELECT item_table FROM models ORDER BY model_id")))
            return R::failure(source.error());
        while (models.next())
            itemTables.append(models.value(0).toString());
    }
    for (const QString& table : itemTables) {
        if (const std::optional<QString> problem = ModelRange::tableNameProblem(table))
            return R::failure(*problem);
        const Result<QStringList> from = firstColumns(source, table, ModelRange::ItemTableColumns);
        if (!from)
            return R::failure(from.error());
        QSqlQuery create = target.query();
        if (!target.exec(create, target.adapted(CatalogueStore::itemTableStatement(
                                     target.quotedTable(table)))))
            return R::failure(target.error());
        create.finish();
        const Result<QStringList> to = firstColumns(target, table, ModelRange::ItemTableColumns);
        if (!to)
            return R::failure(to.error());
        steps.push_back({table, from.value(), to.value(), source.insertionOrder()});
    }

    Counts counts;
    for (const Step& step : steps) {
        if (const Status copied =
                copyRows(source, target, step.table, step.from, step.to, step.order, progress);
            !copied)
            return R::failure(copied.error());
        const Result<qint64> read = countOf(source, step.table);
        const Result<qint64> written = countOf(target, step.table);
        if (!read || !written)
            return R::failure(read ? written.error() : read.error());
        counts.push_back({step.table, read.value(), written.value()});
        if (read.value() != written.value())
            return R::failure(QStringLiteral("the table %1 has %2 rows in the source but %3 in "
                                             "the copy")
                                  .arg(step.table)
                                  .arg(read.value())
                                  .arg(written.value()));
    }
    if (counts.size() != 3 + std::size_t(itemTables.size()))
        return R::failure(QStringLiteral("not every table was copied"));
    if (target.isServer() && !ServerDialect::fixCounters(target))
        return R::failure(target.error());
    // The next job gets the number after the highest the source ever gave, deleted jobs too.
    if (const Status counted = carryCounter(source, target); !counted)
        return R::failure(counted.error());
    return R::success(std::move(counts));
}

QString refusal(const DatabaseAddress& to, const QString& problem)
{
    return QStringLiteral("Nothing was copied to %1: %2.").arg(to.describe(), problem);
}
} // namespace

Result<Counts> DatabaseCopy::copy(const DatabaseAddress& from, const DatabaseAddress& to,
                                  bool replace, const Progress& progress)
{
    if (from == to)
        return R::failure(refusal(to, QStringLiteral("it is the source itself")));
    // The source must be a Garvex database; opening it brings an older layout up to date.
    if (!from.isServer() && !QFileInfo::exists(from.path()))
        return R::failure(
            QStringLiteral("Nothing was copied: %1 does not exist.").arg(from.describe()));
    {
        Database source(from);
        const DatabaseFile::Status status = source.prepare();
        if (!status.usable())
            return R::failure(QStringLiteral("Nothing was copied: %1").arg(status.message));
    }
    DbSession source(from);
    if (!source.isOpen())
        return R::failure(QStringLiteral("Nothing was copied: %1 cannot be read (%2).")
                              .arg(from.describe(), source.error()));

    if (!to.isServer()) {
        const QString path = to.path();
        if (QFileInfo::exists(path)) {
            if (!replace)
                return R::failure(refusal(to, QStringLiteral("the file exists; add --replace "
                                                             "to put the copy in its place")));
            Database target(to);
            const DatabaseFile::Status status = target.prepare();
            if (!status.usable())
                return R::failure(refusal(to, status.message));
            DbSession session(to);
            if (!session.isOpen() || !session.begin())
                return R::failure(refusal(to, session.error()));
            RollbackGuard guard(session);
            const R counts = copyInto(source, session, progress);
            if (!counts)
                return R::failure(refusal(to, counts.error()));
            if (!session.commit())
                return R::failure(refusal(to, session.error()));
            return counts;
        }
        // A new file is made complete under a name of its own, then put in place.
        const QFileInfo target(path);
        QTemporaryFile scratch(
            target.absoluteDir().filePath(target.fileName() + QStringLiteral(".copy-XXXXXX")));
        if (!scratch.open())
            return R::failure(refusal(to, scratch.errorString()));
        const QString scratchPath = scratch.fileName();
        scratch.close();
        scratch.remove();
        R counts = R::failure(QString());
        {
            Database made(DatabaseAddress::file(scratchPath));
            const DatabaseFile::Status status = made.prepare();
            if (!status.usable()) {
                QFile::remove(scratchPath);
                return R::failure(refusal(to, status.message));
            }
            DbSession session(scratchPath);
            if (!session.isOpen() || !session.begin()) {
                QFile::remove(scratchPath);
                return R::failure(refusal(to, session.error()));
            }
            counts = copyInto(source, session, progress);
            if (counts && !session.commit())
                counts = R::failure(session.error());
            if (!counts)
                session.rollback();
        }
        if (!counts || !QFile::rename(scratchPath, path)) {
            QFile::remove(scratchPath);
            return R::failure(
                refusal(to, counts ? QStringLiteral("the new file could not be put in place")
                                   : counts.error()));
        }
        return counts;
    }

    DbSession session(to);
    if (!session.isOpen())
        return R::failure(refusal(to, session.error()));
    const Result<bool> empty = Database::isEmptyServerDatabase(session);
    if (!empty)
        return R::failure(refusal(to, empty.error()));
    if (!empty.value()) {
        if (!replace)
            return R::failure(refusal(to, QStringLiteral("the database is not empty; add "
                                                         "--replace to put the copy in place of "
                                                         "what it holds")));
        Database target(to);
        const DatabaseFile::Status status = target.prepare();
        if (!status.usable())
            return R::failure(refusal(to, status.message));
    }
    if (!session.begin())
        return R::failure(refusal(to, session.error()));
    RollbackGuard guard(session);
    if (empty.value()) {
        if (const Status made = Database(to).createServerTables(session); !made)
            return R::failure(refusal(to, made.error()));
    }
    const R counts = copyInto(source, session, progress);
    if (!counts)
        return R::failure(refusal(to, counts.error()));
    if (!session.commit())
        return R::failure(refusal(to, session.error()));
    return counts;
}
