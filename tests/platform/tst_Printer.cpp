/*
 * Tests Printer, which queues lines or takes whole documents, chooses among installed printers and
 * writes either to a printer or to a PDF file. The PDFs it writes are read back through the
 * external pdftotext and pdfinfo tools. Most tests replace the system's printer list with
 * setInstalledForTest. The last test uses the real printers and is skipped where there are none.
 * The full-disk test caps the size of the files the process may write, makes a second print fail,
 * and checks that the first file survives with no other file left beside it.
 */
#include "FullDisk.h"
#include "platform/Printer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {
// The text of a PDF as pdftotext reads it, one entry per line.
QStringList pdfLines(const QString& path)
{
    QProcess tool;
    // -layout keeps each printed line on one line of text, and "-" sends the text to standard
    // output rather than to a file.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a timeout or a failing tool, a single marker entry is returned, so a comparison fails and
    // shows the marker rather than an empty list.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QString text = QString::fromUtf8(tool.readAllStandardOutput());
    // pdftotext separates pages with form feeds; removing them lets the lines of a document of
    // several pages compare as one list.
    text.remove(QLatin1Char('\f'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // Lines left empty after trimming, such as margins and gaps between pages, are dropped.
    lines.removeAll(QString());
    return lines;
}

// Reads the page count from pdfinfo's "Pages:" line, and returns -1 when the tool fails or prints
// no such line.
int pdfPages(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {path});
    tool.waitForFinished(30000);
    const QString info = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}
} // namespace

class tst_Printer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesReachThePdfInOrder();
    void longDocumentBreaksPages();
    void pdfOnAFullDiskKeepsTheEarlierFile_data();
    void pdfOnAFullDiskKeepsTheEarlierFile();
    void choosesInstalledPrintersAndReportsRefusals();
    void noPrinterIsReported();
    void firstPortraitPrinterIsChosen();
    void systemPrintersAreChosenAsListed();

private:
    // One temporary directory holds the output of every test function in this object.
    QTemporaryDir m_dir;
};

void tst_Printer::linesReachThePdfInOrder()
{
    Printer printer;
    const QString pdf = m_dir.filePath(QStringLiteral("lines.pdf"));
    printer.setPdfOutput(pdf);
    printer.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    printer.printLine(QStringLiteral("first line"));
    printer.printLine(QStringLiteral("second line\r\nthird line")); // CR LF starts a new line
    QString error;
    // endDocument writes the PDF and fills error when it fails; QVERIFY2 prints that error.
    QVERIFY2(printer.endDocument(&error), qPrintable(error));
    QCOMPARE(pdfLines(pdf), QStringList({"first line", "second line", "third line"}));
    // A document that ended successfully leaves no queued lines behind.
    QVERIFY(printer.pendingLines().isEmpty());
}

void tst_Printer::longDocumentBreaksPages()
{
    Printer printer;
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    printer.setPdfOutput(pdf);
    printer.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    QStringList expected;
    for (int i = 1; i <= 200; ++i) {
        expected << QStringLiteral("line %1").arg(i);
        printer.printLine(expected.last());
    }
    QVERIFY(printer.endDocument());
    // 200 lines at 12 points need more than one page, and the count the printer reports must agree
    // with pdfinfo's.
    QVERIFY(printer.pagesOfLastDocument() > 1);
    QCOMPARE(pdfPages(pdf), printer.pagesOfLastDocument());
    QCOMPARE(pdfLines(pdf), expected);
}

void tst_Printer::pdfOnAFullDiskKeepsTheEarlierFile_data()
{
    // What the disk takes of the new file: nothing, half of it, all but its last 10 bytes.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("room");
    // 3 outputs times 3 amounts of room give 9 rows, tagged for example "own PDF output, room for
    // half".
    for (const char* output : {"own PDF output", "document as PDF", "print to file"}) {
        for (const char* room : {"none", "half", "all but 10 bytes"})
            QTest::addRow("%s, room for %s", output, room) << output << room;
    }
}

