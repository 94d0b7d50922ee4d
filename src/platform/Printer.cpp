#include "Printer.h"

#include "core/WholeFile.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

Printer::Printer() = default;

Printer::~Printer() = default;

QPrinter& Printer::device() const
{
    // Made when first needed: a device costs a round trip to the print service (and on CUPS the
    // printer's PPD), which the start need not wait for. It is set up as it would have been had
    // it existed all along: the current printer, then the colour mode asked for meanwhile.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!m_testPrinters && !m_current.isEmpty() && m_printer->printerName() != m_current)
            m_printer->setPrinterName(m_current);
        if (m_pendingColorMode)
            m_printer->setColorMode(*std::exchange(m_pendingColorMode, std::nullopt));
    }
    return *m_printer;
}

namespace {
// The orientation a document on the printer gets unless it asks for another. The print system
// tells it only through a device made for the printer, which costs a round trip to the print
// service (and on CUPS the printer's PPD), so it is asked only where it is needed.
QPageLayout::Orientation defaultOrientation(const QPrinterInfo& info)
{
    const QPrinter probe(info);
    return probe.pageLayout().orientation();
}
} // namespace

QList<InstalledPrinter> Printer::installed() const
{
    if (m_testPrinters)
        return *m_testPrinters;
    QList<InstalledPrinter> printers;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        InstalledPrinter printer;
        printer.name = info.printerName();
        printer.orientation = defaultOrientation(info);
        printer.isDefault = info.printerName() == defaultName;
        printer.supportsColor = info.supportedColorModes().contains(QPrinter::Color);
        printers.append(printer);
    }
    return printers;
}

void Printer::setInstalledForTest(QList<InstalledPrinter> printers)
{
    m_testPrinters = std::move(printers);
    m_current.clear();
    m_currentInfo = QPrinterInfo();
}

void Printer::useSystemPrinters()
{
    m_testPrinters.reset();
    m_current.clear();
    m_currentInfo = QPrinterInfo();
}

bool Printer::hasPrinter() const
{
    return !m_current.isEmpty();
}

bool Printer::select(const QString& name)
{
    if (m_testPrinters) {
        for (const InstalledPrinter& printer : *m_testPrinters) {
            if (printer.name == name) {
                m_current = name;
                m_currentInfo = QPrinterInfo();
                m_chosenFile.clear();
                return true;
            }
        }
        return false;
    }
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return false;
    return selectInstalled(QPrinterInfo::printerInfo(name));
}

bool Printer::selectInstalled(const QPrinterInfo& info)
{
    if (info.isNull())
        return false;
    m_current = info.printerName();
    m_currentInfo = info;
    m_chosenFile.clear();
    // A device made for a printer that lacks the colour mode asked for takes the printer's own.
    if (m_pendingColorMode) {
        const QList<QPrinter::ColorMode> modes = info.supportedColorModes();
        if (!modes.isEmpty() && !modes.contains(*m_pendingColorMode))
            m_pendingColorMode.reset();
    }
    if (m_printer && m_printer->printerName() != m_current)
        m_printer->setPrinterName(m_current);
    return true;
}

bool Printer::applyChoice(const PrinterChoice& choice)
{
    if (!choice.printer.isEmpty() && !select(choice.printer))
        return false;
    device().setCopyCount(std::max(1, choice.copies));
    m_chosenFile = choice.outputFile;
    return true;
}

PrinterChoice Printer::deviceChoice() const
{
    PrinterChoice choice;
    // Test printers are not known to the device; their choice is the current one.
    choice.printer = m_testPrinters ? m_current : device().printerName();
    choice.copies = device().copyCount();
    if (device().outputFormat() == QPrinter::PdfFormat)
        choice.outputFile = device().outputFileName();
    return choice;
}

int Printer::copies() const
{
    return device().copyCount();
}

bool Printer::selectDefault()
{
    if (m_testPrinters) {
        for (const InstalledPrinter& printer : *m_testPrinters) {
            if (printer.isDefault)
                return select(printer.name);
        }
        return false;
    }
    return selectInstalled(QPrinterInfo::defaultPrinter());
}

