#include "SmallCatalogue.h"
#include "platform/ControlEvents.h"
#include "workshop/HistoryWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>

// The history window as the operator uses it beside the main window.
class tst_HistoryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void visitsNewestFirstWithTheDistanceDriven();
    void chosenVisitOpensInTheMainWindow();
    void printedAndSavedAsADocument();
    void customerHistory();
    void exportedAsCsv();
    void servicesDueAndADistanceGoingDown();
    void licenceFoundAsTheMainWindowWritesIt_data();
    void licenceFoundAsTheMainWindowWritesIt();
    void customerFoundByAPartOfTheName();
    void aCustomersTwoCarsAreMeasuredApart();

private:
    // Types into a field of the window and presses "Show", as the operator does.
    void ask(const QString& field, const QString& text, bool show = true);
    // A job of the small catalogue's model (E32 M60_1) with the oil filter ticked.
    qint64 storeJob(const QString& licence, const QDate& day, const QString& distance,
                    const QString& total, const QString& customer = QStringLiteral("Ann Lee"),
                    const QString& telephone = QStringLiteral("555-0101"));
    QString cellText(int row, int column) const
    {
        return m_history->model().item(row, column)->text();
    }

    std::unique_ptr<TestWorkshop> m_shop;
    HistoryWindow* m_history = nullptr;
};

qint64 tst_HistoryWindow::storeJob(const QString& licence, const QDate& day,
                                   const QString& distance, const QString& total,
                                   const QString& customer, const QString& telephone)
{
    QMap<int, QString> job{{FieldSlots::Licence, licence},
                           {FieldSlots::Distance, distance},
                           {FieldSlots::CarType, "2"},
                           {FieldSlots::EngineType, "1"},
                           {FieldSlots::CustomerName, customer},
                           {FieldSlots::Telephone, telephone},
                           {FieldSlots::FirstService, "True"},
                           {FieldSlots::RecordDate, QLocale().toString(day, QLocale::ShortFormat)},
                           {FieldSlots::RecordTime, "9:30:15"},
                           {FieldSlots::FileNumber, "F000" + licence.right(1)},
                           {FieldSlots::TotalLine, total}};
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
        job[box] = box == 3 ? QStringLiteral("1") : QStringLiteral("0");
    return m_shop->store(job);
}

void tst_HistoryWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
    storeJob("ABC_12345", QDate(2026, 3, 1), "10,000KM", "TOTAL:45x1.2=$54");
    storeJob("XYZ_00001", QDate(2026, 4, 1), "50,000KM", "TOTAL:45x1.2=$54", "Bo Chan", "555-0909");
    storeJob("ABC_12345", QDate(2026, 11, 20), "21,500KM", "TOTAL:1,045x1.2=$1,254");
    storeJob("ABC_12345", QDate(2025, 9, 15), "2,000KM", "TOTAL:45x1.2=$54");
    auto* entry = m_shop->window->findChild<QAction*>(QStringLiteral("menHistory"));
    QVERIFY(entry);
    entry->trigger();
    m_history = m_shop->window->findChild<HistoryWindow*>(QStringLiteral("HistoryWindow"));
    QVERIFY(m_history && m_history->isVisible());
}

void tst_HistoryWindow::visitsNewestFirstWithTheDistanceDriven()
{
    QVERIFY(m_history->showVehicle(QStringLiteral("ABC_12345")));
    QCOMPARE(m_history->model().rowCount(), 3);
    QCOMPARE(cellText(0, HistoryWindow::Distance), QStringLiteral("21,500KM"));
    QCOMPARE(cellText(0, HistoryWindow::Driven), QLocale().toString(11500) + QStringLiteral(" KM"));
    QCOMPARE(cellText(1, HistoryWindow::Driven), QLocale().toString(8000) + QStringLiteral(" KM"));
    QCOMPARE(cellText(2, HistoryWindow::Driven), QString());
    QCOMPARE(cellText(0, HistoryWindow::Total), QStringLiteral("1,254"));
    QCOMPARE(cellText(0, HistoryWindow::Service), QStringLiteral("Oil service"));
    // Jobs saved without their lines name their items by today's catalogue.
    QCOMPARE(cellText(0, HistoryWindow::Items), QStringLiteral("3.Oil filter"));

    QVERIFY(m_history->showVehicle(QStringLiteral("NONE_1")));
    QCOMPARE(m_history->model().rowCount(), 0);
    QVERIFY(!m_history->print());
}

void tst_HistoryWindow::chosenVisitOpensInTheMainWindow()
{
    // Opened from a job the main window shows, the history is that vehicle's.
    m_shop->control<QLineEdit>("Text1")->setText(QStringLiteral("ABC_12345"));
    QCOMPARE(&m_shop->window->openHistory(), m_history);
    QCOMPARE(m_history->model().rowCount(), 3);

    m_history->table()->selectRow(1);
    m_history->openChosen();
    QCOMPARE(m_shop->control<QListWidget>("List4")->count(), 3);
    QCOMPARE(m_shop->control<QLabel>("LabelNum2")->text(), QStringLiteral("ShowData_mode"));
    QCOMPARE(m_shop->control<QLineEdit>("Text2")->text(), QStringLiteral("10,000KM"));
    QVERIFY(m_shop->control<QWidget>("Frame11")->isVisibleTo(m_shop->window.get()));
    // The result list works as after a search: another line retrieves another visit.
    ControlEvents::selectRow(m_shop->control<QListWidget>("List4"), 0);
    QCOMPARE(m_shop->control<QLineEdit>("Text2")->text(), QStringLiteral("21,500KM"));
}

