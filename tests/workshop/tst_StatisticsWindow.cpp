/*
 * Tests the statistics window over five jobs of known figures, stored into the workshop's database
 * before each test or into a server database. The menu entry opens the window, which starts
 * counting in the background; tests wait for isRunning to turn false with QTRY timeouts of 120
 * seconds. Figures are read from the table model by group and name through number(), and compared
 * with sums of the fixture's totals taken through JobFacts::factoredTotal. Further tests export
 * the table and chart, cancel a run, and remove the database file.
 */
#include "FullDisk.h"
#include "StoreTarget.h"
#include "TestWorkshop.h"
#include "core/Csv.h"
#include "core/JobFacts.h"
#include "workshop/StatisticsTableModel.h"
#include "workshop/StatisticsWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSpinBox>

namespace {
// One job as written by storeFixture: ticked holds the item box numbers stored as "1", and lines
// holds saved item lines, if any.
struct StoredJob {
    QDate day; // invalid: a date text that cannot be read
    QString total;
    int carType;
    int engine;
    QList<int> ticked;
    std::vector<JobItemLine> lines;
};

// Jobs of known figures: two in March 2026, one in April 2026, one in 2025, one whose date
// cannot be read; one of an unknown model, one with its item lines saved.
const std::vector<StoredJob>& fixture()
{
    // The factored totals the tests add are 120, 1062, 50, 1000 and 70, which come to 2302 for all
    // five jobs. Jobs 0, 1 and 4 share car type 2 and engine 1, giving 120 + 1062 + 70 = 1252 for
    // one model.
    static const std::vector<StoredJob> jobs{
        {QDate(2026, 3, 2), "TOTAL:100x1.2=$120", 2, 1, {3}, {}},
        {QDate(2026, 3, 31), "TOTAL:885x1.2=$1,062", 2, 1, {3, 4}, {}},
        {QDate(2026, 4, 1), "TOTAL:50x1=$50", 9, 9, {5}, {}},
        {QDate(2025, 12, 31), "TOTAL:1000x1=$1,000", 0, 0, {1}, {}},
        {QDate(), "TOTAL:70x1=$70", 2, 1, {}, {{1, 8, "Brake check", "", "", "", "", ""}}},
    };
    return jobs;
}

// Reads the raw figure under Qt::UserRole rather than the displayed text, so the regional number
// format does not matter. A missing group and name pair gives -1, so the comparison fails with a
// visible value.
qint64 number(StatisticsWindow& window, const QString& group, const QString& name, int column)
{
    const int row = window.table().rowOf(group, name);
    if (row < 0)
        return -1;
    return window.table().index(row, column).data(Qt::UserRole).toLongLong();
}
} // namespace

// The statistics window over a workshop with a small fixture of known figures.
class tst_StatisticsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void sumsAreThoseOfTheStoredTotals_data();
    void sumsAreThoseOfTheStoredTotals();
    void itemsAndModelsNamed();
    void exportsWriteWholeFiles();
    void fullDiskKeepsTheEarlierExports();
    void cancelledRunShowsNothing();
    void unreadableFileReported();
    void countedOnAServerDatabase_data();
    void countedOnAServerDatabase();

private:
    StatisticsWindow& openAndCount();
    static void storeFixture(RecordStore& records);

    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_StatisticsWindow::initTestCase()
{
    // Dates are stored as the regional format writes them.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// StoreOn opens the workshop's database file, and the fixture is written there before every test.
void tst_StatisticsWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    StoreOn store(m_shop->databasePath());
    storeFixture(store.records);
}

