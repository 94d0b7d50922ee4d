/*
 * Builds a text document through the caller's compose callback and hands it to the program's
 * printer service. It goes to a printer, or into pdfFile when that is not empty. The page header
 * joins the workshop line and the title. A failure becomes a message and an empty result; success
 * becomes a status line with the page count.
 */
#include "DocumentPrint.h"

#include "core/Counted.h"
#include "platform/Services.h"

#include <QDir>
#include <QTextDocument>

std::optional<QString> printWorkshopDocument(Services& services, const QString& title,
                                             const QString& what,
                                             const std::function<void(QTextDocument&)>& compose,
                                             const QString& pdfFile, QWidget* parent)
{
    // The default font is set before compose() runs, so any text it adds without a font of its own
    // comes out at 9 points.
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    document.setDefaultFont(font);
    compose(document);
    const QString workshop = services.settings.workshopLine();
    // With no workshop line configured, the header is just the title, without a leading separator.
    const QString header = workshop.isEmpty() ? title : workshop + QStringLiteral(" - ") + title;
    QString error;
    if (!services.printer.printDocument(document, header, &error, title, pdfFile)) {
        services.messages.inform(
            QStringLiteral("%1 was NOT %2: %3")
                .arg(what, pdfFile.isEmpty() ? QStringLiteral("printed") : QStringLiteral("saved"),
                     error),
            parent);
        return std::nullopt;
    }
    // Read only after a successful print, so the count is that of this document.
    const int pages = services.printer.pagesOfLastDocument();
    const QString pageCount = counted(pages, QStringLiteral("page"), QStringLiteral("pages"));
    return pdfFile.isEmpty() ? QStringLiteral("%1: printed on %2, %3.")
                                   .arg(title, services.printer.lastPrinter(), pageCount)
                             : QStringLiteral("%1: saved as %2, %3.")
                                   .arg(title, QDir::toNativeSeparators(pdfFile), pageCount);
}
