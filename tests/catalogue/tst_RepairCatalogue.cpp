/*
 * Tests how the catalogue loads an item table into the grid and the 32 check boxes, and how a
 * service type then enables and ticks them. Most tests rewrite the fixture table E28M20_ENG with
 * replaceTable and call loadRepairItems and applyServiceType directly. Results are read from box
 * captions, from enabled and ticked states through boxesWhere, and from grid cells, the item list
 * List1, the total label and the cost summary. A load clears the ticks, lines and totals left by
 * the previous table.
 */
#include "TestWorkshop.h"
#include "catalogue/CostSummary.h"
#include "catalogue/RepairCatalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

namespace {
const QString Table = QStringLiteral("E28M20_ENG");

// Row of a fixture item table: marks of the three services, name, amount.
struct Item {
    const char* oil;
    const char* insp1;
    const char* insp2;
    const char* name; // nullptr: Null
    // Written as both price and amount; the factored amount is amount * 6 / 5 in integer
    // arithmetic, 120 for the default 100.
    int amount = 100;
};

QString quoted(const char* text)
{
    // A null pointer becomes the SQL NULL; any other text becomes a single-quoted literal.
    return text ? QStringLiteral("'%1'").arg(QString::fromUtf8(text)) : QStringLiteral("NULL");
}

// Replaces the E28M20 table with the given rows.
bool replaceTable(const TestWorkshop& shop, const QList<Item>& items)
{
    // Drops the table and recreates it with 12 columns; the first statement that fails makes the
    // call return false.
    if (!shop.sql("DROP TABLE " + Table) ||
        !shop.sql("CREATE TABLE " + Table +
                  " (item_no INTEGER PRIMARY KEY, s1 TEXT, s2 TEXT, s3 TEXT, name TEXT, part TEXT,"
                  " qty TEXT, unit TEXT, price TEXT, amount TEXT, factor TEXT, factored TEXT)"))
        return false;
    // Rows are numbered from 1 in list order and stored in item_no.
    int number = 0;
    for (const Item& item : items) {
        ++number;
        const QString row =
            QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4, %5, %6, 'P', '1', 'pc', '%7', '%7', "
                           "'1.2', '%8')")
                .arg(Table)
                .arg(number)
                .arg(quoted(item.oil), quoted(item.insp1), quoted(item.insp2), quoted(item.name))
                .arg(item.amount)
                .arg(item.amount * 6 / 5);
        if (!shop.sql(row))
            return false;
    }
    return true;
}

QCheckBox* box(const TestWorkshop& shop, int n)
{
    return shop.control<QCheckBox>(QStringLiteral("Check%1").arg(n));
}

QList<int> boxesWhere(const TestWorkshop& shop, bool (*test)(QCheckBox*))
{
    // Collects the numbers of boxes 1 to 32 that pass the test, in ascending order.
    QList<int> found;
    for (int n = 1; n <= 32; ++n) {
        if (test(box(shop, n)))
            found << n;
    }
    return found;
}

bool enabled(QCheckBox* check)
{
    return check->isEnabled();
}

bool ticked(QCheckBox* check)
{
    return check->isChecked();
}

void enableAll(const TestWorkshop& shop)
{
    // Enabling every box first lets a test see that a load disables the boxes it does not fill.
    for (int n = 1; n <= 32; ++n)
        box(shop, n)->setEnabled(true);
}
} // namespace

class tst_RepairCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueEndsAtTheFirstNamelessRow();
    void thirtyTwoNamedRowsCaptionEveryBox();
    void moreThanThirtySixNamedRowsLoadTheFirstThirtySix();
    void serviceTypes_data();
    void serviceTypes();
    void applyingTheSameServiceTwiceChangesNothing();
    void loadUnticksThePreviousModel();
    void unusableTables_data();
    void unusableTables();
};

void tst_RepairCatalogue::catalogueEndsAtTheFirstNamelessRow()
{
    TestWorkshop shop;
    // Row 5 has an empty name, so loading stops there and row 6 never reaches a box.
    QVERIFY(replaceTable(shop, {{"v", "v", "v", "Oil"},
                                {"v", "v", "v", "Oil filter"},
                                {nullptr, "v", "v", "Air filter"},
                                {nullptr, nullptr, "v", "Spark plugs"},
                                {"v", "v", "v", ""},
                                {"v", "v", "v", "Never shown"}}));
    enableAll(shop);
    shop.window->catalogue().loadRepairItems(Table);
    QCOMPARE(box(shop, 1)->text(), QStringLiteral("1.Oil"));
    QCOMPARE(box(shop, 4)->text(), QStringLiteral("4.Spark plugs"));
    // Only the four loaded boxes stay enabled.
    QCOMPARE(boxesWhere(shop, enabled), QList<int>({1, 2, 3, 4}));
    for (int n = 5; n <= 32; ++n)
        QCOMPARE(box(shop, n)->text(), QString());
    // Grid rows count from 0, so row 2 is Air filter, whose NULL oil mark shows as "**".
    QCOMPARE(shop.window->itemGrid().cell(2, 1), QStringLiteral("**")); // a Null cell
    // Grid row 4, the nameless row, has no name in column 4.
    QCOMPARE(shop.window->itemGrid().cell(4, 4), QString());
}