void tst_StatisticsWindow::storeFixture(RecordStore& records)
{
    for (const StoredJob& job : fixture()) {
        RecordRow row;
        row[FieldSlots::RecordDate] = job.day.isValid()
                                          ? QLocale().toString(job.day, QLocale::ShortFormat)
                                          : QStringLiteral("in the spring");
        row[FieldSlots::TotalLine] = job.total;
        row[FieldSlots::CarType] = QString::number(job.carType);
        row[FieldSlots::EngineType] = QString::number(job.engine);
        // Every job is stored with the first service set, which is why the oil service revenue
        // equals the total below.
        row[FieldSlots::FirstService] = QStringLiteral("True");
        // Every box from FirstItem to LastItem gets an explicit "1" or "0".
        for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
            row[std::size_t(box)] = job.ticked.contains(box) ? "1" : "0";
        // Item lines are passed only for the job that has some, and std::nullopt otherwise.
        QVERIFY(records.append(row, job.lines.empty()
                                        ? std::nullopt
                                        : std::optional<std::vector<JobItemLine>>(job.lines)));
    }
}

StatisticsWindow& tst_StatisticsWindow::openAndCount()
{
    // The menu entry opens the window, which counts the jobs of this year at once.
    auto* entry = m_shop->window->findChild<QAction*>(QStringLiteral("menStatistics"));
    // Q_ASSERT only checks in debug builds.
    Q_ASSERT(entry);
    entry->trigger();
    StatisticsWindow& window = m_shop->window->openStatistics();
    Q_ASSERT(window.isVisible());
    return window;
}

// Each row gives the period kind, a date from which the year, month and quarter controls are set,
// an optional end date, the month lines expected, and the fixture jobs inside the period.
void tst_StatisticsWindow::sumsAreThoseOfTheStoredTotals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("from"); // the year, month or quarter of it, or the start of a range
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("months"); // "Mar 2026" ... and "undated" when counted
    QTest::addColumn<QList<int>>("counted"); // the fixture's jobs the period holds
    const QDate none;
    QTest::newRow("year") << int(StatisticsWindow::Year) << QDate(2026, 1, 1) << none
                          << QStringList{"Jan 2026", "Feb 2026", "Mar 2026", "Apr 2026",
                                         "May 2026", "Jun 2026", "Jul 2026", "Aug 2026",
                                         "Sep 2026", "Oct 2026", "Nov 2026", "Dec 2026"}
                          << QList<int>{0, 1, 2};
    QTest::newRow("month") << int(StatisticsWindow::Month) << QDate(2026, 3, 1) << none
                           << QStringList{"Mar 2026"} << QList<int>{0, 1};
    QTest::newRow("quarter") << int(StatisticsWindow::Quarter) << QDate(2026, 4, 1) << none
                             << QStringList{"Apr 2026", "May 2026", "Jun 2026"} << QList<int>{2};
    // Dec 31 2025 to Mar 2 2026 holds job 3 and then job 0, which also mark the ends of the range;
    // March 31 falls outside.
    QTest::newRow("from-to") << int(StatisticsWindow::FromTo) << QDate(2025, 12, 31)
                             << QDate(2026, 3, 2)
                             << QStringList{"Dec 2025", "Jan 2026", "Feb 2026", "Mar 2026"}
                             << QList<int>{3, 0};
    QTest::newRow("all dates, undated counted")
        << int(StatisticsWindow::AllDates) << none << none
        << QStringList{"Dec 2025", "Jan 2026", "Feb 2026", "Mar 2026", "Apr 2026", "undated"}
        << QList<int>{0, 1, 2, 3, 4};
}

