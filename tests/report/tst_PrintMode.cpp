/*
 * Tests the window's print mode: report lines go into List2 and OptionPrint is clicked, then
 * CmdFont1 opens the font dialog, CmdFont2 the colour dialog, CmdFont4 runs Print_Status to choose
 * a printer and CmdFont5 prints. Each test gets a TestWorkshop whose printer writes to
 * printout.pdf in its folder and whose dialogs, clock and installed printers are set by the test.
 * Results are read twice: from the printer's record of the last document and from the PDF itself
 * through the pdftotext, pdffonts, pdftoppm and pdfinfo command-line tools.
 */
#include "TestWorkshop.h"
#include "platform/Colors.h"
#include "report/PrintMode.h"

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>

namespace {
// Waits up to 60 seconds and ignores the exit code and error output; a missing or failing tool
// gives empty text, so the check that uses it fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of a PDF, one entry per line with runs of blanks made single; empty lines dropped.
QStringList pdfLines(const QString& path)
{
    QStringList lines;
    // -layout keeps the page's columns in place and "-" sends the text to standard output.
    for (const QString& line : run("pdftotext", {"-layout", path, "-"}).split('\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

// Applies the same rule as pdfLines to expected lines, so they compare with extracted PDF text in
// which runs of blanks and empty lines are lost.
QStringList simplified(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        if (!line.simplified().isEmpty())
            result << line.simplified();
    }
    return result;
}

// For example reportOf(2) gives "<Line>:1 of the report" and "<Line>:2 of the report"; reportOf(0)
// gives an empty list.
QStringList reportOf(int lines)
{
    QStringList report;
    for (int i = 1; i <= lines; ++i)
        report << QStringLiteral("<Line>:%1 of the report").arg(i);
    return report;
}
} // namespace

class tst_PrintMode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void printoutIsHeaderDateLineAndReport_data();
    void printoutIsHeaderDateLineAndReport();
    void actionTwicePrintsTheSameReportTwice();
    void chosenFontReachesButtonPreviewAndPrintout();
    void chosenColourShowsButEveryPrintoutIsBlue();
    void cancelledDialogsApplyTheLastChoice();
    void longReportContinuesOnFurtherPages();
    void printStatusChoosesThePortraitPrinterAndItsSetUp();
    void withoutPrinterTheReportCanBeSavedAsPdf();
    void refusedSettingIsReported();
    void actionPrintsWhereThePrinterDialogChose();

private:
    void enterPrintMode(const QStringList& report);
    void action();
    // The path set as the printer's output in init.
    QString pdf() const { return m_shop->dir.filePath("printout.pdf"); }

    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_PrintMode::init()
{
    // Qt calls init before each test function, so every test starts with a fresh workshop and
    // folder.
    m_shop = std::make_unique<TestWorkshop>();
    m_shop->services.printer.setPdfOutput(pdf());
}

void tst_PrintMode::enterPrintMode(const QStringList& report)
{
    m_shop->control<QListWidget>("List2")->addItems(report);
    m_shop->control<QAbstractButton>("OptionPrint")->click();
}

void tst_PrintMode::action()
{
    // Deleting the old file first means a PDF found afterwards was written by this print.
    QFile::remove(pdf());
    m_shop->control<QAbstractButton>("CmdFont5")->click();
}

void tst_PrintMode::printoutIsHeaderDateLineAndReport_data()
{
    // The report sizes run from none to 24 lines.
    QTest::addColumn<int>("lines");
    QTest::newRow("empty report") << 0;
    QTest::newRow("three lines") << 3;
    QTest::newRow("a full report") << 24;
}

void tst_PrintMode::printoutIsHeaderDateLineAndReport()
{
    QFETCH(int, lines);
    const QStringList report = reportOf(lines);
    enterPrintMode(report);
    // The Text9 preview holds one newline per report line.
    QCOMPARE(m_shop->control<QPlainTextEdit>("Text9")->toPlainText().count('\n'), lines);
    action();

    const QString date = m_shop->services.clock.dateText();
    const QString time = m_shop->services.clock.timeText();
    QStringList expected = PrintMode::header();
    // The header's first line is 82 asterisks.
    QCOMPARE(expected[0], QString(82, '*'));
    QCOMPARE(expected[2].size(), 56);
    // 1 asterisk + 27 blanks + 23 characters of title + 5 blanks makes the 56 checked above.
    QCOMPARE(expected[2], "*" + QString(27, ' ') + "JQM REPAIR SYSTEM  V1.0" + QString(5, ' '));
    // After the header come the date and time line, the report and one empty line.
    expected << "Print_Date:" + date + "     Print_Time:" + time << report << QString();
    QCOMPARE(m_shop->services.printer.linesOfLastDocument(), expected);
    // The PDF must carry the same lines once blanks are simplified and empty lines dropped.
    QCOMPARE(pdfLines(pdf()), simplified(expected));
    QVERIFY(m_shop->services.messages.notices().isEmpty());
}

void tst_PrintMode::actionTwicePrintsTheSameReportTwice()
{
    enterPrintMode(reportOf(5));
    action();
    const QStringList first = m_shop->services.printer.linesOfLastDocument();
    // The clock moves on 61 seconds, so the second printout's date line must differ.
    m_shop->services.clock.fixAt(TestWorkshop::Moment.addSecs(61));
    action();
    const QStringList second = m_shop->services.printer.linesOfLastDocument();
    QCOMPARE(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i) {
        // Index 6 is the date line, the only one allowed to change.
        if (i != 6) // the date line
            QCOMPARE(second[i], first[i]);
    }
    QVERIFY(second[6] != first[6]);
}

void tst_PrintMode::chosenFontReachesButtonPreviewAndPrintout()
{
    QFont chosen(QStringLiteral("Liberation Serif"), 14);
    chosen.setBold(true);
    m_shop->services.dialogs.setNextFont(chosen);
    enterPrintMode(reportOf(2));
    // Clicking CmdFont1 takes the font from the dialog and applies it to the button, the preview
    // and the printer.
    m_shop->control<QAbstractButton>("CmdFont1")->click();
    for (const char* name : {"CmdFont1", "Text10"}) {
        const QFont font = m_shop->control<QWidget>(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
        QVERIFY(font.bold());
        QCOMPARE(font.pointSizeF(), 14.0);
    }
    QCOMPARE(m_shop->services.printer.font().family(), QStringLiteral("Liberation Serif"));
    action();
    // pdffonts lists the fonts in the PDF; the bold serif must be among them.
    QVERIFY2(run("pdffonts", {pdf()}).contains("LiberationSerif-Bold"), "font not in the PDF");
}

void tst_PrintMode::chosenColourShowsButEveryPrintoutIsBlue()
{
    m_shop->services.dialogs.setNextColor(QColor(Qt::red));
    m_shop->services.dialogs.setNextFont(QFont(QStringLiteral("Liberation Sans"), 28));
    enterPrintMode(reportOf(3));
    m_shop->control<QAbstractButton>("CmdFont2")->click();
    // The red colour and the 28-point font are both applied before printing.
    m_shop->control<QAbstractButton>("CmdFont1")->click();
    QCOMPARE(backColour(m_shop->control<QWidget>("CmdFont2")), QColor(Qt::red));
    QCOMPARE(foreColour(m_shop->control<QWidget>("Text10")), QColor(Qt::red));
    QCOMPARE(foreColour(m_shop->control<QWidget>("Text9")), QColor(Qt::red));
    action();
    // Whatever colour was chosen on screen, the printer uses blue.
    QCOMPARE(m_shop->services.printer.textColor(), QColor(Qt::blue));

    // The ink on the printed page is blue.
    run("pdftoppm",
        {"-png", "-r", "40", "-f", "1", "-l", "1", pdf(), m_shop->dir.filePath("page")});
    // pdftoppm rendered only page 1 at 40 dots per inch, naming it page-1.png.
    const QImage page(m_shop->dir.filePath("page-1.png"));
    QVERIFY(!page.isNull());
    int inked = 0;
    int blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Pixels with lightness above 230 count as paper.
            if (pixel.lightness() > 230)
                continue;
            ++inked;
            // A pixel counts as blue when its blue channel exceeds both red and green by more than
            // 30.
            if (pixel.blue() - std::max(pixel.red(), pixel.green()) > 30)
                ++blue;
        }
    }
    QVERIFY(inked > 100);
    // At least 95 percent of the inked pixels must be blue; multiplying avoids division, so 190
    // blue of 200 inked passes and 189 fails.
    QVERIFY2(blue * 100 >= inked * 95, qPrintable(QStringLiteral("%1 of %2").arg(blue).arg(inked)));
}

void tst_PrintMode::cancelledDialogsApplyTheLastChoice()
{
    enterPrintMode(reportOf(1));
    auto* fontButton = m_shop->control<QWidget>("CmdFont1");
    auto* colourButton = m_shop->control<QWidget>("CmdFont2");
    const QFont buttonFont = fontButton->font();
    const QColor buttonColour = backColour(colourButton);

    // Nothing chosen yet, and both dialogs cancelled.

    m_shop->control<QAbstractButton>("CmdFont1")->click();
    // No font or colour is queued in the dialogs, so both clicks are cancelled.
    m_shop->control<QAbstractButton>("CmdFont2")->click();
    QCOMPARE(fontButton->font().family(), buttonFont.family());
    // Even with nothing chosen the printer has a font, the same family as the font button's.
    QVERIFY(!m_shop->services.printer.font().family().isEmpty());
    QCOMPARE(m_shop->services.printer.font().family(), buttonFont.family());
    QCOMPARE(backColour(colourButton), buttonColour);

    m_shop->services.dialogs.setNextFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    m_shop->services.dialogs.setNextColor(QColor(Qt::darkGreen));
    m_shop->control<QAbstractButton>("CmdFont1")->click();
    m_shop->control<QAbstractButton>("CmdFont2")->click();
    // Text10 is changed directly; the cancelled font dialog that follows puts the last chosen
    // DejaVu Serif back.
    m_shop->control<QWidget>("Text10")->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    m_shop->control<QAbstractButton>("CmdFont1")->click(); // cancelled: the last choice again
    m_shop->control<QAbstractButton>("CmdFont2")->click();
    QCOMPARE(m_shop->control<QWidget>("Text10")->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(backColour(colourButton), QColor(Qt::darkGreen));
    // Each of the three CmdFont1 clicks shows the dialog, the cancelled ones included.
    QCOMPARE(m_shop->services.dialogs.fontDialogsShown(), 3);
}

void tst_PrintMode::longReportContinuesOnFurtherPages()
{
    // Two hundred lines do not fit on one page.
    const QStringList report = reportOf(200);
    enterPrintMode(report);
    action();
    QVERIFY(m_shop->services.printer.pagesOfLastDocument() > 1);
    const QString info = run("pdfinfo", {pdf()});
    // pdfinfo's page count must be between 2 and 9.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+[2-9]")), qPrintable(info));
    // Past the first six lines the text must equal the report exactly, so no header lines appear
    // on later pages.
    QCOMPARE(pdfLines(pdf()).mid(6), report);
}

void tst_PrintMode::printStatusChoosesThePortraitPrinterAndItsSetUp()
{
    Printer& printer = m_shop->services.printer;
    // Wide is landscape and Tall portrait.
    printer.setInstalledForTest({{"Wide", QPageLayout::Landscape, true, true},
                                 {"Tall", QPageLayout::Portrait, false, true}});
    printer.select("Wide");
    printer.setOrientation(QPageLayout::Landscape);
    // Print_Status moves to the portrait printer, shows one printer dialog and sets portrait
    // orientation.
    m_shop->control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(printer.currentName(), QStringLiteral("Tall"));
    QCOMPARE(m_shop->services.dialogs.printerDialogsShown(), 1);
    QCOMPARE(printer.orientation(), QPageLayout::Portrait);

    // Only landscape printers: the current one stays.
    printer.setInstalledForTest({{"Wide", QPageLayout::Landscape, true, true}});
    printer.select("Wide");
    // With no portrait printer installed the current one is kept, with no notice.
    m_shop->control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(printer.currentName(), QStringLiteral("Wide"));
    QVERIFY(m_shop->services.messages.notices().isEmpty());
}

void tst_PrintMode::withoutPrinterTheReportCanBeSavedAsPdf()
{
    TestWorkshop shop(false);
    // The printer list is emptied before the window loads.
    shop.services.printer.setInstalledForTest({});
    shop.loadWindow();
    shop.control<QListWidget>("List2")->addItems(reportOf(2));
    shop.control<QAbstractButton>("OptionPrint")->click();

    // With no printer, Print_Status gives one notice and shows no printer dialog.
    shop.control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(shop.services.messages.notices().size(), 1);
    QVERIFY(shop.services.messages.notices().first().startsWith("No printer is installed."));
    QCOMPARE(shop.services.dialogs.printerDialogsShown(), 0);

    const QString saved = shop.dir.filePath("saved report.pdf");
    // std::nullopt cancels the save dialog, so no file is written.
    shop.services.dialogs.setNextFileToSave(std::nullopt); // cancelled: nothing printed
    shop.control<QAbstractButton>("CmdFont5")->click();
    QVERIFY(!QFileInfo::exists(saved));
    shop.services.dialogs.setNextFileToSave(saved);
    shop.control<QAbstractButton>("CmdFont5")->click();
    // Both prints asked for a file name, the cancelled one included.
    QCOMPARE(shop.services.dialogs.fileDialogsShown(), 2);
    QCOMPARE(pdfLines(saved).mid(6), reportOf(2));
    QCOMPARE(shop.services.messages.notices().size(), 1);
    // The save dialog's file is used without setting the printer's PDF output.
    QCOMPARE(shop.services.printer.pdfOutput(), QString());
}

void tst_PrintMode::refusedSettingIsReported()
{
    // The refused setting gives one notice, yet the printout is still written.
    m_shop->services.printer.setInstalledForTest({{"Mono", QPageLayout::Portrait, true, false}});
    m_shop->services.printer.select("Mono");
    enterPrintMode(reportOf(1));
    action();
    QCOMPARE(m_shop->services.messages.notices().size(), 1);
    QVERIFY(m_shop->services.messages.notices().first().contains("does not print in colour"));
    QVERIFY(QFileInfo::exists(pdf())); // printed all the same
}

void tst_PrintMode::actionPrintsWhereThePrinterDialogChose()
{
    Printer& printer = m_shop->services.printer;
    printer.setInstalledForTest({{"Front desk", QPageLayout::Portrait, true, true},
                                 {"Workshop bay", QPageLayout::Portrait, false, true}});
    enterPrintMode({"<Com_NUM>:F0042"});

    // The second printer, two copies.
    m_shop->services.dialogs.setNextPrinterSetup(PrinterChoice{"Workshop bay", 2, {}});
    // The dialog chooses the second printer and two copies.
    m_shop->control<QAbstractButton>("CmdFont4")->click();
    action();
    QCOMPARE(printer.lastPrinter(), QStringLiteral("Workshop bay"));
    QCOMPARE(printer.copies(), 2);
    // The second print keeps the set-up from the dialog.
    action(); // and again, without a new set-up
    QCOMPARE(printer.lastPrinter(), QStringLiteral("Workshop bay"));

    // Print to a file.
    printer.setPdfOutput(QString());
    const QString chosen = m_shop->dir.filePath(QStringLiteral("chosen file.pdf"));
    // The third field names a file; the printer output was cleared just before, so the PDF's path
    // comes only from the dialog.
    m_shop->services.dialogs.setNextPrinterSetup(PrinterChoice{"Front desk", 1, chosen});
    m_shop->control<QAbstractButton>("CmdFont4")->click();
    m_shop->control<QAbstractButton>("CmdFont5")->click();
    QVERIFY2(m_shop->services.messages.notices().isEmpty(),
             qPrintable(m_shop->services.messages.notices().join(" / ")));
    QCOMPARE(printer.lastOutputFile(), chosen);
    QVERIFY(pdfLines(chosen).contains(QStringLiteral("<Com_NUM>:F0042")));

    // A cancelled dialog leaves the printer that Print_Status picks first.
    m_shop->services.dialogs.setNextPrinterSetup(false);
    // setNextPrinterSetup(false) cancels the dialog.
    m_shop->control<QAbstractButton>("CmdFont4")->click();
    QCOMPARE(printer.currentName(), QStringLiteral("Front desk"));
}

QTEST_MAIN(tst_PrintMode)
#include "tst_PrintMode.moc"
