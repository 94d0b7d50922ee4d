/*
 * Tests JobScan::forEachJob on whichever store StoreTarget picks from the environment, using a
 * database created fresh in init and dropped in cleanup. Each test fills the store with eleven
 * jobs through RecordStore::append, then runs forEachJob. Its first callback is told each date
 * with its job count and says whether that date is admitted. The second gets every admitted job
 * with its item lines and can stop the read, and the optional third gets progress. The checks
 * cover the jobs and lines handed over, the returned count, one question per date, release of the
 * database after a stopped read, and an error with no file made for a database that cannot be
 * opened.
 */
#include "StoreTarget.h"
#include "store/DbSession.h"
#include "store/JobScan.h"
#include "store/RecordStore.h"

#include <QTest>

// The read of the jobs for counting, on an SQLite file or a PostgreSQL server database
// (GARVEX_STORE, see StoreTarget).
class tst_JobScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void jobsOfTheDatesAdmitted_data();
    void jobsOfTheDatesAdmitted();
    void stopsWhenAsked();
    void unreadableDatabaseReported();

private:
    // Made in init and reset in cleanup, so every test function starts on a newly created
    // database.
    std::unique_ptr<StoreTarget> m_target;
};

namespace {
// The database member is declared before records, so it is constructed first and records is built
// on a finished Database.
struct Store {
    explicit Store(const DatabaseAddress& address)
        : database(address)
        , records(database)
    {}
    Database database;
    RecordStore records;
};

// Eleven jobs: dates A (jobs 1 and 4, with item lines), B (2 and 5), none (3), C (6 to 11).
// Two of eleven make the read go date by date, eight of eleven through the table in order.
void fill(const DatabaseAddress& address)
{
    Store store(address);
    // A null QString marks the job that gets no RecordDate at all; the scan reports such jobs
    // under the date "".
    const QStringList dates{"A", "B", QString(), "A", "B", "C", "C", "C", "C", "C", "C"};
    for (int k = 0; k < dates.size(); ++k) {
        RecordRow row;
        if (!dates[k].isNull())
            row[FieldSlots::RecordDate] = dates[k];
        // Car type, licence and total all carry the job number k + 1. For job 3 the total is
        // "TOTAL:1x1=$3", and the test's mid(10) cuts the ten characters "TOTAL:1x1=" to leave
        // "$3".
        row[FieldSlots::CarType] = QString::number(k + 1);
        // Every job has a licence, and the job callback returns false on seeing one, so a scan
        // that read this slot would stop at its first job.
        row[FieldSlots::Licence] = QStringLiteral("L%1").arg(k + 1);
        row[FieldSlots::TotalLine] = QStringLiteral("TOTAL:1x1=$%1").arg(k + 1);
        row[3] = QStringLiteral("1");
        std::optional<std::vector<JobItemLine>> items;
        // Only jobs 1 and 4 (k 0 and 3) get item lines; the others append with no item vector.
        if (k == 0)
            items = std::vector<JobItemLine>{{1, 3, "Oil filter", "", "", "", "", ""},
                                             {2, 7, "Wage", "", "", "", "", ""}};
        if (k == 3)
            items = std::vector<JobItemLine>{{1, 5, "Brake", "", "", "", "", ""}};
        // A failing QVERIFY here returns from fill only, but it still marks the calling test as
        // failed.
        QVERIFY(store.records.append(row, items));
    }
}
} // namespace

void tst_JobScan::init()
{
    m_target = std::make_unique<StoreTarget>(StoreTarget::fromEnvironment());
    QVERIFY2(m_target->problem().isEmpty(), qPrintable(m_target->problem()));
    QVERIFY2(m_target->create(), qPrintable(m_target->problem()));
}

void tst_JobScan::cleanup()
{
    m_target.reset();
}

