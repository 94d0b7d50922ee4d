/*
 * Drives the main window's two pages and its add, show and print modes. connectHandlers wires each
 * option button and menu item to its handler. A menu item shows the work page and switches on its
 * option; an option handler opens a panel, writes the mode name into labelNum2 and mirrors the
 * choice in the menu checkmarks. resetForm walks the controls in their stored order and clears the
 * entry controls by kind and tab range. All state lives in the window's controls, reached through
 * the WindowContext copy.
 */
#include "WorkingModes.h"

#include "core/FieldTable.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {
// Passed through colorFromBgr, so the value is in that byte order rather than in Qt's RGB order.
constexpr quint32 ItemBoxBlue = 0xFF0000;

// Puts one item box into its resting state; resetForm runs it both before and after the list
// handlers, so this is the state the boxes end in.
void restItemBox(QWidget* box)
{
    setForeColour(box, colorFromBgr(ItemBoxBlue));
    box->setEnabled(false);
}
} // namespace

WorkingModes::WorkingModes(const WindowContext& form)
    : m_form(form)
{}

void WorkingModes::connectHandlers()
{
    using namespace ControlEvents;
    onSwitchedOn(m_form.ui.optionAdd, [this] { optionAddClick(); });
    onSwitchedOn(m_form.ui.optionShow, [this] { optionShowClick(); });
    onSwitchedOn(m_form.ui.optionPrint, [this] { optionPrintClick(); });
    onChosen(m_form.ui.menAdd, [this] { menAddClick(); });
    onChosen(m_form.ui.menShow, [this] { menShowClick(); });
    onChosen(m_form.ui.menPrint, [this] { menPrintClick(); });
}

void WorkingModes::showWorkFrames(int page)
{
    const QString wanted = QString::number(page);
    // Each frame is judged on its own: one tagged "1" or "2" is hidden, then shown again in the
    // same step if its tag equals the wanted number, so page 2 leaves the "2" frames visible and
    // the "1" frames hidden.
    for (const FormControl& control : m_form.ui.controls.inOrder()) {
        if (control.kind != ControlKind::Frame)
            continue;
        auto* frame = qobject_cast<QWidget*>(control.object);
        if (control.tag == QLatin1String("1") || control.tag == QLatin1String("2"))
            frame->hide();
        if (control.tag == wanted)
            frame->show();
    }
}

void WorkingModes::resetForm()
{
    // Clearing a list's choice runs its handler at once; the engine list comes before the
    // car-type list in the control order, so the engine handler runs first.
    for (const FormControl& control : m_form.ui.controls.inOrder()) {
        if (control.isA(ControlKind::CheckBox, FieldSlots::FirstItem, FieldSlots::LastItem)) {
            restItemBox(qobject_cast<QWidget*>(control.object));
        } else if (control.isA(ControlKind::ComboBox, FieldSlots::CarType,
                               FieldSlots::EngineType)) {
            auto* list = qobject_cast<QComboBox*>(control.object);
            list->setEditText(QString());
            list->setCurrentIndex(-1);
        } else if (control.isA(ControlKind::OptionButton, FieldSlots::FirstService,
                               FieldSlots::LastService)) {
            ControlEvents::turnOff(qobject_cast<QAbstractButton*>(control.object));
        } else if (control.isA(ControlKind::TextBox, FieldSlots::Licence,
                               FieldSlots::IdentityNumber)) {
            qobject_cast<QLineEdit*>(control.object)->clear();
        } else if (control.isA(ControlKind::Label, FieldSlots::FileNumber,
                               FieldSlots::CoverCount)) {
            auto* label = qobject_cast<QLabel*>(control.object);
            label->clear();
            // Only the cover-count label gets the text "0"; the other labels in the range stay
            // empty.
            if (control.tab == FieldSlots::CoverCount)
                label->setText(QStringLiteral("0"));
        }
    }
    // Whatever the list handlers enabled or coloured, the item boxes end disabled and blue.
    for (const FormControl& control : m_form.ui.controls.inOrder()) {
        if (control.isA(ControlKind::CheckBox, FieldSlots::FirstItem, FieldSlots::LastItem))
            restItemBox(qobject_cast<QWidget*>(control.object));
    }
}

void WorkingModes::setCheckmarks(bool add, bool show, bool print)
{
    m_form.ui.menShow->setChecked(show);
    m_form.ui.menPrint->setChecked(print);
    m_form.ui.menAdd->setChecked(add);
}

void WorkingModes::optionAddClick()
{
    m_form.ui.showPanel(m_form.ui.frame10);
    m_form.ui.labelNum2->setText(QStringLiteral("ADD_Save_mode"));
    m_form.ui.list2->clear();
    m_form.ui.labelSaveMsg->setText(QStringLiteral("What want to do?"));
    setCheckmarks(true, false, false);
}

void WorkingModes::optionShowClick()
{
    // With any entry in list4 the mode opens frame11 and reads ShowData_mode; with none it opens
    // frame6 and reads ShowSearch_mode.
    const bool found = m_form.ui.list4->count() > 0;
    m_form.ui.showPanel(found ? m_form.ui.frame11 : m_form.ui.frame6);
    m_form.ui.list2->clear();
    m_form.ui.labelNum2->setText(found ? QStringLiteral("ShowData_mode")
                                       : QStringLiteral("ShowSearch_mode"));
    setCheckmarks(false, true, false);
}

void WorkingModes::optionPrintClick()
{
    m_form.ui.showPanel(m_form.ui.frame13);
    m_form.ui.labelNum2->setText(QStringLiteral("Print_mode"));
    copyReportToPrintText();
    setCheckmarks(false, false, true);
}

void WorkingModes::copyReportToPrintText()
{
    // Each report line becomes a line of the print text; the report keeps its lines and its
    // last line stays selected.
    auto* report = m_form.ui.list2;
    QString text;
    for (int i = 0; i < report->count(); ++i) {
        report->setCurrentRow(i);
        // Example: report rows "A" and "B" give the print text "A\nB\n"; an empty report gives an
        // empty print text.
        text += report->currentItem()->text() + QLatin1Char('\n');
    }
    m_form.ui.text9->setPlainText(text);
}

void WorkingModes::menAddClick()
{
    showWorkFrames(2);
    // In Qt, setChecked(true) on a button that is already checked emits no toggled signal, so
    // choosing the menu item for the current mode may not rerun its option handler.
    m_form.ui.optionAdd->setChecked(true);
}

void WorkingModes::menShowClick()
{
    showWorkFrames(2);
    m_form.ui.optionShow->setChecked(true);
}

void WorkingModes::menPrintClick()
{
    showWorkFrames(2);
    m_form.ui.optionPrint->setChecked(true);
}
