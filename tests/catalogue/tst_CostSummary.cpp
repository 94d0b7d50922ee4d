/*
 * Drives the cost summary through the shop window's check boxes and item grid. Each test writes
 * item cells with setItem, ticks or unticks boxes, and then reads back the item list List1, the
 * total label LabelTotal, slot 50 of the record buffers, and the summary's own totals and line
 * array. Ticking is what rewrites the summary, so a changed cell or format only shows after the
 * box is ticked again. Amount totals are compared in units of Amounts::Scale. useCommas sets the
 * regional format that gives the grouping separator and the decimal places used for rounding.
 */
#include "TestWorkshop.h"
#include "catalogue/CostSummary.h"
#include "catalogue/RepairCatalogue.h"
#include "platform/Colors.h"
#include "shell/WorkingModes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRandomGenerator>

namespace {
// Returns the check box named CheckN; the tests use boxes 1 to 32.
QCheckBox* box(const TestWorkshop& shop, int n)
{
    return shop.control<QCheckBox>(QStringLiteral("Check%1").arg(n));
}

// Puts an item into box n: caption and the grid cells 6 and 8 to 11.
void setItem(TestWorkshop& shop, int n, const QString& name, const QString& qty,
             const QString& price, const QString& amount, const QString& factor,
             const QString& factored)
{
    ItemGrid& grid = shop.window->itemGrid();
    grid.ofBox(n, ItemGrid::Name) = name;
    grid.ofBox(n, ItemGrid::FirstFactor) = qty;
    grid.ofBox(n, ItemGrid::SecondFactor) = price;
    grid.ofBox(n, ItemGrid::LineAmount) = amount;
    grid.ofBox(n, ItemGrid::TotalFactor) = factor;
    grid.ofBox(n, ItemGrid::FactoredAmount) = factored;
    // An empty name leaves the caption empty; otherwise it reads "n.name", such as "3.Brake pads",
    // the prefix that the item lines repeat.
    box(shop, n)->setText(name.isEmpty() ? QString() : QStringLiteral("%1.%2").arg(n).arg(name));
    box(shop, n)->setEnabled(true);
}

QStringList listLines(const TestWorkshop& shop)
{
    QStringList lines;
    auto* list = shop.control<QListWidget>("List1");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QString totalLabel(const TestWorkshop& shop)
{
    return shop.control<QLabel>("LabelTotal")->text();
}

const CostSummary& summary(const TestWorkshop& shop)
{
    return shop.window->costSummary();
}

// Sets the summary's regional format to the given decimal places, with a comma as the grouping
// separator.
void useCommas(TestWorkshop& shop, int places = 2)
{
    shop.window->costSummary().setRegionalFormat({places, QStringLiteral(",")});
}
} // namespace

class tst_CostSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tickAndUntickWriteTheCostAndTotalLines();
    void totalsAreGroupedInThousands();
    void emptyAmountsBecomeZero();
    void linesAreListedInBoxOrder();
    void boxesOneAndTwoExcludeEachOther();
    void wholeAmountsFollowTheRegionalDecimalPlaces();
    void unreadableAndLargeAmounts();
    void linesThatCannotBeMatchedByTheirTextStayConsistent();
    void totalsMatchTheTicksAfterAnySequence();
    void hoverAndRestingColours();
};

void tst_CostSummary::tickAndUntickWriteTheCostAndTotalLines()
{
    TestWorkshop shop;
    useCommas(shop);
    setItem(shop, 3, "Brake pads", "2", "150", "300", "1.05", "315");
    QCOMPARE(summary(shop).itemLineTop(), 0); // before the first update
    box(shop, 3)->setChecked(true);
    // An item line is "caption>>qty x price=$amount", here 2x150=$300.
    QCOMPARE(listLines(shop), QStringList{"3.Brake pads>>2x150=$300"});
    // The total line is "TOTAL:amount x factor=$factored", and the same text goes into record slot
    // 50.
    QCOMPARE(totalLabel(shop), QStringLiteral("TOTAL:300x1.05=$315"));
    QCOMPARE(shop.window->buffers().recordData[50], QStringLiteral("TOTAL:300x1.05=$315"));
    QCOMPARE(summary(shop).itemLines()[0], QStringLiteral("3.Brake pads>>2x150=$300"));

    box(shop, 3)->setChecked(false);
    QCOMPARE(listLines(shop), QStringList());
    // With nothing ticked the sums are empty text but the factor stays, giving "TOTAL:x1.05=$";
    // the line top falls back to -1 and the amount total to 0.
    QCOMPARE(totalLabel(shop), QStringLiteral("TOTAL:x1.05=$"));
    QCOMPARE(summary(shop).itemLineTop(), -1);
    QCOMPARE(summary(shop).amountTotal(), 0);
}

