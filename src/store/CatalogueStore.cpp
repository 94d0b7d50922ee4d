/*
 * Keeps the car models and their item catalogues in the database. The model list comes from the
 * models table, or from the fixed ModelRange range when the file has none, and each model owns one
 * item table of priced lines. Reads go through readStored, which also makes a SHA-256 digest of
 * the stored rows. Writes begin a transaction, hold a RollbackGuard, read the table again, refuse
 * when the digest or a price differs from what the caller read, and raise the count in
 * catalogue_changes before committing. stamp() exposes that count so open windows can tell the
 * catalogue changed; service intervals go through ReminderStore.
 */
#include "CatalogueStore.h"

#include "Database.h"
#include "DbSession.h"
#include "ReminderStore.h"
#include "core/Amounts.h"
#include "core/Counted.h"
#include "core/ModelRange.h"

#include <QCryptographicHash>
#include <QHash>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

const QString CatalogueStore::ChangesTable = QStringLiteral("catalogue_changes");
const QString CatalogueStore::ConflictText =
    QStringLiteral("The catalogue was changed by someone else since it was read");

// Callers tell a stale-data refusal from other failures by this prefix: writeItems and
// applyPriceChanges start their conflict messages with ConflictText, and a success never counts as
// a conflict.
bool CatalogueStore::isConflict(const Status& status)
{
    return !status.ok() && status.error().startsWith(ConflictText);
}

namespace {

using Model = CatalogueStore::Model;

// The stored rows of an item table.
struct StoredTable {
    QStringList columns; // the first ModelRange::ItemTableColumns column names
    std::vector<CatalogueItem> items;
    // Hex SHA-256 of every stored value; writeItems compares it with the version the caller got
    // from readItems.
    QString version;
};

Result<DbSession*> sessionOf(Database& database)
{
    return database.connection();
}

Result<bool> hasModelTable(DbSession& session)
{
    // Any kind other than "table" counts as no model table, including the empty kind that
    // countChange and stamp treat as absent.
    const Result<QString> kind = session.tableKind(QStringLiteral("models"));
    if (!kind)
        return Result<bool>::failure(kind.error());
    return Result<bool>::success(kind.value() == QLatin1String("table"));
}

// Builds the models in ModelRange order, car type by car type. Each one has id 0 and is active,
// and its item table is the range's mapped name or, lacking one, the model key itself.
// putIntervalsOf skips id 0, so these models never get intervals.
std::vector<Model> fixedRange()
{
    std::vector<Model> models;
    const QStringList types = ModelRange::carTypes();
    for (int t = 0; t < types.size(); ++t) {
        for (const QString& engine : ModelRange::enginesOf(t)) {
            const QString key = ModelRange::modelKey(types[t], engine);
            models.push_back(
                {0, types[t], engine, ModelRange::itemTableFor(key).value_or(key), false});
        }
    }
    return models;
}

Result<std::vector<Model>> readModels(DbSession& session, bool withRetired)
{
    using R = Result<std::vector<Model>>;
    const Result<bool> has = hasModelTable(session);
    if (!has)
        return R::failure(has.error());
    // A file without a models table lists the fixed range whatever withRetired asks, since that
    // range has no retired models.
    if (!has.value())
        return R::success(fixedRange());
    QSqlQuery query = session.query();
    // Ordering by position keeps the list order that saved jobs rely on; model_id breaks ties.
    if (!session.exec(query, QStringLiteral("SELECT model_id, car_type, engine, item_table, "
                                            "retired FROM models ORDER BY position, model_id")))
        return R::failure(session.error());
    std::vector<Model> models;
    while (query.next()) {
        Model model{query.value(0).toLongLong(), query.value(1).toString(),
                    query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toInt() != 0};
        if (withRetired || !model.retired)
            models.push_back(std::move(model));
    }
    return R::success(std::move(models));
}

// The table, when it is the item table of a model (retired ones too); else why not.
Status checkItemTable(DbSession& session, const QString& table)
{
    // The name's form is checked before any query. It must then equal, case included, the item
    // table of some model, retired models included.
    if (const std::optional<QString> problem = ModelRange::tableNameProblem(table))
        return Status::failure(*problem);
    const Result<std::vector<Model>> models = readModels(session, true);
    if (!models)
        return Status::failure(models.error());
    for (const Model& model : models.value()) {
        if (model.itemTable == table)
            return Status::success();
    }
    return Status::failure(QStringLiteral("\"%1\" is not the item table of any model.").arg(table));
}

QString columnList(DbSession& session, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(session.database().driver()->escapeIdentifier(column, QSqlDriver::FieldName));
    return quoted.join(QStringLiteral(", "));
}

// Every row of a checked item table, and the digest of what is stored.
Result<StoredTable> readStored(DbSession& session, const QString& table)
{
    using R = Result<StoredTable>;
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                 .arg(session.quotedTable(table), session.insertionOrder())))
        return R::failure(session.error());
    const QSqlRecord record = query.record();
    const int columns = record.count();
    // A table with fewer columns than the catalogue needs is refused. Extra columns are allowed
    // and go into the digest, though not into the items.
    if (columns < ModelRange::ItemTableColumns)
        return R::failure(
            QStringLiteral("The item table \"%1\" has %2 instead of %3.")
                .arg(table, counted(columns, QStringLiteral("column"), QStringLiteral("columns")))
                .arg(ModelRange::ItemTableColumns));
    StoredTable stored;
    for (int c = 0; c < ModelRange::ItemTableColumns; ++c)
        stored.columns.append(record.fieldName(c));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The digest starts with the column count, so a table that gained or lost a column gets a new
    // version even when its values are the same.
    digest.addData(QByteArray::number(columns));
    const auto text = [&query](int column) { return query.value(column).toString(); };
    while (query.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant value = query.value(c);
            // Each value is framed: "N;" for NULL, otherwise "T", its UTF-8 byte length and ":"
            // before the bytes, and each row ends with "|". Example: "ab","c" feeds "T2:abT1:c|"
            // while "a","bc" feeds "T1:aT2:bc|", so moving text between columns changes the
            // digest, and a NULL differs from an empty string.
            if (value.isNull()) {
                digest.addData(QByteArrayView("N;"));
                continue;
            }
            const QByteArray bytes = value.toString().toUtf8();
            digest.addData(QByteArray("T") + QByteArray::number(bytes.size()) + ':');
            digest.addData(bytes);
        }
        digest.addData(QByteArrayView("|"));
        CatalogueItem item;
        // Columns map by position: 0 is the item number, 1 to 3 are the three service marks (set
        // only when the text is exactly "v"), 4 to 8 are name, part number, quantity, unit and
        // unit price, and 10 is the total factor. Columns 9 and 11 hold derived amounts and are
        // not read; writes recompute them.
        item.itemNo = query.value(0).toInt();
        for (int s = 0; s < 3; ++s)
            item.marks[s] = text(1 + s) == QLatin1String("v");
        item.name = text(4);
        item.partNumber = text(5);
        item.quantity = text(6);
        item.unit = text(7);
        item.unitPrice = text(8);
        item.totalFactor = text(10);
        stored.items.push_back(std::move(item));
    }
    stored.version = QString::fromLatin1(digest.result().toHex());
    return R::success(std::move(stored));
}

