#include "RecordForm.h"

#include "platform/ControlEvents.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString True = QStringLiteral("True");
const QString False = QStringLiteral("False");

// The list position a slot names, or -1 when it names none of the list's entries.
int listPosition(const QString& slot, const QComboBox* list)
{
    bool isNumber = false;
    const int position = slot.toInt(&isNumber);
    return isNumber && position >= 0 && position < list->count() ? position : -1;
}
} // namespace

RecordForm::RecordForm(const FormControls& controls, RecordBuffers& buffers)
    : m_controls(controls)
    , m_buffers(buffers)
{}

void RecordForm::captureRecord()
{
    captureInto(m_buffers.recordData);
}

void RecordForm::captureInto(JobRecord& record) const
{
    using K = ControlKind;
    for (const FormControl& control : m_controls.inOrder()) {
        QObject* object = control.object;
        const int slot = control.tab;
        if (control.isA(K::CheckBox, FieldSlots::FirstItem, FieldSlots::LastItem)) {
            record[slot] = qobject_cast<QCheckBox*>(object)->isChecked() ? QStringLiteral("1")
                                                                         : QStringLiteral("0");
        } else if (control.isA(K::ComboBox, FieldSlots::CarType, FieldSlots::EngineType)) {
            record[slot] = QString::number(qobject_cast<QComboBox*>(object)->currentIndex());
        } else if (control.isA(K::OptionButton, FieldSlots::FirstService,
                               FieldSlots::LastService)) {
            record[slot] = qobject_cast<QAbstractButton*>(object)->isChecked() ? True : False;
        } else if (control.isA(K::TextBox, FieldSlots::Licence, FieldSlots::IdentityNumber)) {
            record[slot] = qobject_cast<QLineEdit*>(object)->text();
        } else if (control.isA(K::Label, FieldSlots::FileNumber, FieldSlots::CoverCount)) {
            record[slot] = qobject_cast<QLabel*>(object)->text();
        }
    }
}

void RecordForm::showRecord(bool stored)
{
    // A copy: the handlers that run during the passes may overwrite the buffers.
    const JobRecord record = stored ? m_buffers.storedData : m_buffers.newData;
    showInto(record);
}

void RecordForm::showInto(const JobRecord& record)
{
    using K = ControlKind;
    const std::vector<FormControl>& controls = m_controls.inOrder();

    for (int listSlot : {FieldSlots::CarType, FieldSlots::EngineType}) {
        for (const FormControl& control : controls) {
            if (control.isA(K::ComboBox, listSlot, listSlot)) {
                auto* list = qobject_cast<QComboBox*>(control.object);
                list->setCurrentIndex(listPosition(record[listSlot], list));
            }
        }
    }
    for (const FormControl& control : controls) {
        if (control.isA(K::TextBox, FieldSlots::Licence, FieldSlots::IdentityNumber))
            qobject_cast<QLineEdit*>(control.object)->setText(record[control.tab]);
        else if (control.isA(K::Label, FieldSlots::FileNumber, FieldSlots::CoverCount))
            qobject_cast<QLabel*>(control.object)->setText(record[control.tab]);
    }
    for (const FormControl& control : controls) {
        if (control.isA(K::OptionButton, FieldSlots::FirstService, FieldSlots::LastService)) {
            auto* option = qobject_cast<QAbstractButton*>(control.object);
            if (record[control.tab] == True)
                option->setChecked(true);
            else
                ControlEvents::turnOff(option);
        }
    }
    for (const FormControl& control : controls) {
        if (control.isA(K::CheckBox, FieldSlots::FirstItem, FieldSlots::LastItem))
            qobject_cast<QCheckBox*>(control.object)
                ->setChecked(record[control.tab] == QLatin1String("1"));
    }
}
