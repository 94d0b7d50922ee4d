#pragma once

#include "store/CatalogueStore.h"

#include <QWidget>
#include <array>
#include <functional>

class CatalogueItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Services;

// "Catalogue and prices": the items of each model in a table, to be edited and saved in one
// go; the models themselves (add, rename, retire); the labour rate, price changes by a
// percentage, and a supplier's price list, each shown in a preview before it is applied.
class CatalogueWindow : public QWidget {
public:
    CatalogueWindow(Services& services, CatalogueStore& catalogue, QWidget* parent = nullptr);

    // The model shown, by its item table; false when there is no such model.
    bool showModel(const QString& itemTable);
    QString shownTable() const { return m_table; }
    CatalogueItemModel& items() { return *m_items; }
    QTableView* table() const { return m_view; }
    // The line under the table: what was read, saved or applied last.
    QString statusText() const;

    // Saves the shown items over the stored ones, with the service intervals when they were
    // edited, in one go; false (and the reason said) when refused.
    bool save();
    // Reads the shown model's items and intervals again, dropping the edits.
    void discard();
    void addItem();
    void removeItem();
    void moveItem(int step);
    void addModel();
    void renameModel();
    void retireModel();
    // Brings the shown retired model back into the main window's lists.
    void restoreModel();
    void setLabourRate();
    void changePricesByPercentage();
    void importPriceList();
    void exportCatalogue();
    // The interval fields: oil service, inspection 1, inspection 2, each kilometres then months.
    // Read by the rules of the locale and saved by save() with the items.
    QLineEdit* intervalField(int service, bool months) const
    {
        return m_intervals[std::size_t((service - 1) * 2 + (months ? 1 : 0))];
    }

    // Called after models were added, renamed or retired.
    void setModelsChanged(std::function<void()> changed) { m_modelsChanged = std::move(changed); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillModels(const QString& select);
    void modelChosen();
    void showIntervals();
    bool intervalsModified() const;
    // The intervals the fields show; each field that holds no whole number is named in refused.
    std::array<ServiceDue::Interval, ServiceDue::ServiceCount>
    typedIntervals(QStringList& refused) const;
    // True when there are no unsaved edits or the operator drops them.
    bool leaveEdits();
    // Shows what would change and applies it when the operator agrees; note adds to the text.
    void previewAndApply(const Result<PriceChanges>& changes, const QString& what,
                         const QString& note = QString());
    // The shown model as stored, if it is one.
    std::optional<CatalogueStore::Model> shownModel() const;
    // Retire for a model in the lists, Restore for a retired one.
    void updateModelButtons();
    QString tableScope(const QString& question);

    Services& m_services;
    CatalogueStore& m_catalogue;
    CatalogueItemModel* m_items;
    QComboBox* m_model;
    QTableView* m_view;
    QLabel* m_status;
    std::array<QLineEdit*, 6> m_intervals{};
    // What the interval fields showed when they were read, to tell an edit.
    std::array<QString, 6> m_shownIntervals;
    QString m_table;
    QString m_version;
    QPushButton* m_retire = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_filling = false;
    std::function<void()> m_modelsChanged;
};