void tst_StatisticsWindow::sumsAreThoseOfTheStoredTotals()
{
    QFETCH(int, kind);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, months);
    QFETCH(QList<int>, counted);
    StatisticsWindow& window = openAndCount();
    // Waits for the count started on opening to end before changing the period, so the new run
    // starts cleanly.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);

    window.setPeriodKind(StatisticsWindow::PeriodKind(kind));
    const auto find = [&](const QString& name) {
        for (QWidget* child : window.findChildren<QWidget*>())
            if (child->accessibleName() == name)
                return child;
        return static_cast<QWidget*>(nullptr);
    };
    // One date sets every control; the period kind picks which one counts. For April 1 2026 that
    // is year 2026, month index 3 and quarter index (4 - 1) / 3 = 1, which is April to June.
    if (from.isValid()) {
        static_cast<QSpinBox*>(find("Year"))->setValue(from.year());
        static_cast<QComboBox*>(find("Month"))->setCurrentIndex(from.month() - 1);
        static_cast<QComboBox*>(find("Quarter"))->setCurrentIndex((from.month() - 1) / 3);
        static_cast<QDateEdit*>(find("From"))->setDate(from);
    }
    if (to.isValid())
        static_cast<QDateEdit*>(find("To"))->setDate(to);
    window.showStatistics();
    // showStatistics returns while its run is still going, so the result is waited for next.
    QVERIFY(window.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QVERIFY(window.result());

    // The sums of the stored totals of the jobs the period holds, read back from the file.
    qint64 revenue = 0;
    // For the month row this is 120 + 1062 = 1182 from jobs 0 and 1.
    for (int job : counted)
        revenue += JobFacts::factoredTotal(fixture()[std::size_t(job)].total).value();
    QCOMPARE(number(window, "Total", window.result()->period.caption(), StatisticsTableModel::Jobs),
             qint64(counted.size()));
    QCOMPARE(
        number(window, "Total", window.result()->period.caption(), StatisticsTableModel::Revenue),
        revenue);

    // A line per month, in order; their figures add up to the total.
    QStringList shown;
    qint64 monthRevenue = 0;
    qint64 monthJobs = 0;
    for (int row = 0; row < window.table().rowCount(); ++row) {
        // Only "Month" rows are summed; the "Total", "Service", "Item" and "Model" rows are
        // skipped.
        if (window.table().index(row, StatisticsTableModel::Group).data() != "Month")
            continue;
        shown << window.table().index(row, StatisticsTableModel::Name).data().toString();
        monthJobs +=
            window.table().index(row, StatisticsTableModel::Jobs).data(Qt::UserRole).toLongLong();
        monthRevenue += window.table()
                            .index(row, StatisticsTableModel::Revenue)
                            .data(Qt::UserRole)
                            .toLongLong();
    }
    QCOMPARE(shown, months);
    QCOMPARE(monthJobs, qint64(counted.size()));
    QCOMPARE(monthRevenue, revenue);
    // Every job had the oil service.
    QCOMPARE(number(window, "Service", "Oil service", StatisticsTableModel::Revenue), revenue);

    // The job whose date cannot be read is never dropped silently.
    if (kind == StatisticsWindow::AllDates) {
        // With all dates the unreadable date is counted in its own "undated" line, holding that
        // job's 70.
        QCOMPARE(number(window, "Month", "undated", StatisticsTableModel::Revenue), qint64(70));
    } else {
        // Any other period leaves the undated job out, but says so both in the status text and in
        // the note of the Total row.
        QVERIFY2(window.statusText().contains("1 job whose date cannot be read is not placed"),
                 qPrintable(window.statusText()));
        const int total = window.table().rowOf("Total", window.result()->period.caption());
        QVERIFY(window.table()
                    .index(total, StatisticsTableModel::Note)
                    .data()
                    .toString()
                    .contains("1 undated job not placed"));
    }
}

