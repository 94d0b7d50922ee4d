#include "JobScan.h"

#include "DbSession.h"
#include "RecordStore.h"

#include <QSet>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <array>

namespace {
// The slots read, in the order of the select list.
constexpr std::array<int, 40> ReadSlots{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                        14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                        28, 29, 30, 31, 32, 33, 34, 37, 38, 39, 47, 50};
constexpr int DateColumn = 38;

// Each column as the connection reads many rows best (DbSession::readColumn).
QString selectList(const QStringList& columns, const DbSession& session)
{
    QStringList list;
    for (const int slot : ReadSlots)
        list << session.readColumn(columns.at(slot));
    return list.join(QStringLiteral(", "));
}

// On a server, one read-only snapshot for the life of the object: every statement of the read
// sees the database as it stood at the first, so the jobs and their item lines belong together
// and the dates counted first are those read after. It holds up no writer of any seat. On a
// file nothing is done: there a snapshot would keep every other program from writing.
class ServerSnapshot {
public:
    explicit ServerSnapshot(DbSession& session)
        : m_session(session)
    {
        if (!session.isServer())
            return;
        QSqlQuery begin = session.query();
        m_open = session.exec(begin, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ "
                                                    "ONLY"));
        m_failed = !m_open;
    }
    ~ServerSnapshot()
    {
        if (!m_open)
            return;
        // Nothing was written; should COMMIT fail, closing the connection ends the transaction.
        QSqlQuery end = m_session.query();
        end.exec(QStringLiteral("COMMIT"));
    }
    ServerSnapshot(const ServerSnapshot&) = delete;
    ServerSnapshot& operator=(const ServerSnapshot&) = delete;
    bool failed() const { return m_failed; }

private:
    DbSession& m_session;
    bool m_open = false;
    bool m_failed = false;
};

// Keeps a slot's text when it is the same as the last job's (most are: "0", "1", "False"), so
// that a job costs little copying.
void fill(const QSqlQuery& query, JobRecord& job)
{
    for (std::size_t k = 0; k < ReadSlots.size(); ++k) {
        QString text = query.value(int(k)).toString();
        QString& slot = job[ReadSlots[k]];
        if (slot != text)
            slot = std::move(text);
    }
}

// The item lines of the jobs a statement reads, by sequence number in job order.
using SliceItems = std::vector<std::pair<qint64, JobItemLine>>;

Status readItems(DbSession& session, QSqlQuery& items, SliceItems& read)
{
    read.clear();
    if (!session.exec(items))
        return Status::failure(session.error());
    while (items.next()) {
        JobItemLine line;
        line.itemNo = items.value(1).toInt();
        line.name = items.value(2).toString();
        line.lineNo = int(read.size()) + 1;
        read.emplace_back(items.value(0).toLongLong(), std::move(line));
    }
    if (items.lastError().isValid())
        return Status::failure(items.lastError().text());
    items.finish();
    return Status::success();
}
} // namespace

bool JobScan::isFilled(int slot)
{
    return std::find(ReadSlots.begin(), ReadSlots.end(), slot) != ReadSlots.end();
}

JobScan::JobScan(DatabaseAddress address)
    : m_address(std::move(address))
{}

JobScan::~JobScan() = default;