// The item tables a price change covers: one model's, or those of every model in the lists.
Result<QStringList> tablesOf(DbSession& session, const std::optional<QString>& table)
{
    using R = Result<QStringList>;
    // A named table must belong to a model, retired or not. Without a name, only the tables of
    // active models are covered, in list order, so a change for all never reaches a retired model.
    if (table) {
        const Status known = checkItemTable(session, *table);
        if (!known)
            return R::failure(known.error());
        return R::success({*table});
    }
    const Result<std::vector<Model>> models = readModels(session, false);
    if (!models)
        return R::failure(models.error());
    QStringList tables;
    for (const Model& model : models.value())
        tables.append(model.itemTable);
    return R::success(tables);
}

// Whether a table of that name exists already, in any case (the engine ignores case).
Result<bool> tableExists(DbSession& session, const QString& table)
{
    return session.hasNameInAnyCase(table);
}

// Refuses names that cannot make a model or that another model has.
Status checkNewNames(DbSession& session, const QString& carType, const QString& engine,
                     qint64 exceptId)
{
    // The form of the names is checked first. addModel passes -1 as exceptId; renameModel passes
    // the model's own id so that its current table does not count against it.
    if (const std::optional<QString> problem = ModelRange::modelNameProblem(carType, engine))
        return Status::failure(*problem);
    const Result<std::vector<Model>> models = readModels(session, true);
    if (!models)
        return Status::failure(models.error());
    const QString table = ModelRange::itemTableOf(carType, engine);
    for (const Model& model : models.value()) {
        if (model.id == exceptId)
            continue;
        // The clash test is on the derived item table name, ignoring case, and it covers retired
        // models, since a retired model still owns its table.
        if (model.itemTable.compare(table, Qt::CaseInsensitive) == 0)
            return Status::failure(
                QStringLiteral("There is a model %1 %2 already%3; its item table \"%4\" has the "
                               "same name.")
                    .arg(model.carType, model.engine,
                         model.retired ? QStringLiteral(" (retired)") : QString(),
                         model.itemTable));
    }
    return Status::success();
}

Status refusal(DbSession& session)
{
    return Status::failure(session.error());
}

// Raises the count of the catalogue's changes, within the change's transaction: every window
// that loaded items before sees the change at its next look (RepairCatalogue). A database of a
// layout before the count has nothing to raise.
bool countChange(DbSession& session)
{
    // A failed lookup fails the whole write; an empty kind means the file has no count table,
    // which is not an error.
    const Result<QString> kind = session.tableKind(CatalogueStore::ChangesTable);
    if (!kind)
        return false;
    if (kind.value().isEmpty())
        return true;
    QSqlQuery raise = session.query();
    // Every row is raised, so stamp's max(changes) grows by one however many rows there are.
    if (!session.exec(raise, QStringLiteral("UPDATE %1 SET changes = changes + 1")
                                 .arg(session.quotedTable(CatalogueStore::ChangesTable))))
        return false;
    if (raise.numRowsAffected() > 0)
        return true;
    // The row was taken away: the count starts again above any a window can hold.
    QSqlQuery first = session.query();
    return session.exec(first, QStringLiteral("INSERT INTO %1 (changes) VALUES (1)")
                                   .arg(session.quotedTable(CatalogueStore::ChangesTable)));
}

