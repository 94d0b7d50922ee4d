#include "FullDisk.h"
#include "SmallCatalogue.h"
#include "TableContents.h"
#include "platform/ControlEvents.h"
#include "workshop/CatalogueItemModel.h"
#include "workshop/CatalogueWindow.h"
#include "workshop/HistoryWindow.h"
#include "workshop/StatisticsTableModel.h"
#include "workshop/StatisticsWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QProgressDialog>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
QModelIndex cell(CatalogueWindow& window, int row, int column)
{
    return window.items().index(row, column);
}

void press(TestWorkshop& shop, const char* button, bool yes)
{
    shop.services.messages.setNextAnswer(yes);
    shop.control<QAbstractButton>(QLatin1String(button))->click();
}

// Shows every stored job through the search, as the operator chooses each in the result list,
// and hands over the report of each (in the list's order) and the note under its total.
QList<QStringList> retrievedReports(TestWorkshop& shop, QStringList* notes = nullptr)
{
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
    auto* found = shop.control<QListWidget>("List4");
    QList<QStringList> reports;
    for (int row = 0; row < found->count(); ++row) {
        ControlEvents::selectRow(found, -1);
        ControlEvents::selectRow(found, row);
        reports << linesOf(shop.control<QListWidget>("List2"));
        if (notes)
            *notes << shop.control<QLabel>("LabelTotal")->text();
    }
    return reports;
}

// The rows that say what each stored job is: the jobs, their lines and which lines were taken
// from the catalogue.
std::map<QString, QByteArray> jobRows(const TestWorkshop& shop)
{
    std::map<QString, QByteArray> rows =
        tableContentsOf(DatabaseAddress::file(shop.databasePath()));
    return {{"CustomData", rows["CustomData"]},
            {"job_items", rows["job_items"]},
            {"lines_from_catalogue", rows["lines_from_catalogue"]}};
}
// Clicks the window's button with that caption, as the operator does.
bool click(CatalogueWindow& window, const QString& caption)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == caption) {
            button->click();
            return true;
        }
    }
    return false;
}

QComboBox* modelChooser(CatalogueWindow& window)
{
    return window.findChild<QComboBox*>();
}

// Types into a field as the operator does: what it held is replaced.
void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The last question asked; empty when none was.
QString lastQuestion(const TestWorkshop& shop)
{
    return shop.services.messages.questions().value(shop.services.messages.questions().size() - 1);
}

// The default locale for one test, put back however the test ends.
struct LocaleForTest {
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(before); }
    QLocale before;
};
} // namespace

// The catalogue window as the operator uses it beside the main window.
class tst_CatalogueWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void workshopMenuFollowsFunction();
    void exportOnAFullDiskKeepsTheEarlierFile();
    void savedPriceIsWhatTheMainWindowCosts();
    void refusedValuesAreNamedAndNothingIsSaved();
    void changeByAnotherSeatIsAConflict();
    void newModelAppearsInTheMainWindowsLists();
    void jobSavedBeforeAPriceChangeKeepsItsPrices();
    void jobsSavedBeforeLinesWereKeptStayAsTheyWere();
    void changedPriceIsUsedAtOnce();
    void anotherSeatsChangeIsUsedAtTheNextConfirmation();
    void retiredModelsLeaveTheListsButTheirPlaces();
    void supplierPriceListThroughTheWindow();
    void unreadableItemTableIsToldOnce();
    void unreadablePriceListsChangeNothing_data();
    void unreadablePriceListsChangeNothing();
    void manyBadLinesKeepTheWindowAnswering();
    void serviceIntervalsEditedAndRefused();
    void intervalsAreReadAsTheySay_data();
    void intervalsAreReadAsTheySay();
    void intervalEditsAreSavedOrAskedFor();
    void renameStaysOnTheRenamedModel();
    void newModelsGetServiceIntervals();
    void ownExportReadBackChangesNothing();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_CatalogueWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
}

void tst_CatalogueWindow::workshopMenuFollowsFunction()
{
    QStringList titles;
    for (QAction* menu : m_shop->window->menuBar()->actions())
        titles << menu->text().remove(QLatin1Char('&'));
    QCOMPARE(titles, QStringList({"File", "Function", "Workshop", "HELP"}));
    auto* entry = m_shop->window->findChild<QAction*>(QStringLiteral("menCatalogue"));
    QVERIFY(entry);
    entry->trigger();
    auto* window = m_shop->window->findChild<QWidget*>(QStringLiteral("CatalogueWindow"));
    QVERIFY(window && window->isVisible());
    QCOMPARE(m_shop->window->openCatalogue().table()->model()->columnCount(),
             int(CatalogueItemModel::ColumnCount));
}

