/*
 * Tests the confirmation step for a job entered in a TestWorkshop that uses the small catalogue.
 * Clicking Command1 checks the entry. It either shows a message in LabelTotal and keeps the entry
 * frame in front, or it lists the pending job as "NEW_Data" followed by the stored records equal
 * to it, and brings the save frame forward. init gives each test a fresh workshop with work frame
 * 1 shown. The rows stored vary only the licence and the customer name, and a match must be exact
 * for both.
 */
#include "SmallCatalogue.h"
#include "platform/ControlEvents.h"
#include "records/Confirmation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
// Command1 is the confirm button.
void confirm(TestWorkshop& shop)
{
    shop.control<QAbstractButton>("Command1")->click();
}

// LabelTotal must show exactly this text, spelling included.
const QString MissingEntry =
    QStringLiteral("Please Check Vihicle_License Or Customer_NAME Or Tel Or Mobile=>Not Input");
} // namespace

class tst_Confirmation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void missingKeyEntry_data();
    void missingKeyEntry();
    void noItemTicked();
    void acceptedJobListsItsEqualStoredRecords();
    void equalityIsExact_data();
    void equalityIsExact();
    void emptyTableListsOnlyThePendingJob();
    void confirmingTwiceRebuildsTheList();
    void everyEqualRecordIsListedBeyondAHundred();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_Confirmation::init()
{
    // init runs before each test function, so no stored rows or window state carry over between
    // tests.
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
    // Work frame 1, the entry area, is put in front before each test.
    m_shop->window->modes().showWorkFrames(1);
}

void tst_Confirmation::missingKeyEntry_data()
{
    QTest::addColumn<QString>("field");
    // The names of the four line edits that the key entry check needs.
    QTest::newRow("licence") << "Text1";
    QTest::newRow("name") << "Text3";
    QTest::newRow("telephone") << "Text4";
    QTest::newRow("mobile") << "Text5";
}

void tst_Confirmation::missingKeyEntry()
{
    QFETCH(QString, field);
    TestWorkshop& shop = *m_shop;
    shop.enterJob();
    shop.control<QLineEdit>(field)->clear();
    // captureRecord copies the window into recordData, which entryCheck then reads.
    shop.window->recordForm().captureRecord();
    QCOMPARE(shop.window->confirmation().entryCheck(), int(Confirmation::KeyEntryMissing));
    confirm(shop);
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), MissingEntry);
    // An entry that is refused produces no report in List2.
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 0);
    QVERIFY(!shop.control<QWidget>("Frame1")->isHidden()); // the entry area stays in front
}

void tst_Confirmation::noItemTicked()
{
    TestWorkshop& shop = *m_shop;
    shop.enterJob();
    // enterJob ticks Check3 and Check5; clearing both leaves no item ticked.
    for (const char* box : {"Check3", "Check5"})
        shop.control<QCheckBox>(box)->setChecked(false);
    confirm(shop);
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(),
             QStringLiteral("Please choice Repair Item"));
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 0);
    QVERIFY(!shop.control<QWidget>("Frame1")->isHidden());
}

