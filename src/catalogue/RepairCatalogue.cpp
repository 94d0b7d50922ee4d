#include "RepairCatalogue.h"

#include "core/FullStop.h"
#include "core/ModelRange.h"
#include "form/TotalNote.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"
#include "store/CatalogueStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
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
    // The stamp first: a change that comes between the two reads is seen at the next look.
    const Result<CatalogueStamp> stamp = m_form.catalogue.stamp();
    m_loadedStamp = stamp ? std::optional<CatalogueStamp>(stamp.value()) : std::nullopt;
    m_loadedTable = table;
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

bool RepairCatalogue::reloadIfChanged()
{
    if (m_loadedTable.isEmpty())
        return false;
    // A database that cannot be read now tells nothing: the items loaded stay.
    const Result<CatalogueStamp> now = m_form.catalogue.stamp();
    if (!now || (m_loadedStamp && now.value() == *m_loadedStamp))
        return false;
    // The model chosen may have been renamed meanwhile: its table is found by its names.
    const QString table = m_form.catalogue
                              .itemTableFor(ModelRange::modelKey(m_form.ui.combo1->currentText(),
                                                                 m_form.ui.combo2->currentText()))
                              .value_or(m_loadedTable);
    // What the operator sees of the cost: the cost lines and the total line above any note.
    const auto shownCost = [this] {
        QStringList shown;
        for (int row = 0; row < m_form.ui.list1->count(); ++row)
            shown << m_form.ui.list1->item(row)->text();
        shown << m_form.ui.labelTotal->text().section(QLatin1Char('\n'), 0, 0);
        return shown;
    };
    const QStringList before = shownCost();
    std::array<bool, 32> ticked{};
    for (int box = 1; box <= 32; ++box)
        ticked[std::size_t(box - 1)] = itemBox(m_form, box)->isChecked();
    int serviceType = 0;
    for (int option = 1; option <= 3; ++option) {
        if (m_form.ui.option(option)->isChecked())
            serviceType = option;
    }
    loadRepairItems(table);
    if (serviceType > 0)
        applyServiceType(serviceType);
    for (int box = 1; box <= 32; ++box) {
        QCheckBox* check = itemBox(m_form, box);
        check->setChecked(ticked[std::size_t(box - 1)] && !check->text().isEmpty());
    }
    return shownCost() != before;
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
