/*
 * Checks what choosing a listed record brings back: the record's values in the window's buffers,
 * in the form's controls and in the List2 report. init builds a fresh workshop with the small
 * catalogue and ten stored jobs. Tests list the jobs with ShowAll or a search, or reach the
 * equal-record list List3 from add mode, then choose lines with ControlEvents, mouse clicks or a
 * mirror combo and read the results. Rows are also changed or deleted behind the window with plain
 * SQL, to show that each choice reads the table as it is at that moment.
 */
#include "SmallCatalogue.h"
#include "platform/ControlEvents.h"
#include "search/KeywordSearch.h"
#include "search/RecordRetrieval.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>

namespace {
// Ten stored jobs of E32 M60_1 with the oil service; job n has licence "ABC_n" and, for the
// ninth, no telephone (Null).
void storeJobs(TestWorkshop& shop)
{
    for (int n = 1; n <= 10; ++n) {
        // Boxes 3 and 5 are the only ticked items, so each job's report lists exactly those two
        // catalogue lines.
        QMap<int, QString> job{{33, "2"},
                               {34, "1"},
                               {35, QStringLiteral("ABC_%1").arg(n)},
                               {37, "True"},
                               {38, "False"},
                               {39, "False"},
                               {40, "Ann Lee"},
                               {41, "555-0101"},
                               {42, "0912"},
                               {46, QStringLiteral("F000%1").arg(n)},
                               {49, "0"},
                               {50, "TOTAL:145x1.2=$174"}};
        for (int box = 1; box <= 32; ++box)
            job.insert(box, box == 3 || box == 5 ? "1" : "0");
        if (n == 9)
            job.remove(41);
        shop.store(job);
    }
}

void showAll(TestWorkshop& shop)
{
    // Show mode, then ShowAll: every stored row is listed in table order, so line k is job k + 1
    // as long as no rows are deleted.
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
}

QListWidget* results(const TestWorkshop& shop)
{
    return shop.control<QListWidget>("List4");
}
} // namespace

class tst_RecordRetrieval : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lineBringsBackItsRecordWithItsReport();
    void mirrorChoosesTheSameLine();
    void okClosesTheResultList();
    void dataNotFindLineRetrievesNothing();
    void rowGoneMeanwhileIsReported();
    void valuesTheControlsCannotTake();
    void choosingTheChosenLineAgainBringsItBack_data();
    void choosingTheChosenLineAgainBringsItBack();
    void servicesDueUnderTheTotal();
    void reportCarriesTheChargedTotal();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_RecordRetrieval::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
    storeJobs(*m_shop);
}

void tst_RecordRetrieval::lineBringsBackItsRecordWithItsReport()
{
    TestWorkshop& shop = *m_shop;
    showAll(shop);
    QVERIFY(results(shop)->item(8)->text().startsWith(QLatin1String("9.9-")));
    ControlEvents::selectRow(results(shop), 8);
    const RecordBuffers& buffers = shop.window->buffers();
    QCOMPARE(buffers.storedData[0], QStringLiteral("9"));
    QCOMPARE(buffers.storedData[41], QStringLiteral("**")); // Null
    QCOMPARE(shop.control<QLineEdit>("Text4")->text(), QStringLiteral("**"));
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("ABC_9"));
    QCOMPARE(shop.control<QComboBox>("Combo2")->currentText(), QStringLiteral("M60_1"));
    QVERIFY(shop.control<QCheckBox>("Check3")->isChecked());
    QVERIFY(shop.control<QCheckBox>("Check5")->isChecked());
    QCOMPARE(buffers.recordData[35], QStringLiteral("ABC_9"));
    QCOMPARE(buffers.recordData[50], QStringLiteral("TOTAL:145x1.2=$174"));
    const QStringList report = linesOf(shop.control<QListWidget>("List2"));
    QCOMPARE(report.size(), 23);
    QCOMPARE(report.count(QStringLiteral("<TEL_Num>:**")), 1);
    QCOMPARE(report.mid(20, 2),
             QStringList({"3.Oil filter>>1x45=$45", "5.Oil service wage>>1.25x80=$100"}));

    // Another line, then back: one report each time.
    ControlEvents::selectRow(results(shop), 0);
    QCOMPARE(buffers.storedData[0], QStringLiteral("1"));
    ControlEvents::selectRow(results(shop), 8);
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 23);
}

void tst_RecordRetrieval::mirrorChoosesTheSameLine()
{
    TestWorkshop& shop = *m_shop;
    showAll(shop);
    auto* mirror = shop.control<QComboBox>("ComboSame2");
    mirror->setCurrentIndex(4);
    QCOMPARE(ControlEvents::selectedRow(results(shop)), 4);
    QCOMPARE(shop.window->buffers().storedData[35], QStringLiteral("ABC_5"));
    ControlEvents::selectRow(results(shop), 6);
    QCOMPARE(mirror->currentIndex(), 6);
    QCOMPARE(shop.window->buffers().storedData[35], QStringLiteral("ABC_7"));
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 23);
}

