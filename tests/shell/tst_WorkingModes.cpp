/*
 * Drives the switches between the add, show and print working modes of the main window, both
 * through option buttons and through menu entries. It checks the visible panel, the mode label,
 * the menu marks and the report list after each switch. visiblePanel and checkedEntry join the
 * shown frames and the checked entries with commas, so one QCOMPARE proves that the expected name
 * is the only one. Each test builds its own TestWorkshop, so no state carries from one test to the
 * next. resetForm is covered separately, for the order of its combo-box changes and for what it
 * keeps.
 */
#include "TestWorkshop.h"
#include "platform/Colors.h"
#include "shell/WorkingModes.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {
QString visiblePanel(const TestWorkshop& shop)
{
    QStringList shown;
    // These four panels are checked in this fixed order, so two visible panels would compare as
    // "Frame10,Frame6" and fail any single expected name.
    for (const char* panel : {"Frame10", "Frame6", "Frame11", "Frame13"}) {
        if (!shop.control<QWidget>(panel)->isHidden())
            shown << QLatin1String(panel);
    }
    return shown.join(QLatin1Char(','));
}

QString checkedEntry(const TestWorkshop& shop)
{
    QStringList checked;
    for (const char* entry : {"menAdd", "MenShow", "MenPrint"}) {
        if (shop.control<QAction>(entry)->isChecked())
            checked << QLatin1String(entry);
    }
    return checked.join(QLatin1Char(','));
}
} // namespace

class tst_WorkingModes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modeSwitches_data();
    void modeSwitches();
    void menuEntryOfTheCurrentModeOnlyShowsTheWorkArea();
    void printModeFromTheEntryAreaCopiesTheReport();
    void pagesKeepTheirPanel();
    void resetClearsEntriesAndRunsTheEngineHandlerBeforeTheCarType();
    void resetOnAnUntouchedWindow();
};

void tst_WorkingModes::modeSwitches_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("throughMenu");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("reportKept");
    // The rows are every pairing of route (button or menu) with whether List4 holds an item, for
    // both show and print, which makes eight rows. Show lands on Frame11 with ShowData_mode when
    // List4 has an item, and on Frame6 with ShowSearch_mode when it does not. Print always lands
    // on Frame13, and only print keeps the two report lines.
    for (bool menu : {false, true}) {
        const char* how = menu ? "menu" : "button";
        for (bool found : {false, true}) {
            const QByteArray list = found ? "found" : "nothing found";
            QTest::addRow("%s show, %s", how, list.constData())
                << "OptionShow" << menu << found << (found ? "Frame11" : "Frame6")
                << (found ? "ShowData_mode" : "ShowSearch_mode") << "MenShow" << false;
            QTest::addRow("%s print, %s", how, list.constData())
                << "OptionPrint" << menu << found << "Frame13"
                << "Print_mode"
                << "MenPrint" << true;
        }
    }
}

void tst_WorkingModes::modeSwitches()
{
    QFETCH(QString, option);
    QFETCH(bool, throughMenu);
    QFETCH(bool, found);
    QFETCH(QString, panel);
    QFETCH(QString, indicator);
    QFETCH(QString, entry);
    QFETCH(bool, reportKept);

    TestWorkshop shop;
    // Only the presence of an item in List4 matters to the found column; the text is a sample.
    if (found)
        shop.control<QListWidget>("List4")->addItem("1.1-12/12/26(ABC_123)");
    // Two report lines are added so that the count after the switch shows whether the mode kept
    // the report or cleared it.
    shop.control<QListWidget>("List2")->addItems({"report line 1", "report line 2"});
    if (throughMenu) {
        // showWorkFrames(1) hides Frame5 and shows Frame1, as pagesKeepTheirPanel checks, so the
        // menu route also proves that the entry brings the work area back.
        shop.window->modes().showWorkFrames(1);
        shop.control<QAction>(entry)->trigger();
    } else {
        shop.control<QAbstractButton>(option)->click();
    }
    // Whatever the route, the mode's option button ends up checked and OptionAdd unchecked, so
    // buttons and menu marks stay in step.
    QVERIFY(shop.control<QAbstractButton>(option)->isChecked());
    QVERIFY(!shop.control<QAbstractButton>("OptionAdd")->isChecked());
    QCOMPARE(visiblePanel(shop), panel);
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), indicator);
    QCOMPARE(checkedEntry(shop), entry);
    QVERIFY(!shop.control<QWidget>("Frame5")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
    QCOMPARE(shop.control<QListWidget>("List2")->count(), reportKept ? 2 : 0);

    // And back to the add mode.
    shop.control<QAbstractButton>("OptionAdd")->click();
    // Going back to add mode restores Frame10, the label and the prompt text, and it empties the
    // report even after print mode kept it.
    QCOMPARE(visiblePanel(shop), QStringLiteral("Frame10"));
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(), QStringLiteral("What want to do?"));
    QCOMPARE(checkedEntry(shop), QStringLiteral("menAdd"));
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 0);
}

void tst_WorkingModes::menuEntryOfTheCurrentModeOnlyShowsTheWorkArea()
{
    TestWorkshop shop;
    shop.control<QListWidget>("List2")->addItem("report line");
    shop.control<QLabel>("LabelSaveMsg")->setText("a message");
    shop.window->modes().showWorkFrames(1);
    // This triggers the entry of the mode that is already current: the work area is shown again,
    // but the report, the message and the mark stay as they were.
    shop.control<QAction>("menAdd")->trigger();
    QVERIFY(!shop.control<QWidget>("Frame5")->isHidden());
    QCOMPARE(shop.control<QListWidget>("List2")->count(), 1);
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(), QStringLiteral("a message"));
    QCOMPARE(checkedEntry(shop), QStringLiteral("menAdd")); // the mark did not flip
}