void tst_CatalogueWindow::exportOnAFullDiskKeepsTheEarlierFile()
{
    CatalogueWindow& window = m_shop->window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    const QString path = m_shop->dir.filePath(QStringLiteral("export.csv"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    {
        const FileSizeLimit full{16};
        m_shop->services.dialogs.setNextFileToSave(path);
        window.exportCatalogue();
    }
    QVERIFY(!m_shop->services.messages.notices().isEmpty());
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("The catalogue was NOT exported"), qPrintable(notice));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(m_shop->dir.path()).entryList({"export.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"export.csv"});
}

void tst_CatalogueWindow::savedPriceIsWhatTheMainWindowCosts()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    QCOMPARE(window.items().rowCount(), 5);
    QCOMPARE(
        window.items().data(cell(window, 2, CatalogueItemModel::Name), Qt::DisplayRole).toString(),
        QStringLiteral("Oil filter"));
    QVERIFY(window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "52.5",
                                   Qt::EditRole));
    // The amounts follow, and cannot be typed.
    QCOMPARE(window.items()
                 .data(cell(window, 2, CatalogueItemModel::LineAmount), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("52.50"));
    QVERIFY(!(window.items().flags(cell(window, 2, CatalogueItemModel::LineAmount)) &
              Qt::ItemIsEditable));
    QVERIFY(window.save());

    // The main window's next model choice costs with the new price.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    QVERIFY(linesOf(shop.control<QListWidget>("List1")).contains("3.Oil filter>>1x52.5=$52.50"));
}

void tst_CatalogueWindow::refusedValuesAreNamedAndNothingIsSaved()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    const QByteArray before = fingerprint(shop.databasePath());
    window.items().setData(cell(window, 0, CatalogueItemModel::UnitPrice), "1,5", Qt::EditRole);
    window.items().setData(cell(window, 1, CatalogueItemModel::Quantity), "-2", Qt::EditRole);
    QVERIFY(!window.save());
    const QString notice = shop.services.messages.notices().last();
    QVERIFY2(notice.contains(QLatin1String("NOT saved")), qPrintable(notice));
    QVERIFY2(notice.count(QLatin1String("item"), Qt::CaseInsensitive) >= 2, qPrintable(notice));
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_CatalogueWindow::changeByAnotherSeatIsAConflict()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.items().setData(cell(window, 0, CatalogueItemModel::UnitPrice), "41", Qt::EditRole);
    // Another program changes the table meanwhile.
    QVERIFY(shop.sql("UPDATE E32M60_1_ENG SET unit_price = '99' WHERE item_no = 2"));
    const QByteArray changed = fingerprint(shop.databasePath());
    shop.services.messages.setNextAnswer(true); // read them again
    QVERIFY(!window.save());
    QVERIFY(
        shop.services.messages.questions().last().contains(QLatin1String("changed by another")));
    QCOMPARE(fingerprint(shop.databasePath()), changed);
    QCOMPARE(window.items()
                 .data(cell(window, 1, CatalogueItemModel::UnitPrice), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("99"));
    QVERIFY(!window.items().isModified());
}

void tst_CatalogueWindow::newModelAppearsInTheMainWindowsLists()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    shop.services.dialogs.setNextText(QStringLiteral("E36"));
    shop.services.dialogs.setNextText(QStringLiteral("M50"));
    shop.services.messages.setNextAnswer(true); // a copy of the shown model's items
    window.addModel();
    QCOMPARE(window.shownTable(), QStringLiteral("E36M50_ENG"));
    QCOMPARE(window.items().rowCount(), 5);
    auto* carTypes = shop.control<QComboBox>("Combo1");
    QVERIFY(entriesOf(carTypes).contains("E36"));
    carTypes->setCurrentIndex(int(entriesOf(carTypes).indexOf("E36")));
    QCOMPARE(entriesOf(shop.control<QComboBox>("Combo2")), QStringList{"M50"});
    shop.control<QComboBox>("Combo2")->setCurrentIndex(0);
    QCOMPARE(shop.control<QCheckBox>("Check3")->text(), QStringLiteral("3.Oil filter"));

    // A name that cannot be a table name is refused with a message.
    shop.services.dialogs.setNextText(QStringLiteral("E3'6; DROP"));
    shop.services.dialogs.setNextText(QStringLiteral("M50"));
    shop.services.messages.setNextAnswer(false);
    window.addModel();
    QVERIFY(shop.services.messages.notices().last().contains(QLatin1String("NOT added")));
}

void tst_CatalogueWindow::jobSavedBeforeAPriceChangeKeepsItsPrices()
{
    TestWorkshop& shop = *m_shop;
    // A job (oil filter and the oil service wage) saved at today's prices.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    const QStringList confirmedLines =
        linesOf(shop.control<QListWidget>("List2")).filter(QStringLiteral(">>"));
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdSaveNew")->click();
    QCOMPARE(shop.storedCount(), 1);
    const std::vector<JobItemLine> kept = shop.stores->records().itemsOf(1).value();
    QCOMPARE(int(kept.size()), 2);
    QCOMPARE(kept[0].name, QStringLiteral("Oil filter"));
    QCOMPARE(kept[0].unitPrice, QStringLiteral("45"));
    QCOMPARE(kept[1].itemNo, 5);
    const QString savedTotal = shop.stored(1)[FieldSlots::TotalLine].value_or(QString());
    QCOMPARE(savedTotal, QStringLiteral("TOTAL:145x1.2=$174"));
    // Its report as retrieved at the prices it was saved with: the same from the kept lines as
    // from the window's cost list.
    const auto reportOfTheSavedJob = [&shop] {
        shop.control<QAbstractButton>("OptionShow")->click();
        shop.control<QAbstractButton>("CmdShowall")->click();
        ControlEvents::selectRow(shop.control<QListWidget>("List4"), -1);
        ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
        return linesOf(shop.control<QListWidget>("List2"));
    };
    const QStringList reportBefore = reportOfTheSavedJob();
    const QStringList keptLines = reportBefore.filter(QStringLiteral(">>"));
    QCOMPARE(keptLines,
             (QStringList{"3.Oil filter>>1x45=$45", "5.Oil service wage>>1.25x80=$100"}));
    QCOMPARE(confirmedLines.mid(0, keptLines.size()), keptLines);
    QVERIFY(!shop.control<QLabel>("LabelTotal")->text().contains(QLatin1String("Saved with")));

    // The oil filter costs more now.
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "55", Qt::EditRole);
    QVERIFY(window.save());

    // Retrieved, the job says both, and its report shows the lines and total it was saved with.
    QCOMPARE(reportOfTheSavedJob(), reportBefore);
    const QString total = shop.control<QLabel>("LabelTotal")->text();
    QVERIFY2(total.contains(QStringLiteral("Saved with a total of TOTAL:145x1.2=$174; at today's "
                                           "prices TOTAL:155x1.2=$186")),
             qPrintable(total));
    // The stored lines stay as saved.
    QCOMPARE(shop.stores->records().itemsOf(1).value(), kept);
}

