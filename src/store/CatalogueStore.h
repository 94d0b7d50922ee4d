#pragma once

#include "core/CatalogueItem.h"
#include "core/ItemGrid.h"
#include "core/Result.h"
#include "core/ServiceDue.h"
#include "core/SupplierPriceList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

class Database;
class DbSession;
class QIODevice;

// The items of a model's catalogue as stored, and a digest of the stored rows: when the digest
// differs at the time of a save, someone else changed the table meanwhile.
struct CatalogueContents {
    std::vector<CatalogueItem> items;
    QString version;
};

// Where the catalogue stood when a window read it: the connection it was read on and the count
// of the catalogue's changes then. A different stamp later means the items may have changed
// (on this seat or another, or another file was put in place).
struct CatalogueStamp {
    quint64 connection = 0;
    qint64 changes = -1; // -1: the database keeps no count (a layout before it)
    bool operator==(const CatalogueStamp&) const = default;
};

// The repair catalogue in the database: the model range (the table "models") and the item table
// of each model. A file without a model table (before it is brought up to date) has the fixed
// range of ModelRange.
//
// Every change is one transaction, and raises the count of the catalogue's changes in it
// (catalogue_changes). A change that relies on what was read before (the items of a
// table, the prices of a preview) is refused with a conflict when the stored rows changed since:
// its error starts with ConflictText, and isConflict() tells so.
class CatalogueStore {
public:
    struct Model {
        qint64 id = 0; // 0: the file has no model table
        QString carType;
        QString engine;
        QString itemTable;
        bool retired = false;

        bool operator==(const Model&) const = default;
    };

    // An entry of the car-type or engine list: retired when every model under it is.
    struct ListEntry {
        QString name;
        bool retired = false;

        bool operator==(const ListEntry&) const = default;
    };

    explicit CatalogueStore(Database& database);

    // The entries of the main window's lists, retired ones included: a job stores the positions
    // of its car type and engine in these lists, so a retired model keeps its place (hidden in
    // the lists) and the jobs saved with the models after it still name theirs. Models are only
    // ever added after the others of their car type, so positions never move.
    std::vector<ListEntry> carTypeEntries() const;
    std::vector<ListEntry> engineEntries(int carTypeIndex) const;

    // Car types in list order and the engines of a car type (an index into carTypes()), of the
    // models that are not retired; and the item table of a model key, retired models included
    // (their saved jobs still show). Those of the fixed range while there is no file to open;
    // empty when the file opens but its models cannot be read.
    QStringList carTypes() const;
    QStringList enginesOf(int carTypeIndex) const;
    std::optional<QString> itemTableFor(const QString& modelKey) const;

    // Reads the rows of an item table, in item order, until the first row without a name or the
    // grid is full (Null cells read "**"). A table that cannot be read, has fewer than twelve
    // columns or no rows is a failure.
    Status readItemTable(const QString& table, ItemGrid& grid) const;

    // The models in list order; retired ones only when asked.
    Result<std::vector<Model>> models(bool withRetired) const;

    // Where the catalogue stands now: one short read.
    Result<CatalogueStamp> stamp() const;

    // Every row of a model's item table, in item order, and the version read.
    Result<CatalogueContents> readItems(const QString& table) const;
    // Replaces the items of a model's item table, with line and factored amounts computed to the
    // decimal places; refused when ItemRules refuse them (every message, one a line) and with a
    // conflict when the table's version is no longer expectedVersion. The model's service
    // intervals, when given, are put in place in the same transaction.
    Status writeItems(
        const QString& table, const std::vector<CatalogueItem>& items,
        const QString& expectedVersion,
        const std::optional<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>>& intervals =
            std::nullopt);

    // A new model, placed after the last model of its car type (or last of all), with an empty
    // item table and the default service intervals (ServiceDue::defaultIntervals), or a copy of
    // another model's items and intervals.
    Status addModel(const QString& carType, const QString& engine,
                    std::optional<QString> copyFromTable = std::nullopt);
    // New names for a model; its item table is renamed with it.
    Status renameModel(qint64 id, const QString& carType, const QString& engine);
    // A retired model leaves the lists; its item table and the jobs saved with it are kept.
    Status retireModel(qint64 id);
    // Brings a retired model back into the lists.
    Status restoreModel(qint64 id);

    // What would change: the unit price of every wage item (of one model's table, or of every
    // model that is not retired) set to the rate; every unit price raised or lowered by the
    // percentage and rounded to the places; the unit prices of the items with the part numbers
    // of a supplier's lines (of one model's table, or of every model), with the lines that match
    // no item.
    Result<PriceChanges> previewLabourRate(const QString& rate, std::optional<QString> table);
    Result<PriceChanges> previewPercentage(const QString& percent, std::optional<QString> table,
                                           int places);
    Result<PriceChanges> previewPriceList(const std::vector<SupplierLine>& lines,
                                          std::optional<QString> table);
    // Applies the changes of a preview, recomputing line and factored amounts; refused with a
    // conflict, and nothing changed, when a price is no longer the one the preview showed, and
    // refused, nothing changed, when an item cannot take its new price
    // (ItemRules::unitPriceProblem), which would leave its amounts empty.
    Status applyPriceChanges(const PriceChanges& changes);

    // Writes the items of a model's table that have a part number as CSV: part number, unit
    // price and name, the columns a supplier's price list is read in, and the model's item table,
    // so that the list read back applies to the model it came from.
    Status exportItems(const QString& table, QIODevice& device, QChar separator = QLatin1Char(','),
                       QChar decimalMark = QLatin1Char('.')) const;

    // The decimal places line and factored amounts are rounded to: the currency's, unless set.
    void setDecimalPlaces(int places) { m_places = places; }
    int decimalPlaces() const { return m_places; }

    // The statement that makes a new item table (as SQLite takes it; see DbSession::adapted).
    static QString itemTableStatement(const QString& quotedName);
    // The service intervals of every model (see ReminderStore), and the same by the list
    // positions a job stores.
    Result<ServiceDue::IntervalTable> serviceIntervals() const;
    // The intervals of one model (empty ones for a model without any), and new ones for it, in
    // service order; one transaction.
    Result<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>>
    intervalsOf(qint64 modelId) const;
    Status
    writeIntervals(qint64 modelId,
                   const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services);

    // The same on a session of its own (a layout step within its transaction): the item
    // tables of the models by the list positions a job stores (car type, engine), retired
    // models included; and the rows of an item table as readItemTable reads them.
    static Result<std::map<std::pair<int, int>, QString>> itemTablesByPosition(DbSession& session);
    static Status readItemTable(DbSession& session, const QString& table, ItemGrid& grid);

    static const QString ChangesTable;
    static const QString ConflictText;
    static bool isConflict(const Status& status);

private:
    Database& m_database;
    int m_places = 2;
};