void tst_StatisticsWindow::itemsAndModelsNamed()
{
    StatisticsWindow& window = openAndCount();
    window.setPeriodKind(StatisticsWindow::AllDates);
    window.showStatistics();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);

    // Box 3 of the model at positions 2 and 1, named by today's catalogue of that model.
    const std::vector<CatalogueStore::Model> models =
        m_shop->stores->catalogue().models(true).value();
    QStringList carTypes;
    QString modelName;
    QString table;
    for (const CatalogueStore::Model& model : models) {
        // Collects each car type once, in first-seen order, so carTypes[2] is car type position 2.
        if (!carTypes.contains(model.carType))
            carTypes << model.carType;
    }
    int engine = 0;
    for (const CatalogueStore::Model& model : models) {
        // The post-increment picks the second model of that car type, which is engine position 1,
        // the model of jobs 0, 1 and 4.
        if (model.carType == carTypes[2] && engine++ == 1) {
            modelName = model.carType + " " + model.engine;
            table = model.itemTable;
        }
    }
    ItemGrid grid;
    QVERIFY(m_shop->stores->catalogue().readItemTable(table, grid));
    const QString box3 = grid.ofBox(3, ItemGrid::Name).trimmed();
    // Box 3 is ticked in jobs 0 and 1 only, so 2 jobs, and its note marks the catalogue as the
    // source of the name.
    QCOMPARE(number(window, "Item", box3, StatisticsTableModel::Jobs), qint64(2));
    QCOMPARE(
        window.table().index(window.table().rowOf("Item", box3), StatisticsTableModel::Note).data(),
        StatisticsTableModel::sourceText(StatisticsResult::ItemSource::Catalogue));
    // The saved line names its item; the unknown model's box has only its number.
    QCOMPARE(number(window, "Item", "Brake check", StatisticsTableModel::Jobs), qint64(1));
    // Job 2's car type 9 matches no model, so its box 5 is named only by number, and its 50 goes
    // to "unknown model".
    QCOMPARE(number(window, "Item", "item 5", StatisticsTableModel::Jobs), qint64(1));

    QCOMPARE(number(window, "Model", modelName, StatisticsTableModel::Jobs), qint64(3));
    QCOMPARE(number(window, "Model", modelName, StatisticsTableModel::Revenue), qint64(1252));
    QCOMPARE(number(window, "Model", "unknown model", StatisticsTableModel::Revenue), qint64(50));
}

void tst_StatisticsWindow::exportsWriteWholeFiles()
{
    StatisticsWindow& window = openAndCount();
    window.setPeriodKind(StatisticsWindow::AllDates);
    window.showStatistics();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    Services& services = m_shop->services;

    const QString csvPath = m_shop->dir.filePath("statistics.csv");
    services.dialogs.setNextFileToSave(csvPath);
    // exportTable returns true once the file is written.
    QVERIFY(window.exportTable());
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const std::vector<Csv::Row> rows =
        Csv::Reader::readAll(Csv::decode(csv.readAll()).text, Csv::Comma);
    QCOMPARE(rows.front().fields, (QStringList{"Group", "Name", "Jobs", "Revenue", "Note"}));
    // One header line plus one line per table row.
    QCOMPARE(int(rows.size()), window.table().rowCount() + 1);
    bool total = false;
    for (const Csv::Row& row : rows) {
        if (row.fields.value(0) == "Total") {
            // Plain numbers, whatever the regional format shows.
            QCOMPARE(row.fields.mid(2, 2), (QStringList{"5", "2302"}));
            total = true;
        }
    }
    QVERIFY(total);

    const QString pngPath = m_shop->dir.filePath("statistics.png");
    services.dialogs.setNextFileToSave(pngPath);
    QVERIFY(window.exportChart());
    const QImage picture(pngPath);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 300 && picture.height() > 300);

    // Cancelled: nothing asked, nothing written; refused: told, and no file left behind.
    services.dialogs.setNextFileToSave(std::nullopt);
    QVERIFY(!window.exportTable());
    const QString nowhere = m_shop->dir.filePath("no such folder/statistics.csv");
    services.dialogs.setNextFileToSave(nowhere);
    QVERIFY(!window.exportTable());
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(services.messages.notices().size(), 1);
    QVERIFY(services.messages.notices().first().contains("was NOT exported"));
}

void tst_StatisticsWindow::fullDiskKeepsTheEarlierExports()
{
    StatisticsWindow& window = openAndCount();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    Services& services = m_shop->services;
    const QString folder = m_shop->dir.filePath("exports");
    QVERIFY(QDir().mkpath(folder));
    // Each pass writes a 7-byte earlier file, then exports under a 16-byte limit, which the export
    // cannot fit in.
    for (const QString name : {"table.csv", "chart.png"}) {
        const QString path = folder + '/' + name;
        QFile earlier(path);
        // The earlier file is written before the limit applies, so its 7 bytes always fit.
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        services.dialogs.setNextFileToSave(path);
        bool exported = true;
        {
            // The limit holds only for the export call inside the block.
            const FileSizeLimit full{16};
            exported = name.endsWith("csv") ? window.exportTable() : window.exportChart();
        }
        QVERIFY(!exported);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The earlier content must survive the failed export unchanged.
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        const QString notice = services.messages.notices().last();
        QVERIFY2(notice.contains("was NOT exported") && notice.contains(name), qPrintable(notice));
    }
    // One notice per failed export, and no other file appears beside the two earlier ones.
    QCOMPARE(services.messages.notices().size(), 2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"chart.png", "table.csv"}));
}

