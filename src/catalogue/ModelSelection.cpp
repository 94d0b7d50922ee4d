#include "ModelSelection.h"

#include "RepairCatalogue.h"
#include "core/ModelRange.h"
#include "platform/ControlEvents.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

ModelSelection::ModelSelection(const FormContext& form, RepairCatalogue& catalogue)
    : m_form(form)
    , m_catalogue(catalogue)
{}

void ModelSelection::connectHandlers()
{
    ControlEvents::onSelectionChanged(m_form.get<QComboBox>("Combo1"), [this] { combo1Click(); });
    ControlEvents::onSelectionChanged(m_form.get<QComboBox>("Combo2"), [this] { combo2Click(); });
}

namespace {
// Replaces a list's entries, leaving no entry chosen, without running the list's handler.
void refill(QComboBox* list, const QStringList& entries)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}
} // namespace

void ModelSelection::fillCarTypes()
{
    refill(m_form.get<QComboBox>("Combo1"), ModelRange::carTypes());
}

void ModelSelection::fillEngineTypes(int carTypeIndex)
{
    refill(m_form.get<QComboBox>("Combo2"), ModelRange::enginesOf(carTypeIndex));
}

void ModelSelection::selectItemTable(const QString& modelKey)
{
    if (const std::optional<QString> table = ModelRange::itemTableFor(modelKey))
        m_catalogue.loadRepairItems(*table);
}

void ModelSelection::enableItemBoxes(bool enabled)
{
    for (int n = 1; n <= 32; ++n)
        m_form.get<QWidget>(QStringLiteral("Check%1").arg(n))->setEnabled(enabled);
}

void ModelSelection::combo1Click()
{
    enableItemBoxes(false);
    fillEngineTypes(m_form.get<QComboBox>("Combo1")->currentIndex());
}

void ModelSelection::combo2Click()
{
    // Clearing the engine list (a new file) runs this handler with no engine chosen: there is
    // no model then, so nothing is enabled, loaded or ticked.
    if (m_form.get<QComboBox>("Combo2")->currentIndex() < 0)
        return;
    enableItemBoxes(true);
    selectItemTable(ModelRange::modelKey(m_form.get<QComboBox>("Combo1")->currentText(),
                                         m_form.get<QComboBox>("Combo2")->currentText()));
    for (const char* name : {"Option1", "Option2", "Option3"})
        m_form.get<QWidget>(QLatin1String(name))->setEnabled(true);
    // Choosing the oil service applies it through its own handler when it was not chosen yet;
    // it is then applied once more, which ends in the same boxes and lines.
    m_form.get<QAbstractButton>("Option1")->setChecked(true);
    m_catalogue.applyServiceType(1);
}
