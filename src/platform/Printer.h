#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <functional>

class QTextDocument;
#include <memory>
#include <optional>

// One installed printer as the system lists it.
struct InstalledPrinter {
    QString name;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool isDefault = false;
    bool supportsColor = true;
};

// What the operator chose in the system's printer dialog.
struct PrinterChoice {
    QString printer; // an installed printer; empty keeps the current one
    int copies = 1;
    QString outputFile; // "print to file": the file the documents go to; empty prints
};

// The current printer and the document being printed on it. Lines are collected until the
// document ends; then they are laid out in the printer's font, breaking pages where a page is
// full, and the job is handed to the system's print service (or written to a PDF file).
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Installed printers in the order in which the system lists them.
    QList<InstalledPrinter> installed() const;
    bool hasPrinter() const;
    QString currentName() const { return m_current; }
    // Makes the named installed printer the current one, printing on it (not to a file).
    bool select(const QString& name);
    // Takes what the operator chose in the printer dialog as the printer and settings of the
    // documents that follow; false (and no change) when the printer is not installed.
    bool applyChoice(const PrinterChoice& choice);
    // The choice the device holds, as the system's printer dialog left it.
    PrinterChoice deviceChoice() const;
    int copies() const;
    // Where the last document went: the printer current then, or the file it was written to.
    QString lastPrinter() const { return m_lastPrinter; }
    QString lastOutputFile() const { return m_lastOutputFile; }
    // Makes the system's default printer current; false when there is none.
    bool selectDefault();
    // Makes the first installed printer, in the system's order, whose page orientation is
    // portrait the current one; false (and no change) when none is.
    bool selectFirstPortrait();

    // Settings of the current printer. Each returns false when the printer refuses the value.
    bool setOrientation(QPageLayout::Orientation orientation);
    bool setColorMode(QPrinter::ColorMode mode);
    void setTextColor(const QColor& color) { m_textColor = color; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    void setFont(const QFont& font) { m_font = font; }
    QPageLayout::Orientation orientation() const;
    QPrinter::ColorMode colorMode() const;
    QColor textColor() const { return m_textColor; }
    QColor fillColor() const { return m_fillColor; }
    QFont font() const { return m_font; }

    // Prints a text and ends the line; carriage return and line feed inside start new lines.
    void printLine(const QString& text = QString());
    const QStringList& pendingLines() const { return m_lines; }
    // Lays out the collected lines and hands the job over, under the given document name (the
    // name the print queue shows). False with a reason on failure.
    bool endDocument(QString* error = nullptr, const QString& documentName = QString());
    int pagesOfLastDocument() const { return m_lastPages; }

    // Prints a laid-out document (rich text) on pages of the current printer, with the header
    // text at the top of every page and "Page n of m" at its foot. With pdfFile, the document is
    // written as a PDF file there instead. False with a reason on failure.
    //
    // Every PDF file (this one, the program's own PDF output, the file the operator chose to
    // print to) is written under a name of its own beside the target first and put in place only
    // when it is whole and on the disk; a failure leaves a file of that name as it was.
    bool printDocument(QTextDocument& document, const QString& header, QString* error = nullptr,
                       const QString& documentName = QString(), const QString& pdfFile = QString());
    // The lines of the last document handed over.
    const QStringList& linesOfLastDocument() const { return m_lastLines; }

    // Sends documents to a PDF file instead of the current printer (no printer installed, tests).
    void setPdfOutput(const QString& path) { m_pdfPath = path; }
    QString pdfOutput() const { return m_pdfPath; }
    // Tests list their own printers instead of the system's, or go back to the system's.
    void setInstalledForTest(QList<InstalledPrinter> printers);
    void useSystemPrinters();

    // The device, for the system's printer set-up dialog.
    // Made when first asked for.
    QPrinter& device() const;

private:
    void prepareOutput();
    // Paints with paint (the number of pages, 0 on failure) into the PDF file target of the
    // device, as said above; the pages, or 0 with the reason.
    static int paintToPdf(QPrinter& device, const QString& target,
                          const std::function<int()>& paint, QString* reason);
    // Makes an installed system printer the current one.
    bool selectInstalled(const QPrinterInfo& info);

    mutable std::unique_ptr<QPrinter> m_printer;
    mutable std::optional<QPrinter::ColorMode> m_pendingColorMode; // asked for before the device

    std::optional<QList<InstalledPrinter>> m_testPrinters;
    QString m_current;
    QPrinterInfo m_currentInfo; // the system's description of the current printer, once asked
    QString m_pdfPath;
    QString m_chosenFile;
    QString m_lastPrinter;
    QString m_lastOutputFile;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_fillColor = Qt::white;
    QStringList m_lines;
    QStringList m_lastLines;
    int m_lastPages = 0;
};
