#include "DueScan.h"

#include "DbSession.h"
#include "RecordStore.h"
#include "ReminderStore.h"

#include <QSet>
#include <QSqlError>
#include <QVariant>
#include <array>

namespace DueScan {

namespace {
// The slots read, in the order of the select list.
constexpr std::array<int, 12> ReadSlots{0, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 47};
} // namespace

Result<DueScanResult> run(const QString& databasePath, QDate today, int days, const QLocale& locale,
                          const Progress& progress)
{
    using R = Result<DueScanResult>;
    DbSession session(databasePath, DbSession::Access::ReadOnly);
    if (!session.isOpen())
        return R::failure(
            QStringLiteral("the database cannot be opened for reading: %1").arg(session.error()));
    QSqlQuery map = session.query();
    if (session.exec(map, QStringLiteral("PRAGMA mmap_size = 1073741824")))
        map.finish();
    const Result<std::vector<ModelIntervals>> models = ReminderStore::modelIntervals(session);
    if (!models)
        return R::failure(models.error());
    const Result<std::vector<ContactMark>> marks = ReminderStore::contactMarks(session);
    if (!marks)
        return R::failure(marks.error());
    QHash<QString, qint64> marked; // licence and service: the newest job when marked
    for (const ContactMark& mark : marks.value())
        marked.insert(mark.licence + QChar(0) + QString::number(mark.service), mark.newestSequence);

    const Result<QStringList> names = recordColumnNames(session);
    if (!names)
        return R::failure(names.error());
    const QStringList& columns = names.value();
    const QString table = session.quotedTable(RecordStore::TableName);
    const QString sequence = columns.at(FieldSlots::Sequence);

    DueScanResult result;
    DueList list(ReminderStore::tableOf(models.value()), locale);
    QSqlQuery range = session.query();
    if (!session.exec(range,
                      QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(sequence, table)))
        return R::failure(session.error());
    if (range.next() && !range.value(0).isNull()) {
        const qint64 first = range.value(0).toLongLong();
        const qint64 last = range.value(1).toLongLong();
        range.finish();
        QStringList select;
        for (const int slot : ReadSlots)
            select << QLatin1Char('+') + columns.at(slot); // see RecordStore::rowColumns
        QSqlQuery jobs = session.query();
        if (!jobs.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ?")
                              .arg(select.join(QStringLiteral(", ")), table, sequence)))
            return R::failure(jobs.lastError().text());
        JobRecord job;
        for (qint64 from = first; from <= last; from += SliceSize) {
            jobs.bindValue(0, from);
            jobs.bindValue(1, from + SliceSize);
            if (!session.exec(jobs))
                return R::failure(session.error());
            while (jobs.next()) {
                for (std::size_t k = 0; k < ReadSlots.size(); ++k)
                    job[ReadSlots[k]] = jobs.value(int(k)).toString();
                list.add(job);
                ++result.jobs;
            }
            if (jobs.lastError().isValid())
                return R::failure(jobs.lastError().text());
            jobs.finish();
            const double done =
                double(std::min(from + SliceSize, last + 1) - first) / double(last + 1 - first);
            if (progress && !progress(done * 0.9)) {
                result.cancelled = true;
                return R::success(std::move(result));
            }
        }
    } else {
        range.finish();
    }
    result.vehicles = list.vehicles();
    result.skippedJobs = list.skippedJobs();
    result.entries =
        list.due(today, days, [&marked](const QString& licence, int service, qint64 newest) {
            const auto mark = marked.constFind(licence + QChar(0) + QString::number(service));
            return mark != marked.cend() && *mark >= newest;
        });
    if (progress)
        progress(1.0);
    return R::success(std::move(result));
}

} // namespace DueScan
