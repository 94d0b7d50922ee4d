/*
 * Checks how the car type list Combo1 and the engine list Combo2 choose an item table, fill the 32
 * check boxes and set up the service options, and how typed text moves a list's position. Each
 * test builds a fresh TestWorkshop and sets list positions, because a change of position runs the
 * selection handlers. Expected results come from the fixture database through catalogueRows and
 * from the list entries through entriesOf. Car type positions 0 to 3 are E28, E30, E32 and E34,
 * and each table is named by car type, engine and the suffix _ENG.
 */
#include "CatalogueRows.h"
#include "TestHelpers.h"
#include "TestWorkshop.h"
#include "catalogue/ModelSelection.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class tst_ModelSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void engineLists_data();
    void engineLists();
    void everyModelLoadsItsTable_data();
    void everyModelLoadsItsTable();
    void unknownKeyLoadsNothingAndSaysNothing();
    void anotherCarTypeEmptiesTheEnginesAndDisablesTheBoxes();
    void engineChoiceAppliesTheOilService();
    void typedTextChoosesOnlyAnEntryItSpells_data();
    void typedTextChoosesOnlyAnEntryItSpells();
};

void tst_ModelSelection::engineLists_data()
{
    QTest::addColumn<int>("carType");
    QTest::addColumn<QStringList>("engines");
    // Only E32 offers more than one engine.
    QTest::newRow("E28") << 0 << QStringList{"M20"};
    QTest::newRow("E30") << 1 << QStringList{"M40"};
    QTest::newRow("E32") << 2 << QStringList{"M30", "M60_1", "M60_2", "M70"};
    QTest::newRow("E34") << 3 << QStringList{"M20"};
}

void tst_ModelSelection::engineLists()
{
    QFETCH(int, carType);
    QFETCH(QStringList, engines);
    TestWorkshop shop;
    auto* engineList = shop.control<QComboBox>("Combo2");
    // Starting from E32 makes each row except E32 a real change of car type, so the engine list
    // must be replaced rather than added to.
    shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    shop.control<QComboBox>("Combo1")->setCurrentIndex(carType);
    QCOMPARE(entriesOf(engineList), engines);
    // Filling the engine list leaves no engine chosen.
    QCOMPARE(engineList->currentIndex(), -1);
    // Clearing the car type empties the engine list.
    shop.control<QComboBox>("Combo1")->setCurrentIndex(-1);
    QCOMPARE(engineList->count(), 0);
}

void tst_ModelSelection::everyModelLoadsItsTable_data()
{
    QTest::addColumn<int>("carType");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("table");
    QTest::newRow("E28M20") << 0 << 0 << "E28M20_ENG";
    QTest::newRow("E30M40") << 1 << 0 << "E30M40_ENG";
    QTest::newRow("E32M30") << 2 << 0 << "E32M30_ENG";
    QTest::newRow("E32M60_1") << 2 << 1 << "E32M60_1_ENG";
    QTest::newRow("E32M60_2") << 2 << 2 << "E32M60_2_ENG";
    QTest::newRow("E32M70") << 2 << 3 << "E32M70_ENG";
    QTest::newRow("E34M20") << 3 << 0 << "E34M20_ENG";
}

void tst_ModelSelection::everyModelLoadsItsTable()
{
    QFETCH(int, carType);
    QFETCH(int, engine);
    QFETCH(QString, table);
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(carType);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(engine);
    const QList<CatalogueRow> rows = catalogueRows(shop.databasePath(), table);
    // At least 20 rows are required, so an almost empty table cannot pass the caption checks.
    QVERIFY(rows.size() >= 20);
    for (int box = 1; box <= 32; ++box) {
        // Box n's caption is "n.name" from row n, and is empty once the rows run out.
        const QString expected =
            box <= rows.size() ? QStringLiteral("%1.%2").arg(box).arg(rows[box - 1].name) : "";
        QCOMPARE(shop.control<QCheckBox>(QStringLiteral("Check%1").arg(box))->text(), expected);
    }
}

void tst_ModelSelection::unknownKeyLoadsNothingAndSaysNothing()
{
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(0);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(0); // E28M20
    const QString firstItem = shop.window->itemGrid().cell(0, 4);
    const QString label = shop.control<QLabel>("LabelTotal")->text();
    // A key that differs only in case, carries the _ENG suffix, or names a combination with no
    // table is ignored.
    for (const char* key : {"e28M20", "E28m20", "E28M20_ENG", "E30M20"})
        shop.window->modelSelection().selectItemTable(QLatin1String(key));
    // For these keys the grid, the total label and the notices all stay unchanged.
    QCOMPARE(shop.window->itemGrid().cell(0, 4), firstItem);
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), label);
    QVERIFY(shop.services.messages.notices().isEmpty());
}