// Prepares and runs a statement with bound values.
bool run(DbSession& session, const QString& statement, const QVariantList& values)
{
    // Values are bound positionally to the ? marks, in list order.
    QSqlQuery query = session.query();
    // A statement without values runs as it is: a server prepares no table changes.
    if (values.isEmpty())
        return session.exec(query, statement);
    if (!query.prepare(statement))
        return session.exec(query); // records the engine's reason
    for (const QVariant& value : values)
        query.addBindValue(value);
    return session.exec(query);
}

// Only a file with a models table can have its models changed; a file without one lists the fixed
// range, which has no rows to change.
Result<DbSession*> writableModels(Database& database)
{
    const Result<DbSession*> connection = sessionOf(database);
    if (!connection)
        return connection;
    const Result<bool> has = hasModelTable(*connection.value());
    if (!has)
        return Result<DbSession*>::failure(has.error());
    if (!has.value())
        return Result<DbSession*>::failure(
            QStringLiteral("This database file has no model table; its models cannot be "
                           "changed."));
    return connection;
}

Result<Model> modelById(DbSession& session, qint64 id)
{
    // Retired models are included so they can be renamed or restored; a miss is reported as a
    // removal by someone else.
    const Result<std::vector<Model>> models = readModels(session, true);
    if (!models)
        return Result<Model>::failure(models.error());
    for (const Model& model : models.value()) {
        if (model.id == id)
            return Result<Model>::success(model);
    }
    return Result<Model>::failure(
        QStringLiteral("The model was removed by someone else meanwhile; nothing was changed."));
}

// Puts a model's intervals in place inside the caller's transaction: those given, those of the
// model whose item table is copied (none when it has none), or nothing at all on a file that
// keeps no intervals.
Status
putIntervalsOf(DbSession& session, const QString& itemTable,
               std::optional<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>> intervals,
               const std::optional<QString>& copyFromTable = std::nullopt)
{
    const Result<QString> kind = session.tableKind(QStringLiteral("service_intervals"));
    if (!kind)
        return Status::failure(kind.error());
    // Without a service_intervals table, explicit intervals are refused, but asking for none
    // succeeds, so saves without intervals and copies still work on such files.
    if (kind.value() != QLatin1String("table"))
        return intervals ? Status::failure(QStringLiteral("This database file keeps no service "
                                                          "intervals; it was not brought up to "
                                                          "date."))
                         : Status::success();
    const Result<std::vector<Model>> models = readModels(session, true);
    if (!models)
        return Status::failure(models.error());
    // Maps an item table to its model id and skips fixed-range models with id 0. The models are
    // read inside the caller's transaction, so a model that addModel has just inserted is found.
    const auto idOf = [&models](const QString& table) -> std::optional<qint64> {
        for (const Model& model : models.value())
            if (model.itemTable == table && model.id != 0)
                return model.id;
        return std::nullopt;
    };
    // When copying, the source's stored intervals replace any given ones. A source with no stored
    // entry leaves intervals unset, and the function then succeeds without writing any.
    if (copyFromTable) {
        const Result<std::vector<ModelIntervals>> stored = ReminderStore::modelIntervals(session);
        if (!stored)
            return Status::failure(stored.error());
        const std::optional<qint64> source = idOf(*copyFromTable);
        for (const ModelIntervals& model : stored.value())
            if (source && model.modelId == *source)
                intervals = model.services;
    }
    if (!intervals)
        return Status::success();
    const std::optional<qint64> id = idOf(itemTable);
    if (!id)
        return Status::failure(
            QStringLiteral("\"%1\" is not the item table of any model.").arg(itemTable));
    return ReminderStore::putIntervals(session, *id, *intervals);
}

// The models of the lists. Without a file to read (none yet, or one that cannot be opened) the
// lists show the fixed range, as they did before the range was kept in the file.
Result<std::vector<Model>> listedModels(Database& database, bool withRetired = false)
{
    // Only a failed connection falls back to the fixed range; a connection whose query fails
    // returns that failure.
    const Result<DbSession*> connection = sessionOf(database);
    if (!connection)
        return Result<std::vector<Model>>::success(fixedRange());
    return readModels(*connection.value(), withRetired);
}

// The list entries of the models' car types (carType empty) or of one car type's engines.
std::vector<CatalogueStore::ListEntry> entriesOf(const std::vector<Model>& models,
                                                 const std::optional<QString>& carType)
{
    // Names keep the order of their first model. An entry is retired only while every model with
    // that name is retired: (A, x, retired) followed by (A, y, active) gives one entry A that is
    // not retired.
    std::vector<CatalogueStore::ListEntry> entries;
    for (const Model& model : models) {
        if (carType && model.carType != *carType)
            continue;
        const QString& name = carType ? model.engine : model.carType;
        auto known =
            std::find_if(entries.begin(), entries.end(),
                         [&](const CatalogueStore::ListEntry& e) { return e.name == name; });
        if (known == entries.end())
            entries.push_back({name, model.retired});
        else
            known->retired = known->retired && model.retired;
    }
    return entries;
}

} // namespace

// The decimal places are read once here and used for every amount this store computes on save.
CatalogueStore::CatalogueStore(Database& database)
    : m_database(database)
    , m_places(RegionalFormat::system().decimalPlaces)
{}