bool Printer::selectFirstPortrait()
{
    if (m_testPrinters) {
        for (const InstalledPrinter& printer : *m_testPrinters) {
            if (printer.orientation == QPageLayout::Portrait)
                return select(printer.name);
        }
        return false;
    }
    // Printers after the first portrait one are not asked for their orientation.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        if (defaultOrientation(info) == QPageLayout::Portrait)
            return selectInstalled(info);
    }
    return false;
}

bool Printer::setOrientation(QPageLayout::Orientation orientation)
{
    return device().setPageOrientation(orientation) &&
           device().pageLayout().orientation() == orientation;
}

QPageLayout::Orientation Printer::orientation() const
{
    return device().pageLayout().orientation();
}

bool Printer::setColorMode(QPrinter::ColorMode mode)
{
    if (m_testPrinters) {
        for (const InstalledPrinter& printer : *m_testPrinters) {
            if (printer.name == m_current && mode == QPrinter::Color && !printer.supportsColor)
                return false;
        }
    } else if (hasPrinter()) {
        if (m_currentInfo.printerName() != m_current)
            m_currentInfo = QPrinterInfo::printerInfo(m_current);
        const QList<QPrinter::ColorMode> modes = m_currentInfo.supportedColorModes();
        if (!modes.isEmpty() && !modes.contains(mode))
            return false;
    }
    if (!m_printer) {
        // A device takes every colour mode its printer lists; the device gets it when made.
        m_pendingColorMode = mode;
        return true;
    }
    m_printer->setColorMode(mode);
    return m_printer->colorMode() == mode;
}

QPrinter::ColorMode Printer::colorMode() const
{
    return device().colorMode();
}

void Printer::printLine(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines.append(normalised.split(QLatin1Char('\n')));
}

void Printer::prepareOutput()
{
    // The program's own PDF file (no printer installed) comes first, then the file the
    // operator chose to print to, else the current printer with the settings chosen for it.
    const QString file = !m_pdfPath.isEmpty() ? m_pdfPath : m_chosenFile;
    if (!file.isEmpty()) {
        device().setOutputFormat(QPrinter::PdfFormat);
        device().setOutputFileName(file);
    } else {
        device().setOutputFileName(QString());
        device().setOutputFormat(QPrinter::NativeFormat);
        if (!m_current.isEmpty() && device().printerName() != m_current)
            device().setPrinterName(m_current);
    }
    m_lastPrinter = m_current;
    m_lastOutputFile = file;
}

namespace {
// Whether a PDF file the engine wrote is whole. The engine does not tell of writes that failed,
// but it counts the bytes it meant to write: the trailer at the end of the file says where the
// cross-reference table starts. A write the disk refused anywhere before the table moves the
// table away from that place; one refused after it cuts the trailer short.
bool isWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32 || file.read(5) != "%PDF-")
        return false;
    const qint64 tailSize = std::min<qint64>(file.size(), 1024);
    if (!file.seek(file.size() - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize);
    static const QRegularExpression trailer(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = trailer.match(QString::fromLatin1(tail));
    if (!match.hasMatch())
        return false;
    const qint64 table = match.captured(1).toLongLong();
    return table > 0 && file.seek(table) && file.read(4) == "xref";
}

QString fileFailure(const QString& path, const QString& reason)
{
    return reason.isEmpty() ? QStringLiteral("The file \"%1\" cannot be written.")
                                  .arg(QDir::toNativeSeparators(path))
                            : QStringLiteral("The file \"%1\" cannot be written (%2).")
                                  .arg(QDir::toNativeSeparators(path), reason);
}
} // namespace

int Printer::paintToPdf(QPrinter& device, const QString& target, const std::function<int()>& paint,
                        QString* reason)
{
    // Painted into a scratch file beside the target, put in place only when whole: a failure
    // leaves a file of the target's name as it was.
    WholeFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return 0;
    }
    device.setOutputFileName(file.scratchPath());
    const int pages = paint();
    // The device names the file chosen, as before (the printer dialog shows it).
    device.setOutputFileName(target);
    if (pages == 0) {
        file.cancel();
        return 0;
    }
    if (!file.commitWrittenBy(isWholePdf)) {
        *reason = file.errorString();
        return 0;
    }
    return pages;
}

