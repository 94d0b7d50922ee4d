/*
 * Pins the text of the record report built straight from a job record, with no window involved.
 * knownJob fills a record the way the window captures it. RecordReport::table turns that record
 * into a table of lines, and RecordReport::compose joins the table with the item lines into the
 * report. The report is then compared line by line with a stored fixture, while a data-driven test
 * checks the service line and the fixed widths that empty fields keep.
 */
#include "Fixtures.h"
#include "core/RecordReport.h"

#include <QTest>

namespace {
// The job of the known-job fixture, as the window captures it.
JobRecord knownJob()
{
    JobRecord job;
    // Boxes 1, 3 and 5 are ticked, matching the three item lines numbered 1, 3 and 5 that the test
    // passes to compose.
    for (int box = 1; box <= 32; ++box)
        job[box] = box == 1 || box == 3 || box == 5 ? "1" : "0";
    job[FieldSlots::CarType] = "2";
    job[FieldSlots::EngineType] = "1";
    job[FieldSlots::Licence] = "ABC_12345";
    job[FieldSlots::Distance] = "12000KM";
    job[37] = "True";
    job[38] = "False";
    job[39] = "False";
    job[FieldSlots::CustomerName] = "Ann Lee";
    job[FieldSlots::Telephone] = "555-0101";
    job[FieldSlots::Mobile] = "0912-000-111";
    job[FieldSlots::City] = "Springfield";
    job[FieldSlots::Address] = "1 Main St";
    job[FieldSlots::IdentityNumber] = "A123456789";
    job[FieldSlots::FileNumber] = "F0001";
    job[FieldSlots::RecordDate] = "12 Dec 2026";
    job[FieldSlots::RecordTime] = "09:30:15";
    job[FieldSlots::CoverCount] = "0";
    job[FieldSlots::TotalLine] = "TOTAL:445x1.2=$534";
    return job;
}
} // namespace

// The report composed from a job record alone, without a window.
class tst_ReportComposition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownJobFromItsRecord();
    void serviceLineAndEmptyFields_data();
    void serviceLineAndEmptyFields();
};

void tst_ReportComposition::knownJobFromItsRecord()
{
    const QStringList report =
        RecordReport::compose(RecordReport::table(knownJob(), "E32", "M60_1"),
                              {"1.Engine oil 5W-30>>7.5x40=$300", "3.Oil filter>>1x45=$45",
                               "5.Oil service wage>>1.25x80=$100"});
    const QStringList expected = fixtureLines("known-job.txt");
    // Sizes are compared first, so a report that is too short or too long fails here rather than
    // on an index past the end; the loop then names the first line that differs.
    QCOMPARE(report.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(report[i], expected[i]);
}

void tst_ReportComposition::serviceLineAndEmptyFields_data()
{
    QTest::addColumn<int>("serviceOn");
    QTest::addColumn<QString>("serviceLine");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("inspection 1") << 38 << "<ServieMode>:(2)Inspection_1";
    QTest::newRow("inspection 2") << 39 << "<ServieMode>:(3)Inspection_2";
}

void tst_ReportComposition::serviceLineAndEmptyFields()
{
    QFETCH(int, serviceOn);
    QFETCH(QString, serviceLine);
    JobRecord job;
    // Only the three slots from 37 on are set and every other field stays empty, so the checks
    // below show how the table renders blanks.
    for (int slot = 37; slot <= 39; ++slot)
        job[slot] = slot == serviceOn ? "True" : "False";
    const RecordReport::Table table = RecordReport::table(job, QString(), QString());
    QCOMPARE(table[8], serviceLine);
    QCOMPARE(table[0], QString());
    QCOMPARE(table[6], QStringLiteral("<CarType>:"));
    QCOMPARE(table[12], QStringLiteral("<NAME>:()"));
    // Even with every field empty, these two lines keep their full widths of 133 and 212
    // characters.
    QCOMPARE(table[1].size(), 133);
    QCOMPARE(table[11].size(), 212);
    const QStringList report = RecordReport::compose(table, {});
    QCOMPARE(report.size(), 21);
    QCOMPARE(report.first(), QStringLiteral("=========FILE_START..<Com_NUM>:") + QString(74, '='));
    QCOMPARE(report[19].size(), 109);
}

QTEST_GUILESS_MAIN(tst_ReportComposition)
#include "tst_ReportComposition.moc"
