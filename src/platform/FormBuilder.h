#pragma once

#include "ControlSpec.h"
#include "FormControls.h"

#include <vector>

class QMenuBar;
class QWidget;

// Builds a form from its design table: every control in the table's order, at its converted
// position, with its caption, font, colours, tag, tab index and starting state. The table's
// order is the form's control order; parents come before their contents.
//
// Each control gets its design name as objectName and as accessibleDescription, its tag in the
// property "tag" and its tab index in the property "tabIndex". Controls named by a caption label
// take that label's caption as their accessible name. The focus chain follows the tab indices.
class FormBuilder {
public:
    FormBuilder(QWidget* client, QMenuBar* menuBar, qreal dpi);

    void build(const std::vector<ControlSpec>& design, FormControls& controls);

    // Sizes autosized labels to their caption again whenever the caption changes.
    static void keepSizedToText(class QLabel* label);

    // Shows the named controls as the design starts them: caption or text, empty lists, enabled
    // or not and shown or hidden as designed. No handler runs.
    static void showAsDesigned(const std::vector<ControlSpec>& design, const FormControls& controls,
                               const QStringList& names);

private:
    QObject* create(const ControlSpec& spec, const FormControls& controls);
    QWidget* parentWidget(const ControlSpec& spec, const FormControls& controls) const;
    void applyLook(QWidget* widget, const ControlSpec& spec);
    void finish(const std::vector<ControlSpec>& design, const FormControls& controls);

    QWidget* m_client;
    QMenuBar* m_menuBar;
    qreal m_dpi;
};
