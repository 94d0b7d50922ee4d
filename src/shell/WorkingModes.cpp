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
constexpr quint32 ItemBoxBlue = 0xFF0000;

void restItemBox(QWidget* box)
{
    setForeColour(box, colorFromBgr(ItemBoxBlue));
    box->setEnabled(false);
}
} // namespace

WorkingModes::WorkingModes(const FormContext& form)
    : m_form(form)
{}

void WorkingModes::connectHandlers()
{
    using namespace ControlEvents;
    onSwitchedOn(m_form.get<QAbstractButton>("OptionAdd"), [this] { optionAddClick(); });
    onSwitchedOn(m_form.get<QAbstractButton>("OptionShow"), [this] { optionShowClick(); });
    onSwitchedOn(m_form.get<QAbstractButton>("OptionPrint"), [this] { optionPrintClick(); });
    onChosen(m_form.get<QAction>("menAdd"), [this] { menAddClick(); });
    onChosen(m_form.get<QAction>("MenShow"), [this] { menShowClick(); });
    onChosen(m_form.get<QAction>("MenPrint"), [this] { menPrintClick(); });
}

void WorkingModes::showWorkFrames(int page)
{
    const QString wanted = QString::number(page);
    for (const FormControl& control : m_form.controls.inOrder()) {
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
    for (const FormControl& control : m_form.controls.inOrder()) {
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
            if (control.tab == FieldSlots::CoverCount)
                label->setText(QStringLiteral("0"));
        }
    }
    // Whatever the list handlers enabled or coloured, the item boxes end disabled and blue.
    for (const FormControl& control : m_form.controls.inOrder()) {
        if (control.isA(ControlKind::CheckBox, FieldSlots::FirstItem, FieldSlots::LastItem))
            restItemBox(qobject_cast<QWidget*>(control.object));
    }
}

void WorkingModes::showOnlyPanel(const QString& panel)
{
    for (const char* name : {"Frame10", "Frame6", "Frame11", "Frame13"}) {
        if (panel != QLatin1String(name))
            m_form.get<QWidget>(QLatin1String(name))->hide();
    }
    m_form.get<QWidget>(panel)->show();
}

void WorkingModes::setCheckmarks(bool add, bool show, bool print)
{
    m_form.get<QAction>("MenShow")->setChecked(show);
    m_form.get<QAction>("MenPrint")->setChecked(print);
    m_form.get<QAction>("menAdd")->setChecked(add);
}

void WorkingModes::optionAddClick()
{
    showOnlyPanel(QStringLiteral("Frame10"));
    m_form.get<QLabel>("LabelNum2")->setText(QStringLiteral("ADD_Save_mode"));
    m_form.get<QListWidget>("List2")->clear();
    m_form.get<QLabel>("LabelSaveMsg")->setText(QStringLiteral("What want to do?"));
    setCheckmarks(true, false, false);
}

void WorkingModes::optionShowClick()
{
    const bool found = m_form.get<QListWidget>("List4")->count() > 0;
    showOnlyPanel(found ? QStringLiteral("Frame11") : QStringLiteral("Frame6"));
    m_form.get<QListWidget>("List2")->clear();
    m_form.get<QLabel>("LabelNum2")
        ->setText(found ? QStringLiteral("ShowData_mode") : QStringLiteral("ShowSearch_mode"));
    setCheckmarks(false, true, false);
}

void WorkingModes::optionPrintClick()
{
    showOnlyPanel(QStringLiteral("Frame13"));
    m_form.get<QLabel>("LabelNum2")->setText(QStringLiteral("Print_mode"));
    copyReportToPrintText();
    setCheckmarks(false, false, true);
}

void WorkingModes::copyReportToPrintText()
{
    // Each report line becomes a line of the print text; the report keeps its lines and its
    // last line stays selected.
    auto* report = m_form.get<QListWidget>("List2");
    QString text;
    for (int i = 0; i < report->count(); ++i) {
        report->setCurrentRow(i);
        text += report->currentItem()->text() + QLatin1Char('\n');
    }
    m_form.get<QPlainTextEdit>("Text9")->setPlainText(text);
}

void WorkingModes::menAddClick()
{
    showWorkFrames(2);
    m_form.get<QAbstractButton>("OptionAdd")->setChecked(true);
}

void WorkingModes::menShowClick()
{
    showWorkFrames(2);
    m_form.get<QAbstractButton>("OptionShow")->setChecked(true);
}

void WorkingModes::menPrintClick()
{
    showWorkFrames(2);
    m_form.get<QAbstractButton>("OptionPrint")->setChecked(true);
}
