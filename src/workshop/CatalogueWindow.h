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

    // Saves the shown items over the stored ones; false (and the reason said) when refused.
    bool save();
    // Reads the shown model's items again, dropping the edits.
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
    // Stores the service intervals the fields show for the model shown; unreadable ones are
    // refused with a message and nothing is stored.
    bool saveIntervals();
    // The interval fields: oil service, inspection 1, inspection 2, each kilometres then months.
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
    QString m_table;
    QString m_version;
    QPushButton* m_retire = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_filling = false;
    std::function<void()> m_modelsChanged;
};
