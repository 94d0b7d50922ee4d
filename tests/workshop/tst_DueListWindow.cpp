#include "FullDisk.h"
#include "StoreTarget.h"
#include "TestWorkshop.h"
#include "workshop/DueListModel.h"
#include "workshop/DueListWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>

// The due list as the operator uses it from the "Workshop" menu. The test clock stands at
// 12 Dec 2026; the first model's oil service comes every 10,000 KM or 12 months.
class tst_DueListWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dueVehiclesSoonestFirst();
    void markedVehicleLeavesTheListUntilANewJob();
    void exportedAsCsvAndPrinted();
    void fullDiskKeepsTheEarlierFiles();
    void listedAndMarkedOnAServerDatabase();

private:
    qint64 storeJob(const QString& licence, const QString& date, const QString& distance,
                    bool oilService, const QString& customer = QStringLiteral("Ann Lee"));
    DueListWindow& open();
    QStringList rows();
    static QStringList rowsOf(DueListWindow& window);

    std::unique_ptr<TestWorkshop> m_shop;
};

qint64 tst_DueListWindow::storeJob(const QString& licence, const QString& date,
                                   const QString& distance, bool oilService,
                                   const QString& customer)
{
    return m_shop->store({{FieldSlots::Licence, licence},
                          {FieldSlots::Distance, distance},
                          {FieldSlots::CarType, "0"},
                          {FieldSlots::EngineType, "0"},
                          {FieldSlots::FirstService, oilService ? "True" : "False"},
                          {FieldSlots::CustomerName, customer},
                          {FieldSlots::Telephone, "555-" + licence},
                          {FieldSlots::Mobile, "0170-" + licence},
                          {FieldSlots::RecordDate, date}});
}

DueListWindow& tst_DueListWindow::open()
{
    auto* entry = m_shop->window->findChild<QAction*>(QStringLiteral("menDueList"));
    entry->trigger();
    auto* window = m_shop->window->findChild<DueListWindow*>(QStringLiteral("DueListWindow"));
    Q_ASSERT(window);
    if (!QTest::qWaitFor([window] { return !window->isRunning(); }, 120000))
        qWarning("the due list is still being read");
    return *window;
}

QStringList tst_DueListWindow::rows()
{
    return rowsOf(*m_shop->window->findChild<DueListWindow*>(QStringLiteral("DueListWindow")));
}

QStringList tst_DueListWindow::rowsOf(DueListWindow& window)
{
    QStringList shown;
    for (int row = 0; row < window.model().rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < DueListModel::ColumnCount; ++column)
            cells << window.model().text(row, column);
        shown << cells.join(QLatin1Char('|'));
    }
    return shown;
}

void tst_DueListWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    // Months first: due 5 Jan 2027, within 30 days.
    storeJob("SOON_1", "2026-01-05", "12,000KM", true);
    // 100 KM a day: 20,000 KM on 11 Apr 2026.
    storeJob("OVER_1", "2026-01-01", "10,000KM", true, "Old name");
    storeJob("OVER_1", "2026-03-01", "15,900KM", false, "Bo Chan");
    // Due in March.
    storeJob("LATER_1", "2026-03-20", "1,000KM", true);
}

void tst_DueListWindow::dueVehiclesSoonestFirst()
{
    DueListWindow& window = open();
    QCOMPARE(rows(), (QStringList{
                         "OVER_1|Bo Chan|555-OVER_1|0170-OVER_1|Oil service|20,000 KM|11 Apr "
                         "2026|overdue",
                         "SOON_1|Ann Lee|555-SOON_1|0170-SOON_1|Oil service|22,000 KM|5 Jan "
                         "2027|due (months)",
                     }));
    QVERIFY(window.statusText().startsWith(QStringLiteral("2 services due by 11 Jan 2027")));
    // A wider window takes in March.
    window.setDays(120);
    window.showDueList();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QCOMPARE(rows().size(), 3);
    QVERIFY(rows().last().startsWith(QStringLiteral("LATER_1|")));
}

