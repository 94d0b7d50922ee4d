#include "DocumentPrint.h"

#include "platform/Services.h"

#include <QDir>
#include <QTextDocument>

std::optional<QString> printWorkshopDocument(Services& services, const QString& title,
                                             const QString& what,
                                             const std::function<void(QTextDocument&)>& compose,
                                             const QString& pdfFile, QWidget* parent)
{
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    document.setDefaultFont(font);
    compose(document);
    const QString workshop = services.settings.workshopLine();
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
    const int pages = services.printer.pagesOfLastDocument();
    return pdfFile.isEmpty() ? QStringLiteral("%1: printed on %2, %3 pages.")
                                   .arg(title, services.printer.lastPrinter())
                                   .arg(pages)
                             : QStringLiteral("%1: saved as %2, %3 pages.")
                                   .arg(title, QDir::toNativeSeparators(pdfFile))
                                   .arg(pages);
}