void tst_CatalogueWindow::jobsSavedBeforeLinesWereKeptStayAsTheyWere()
{
    // A workshop's file of the first layout, whose jobs were saved before jobs kept their item
    // lines: an oil service charged at the catalogue's prices, and an inspection charged at
    // prices the catalogue no longer has.
    TestWorkshop shop(false);
    QVERIFY(Database(shop.databasePath(), {}).prepare().usable());
    QVERIFY(useSmallCatalogue(shop));
    const auto oldJob = [&shop](const QString& licence, int service, const QList<int>& boxes,
                                const QString& total) {
        QMap<int, QString> job{{FieldSlots::CarType, "2"},     {FieldSlots::EngineType, "1"},
                               {FieldSlots::Licence, licence}, {FieldSlots::CustomerName, "Ann"},
                               {FieldSlots::TotalLine, total}, {FieldSlots::RecordDate, "3/1/21"}};
        for (int option = 1; option <= 3; ++option)
            job[FieldSlots::FirstService + option - 1] = option == service ? "True" : "False";
        for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
            job[box] = boxes.contains(box) ? "1" : "0";
        shop.store(job);
    };
    oldJob("OIL_1", 1, {3, 5}, "TOTAL:145x1.2=$174");
    oldJob("INSP_2", 2, {3, 4}, "TOTAL:150x1.2=$180");
    shop.loadWindow();
    QCOMPARE(shop.services.messages.notices(), QStringList());

    const QString charged = QStringLiteral("At its prices then they came to TOTAL:165x1.2=$198, "
                                           "but the job was charged TOTAL:150x1.2=$180.");
    // What every window shows of the jobs: reports, history and statistics.
    const auto shown = [&shop]() {
        QStringList seen;
        QStringList notes;
        for (const QStringList& report : retrievedReports(shop, &notes))
            seen << report.filter(QStringLiteral(">>")) << report.filter(QStringLiteral("saved"));
        // The note under the total; above it stands the total at the prices stored now.
        for (const QString& note : notes)
            seen
                << note.split(QLatin1Char('\n')).filter(QStringLiteral("taken from the catalogue"));
        HistoryWindow& history = shop.window->openHistory();
        for (const char* licence : {"OIL_1", "INSP_2"}) {
            history.showVehicle(QString::fromLatin1(licence));
            seen << history.model().item(0, HistoryWindow::Items)->text();
        }
        StatisticsWindow& statistics = shop.window->openStatistics();
        statistics.setPeriodKind(StatisticsWindow::AllDates);
        statistics.showStatistics();
        if (!QTest::qWaitFor([&statistics] { return !statistics.isRunning(); }, 120000))
            return QStringList{"the statistics did not end"};
        const StatisticsTableModel& table = statistics.table();
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.index(row, StatisticsTableModel::Group).data() == "Item")
                seen << table.index(row, StatisticsTableModel::Name).data().toString() + ": " +
                            table.index(row, StatisticsTableModel::Jobs).data().toString();
        }
        return seen;
    };
    const QStringList before = shown();
    for (const QString& expected :
         {QStringLiteral("3.Oil filter>>1x45=$45"),
          QStringLiteral("5.Oil service wage>>1.25x80=$100"),
          QStringLiteral("4.Spark plug>>8x15=$120"),
          QStringLiteral("3.Oil filter, 5.Oil service wage"), QStringLiteral("Oil filter: 2"),
          QStringLiteral("Oil service wage: 1")})
        QVERIFY2(before.contains(expected), qPrintable(expected + " in " + before.join(" | ")));
    // The job charged at other prices says so, in its report, under its total and in the history;
    // the one charged as its lines add up says nothing.
    QCOMPARE(before.filter(charged).size(), 3);
    QCOMPARE(before.filter(QStringLiteral("taken from the catalogue")).size(), 3);
    const auto rowsBefore = jobRows(shop);

    // The operator drops the first engine oil, moves the wage up and raises a price.
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.table()->setCurrentIndex(cell(window, 0, CatalogueItemModel::Name));
    window.removeItem();
    window.table()->setCurrentIndex(cell(window, 3, CatalogueItemModel::Name));
    window.moveItem(-1);
    QCOMPARE(
        window.items().data(cell(window, 2, CatalogueItemModel::Name), Qt::DisplayRole).toString(),
        QStringLiteral("Oil service wage"));
    window.items().setData(cell(window, 1, CatalogueItemModel::UnitPrice), "55", Qt::EditRole);
    QVERIFY(window.save());

    QCOMPARE(shown(), before);
    QCOMPARE(jobRows(shop), rowsBefore);
}

void tst_CatalogueWindow::changedPriceIsUsedAtOnce()
{
    TestWorkshop& shop = *m_shop;
    // A job of E32 M60_1 saved; the window keeps that model's items loaded.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    press(shop, "CmdSaveNew", true);
    QCOMPARE(shop.storedCount(), 1);

    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "55", Qt::EditRole);
    QVERIFY(window.save());

    // Retrieved, the job is costed at the price stored now; its report keeps what it was saved
    // with.
    const QStringList report = retrievedReports(shop).value(0);
    QVERIFY(report.contains("3.Oil filter>>1x45=$45"));
    QVERIFY2(linesOf(shop.control<QListWidget>("List1")).contains("3.Oil filter>>1x55=$55.00"),
             qPrintable(linesOf(shop.control<QListWidget>("List1")).join(" | ")));
    QVERIFY(shop.control<QLabel>("LabelTotal")->text().startsWith("TOTAL:155x1.2=$186"));

    // Reworked and covered, it keeps the price it was confirmed with: the one stored now.
    shop.control<QAbstractButton>("OptionAdd")->click();
    shop.window->modes().showWorkFrames(1);
    shop.control<QAbstractButton>("Command1")->click();
    QVERIFY(linesOf(shop.control<QListWidget>("List2")).contains("3.Oil filter>>1x55=$55.00"));
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    press(shop, "CmdSaveOld", true);
    const std::vector<JobItemLine> kept = shop.stores->records().itemsOf(1).value();
    QCOMPARE(kept.front().unitPrice, QStringLiteral("55"));
    QCOMPARE(shop.stored(1)[FieldSlots::TotalLine], std::optional<QString>("TOTAL:155x1.2=$186"));
}

