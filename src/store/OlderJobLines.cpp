#include "OlderJobLines.h"

#include "CatalogueStore.h"
#include "DbSession.h"
#include "RecordStore.h"
#include "core/FieldTable.h"
#include "core/JobItems.h"

#include <QDate>
#include <QSqlError>
#include <QVariant>
#include <map>
#include <optional>

namespace OlderJobLines {

namespace {
// Jobs are read a slice at a time, the slice whole before its lines are written: the same on
// a file and on a server, and never more than a slice in memory.
constexpr int SliceSize = 500;

// The slots read of each job, in the order of the select list after the sequence number.
constexpr int CarTypeColumn = FieldSlots::LastItem + 1;
constexpr int EngineColumn = CarTypeColumn + 1;
constexpr int TotalColumn = EngineColumn + 1;
} // namespace

Status take(DbSession& session)
{
    const Result<QStringList> names = recordColumnNames(session);
    if (!names)
        return Status::failure(names.error());
    const QStringList& column = names.value();
    const Result<std::map<std::pair<int, int>, QString>> tables =
        CatalogueStore::itemTablesByPosition(session);
    if (!tables)
        return Status::failure(tables.error());

    QStringList read{QStringLiteral("c.") + column.at(FieldSlots::Sequence)};
    for (int slot = FieldSlots::FirstItem; slot <= FieldSlots::LastItem; ++slot)
        read << QStringLiteral("c.") + column.at(slot);
    for (const int slot : {FieldSlots::CarType, FieldSlots::EngineType, FieldSlots::TotalLine})
        read << QStringLiteral("c.") + column.at(slot);
    const QString seq = QStringLiteral("c.") + column.at(FieldSlots::Sequence);
    const QString items = session.quotedTable(RecordStore::ItemTableName);
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 c WHERE %3 > ? AND NOT EXISTS (SELECT 1 FROM %4 i "
                       "WHERE i.seq = %3) ORDER BY %3 LIMIT %5")
            .arg(read.join(QStringLiteral(", ")), session.quotedTable(RecordStore::TableName), seq,
                 items)
            .arg(SliceSize);
    const QString insertLine =
        QStringLiteral("INSERT INTO %1 (seq, line_no, item_no, name, part_number, quantity, "
                       "unit_price, amount, factor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(items);
    const QString insertMark =
        QStringLiteral("INSERT INTO %1 (seq, taken_on, catalogue_total) VALUES (?, ?, ?)")
            .arg(session.quotedTable(RecordStore::TakenLinesTableName));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const RegionalFormat format = RegionalFormat::system();
    // Each model's catalogue is read once; a model whose table cannot be read has none.
    std::map<QString, std::optional<ItemGrid>> grids;
    const auto catalogueOf = [&](const JobRecord& job) -> std::optional<ItemGrid> {
        const auto table =
            tables->find({job.position(FieldSlots::CarType), job.position(FieldSlots::EngineType)});
        if (table == tables->end())
            return std::nullopt;
        auto known = grids.find(table->second);
        if (known == grids.end()) {
            ItemGrid grid;
            const Status readable = CatalogueStore::readItemTable(session, table->second, grid);
            known =
                grids
                    .emplace(table->second, readable ? std::optional<ItemGrid>(grid) : std::nullopt)
                    .first;
        }
        return known->second;
    };

    qint64 after = -1;
    for (;;) {
        std::vector<std::pair<qint64, JobRecord>> slice;
        {
            QSqlQuery jobs = session.query();
            if (!jobs.prepare(select))
                return Status::failure(jobs.lastError().text());
            jobs.addBindValue(after);
            if (!session.exec(jobs))
                return Status::failure(session.error());
            while (jobs.next()) {
                JobRecord job;
                for (int slot = FieldSlots::FirstItem; slot <= FieldSlots::LastItem; ++slot)
                    job[slot] = jobs.value(slot).toString();
                job[FieldSlots::CarType] = jobs.value(CarTypeColumn).toString();
                job[FieldSlots::EngineType] = jobs.value(EngineColumn).toString();
                job[FieldSlots::TotalLine] = jobs.value(TotalColumn).toString();
                slice.emplace_back(jobs.value(0).toLongLong(), std::move(job));
            }
            if (jobs.lastError().isValid())
                return Status::failure(jobs.lastError().text());
        }
        if (slice.empty())
            break;
        after = slice.back().first;
        for (const auto& [sequence, job] : slice) {
            if (!job.anyItemTicked())
                continue;
            const ItemGrid grid = catalogueOf(job).value_or(ItemGrid());
            for (const JobItemLine& line : JobItems::asCosted(grid, job)) {
                const PreparedQuery insert = session.prepared(insertLine);
                if (!insert)
                    return Status::failure(session.error());
                int position = 0;
                insert->bindValue(position++, sequence);
                insert->bindValue(position++, line.lineNo);
                insert->bindValue(position++, line.itemNo);
                for (const QString* text : {&line.name, &line.partNumber, &line.quantity,
                                            &line.unitPrice, &line.amount, &line.factor})
                    insert->bindValue(position++,
                                      text->isNull() ? QString(QLatin1String("")) : *text);
                if (!session.exec(*insert))
                    return Status::failure(session.error());
            }
            const PreparedQuery mark = session.prepared(insertMark);
            if (!mark)
                return Status::failure(session.error());
            mark->bindValue(0, sequence);
            mark->bindValue(1, today);
            mark->bindValue(2, JobItems::catalogueTotal(grid, job, format));
            if (!session.exec(*mark))
                return Status::failure(session.error());
        }
        if (int(slice.size()) < SliceSize)
            break;
    }
    return Status::success();
}

} // namespace OlderJobLines
