#include "VehicleEntry.h"

#include "platform/ControlEvents.h"

#include <QLineEdit>

VehicleEntry::VehicleEntry(const FormContext& form)
    : m_form(form)
{}

void VehicleEntry::connectHandlers()
{
    ControlEvents::onFocusLost(m_form.get<QWidget>("Text1"), [this] { text1LostFocus(); });
    ControlEvents::onFocusLost(m_form.get<QWidget>("Text2"), [this] { text2LostFocus(); });
}

bool VehicleEntry::isFormedLicence(const QString& text)
{
    if (text != text.toUpper() || text.size() > 10 || text.count(QLatin1Char('_')) == 0)
        return false;
    // Up to three characters and "_" at the end, or three characters, "_" and up to six more.
    if (text.size() <= 4)
        return text.endsWith(QLatin1Char('_'));
    return text.at(3) == QLatin1Char('_');
}

QString VehicleEntry::formLicence(const QString& text)
{
    if (isFormedLicence(text))
        return text;
    const QString cut = text.toUpper().left(9);
    if (cut.size() <= 3)
        return cut + QLatin1Char('_');
    return cut.left(3) + QLatin1Char('_') + cut.mid(3);
}

QString VehicleEntry::formDistance(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1String("KM")))
        return text;
    return text + QStringLiteral("KM");
}

void VehicleEntry::text1LostFocus()
{
    auto* licence = m_form.get<QLineEdit>("Text1");
    const QString formed = formLicence(licence->text());
    if (formed != licence->text())
        licence->setText(formed);
}

void VehicleEntry::text2LostFocus()
{
    auto* distance = m_form.get<QLineEdit>("Text2");
    const QString formed = formDistance(distance->text());
    if (formed == distance->text())
        return;
    auto* licence = m_form.get<QLineEdit>("Text1");
    licence->setText(licence->text().toUpper());
    distance->setText(formed);
}