void tst_CatalogueWindow::anotherSeatsChangeIsUsedAtTheNextConfirmation()
{
    TestWorkshop& shop = *m_shop;
    // The job is entered at the price the window loaded.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    QVERIFY(linesOf(shop.control<QListWidget>("List1")).contains("3.Oil filter>>1x45=$45"));

    // Another seat changes prices meanwhile: of another model, which leaves this job as it
    // was, then the oil filter's.
    const auto raise = [&shop](const QString& table, int item, const QString& price) {
        StoreOn seat(shop.databasePath());
        CatalogueStore other(seat.database);
        const Result<CatalogueContents> read = other.readItems(table);
        std::vector<CatalogueItem> items = read->items;
        items[std::size_t(item)].unitPrice = price;
        return other.writeItems(table, items, read->version).ok();
    };
    QVERIFY(raise(QStringLiteral("E28M20_ENG"), 0, QStringLiteral("99")));
    shop.control<QAbstractButton>("Command1")->click();
    QVERIFY(shop.window->buffers().confirmedJob);
    QVERIFY(raise(QStringLiteral("E32M60_1_ENG"), 2, QStringLiteral("55")));

    // "ok" loads the items again, keeps the ticks and asks for a look before confirming.
    shop.control<QAbstractButton>("Command1")->click();
    QVERIFY(!shop.window->buffers().confirmedJob);
    QVERIFY(!shop.control<QWidget>("CmdSaveNew")->isEnabled());
    const QString total = shop.control<QLabel>("LabelTotal")->text();
    QVERIFY2(total.startsWith("TOTAL:155x1.2=$186") &&
                 total.contains("catalogue was changed since this model's items were loaded"),
             qPrintable(total));
    QVERIFY(shop.control<QCheckBox>("Check3")->isChecked());
    QVERIFY(shop.control<QCheckBox>("Check5")->isChecked());
    QVERIFY(linesOf(shop.control<QListWidget>("List1")).contains("3.Oil filter>>1x55=$55.00"));

    // Confirmed again, it is saved at the price stored now.
    shop.control<QAbstractButton>("Command1")->click();
    QVERIFY(shop.window->buffers().confirmedJob);
    press(shop, "CmdSaveNew", true);
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(shop.stores->records().itemsOf(1).value().front().unitPrice, QStringLiteral("55"));
    QCOMPARE(shop.stored(1)[FieldSlots::TotalLine], std::optional<QString>("TOTAL:155x1.2=$186"));
}

void tst_CatalogueWindow::serviceIntervalsEditedAndRefused()
{
    // Intervals are written and read by the locale's rules; these are of one locale.
    const LocaleForTest regional(QLocale(QLocale::English, QLocale::UnitedStates));
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    // The defaults of the layout's script.
    QCOMPARE(window.intervalField(1, false)->text(), QStringLiteral("10,000"));
    QCOMPARE(window.intervalField(1, true)->text(), QStringLiteral("12"));

    window.intervalField(1, false)->setText(QStringLiteral("15000 KM"));
    window.intervalField(2, true)->clear(); // inspection 1 by distance alone
    QVERIFY(window.save());
    const auto table = shop.stores->catalogue().serviceIntervals();
    QVERIFY(table);
    QCOMPARE(table.value().of(2, 1, 1), (ServiceDue::Interval{15000, 12}));
    QCOMPARE(table.value().of(2, 1, 2), (ServiceDue::Interval{20000, std::nullopt}));
    // Another model keeps its own.
    QCOMPARE(table.value().of(0, 0, 1), (ServiceDue::Interval{10000, 12}));

    // Unreadable: named in a message, and nothing stored.
    window.intervalField(1, true)->setText(QStringLiteral("a year"));
    window.intervalField(3, false)->setText(QStringLiteral("0"));
    window.intervalField(1, false)->setText(QStringLiteral("5000"));
    QVERIFY(!window.save());
    const QString notice = shop.services.messages.notices().last();
    QVERIFY2(notice.contains(QStringLiteral("Oil service months: \"a year\"")) &&
                 notice.contains(QStringLiteral("Inspection 2 kilometres: \"0\"")),
             qPrintable(notice));
    QCOMPARE(shop.stores->catalogue().serviceIntervals().value().of(2, 1, 1),
             (ServiceDue::Interval{15000, 12}));
    // Shown again as stored when the model is shown again.
    window.discard();
    QCOMPARE(window.intervalField(1, false)->text(), QStringLiteral("15,000"));
}

QTEST_MAIN(tst_CatalogueWindow)
#include "tst_CatalogueWindow.moc"

