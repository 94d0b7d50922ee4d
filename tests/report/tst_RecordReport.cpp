/*
 * Tests the record report that Confirmation::buildRecordReport appends to List2. A known job
 * entered against a small catalogue must match a fixture file line by line. An emptied window
 * gives 22 lines before any tick and 21 after one, with fixed field labels and padded widths.
 * Repeated builds append without clearing the list, and the item lines follow the box order.
 */
#include "Fixtures.h"
#include "SmallCatalogue.h"
#include "catalogue/CostSummary.h"
#include "records/Confirmation.h"
#include "shell/WorkingModes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

class tst_RecordReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With the C locale for every test, number text does not follow the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void reportOfAKnownJob();
    void reportOfAnEmptyWindow();
    void reportsFollowWhatTheListHolds();
};

void tst_RecordReport::reportOfAKnownJob()
{
    TestWorkshop shop;
    QVERIFY(useSmallCatalogue(shop));
    // The cost summary's regional format is set explicitly so the totals match the fixture.
    shop.window->costSummary().setRegionalFormat({2, QStringLiteral(",")});
    shop.enterJob();
    shop.control<QCheckBox>("Check1")->setChecked(true);
    shop.control<QLineEdit>("Text7")->setText("1 Main St");
    shop.control<QLineEdit>("Text8")->setText("A123456789");
    shop.control<QAbstractButton>("Command1")->click();

    const QStringList report = linesOf(shop.control<QListWidget>("List2"));
    const QStringList expected = fixtureLines("known-job.txt");
    // Comparing sizes first stops the test before the loop could index past either list.
    QCOMPARE(report.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(report[i], expected[i]);
}

void tst_RecordReport::reportOfAnEmptyWindow()
{
    TestWorkshop shop;
    shop.window->modes().resetForm();
    auto* list = shop.control<QListWidget>("List2");
    QCOMPARE(shop.window->confirmation().buildRecordReport(false), 2);
    // Before any tick the last item line's index is 0, so one empty item line is written.
    QCOMPARE(list->count(), 22);
    // Index 20 is the empty item line, just before the end line.
    QCOMPARE(list->item(20)->text(), QString());
    list->clear();

    shop.control<QCheckBox>("Check1")->setChecked(true);
    // After a tick, even one taken back, no empty item line is written, so the report has 21
    // lines.
    shop.control<QCheckBox>("Check1")->setChecked(false);
    shop.window->buffers().recordData[50].clear();
    QCOMPARE(shop.window->confirmation().buildRecordReport(false), 2);
    const QStringList report = linesOf(list);
    QCOMPARE(report.size(), 21);
    // The start line is padded with 74 equals signs.
    QCOMPARE(report[0], QStringLiteral("=========FILE_START..<Com_NUM>:") + QString(74, '='));
    QCOMPARE(report[1], QString()); // no total line yet
    QCOMPARE(report[3], QStringLiteral("<Com_NUM>:"));
    QCOMPARE(report[6], QStringLiteral("<Remove_Times>:0"));
    QCOMPARE(report[7], QStringLiteral("<CarType>:"));
    QCOMPARE(report[9], QString()); // no service option on: an empty entry
    QCOMPARE(report[10], QStringLiteral("<Vihicle_License>:"));
    QCOMPARE(report[13], QStringLiteral("<NAME>:()"));
    QCOMPARE(report[18], QStringLiteral("<ID>:"));
    QCOMPARE(report[19].size(), 109);
    QCOMPARE(report[20], QStringLiteral("==========FILE_END..<Com_NUM>:") + QString(83, '='));
}

void tst_RecordReport::reportsFollowWhatTheListHolds()
{
    TestWorkshop shop;
    shop.control<QCheckBox>("Check1")->setChecked(true);
    shop.control<QCheckBox>("Check1")->setChecked(false);
    auto* list = shop.control<QListWidget>("List2");
    list->addItem("kept");
    shop.window->confirmation().buildRecordReport(false);
    shop.window->confirmation().buildRecordReport(false);
    // Each build appends 21 lines after "kept", so 1 + 2 × 21 = 43 items.
    QCOMPARE(list->count(), 1 + 2 * 21);
    QCOMPARE(list->item(0)->text(), QStringLiteral("kept"));
    // Items 1 and 22 are the first lines of the two builds, which must be identical.
    QCOMPARE(list->item(1)->text(), list->item(22)->text());

    // The item lines follow the box order, whatever the order of the ticks.
    list->clear();
    QVERIFY(useSmallCatalogue(shop));
    shop.enterJob();
    shop.control<QCheckBox>("Check3")->setChecked(false);
    // Check3 is ticked before Check1, yet the report lists item 1 first.
    shop.control<QCheckBox>("Check3")->setChecked(true);
    shop.control<QCheckBox>("Check1")->setChecked(true);
    shop.window->recordForm().captureRecord();
    shop.window->confirmation().buildRecordReport(false);
    const QStringList report = linesOf(list);
    // The first item line follows the separator; if the separator were missing, indexOf would give
    // -1 and the slice would start at 0.
    const qsizetype items = report.indexOf("=============Repair Item" + QString(85, '=')) + 1;
    QCOMPARE(report.mid(items, 3),
             QStringList({"1.Engine oil 5W-30>>7.5x40=$300", "3.Oil filter>>1x45=$45",
                          "5.Oil service wage>>1.25x80=$100"}));
}

QTEST_MAIN(tst_RecordReport)
#include "tst_RecordReport.moc"
