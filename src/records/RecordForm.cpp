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

RecordForm::RecordForm(const MainForm& ui, RecordBuffers& buffers)
    : m_ui(ui)
    , m_buffers(buffers)
{}

void RecordForm::captureRecord()
{
    captureInto(m_buffers.recordData);
}

void RecordForm::captureInto(JobRecord& record) const
{
    using namespace FieldSlots;
    for (int box = FirstItem; box <= LastItem; ++box)
        record[box] = m_ui.check(box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    record[CarType] = QString::number(m_ui.combo1->currentIndex());
    record[EngineType] = QString::number(m_ui.combo2->currentIndex());
    for (int service = 1; service <= 3; ++service)
        record[FirstService + service - 1] = m_ui.option(service)->isChecked() ? True : False;
    for (int slot = Licence; slot <= CoverCount; ++slot) {
        QWidget* control = m_ui.fieldControl(slot);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            record[slot] = edit->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            record[slot] = label->text();
    }
}

void RecordForm::showRecord(bool stored)
{
    // A copy: the handlers that run during the passes may overwrite the buffers.
    const JobRecord record = stored ? m_buffers.storedData : m_buffers.newData;
    showInto(record);
    if (stored) {
        JobRecord shown;
        captureInto(shown);
        m_buffers.storedShown = shown;
    }
}

void RecordForm::showInto(const JobRecord& record)
{
    using namespace FieldSlots;
    // The car type first: its handler fills the engine list that the engine is chosen from.
    m_ui.combo1->setCurrentIndex(listPosition(record[CarType], m_ui.combo1));
    m_ui.combo2->setCurrentIndex(listPosition(record[EngineType], m_ui.combo2));
    for (int slot = Licence; slot <= CoverCount; ++slot) {
        QWidget* control = m_ui.fieldControl(slot);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(record[slot]);
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(record[slot]);
    }
    // In the window's control order, the third service option comes first.
    for (int service = 3; service >= 1; --service) {
        QAbstractButton* option = m_ui.option(service);
        if (record[FirstService + service - 1] == True)
            option->setChecked(true);
        else
            ControlEvents::turnOff(option);
    }
    for (int box = FirstItem; box <= LastItem; ++box)
        m_ui.check(box)->setChecked(record[box] == QLatin1String("1"));
}