void tst_HistoryWindow::printedAndSavedAsADocument()
{
    m_shop->services.settings.setWorkshopName(QStringLiteral("Riverside Motors"));
    QVERIFY(m_history->showVehicle(QStringLiteral("ABC_12345")));
    const QString pdf = m_shop->dir.filePath(QStringLiteral("history.pdf"));
    m_shop->services.dialogs.setNextFileToSave(pdf);
    QVERIFY(m_history->saveAsPdf());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QCOMPARE(QDir(m_shop->dir.path()).entryList({"*.part"}, QDir::Hidden | QDir::Files).size(), 0);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& expected :
             {QStringLiteral("History: Vehicle ABC_12345"), QStringLiteral("Riverside Motors"),
              QStringLiteral("Page 1 of 1"), QStringLiteral("21,500KM"),
              QStringLiteral("3.Oil filter")})
            QVERIFY2(printed.contains(expected), qPrintable(expected + " in\n" + printed));
    }

    // On the program's printer (a PDF file here).
    const QString printed = m_shop->dir.filePath(QStringLiteral("printer.pdf"));
    m_shop->services.printer.setPdfOutput(printed);
    QVERIFY(m_history->print());
    QVERIFY(QFile::exists(printed));

    // A folder that cannot be written: a message, and no file.
    const QString nowhere = m_shop->dir.filePath(QStringLiteral("missing/history.pdf"));
    m_shop->services.dialogs.setNextFileToSave(nowhere);
    QVERIFY(!m_history->saveAsPdf());
    QVERIFY(m_shop->services.messages.notices().last().contains(QLatin1String("NOT saved")));
    QVERIFY(!QFile::exists(nowhere));
}

void tst_HistoryWindow::customerHistory()
{
    QVERIFY(m_history->showCustomer(QStringLiteral("Bo Chan"), QStringLiteral("555-0909")));
    QCOMPARE(m_history->model().rowCount(), 1);
    QCOMPARE(cellText(0, HistoryWindow::Distance), QStringLiteral("50,000KM"));
    QVERIFY(m_history->showCustomer(QStringLiteral("Ann Lee"), QStringLiteral("555-0101")));
    QCOMPARE(m_history->model().rowCount(), 3);
}

void tst_HistoryWindow::exportedAsCsv()
{
    QVERIFY(m_history->showVehicle(QStringLiteral("ABC_12345")));
    const QString jobs = m_shop->dir.filePath(QStringLiteral("abc.csv"));
    m_shop->services.dialogs.setNextFileToSave(jobs);
    QVERIFY(m_history->exportCsv());
    QFile file(jobs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 4); // the header and the vehicle's three jobs
    QVERIFY(!lines.join().contains("XYZ_00001"));
}

void tst_HistoryWindow::servicesDueAndADistanceGoingDown()
{
    // 19,500 KM in 431 days: 31,500 KM (the oil service of 20 Nov 2026 plus 10,000) comes
    // before its twelve months are over.
    QVERIFY(m_history->showVehicle(QStringLiteral("ABC_12345")));
    QCOMPARE(m_history->dueLines(),
             QStringList{QStringLiteral("Oil service due at 31,500 KM (about 30 Jun 2027)")});
    QVERIFY(m_history->findChild<QLabel*>(QStringLiteral("labelDue"))->isVisible());

    // A replaced clock shows as such and is left out of the average: one visit remains, so the
    // months alone tell, and they are over.
    storeJob("DWN_00001", QDate(2025, 10, 10), "40,000KM", "TOTAL:45x1.2=$54");
    storeJob("DWN_00001", QDate(2025, 11, 10), "500KM", "TOTAL:45x1.2=$54");
    QVERIFY(m_history->showVehicle(QStringLiteral("DWN_00001")));
    QCOMPARE(cellText(0, HistoryWindow::Driven),
             QStringLiteral("went down by %1 KM").arg(QLocale().toString(39500)));
    QCOMPARE(m_history->dueLines(),
             QStringList{QStringLiteral("Oil service overdue since 10 Nov 2026")});

    // A customer's history has no due lines.
    QVERIFY(m_history->showCustomer(QStringLiteral("Ann Lee"), QStringLiteral("555-0101")));
    QVERIFY(m_history->dueLines().isEmpty());
}