void tst_CostSummary::totalsAreGroupedInThousands()
{
    TestWorkshop shop;
    useCommas(shop);
    setItem(shop, 1, "Engine", "1", "1234567", "1234567", "1.2", "1481480");
    box(shop, 1)->setChecked(true);
    // Thousands are grouped with the regional separator, so 1234567 becomes 1,234,567.
    QCOMPARE(totalLabel(shop), QStringLiteral("TOTAL:1,234,567x1.2=$1,481,480"));
    shop.window->costSummary().setRegionalFormat({2, QStringLiteral(".")});
    // The new separator only shows once the box is unticked and ticked again, because the label is
    // rewritten on a tick.
    box(shop, 1)->setChecked(false);
    box(shop, 1)->setChecked(true);
    QCOMPARE(totalLabel(shop), QStringLiteral("TOTAL:1.234.567x1.2=$1.481.480"));
}

void tst_CostSummary::emptyAmountsBecomeZero()
{
    TestWorkshop shop;
    useCommas(shop);
    setItem(shop, 4, "Check", "1", "0", "", "1.2", "");
    setItem(shop, 5, "Wipers", "2", "20", "40", "1.2", "");
    setItem(shop, 6, "Seal", "1", "5", "5", "1.2", "6");
    box(shop, 6)->setChecked(true);
    box(shop, 4)->setChecked(true);
    // On the first tick the line still shows the empty amount as "$", while both grid cells are
    // set to 0.
    QCOMPARE(listLines(shop).first(), QStringLiteral("4.Check>>1x0=$"));
    QCOMPARE(shop.window->itemGrid().ofBox(4, ItemGrid::LineAmount), QStringLiteral("0"));
    QCOMPARE(shop.window->itemGrid().ofBox(4, ItemGrid::FactoredAmount), QStringLiteral("0"));
    // Only box 6's amount of 5 counts; box 4 adds 0.
    QCOMPARE(summary(shop).amountTotal(), 5 * Amounts::Scale);
    box(shop, 4)->setChecked(false);
    box(shop, 4)->setChecked(true);
    // After a fresh tick the line reads the 0 that the first tick wrote into the cell.
    QCOMPARE(listLines(shop).first(), QStringLiteral("4.Check>>1x0=$0"));

    // An amount without a factored amount: the line shows it, then the cell becomes 0.
    box(shop, 5)->setChecked(true);
    QCOMPARE(listLines(shop).at(1), QStringLiteral("5.Wipers>>2x20=$40"));
    QCOMPARE(shop.window->itemGrid().ofBox(5, ItemGrid::LineAmount), QStringLiteral("0"));
    // Box 5's 40 is left out of the amount total, which stays at box 6's 5.
    QCOMPARE(summary(shop).amountTotal(), 5 * Amounts::Scale);
}

void tst_CostSummary::linesAreListedInBoxOrder()
{
    TestWorkshop shop;
    for (int n : {2, 10, 11})
        setItem(shop, n, QStringLiteral("Item"), "1", "10", "10", "1.2", "12");
    for (int n : {10, 2, 11})
        box(shop, n)->setChecked(true);
    QCOMPARE(listLines(shop),
             QStringList({"2.Item>>1x10=$10", "10.Item>>1x10=$10", "11.Item>>1x10=$10"}));
    // itemLineTop is the index of the last stored line: 3 lines minus one gives 2.
    QCOMPARE(summary(shop).itemLineTop(), 2);
    // The stored array runs the other way from the list, so index 0 holds box 11 and index 2 holds
    // box 2.
    QCOMPARE(summary(shop).itemLines()[0], QStringLiteral("11.Item>>1x10=$10"));
    QCOMPARE(summary(shop).itemLines()[2], QStringLiteral("2.Item>>1x10=$10"));
    box(shop, 10)->setChecked(false);
    QCOMPARE(listLines(shop), QStringList({"2.Item>>1x10=$10", "11.Item>>1x10=$10"}));
    // Unticking box 10 removes its line and lowers the top to 1.
    QCOMPARE(summary(shop).itemLineTop(), 1);
}