void tst_ModelSelection::anotherCarTypeEmptiesTheEnginesAndDisablesTheBoxes()
{
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(1);
    auto* box3 = shop.control<QCheckBox>("Check3");
    box3->setChecked(true);
    const QString caption = box3->text();
    // Switching from E32 to E30 lists only M40 and disables all 32 boxes, yet box 3 keeps its tick
    // and its caption.
    shop.control<QComboBox>("Combo1")->setCurrentIndex(1);
    QCOMPARE(entriesOf(shop.control<QComboBox>("Combo2")), QStringList{"M40"});
    for (int box = 1; box <= 32; ++box)
        QVERIFY(!shop.control<QWidget>(QStringLiteral("Check%1").arg(box))->isEnabled());
    QVERIFY(box3->isChecked());
    QCOMPARE(box3->text(), caption);
}

void tst_ModelSelection::engineChoiceAppliesTheOilService()
{
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(1);
    // Choosing an engine enables all three service options, with option 1 checked.
    for (const char* option : {"Option1", "Option2", "Option3"})
        QVERIFY(shop.control<QWidget>(option)->isEnabled());
    QVERIFY(shop.control<QAbstractButton>("Option1")->isChecked());
    const QList<CatalogueRow> rows = catalogueRows(shop.databasePath(), "E32M60_1_ENG");
    for (int box = 1; box <= 32; ++box) {
        auto* check = shop.control<QCheckBox>(QStringLiteral("Check%1").arg(box));
        // A box is enabled exactly when its row's first service mark is "v", and ticked when that
        // row's name also ends with "wage".
        const bool marked = box <= rows.size() && rows[box - 1].marks[0] == QLatin1String("v");
        const bool wage = marked && rows[box - 1].name.endsWith(QLatin1String("wage"));
        QCOMPARE(check->isEnabled(), marked);
        QCOMPARE(check->isChecked(), wage);
    }
}

QTEST_MAIN(tst_ModelSelection)
#include "tst_ModelSelection.moc"

void tst_ModelSelection::typedTextChoosesOnlyAnEntryItSpells_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    // Car type positions run from E28 at 0 to E34 at 3; "e32" finds nothing because matching is
    // case-sensitive.
    QTest::newRow("car type, no entry") << "Combo1" << 2 << "E3x" << -1;
    QTest::newRow("car type, other case") << "Combo1" << 2 << "e32" << -1;
    QTest::newRow("car type, an entry") << "Combo1" << 0 << "E34" << 3;
    QTest::newRow("engine, no entry") << "Combo2" << 1 << "M6" << -1;
    QTest::newRow("engine, an entry") << "Combo2" << 1 << "M70" << 3;
    // Combos1 is the search field list, which is shown through work frame 2.
    QTest::newRow("search field, no entry") << "Combos1" << 2 << "NAMES" << -1;
    QTest::newRow("search field, an entry") << "Combos1" << 2 << "TEL" << 3;
}

void tst_ModelSelection::typedTextChoosesOnlyAnEntryItSpells()
{
    QFETCH(QString, list);
    QFETCH(int, chosen);
    QFETCH(QString, typed);
    QFETCH(int, position);
    TestWorkshop shop;
    shop.window->modes().showWorkFrames(1);
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(shop.window.get()));
    // The engine list only has entries once car type E32 is chosen.
    if (list == QLatin1String("Combo2"))
        shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    if (list == QLatin1String("Combos1"))
        shop.window->modes().showWorkFrames(2);
    auto* combo = shop.control<QComboBox>(list);
    // The start position is set before the connection, so it is not counted as a change.
    combo->setCurrentIndex(chosen);
    int changes = 0;
    connect(combo, &QComboBox::currentIndexChanged, this, [&changes] { ++changes; });

    // The operator selects the text shown and types over it, key by key.
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), typed);
    // The position lands on the entry that the whole text spells exactly, or on -1, while the
    // typed text stays in the field.
    QCOMPARE(combo->currentIndex(), position);
    QCOMPARE(combo->currentText(), typed);
    // The handler ran once for each change of position as the text grew key by key ("E",
    // "E3", "E34": -1, -1, 3 are two changes from E32).
    int expected = 0;
    int at = chosen;
    // Replays each prefix of the typed text and counts each time its exact match differs from the
    // previous position. For "M70" typed over M60_1: "M" gives -1, a change; "M7" gives -1, no
    // change; "M70" gives 3, a second change.
    for (int length = 1; length <= typed.size(); ++length) {
        const int spelled = int(entriesOf(combo).indexOf(typed.left(length)));
        expected += spelled != at;
        at = spelled;
    }
    QCOMPARE(changes, expected);
    if (list == QLatin1String("Combo1") && position < 0) {
        // No car type chosen: the engine list offers nothing.
        QCOMPARE(shop.control<QComboBox>("Combo2")->count(), 0);
    }
}