void tst_HistoryWindow::ask(const QString& field, const QString& text, bool show)
{
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidate : m_history->findChildren<QLineEdit*>()) {
        if (candidate->accessibleName() == field)
            edit = candidate;
    }
    QVERIFY2(edit, qPrintable(field));
    edit->clear();
    QTest::keyClicks(edit, text);
    if (!show)
        return;
    QPushButton* button = nullptr;
    for (QPushButton* candidate : m_history->findChildren<QPushButton*>()) {
        if (candidate->text() == QLatin1String("&Show"))
            button = candidate;
    }
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_HistoryWindow::licenceFoundAsTheMainWindowWritesIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("lower case with its line") << "abc_12345"
                                              << "ABC_12345" << QStringList();
    QTest::newRow("without the line") << "ABC12345"
                                      << "ABC_12345" << QStringList();
    QTest::newRow("a part of one") << "2345"
                                   << "ABC_12345" << QStringList();
    QTest::newRow("a part of two") << "0"
                                   << "" << QStringList{"ABC_10001", "XYZ_00001"};
    QTest::newRow("a part with a wildcard of the engine") << "%"
                                                          << "" << QStringList();
}

void tst_HistoryWindow::licenceFoundAsTheMainWindowWritesIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, offered);
    storeJob("ABC_10001", QDate(2026, 5, 1), "1,000KM", "TOTAL:45x1.2=$54");
    ask(QStringLiteral("Licence"), typed);
    QCOMPARE(m_history->matches(), offered);
    if (!shown.isEmpty()) {
        QCOMPARE(m_history->title(), QStringLiteral("History: Vehicle ") + shown);
        QCOMPARE(m_history->model().rowCount(), 3);
        return;
    }
    QCOMPARE(m_history->model().rowCount(), 0);
    if (offered.isEmpty())
        return;
    // Choosing an offered licence shows its history.
    auto* list = m_history->findChild<QListWidget*>(QStringLiteral("listMatches"));
    QVERIFY(list->isVisible());
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_history->title(), QStringLiteral("History: Vehicle XYZ_00001"));
    QCOMPARE(m_history->model().rowCount(), 1);
    QVERIFY(!list->isVisible());
}

void tst_HistoryWindow::customerFoundByAPartOfTheName()
{
    storeJob("LEE_00002", QDate(2026, 6, 1), "3,000KM", "TOTAL:45x1.2=$54", "Ann Leeds",
             "555-0202");
    // A part of a name that two customers share: both offered, with their telephones.
    ask(QStringLiteral("Customer name"), QStringLiteral("ann lee"));
    QCOMPARE(m_history->matches(), (QStringList{"Ann Lee, telephone 555-0101 (3 jobs)",
                                                "Ann Leeds, telephone 555-0202 (1 job)"}));
    QCOMPARE(m_history->model().rowCount(), 0);
    QVERIFY(m_history->chooseMatch(1));
    QCOMPARE(m_history->title(), QStringLiteral("History: Customer Ann Leeds, telephone 555-0202"));
    QCOMPARE(m_history->model().rowCount(), 1);

    // A part of the telephone narrows them down to one, shown at once.
    ask(QStringLiteral("Customer name"), QStringLiteral("ann lee"), false);
    ask(QStringLiteral("Telephone"), QStringLiteral("0101"));
    QVERIFY(m_history->matches().isEmpty());
    QCOMPARE(m_history->title(), QStringLiteral("History: Customer Ann Lee, telephone 555-0101"));
    QCOMPARE(m_history->model().rowCount(), 3);
}

void tst_HistoryWindow::aCustomersTwoCarsAreMeasuredApart()
{
    // Bo Chan's second car, between two visits of the first.
    storeJob("XYZ_00001", QDate(2026, 8, 1), "52,000KM", "TOTAL:45x1.2=$54", "Bo Chan", "555-0909");
    storeJob("NEW_00007", QDate(2026, 6, 1), "1,000KM", "TOTAL:45x1.2=$54", "Bo Chan", "555-0909");
    QVERIFY(m_history->showCustomer(QStringLiteral("Bo Chan"), QStringLiteral("555-0909")));
    QCOMPARE(m_history->model().rowCount(), 3);
    QVERIFY(!m_history->table()->isColumnHidden(HistoryWindow::Vehicle));
    QCOMPARE(cellText(0, HistoryWindow::Vehicle), QStringLiteral("XYZ_00001"));
    QCOMPARE(cellText(0, HistoryWindow::Driven), QLocale().toString(2000) + QStringLiteral(" KM"));
    QCOMPARE(cellText(1, HistoryWindow::Vehicle), QStringLiteral("NEW_00007"));
    QCOMPARE(cellText(1, HistoryWindow::Driven), QString()); // its first visit
    QCOMPARE(cellText(2, HistoryWindow::Vehicle), QStringLiteral("XYZ_00001"));

    // The printed history names each job's vehicle too.
    QTextDocument document;
    m_history->composeDocument(document);
    QVERIFY(document.toPlainText().contains(QStringLiteral("NEW_00007")));
    // One vehicle's history needs no such column.
    QVERIFY(m_history->showVehicle(QStringLiteral("XYZ_00001")));
    QVERIFY(m_history->table()->isColumnHidden(HistoryWindow::Vehicle));
}

QTEST_MAIN(tst_HistoryWindow)
#include "tst_HistoryWindow.moc"