void tst_RecordRetrieval::okClosesTheResultList()
{
    TestWorkshop& shop = *m_shop;
    showAll(shop);
    ControlEvents::selectRow(results(shop), 2);
    // OK leaves the chosen record in the form, closes the result and save frames, reopens the
    // search frame, and empties the result list, the mirror and the report; Delete keeps its
    // state.
    shop.control<QAbstractButton>("CmdGetOK")->click();
    QVERIFY(!shop.control<QWidget>("Frame6")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame11")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame10")->isHidden());
    QCOMPARE(results(shop)->count(), 0);
    QCOMPARE(shop.control<QComboBox>("ComboSame2")->count(), 0);
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 0);
    QVERIFY(shop.control<QWidget>("CmdDelete")->isEnabled()); // left as they were
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("ABC_3"));
}

void tst_RecordRetrieval::dataNotFindLineRetrievesNothing()
{
    TestWorkshop& shop = *m_shop;
    shop.control<QAbstractButton>("OptionShow")->click();
    // A search without hits leaves only the placeholder line; choosing that line gives a message
    // and keeps what was typed in Text1.
    shop.control<QLineEdit>("TextS1")->setText("nobody");
    shop.control<QAbstractButton>("CmdSeekFind")->click();
    shop.control<QLineEdit>("Text1")->setText("as it was");
    ControlEvents::selectRow(results(shop), 0);
    QCOMPARE(shop.control<QLabel>("LabelGETmsg")->text(),
             QStringLiteral("Please choose a found record first."));
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("as it was"));
}

void tst_RecordRetrieval::rowGoneMeanwhileIsReported()
{
    TestWorkshop& shop = *m_shop;
    showAll(shop);
    ControlEvents::selectRow(results(shop), 1);
    const QStringList report = linesOf(shop.control<QListWidget>("List2"));
    QVERIFY(shop.sql("DELETE FROM CustomData WHERE seq = 4"));
    ControlEvents::selectRow(results(shop), 3);
    QVERIFY(shop.control<QLabel>("LabelGETmsg")->text().contains("no longer in the database"));
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("ABC_2"));
    QCOMPARE(linesOf(shop.control<QListWidget>("List2")), report);
}

void tst_RecordRetrieval::valuesTheControlsCannotTake()
{
    TestWorkshop& shop = *m_shop;
    // Row 2 gets values the controls cannot show. A Null car type and an engine type Combo2 cannot
    // select leave both combos without a choice; '**' leaves the oil service option clear, and
    // 'yes' leaves box 3 clear. The other fields still load, and the report shows an empty car
    // type.
    QVERIFY(shop.sql("UPDATE CustomData SET car_type = NULL, engine_type = 'M60', "
                     "oil_service = '**', item_03 = 'yes' WHERE seq = 2"));
    showAll(shop);
    ControlEvents::selectRow(results(shop), 1);
    QCOMPARE(shop.control<QComboBox>("Combo1")->currentIndex(), -1);
    QCOMPARE(shop.control<QComboBox>("Combo2")->currentIndex(), -1);
    QVERIFY(!shop.control<QAbstractButton>("Option1")->isChecked());
    QVERIFY(!shop.control<QCheckBox>("Check3")->isChecked());
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("ABC_2"));
    QCOMPARE(shop.control<QListWidget>("List2")->item(7)->text(), QStringLiteral("<CarType>:"));
}

void tst_RecordRetrieval::choosingTheChosenLineAgainBringsItBack_data()
{
    QTest::addColumn<bool>("fromSearch");
    QTest::newRow("result list") << true;
    QTest::newRow("equal-record list") << false;
}