Result<qint64> JobScan::forEachJob(const Admit& admit, const Visit& visit,
                                   const Progress& progress) const
{
    using R = Result<qint64>;
    DbSession session(m_address, DbSession::Access::ReadOnly);
    if (!session.isOpen())
        return R::failure(
            QStringLiteral("the database cannot be opened for reading: %1").arg(session.error()));
    if (!session.isServer()) {
        // The file is read through a memory map where the system allows it: a read of many jobs
        // then copies no pages. The connection only reads; the program's writers never shrink
        // the file. A refusal only means that the pages are read as usual.
        QSqlQuery map = session.query();
        if (session.exec(map, QStringLiteral("PRAGMA mmap_size = 1073741824")))
            map.finish();
    }
    const ServerSnapshot snapshot(session);
    if (snapshot.failed())
        return R::failure(session.error());
    const Result<QStringList> names = recordColumnNames(session);
    if (!names)
        return R::failure(names.error());
    const QStringList& columns = names.value();
    const QString sequence = columns.at(FieldSlots::Sequence);
    const QString date = columns.at(FieldSlots::RecordDate);
    const QString table = session.quotedTable(RecordStore::TableName);
    const QString itemTable = session.quotedTable(RecordStore::ItemTableName);

    const Result<QString> itemKind = session.tableKind(RecordStore::ItemTableName);
    if (!itemKind)
        return R::failure(itemKind.error());
    const bool withItems = itemKind.value() == QLatin1String("table");

    // The record dates and how many jobs have each, from the index of the dates.
    QSqlQuery dates = session.query();
    if (!session.exec(dates,
                      QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %1").arg(date, table)))
        return R::failure(session.error());
    QVariantList wanted;
    QSet<QString> wantedTexts;
    qint64 allJobs = 0;
    qint64 wantedJobs = 0;
    while (dates.next()) {
        const QString text = dates.value(0).toString();
        const qint64 jobs = dates.value(1).toLongLong();
        allJobs += jobs;
        if (admit(text, jobs)) {
            wanted << dates.value(0);
            wantedTexts.insert(text);
            wantedJobs += jobs;
        }
    }
    if (dates.lastError().isValid())
        return R::failure(dates.lastError().text());
    dates.finish();
    if (wantedJobs == 0)
        return R::success(0);

    JobRecord job;
    SliceItems sliceItems;
    std::vector<JobItemLine> lines;
    qint64 count = 0;
    // Hands on the jobs a statement reads (those of a wanted date), each with its item lines.
    const auto handOn = [&](QSqlQuery& jobs, bool filter) -> Result<bool> {
        if (!session.exec(jobs))
            return Result<bool>::failure(session.error());
        std::size_t nextItem = 0;
        while (jobs.next()) {
            if (filter && !wantedTexts.contains(jobs.value(DateColumn).toString()))
                continue;
            fill(jobs, job);
            const qint64 seq = jobs.value(0).toLongLong();
            lines.clear();
            while (nextItem < sliceItems.size() && sliceItems[nextItem].first < seq)
                ++nextItem;
            for (; nextItem < sliceItems.size() && sliceItems[nextItem].first == seq; ++nextItem)
                lines.push_back(sliceItems[nextItem].second);
            ++count;
            if (!visit(job, lines)) {
                jobs.finish();
                return Result<bool>::success(false);
            }
        }
        if (jobs.lastError().isValid())
            return Result<bool>::failure(jobs.lastError().text());
        jobs.finish();
        return Result<bool>::success(true);
    };

    // Each statement's rows are read to their end (or the read stops) before the next statement
    // runs, so they may come one at a time: on a server a slice or a date is never held whole.
    if (wantedJobs * 3 < allJobs) {
        // A small share: the jobs of each wanted date through the index of the dates. A job
        // without a date has Null there, which no bound value equals: those have a statement of
        // their own.
        struct OfDate {
            QSqlQuery jobs;
            QSqlQuery items;
            bool prepared = false;
        };
        std::array<OfDate, 2> ofDate{OfDate{session.streaming(), session.streaming()},
                                     OfDate{session.streaming(), session.streaming()}};
        for (const QVariant& day : std::as_const(wanted)) {
            const bool undated = day.isNull();
            OfDate& statements = ofDate[undated ? 1 : 0];
            if (!statements.prepared) {
                const QString condition =
                    undated ? QStringLiteral("IS NULL") : QStringLiteral("= ?");
                if (!statements.jobs.prepare(
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 %4 ORDER BY %5")
                            .arg(selectList(columns, session), table, date, condition, sequence)))
                    return R::failure(statements.jobs.lastError().text());
                if (withItems &&
                    !statements.items.prepare(
                        QStringLiteral("SELECT i.seq, i.item_no, i.name FROM %1 AS i JOIN %2 AS "
                                       "j ON j.%3 = i.seq WHERE j.%4 %5 ORDER BY i.seq, i.line_no")
                            .arg(itemTable, table, sequence, date, condition)))
                    return R::failure(statements.items.lastError().text());
                statements.prepared = true;
            }
            sliceItems.clear();
            if (withItems) {
                if (!undated)
                    statements.items.bindValue(0, day);
                if (const Status read = readItems(session, statements.items, sliceItems); !read)
                    return R::failure(read.error());
            }
            if (!undated)
                statements.jobs.bindValue(0, day);
            const Result<bool> more = handOn(statements.jobs, false);
            if (!more)
                return R::failure(more.error());
            if (!more.value() || (progress && !progress(double(count) / double(wantedJobs))))
                break;
        }
        return R::success(count);
    }

    // Most jobs: the table in order, a slice of sequence numbers at a time.
    QSqlQuery range = session.query();
    if (!session.exec(range,
                      QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(sequence, table)))
        return R::failure(session.error());
    if (!range.next() || range.value(0).isNull())
        return R::success(0);
    const qint64 first = range.value(0).toLongLong();
    const qint64 last = range.value(1).toLongLong();
    range.finish();
    QSqlQuery jobs = session.streaming();
    QSqlQuery items = session.streaming();
    if (!jobs.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ? ORDER BY %3")
                          .arg(selectList(columns, session), table, sequence)))
        return R::failure(jobs.lastError().text());
    if (withItems && !items.prepare(QStringLiteral("SELECT seq, item_no, name FROM %1 WHERE seq "
                                                   ">= ? AND seq < ? ORDER BY seq, line_no")
                                        .arg(itemTable)))
        return R::failure(items.lastError().text());
    for (qint64 from = first; from <= last; from += SliceSize) {
        const qint64 to = from + SliceSize;
        sliceItems.clear();
        if (withItems) {
            items.bindValue(0, from);
            items.bindValue(1, to);
            if (const Status read = readItems(session, items, sliceItems); !read)
                return R::failure(read.error());
        }
        jobs.bindValue(0, from);
        jobs.bindValue(1, to);
        const Result<bool> more = handOn(jobs, true);
        if (!more)
            return R::failure(more.error());
        const double done = double(std::min(to, last + 1) - first) / double(last + 1 - first);
        if (!more.value() || (progress && !progress(done)))
            break;
    }
    return R::success(count);
}