void tst_StatisticsWindow::cancelledRunShowsNothing()
{
    // Built directly rather than through the menu, so no count runs before showStatistics.
    StatisticsWindow window(m_shop->services, *m_shop->stores);
    window.showStatistics();
    window.cancel();
    // cancel returns only after the run has stopped.
    QVERIFY(!window.isRunning());
    // The worker has ended: whatever it handed back is waiting in the queue now.
    QCoreApplication::sendPostedEvents();
    // A result posted by the cancelled run must be dropped, leaving no result and an empty table.
    QVERIFY(!window.result());
    QCOMPARE(window.table().rowCount(), 0);
}

void tst_StatisticsWindow::unreadableFileReported()
{
    StatisticsWindow window(m_shop->services, *m_shop->stores);
    // Removing the database file makes the run fail to read. It must end with no result and
    // exactly one notice.
    QVERIFY(QFile::remove(m_shop->databasePath()));
    window.showStatistics();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QVERIFY(!window.result());
    QCOMPARE(m_shop->services.messages.notices().size(), 1);
    QVERIFY2(m_shop->services.messages.notices().first().contains("cannot be shown"),
             qPrintable(m_shop->services.messages.notices().first()));
}

void tst_StatisticsWindow::countedOnAServerDatabase_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("counted");
    // One job of five: read date by date.
    QTest::newRow("quarter") << int(StatisticsWindow::Quarter) << QList<int>{2};
    QTest::newRow("all dates") << int(StatisticsWindow::AllDates) << QList<int>{0, 1, 2, 3, 4};
}

void tst_StatisticsWindow::countedOnAServerDatabase()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, counted);
    if (!StoreTarget::serverAddress())
        QSKIP("no PostgreSQL server given (scripts/with_postgres.sh starts one)");
    StoreTarget target(StoreTarget::Kind::Server);
    QVERIFY2(target.problem().isEmpty(), qPrintable(target.problem()));
    QVERIFY2(target.create(), qPrintable(target.problem()));
    WorkshopStores stores(target.address());
    // The fixture is written to the new server database rather than the workshop's file.
    storeFixture(stores.records());

    // The window counts on the server stores, not on the workshop's own.
    StatisticsWindow window(m_shop->services, stores);
    window.setPeriodKind(StatisticsWindow::PeriodKind(kind));
    // Year 2026 and quarter index 1 are set; only the quarter kind uses them.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->accessibleName() == "Year")
            static_cast<QSpinBox*>(child)->setValue(2026);
        if (child->accessibleName() == "Quarter")
            static_cast<QComboBox*>(child)->setCurrentIndex(1);
    }
    window.showStatistics();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QVERIFY2(window.result(), qPrintable(window.statusText()));
    qint64 revenue = 0;
    for (int job : counted)
        revenue += JobFacts::factoredTotal(fixture()[std::size_t(job)].total).value();
    const QString total = window.result()->period.caption();
    QCOMPARE(number(window, "Total", total, StatisticsTableModel::Jobs), qint64(counted.size()));
    QCOMPARE(number(window, "Total", total, StatisticsTableModel::Revenue), revenue);
    // The saved item line comes with its job.
    if (counted.contains(4))
        QCOMPARE(number(window, "Item", "Brake check", StatisticsTableModel::Jobs), qint64(1));
}

QTEST_MAIN(tst_StatisticsWindow)
#include "tst_StatisticsWindow.moc"
