/*
 * Checks the job CSV format. The job header has one unique name per slot, in slot order. A job
 * record written through JobCsv::Writer must survive a read by the generic Csv reader. The items
 * file path is derived from the jobs file path.
 */
#include "core/Csv.h"
#include "core/JobCsv.h"

#include <QBuffer>
#include <QTest>

class tst_JobCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headersAreReadableAndKeyed();
    void writtenRecordsReadBackUnchanged();
    void itemsFileBesideTheJobsFile_data();
    void itemsFileBesideTheJobsFile();
};

void tst_JobCsv::headersAreReadableAndKeyed()
{
    const QStringList jobs = JobCsv::jobHeader();
    QCOMPARE(jobs.size(), FieldSlots::Count);
    QCOMPARE(QSet<QString>(jobs.begin(), jobs.end()).size(), FieldSlots::Count);
    QCOMPARE(jobs[FieldSlots::Licence], "Vihicle_License");
    QCOMPARE(jobs[FieldSlots::Telephone], "TEL");
    // The item header starts with the same column name as the job header.
    QCOMPARE(JobCsv::itemHeader().first(), jobs.first());
}

void tst_JobCsv::writtenRecordsReadBackUnchanged()
{
    RecordRow job;
    job[0] = "7";
    job[FieldSlots::CustomerName] = "Ann \"the\" Lee,\r\nJr.";
    job[FieldSlots::City] = "汽车 🚗";
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JobCsv::Writer writer(buffer);
    QVERIFY(writer.start(JobCsv::jobHeader()));
    QVERIFY(writer.write(JobCsv::jobFields(job)));
    // The writer puts the UTF-8 byte order mark before the header.
    QVERIFY(buffer.data().startsWith("\xEF\xBB\xBF"));
    const std::vector<Csv::Row> rows =
        Csv::Reader::readAll(Csv::decode(buffer.data()).text, Csv::Comma);
    // One header row and one record: the quoted CR LF in the name must not split the record in
    // two.
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows[1].fields[FieldSlots::CustomerName], *job[FieldSlots::CustomerName]);
    QCOMPARE(rows[1].fields[FieldSlots::City], *job[FieldSlots::City]);
    // A slot that was never set reads back as an empty field.
    QCOMPARE(rows[1].fields[FieldSlots::Licence], QString()); // Null
}

void tst_JobCsv::itemsFileBesideTheJobsFile_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QString>("items");
    QTest::newRow("csv") << "/w/jobs.csv"
                         << "/w/jobs-items.csv";
    // Only the last suffix is replaced, so the dots earlier in the name stay.
    QTest::newRow("dots in the name") << "/w/jobs 2026.12.csv"
                                      << "/w/jobs 2026.12-items.csv";
    // A path without a suffix gets -items.csv appended.
    QTest::newRow("no suffix") << "/w/jobs"
                               << "/w/jobs-items.csv";
}

void tst_JobCsv::itemsFileBesideTheJobsFile()
{
    QFETCH(QString, jobs);
    QFETCH(QString, items);
    QCOMPARE(JobCsv::itemsPathFor(jobs), items);
}

QTEST_GUILESS_MAIN(tst_JobCsv)
#include "tst_JobCsv.moc"
