#include "ModelSelection.h"

#include "RepairCatalogue.h"
#include "core/ModelRange.h"
#include "platform/ControlEvents.h"
#include "store/CatalogueStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

ModelSelection::ModelSelection(const WindowContext& form, RepairCatalogue& catalogue)
    : m_form(form)
    , m_catalogue(catalogue)
{}

void ModelSelection::connectHandlers()
{
    ControlEvents::onSelectionChanged(m_form.ui.combo1, [this] { combo1Click(); });
    ControlEvents::onSelectionChanged(m_form.ui.combo2, [this] { combo2Click(); });
}

namespace {
// Replaces a list's entries, leaving no entry chosen, without running the list's handler. A
// retired entry keeps its position, hidden and disabled: it cannot be chosen, but a saved job
// that names it still shows it.
void refill(QComboBox* list, const std::vector<CatalogueStore::ListEntry>& entries)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const CatalogueStore::ListEntry& entry : entries)
        list->addItem(entry.name);
    auto* items = qobject_cast<QStandardItemModel*>(list->model());
    auto* view = qobject_cast<QListView*>(list->view());
    for (int row = 0; row < int(entries.size()); ++row) {
        if (!entries[std::size_t(row)].retired)
            continue;
        if (items)
            items->item(row)->setEnabled(false);
        if (view)
            view->setRowHidden(row, true);
    }
    list->setCurrentIndex(-1);
}

// Sets a list's position without running its handler.
void quietlyChoose(QComboBox* list, int position)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(position);
}
} // namespace

void ModelSelection::fillCarTypes()
{
    refill(m_form.ui.combo1, m_form.catalogue.carTypeEntries());
}

void ModelSelection::fillEngineTypes(int carTypeIndex)
{
    refill(m_form.ui.combo2, m_form.catalogue.engineEntries(carTypeIndex));
}

void ModelSelection::refreshLists()
{
    // Positions never move when models are added, renamed or retired, so the chosen car type
    // and engine stay chosen, and nothing that depends on them runs again.
    QComboBox* types = m_form.ui.combo1;
    QComboBox* engines = m_form.ui.combo2;
    const int type = types->currentIndex();
    const int engine = engines->currentIndex();
    const QString typed = types->currentText();
    fillCarTypes();
    quietlyChoose(types, type);
    if (type < 0) {
        const QSignalBlocker quiet(types);
        types->setEditText(typed);
        return;
    }
    fillEngineTypes(type);
    quietlyChoose(engines, engine);
}

void ModelSelection::selectItemTable(const QString& modelKey)
{
    if (const std::optional<QString> table = m_form.catalogue.itemTableFor(modelKey))
        m_catalogue.loadRepairItems(*table);
}

void ModelSelection::enableItemBoxes(bool enabled)
{
    for (int n = 1; n <= 32; ++n)
        m_form.ui.check(n)->setEnabled(enabled);
}

void ModelSelection::combo1Click()
{
    enableItemBoxes(false);
    fillEngineTypes(m_form.ui.combo1->currentIndex());
}

void ModelSelection::combo2Click()
{
    // Clearing the engine list (a new file) runs this handler with no engine chosen: there is
    // no model then, so nothing is enabled, loaded or ticked.
    if (m_form.ui.combo2->currentIndex() < 0)
        return;
    enableItemBoxes(true);
    selectItemTable(
        ModelRange::modelKey(m_form.ui.combo1->currentText(), m_form.ui.combo2->currentText()));
    for (QAbstractButton* option : m_form.ui.options)
        option->setEnabled(true);
    // Choosing the oil service applies it through its own handler when it was not chosen yet;
    // it is then applied once more, which ends in the same boxes and lines.
    m_form.ui.option(1)->setChecked(true);
    m_catalogue.applyServiceType(1);
}