void tst_CostSummary::boxesOneAndTwoExcludeEachOther()
{
    TestWorkshop shop;
    setItem(shop, 1, "Synthetic oil", "5", "12", "60", "1.2", "72");
    box(shop, 2)->setText(QString()); // no item, not marked
    box(shop, 1)->setChecked(true);
    // Ticking box 1 disables box 2, and unticking it enables box 2 again; the reverse holds once
    // box 2 has an item.
    QVERIFY(!box(shop, 2)->isEnabled());
    box(shop, 1)->setChecked(false);
    QVERIFY(box(shop, 2)->isEnabled());
    setItem(shop, 2, "Mineral oil", "5", "8", "40", "1.2", "48");
    box(shop, 2)->setChecked(true);
    QVERIFY(!box(shop, 1)->isEnabled());
}

void tst_CostSummary::wholeAmountsFollowTheRegionalDecimalPlaces()
{
    TestWorkshop shop;
    useCommas(shop, 2);
    // With 2 regional places, amounts are rounded to whole units. The test expects 2.5 to count as
    // 2 and 3.5 as 4, so halves go to the even number.
    setItem(shop, 7, "Half", "1", "2.5", "2.5", "1.2", "3");
    setItem(shop, 8, "Half", "1", "3.5", "3.5", "1.2", "4.2");
    box(shop, 7)->setChecked(true);
    QCOMPARE(summary(shop).amountTotal(), 2 * Amounts::Scale);
    box(shop, 8)->setChecked(true);
    QCOMPARE(summary(shop).amountTotal(), 6 * Amounts::Scale);
    // The factored amounts 3 and 4.2 give 3 + 4 = 7.
    QCOMPARE(summary(shop).factoredTotal(), 7 * Amounts::Scale);
}

void tst_CostSummary::unreadableAndLargeAmounts()
{
    TestWorkshop shop;
    useCommas(shop);
    setItem(shop, 1, "Tyres", "4", "10000", "40000", "1.2", "48000");
    // The text "**" cannot be read as an amount.
    setItem(shop, 9, "Odd part", "1", "**", "**", "1.2", "**");
    box(shop, 1)->setChecked(true);
    box(shop, 9)->setChecked(true);
    // Box 9 adds nothing to either total, so they hold box 1's 40000 and 48000.
    QCOMPARE(summary(shop).amountTotal(), 40000 * Amounts::Scale);
    QCOMPARE(summary(shop).factoredTotal(), 48000 * Amounts::Scale);
    QCOMPARE(shop.window->buffers().recordData[50], QStringLiteral("TOTAL:40,000x1.2=$48,000"));
    // The label gets a second line that names the unreadable item, while record slot 50 keeps only
    // the total line.
    const QStringList label = totalLabel(shop).split(QLatin1Char('\n'));
    QCOMPARE(label.size(), 2);
    QCOMPARE(label[0], QStringLiteral("TOTAL:40,000x1.2=$48,000"));
    QVERIFY2(label[1].contains(QLatin1String("9.Odd part")), qPrintable(label[1]));
    QCOMPARE(listLines(shop).last(), QStringLiteral("9.Odd part>>1x**=$**"));
    box(shop, 9)->setChecked(false);
    // Unticking box 9 drops the label's second line.
    QCOMPARE(totalLabel(shop), QStringLiteral("TOTAL:40,000x1.2=$48,000"));
}

void tst_CostSummary::linesThatCannotBeMatchedByTheirTextStayConsistent()
{
    TestWorkshop shop;
    // This name holds the ">>" that separates the caption from the costs in a line.
    setItem(shop, 12, "Hose >> clamp", "1", "30", "30", "1.2", "36");
    setItem(shop, 13, "", "1", "20", "20", "1.2", "24"); // ticked by code without a name
    setItem(shop, 14, "Belt", "1", "50", "50", "1.2", "60");
    for (int n : {14, 13, 12})
        box(shop, n)->setChecked(true);
    QCOMPARE(listLines(shop),
             QStringList({"12.Hose >> clamp>>1x30=$30", ">>1x20=$20", "14.Belt>>1x50=$50"}));
    QCOMPARE(summary(shop).amountTotal(), 100 * Amounts::Scale);
    box(shop, 12)->setChecked(false);
    box(shop, 13)->setChecked(false);
    // Unticking boxes 12 and 13 removes exactly their lines, leaving box 14's line at index 0 and
    // its 50 in the total.
    QCOMPARE(listLines(shop), QStringList{"14.Belt>>1x50=$50"});
    QCOMPARE(summary(shop).itemLineTop(), 0);
    QCOMPARE(summary(shop).amountTotal(), 50 * Amounts::Scale);
}

