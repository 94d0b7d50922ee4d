/*
 * Checks the main window's state right after its load: which frames and panels show, the add
 * option and menu checks, list contents and selections, the next file number with date and time,
 * the printer choice, the handling of an unusable database file, the clock, Help and About. A
 * workshop built with the default argument loads its window at once. Tests that first prepare a
 * database file or a printer list build it with false and then call `loadWindow`, so the load sees
 * that setup. Notices and shown help files are recorded by the workshop's services and read back
 * from them.
 */
#include "ProgramInfo.h"
#include "TestWorkshop.h"
#include "store/DatabaseLayout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {
// The twelve field names each of the three Combos lists must hold, in this order.
const QStringList FieldEntries{"Vihicle_License", "Run_Km",      "NAME",        "TEL",
                               "Mobile",          "City",        "Adress",      "ID",
                               "Com_Num",         "Record_Date", "Record_Time", "RemoveTimes"};
} // namespace

class tst_StartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadLeavesTheWorkAreaInAddMode();
    void loadFillsTheListsOnceWithNothingChosen();
    void loadShowsTheNextFileNumberDateAndTime();
    void printerChoice_data();
    void printerChoice();
    void unusableDatabaseIsReportedUntouchedAndTheWindowStillLoads_data();
    void unusableDatabaseIsReportedUntouchedAndTheWindowStillLoads();
    void clockShowsTimeThenDate();
    void helpOpensTheHelpFileOrNamesTheMissingPath();
    void aboutComesLastUnderHelpAndNamesVersionDatabaseAndLicence();
};

void tst_StartUp::loadLeavesTheWorkAreaInAddMode()
{
    TestWorkshop shop;
    QVERIFY(!shop.control<QWidget>("Frame5")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
    QVERIFY(!shop.control<QWidget>("Frame10")->isHidden());
    // The other work panels stay hidden at start.
    for (const char* panel : {"Frame6", "Frame11", "Frame13"})
        QVERIFY2(shop.control<QWidget>(panel)->isHidden(), panel);
    QVERIFY(shop.control<QAbstractButton>("OptionAdd")->isChecked());
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(), QStringLiteral("What want to do?"));
    QVERIFY(shop.control<QAction>("menAdd")->isChecked());
    QVERIFY(!shop.control<QAction>("MenShow")->isChecked());
    QVERIFY(!shop.control<QAction>("MenPrint")->isChecked());
    QCOMPARE(shop.window->hoverColor(), 0x80FFu);
    QCOMPARE(shop.window->helpFile(), shop.dir.filePath("jqmhelp.hlp"));
    QVERIFY(shop.control<QTimer>("Timer1")->isActive());
    // "NONE" is on: the second and third keyword rows are hidden; box 2 was emptied and box 3
    // keeps its design text.
    QVERIFY(shop.control<QAbstractButton>("Options5")->isChecked());
    QVERIFY(shop.control<QWidget>("TextS2")->isHidden());
    QCOMPARE(shop.control<QLineEdit>("TextS2")->text(), QString());
    QVERIFY(shop.control<QWidget>("TextS3")->isHidden());
    QCOMPARE(shop.control<QLineEdit>("TextS3")->text(), QStringLiteral("Text11"));
    // The frame is both hidden and disabled.
    QVERIFY(shop.control<QWidget>("Frame8")->isHidden());
    QVERIFY(!shop.control<QWidget>("Frame8")->isEnabled());
    // The entry controls are cleared and the item boxes disabled.
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QString());
    QCOMPARE(shop.control<QLabel>("LabelRemoveR")->text(), QStringLiteral("0"));
    QVERIFY(!shop.control<QWidget>("Check1")->isEnabled());
}

void tst_StartUp::loadFillsTheListsOnceWithNothingChosen()
{
    TestWorkshop shop;
    auto* carTypes = shop.control<QComboBox>("Combo1");
    QCOMPARE(entriesOf(carTypes), QStringList({"E28", "E30", "E32", "E34"}));
    // Nothing is chosen: index -1 and empty text.
    QCOMPARE(carTypes->currentIndex(), -1);
    QCOMPARE(carTypes->currentText(), QString());
    QCOMPARE(shop.control<QComboBox>("Combo2")->count(), 0);
    const QList<QPair<QString, int>> fieldLists{{"Combos1", 2}, {"Combos2", 0}, {"Combos3", 0}};
    // Combos1 starts on index 2, which is "NAME", while the other two start on the first entry.
    for (const auto& [name, chosen] : fieldLists) {
        auto* list = shop.control<QComboBox>(name);
        QCOMPARE(entriesOf(list), FieldEntries);
        QCOMPARE(list->currentIndex(), chosen);
    }
}