void tst_Confirmation::acceptedJobListsItsEqualStoredRecords()
{
    TestWorkshop& shop = *m_shop;
    QList<qint64> equal;
    // Of six rows, offsets 0, 4 and 5 have the licence ABC_12345 and the others XYZ_999. Dates run
    // from 01/12/26 to 06/12/26. store returns the row's sequence.
    for (int offset = 0; offset < 6; ++offset) {
        const bool same = offset == 0 || offset == 4 || offset == 5;
        const qint64 sequence = shop.store({{35, same ? "ABC_12345" : "XYZ_999"},
                                            {40, "Ann Lee"},
                                            {47, QStringLiteral("0%1/12/26").arg(offset + 1)}});
        if (same)
            equal << sequence;
    }
    shop.enterJob();
    confirm(shop);

    const QStringList expected{"NEW_Data", QStringLiteral("1.%1-Ann Lee01/12/26").arg(equal[0]),
                               QStringLiteral("2.%1-Ann Lee05/12/26").arg(equal[1]),
                               QStringLiteral("3.%1-Ann Lee06/12/26").arg(equal[2])};
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")), expected);
    QCOMPARE(entriesOf(shop.control<QComboBox>("ComboSame1")), expected);
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(),
             QStringLiteral("DataBase have SameRecord:(3)\r\nDo you want to save NEW Or cover OLD "
                            "Record?"));
    QCOMPARE(ControlEvents::selectedRow(shop.control<QListWidget>("List3")), 0);
    QCOMPARE(shop.control<QComboBox>("ComboSame1")->currentIndex(), 0);
    QVERIFY(shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(!shop.control<QWidget>("CmdSaveOld")->isEnabled());
    QVERIFY(!shop.control<QWidget>("Frame10")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
    QVERIFY(shop.control<QAbstractButton>("OptionAdd")->isChecked());
    // The pending job's report, once.
    const QStringList report = linesOf(shop.control<QListWidget>("List2"));
    // The customer's line appears exactly once in the report.
    QCOMPARE(report.count(QStringLiteral("<NAME>:(Ann Lee)")), 1);
    // newData takes the licence from the entry, and its slot 50 is copied from recordData.
    QCOMPARE(shop.window->buffers().newData[35], QStringLiteral("ABC_12345"));
    QCOMPARE(shop.window->buffers().newData[50], shop.window->buffers().recordData[50]);
}

void tst_Confirmation::equalityIsExact_data()
{
    QTest::addColumn<QString>("storedLicence"); // "<null>": Null
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("typedLicence");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "ABC_12345"
                          << "Ann Lee"
                          << "ABC_12345" << true;
    QTest::newRow("other capitals") << "ABC_12345"
                                    << "ann lee"
                                    << "ABC_12345" << false;
    QTest::newRow("trailing blank") << "ABC_12345 "
                                    << "Ann Lee"
                                    << "ABC_12345" << false;
    QTest::newRow("other customer") << "ABC_12345"
                                    << "Bo Chan"
                                    << "ABC_12345" << false;
    // A Null stored licence does not equal an empty typed one.
    QTest::newRow("Null licence, none typed") << "<null>"
                                              << "Ann Lee"
                                              << "" << false;
    // Quotes within the value still compare equal.
    QTest::newRow("quote in the data") << "AB'_1\"2"
                                       << "Ann Lee"
                                       << "AB'_1\"2" << true;
}

void tst_Confirmation::equalityIsExact()
{
    QFETCH(QString, storedLicence);
    QFETCH(QString, storedName);
    QFETCH(QString, typedLicence);
    QFETCH(bool, equal);
    TestWorkshop& shop = *m_shop;
    QMap<int, QString> columns{{40, storedName}};
    if (storedLicence != QLatin1String("<null>"))
        columns.insert(35, storedLicence);
    shop.store(columns);
    shop.enterJob(typedLicence);
    confirm(shop);
    // 2 means NEW_Data plus the one stored row; 1 means NEW_Data alone.
    QCOMPARE(shop.control<QListWidget>("List3")->count(), equal ? 2 : 1);
}

void tst_Confirmation::emptyTableListsOnlyThePendingJob()
{
    TestWorkshop& shop = *m_shop;
    shop.enterJob();
    confirm(shop);
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")), QStringList{"NEW_Data"});
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(),
             QStringLiteral("This is all NEW Record,NOT Have the Same Record in the Database. "
                            "SaveNew NOW?"));
    QVERIFY(shop.control<QWidget>("CmdSaveNew")->isEnabled()); // line 0 was chosen
}

void tst_Confirmation::confirmingTwiceRebuildsTheList()
{
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}});
    shop.enterJob();
    confirm(shop);
    const QStringList first = linesOf(shop.control<QListWidget>("List3"));
    shop.window->modes().showWorkFrames(1);
    confirm(shop);
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")), first);
    // After confirming a second time, sameRows still has two entries rather than growing.
    QCOMPARE(shop.window->buffers().sameRows.size(), std::size_t(2));
}

void tst_Confirmation::everyEqualRecordIsListedBeyondAHundred()
{
    TestWorkshop& shop = *m_shop;
    // The recursive CTE inserts 120 equal rows whose record_time runs from T1 to T120.
    QVERIFY(shop.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "120) INSERT INTO CustomData (licence, customer_name, record_time) SELECT "
                     "'ABC_12345', 'Ann Lee', 'T' || i FROM n"));
    shop.enterJob();
    confirm(shop);
    auto* list = shop.control<QListWidget>("List3");
    // The list has 121 lines: NEW_Data plus 120 rows.
    QCOMPARE(list->count(), 121);
    QVERIFY(
        shop.control<QLabel>("LabelSaveMsg")->text().startsWith("DataBase have SameRecord:(120)"));
    // The 120th line names the 120th row.
    ControlEvents::selectRow(list, 120);
    // Selecting a stored line loads that row into storedData; slot 48 holds its record_time.
    QCOMPARE(shop.window->buffers().storedData[48], QStringLiteral("T120"));
    // With a stored row selected, Save Old becomes enabled.
    QVERIFY(shop.control<QWidget>("CmdSaveOld")->isEnabled());
}

QTEST_MAIN(tst_Confirmation)
#include "tst_Confirmation.moc"
