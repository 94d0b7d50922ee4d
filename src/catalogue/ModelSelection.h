#pragma once

#include "form/WindowContext.h"

class RepairCatalogue;

// The car-type and engine lists: choosing a car type lists its engines, choosing an engine loads
// the model's repair items and applies the oil service.
class ModelSelection {
public:
    ModelSelection(const WindowContext& form, RepairCatalogue& catalogue);
    void connectHandlers();

    // Fills the car-type list at start-up; no entry is chosen and no handler runs.
    void fillCarTypes();
    // Lists the engines of a car type; an index outside the car types leaves the list empty.
    // Runs no handler of the engine list.
    void fillEngineTypes(int carTypeIndex);
    // Fills both lists anew after models changed, keeping what is chosen.
    void refreshLists();
    // Loads the item table of a model key; an unknown key loads nothing and says nothing.
    void selectItemTable(const QString& modelKey);

    void combo1Click();
    void combo2Click();

private:
    void enableItemBoxes(bool enabled);

    WindowContext m_form;
    RepairCatalogue& m_catalogue;
};