// Unlike the list helpers, a missing connection is a failure here rather than the fixed range.
Result<std::vector<CatalogueStore::Model>> CatalogueStore::models(bool withRetired) const
{
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return Result<std::vector<Model>>::failure(connection.error());
    return readModels(*connection.value(), withRetired);
}

QStringList CatalogueStore::carTypes() const
{
    // Active models only: each car type appears once, in the order of its first model. Any read
    // failure gives an empty list.
    QStringList types;
    const Result<std::vector<Model>> listed = listedModels(m_database);
    if (!listed)
        return types;
    for (const Model& model : listed.value()) {
        if (!types.contains(model.carType))
            types.append(model.carType);
    }
    return types;
}

QStringList CatalogueStore::enginesOf(int carTypeIndex) const
{
    // The index is a position among active car types, as carTypes() gives them; the models are
    // read a second time to find the engines.
    const QStringList types = carTypes();
    if (carTypeIndex < 0 || carTypeIndex >= types.size())
        return {};
    QStringList engines;
    const Result<std::vector<Model>> listed = listedModels(m_database);
    if (!listed)
        return engines;
    for (const Model& model : listed.value()) {
        if (model.carType == types[carTypeIndex])
            engines.append(model.engine);
    }
    return engines;
}

// Retired models are kept, so the entries hold the positions that saved jobs rely on; each entry
// carries its retired flag.
std::vector<CatalogueStore::ListEntry> CatalogueStore::carTypeEntries() const
{
    const Result<std::vector<Model>> all = listedModels(m_database, true);
    return all ? entriesOf(all.value(), std::nullopt) : std::vector<ListEntry>();
}

std::vector<CatalogueStore::ListEntry> CatalogueStore::engineEntries(int carTypeIndex) const
{
    const Result<std::vector<Model>> all = listedModels(m_database, true);
    if (!all)
        return {};
    // Here the index counts car type entries including retired ones, unlike enginesOf.
    const std::vector<ListEntry> types = entriesOf(all.value(), std::nullopt);
    if (carTypeIndex < 0 || carTypeIndex >= int(types.size()))
        return {};
    return entriesOf(all.value(), types[std::size_t(carTypeIndex)].name);
}

std::optional<QString> CatalogueStore::itemTableFor(const QString& modelKey) const
{
    // Matches the key of each listed model, retired ones included, and takes the first match; a
    // failed read or no match gives nullopt.
    const Result<std::vector<Model>> listed = listedModels(m_database, true);
    if (!listed)
        return std::nullopt;
    for (const Model& model : listed.value()) {
        if (ModelRange::modelKey(model.carType, model.engine) == modelKey)
            return model.itemTable;
    }
    return std::nullopt;
}

Status CatalogueStore::readItemTable(const QString& table, ItemGrid& grid) const
{
    // The connection may write: its first read rolls back what a program killed in the middle
    // of a save left unfinished, where a read-only one would fail. It writes nothing else.
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return Status::failure(connection.error());
    return readItemTable(*connection.value(), table, grid);
}

Status CatalogueStore::readItemTable(DbSession& session, const QString& table, ItemGrid& grid)
{
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                 .arg(session.quotedTable(table), session.insertionOrder())))
        return Status::failure(session.error());
    const int columns = query.record().count();
    if (columns < ModelRange::ItemTableColumns)
        return Status::failure(
            QStringLiteral("it has %1 instead of %2")
                .arg(counted(columns, QStringLiteral("column"), QStringLiteral("columns")))
                .arg(ModelRange::ItemTableColumns));
    int row = 0;
    bool anyRow = false;
    // At most ItemGrid::Rows rows fill the grid, and the first row whose name is NULL or empty
    // ends the reading, so any rows after it are not shown.
    while (row < ItemGrid::Rows && query.next()) {
        anyRow = true;
        const QVariant name = query.value(ItemGrid::Name);
        if (name.isNull() || name.toString().isEmpty())
            break;
        for (int column = 0; column < ModelRange::ItemTableColumns; ++column) {
            const QVariant value = query.value(column);
            // NULL cells show as "**", so a missing value looks different from an empty one in the
            // grid.
            grid.cell(row, column) = value.isNull() ? QStringLiteral("**") : value.toString();
        }
        ++row;
    }
    // Only a table with no rows at all fails; when the first row has an empty name, the read
    // succeeds without writing any grid row.
    if (!anyRow)
        return Status::failure(QStringLiteral("it has no rows"));
    return Status::success();
}

Result<std::map<std::pair<int, int>, QString>>
CatalogueStore::itemTablesByPosition(DbSession& session)
{
    using R = Result<std::map<std::pair<int, int>, QString>>;
    const Result<std::vector<Model>> models = readModels(session, true);
    if (!models)
        return R::failure(models.error());
    // The positions of the main window's lists, retired entries keeping theirs.
    const std::vector<ListEntry> carTypes = entriesOf(models.value(), std::nullopt);
    std::map<std::pair<int, int>, QString> tables;
    for (int type = 0; type < int(carTypes.size()); ++type) {
        const std::vector<ListEntry> engines =
            entriesOf(models.value(), carTypes[std::size_t(type)].name);
        // Each model gets the pair of its car type's entry index and its engine's index within
        // that car type. Example: models A/x, A/y (retired) and B/z give (0,0) for x, (0,1) for y
        // and (1,0) for z; emplace keeps the first table for a pair.
        for (const Model& model : models.value()) {
            if (model.carType != carTypes[std::size_t(type)].name)
                continue;
            for (int engine = 0; engine < int(engines.size()); ++engine) {
                if (engines[std::size_t(engine)].name == model.engine)
                    tables.emplace(std::pair{type, engine}, model.itemTable);
            }
        }
    }
    return R::success(std::move(tables));
}

