/*
 * Gives item lines to the jobs that have none in the item table yet, costed from the catalogue
 * table of each job's car and engine type, and adds a mark row for each such job. take reads the
 * record table's column names and the map of catalogue tables, then pages through the jobs that
 * lack lines in sequence order, SliceSize at a time. Each job with a ticked box yields its lines
 * through one RowWriter and its mark through another. Catalogues are read when first needed and
 * kept for the run. take begins and commits nothing itself.
 */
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
// Rows go in by this many to a statement (a server answers each statement once).
constexpr int RowsPerInsert = 100;

// Collects the rows of a table and writes them by RowsPerInsert to a statement, each value
// bound.
class RowWriter {
public:
    // The head names the quoted table and the columns as given, unquoted. The marks are one
    // bracketed group with a '?' per column, so three columns give "(?, ?, ?)". Each row added
    // must hold one value per column, in column order.
    RowWriter(DbSession& session, const QString& table, const QStringList& columns)
        : m_session(session)
        , m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                     .arg(session.quotedTable(table), columns.join(QStringLiteral(", "))))
        , m_marks(QStringLiteral("(%1)").arg(
              QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))))
    {}

    // Writes the buffer once it holds RowsPerInsert rows, so the 100th add sends rows 1 to 100 in
    // one statement.
    Status add(QVariantList row)
    {
        m_rows.push_back(std::move(row));
        return int(m_rows.size()) < RowsPerInsert ? Status::success() : flush();
    }

    // One statement with as many mark groups as buffered rows. An empty buffer does nothing.
    Status flush()
    {
        if (m_rows.empty())
            return Status::success();
        const PreparedQuery insert = m_session.prepared(
            m_head + QStringList(qsizetype(m_rows.size()), m_marks).join(QStringLiteral(", ")));
        if (!insert)
            return Status::failure(m_session.error());
        // Values are bound at one running position across rows: with nine columns, the second
        // row's first value goes to position 9.
        int position = 0;
        for (const QVariantList& row : m_rows) {
            for (const QVariant& value : row)
                insert->bindValue(position++, value);
        }
        // The buffer is emptied before the statement runs, so after a failure its rows are not
        // sent again.
        m_rows.clear();
        if (!m_session.exec(*insert))
            return Status::failure(m_session.error());
        return Status::success();
    }

private:
    DbSession& m_session;
    QString m_head;
    QString m_marks;
    std::vector<QVariantList> m_rows;
};

// A null string becomes empty text, so the column gets '' rather than Null.
QVariant text(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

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

    // The sequence number comes first, then every item slot, then car type, engine type and total
    // line: the order the reading below and the Column constants depend on.
    QStringList read{QStringLiteral("c.") + column.at(FieldSlots::Sequence)};
    for (int slot = FieldSlots::FirstItem; slot <= FieldSlots::LastItem; ++slot)
        read << QStringLiteral("c.") + column.at(slot);
    for (const int slot : {FieldSlots::CarType, FieldSlots::EngineType, FieldSlots::TotalLine})
        read << QStringLiteral("c.") + column.at(slot);
    const QString seq = QStringLiteral("c.") + column.at(FieldSlots::Sequence);
    const QString items = session.quotedTable(RecordStore::ItemTableName);
    // Keyset paging takes up to SliceSize jobs above the last sequence number seen that have no
    // item line yet. Starting from -1 takes every sequence number from 0 up.
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 c WHERE %3 > ? AND NOT EXISTS (SELECT 1 FROM %4 i "
                       "WHERE i.seq = %3) ORDER BY %3 LIMIT %5")
            .arg(read.join(QStringLiteral(", ")), session.quotedTable(RecordStore::TableName), seq,
                 items)
            .arg(SliceSize);
    RowWriter lines(session, RecordStore::ItemTableName,
                    {"seq", "line_no", "item_no", "name", "part_number", "quantity", "unit_price",
                     "amount", "factor"});
    RowWriter marks(session, RecordStore::TakenLinesTableName,
                    {"seq", "taken_on", "catalogue_total"});
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const RegionalFormat format = RegionalFormat::system();
    // Each model's catalogue is read once; a model whose table cannot be read has none.
    std::map<QString, std::optional<ItemGrid>> grids;
    const ItemGrid none;
    // A job with no catalogue table for its pair of positions costs against the empty grid. An
    // unreadable table is cached as nullopt, so it is tried once. The reference returned stays
    // valid as more grids are added, because std::map does not move its elements.
    const auto catalogueOf = [&](const JobRecord& job) -> const ItemGrid& {
        const auto table =
            tables->find({job.position(FieldSlots::CarType), job.position(FieldSlots::EngineType)});
        if (table == tables->end())
            return none;
        auto known = grids.find(table->second);
        if (known == grids.end()) {
            ItemGrid grid;
            const Status readable = CatalogueStore::readItemTable(session, table->second, grid);
            known =
                grids
                    .emplace(table->second, readable ? std::optional<ItemGrid>(grid) : std::nullopt)
                    .first;
        }
        return known->second ? *known->second : none;
    };

    qint64 after = -1;
    for (;;) {
        // The query lives only in this block, so the slice is read whole and the query is closed
        // before any line is written.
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
                // Item slot n is read from select column n. This lines up only when the item slots
                // are numbered from 1, right after the sequence number.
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
        // The cursor moves past the whole slice, including jobs skipped below, so no job is taken
        // twice in one run.
        after = slice.back().first;
        for (const auto& [sequence, job] : slice) {
            if (!job.anyItemTicked())
                continue;
            const ItemGrid& grid = catalogueOf(job);
            for (const JobItemLine& line : JobItems::asCosted(grid, job)) {
                if (const Status added =
                        lines.add({sequence, line.lineNo, line.itemNo, text(line.name),
                                   text(line.partNumber), text(line.quantity), text(line.unitPrice),
                                   text(line.amount), text(line.factor)});
                    !added)
                    return added;
            }
            // Each job with a ticked box gets one mark: today's date in ISO form and the catalogue
            // total in the system's regional format.
            if (const Status added =
                    marks.add({sequence, today, JobItems::catalogueTotal(grid, job, format)});
                !added)
                return added;
        }
        // A full slice may also be the last one; then the next query returns nothing and the loop
        // ends there.
        if (int(slice.size()) < SliceSize)
            break;
    }
    // The rows still buffered are written here, lines before marks.
    if (const Status written = lines.flush(); !written)
        return written;
    return marks.flush();
}

} // namespace OlderJobLines