void tst_DueListWindow::markedVehicleLeavesTheListUntilANewJob()
{
    DueListWindow& window = open();
    window.table()->selectRow(1);
    QVERIFY(window.markContacted());
    QCOMPARE(rows().size(), 1);
    QVERIFY(window.statusText().contains(QStringLiteral("SOON_1 (Oil service) marked")));
    window.showDueList();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QCOMPARE(rows().size(), 1);
    // A new job of the vehicle without a service: still due, the mark no longer holds.
    storeJob("SOON_1", "2026-12-01", "13,000KM", false);
    open();
    QCOMPARE(rows().size(), 2);
    QVERIFY(rows().last().startsWith(QStringLiteral("SOON_1|")));
}

void tst_DueListWindow::exportedAsCsvAndPrinted()
{
    DueListWindow& window = open();
    const QString csv = m_shop->dir.filePath(QStringLiteral("due.csv"));
    m_shop->services.dialogs.setNextFileToSave(csv);
    QVERIFY(window.exportCsv());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(0),
             QStringLiteral("Licence,Customer,Telephone,Mobile,Service,Due at,Due on,State"));
    QCOMPARE(lines.at(1), QStringLiteral("OVER_1,Bo Chan,555-OVER_1,0170-OVER_1,Oil service,"
                                         "\"20,000 KM\",11 Apr 2026,overdue"));
    // A folder that cannot be written: told, and nothing left behind.
    m_shop->services.dialogs.setNextFileToSave(m_shop->dir.filePath(QStringLiteral("no/due.csv")));
    QVERIFY(!window.exportCsv());
    QVERIFY(!QFile::exists(m_shop->dir.filePath(QStringLiteral("no/due.csv"))));

    const QString pdf = m_shop->dir.filePath(QStringLiteral("due.pdf"));
    m_shop->services.dialogs.setNextFileToSave(pdf);
    QVERIFY(window.saveAsPdf());
    QVERIFY(QFile(pdf).size() > 0);
    // The short list fills one page, and the status says so in the singular.
    QVERIFY2(window.statusText().endsWith(
                 QStringLiteral("saved as %1, 1 page.").arg(QDir::toNativeSeparators(pdf))),
             qPrintable(window.statusText()));
}

void tst_DueListWindow::fullDiskKeepsTheEarlierFiles()
{
    DueListWindow& window = open();
    const QString folder = m_shop->dir.filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString name : {"due.csv", "due.pdf"}) {
        const QString path = folder + '/' + name;
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        m_shop->services.dialogs.setNextFileToSave(path);
        bool written = true;
        {
            const FileSizeLimit full{16};
            written = name.endsWith("csv") ? window.exportCsv() : window.saveAsPdf();
        }
        QVERIFY(!written);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }
    const QStringList notices = m_shop->services.messages.notices();
    QCOMPARE(notices.size(), 2);
    QVERIFY2(notices[0].contains("The due list was NOT exported"), qPrintable(notices[0]));
    QVERIFY2(notices[1].contains("due list was NOT saved"), qPrintable(notices[1]));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"due.csv", "due.pdf"}));
}

// The same list read from a server database, and a mark kept there.
void tst_DueListWindow::listedAndMarkedOnAServerDatabase()
{
    StoreTarget target(StoreTarget::Kind::Server);
    QVERIFY2(target.problem().isEmpty(), qPrintable(target.problem()));
    QVERIFY2(target.create(), qPrintable(target.problem()));
    WorkshopStores stores(target.address());
    for (qint64 sequence = 1; sequence <= m_shop->storedCount(); ++sequence) {
        RecordRow row = m_shop->stored(sequence);
        row[FieldSlots::Sequence].reset();
        QVERIFY(stores.records().append(row));
    }

    DueListWindow window(m_shop->services, stores);
    window.showDueList();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QCOMPARE(rowsOf(window).size(), 2);
    QVERIFY2(rowsOf(window).first().startsWith(QStringLiteral("OVER_1|Bo Chan|")),
             qPrintable(window.statusText()));
    window.table()->selectRow(1);
    QVERIFY(window.markContacted());
    window.showDueList();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 120000);
    QCOMPARE(rowsOf(window).size(), 1);
}

QTEST_MAIN(tst_DueListWindow)
#include "tst_DueListWindow.moc"
