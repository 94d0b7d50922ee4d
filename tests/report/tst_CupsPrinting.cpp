#include "TestWorkshop.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>

// Prints through a real print queue of the system's print service. The test command sets up a
// CUPS queue that writes PDF files and names it in GARVEX_CUPS_QUEUE; without it the test is
// skipped.
class tst_CupsPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportReachesTheQueue();
    void actionPrintsOnTheQueueChosenInTheDialog();
};

namespace {
QString newestPdfSince(const QString& folder, const QDateTime& since)
{
    QString newest;
    QDateTime newestTime = since;
    QDirIterator files(folder, {"*.pdf"}, QDir::Files);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (file.lastModified() >= newestTime) {
            newestTime = file.lastModified();
            newest = file.filePath();
        }
    }
    return newest;
}
} // namespace

void tst_CupsPrinting::reportReachesTheQueue()
{
    const QString queue = qEnvironmentVariable("GARVEX_CUPS_QUEUE");
    if (queue.isEmpty())
        QSKIP("no CUPS queue was set up for this run (scripts/test.sh sets one up)");
    const QString output =
        qEnvironmentVariable("GARVEX_CUPS_OUTPUT", QDir::home().filePath(QStringLiteral("PDF")));

    TestWorkshop shop(false);
    shop.services.printer.useSystemPrinters();
    shop.loadWindow();
    QStringList names;
    for (const InstalledPrinter& printer : shop.services.printer.installed())
        names << printer.name;
    QVERIFY2(names.contains(queue), qPrintable(names.join(", ")));
    QVERIFY(shop.services.printer.select(queue));

    const QStringList report{"=========FILE_START..<Com_NUM>:F0042", "TOTAL:445x1.2=$534",
                             "<Vihicle_License>:ABC_12345", "<NAME>:(Ann Lee)",
                             "3.Oil filter>>1x45=$45"};
    shop.control<QListWidget>("List2")->addItems(report);
    shop.control<QAbstractButton>("OptionPrint")->click();
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    shop.control<QAbstractButton>("CmdFont5")->click();
    QVERIFY2(shop.services.messages.notices().isEmpty(),
             qPrintable(shop.services.messages.notices().join(" / ")));

    QString written;
    QElapsedTimer waited;
    waited.start();
    while (written.isEmpty() && waited.elapsed() < 60000) {
        QTest::qWait(250);
        written = newestPdfSince(output, started);
    }
    QVERIFY2(!written.isEmpty(), qPrintable("no PDF appeared in " + output));
    QProcess text;
    text.start("pdftotext", {"-layout", written, "-"});
    text.waitForFinished(30000);
    // The print path may set "fi" as one glyph; compatibility normalisation reads it as letters.
    const QString printed =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QVERIFY2(printed.contains("JQM REPAIR SYSTEM V1.0") ||
                 printed.contains("JQM REPAIR SYSTEM  V1.0"),
             qPrintable(printed));
    QVERIFY(printed.contains("Print_Date:"));
    for (const QString& line : report)
        QVERIFY2(printed.contains(line), qPrintable(line));
}

namespace {
// The jobs the print service has taken for a queue, done or not.
int jobsOf(const QString& queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    lpstat.waitForFinished(30000);
    const QString listed = QString::fromUtf8(lpstat.readAllStandardOutput());
    return int(listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}
} // namespace

void tst_CupsPrinting::actionPrintsOnTheQueueChosenInTheDialog()
{
    const QString first = qEnvironmentVariable("GARVEX_CUPS_QUEUE");
    const QString second = qEnvironmentVariable("GARVEX_CUPS_QUEUE2");
    if (first.isEmpty() || second.isEmpty())
        QSKIP("no two CUPS queues were set up for this run (scripts/test.sh sets them up)");

    TestWorkshop shop(false);
    shop.services.printer.useSystemPrinters();
    shop.loadWindow();
    shop.control<QListWidget>("List2")->addItems({"=========FILE_START..<Com_NUM>:F0043"});
    shop.control<QAbstractButton>("OptionPrint")->click();
    const int firstBefore = jobsOf(first);
    const int secondBefore = jobsOf(second);

    // Print_Status picks a printer first; the operator chooses the second queue in the dialog.
    shop.services.dialogs.setNextPrinterSetup(PrinterChoice{second, 1, {}});
    shop.control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(shop.services.printer.currentName(), second);
    shop.control<QAbstractButton>("CmdFont5")->click();
    QVERIFY2(shop.services.messages.notices().isEmpty(),
             qPrintable(shop.services.messages.notices().join(" / ")));
    QTRY_COMPARE_WITH_TIMEOUT(jobsOf(second), secondBefore + 1, 30000);
    QCOMPARE(jobsOf(first), firstBefore);
}

QTEST_MAIN(tst_CupsPrinting)
#include "tst_CupsPrinting.moc"
