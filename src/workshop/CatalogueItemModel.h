#pragma once

#include "core/CatalogueItem.h"

#include <QAbstractTableModel>
#include <vector>

// The items of one model's catalogue as a table: item number, the three service marks (check
// boxes), name, part number, quantity, unit, unit price, line amount, total factor and factored
// amount. The two amounts are computed from the other cells and cannot be typed.
class CatalogueItemModel : public QAbstractTableModel {
public:
    enum Column {
        ItemNumber,
        OilService,
        Inspection1,
        Inspection2,
        Name,
        PartNumber,
        Quantity,
        Unit,
        UnitPrice,
        LineAmount,
        TotalFactor,
        FactoredAmount,
        ColumnCount
    };
    static constexpr int MaxItems = MaxCatalogueItems;

    explicit CatalogueItemModel(int decimalPlaces, QObject* parent = nullptr);

    void setItems(std::vector<CatalogueItem> items);
    // The items in table order, numbered 1, 2, 3 … as they stand.
    std::vector<CatalogueItem> items() const;
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // A new empty item at the given row (the end for -1); false when the table is full.
    bool insertItem(int row = -1);
    void removeItem(int row);
    // Moves an item one place up (-1) or down (+1); false at either end.
    bool moveItem(int row, int step);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void renumber();
    void changed();

    std::vector<CatalogueItem> m_items;
    int m_places;
    bool m_modified = false;
};
