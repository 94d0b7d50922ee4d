/*
 * Builds the history of stored jobs. Each job becomes a HistoryVisit that holds its stored texts,
 * the values read back from them and its item list. visits then orders these newest first and
 * counts the kilometres driven between them for each licence. newestOf applies the same ordering
 * to plain records and returns an index into its input.
 */
#include "VehicleHistory.h"

#include "FieldTable.h"
#include "JobFacts.h"

namespace VehicleHistory {

QString shownTotal(const QString& totalLine)
{
    // The last "=$" is used, so "a =$ 5 =$ 1,062 " yields "1,062"; a line without the mark gives
    // empty text.
    const qsizetype mark = totalLine.lastIndexOf(QStringLiteral("=$"));
    return mark < 0 ? QString() : totalLine.mid(mark + 2).trimmed();
}

namespace {
HistoryVisit visitOf(const StoredJob& job, const ItemNameOf& itemName)
{
    using namespace FieldSlots;
    const JobRecord& r = job.record;
    HistoryVisit visit;
    visit.sequence = r[Sequence].toLongLong();
    visit.licence = r[Licence];
    visit.customer = r[CustomerName];
    visit.telephone = r[Telephone];
    visit.date = r[RecordDate];
    visit.time = r[RecordTime];
    visit.fileNumber = r[FileNumber];
    visit.distance = r[Distance];
    visit.day = JobFacts::recordDate(r[RecordDate]);
    visit.km = JobFacts::distanceKm(r[Distance]);
    visit.service = JobFacts::serviceName(JobFacts::serviceType(r));
    visit.total = shownTotal(r[TotalLine]);
    visit.totalAmount = JobFacts::factoredTotal(r[TotalLine]);
    // Saved lines take precedence; the record's ticked boxes are read only for a job without
    // lines.
    if (!job.lines.empty()) {
        visit.keptLines = true;
        for (const JobItemLine& line : job.lines)
            visit.items << (line.name.isEmpty()
                                ? QStringLiteral("item %1").arg(line.itemNo)
                                : QString::number(line.itemNo) + QLatin1Char('.') + line.name);
        if (job.taken)
            visit.linesNote = JobItems::takenNote(*job.taken, job.lines, r[TotalLine]);
    } else {
        for (int box = FirstItem; box <= LastItem; ++box) {
            if (!r.isTicked(box))
                continue;
            // Without a callback, or when it returns empty text, a box is listed by its number, as
            // "item 7".
            const QString name = itemName ? itemName(r, box) : QString();
            visit.items << (name.isEmpty() ? QStringLiteral("item %1").arg(box)
                                           : QString::number(box) + QLatin1Char('.') + name);
        }
    }
    return visit;
}
} // namespace

std::vector<HistoryVisit> visits(const std::vector<StoredJob>& jobs, const ItemNameOf& itemName)
{
    std::vector<HistoryVisit> result;
    result.reserve(jobs.size());
    for (const StoredJob& job : jobs)
        result.push_back(visitOf(job, itemName));
    orderNewestFirst(result);
    // Oldest to newest, each distance against the last one known before it of the same vehicle
    // (a customer's jobs may be of several); a visit whose date cannot be read has no place in
    // that order.
    countDriven(result, [](const HistoryVisit& visit) { return visit.licence; });
    return result;
}

int newestOf(const std::vector<JobRecord>& jobs)
{
    struct Dated {
        std::optional<QDate> day;
        qint64 sequence = 0;
        // index records each record's place in jobs, because the sort moves the entries.
        int index = 0;
    };
    std::vector<Dated> dated;
    for (std::size_t k = 0; k < jobs.size(); ++k)
        dated.push_back({JobFacts::recordDate(jobs[k][FieldSlots::RecordDate]),
                         jobs[k][FieldSlots::Sequence].toLongLong(), int(k)});
    if (dated.empty())
        return -1;
    // Records with equal date and sequence keep their input order in the stable sort, so the
    // earlier one wins.
    orderNewestFirst(dated);
    return dated.front().index;
}

} // namespace VehicleHistory