void tst_CatalogueWindow::retiredModelsLeaveTheListsButTheirPlaces()
{
    TestWorkshop& shop = *m_shop;
    // A job of E32 M60_1, saved while every model is in the lists.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdSaveNew")->click();
    QCOMPARE(shop.storedCount(), 1);

    // The car type before it and the engine before it retire, while a model is chosen.
    CatalogueWindow& window = shop.window->openCatalogue();
    for (const char* table : {"E28M20_ENG", "E32M30_ENG"}) {
        QVERIFY(window.showModel(QString::fromLatin1(table)));
        shop.services.messages.setNextAnswer(true);
        window.retireModel();
    }
    auto* carTypes = shop.control<QComboBox>("Combo1");
    auto* engines = shop.control<QComboBox>("Combo2");
    QCOMPARE(carTypes->currentText(), QStringLiteral("E32"));
    QCOMPARE(engines->currentText(), QStringLiteral("M60_1"));
    auto* typeView = qobject_cast<QListView*>(carTypes->view());
    QVERIFY(typeView->isRowHidden(0));
    QVERIFY(!typeView->isRowHidden(1));
    QVERIFY(qobject_cast<QListView*>(engines->view())->isRowHidden(0));

    // Typed, a retired car type chooses nothing.
    carTypes->lineEdit()->clear();
    QTest::keyClicks(carTypes->lineEdit(), QStringLiteral("E28"));
    QCOMPARE(carTypes->currentIndex(), -1);
    carTypes->lineEdit()->clear();
    QTest::keyClicks(carTypes->lineEdit(), QStringLiteral("E30"));
    QCOMPARE(carTypes->currentIndex(), 1);

    // The saved job still names its model and shows its items.
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
    ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
    QCOMPARE(carTypes->currentText(), QStringLiteral("E32"));
    QCOMPARE(engines->currentText(), QStringLiteral("M60_1"));
    QVERIFY(shop.control<QCheckBox>("Check3")->isChecked());
    QCOMPARE(shop.control<QCheckBox>("Check3")->text(), QStringLiteral("3.Oil filter"));
    QVERIFY(linesOf(shop.control<QListWidget>("List2"))
                .contains(QStringLiteral("3.Oil filter>>1x45=$45")));

    // Restored, the car type is back in its place.
    QVERIFY(window.showModel(QStringLiteral("E28M20_ENG")));
    window.restoreModel();
    QVERIFY(!typeView->isRowHidden(0));
    QCOMPARE(entriesOf(carTypes).first(), QStringLiteral("E28"));
}

namespace {
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString unitPriceOf(TestWorkshop& shop, const QString& table, int row)
{
    return shop.stores->catalogue().readItems(table).value().items[std::size_t(row)].unitPrice;
}
} // namespace

void tst_CatalogueWindow::supplierPriceListThroughTheWindow()
{
    TestWorkshop& shop = *m_shop;
    QVERIFY(shop.sql("DELETE FROM E28M20_ENG WHERE item_no > 1"));
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E28M20_ENG")));
    QCOMPARE(window.statusText(), QStringLiteral("1 item."));
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    QCOMPARE(window.statusText(), QStringLiteral("5 items."));

    // Exported, the model's items read back as a price list change nothing.
    const QString exported = shop.dir.filePath(QStringLiteral("export.csv"));
    shop.services.dialogs.setNextFileToSave(exported);
    window.exportCatalogue();
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("GX-3,45,Oil filter,E32M60_1_ENG"));
    shop.services.messages.setNextAnswer(true); // to the model it came from
    shop.services.dialogs.setNextFileToOpen(exported);
    window.importPriceList();
    QVERIFY(shop.services.dialogs.lastReviewText().startsWith(
        QStringLiteral("The supplier price list changes no price.")));

    // A supplier's list with ";" and decimal commas, a byte order mark, a line that cannot be
    // read and a part number no item has.
    const QString list = shop.dir.filePath(QStringLiteral("supplier.csv"));
    QVERIFY(writeFile(list, "\xEF\xBB\xBFpart;price;name\nGX-3;47,50;Oil filter\n"
                            "GX-4;abc;Spark plug\nZZ-9;12,00;Wiper\n"));
    const QByteArray before = fingerprint(shop.databasePath());
    shop.services.messages.setNextAnswer(true); // use the lines that can be read
    shop.services.messages.setNextAnswer(true); // for the model shown
    shop.services.dialogs.setNextReview(false); // then cancel the preview
    shop.services.dialogs.setNextFileToOpen(list);
    window.importPriceList();
    const QStringList questions = shop.services.messages.questions();
    QVERIFY(questions.at(questions.size() - 2).contains(QLatin1String("line 3")));
    // Each count agrees with its noun (and verb).
    QVERIFY2(
        questions.at(questions.size() - 2).contains(QLatin1String("has 1 line that cannot")) &&
            questions.at(questions.size() - 2).endsWith(QLatin1String("Use the 2 lines that can?")),
        qPrintable(questions.at(questions.size() - 2)));
    QVERIFY2(shop.services.dialogs.lastReviewText().startsWith(QLatin1String(
                 "The supplier price list: 1 price changes. 1 line matches no item.")),
             qPrintable(shop.services.dialogs.lastReviewText()));
    QVERIFY(questions.last().contains(QLatin1String("supplier.csv\" to E32 M60_1 only?")));
    const QList<QStringList> rows = shop.services.dialogs.lastReviewRows();
    QVERIFY2(rows.contains(QStringList({"E32M60_1_ENG", "3", "Oil filter", "45", "47.50"})),
             qPrintable(rows.value(0).join("|")));
    QVERIFY(rows.last().at(2).contains(QLatin1String("ZZ-9 matches no item")));
    QVERIFY(shop.services.dialogs.lastReviewText().contains(QLatin1String("\";\" between")));
    // The first line is not read, and the preview says so.
    QVERIFY(shop.services.dialogs.lastReviewText().contains(
        QLatin1String("The first line was taken for column names: \"part\", \"price\", "
                      "\"name\".")));
    QCOMPARE(fingerprint(shop.databasePath()), before);

    shop.services.messages.setNextAnswer(true);
    shop.services.messages.setNextAnswer(true);
    shop.services.dialogs.setNextReview(true);
    shop.services.dialogs.setNextFileToOpen(list);
    window.importPriceList();
    QCOMPARE(window.statusText(),
             QStringLiteral("The supplier price list applied: 1 price changed."));
    QCOMPARE(unitPriceOf(shop, QStringLiteral("E32M60_1_ENG"), 2), QStringLiteral("47.50"));
    QCOMPARE(window.items()
                 .data(cell(window, 2, CatalogueItemModel::UnitPrice), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("47.50"));
}

