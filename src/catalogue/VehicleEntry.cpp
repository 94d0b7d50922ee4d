#include "VehicleEntry.h"

#include "core/VehicleForms.h"
#include "platform/ControlEvents.h"

#include <QLineEdit>

VehicleEntry::VehicleEntry(const WindowContext& form)
    : m_form(form)
{}

void VehicleEntry::connectHandlers()
{
    ControlEvents::onFocusLost(m_form.ui.text1, [this] { text1LostFocus(); });
    ControlEvents::onFocusLost(m_form.ui.text2, [this] { text2LostFocus(); });
}

void VehicleEntry::text1LostFocus()
{
    auto* licence = m_form.ui.text1;
    const QString formed = VehicleForms::formLicence(licence->text());
    if (formed != licence->text())
        licence->setText(formed);
}

void VehicleEntry::text2LostFocus()
{
    auto* distance = m_form.ui.text2;
    const QString formed = VehicleForms::formDistance(distance->text());
    if (formed == distance->text())
        return;
    auto* licence = m_form.ui.text1;
    licence->setText(licence->text().toUpper());
    distance->setText(formed);
}