void tst_RecordRetrieval::choosingTheChosenLineAgainBringsItBack()
{
    QFETCH(bool, fromSearch);
    TestWorkshop& shop = *m_shop;
    // The window is shown and exposed so that mouse clicks land on real item rectangles.
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(shop.window.get()));
    QListWidget* list = nullptr;
    QComboBox* mirror = nullptr;
    if (fromSearch) {
        showAll(shop);
        list = results(shop);
        mirror = shop.control<QComboBox>("ComboSame2");
    } else {
        // Job 3's licence and customer: the equal-record list offers the new job and job 3.
        shop.window->modes().showWorkFrames(1);
        shop.enterJob(QStringLiteral("ABC_3"));
        shop.control<QAbstractButton>("Command1")->click();
        list = shop.control<QListWidget>("List3");
        mirror = shop.control<QComboBox>("ComboSame1");
    }
    const int line = 1;
    const auto clickLine = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    auto* report = shop.control<QListWidget>("List2");
    clickLine(line);
    QCOMPARE(ControlEvents::selectedRow(list), line);
    QVERIFY(report->count() > 0);
    // The chosen record's sequence number, taken from slot 0, lets the row be changed directly in
    // the table.
    const qint64 sequence = shop.window->buffers().storedData[0].toLongLong();

    // A mode switch clears the report; another program changes the row meanwhile.
    shop.control<QAbstractButton>("OptionPrint")->click();
    // The return goes to the mode that owns the list (show for the results, add for List3), so the
    // list can still be clicked below.
    shop.control<QAbstractButton>(fromSearch ? "OptionShow" : "OptionAdd")->click();
    QCOMPARE(report->count(), 0);
    QVERIFY(shop.sql(
        QStringLiteral("UPDATE CustomData SET city = 'Shelbyville' WHERE seq = %1").arg(sequence)));

    // A click on empty space below the lines (where the list has any) brings nothing and
    // keeps the chosen line.
    const QPoint below(5, list->visualItemRect(list->item(list->count() - 1)).bottom() + 4);
    // When the lines fill the viewport, the point lies outside it and this check is skipped.
    if (list->viewport()->rect().contains(below)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(report->count(), 0);
        QCOMPARE(ControlEvents::selectedRow(list), line);
    }

    // The chosen line, clicked again, brings the record back as it is stored now.
    clickLine(line);
    QVERIFY(report->count() > 0);
    QCOMPARE(shop.control<QLineEdit>("Text6")->text(), QStringLiteral("Shelbyville"));

    // Picking the chosen entry of the mirror from its drop-down does the same.
    report->clear();
    QVERIFY(shop.sql(
        QStringLiteral("UPDATE CustomData SET city = 'Ogdenville' WHERE seq = %1").arg(sequence)));
    QCOMPARE(mirror->currentIndex(), line);
    mirror->showPopup();
    QTRY_VERIFY(mirror->view()->isVisible());
    QTest::keyClick(mirror->view(), Qt::Key_Return);
    QVERIFY(report->count() > 0);
    QCOMPARE(shop.control<QLineEdit>("Text6")->text(), QStringLiteral("Ogdenville"));
}

void tst_RecordRetrieval::servicesDueUnderTheTotal()
{
    TestWorkshop& shop = *m_shop;
    QMap<int, QString> job{{33, "2"},          {34, "1"},
                           {35, "DUE_1"},      {36, "12,000KM"},
                           {37, "True"},       {38, "False"},
                           {39, "False"},      {40, "Ann Lee"},
                           {47, "2026-01-05"}, {50, "TOTAL:145x1.2=$174"}};
    for (int box = 1; box <= 32; ++box)
        job.insert(box, box == 3 ? "1" : "0");
    shop.store(job);
    showAll(shop);
    ControlEvents::selectRow(results(shop), 10);
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("DUE_1"));
    auto* label = shop.control<QLabel>("LabelTotal");
    const QString total = label->text();
    // The note follows the total after a line break: service is due one year after the stored
    // date, or 10,000 km beyond the stored 12,000 km.
    QVERIFY2(total.endsWith(QStringLiteral("\nOil service due by 5 Jan 2027 (or at 22,000 KM)")),
             qPrintable(total));
    // All of the note can be read, however little of it the designed label shows.
    QCOMPARE(label->toolTip(), total);

    // The job chosen again, by a click on its line, tells the same once.
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(shop.window.get()));
    QListWidget* list = results(shop);
    // Three clicks on the chosen line retrieve the job each time; the label must still carry the
    // note once, not once per retrieval.
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(10)).center());
    QCOMPARE(label->text(), total);
    QCOMPARE(label->toolTip(), total);
}

void tst_RecordRetrieval::reportCarriesTheChargedTotal()
{
    // A job stored without item lines, charged otherwise than the catalogue costs its boxes
    // today: its report carries what was charged, as a job with kept lines does.
    TestWorkshop& shop = *m_shop;
    // Row 2's stored total differs from what its boxes cost in the catalogue; the report's second
    // line must show the stored total, while the item lines still come from the boxes.
    QVERIFY(shop.sql("UPDATE CustomData SET total_line = 'TOTAL:140x1.2=$168' WHERE seq = 2"));
    showAll(shop);
    ControlEvents::selectRow(results(shop), 1);
    const QStringList report = linesOf(shop.control<QListWidget>("List2"));
    QCOMPARE(report.value(1), QStringLiteral("TOTAL:140x1.2=$168"));
    QCOMPARE(report.mid(20, 2),
             QStringList({"3.Oil filter>>1x45=$45", "5.Oil service wage>>1.25x80=$100"}));
}

QTEST_MAIN(tst_RecordRetrieval)
#include "tst_RecordRetrieval.moc"