void tst_Printer::pdfOnAFullDiskKeepsTheEarlierFile()
{
    QFETCH(QString, output);
    QFETCH(QString, room);
    // The data tag names a folder of its own for each row, so the check of the folder's entries
    // sees only that row's files.
    const QString folder = m_dir.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    const QString pdf = folder + "/out.pdf";
    Printer printer;
    // The printer list is emptied, so all three routes must succeed without any installed printer.
    printer.setInstalledForTest({});
    // There are three routes. The printer's own PDF output goes through setPdfOutput, printLine
    // and endDocument. "Print to file" sets an output path through applyChoice and then calls
    // printDocument. "Document as PDF" passes the path as printDocument's last argument.
    const auto print = [&](const QString& path, QString* error) {
        QTextDocument document;
        document.setPlainText(QStringLiteral("first line\nsecond line"));
        if (output == "own PDF output") {
            printer.setPdfOutput(path);
            printer.printLine(QStringLiteral("first line"));
            return printer.endDocument(error);
        }
        if (output == "print to file") {
            // The choice has an empty printer name and the path as its output file.
            printer.applyChoice({QString(), 1, path});
            return printer.printDocument(document, QStringLiteral("Header"), error);
        }
        return printer.printDocument(document, QStringLiteral("Header"), error, QString(), path);
    };
    QString error;
    QVERIFY2(print(pdf, &error), qPrintable(error));
    // These are the bytes of the first, successful file; they stay empty if it cannot be opened,
    // and the %PDF- check then fails.
    const QByteArray earlier = [&] {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(earlier.startsWith("%PDF-"));

    bool printed = true;
    {
        // Checked once the limit is lifted: what the test prints must reach its log.
        const qint64 size = earlier.size();
        // The cap is measured from the earlier file: for a 9000-byte file, "half" gives 4500 and
        // "all but 10 bytes" gives 8990.
        const FileSizeLimit full{rlim_t(room == "none"   ? 0
                                        : room == "half" ? size / 2
                                                         : size - 10)};
        // This print runs while the cap is in force; the cap is released when the block ends.
        printed = print(pdf, &error);
    }
    QVERIFY(!printed);
    QVERIFY2(error.contains("cannot be written"), qPrintable(error));
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The earlier file must be unchanged, byte for byte.
    QCOMPARE(kept.readAll(), earlier);
    // Hidden files are listed too, so a partial or temporary file left by the failed write would
    // show up here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
    // The device still names the file chosen.
    if (output == "print to file")
        QCOMPARE(printer.deviceChoice().outputFile, pdf);
}

void tst_Printer::choosesInstalledPrintersAndReportsRefusals()
{
    Printer printer;
    // Landscape has both flags set and Mono has neither.
    printer.setInstalledForTest({{"Landscape", QPageLayout::Landscape, true, true},
                                 {"Mono", QPageLayout::Portrait, false, false}});
    // Setting the list does not select a printer.
    QVERIFY(!printer.hasPrinter());
    QVERIFY(printer.selectDefault());
    QCOMPARE(printer.currentName(), QStringLiteral("Landscape"));
    QVERIFY(printer.setColorMode(QPrinter::Color));
    QVERIFY(printer.select(QStringLiteral("Mono")));
    QVERIFY(!printer.setColorMode(QPrinter::Color)); // refused, and said so
    // An unknown name fails and keeps the current choice, Mono.
    QVERIFY(!printer.select(QStringLiteral("Nowhere")));
    QCOMPARE(printer.currentName(), QStringLiteral("Mono"));
}

void tst_Printer::noPrinterIsReported()
{
    Printer printer;
    printer.setInstalledForTest({});
    // With no printers, selectDefault fails, and endDocument reports this exact message instead of
    // printing the queued line.
    QVERIFY(!printer.selectDefault());
    printer.printLine(QStringLiteral("lost?"));
    QString error;
    QVERIFY(!printer.endDocument(&error));
    QCOMPARE(error, QStringLiteral("No printer is installed."));
}

void tst_Printer::firstPortraitPrinterIsChosen()
{
    Printer printer;
    printer.setInstalledForTest({{"Wide", QPageLayout::Landscape, true, true},
                                 {"Tall", QPageLayout::Portrait, false, true},
                                 {"Tall too", QPageLayout::Portrait, false, true}});
    // The first portrait printer in list order wins, so Tall is chosen and Tall too is not.
    QVERIFY(printer.selectFirstPortrait());
    QCOMPARE(printer.currentName(), QStringLiteral("Tall"));

    printer.setInstalledForTest({{"Wide", QPageLayout::Landscape, true, true}});
    // Once the list holds only a landscape printer, the choice fails and no printer remains
    // selected.
    QVERIFY(!printer.selectFirstPortrait());
    QVERIFY(!printer.hasPrinter());
}

// The system's printers, where the machine has any (the test command sets up print queues):
// the choices the start makes agree with the list of installed printers, and the device
// follows the printer chosen.
void tst_Printer::systemPrintersAreChosenAsListed()
{
    Printer printer;
    // With no test list set, installed() gives the system's printers.
    const QList<InstalledPrinter> printers = printer.installed();
    if (printers.isEmpty())
        QSKIP("no printer is installed on this machine");

    const auto firstPortrait =
        std::find_if(printers.begin(), printers.end(), [](const InstalledPrinter& p) {
            return p.orientation == QPageLayout::Portrait;
        });
    // The choice must succeed exactly when the list contains a portrait printer.
    QCOMPARE(printer.selectFirstPortrait(), firstPortrait != printers.end());
    if (firstPortrait != printers.end()) {
        QCOMPARE(printer.currentName(), firstPortrait->name);
        QCOMPARE(printer.device().printerName(), firstPortrait->name);
    }

    const auto byDefault = std::find_if(printers.begin(), printers.end(),
                                        [](const InstalledPrinter& p) { return p.isDefault; });
    // A second Printer is used, so selectDefault is not affected by the choice made above.
    Printer other;
    QCOMPARE(other.selectDefault(), byDefault != printers.end());
    if (byDefault != printers.end())
        QCOMPARE(other.currentName(), byDefault->name);

    const InstalledPrinter& last = printers.last();
    QVERIFY(printer.select(last.name));
    QCOMPARE(printer.device().printerName(), last.name);
    // Colour is only requested from a printer that lists colour support.
    if (last.supportsColor)
        QVERIFY(printer.setColorMode(QPrinter::Color));
    QVERIFY(!printer.select(QStringLiteral("No such printer")));
    QCOMPARE(printer.currentName(), last.name);

    // Settings made before the device exists reach it when it is made.
    Printer fresh;
    QVERIFY(fresh.select(last.name));
    // The mode is picked so that this printer can accept it.
    const QPrinter::ColorMode mode = last.supportsColor ? QPrinter::Color : QPrinter::GrayScale;
    QVERIFY(fresh.setColorMode(mode));
    QCOMPARE(fresh.device().printerName(), last.name);
    QCOMPARE(fresh.colorMode(), mode);
}

QTEST_MAIN(tst_Printer)
#include "tst_Printer.moc"