bool Printer::endDocument(QString* error, const QString& documentName)
{
    const QStringList lines = std::exchange(m_lines, {});
    m_lastLines = lines;
    m_lastPages = 0;
    if (m_pdfPath.isEmpty() && m_chosenFile.isEmpty() && !hasPrinter()) {
        if (error)
            *error = QStringLiteral("No printer is installed.");
        return false;
    }
    prepareOutput();
    device().setDocName(documentName);
    bool accepted = true;
    const auto paint = [&]() -> int {
        QPainter painter;
        if (!painter.begin(&device())) {
            accepted = false;
            return 0;
        }
        painter.setFont(m_font);
        painter.setPen(m_textColor);
        const QFontMetrics metrics(m_font, &device());
        const int lineHeight = metrics.lineSpacing();
        const int pageHeight =
            device().pageLayout().paintRectPixels(device().resolution()).height();
        int y = 0;
        int pages = 1;
        for (const QString& line : lines) {
            if (y > 0 && y + lineHeight > pageHeight) {
                device().newPage();
                ++pages;
                y = 0;
            }
            painter.drawText(0, y + metrics.ascent(), line);
            y += lineHeight;
        }
        return painter.end() ? pages : 0;
    };
    QString reason;
    m_lastPages = m_lastOutputFile.isEmpty()
                      ? paint()
                      : paintToPdf(device(), m_lastOutputFile, paint, &reason);
    if (m_lastPages == 0) {
        if (error) {
            if (!m_lastOutputFile.isEmpty())
                *error = fileFailure(m_lastOutputFile, reason);
            else if (!accepted)
                *error = QStringLiteral("The printer \"%1\" did not accept the document.")
                             .arg(m_current);
            else
                *error = QStringLiteral("The print job could not be completed.");
        }
        return false;
    }
    return true;
}

namespace {
// Lays the document out on the device's pages and paints them, each with its header and page
// number; the number of pages, or 0 when the device takes no painter.
int paintPages(QPrinter& device, QTextDocument& document, const QString& header)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QRectF page = device.pageLayout().paintRectPixels(device.resolution());
    QFont small = document.defaultFont();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    const QFontMetricsF metrics(small, &device);
    const qreal band = metrics.lineSpacing() * 2;
    document.documentLayout()->setPaintDevice(&device);
    document.setPageSize(QSizeF(page.width(), page.height() - 2 * band));
    const int pages = std::max(1, document.pageCount());
    const qreal bodyHeight = page.height() - 2 * band;
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            device.newPage();
        painter.setFont(small);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, page.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignTop, header);
        painter.drawText(
            QRectF(0, page.height() - metrics.lineSpacing(), page.width(), metrics.lineSpacing()),
            Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages));
        painter.save();
        painter.translate(0, band - n * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, n * bodyHeight, page.width(), bodyHeight);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end() ? pages : 0;
}
} // namespace

bool Printer::printDocument(QTextDocument& document, const QString& header, QString* error,
                            const QString& documentName, const QString& pdfFile)
{
    m_lastPages = 0;
    m_lastLines.clear();
    if (!pdfFile.isEmpty()) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setDocName(documentName);
        pdf.setCreator(QStringLiteral("Garvex"));
        QString reason;
        const int pages = paintToPdf(
            pdf, pdfFile, [&] { return paintPages(pdf, document, header); }, &reason);
        if (pages == 0) {
            if (error)
                *error = fileFailure(pdfFile, reason);
            return false;
        }
        m_lastPages = pages;
        m_lastOutputFile = QFileInfo(pdfFile).absoluteFilePath();
        return true;
    }
    if (m_pdfPath.isEmpty() && m_chosenFile.isEmpty() && !hasPrinter()) {
        if (error)
            *error = QStringLiteral("No printer is installed.");
        return false;
    }
    prepareOutput();
    device().setDocName(documentName);
    QString reason;
    m_lastPages = m_lastOutputFile.isEmpty()
                      ? paintPages(device(), document, header)
                      : paintToPdf(
                            device(), m_lastOutputFile,
                            [&] { return paintPages(device(), document, header); }, &reason);
    if (m_lastPages == 0) {
        if (error)
            *error = m_lastOutputFile.isEmpty()
                         ? QStringLiteral("The printer \"%1\" did not accept the document.")
                               .arg(m_current)
                         : fileFailure(m_lastOutputFile, reason);
        return false;
    }
    return true;
}
