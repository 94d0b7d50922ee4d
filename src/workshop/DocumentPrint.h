#pragma once

#include <QString>
#include <functional>
#include <optional>

class QTextDocument;
class QWidget;
class Services;

// The printout of a window of the "Workshop" menu: the document compose() fills, in the
// program's document font, with the workshop's line and the title at the top of every page, on
// the program's printer or, with pdfFile, saved as a PDF file there. A failure is said in a
// message naming what ("the history"); on success, the line for the window's status.
std::optional<QString> printWorkshopDocument(Services& services, const QString& title,
                                             const QString& what,
                                             const std::function<void(QTextDocument&)>& compose,
                                             const QString& pdfFile, QWidget* parent);
