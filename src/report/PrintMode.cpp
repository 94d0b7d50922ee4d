/*
 * Handles the print panel's four buttons: two pick the font and the colour through dialogs, one
 * sets up the printer, and one prints the report text. The last confirmed font and colour are kept
 * in members, so a cancelled dialog applies them again. Applying either one updates the buttons,
 * the preview text and the shared printer together. Printing collects every problem (orientation,
 * colour, ending the document) into one list and tells the operator once at the end, so a partial
 * refusal still prints. Without a printer, output goes to a PDF file the operator names, and that
 * redirect is undone after the document.
 */
#include "PrintMode.h"

#include "platform/Colors.h"
#include "platform/ControlEvents.h"

#include <QAbstractButton>
#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>

namespace {
// colorFromBgr reads this value in blue-green-red byte order. The same value sets both the text
// colour and the fill colour of every printout.
constexpr quint32 Blue = 0xFF0000;

// The font's face, weight, slant and size over what the control already has.
QFont withChosenFace(QFont font, const QFont& chosen)
{
    font.setFamily(chosen.family());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    if (chosen.pointSizeF() > 0)
        font.setPointSizeF(chosen.pointSizeF());
    return font;
}
} // namespace

// Before any dialog is used, the starting choices are read back from the two buttons themselves.
PrintMode::PrintMode(const WindowContext& form)
    : m_form(form)
    , m_font(form.ui.cmdFont1->font())
    , m_colour(backColour(form.ui.cmdFont2))
{}

void PrintMode::connectHandlers()
{
    using ControlEvents::onPressed;
    onPressed(m_form.ui.cmdFont1, [this] { cmdFont1Click(); });
    onPressed(m_form.ui.cmdFont2, [this] { cmdFont2Click(); });
    onPressed(m_form.ui.cmdFont4, [this] { cmdFont4Click(); });
    onPressed(m_form.ui.cmdFont5, [this] { cmdFont5Click(); });
}

QStringList PrintMode::header(const QString& workshopLine)
{
    // The frame is 82 stars wide, the title line is 1 + 27 + 23 + 5 = 56 characters and the blank
    // frame lines are 41, so the inner lines are not padded out to the frame's width.
    const QString stars(82, QLatin1Char('*'));
    const QString open = QLatin1Char('*') + QString(40, QLatin1Char(' '));
    const QString title = QLatin1Char('*') + QString(27, QLatin1Char(' ')) +
                          QStringLiteral("JQM REPAIR SYSTEM  V1.0") + QString(5, QLatin1Char(' '));
    // With a workshop line the list holds seven entries, the last one empty; without it, six.
    if (!workshopLine.isEmpty())
        return {stars, open, title, open, stars, workshopLine, QString()};
    return {stars, open, title, open, stars, QString()};
}

QString PrintMode::dateLine(const QString& date, const QString& time)
{
    // For example, dateLine("D", "T") gives "Print_Date:D     Print_Time:T".
    return QStringLiteral("Print_Date:") + date + QStringLiteral("     Print_Time:") + time;
}

void PrintMode::applyFont(const QFont& chosen)
{
    m_font = chosen;
    // The font button and the preview text show the choice, and the printer gets it too, so the
    // printout matches the preview.
    for (QWidget* widget : {static_cast<QWidget*>(m_form.ui.cmdFont1), m_form.ui.text10}) {
        widget->setFont(withChosenFace(widget->font(), chosen));
    }
    Printer& printer = m_form.services.printer;
    printer.setFont(withChosenFace(printer.font(), chosen));
}

void PrintMode::applyColour(const QColor& colour)
{
    m_colour = colour;
    setBackColour(m_form.ui.cmdFont2, colour);
    setForeColour(m_form.ui.text10, colour);
    setForeColour(m_form.ui.text9, colour);
    m_form.services.printer.setTextColor(colour);
}

void PrintMode::cmdFont1Click()
{
    const std::optional<QFont> chosen = m_form.services.dialogs.chooseFont(m_font, m_form.window);
    // A cancelled dialog returns nothing, so the last confirmed choice is applied again.
    applyFont(chosen.value_or(m_font));
}

void PrintMode::cmdFont2Click()
{
    const std::optional<QColor> chosen =
        m_form.services.dialogs.chooseColor(m_colour, m_form.window);
    applyColour(chosen.value_or(m_colour));
}

void PrintMode::tellOperator(const QStringList& problems)
{
    if (!problems.isEmpty())
        m_form.services.messages.inform(problems.join(QStringLiteral("\r\n")), m_form.window);
}

void PrintMode::cmdFont4Click()
{
    Printer& printer = m_form.services.printer;
    // The first portrait printer is selected before the check, so the setup dialog opens on it.
    printer.selectFirstPortrait();
    if (!printer.hasPrinter()) {
        tellOperator({QStringLiteral("No printer is installed. \"ACTION\" can save the printout "
                                     "as a PDF file instead.")});
        return;
    }
    m_form.services.dialogs.setUpPrinter(printer, m_form.window);
    // This is checked after the dialog because the operator may have switched to a printer that
    // cannot print upright.
    if (!printer.setOrientation(QPageLayout::Portrait))
        tellOperator({QStringLiteral("The printer \"%1\" does not print upright (portrait).")
                          .arg(printer.currentName())});
}

void PrintMode::cmdFont5Click()
{
    Printer& printer = m_form.services.printer;
    QString pdf;
    // Without a printer the operator must name a PDF file; cancelling that dialog prints nothing.
    if (!printer.hasPrinter()) {
        const QString suggestion =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("Garvex printout.pdf"));
        const std::optional<QString> chosen = m_form.services.dialogs.chooseFileToSave(
            QStringLiteral("No printer is installed: save the printout as a PDF file"), suggestion,
            QStringLiteral("PDF files (*.pdf)"), m_form.window);
        if (!chosen)
            return;
        pdf = *chosen;
        printer.setPdfOutput(pdf);
    }

    QStringList problems;
    // Messages name the printer, or the PDF file when output goes to one.
    const QString name = printer.hasPrinter() ? printer.currentName() : pdf;
    // Refusals of orientation or colour are noted but do not stop printing.
    if (!printer.setOrientation(QPageLayout::Portrait))
        problems << QStringLiteral("\"%1\" does not print upright (portrait).").arg(name);
    if (!printer.setColorMode(QPrinter::Color))
        problems << QStringLiteral("\"%1\" does not print in colour.").arg(name);
    printer.setTextColor(colorFromBgr(Blue));
    printer.setFillColor(colorFromBgr(Blue));

    // Prints the header, the date line and the text of text9, one printLine each, before the
    // document is ended.
    for (const QString& line : header(m_form.services.settings.workshopLine()))
        printer.printLine(line);
    printer.printLine(dateLine(m_form.services.clock.dateText(), m_form.services.clock.timeText()));
    printer.printLine(m_form.ui.text9->toPlainText());
    QString error;
    if (!printer.endDocument(&error, QStringLiteral("Garvex report")))
        problems << QStringLiteral("The report was NOT printed: %1").arg(error);
    // The PDF redirect lasts for this printout only, so the next ACTION asks for a file again.
    if (!pdf.isEmpty())
        printer.setPdfOutput(QString());
    // Nothing is shown when every step succeeded.
    tellOperator(problems);
}