Result<CatalogueStamp> CatalogueStore::stamp() const
{
    using R = Result<CatalogueStamp>;
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    CatalogueStamp stamp;
    // The stamp carries the database's generation whatever the count table holds.
    stamp.connection = m_database.generation();
    const Result<QString> kind = session.tableKind(ChangesTable);
    if (!kind)
        return R::failure(kind.error());
    // With no count table, changes keeps its default value.
    if (kind.value().isEmpty())
        return R::success(stamp);
    QSqlQuery query = session.query();
    if (!session.exec(
            query,
            QStringLiteral("SELECT max(changes) FROM %1").arg(session.quotedTable(ChangesTable))) ||
        !query.next())
        return R::failure(session.error());
    // An empty count table gives max NULL, which is read as 0.
    stamp.changes = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
    return R::success(stamp);
}

Result<CatalogueContents> CatalogueStore::readItems(const QString& table) const
{
    using R = Result<CatalogueContents>;
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    // The table is checked before it is read; the version returned is the one writeItems expects
    // back.
    const Status known = checkItemTable(session, table);
    if (!known)
        return R::failure(known.error());
    Result<StoredTable> stored = readStored(session, table);
    if (!stored)
        return R::failure(stored.error());
    return R::success({std::move(stored.value().items), stored.value().version});
}

