#pragma once

#include "form/WindowContext.h"
#include "records/PageSwitch.h"

class QWidget;

// The two pages of the main window (entry area and work area), the clearing of the entry
// controls, and the add, show and print modes with their panels, indicator and menu marks.
class WorkingModes : public PageSwitch {
public:
    explicit WorkingModes(const WindowContext& form);
    void connectHandlers();

    // Shows page 1 (entry area) or 2 (work area) and hides the other; any other number hides
    // both. Frames without a page tag keep their state.
    void showWorkFrames(int page) override;
    // Clears the entry controls and leaves the 32 item boxes disabled and blue.
    void resetForm() override;

    void optionAddClick();
    void optionShowClick();
    void optionPrintClick();
    void menAddClick();
    void menShowClick();
    void menPrintClick();

private:
    void setCheckmarks(bool add, bool show, bool print);
    void copyReportToPrintText();

    WindowContext m_form;
};
