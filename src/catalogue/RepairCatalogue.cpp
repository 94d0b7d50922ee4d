#include "RepairCatalogue.h"

#include "core/FullStop.h"
#include "core/ModelRange.h"
#include "form/TotalNote.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"
#include "store/CatalogueStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QVariant>

const QStringList RepairCatalogue::WageEndings{"Oil service wage", "Inspection 1 wage",
                                               "Inspection 2 wage"};

namespace {
constexpr quint32 Blue = 0xFF0000;

QCheckBox* itemBox(const WindowContext& form, int box)
{
    return form.ui.check(box);
}

// Blue, not underlined and unticked; unticking runs the box's handler.
void restAndUntick(QCheckBox* box)
{
    setForeColour(box, colorFromBgr(Blue));
    QFont font = box->font();
    font.setUnderline(false);
    box->setFont(font);
    box->setChecked(false);
}
} // namespace

RepairCatalogue::RepairCatalogue(const WindowContext& form, ItemGrid& grid)
    : m_form(form)
    , m_grid(grid)
{}

void RepairCatalogue::connectHandlers()
{
    using ControlEvents::onSwitchedOn;
    onSwitchedOn(m_form.ui.option(1), [this] { option1Click(); });
    onSwitchedOn(m_form.ui.option(2), [this] { option2Click(); });
    onSwitchedOn(m_form.ui.option(3), [this] { option3Click(); });
}

void RepairCatalogue::loadRepairItems(const QString& table)
{
    m_grid.clear();
    const Status read = m_form.catalogue.readItemTable(table, m_grid);
    if (!read)
        m_grid.clear();
    for (int box = 1; box <= 32; ++box) {
        QCheckBox* check = itemBox(m_form, box);
        // Unticking runs the box's handler, which finds its line by the caption it still has.
        restAndUntick(check);
        const QString& name = m_grid.ofBox(box, ItemGrid::Name);
        check->setText(name.isEmpty() ? QString() : QString::number(box) + QLatin1Char('.') + name);
        if (check->text().isEmpty())
            check->setEnabled(false);
    }
    // Said after the pass, whose unticks write the total label.
    if (!read)
        TotalNote::show(
            m_form.ui.labelTotal,
            oneFullStop(QStringLiteral("The repair items of table \"%1\" cannot be loaded: %2.")
                            .arg(table, read.error())));
}

void RepairCatalogue::applyServiceType(int serviceType)
{
    for (int box = 1; box <= 32; ++box) {
        QCheckBox* check = itemBox(m_form, box);
        restAndUntick(check);
        if (m_grid.ofBox(box, serviceType) == QLatin1String("v")) {
            check->setEnabled(true);
            const QString caption = check->text();
            if (std::any_of(WageEndings.begin(), WageEndings.end(),
                            [&](const QString& wage) { return caption.endsWith(wage); }))
                check->setChecked(true);
        } else {
            check->setEnabled(false);
        }
    }
}