Status CatalogueStore::writeItems(
    const QString& table, const std::vector<CatalogueItem>& items, const QString& expectedVersion,
    const std::optional<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>>& intervals)
{
    // Items are checked against ItemRules before any database work, and all problems come back
    // joined by newlines.
    const QStringList problems = ItemRules::check(items);
    if (!problems.isEmpty())
        return Status::failure(problems.join(QLatin1Char('\n')));
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    const Status known = checkItemTable(session, table);
    if (!known)
        return known;
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    // The table is read again inside the transaction, so the comparison below sees the rows as
    // they stand now, not as the caller read them.
    const Result<StoredTable> stored = readStored(session, table);
    if (!stored)
        return Status::failure(stored.error());
    // Any difference in the digest refuses the save, including a save made from another window of
    // this program.
    if (stored.value().version != expectedVersion)
        return Status::failure(
            ConflictText +
            QStringLiteral(": the items of %1 were saved from another window or seat. Reload "
                           "them to see that change; your changes were not saved.")
                .arg(table));
    const QString quoted = session.quotedTable(table);
    // All rows are replaced: the table is emptied, then each item is inserted in the order given.
    if (!run(session, QStringLiteral("DELETE FROM %1").arg(quoted), {}))
        return refusal(session);
    // The twelve placeholders are the item number, the three marks, name, part number, quantity,
    // unit, unit price, line amount, total factor and factored amount; the columns are named by
    // the stored column names read earlier.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?)")
                               .arg(quoted, columnList(session, stored.value().columns));
    for (const CatalogueItem& item : items) {
        QVariantList values{item.itemNo};
        // A set mark is stored as "v" and a clear one as NULL, which is how readStored reads them.
        for (const bool mark : item.marks)
            values.append(mark ? QVariant(QStringLiteral("v")) : QVariant());
        // The line and factored amounts are computed here from the item with the store's decimal
        // places, so the stored amounts follow the stored price and quantity.
        values << item.name << item.partNumber << item.quantity << item.unit << item.unitPrice
               << item.lineAmount(m_places) << item.totalFactor << item.factoredAmount(m_places);
        if (!run(session, insert, values))
            return refusal(session);
    }
    if (intervals) {
        if (const Status put = putIntervalsOf(session, table, intervals); !put)
            return put;
    }
    // The count rises inside the same transaction as the rows, so a failed commit changes neither
    // the items nor the count.
    if (!countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

QString CatalogueStore::itemTableStatement(const QString& quotedName)
{
    // Every column except item_no is text, so amounts and marks are stored as strings; addModel
    // passes this statement through session.adapted before running it.
    return QStringLiteral("CREATE TABLE %1 (item_no INTEGER PRIMARY KEY, oil_service VARCHAR(8), "
                          "inspection_1 VARCHAR(8), inspection_2 VARCHAR(8), item_name "
                          "VARCHAR(255), part_number VARCHAR(64), quantity VARCHAR(32), unit "
                          "VARCHAR(16), unit_price VARCHAR(32), line_amount VARCHAR(32), "
                          "total_factor VARCHAR(32), factored_amount VARCHAR(32))")
        .arg(quotedName);
}

Status CatalogueStore::addModel(const QString& carType, const QString& engine,
                                std::optional<QString> copyFromTable)
{
    const Result<DbSession*> connection = writableModels(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    // The names are checked inside the transaction, so the models read are the same ones the new
    // row joins.
    if (const Status names = checkNewNames(session, carType, engine, -1); !names)
        return names;
    const QString table = ModelRange::itemTableOf(carType, engine);
    // Table names are matched ignoring case, so a stray table that differs only in case also
    // blocks the add.
    const Result<bool> exists = tableExists(session, table);
    if (!exists)
        return Status::failure(exists.error());
    if (exists.value())
        return Status::failure(QStringLiteral("The file has a table \"%1\" already, which is no "
                                              "model's; choose other names.")
                                   .arg(table));
    QStringList copiedColumns;
    // The source must be a model's table. Only its first column names are kept, so they can be
    // selected in order into the new table.
    if (copyFromTable) {
        if (const Status known = checkItemTable(session, *copyFromTable); !known)
            return known;
        const Result<StoredTable> source = readStored(session, *copyFromTable);
        if (!source)
            return Status::failure(source.error());
        copiedColumns = source.value().columns;
    }
    // After the last model of the car type, or last of all.
    QSqlQuery place = session.query();
    // Example: with positions 1 to 5 and this car type's highest at 3, the result is 4; a new car
    // type goes after position 5, at 6; an empty models table gives 1.
    place.prepare(QStringLiteral("SELECT coalesce((SELECT max(position) FROM models WHERE "
                                 "car_type = ?), (SELECT max(position) FROM models), 0) + 1"));
    place.addBindValue(carType);
    if (!session.exec(place) || !place.next())
        return refusal(session);
    const qint64 position = place.value(0).toLongLong();
    // The position query is finished before the session runs the statements that follow.
    place.finish();
    // Rows at or after the new position move up by one first, so the insert takes a free position
    // and the list order stays unbroken.
    if (!run(session,
             QStringLiteral("UPDATE models SET position = position + 1 WHERE position >= ?"),
             {position}) ||
        !run(session,
             QStringLiteral("INSERT INTO models (position, car_type, engine, item_table) VALUES "
                            "(?, ?, ?, ?)"),
             {position, carType, engine, table}))
        return refusal(session);
    const QString quoted = session.quotedTable(table);
    if (!run(session, session.adapted(itemTableStatement(quoted)), {}))
        return refusal(session);
    // Rows are copied by column position, in insertion order, into the new table's columns in the
    // order itemTableStatement creates them.
    if (copyFromTable &&
        !run(session,
             QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3 ORDER BY %4")
                 .arg(quoted, columnList(session, copiedColumns),
                      session.quotedTable(*copyFromTable), session.insertionOrder()),
             {}))
        return refusal(session);
    // A copy follows the services of the model it copies; a new model those of the defaults.
    if (const Status put = putIntervalsOf(
            session, table,
            copyFromTable ? std::nullopt : std::optional(ServiceDue::defaultIntervals()),
            copyFromTable);
        !put)
        return put;
    // This point is reached only when the intervals were placed; on a file without
    // service_intervals, a new model that is not a copy stops there with the message that the file
    // was not brought up to date.
    if (!countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

Status CatalogueStore::renameModel(qint64 id, const QString& carType, const QString& engine)
{
    const Result<DbSession*> connection = writableModels(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    const Result<Model> model = modelById(session, id);
    if (!model)
        return Status::failure(model.error());
    // With the same names, nothing is written and the change count stays as it is.
    if (model->carType == carType && model->engine == engine)
        return Status::success();
    if (const Status names = checkNewNames(session, carType, engine, id); !names)
        return names;
    // A move to another car type is allowed only when no other model, retired or not, has the old
    // or the new car type name. Example: renaming the only model of A to a car type C that nothing
    // uses is allowed; renaming it to B when B exists is refused.
    if (carType != model->carType) {
        // Jobs store list positions: a model may take another car type name only where that
        // moves no other entry of the lists.
        const Result<std::vector<Model>> all = readModels(session, true);
        if (!all)
            return Status::failure(all.error());
        for (const Model& other : all.value()) {
            if (other.id == id)
                continue;
            if (other.carType == model->carType || other.carType == carType)
                return Status::failure(
                    QStringLiteral("%1 %2 cannot move to another car type: the saved jobs of "
                                   "the models beside it would name the wrong model. Add a "
                                   "model as a copy of it and retire this one instead")
                        .arg(model->carType, model->engine));
        }
    }
    const QString table = ModelRange::itemTableOf(carType, engine);
    // A new table name that is already taken, ignoring case, is refused; a name equal to the
    // current one ignoring case needs no check.
    if (table.compare(model->itemTable, Qt::CaseInsensitive) != 0) {
        const Result<bool> exists = tableExists(session, table);
        if (!exists)
            return Status::failure(exists.error());
        if (exists.value())
            return Status::failure(QStringLiteral("The file has a table \"%1\" already, which is "
                                                  "no model's; choose other names.")
                                       .arg(table));
    }
    // The engine takes a name that differs in case only for the same name, so such a rename
    // goes through a passing name.
    const auto rename = [&session](const QString& from, const QString& to) {
        return run(session,
                   QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                       .arg(session.quotedTable(from), session.quotedTable(to)),
                   {});
    };
    // Example: renaming Abc_x to abc_x goes from Abc_x to Abc_x_renamed, then to abc_x.
    const QString passing = model->itemTable + QStringLiteral("_renamed");
    const bool renamed = model->itemTable.compare(table, Qt::CaseInsensitive) == 0
                             ? rename(model->itemTable, passing) && rename(passing, table)
                             : rename(model->itemTable, table);
    // The models row takes the new names and table in the same transaction as the table rename.
    if (!renamed ||
        !run(session,
             QStringLiteral("UPDATE models SET car_type = ?, engine = ?, item_table = ? WHERE "
                            "model_id = ?"),
             {carType, engine, table, id}))
        return refusal(session);
    if (!countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

Status CatalogueStore::retireModel(qint64 id)
{
    const Result<DbSession*> connection = writableModels(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    const Result<Model> model = modelById(session, id);
    if (!model)
        return Status::failure(model.error());
    // Retiring a model that is already retired succeeds without writing or counting a change.
    if (model->retired)
        return Status::success();
    const Result<std::vector<Model>> listed = readModels(session, false);
    if (!listed)
        return Status::failure(listed.error());
    // The model is active at this point, so a single active model is this one, and retiring it
    // would leave the lists empty.
    if (listed->size() == 1)
        return Status::failure(QStringLiteral("%1 %2 is the last model in the lists; add another "
                                              "before retiring it.")
                                   .arg(model->carType, model->engine));
    // Only the flag changes: the item table and its rows stay, and the model keeps its position.
    if (!run(session, QStringLiteral("UPDATE models SET retired = 1 WHERE model_id = ?"), {id}) ||
        !countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

Status CatalogueStore::restoreModel(qint64 id)
{
    const Result<DbSession*> connection = writableModels(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    const Result<Model> model = modelById(session, id);
    if (!model)
        return Status::failure(model.error());
    // The current flag is not checked, so restoring an active model still writes and raises the
    // change count.
    if (!run(session, QStringLiteral("UPDATE models SET retired = 0 WHERE model_id = ?"), {id}) ||
        !countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

Result<PriceChanges> CatalogueStore::previewLabourRate(const QString& rate,
                                                       std::optional<QString> table)
{
    using R = Result<PriceChanges>;
    const QString newRate = rate.trimmed();
    // The rate is trimmed and must pass isDecimal without a sign; the message quotes the input as
    // it was typed.
    if (!Amounts::isDecimal(newRate, false))
        return R::failure(QStringLiteral("The labour rate \"%1\" is not an amount: digits, with "
                                         "\".\" before the decimals.")
                              .arg(rate));
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    const Result<QStringList> tables = tablesOf(session, table);
    if (!tables)
        return R::failure(tables.error());
    PriceChanges preview;
    preview.places = m_places;
    for (const QString& name : tables.value()) {
        const Result<StoredTable> stored = readStored(session, name);
        if (!stored)
            return R::failure(stored.error());
        for (const CatalogueItem& item : stored->items) {
            // Only wage items whose price Amounts::sameValue judges different from the new rate
            // are listed; the preview uses the store's decimal places.
            if (item.isWage() && !Amounts::sameValue(item.unitPrice, newRate))
                preview.changes.push_back({name, item.itemNo, item.name, item.unitPrice, newRate});
        }
    }
    return R::success(std::move(preview));
}

Result<PriceChanges> CatalogueStore::previewPercentage(const QString& percent,
                                                       std::optional<QString> table, int places)
{
    using R = Result<PriceChanges>;
    // The percentage is trimmed and may carry a "-". The check below adjusts 1 by it with six
    // places, and a result starting with "-" refuses it, with mid(1) dropping that sign from the
    // message. A percentage the adjustment cannot apply passes that check with an empty result.
    const QString change = percent.trimmed();
    if (!Amounts::isDecimal(change, true))
        return R::failure(QStringLiteral("The percentage \"%1\" is not a number: digits, with "
                                         "\".\" before the decimals and \"-\" to lower prices.")
                              .arg(percent));
    // A price lowered by more than all of it would be negative.
    if (Prices::adjusted(QStringLiteral("1"), change, 6)
            .value_or(QString())
            .startsWith(QLatin1Char('-')))
        return R::failure(
            QStringLiteral("Prices cannot be lowered by %1 %: that is more than all of them.")
                .arg(change.mid(1)));
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    const Result<QStringList> tables = tablesOf(session, table);
    if (!tables)
        return R::failure(tables.error());
    PriceChanges preview;
    // The places come from the caller, not from the store's regional setting, and travel with the
    // preview to applyPriceChanges.
    preview.places = places;
    for (const QString& name : tables.value()) {
        const Result<StoredTable> stored = readStored(session, name);
        if (!stored)
            return R::failure(stored.error());
        for (const CatalogueItem& item : stored->items) {
            // Items with blank names are skipped, and so are prices the adjustment cannot handle
            // or leaves at the same value.
            if (item.name.trimmed().isEmpty())
                continue;
            const std::optional<QString> adjusted =
                Prices::adjusted(item.unitPrice, change, places);
            if (adjusted && !Amounts::sameValue(*adjusted, item.unitPrice))
                preview.changes.push_back(
                    {name, item.itemNo, item.name, item.unitPrice, *adjusted});
        }
    }
    return R::success(std::move(preview));
}

Result<PriceChanges> CatalogueStore::previewPriceList(const std::vector<SupplierLine>& lines,
                                                      std::optional<QString> table)
{
    using R = Result<PriceChanges>;
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    const Result<QStringList> tables = tablesOf(session, table);
    if (!tables)
        return R::failure(tables.error());
    // All catalogues are read before matching, keyed by table name; the map orders them by name,
    // an order the sort below replaces.
    std::map<QString, std::vector<CatalogueItem>> catalogues;
    for (const QString& name : tables.value()) {
        Result<StoredTable> stored = readStored(session, name);
        if (!stored)
            return R::failure(stored.error());
        catalogues[name] = std::move(stored.value().items);
    }
    PriceChanges preview = SupplierPriceList::preview(catalogues, lines);
    preview.places = m_places;
    // In the order of the lists rather than of the table names.
    std::stable_sort(preview.changes.begin(), preview.changes.end(),
                     [&tables](const PriceChange& a, const PriceChange& b) {
                         // stable_sort keeps the preview's own order among the changes of one
                         // table.
                         return tables->indexOf(a.table) < tables->indexOf(b.table);
                     });
    return R::success(std::move(preview));
}

Status CatalogueStore::applyPriceChanges(const PriceChanges& changes)
{
    const Result<DbSession*> connection = sessionOf(m_database);
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    if (!session.begin())
        return refusal(session);
    RollbackGuard guard(session);
    // Each table is checked and read once per call, at its first change, inside the transaction.
    QHash<QString, StoredTable> tables;
    for (const PriceChange& change : changes.changes) {
        if (!tables.contains(change.table)) {
            if (const Status known = checkItemTable(session, change.table); !known)
                return known;
            const Result<StoredTable> stored = readStored(session, change.table);
            if (!stored)
                return Status::failure(stored.error());
            tables.insert(change.table, stored.value());
        }
        const StoredTable& stored = tables[change.table];
        const auto item =
            std::find_if(stored.items.begin(), stored.items.end(),
                         [&change](const CatalogueItem& it) { return it.itemNo == change.itemNo; });
        // The old price is compared as exact text, not by value, so any stored edit since the
        // preview refuses the whole batch.
        if (item == stored.items.end() || item->unitPrice != change.oldPrice)
            return Status::failure(
                ConflictText +
                QStringLiteral(": the price of item %1 (%2) of %3 is no longer %4. Preview the "
                               "change again; nothing was changed.")
                    .arg(change.itemNo)
                    .arg(change.name, change.table, change.oldPrice));
        // A price the item cannot take would leave its amounts empty.
        if (const QString problem =
                ItemRules::unitPriceProblem(change.newPrice, item->quantity, changes.places);
            !problem.isEmpty())
            return Status::failure(QStringLiteral("item %1 (%2) of %3 cannot take the price %4: "
                                                  "%5. Nothing was changed")
                                       .arg(change.itemNo)
                                       .arg(change.name, change.table, change.newPrice, problem));
        // The amounts are recomputed from a copy that carries the new price, using the preview's
        // places, so the line and factored amounts follow the price.
        CatalogueItem changed = *item;
        changed.unitPrice = change.newPrice;
        const QStringList& columns = stored.columns;
        // Columns 8, 9, 11 and 0 are named by their stored names, so the update matches the layout
        // that readStored saw.
        const auto column = [&session, &columns](int c) {
            return session.database().driver()->escapeIdentifier(columns[c], QSqlDriver::FieldName);
        };
        if (!run(session,
                 QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                     .arg(session.quotedTable(change.table), column(8), column(9), column(11),
                          column(0)),
                 {changed.unitPrice, changed.lineAmount(changes.places),
                  changed.factoredAmount(changes.places), change.itemNo}))
            return refusal(session);
    }
    // An empty change list still raises the change count and commits.
    if (!countChange(session) || !session.commit())
        return refusal(session);
    return Status::success();
}

Status CatalogueStore::exportItems(const QString& table, QIODevice& device, QChar separator,
                                   QChar decimalMark) const
{
    // readItems checks the table, so only a model's item table can be exported; a write failure
    // reports the device's own error text.
    const Result<CatalogueContents> contents = readItems(table);
    if (!contents)
        return Status::failure(contents.error());
    if (!SupplierPriceList::write(device, contents->items, separator, decimalMark, table))
        return Status::failure(
            QStringLiteral("The file could not be written: %1").arg(device.errorString()));
    return Status::success();
}

Result<ServiceDue::IntervalTable> CatalogueStore::serviceIntervals() const
{
    return ReminderStore(m_database).intervals();
}

Result<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>>
CatalogueStore::intervalsOf(qint64 modelId) const
{
    using R = Result<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>>;
    const Result<std::vector<ModelIntervals>> models = ReminderStore(m_database).modelIntervals();
    if (!models)
        return R::failure(models.error());
    for (const ModelIntervals& model : models.value())
        if (model.modelId == modelId)
            return R::success(model.services);
    // A model without stored intervals gets a value-initialised array rather than a failure.
    return R::success({});
}

Status CatalogueStore::writeIntervals(
    qint64 modelId, const std::array<ServiceDue::Interval, ServiceDue::ServiceCount>& services)
{
    return ReminderStore(m_database).writeIntervals(modelId, services);
}
