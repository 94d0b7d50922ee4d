#pragma once

#include "form/WindowContext.h"

#include <QColor>
#include <QFont>
#include <QStringList>

// The print panel: "FontStyle" chooses the printing font, "FontColor" a colour for the preview
// and the print text, "Print_Status" the printer, and "ACTION" prints the print text under a
// fixed header with the date and time of printing. Every printout is blue.
class PrintMode {
public:
    explicit PrintMode(const WindowContext& form);
    void connectHandlers();

    void cmdFont1Click();
    void cmdFont2Click();
    void cmdFont4Click();
    void cmdFont5Click();

    // The six header lines and the date line of a printout; the workshop's line (its name,
    // address and telephone), when set, goes under the header's frame.
    static QStringList header(const QString& workshopLine = QString());
    static QString dateLine(const QString& date, const QString& time);

private:
    void applyFont(const QFont& chosen);
    void applyColour(const QColor& colour);
    void tellOperator(const QStringList& problems);

    WindowContext m_form;
    // The last confirmed choices, applied again when a dialog is cancelled; before any choice,
    // the buttons' own font and colour.
    QFont m_font;
    QColor m_colour;
};