void tst_CatalogueWindow::unreadableItemTableIsToldOnce()
{
    // A model whose item table another program narrowed: the status names the fault, with one
    // full stop and the column counted in the singular.
    QVERIFY(m_shop->sql("DROP TABLE E28M20_ENG"));
    QVERIFY(m_shop->sql("CREATE TABLE E28M20_ENG (a TEXT)"));
    CatalogueWindow& window = m_shop->window->openCatalogue();
    window.showModel(QStringLiteral("E28M20_ENG"));
    QCOMPARE(window.statusText(),
             QStringLiteral("The items of E28M20_ENG cannot be read: The item table "
                            "\"E28M20_ENG\" has 1 column instead of 12."));
}

void tst_CatalogueWindow::unreadablePriceListsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "Nothing can be read";
    QTest::newRow("binary") << QByteArray("\x00\x01\x02PK\x03\x04", 8) << "Nothing can be read";
    QTest::newRow("no line readable") << QByteArray("GX-3;abc\nGX-4;\n") << "Nothing can be read";
    // Lines that used to be misread or dropped without a word.
    QTest::newRow("decimal comma between commas")
        << QByteArray("GX-3,31,50\n")
        << "line 1: the unit price of part GX-3 reads as 31 with \"50\" in the next column: is "
           "\",\" the decimal mark?";
    QTest::newRow("first line that looks like data")
        << QByteArray("GX-3,N/A\n") << "line 1: the unit price \"N/A\" of part GX-3";
    QTest::newRow("more digits than an amount holds")
        << QByteArray("GX-3;99999999999999999999\nGX-4;0,123456789012345678901\n")
        << "line 1: part GX-3: the unit price 99999999999999999999 is more than an amount holds";
    QTest::newRow("several models")
        << QByteArray("Part number,Unit price,Name,Model table\nGX-3,46,Oil filter,E32M60_1_ENG\n"
                      "GX-4,16,Spark plug,E28M20_ENG\n")
        << "names 2 model tables (E32M60_1_ENG, E28M20_ENG); a list read back must be of one "
           "model. Nothing was changed.";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEG\0X\0-\0\x33\0;\0\x34\0\x35\0\n\0", 18)
                            << "is UTF-16 text. Save it as UTF-8";
}

void tst_CatalogueWindow::unreadablePriceListsChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    const QString list = shop.dir.filePath(QStringLiteral("supplier.csv"));
    QVERIFY(writeFile(list, bytes));
    const QByteArray before = fingerprint(shop.databasePath());
    const int reviews = shop.services.dialogs.reviewsShown();
    shop.services.dialogs.setNextFileToOpen(list);
    window.importPriceList();
    QVERIFY(!shop.services.messages.notices().isEmpty());
    QVERIFY2(shop.services.messages.notices().last().contains(message),
             qPrintable(shop.services.messages.notices().last()));
    QCOMPARE(shop.services.dialogs.reviewsShown(), reviews);
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_CatalogueWindow::manyBadLinesKeepTheWindowAnswering()
{
#ifndef Q_OS_UNIX
    QSKIP("The list is handed over through a named pipe.");
#else
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    // A "%1" from the file stays as it is in the message.
    QByteArray bytes("GX-3;47,50;Oil filter\nGX-4;%1\n");
    for (int i = 0; i < 100000; ++i)
        bytes += "P1;;;;x\n";
    // The list comes through a named pipe that is written only after the window has answered an
    // event while its check runs. A check on the window's own thread would wait for the pipe in
    // vain until the writer gives up (that limit matters only when the window does not answer).
    const QString pipe = shop.dir.filePath(QStringLiteral("supplier.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::promise<void> answered;
    std::thread writer([&pipe, &bytes, event = answered.get_future()] {
        event.wait_for(std::chrono::seconds(30));
        QFile file(pipe);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    });
    bool checking = false;
    QString label;
    QTimer answer;
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, &window, [&] {
        const auto* progress =
            window.findChild<QProgressDialog*>(QStringLiteral("BackgroundTaskProgress"));
        checking = progress != nullptr;
        label = progress ? progress->labelText() : QString();
        answered.set_value();
    });
    answer.start(0);

    const QByteArray before = fingerprint(shop.databasePath());
    shop.services.messages.setNextAnswer(false); // do not use the one line that can be read
    shop.services.dialogs.setNextFileToOpen(pipe);
    window.importPriceList();
    writer.join();
    QVERIFY2(checking, "the window did not answer while the list was checked");
    QCOMPARE(label, QStringLiteral("Checking the price list…"));

    // The message names the first lines and counts the rest: it fits the screen.
    const QString question = shop.services.messages.questions().last();
    const QStringList lines = question.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() <= 12, qPrintable(question.left(2000)));
    // Numbers as the locale writes them, and the noun agreeing with each.
    QVERIFY2(
        question.contains(
            QStringLiteral("has %1 lines that cannot be read").arg(QLocale().toString(100001))),
        qPrintable(question));
    QVERIFY(lines.contains(QStringLiteral("line 2: the unit price \"%1\" of part GX-4 is not a "
                                          "number written with \",\" as the decimal mark")));
    QVERIFY(lines.contains(QStringLiteral("line 3: the line has 5 fields; only part number, unit "
                                          "price and name are read")));
    QVERIFY(question.contains(
        QStringLiteral("… and %1 more lines that cannot be read.").arg(QLocale().toString(99993))));
    QVERIFY2(question.endsWith(QLatin1String("Use the 1 line that can?")), qPrintable(question));
    QCOMPARE(fingerprint(shop.databasePath()), before);
#endif
}