void tst_RepairCatalogue::thirtyTwoNamedRowsCaptionEveryBox()
{
    TestWorkshop shop;
    QList<Item> items;
    // Holds the text that each Item's name points to.
    static QList<QByteArray> names;
    for (int i = 1; i <= 32; ++i) {
        names << "Item " + QByteArray::number(i);
        items.append({"v", nullptr, nullptr, names.last().constData()});
    }
    // A 33rd row with a NULL name ends the catalogue just after the last box.
    items.append({"v", nullptr, nullptr, nullptr});
    QVERIFY(replaceTable(shop, items));
    enableAll(shop);
    shop.window->catalogue().loadRepairItems(Table);
    QCOMPARE(boxesWhere(shop, enabled).size(), 32);
    QCOMPARE(box(shop, 32)->text(), QStringLiteral("32.Item 32"));
}

void tst_RepairCatalogue::moreThanThirtySixNamedRowsLoadTheFirstThirtySix()
{
    TestWorkshop shop;
    QList<Item> items;
    for (int i = 1; i <= 40; ++i)
        items.append({"v", nullptr, nullptr, "Named"});
    QVERIFY(replaceTable(shop, items));
    shop.window->catalogue().loadRepairItems(Table);
    const ItemGrid& grid = shop.window->itemGrid();
    // With 40 named rows the grid takes 36, the last numbered 36 in column 0, although only 32
    // boxes exist.
    QCOMPARE(grid.cell(35, 4), QStringLiteral("Named"));
    QCOMPARE(grid.cell(35, 0), QStringLiteral("36"));
    // The total label keeps the text "Label1", so no message replaces it.
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), QStringLiteral("Label1"));
}

void tst_RepairCatalogue::serviceTypes_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QList<int>>("enabledBoxes");
    QTest::addColumn<QList<int>>("tickedBoxes");
    // Box 4's marks are not exactly "v"; box 10's wage name has a small letter.
    QTest::newRow("oil service") << 1 << QList<int>{1, 2, 6, 10} << QList<int>{6};
    QTest::newRow("inspection 1") << 2 << QList<int>{1, 2, 3, 7, 10} << QList<int>{7};
    QTest::newRow("inspection 2") << 3 << QList<int>{1, 2, 3, 8, 9} << QList<int>{8, 9};
}

void tst_RepairCatalogue::serviceTypes()
{
    QFETCH(int, service);
    QFETCH(QList<int>, enabledBoxes);
    QFETCH(QList<int>, tickedBoxes);
    TestWorkshop shop;
    QVERIFY(replaceTable(shop, {{"v", "v", "v", "Oil"},
                                {"v", "v", "v", "Oil filter"},
                                {nullptr, "v", "v", "Air filter"},
                                {"V", " v", "v ", "Marks that do not count"},
                                {nullptr, nullptr, nullptr, "Brake discs"},
                                {"v", nullptr, nullptr, "Oil service wage"},
                                {nullptr, "v", nullptr, "Labour: Inspection 1 wage"},
                                {nullptr, nullptr, "v", "Inspection 2 wage"},
                                {nullptr, nullptr, "v", "Oil service wage"},
                                {"v", "v", nullptr, "inspection 2 wage"}}));
    shop.window->catalogue().loadRepairItems(Table);
    shop.window->catalogue().applyServiceType(service);
    // A box is enabled only when its row's mark for the chosen service is exactly "v".
    QCOMPARE(boxesWhere(shop, enabled), enabledBoxes);
    QCOMPARE(boxesWhere(shop, ticked), tickedBoxes);
    QCOMPARE(shop.control<QListWidget>("List1")->count(), tickedBoxes.size());
    // The totals count the wages just ticked.
    QCOMPARE(shop.window->costSummary().amountTotal(), qint64(tickedBoxes.size()) * 100 * 10000);
}