void tst_StartUp::loadShowsTheNextFileNumberDateAndTime()
{
    {
        // A workshop with no stored jobs shows F0001. Its clock is fixed at
        // `TestWorkshop::Moment`, whose time text holds 30:15.
        TestWorkshop empty;
        QCOMPARE(empty.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0001"));
        QCOMPARE(empty.control<QLabel>("LabelDate")->text(), empty.services.clock.dateText());
        QCOMPARE(empty.control<QLabel>("LabelTime")->text(), empty.services.clock.timeText());
        QVERIFY(empty.control<QLabel>("LabelTime")->text().contains(QLatin1String("30:15")));
    }
    TestWorkshop shop(false);
    // Preparing first makes the tables exist, so the insert can succeed.
    QVERIFY(WorkshopDatabase::prepare(shop.dir.path()).usable());
    QVERIFY(shop.sql("INSERT INTO CustomData (seq, licence) VALUES (41, 'ABC_123')"));
    shop.loadWindow();
    // With a stored seq of 41, the next number shown is 42.
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F00042"));
    // A screen reader hears the number, not only the caption.
    QAccessibleInterface* fileNumber =
        QAccessible::queryAccessibleInterface(shop.control<QLabel>("LabelCon_Num"));
    QCOMPARE(fileNumber->text(QAccessible::Name), QStringLiteral("FileNum: F00042"));
}

void tst_StartUp::printerChoice_data()
{
    QTest::addColumn<QList<InstalledPrinter>>("printers");
    QTest::addColumn<QString>("chosen");
    const auto P = QPageLayout::Portrait;
    const auto L = QPageLayout::Landscape;
    // The first portrait printer is chosen even when a later one has its third field set.
    QTest::newRow("first portrait")
        << QList<InstalledPrinter>{{"A", P, false, true}, {"B", P, true, true}} << "A";
    QTest::newRow("portrait after landscape")
        << QList<InstalledPrinter>{{"Wide", L, true, true}, {"Tall", P, false, true}} << "Tall";
    // With no portrait printer, L2, the one with its third field set, is kept.
    QTest::newRow("only landscape keeps the default")
        << QList<InstalledPrinter>{{"L1", L, false, true}, {"L2", L, true, true}} << "L2";
    QTest::newRow("no printer") << QList<InstalledPrinter>{} << "";
}

void tst_StartUp::printerChoice()
{
    QFETCH(QList<InstalledPrinter>, printers);
    QFETCH(QString, chosen);
    TestWorkshop shop(false);
    // The list is installed before load, so the load's choice sees it.
    shop.services.printer.setInstalledForTest(printers);
    shop.loadWindow();
    QCOMPARE(shop.services.printer.currentName(), chosen);
    // The colour mode is checked only when some printer was chosen.
    if (!chosen.isEmpty())
        QCOMPARE(shop.services.printer.colorMode(), QPrinter::Color);
    // Any printer outcome, including none, still lets the load finish in add mode.
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
}

void tst_StartUp::unusableDatabaseIsReportedUntouchedAndTheWindowStillLoads_data()
{
    QTest::addColumn<QString>("damage"); // a statement on a new file; empty: not a database
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("consequence");
    QTest::addColumn<QString>("fileNumber");
    // The notice must name both the problem and the consequence. The file number is empty when
    // stored records can't be read, and F0001 when only an item table is missing.
    QTest::newRow("not a database") << ""
                                    << "not a database"
                                    << "without stored records"
                                    << "";
    QTest::newRow("an item table missing") << "DROP TABLE E30M40_ENG"
                                           << "\"E30M40_ENG\" is missing"
                                           << "cannot be costed"
                                           << "F0001";
    // A file whose layout lacks a table it claims would take every save and fail it.
    QTest::newRow("the item lines missing")
        << "DROP TABLE job_items"
        << QStringLiteral("not a whole Garvex database of layout version %1 (the table "
                          "\"job_items\" is missing)")
               .arg(DatabaseLayout::newest())
        << "without stored records"
        << "";
}

void tst_StartUp::unusableDatabaseIsReportedUntouchedAndTheWindowStillLoads()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QFETCH(QString, consequence);
    QFETCH(QString, fileNumber);
    TestWorkshop shop(false);
    const QString path = shop.databasePath();
    // An empty statement overwrites the file with plain text; otherwise a prepared database is
    // damaged by the statement.
    if (damage.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("customer list, not a database\n");
    } else {
        QVERIFY(WorkshopDatabase::prepare(shop.dir.path()).usable());
        QVERIFY(shop.sql(damage));
    }
    // The fingerprint is compared after loading, so the load must leave the file as it found it.
    const QByteArray before = fingerprint(path);
    shop.loadWindow();
    // Exactly one notice reports the problem, and it names the file's path.
    QCOMPARE(shop.services.messages.notices().size(), 1);
    const QString notice = shop.services.messages.notices().first();
    QVERIFY(notice.contains(path));
    QVERIFY2(notice.contains(problem), qPrintable(notice));
    QVERIFY2(notice.contains(consequence), qPrintable(notice));
    QCOMPARE(fingerprint(path), before);
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), fileNumber);
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
}

