#pragma once

#include "core/JobStatistics.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The numbers of a statistics run as a table: a line per month (and the undated jobs when they
// are counted), the total, a line per service type, the ten most used items and the models
// seen. Numbers show in the regional format; Qt::UserRole gives them as numbers.
class StatisticsTableModel : public QAbstractTableModel {
public:
    enum Column { Group, Name, Jobs, Revenue, Note, ColumnCount };

    explicit StatisticsTableModel(QObject* parent = nullptr);

    void setResult(const StatisticsResult& result);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The first row of a group ("Month", "Total", "Service", "Item", "Model") with that name;
    // -1 when there is none.
    int rowOf(const QString& group, const QString& name) const;
    // The header and every row with plain numbers, for a CSV file.
    std::vector<QStringList> csvRows() const;

    static QString sourceText(StatisticsResult::ItemSource source);

private:
    struct Row {
        QString group;
        QString name;
        std::optional<qint64> jobs;
        std::optional<qint64> revenue;
        QString note;
    };
    std::vector<Row> m_rows;
};
