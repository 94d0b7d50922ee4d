#pragma once

#include "core/ItemGrid.h"
#include "core/Result.h"
#include "form/WindowContext.h"
#include "store/CatalogueStore.h"

#include <optional>

// The repair items of the chosen model in the 32 item boxes, and the three service types, each
// of which enables its own items and ticks its wage item.
class RepairCatalogue {
public:
    static const QStringList WageEndings;

    RepairCatalogue(const WindowContext& form, ItemGrid& grid);
    void connectHandlers();

    // Loads an item table into the grid and captions the boxes. A table that cannot be read,
    // has fewer than twelve columns or no rows leaves the boxes empty and disabled, and the
    // total label names the table and the fault.
    void loadRepairItems(const QString& table);
    // Loads the items again when the catalogue was changed (on this seat or another) since they
    // were loaded: the model chosen keeps its service type and the ticks of the boxes that still
    // hold an item, and the cost follows the items as stored now. True when that changed what
    // the window shows of the job's cost (its cost lines or total line).
    bool reloadIfChanged();
    // Enables the items marked for the service type (1 to 3) and ticks their wage items.
    void applyServiceType(int serviceType);

    void option1Click() { applyServiceType(1); }
    void option2Click() { applyServiceType(2); }
    void option3Click() { applyServiceType(3); }

private:
    WindowContext m_form;
    ItemGrid& m_grid;
    QString m_loadedTable;
    // Where the catalogue stood when the items were loaded; none when that could not be read.
    std::optional<CatalogueStamp> m_loadedStamp;
};
