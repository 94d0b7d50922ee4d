#include "TestWorkshop.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QProcess>
#include <algorithm>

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
// The numbers of the print service's jobs for a queue: those done ("completed") or all of them.
QList<int> jobsOf(const QString& queue, const QString& which)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), which, QStringLiteral("-o"), queue});
    if (!lpstat.waitForFinished(30000) || lpstat.exitCode() != 0)
        return {};
    // Each line begins with "<queue>-<job number>".
    QList<int> numbers;
    const QString prefix = queue + QLatin1Char('-');
    const QStringList lines = QString::fromUtf8(lpstat.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString first = line.section(QLatin1Char(' '), 0, 0);
        if (first.startsWith(prefix))
            numbers << first.mid(prefix.size()).toInt();
    }
    return numbers;
}

int newestJob(const QString& queue)
{
    const QList<int> jobs = jobsOf(queue, QStringLiteral("all"));
    return jobs.isEmpty() ? 0 : *std::max_element(jobs.begin(), jobs.end());
}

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
    const int jobBefore = newestJob(queue);
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    shop.control<QAbstractButton>("CmdFont5")->click();
    QVERIFY2(shop.services.messages.notices().isEmpty(),
             qPrintable(shop.services.messages.notices().join(" / ")));

    // The queue's PDF is whole only when the print service calls the job completed: its
    // back end writes the file while the job is still processing.
    QTRY_VERIFY_WITH_TIMEOUT(newestJob(queue) > jobBefore, 30000);
    const int job = newestJob(queue);
    QTRY_VERIFY_WITH_TIMEOUT(jobsOf(queue, QStringLiteral("completed")).contains(job), 60000);
    const QString written = newestPdfSince(output, started);
    QVERIFY2(!written.isEmpty(), qPrintable("no PDF appeared in " + output));
    QProcess text;
    text.start("pdftotext", {"-layout", written, "-"});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY2(text.exitStatus() == QProcess::NormalExit && text.exitCode() == 0,
             qPrintable(QString::fromUtf8(text.readAllStandardError())));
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
    const qsizetype firstBefore = jobsOf(first, QStringLiteral("all")).size();
    const qsizetype secondBefore = jobsOf(second, QStringLiteral("all")).size();

    // Print_Status picks a printer first; the operator chooses the second queue in the dialog.
    shop.services.dialogs.setNextPrinterSetup(PrinterChoice{second, 1, {}});
    shop.control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(shop.services.printer.currentName(), second);
    shop.control<QAbstractButton>("CmdFont5")->click();
    QVERIFY2(shop.services.messages.notices().isEmpty(),
             qPrintable(shop.services.messages.notices().join(" / ")));
    QTRY_COMPARE_WITH_TIMEOUT(jobsOf(second, QStringLiteral("all")).size(), secondBefore + 1,
                              30000);
    QCOMPARE(jobsOf(first, QStringLiteral("all")).size(), firstBefore);
}

QTEST_MAIN(tst_CupsPrinting)
#include "tst_CupsPrinting.moc"
