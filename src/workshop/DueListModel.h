#pragma once

#include "core/DueList.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <vector>

// The vehicles whose service is due, one row per vehicle and service, as the due list shows
// them.
class DueListModel : public QAbstractTableModel {
public:
    enum Column {
        Licence,
        Customer,
        Telephone,
        Mobile,
        Service,
        DueKm,
        DueDate,
        State,
        ColumnCount
    };

    explicit DueListModel(QObject* parent = nullptr);

    void setEntries(std::vector<DueEntry> entries, QDate today);
    const std::vector<DueEntry>& entries() const { return m_entries; }
    void removeEntry(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell, as shown, printed and exported.
    QString text(int row, int column) const;
    static QStringList headers();

private:
    std::vector<DueEntry> m_entries;
    QDate m_today;
};