void tst_CostSummary::totalsMatchTheTicksAfterAnySequence()
{
    TestWorkshop shop;
    useCommas(shop);
    auto* carType = shop.control<QComboBox>("Combo1");
    auto* engine = shop.control<QComboBox>("Combo2");
    // A fixed seed makes the 400 steps the same on every run.
    QRandomGenerator random(20261212);
    carType->setCurrentIndex(0);
    engine->setCurrentIndex(0);
    for (int step = 0; step < 400; ++step) {
        // One step in ten changes the car type and engine, two in ten pick service option 1 to 3,
        // and the rest toggle a random box.
        const int action = random.bounded(10);
        if (action == 0) {
            carType->setCurrentIndex(random.bounded(4));
            engine->setCurrentIndex(random.bounded(engine->count()));
        } else if (action <= 2) {
            shop.control<QAbstractButton>(QStringLiteral("Option%1").arg(random.bounded(1, 4)))
                ->setChecked(true);
        } else {
            // bounded(1, 33) picks 1 to 32; a disabled box is left alone.
            QCheckBox* check = box(shop, random.bounded(1, 33));
            if (check->isEnabled())
                check->setChecked(!check->isChecked());
        }
        // Recomputes the expected totals from the ticked boxes' grid columns 9 and 11, read as
        // whole amounts with 2 places; unreadable cells count as 0.
        qint64 amount = 0;
        qint64 factored = 0;
        int ticked = 0;
        for (int n = 1; n <= 32; ++n) {
            if (!box(shop, n)->isChecked())
                continue;
            ++ticked;
            const ItemGrid& grid = shop.window->itemGrid();
            amount += Amounts::wholeAmount(grid.ofBox(n, 9), 2).value_or(0) * Amounts::Scale;
            factored += Amounts::wholeAmount(grid.ofBox(n, 11), 2).value_or(0) * Amounts::Scale;
        }
        QCOMPARE(summary(shop).amountTotal(), amount);
        QCOMPARE(summary(shop).factoredTotal(), factored);
        QCOMPARE(shop.control<QListWidget>("List1")->count(), ticked);
        // The line top is one below the number of ticked boxes, so it is -1 when none is ticked.
        QCOMPARE(summary(shop).itemLineTop(), ticked - 1);
        // The label's start is only checked when some box is ticked, because an empty total prints
        // no number.
        if (ticked > 0)
            QVERIFY(totalLabel(shop).startsWith(
                "TOTAL:" + Amounts::formatTotal(amount, QStringLiteral(",")) + "x"));
    }
}

void tst_CostSummary::hoverAndRestingColours()
{
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(0);
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(shop.window.get()));
    shop.window->modes().showWorkFrames(1);
    QCheckBox* first = box(shop, 1);
    first->setChecked(true);
    // Sends a synthetic mouse move straight to the widget without moving the real cursor.
    auto move = [](QWidget* widget, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    move(first, first->rect().center());
    // Hovering over the ticked box gives it the colour (255, 128, 0); hovering over an option
    // gives that option (128, 64, 0).
    QCOMPARE(foreColour(first), QColor(255, 128, 0));
    move(shop.control<QWidget>("Option2"), QPoint(3, 3));
    QCOMPARE(foreColour(shop.control<QWidget>("Option2")), QColor(128, 64, 0));

    auto* items = shop.control<QWidget>("Frame4");
    // A point near the corner of Frame4 with no child widget under it, so the move lands on the
    // frame itself.
    const QPoint empty(items->width() - 3, items->height() - 3);
    QVERIFY(!items->childAt(empty));
    move(items, empty);
    // Moving onto the bare frame restores the resting colours: the ticked box is magenta and
    // underlined, and an unticked box is blue without underline.
    QCOMPARE(foreColour(first), QColor(Qt::magenta));
    QVERIFY(first->font().underline());
    QCOMPARE(foreColour(box(shop, 3)), QColor(Qt::blue));
    QVERIFY(!box(shop, 3)->font().underline());

    auto* carPanel = shop.control<QWidget>("Frame2");
    // A bare spot on Frame2 returns the option to black.
    move(carPanel, QPoint(carPanel->width() - 3, carPanel->height() - 3));
    QCOMPARE(foreColour(shop.control<QWidget>("Option2")), QColor(Qt::black));
}

QTEST_MAIN(tst_CostSummary)
#include "tst_CostSummary.moc"