void tst_StartUp::clockShowsTimeThenDate()
{
    TestWorkshop shop;
    auto* clock = shop.control<QLabel>("Label22");
    // Before the first tick the label keeps its design text.
    QCOMPARE(clock->text(), QStringLiteral("Label22")); // until the first tick
    // Calling the tick handler directly gives the time followed by the date in parentheses.
    shop.window->timer1Timer();
    QCOMPARE(clock->text(),
             shop.services.clock.timeText() + "(" + shop.services.clock.dateText() + ")");
    shop.services.clock.fixAt(TestWorkshop::Moment.addSecs(1));
    // Once the fixed clock moves one second on, the running Timer1 must update the label to 30:16
    // by itself within a minute.
    QTRY_VERIFY_WITH_TIMEOUT(clock->text().contains(QLatin1String("30:16")), 60000);
}

void tst_StartUp::helpOpensTheHelpFileOrNamesTheMissingPath()
{
    TestWorkshop shop;
    const QString help = shop.dir.filePath("jqmhelp.hlp");
    // With no help file, one notice names the missing path and no file is shown.
    shop.window->menHelpClick();
    QCOMPARE(shop.services.messages.notices().size(), 1);
    QVERIFY(shop.services.messages.notices().first().contains(help));
    QVERIFY(shop.services.help.shownFiles().isEmpty());

    QFile file(help);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<h1>Garvex Help</h1>");
    file.close();
    // Once the file exists, each trigger shows it again while the notice count stays at one.
    shop.control<QAction>("menHelp")->trigger();
    shop.control<QAction>("menHelp")->trigger(); // again: the same file once more
    QCOMPARE(shop.services.help.shownFiles(), QStringList({help, help}));
    QCOMPARE(shop.services.messages.notices().size(), 1);
}

void tst_StartUp::aboutComesLastUnderHelpAndNamesVersionDatabaseAndLicence()
{
    TestWorkshop shop;
    const QList<QAction*> entries = shop.control<QMenu>("mentHelp")->actions();
    // The Help menu holds exactly two entries, Help first and About last.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.first()->objectName(), QStringLiteral("menHelp"));
    QCOMPARE(entries.last()->objectName(), QStringLiteral("menAbout"));
    QCOMPARE(entries.last()->text(), QStringLiteral("&About Garvex"));

    entries.last()->trigger();
    QCOMPARE(shop.services.messages.notices().size(), 1);
    const QString about = shop.services.messages.notices().first();
    // The About notice must hold the version, the database path with native separators and the
    // licence text.
    for (const QString& part :
         {QStringLiteral("Garvex ") + ProgramInfo::Version,
          QDir::toNativeSeparators(shop.databasePath()), QString::fromUtf8(ProgramInfo::Licence)})
        QVERIFY2(about.contains(part), qPrintable(about));
}

QTEST_MAIN(tst_StartUp)
#include "tst_StartUp.moc"