void tst_RepairCatalogue::applyingTheSameServiceTwiceChangesNothing()
{
    TestWorkshop shop;
    // Applies inspection 1 to E32M60_1 twice; the second call must leave the boxes, list lines and
    // total as they were.
    shop.window->catalogue().loadRepairItems("E32M60_1_ENG");
    shop.window->catalogue().applyServiceType(2);
    const QList<int> enabledOnce = boxesWhere(shop, enabled);
    const QList<int> tickedOnce = boxesWhere(shop, ticked);
    QStringList linesOnce;
    auto* list = shop.control<QListWidget>("List1");
    for (int i = 0; i < list->count(); ++i)
        linesOnce << list->item(i)->text();
    const qint64 totalOnce = shop.window->costSummary().amountTotal();

    shop.window->catalogue().applyServiceType(2);
    QCOMPARE(boxesWhere(shop, enabled), enabledOnce);
    QCOMPARE(boxesWhere(shop, ticked), tickedOnce);
    QStringList linesTwice;
    for (int i = 0; i < list->count(); ++i)
        linesTwice << list->item(i)->text();
    QCOMPARE(linesTwice, linesOnce);
    QCOMPARE(shop.window->costSummary().amountTotal(), totalOnce);
    // A positive total shows that the first call ticked at least one item, so the comparisons are
    // not between empty states.
    QVERIFY(totalOnce > 0);
}

void tst_RepairCatalogue::loadUnticksThePreviousModel()
{
    TestWorkshop shop;
    shop.window->catalogue().loadRepairItems("E32M70_ENG");
    shop.window->catalogue().applyServiceType(3);
    // Adds ticks of its own on top of the service's before the table is switched.
    for (int n : {1, 4, 5})
        box(shop, n)->setChecked(true);
    QVERIFY(shop.control<QListWidget>("List1")->count() >= 3);

    // Loading another table unticks every box, empties the list and the summary, and sets the line
    // top back to -1.
    shop.window->catalogue().loadRepairItems("E30M40_ENG");
    QVERIFY(boxesWhere(shop, ticked).isEmpty());
    QCOMPARE(shop.control<QListWidget>("List1")->count(), 0);
    QCOMPARE(shop.window->costSummary().amountTotal(), 0);
    QCOMPARE(shop.window->costSummary().itemLineTop(), -1);
}

void tst_RepairCatalogue::unusableTables_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("fault");
    // Each row leaves E28M20_ENG unusable in a different way; the expected text uses the singular
    // for 1 column.
    QTest::newRow("missing") << "DROP TABLE E28M20_ENG"
                             << "no such table";
    QTest::newRow("narrow") << "CREATE TABLE E28M20_ENG (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT)"
                            << "has 5 columns instead of 12";
    QTest::newRow("one column") << "CREATE TABLE E28M20_ENG (a TEXT)"
                                << "has 1 column instead of 12";
    QTest::newRow("no rows") << "DELETE FROM E28M20_ENG"
                             << "has no rows";
}

void tst_RepairCatalogue::unusableTables()
{
    QFETCH(QString, statement);
    QFETCH(QString, fault);
    TestWorkshop shop;
    // Starts from a loaded and ticked E32M30 so the test can see that a failed load clears that
    // state.
    shop.window->catalogue().loadRepairItems("E32M30_ENG");
    shop.window->catalogue().applyServiceType(1);
    QVERIFY(!boxesWhere(shop, ticked).isEmpty());
    // The CREATE rows first drop the existing table so the new one can take its name.
    if (statement.startsWith(QLatin1String("CREATE")))
        QVERIFY(shop.sql("DROP TABLE E28M20_ENG"));
    QVERIFY(shop.sql(statement));

    shop.window->catalogue().loadRepairItems(Table);
    // The failure message goes to the total label and names both the table and the reason.
    const QString message = shop.control<QLabel>("LabelTotal")->text();
    QVERIFY2(message.contains(Table) && message.contains(fault), qPrintable(message));
    // The reason's own full stop ends the message; no second one follows it.
    QVERIFY2(!message.contains(QLatin1String("..")), qPrintable(message));
    // After the failure no box is enabled, ticked or captioned, the list is empty and the total is
    // 0.
    QVERIFY(boxesWhere(shop, enabled).isEmpty());
    QVERIFY(boxesWhere(shop, ticked).isEmpty());
    for (int n = 1; n <= 32; ++n)
        QCOMPARE(box(shop, n)->text(), QString());
    QCOMPARE(shop.control<QListWidget>("List1")->count(), 0);
    QCOMPARE(shop.window->costSummary().amountTotal(), 0);
}

QTEST_MAIN(tst_RepairCatalogue)
#include "tst_RepairCatalogue.moc"
