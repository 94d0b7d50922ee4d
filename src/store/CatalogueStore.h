#pragma once

#include "core/ItemGrid.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The repair catalogue in the database: the model range and the item table of each model.
class CatalogueStore {
public:
    explicit CatalogueStore(Database& database);

    // Car types in list order, the engines of a car type, and the item table of a model key.
    QStringList carTypes() const;
    QStringList enginesOf(int carTypeIndex) const;
    std::optional<QString> itemTableFor(const QString& modelKey) const;

    // Reads the rows of an item table, in item order, until the first row without a name or the
    // grid is full (Null cells read "**"). A table that cannot be read, has fewer than twelve
    // columns or no rows is a failure.
    Status readItemTable(const QString& table, ItemGrid& grid) const;

private:
    Database& m_database;
};