void tst_CatalogueWindow::intervalsAreReadAsTheySay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("months");
    QTest::addColumn<qint64>("stored"); // 0: refused
    QTest::addColumn<QString>("shown"); // after saving

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("months") << english << "12" << true << qint64(12) << "12";
    QTest::newRow("grouped kilometres") << english << "1,000" << false << qint64(1000) << "1,000";
    QTest::newRow("grouped by points") << german << "10.000" << false << qint64(10000) << "10.000";
    // Were stored as 65 months and 15 km.
    QTest::newRow("months with a decimal point") << english << "6.5" << true << qint64(0) << "";
    QTest::newRow("kilometres with a decimal comma") << german << "1,5" << false << qint64(0) << "";
    QTest::newRow("comma out of place") << english << "1,5" << false << qint64(0) << "";
    QTest::newRow("point where it marks decimals")
        << english << "10.000" << false << qint64(0) << "";
    QTest::newRow("word") << english << "abc" << true << qint64(0) << "";
}

void tst_CatalogueWindow::intervalsAreReadAsTheySay()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(bool, months);
    QFETCH(qint64, stored);
    QFETCH(QString, shown);
    const LocaleForTest regional(locale);
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    QLineEdit* field = window.intervalField(1, months);
    type(field, typed);
    const QByteArray before = fingerprint(shop.databasePath());
    const qsizetype notices = shop.services.messages.notices().size();
    QVERIFY(click(window, QStringLiteral("&Save")));
    const ServiceDue::Interval oil =
        shop.stores->catalogue().serviceIntervals().value().of(2, 1, 1);
    if (stored == 0) {
        QCOMPARE(shop.services.messages.notices().size(), notices + 1);
        const QString notice = shop.services.messages.notices().value(notices);
        QVERIFY2(
            notice.contains(QStringLiteral("Oil service %1: \"%2\" is not a whole number of %1")
                                .arg(months ? "months" : "kilometres", typed)),
            qPrintable(notice));
        QCOMPARE(fingerprint(shop.databasePath()), before);
        QCOMPARE(field->text(), typed);
        QCOMPARE(oil, (ServiceDue::Interval{10000, 12}));
        return;
    }
    QCOMPARE(shop.services.messages.notices().size(), notices);
    QCOMPARE(months ? std::optional<qint64>(oil.months) : oil.km, std::optional<qint64>(stored));
    QCOMPARE(field->text(), shown);
}

void tst_CatalogueWindow::intervalEditsAreSavedOrAskedFor()
{
    const LocaleForTest regional(QLocale(QLocale::English, QLocale::UnitedStates));
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    type(window.intervalField(1, false), QStringLiteral("15,000"));
    const QByteArray before = fingerprint(shop.databasePath());

    // Another model chosen: the edit is not dropped unasked.
    QComboBox* chooser = modelChooser(window);
    shop.services.messages.setNextAnswer(false);
    chooser->setCurrentIndex(0);
    QCOMPARE(lastQuestion(shop),
             QStringLiteral("The service intervals of E32M60_1_ENG were changed and not saved. "
                            "Drop the changes?"));
    QCOMPARE(window.shownTable(), QStringLiteral("E32M60_1_ENG"));
    QCOMPARE(chooser->currentData().toString(), QStringLiteral("E32M60_1_ENG"));
    QCOMPARE(window.intervalField(1, false)->text(), QStringLiteral("15,000"));

    // Nor by "Close".
    window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "52.5", Qt::EditRole);
    shop.services.messages.setNextAnswer(false);
    QVERIFY(click(window, QStringLiteral("Close")));
    QVERIFY(window.isVisible());
    QVERIFY(lastQuestion(shop).startsWith(
        QLatin1String("The items and service intervals of E32M60_1_ENG were changed")));
    QCOMPARE(fingerprint(shop.databasePath()), before);

    // A refused interval keeps the items from being saved too.
    type(window.intervalField(2, true), QStringLiteral("1.5"));
    const qsizetype notices = shop.services.messages.notices().size();
    QVERIFY(click(window, QStringLiteral("&Save")));
    QVERIFY(shop.services.messages.notices().value(notices).contains(
        QLatin1String("Inspection 1 months: \"1.5\" is not a whole number of months")));
    QCOMPARE(fingerprint(shop.databasePath()), before);

    // "Save" keeps the items and the intervals together.
    type(window.intervalField(2, true), QStringLiteral("18"));
    QVERIFY(click(window, QStringLiteral("&Save")));
    QCOMPARE(unitPriceOf(shop, QStringLiteral("E32M60_1_ENG"), 2), QStringLiteral("52.5"));
    const ServiceDue::IntervalTable table = shop.stores->catalogue().serviceIntervals().value();
    QCOMPARE(table.of(2, 1, 1), (ServiceDue::Interval{15000, 12}));
    QCOMPARE(table.of(2, 1, 2), (ServiceDue::Interval{20000, 18}));
    // Nothing left to ask about.
    const qsizetype questions = shop.services.messages.questions().size();
    QVERIFY(click(window, QStringLiteral("Close")));
    QVERIFY(!window.isVisible());
    QCOMPARE(shop.services.messages.questions().size(), questions);
}