void tst_JobScan::jobsOfTheDatesAdmitted_data()
{
    QTest::addColumn<QStringList>("admitted");
    QTest::addColumn<bool>("withoutItemTable");
    QTest::addColumn<QStringList>("visited"); // sequence, date, car type, total, lines
    const QString one = "1 A 1 $1 3:Oil filter,7:Wage";
    const QString four = "4 A 4 $4 5:Brake";
    // Date A alone admits two jobs, 1 and 4, with their lines in item order.
    QTest::newRow("one date, by the index") << QStringList{"A"} << false << QStringList{one, four};
    // The admitted "" selects the dateless job 3; its empty date and empty line list leave the
    // double and trailing spaces in "3  3 $3 ".
    QTest::newRow("jobs without a date") << QStringList{""} << false << QStringList{"3  3 $3 "};
    // A and C together admit eight of the eleven jobs, and they come back in table order: 1, 4,
    // then 6 to 11.
    QTest::newRow("most dates, in table order")
        << QStringList{"A", "C"} << false
        << QStringList{one,         four,        "6 C 6 $6 ",    "7 C 7 $7 ",
                       "8 C 8 $8 ", "9 C 9 $9 ", "10 C 10 $10 ", "11 C 11 $11 "};
    // With job_items dropped the jobs still arrive, each with an empty line list.
    QTest::newRow("a file without item lines")
        << QStringList{"A"} << true << QStringList{"1 A 1 $1 ", "4 A 4 $4 "};
    QTest::newRow("in order, without item lines")
        << QStringList{"A", "B", ""} << true
        << QStringList{"1 A 1 $1 ", "2 B 2 $2 ", "3  3 $3 ", "4 A 4 $4 ", "5 B 5 $5 "};
    // Nothing admitted: no job is visited and the read returns 0.
    QTest::newRow("none") << QStringList{} << false << QStringList{};
}

void tst_JobScan::jobsOfTheDatesAdmitted()
{
    QFETCH(QStringList, admitted);
    QFETCH(bool, withoutItemTable);
    QFETCH(QStringList, visited);
    const DatabaseAddress& address = m_target->address();
    fill(address);
    if (withoutItemTable)
        QVERIFY(m_target->run({QStringLiteral("DROP TABLE job_items")}));

    // Counts add up per date, so a date offered twice would show a doubled count in the comparison
    // below.
    QMap<QString, qint64> asked;
    QStringList seen;
    double lastDone = 0;
    const Result<qint64> read = JobScan(address).forEachJob(
        [&](const QString& date, qint64 jobs) {
            asked[date] += jobs;
            return admitted.contains(date);
        },
        [&](const JobRecord& job, const std::vector<JobItemLine>& lines) {
            QStringList items;
            for (const JobItemLine& line : lines)
                items << QStringLiteral("%1:%2").arg(line.itemNo).arg(line.name);
            // Each job becomes "sequence date cartype total lines", with lines joined as
            // itemNo:name and separated by commas.
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(job[FieldSlots::Sequence], job[FieldSlots::RecordDate],
                             job[FieldSlots::CarType], job[FieldSlots::TotalLine].mid(10),
                             items.join(QLatin1Char(',')));
            // Only the slots a count needs are read.
            if (!job[FieldSlots::Licence].isEmpty())
                return false;
            return true;
        },
        [&](double done) {
            lastDone = done;
            return true;
        });
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read.value(), qint64(visited.size()));
    QCOMPARE(seen, visited);
    // Every date is asked about once, with its number of jobs.
    QCOMPARE(asked, (QMap<QString, qint64>{{"", 1}, {"A", 2}, {"B", 2}, {"C", 6}}));
    // Progress is only checked when some job was visited, and the last value reported must be 1.0.
    if (!visited.isEmpty())
        QCOMPARE(lastDone, 1.0);
}

void tst_JobScan::stopsWhenAsked()
{
    const DatabaseAddress& address = m_target->address();
    fill(address);
    int visits = 0;
    const Result<qint64> read = JobScan(address).forEachJob(
        [](const QString&, qint64) { return true; },
        [&](const JobRecord&, const std::vector<JobItemLine>&) { return ++visits < 3; });
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read.value(), qint64(3));
    // The read let go of the database: another program writes at once.
    const int wait = DbSession::busyTimeout();
    // With no busy wait, the append fails at once if the stopped read still held a lock.
    DbSession::setBusyTimeout(0);
    const bool written = bool(Store(address).records.append(RecordRow()));
    // The wait is restored before the check, so a failure cannot leave it at zero.
    DbSession::setBusyTimeout(wait);
    QVERIFY(written);
}

void tst_JobScan::unreadableDatabaseReported()
{
    // A file that is not there, or a database the server does not have: told, nothing made.
    const bool server = m_target->kind() == StoreTarget::Kind::Server;
    const QString path = m_target->scratchFolder() + QStringLiteral("/gone.mdb");
    const DatabaseAddress gone =
        server ? m_target->address().withDatabaseName(QStringLiteral("garvex_no_such_database"))
               : DatabaseAddress::file(path);
    const Result<qint64> read = JobScan(gone).forEachJob(
        [](const QString&, qint64) { return true; },
        [](const JobRecord&, const std::vector<JobItemLine>&) { return true; });
    QVERIFY(!read);
    QVERIFY2(read.error().contains(QStringLiteral("cannot be opened")), qPrintable(read.error()));
    if (!server)
        QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(tst_JobScan)
#include "tst_JobScan.moc"