void tst_WorkingModes::printModeFromTheEntryAreaCopiesTheReport()
{
    TestWorkshop shop;
    auto* report = shop.control<QListWidget>("List2");
    report->addItems({"=========FILE_START..", "TOTAL:300x1.2=$360", "==========FILE_END.."});
    shop.window->modes().showWorkFrames(1);
    shop.control<QAction>("MenPrint")->trigger();
    QCOMPARE(visiblePanel(shop), QStringLiteral("Frame13"));
    // Each report line is copied with a newline after it, so three lines give text that ends in
    // "\n".
    QCOMPARE(shop.control<QPlainTextEdit>("Text9")->toPlainText(),
             QStringLiteral("=========FILE_START..\nTOTAL:300x1.2=$360\n==========FILE_END..\n"));
    QCOMPARE(report->count(), 3);
    QCOMPARE(report->currentRow(), 2); // the last line stays selected

    report->clear();
    // With the report cleared, entering print mode again through add mode leaves Text9 empty. The
    // copy is taken from the report at each entry into print mode; earlier text is not kept.
    shop.control<QAbstractButton>("OptionAdd")->click();
    shop.control<QAbstractButton>("OptionPrint")->click();
    QCOMPARE(shop.control<QPlainTextEdit>("Text9")->toPlainText(), QString());
}

void tst_WorkingModes::pagesKeepTheirPanel()
{
    TestWorkshop shop;
    shop.control<QAbstractButton>("OptionPrint")->click();
    shop.window->modes().showWorkFrames(1);
    QVERIFY(shop.control<QWidget>("Frame5")->isHidden());
    QVERIFY(!shop.control<QWidget>("Frame1")->isHidden());
    shop.window->modes().showWorkFrames(2);
    QCOMPARE(visiblePanel(shop), QStringLiteral("Frame13"));
    shop.window->modes().showWorkFrames(3); // no such page: both hidden
    QVERIFY(shop.control<QWidget>("Frame5")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
}

void tst_WorkingModes::resetClearsEntriesAndRunsTheEngineHandlerBeforeTheCarType()
{
    TestWorkshop shop;
    auto* carType = shop.control<QComboBox>("Combo1");
    auto* engine = shop.control<QComboBox>("Combo2");
    carType->setCurrentIndex(2);
    engine->setCurrentIndex(1);
    // Engine index 1 reads M60_1 under car type index 2, which shows that the engine list follows
    // the car type before the reset.
    QCOMPARE(engine->currentText(), QStringLiteral("M60_1"));
    shop.control<QLineEdit>("Text3")->setText("Customer");
    shop.control<QLabel>("LabelRemoveR")->setText("3");
    QStringList changes;
    // The connections are made after the set-up, so only the changes that resetForm causes are
    // recorded. The expected list proves that both boxes go to -1 and that the engine box changes
    // before the car type box.
    QObject::connect(carType, &QComboBox::currentIndexChanged,
                     [&](int index) { changes << QStringLiteral("car type %1").arg(index); });
    QObject::connect(engine, &QComboBox::currentIndexChanged,
                     [&](int index) { changes << QStringLiteral("engine %1").arg(index); });

    shop.window->modes().resetForm();
    QCOMPARE(changes, QStringList({"engine -1", "car type -1"}));
    QCOMPARE(carType->currentIndex(), -1);
    QCOMPARE(engine->currentIndex(), -1);
    // The car type list keeps its four entries: the reset clears the selection, not the list.
    QCOMPARE(carType->count(), 4);
    // All 32 check boxes, Check1 to Check32, end disabled and drawn in blue.
    for (int n = 1; n <= 32; ++n) {
        auto* box = shop.control<QCheckBox>(QStringLiteral("Check%1").arg(n));
        QVERIFY(!box->isEnabled());
        QCOMPARE(foreColour(box), QColor(Qt::blue));
    }
    QCOMPARE(shop.control<QLineEdit>("Text3")->text(), QString());
    QCOMPARE(shop.control<QLabel>("LabelRemoveR")->text(), QStringLiteral("0"));
}

void tst_WorkingModes::resetOnAnUntouchedWindow()
{
    TestWorkshop shop;
    auto* box = shop.control<QCheckBox>("Check5");
    box->setText("5.Air filter");
    box->setChecked(true);
    box->setEnabled(true);
    // Even with no combo selection to clear, the reset disables the box, empties the three labels,
    // sets LabelRemoveR to "0" and leaves the car type list whole.
    shop.window->modes().resetForm();
    QVERIFY(box->isChecked()); // ticks and captions stay
    QCOMPARE(box->text(), QStringLiteral("5.Air filter"));
    QVERIFY(!box->isEnabled());
    for (const char* label : {"LabelCon_Num", "LabelDate", "LabelTime"})
        QCOMPARE(shop.control<QLabel>(label)->text(), QString());
    QCOMPARE(shop.control<QLabel>("LabelRemoveR")->text(), QStringLiteral("0"));
    QCOMPARE(shop.control<QComboBox>("Combo1")->count(), 4);
}

QTEST_MAIN(tst_WorkingModes)
#include "tst_WorkingModes.moc"