void tst_CatalogueWindow::renameStaysOnTheRenamedModel()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    const std::vector<CatalogueStore::Model> before = shop.stores->catalogue().models(true).value();
    // An edit not saved yet goes with the model.
    window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "52.5", Qt::EditRole);
    for (const char* engine : {"M60B", "M60C"}) {
        shop.services.dialogs.setNextText(QStringLiteral("E32"));
        shop.services.dialogs.setNextText(QString::fromLatin1(engine));
        QVERIFY(click(window, QStringLiteral("Rename model…")));
        const QString table = QStringLiteral("E32%1_ENG").arg(QLatin1String(engine));
        QCOMPARE(window.shownTable(), table);
        QCOMPARE(modelChooser(window)->currentText(),
                 QStringLiteral("E32 %1").arg(QLatin1String(engine)));
        QVERIFY(window.items().isModified());
    }
    // The second rename changed the same model again; no other model changed.
    const std::vector<CatalogueStore::Model> after = shop.stores->catalogue().models(true).value();
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].itemTable == QLatin1String("E32M60_1_ENG"))
            QCOMPARE(after[i].itemTable, QStringLiteral("E32M60C_ENG"));
        else
            QCOMPARE(after[i], before[i]);
    }
    QVERIFY(click(window, QStringLiteral("&Save")));
    QCOMPARE(shop.stores->catalogue().readItems("E32M60C_ENG").value().items[2].unitPrice,
             QStringLiteral("52.5"));
}

void tst_CatalogueWindow::newModelsGetServiceIntervals()
{
    const LocaleForTest regional(QLocale(QLocale::English, QLocale::UnitedStates));
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    type(window.intervalField(1, false), QStringLiteral("15,000"));
    window.intervalField(3, true)->clear();
    QVERIFY(click(window, QStringLiteral("&Save")));
    const auto shownIntervals = [&window] {
        QStringList texts;
        for (int service = 1; service <= ServiceDue::ServiceCount; ++service)
            texts << window.intervalField(service, false)->text()
                  << window.intervalField(service, true)->text();
        return texts;
    };
    const QStringList copied = shownIntervals();

    // A copy follows the services of the model it copies.
    shop.services.dialogs.setNextText(QStringLiteral("E36"));
    shop.services.dialogs.setNextText(QStringLiteral("M50"));
    shop.services.messages.setNextAnswer(true);
    QVERIFY(click(window, QStringLiteral("Add model…")));
    QCOMPARE(window.shownTable(), QStringLiteral("E36M50_ENG"));
    QCOMPARE(shownIntervals(), copied);
    // An empty model those of the defaults.
    shop.services.dialogs.setNextText(QStringLiteral("E36"));
    shop.services.dialogs.setNextText(QStringLiteral("M52"));
    shop.services.messages.setNextAnswer(false);
    QVERIFY(click(window, QStringLiteral("Add model…")));
    QCOMPARE(window.shownTable(), QStringLiteral("E36M52_ENG"));
    QCOMPARE(shownIntervals(), (QStringList{"10,000", "12", "20,000", "24", "40,000", "48"}));
    QCOMPARE(window.items().rowCount(), 0);

    // The due list and the main window count with them: by the new car type's list positions.
    const ServiceDue::IntervalTable table = shop.stores->catalogue().serviceIntervals().value();
    const int e36 = int(shop.stores->catalogue().carTypes().indexOf("E36"));
    QCOMPARE(table.of(e36, 0, 1), (ServiceDue::Interval{15000, 12}));
    QCOMPARE(table.of(e36, 0, 3), (ServiceDue::Interval{40000, std::nullopt}));
    QCOMPARE(table.of(e36, 1, 1), (ServiceDue::Interval{10000, 12}));
}

void tst_CatalogueWindow::ownExportReadBackChangesNothing()
{
    TestWorkshop& shop = *m_shop;
    // Another model has the oil filter's part number at another price.
    QVERIFY(shop.sql("UPDATE E28M20_ENG SET part_number = 'GX-3' WHERE item_no = 1"));
    const QString otherPrice = unitPriceOf(shop, QStringLiteral("E28M20_ENG"), 0);
    const QString otherName =
        shop.stores->catalogue().readItems("E28M20_ENG").value().items[0].name;
    QVERIFY(otherPrice != QLatin1String("45"));
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    const QString exported = shop.dir.filePath(QStringLiteral("export.csv"));
    shop.services.dialogs.setNextFileToSave(exported);
    window.exportCatalogue();

    // Read back while another model is shown: the file names its own.
    QVERIFY(window.showModel(QStringLiteral("E28M20_ENG")));
    const QByteArray before = fingerprint(shop.databasePath());
    shop.services.messages.setNextAnswer(true);
    shop.services.dialogs.setNextReview(true);
    shop.services.dialogs.setNextFileToOpen(exported);
    QVERIFY(click(window, QStringLiteral("Import price list…")));
    QVERIFY2(lastQuestion(shop).contains(
                 QLatin1String("was exported from E32 M60_1. Apply its prices to E32 M60_1 "
                               "only? (No applies them to every model")),
             qPrintable(lastQuestion(shop)));
    QVERIFY(shop.services.dialogs.lastReviewText().startsWith(
        QLatin1String("The supplier price list changes no price.")));
    QCOMPARE(fingerprint(shop.databasePath()), before);
    QCOMPARE(unitPriceOf(shop, QStringLiteral("E28M20_ENG"), 0), otherPrice);

    // Every model, when the operator says so: the other model's price is in the preview.
    shop.services.messages.setNextAnswer(false);
    shop.services.dialogs.setNextReview(false);
    shop.services.dialogs.setNextFileToOpen(exported);
    QVERIFY(click(window, QStringLiteral("Import price list…")));
    QVERIFY(shop.services.dialogs.lastReviewRows().contains(
        QStringList({"E28M20_ENG", "1", otherName, otherPrice, "45"})));
    QCOMPARE(fingerprint(shop.databasePath()), before);
}
