/*
 * Tests CatalogueStore against a new workshop database file for each test. It covers the car type
 * and engine lists, adding, renaming, retiring and restoring models, reading and writing item
 * tables under a version check, and previewing and applying price changes. init prepares the file
 * in a new temporary directory and sets amounts to two decimal places. Each refused operation
 * compares fingerprint(m_path) before and after, so a refusal must leave the file's fingerprint
 * unchanged. Conflicts come from a second Database and CatalogueStore opened on the same path in
 * an inner scope, which write first and are gone before the first store tries.
 */
#include "Fingerprint.h"
#include "core/ModelRange.h"
#include "store/CatalogueStore.h"
#include "store/Database.h"
#include "store/WorkshopDatabase.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Models = std::vector<CatalogueStore::Model>;

// The model range and the catalogue of each model as the file keeps them.
class tst_CatalogueStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void seededModelsAreTodaysLists();
    void fileOfTheFirstLayoutGetsTheModels();
    void addedModelJoinsItsCarType_data();
    void addedModelJoinsItsCarType();
    void refusedModelNamesChangeNothing_data();
    void refusedModelNamesChangeNothing();
    void renamedAndRetiredModels();
    void editedItemsAreStoredWithComputedAmounts();
    void refusedItemsChangeNothing();
    void saveAfterAnotherSeatsSaveIsAConflict();
    void labourRate();
    void percentageRounding();
    void priceListPreviewAndApply();
    void priceChangedSincePreviewIsAConflict();
    void exportReadsBackWithoutChanges();

private:
    std::vector<CatalogueItem> itemsOf(const QString& table) const;
    QString priceOf(const QString& table, int itemNo) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<CatalogueStore> m_store;
};

void tst_CatalogueStore::init()
{
    // The store was built on the database, so it is dropped first; the old temporary directory
    // goes when m_dir is replaced.
    m_store.reset();
    m_database.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = WorkshopDatabase::pathIn(m_dir->path());
    m_database = std::make_unique<Database>(m_path);
    // The file must prepare as usable before a store is built on it, or every test of that run
    // fails here.
    QVERIFY(m_database->prepare().usable());
    m_store = std::make_unique<CatalogueStore>(*m_database);
    // Two places fix the expected texts below, such as "219.45" and "30.75".
    m_store->setDecimalPlaces(2);
}

std::vector<CatalogueItem> tst_CatalogueStore::itemsOf(const QString& table) const
{
    const Result<CatalogueContents> contents = m_store->readItems(table);
    // A failed read gives an empty list, the same as an empty table, so tests that must tell the
    // two apart call readItems themselves.
    return contents ? contents->items : std::vector<CatalogueItem>{};
}

QString tst_CatalogueStore::priceOf(const QString& table, int itemNo) const
{
    for (const CatalogueItem& item : itemsOf(table)) {
        if (item.itemNo == itemNo)
            return item.unitPrice;
    }
    // An empty string means that no item of the table has that number.
    return QString();
}

void tst_CatalogueStore::seededModelsAreTodaysLists()
{
    QCOMPARE(m_store->carTypes(), ModelRange::carTypes());
    // The range runs from -1 to one past the last car type, so the out-of-range indexes at both
    // ends must also agree with ModelRange.
    for (int t = -1; t <= ModelRange::carTypes().size(); ++t)
        QCOMPARE(m_store->enginesOf(t), ModelRange::enginesOf(t));
    const Result<Models> models = m_store->models(true);
    QVERIFY(models);
    QStringList tables;
    for (const CatalogueStore::Model& model : models.value()) {
        tables.append(model.itemTable);
        QVERIFY(!model.retired);
        QCOMPARE(m_store->itemTableFor(ModelRange::modelKey(model.carType, model.engine)),
                 std::optional<QString>(model.itemTable));
    }
    QCOMPARE(tables, ModelRange::itemTables());
    // Lookup is by exact key: E32M60 matches no model (that engine appears as M60_1 and M60_2),
    // and e32m70 differs from the existing E32M70 only in case, yet neither is found.
    QCOMPARE(m_store->itemTableFor(QStringLiteral("E32M60")), std::nullopt);
    QCOMPARE(m_store->itemTableFor(QStringLiteral("e32m70")), std::nullopt);
}

void tst_CatalogueStore::fileOfTheFirstLayoutGetsTheModels()
{
    QTemporaryDir dir;
    const QString path = WorkshopDatabase::pathIn(dir.path());
    {
        // Without the model table the fixed range is shown and cannot be changed.
        Database first(path, {});
        QVERIFY(first.prepare().usable());
        CatalogueStore store(first);
        QCOMPARE(store.carTypes(), ModelRange::carTypes());
        QCOMPARE(store.enginesOf(2), ModelRange::enginesOf(2));
        // The first layout still lists all seven models of the fixed range, under id 0, and
        // refuses additions.
        QCOMPARE(store.models(true).value().size(), size_t(7));
        QCOMPARE(store.models(true).value().front().id, 0);
        QVERIFY(!store.addModel("E36", "M50").ok());
    }
    // Opening the same file with the default layout upgrades it, keeps a ".v1.bak" copy, and then
    // gives the same models as a newly seeded file, with ids from 1.
    Database database(path);
    QVERIFY(database.prepare().usable());
    QVERIFY(QFile::exists(path + QStringLiteral(".v1.bak")));
    CatalogueStore store(database);
    QCOMPARE(store.models(false).value(), m_store->models(false).value());
    QCOMPARE(store.models(false).value().front().id, 1);
}

void tst_CatalogueStore::addedModelJoinsItsCarType_data()
{
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("copyFrom"); // empty: an empty item table
    QTest::addColumn<QStringList>("carTypes");
    QTest::addColumn<int>("carTypeIndex");
    QTest::addColumn<QStringList>("engines");
    const QStringList today = ModelRange::carTypes();
    // Each row gives the car type lists expected after the add. S38 joins the four E32 engines at
    // car type index 2, M30 joins E28 at index 0 after M20, and Z1 becomes a fifth car type at
    // index 4 with one engine.
    QTest::newRow("engine of a car type, copied")
        << "E32"
        << "S38"
        << "E32M70_ENG" << today << 2 << QStringList{"M30", "M60_1", "M60_2", "M70", "S38"};
    QTest::newRow("first car type, empty") << "E28"
                                           << "M30"
                                           << "" << today << 0 << QStringList{"M20", "M30"};
    QTest::newRow("new car type, empty")
        << "Z1"
        << "M20"
        << "" << (today + QStringList{"Z1"}) << 4 << QStringList{"M20"};
}

void tst_CatalogueStore::addedModelJoinsItsCarType()
{
    QFETCH(QString, carType);
    QFETCH(QString, engine);
    QFETCH(QString, copyFrom);
    const std::optional<QString> source =
        copyFrom.isEmpty() ? std::nullopt : std::optional<QString>(copyFrom);
    // idOf returns 0 when no model has that item table.
    const auto idOf = [this](const QString& table) {
        const Result<Models> models = m_store->models(true);
        for (const CatalogueStore::Model& model : models.value())
            if (model.itemTable == table)
                return model.id;
        return qint64(0);
    };
    // Intervals of the copied model that are not the defaults.
    const std::array<ServiceDue::Interval, ServiceDue::ServiceCount> own{
        ServiceDue::Interval{15000, std::nullopt}, ServiceDue::Interval{std::nullopt, 9},
        ServiceDue::Interval{}};
    // Only the source gets intervals that differ from the defaults, so the new model's intervals
    // show whether they were copied or defaulted.
    if (source)
        QVERIFY(m_store->writeIntervals(idOf(*source), own).ok());
    const Status added = m_store->addModel(carType, engine, source);
    QVERIFY2(added.ok(), qPrintable(added.error()));
    // A copy follows the services of its model, a new model the defaults.
    const auto intervals = m_store->intervalsOf(idOf(carType + engine + QStringLiteral("_ENG")));
    QVERIFY(intervals);
    QCOMPARE(intervals.value(), source ? own : ServiceDue::defaultIntervals());
    QTEST(m_store->carTypes(), "carTypes");
    QFETCH(int, carTypeIndex);
    QTEST(m_store->enginesOf(carTypeIndex), "engines");
    const QString table = carType + engine + QStringLiteral("_ENG");
    QCOMPARE(m_store->itemTableFor(carType + engine), std::optional<QString>(table));
    const std::vector<CatalogueItem> items = itemsOf(table);
    // This read proves the new table exists, which itemsOf cannot show when the table is empty.
    QVERIFY(m_store->readItems(table).ok());
    if (source)
        QCOMPARE(items, itemsOf(*source));
    else
        QVERIFY(items.empty());
    // The next start checks the new table too, and finds the file complete.
    m_store.reset();
    QVERIFY(Database(m_path).prepare().usable());
    QVERIFY(Database::requirementsOf(m_path).size() == 9);
}

void tst_CatalogueStore::refusedModelNamesChangeNothing_data()
{
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("copyFrom");
    QTest::addColumn<QString>("message");
    QTest::newRow("space") << "E 36"
                           << "M50"
                           << ""
                           << "\"E 36\" cannot be part of a model name: only the letters A to Z, "
                              "digits and \"_\" may be used, not a space.";
    QTest::newRow("quote and statement")
        << "E36"
        << "M50\";DROP"
        << ""
        << "\"M50\";DROP\" cannot be part of a model name: only the letters A to Z, digits and "
           "\"_\" may be used, not \"\"\".";
    QTest::newRow("no engine") << "E36"
                               << ""
                               << ""
                               << "The car type \"E36\" needs an engine to make a model.";
    // Collisions are judged on the item table name without regard to case: "e32" with "m30" and
    // "E3" with "2M30" both come to E32M30_ENG, which already exists.
    QTest::newRow("existing") << "E32"
                              << "M30"
                              << ""
                              << "There is a model E32 M30 already; its item table "
                                 "\"E32M30_ENG\" has the same name.";
    QTest::newRow("existing in other case")
        << "e32"
        << "m30"
        << ""
        << "There is a model E32 M30 already; its item table \"E32M30_ENG\" has the same name.";
    QTest::newRow("another model's key")
        << "E3"
        << "2M30"
        << ""
        << "There is a model E32 M30 already; its item table \"E32M30_ENG\" has the same name.";
    QTest::newRow("copy of no model") << "E36"
                                      << "M50"
                                      << "CustomData"
                                      << "\"CustomData\" is not the item table of any model.";
}

void tst_CatalogueStore::refusedModelNamesChangeNothing()
{
    QFETCH(QString, carType);
    QFETCH(QString, engine);
    QFETCH(QString, copyFrom);
    const QByteArray before = fingerprint(m_path);
    const Status added = m_store->addModel(
        carType, engine, copyFrom.isEmpty() ? std::nullopt : std::optional<QString>(copyFrom));
    QVERIFY(!added.ok());
    QTEST(added.error(), "message");
    QCOMPARE(fingerprint(m_path), before);
    // Renaming a model to such names is refused the same way.
    if (copyFrom.isEmpty()) {
        const Models models = m_store->models(false).value();
        QTEST(m_store->renameModel(models.back().id, carType, engine).error(), "message");
    }
    QCOMPARE(fingerprint(m_path), before);
}

void tst_CatalogueStore::renamedAndRetiredModels()
{
    const Models before = m_store->models(false).value();
    const CatalogueStore::Model e28 = before.front();
    const CatalogueStore::Model e34 = before.back();
    const std::vector<CatalogueItem> e34Items = itemsOf(e34.itemTable);

    // Renaming moves the item table with its items: E34M21_ENG holds what E34M20_ENG held, and the
    // old table can no longer be read.
    QVERIFY(m_store->renameModel(e34.id, "E34", "M21").ok());
    QCOMPARE(m_store->enginesOf(3), QStringList{"M21"});
    QCOMPARE(m_store->itemTableFor("E34M21"), std::optional<QString>("E34M21_ENG"));
    QCOMPARE(m_store->itemTableFor("E34M20"), std::nullopt);
    QCOMPARE(itemsOf("E34M21_ENG"), e34Items);
    QVERIFY(!m_store->readItems("E34M20_ENG").ok());

    // Names that differ in case only.
    const CatalogueStore::Model e30 = before[1];
    const std::vector<CatalogueItem> e30Items = itemsOf(e30.itemTable);
    // A rename that changes case only is accepted and found under the new spelling; renaming back
    // restores the list to ModelRange.
    QVERIFY(m_store->renameModel(e30.id, "e30", "m40").ok());
    QCOMPARE(m_store->itemTableFor("e30m40"), std::optional<QString>("e30m40_ENG"));
    QCOMPARE(itemsOf("e30m40_ENG"), e30Items);
    QVERIFY(m_store->renameModel(e30.id, "E30", "M40").ok());
    QCOMPARE(m_store->carTypes(), ModelRange::carTypes());

    // A model moving to another car type would move the list positions that saved jobs name.
    const CatalogueStore::Model e32m30 = before[2];
    const QByteArray unmoved = fingerprint(m_path);
    // A move to an existing car type (E34) and to a new one (E99) are refused alike, as is moving
    // E28 M20 under E30, and the file stays unchanged.
    for (const QString& carType : {QStringLiteral("E34"), QStringLiteral("E99")})
        QVERIFY(m_store->renameModel(e32m30.id, carType, "M30")
                    .error()
                    .startsWith("E32 M30 cannot move to another car type"));
    QVERIFY(!m_store->renameModel(e28.id, "E30", "M20").ok());
    QCOMPARE(fingerprint(m_path), unmoved);

    // Retiring drops E28 from carTypes, but carTypeEntries still has four entries, with E28
    // flagged true at its old place, so positions do not shift.
    QVERIFY(m_store->retireModel(e28.id).ok());
    QCOMPARE(m_store->carTypes(), (QStringList{"E30", "E32", "E34"}));
    // The lists keep the retired model's place, so saved jobs still name their models; its
    // item table is still found for them.
    using Entry = CatalogueStore::ListEntry;
    const std::vector<Entry> types = m_store->carTypeEntries();
    QCOMPARE(types.size(), size_t(4));
    QCOMPARE(types.front(), (Entry{"E28", true}));
    QCOMPARE(types[2], (Entry{"E32", false}));
    QCOMPARE(m_store->engineEntries(0), (std::vector<Entry>{{"M20", true}}));
    QCOMPARE(m_store->engineEntries(3), (std::vector<Entry>{{"M21", false}}));
    QCOMPARE(m_store->itemTableFor("E28M20"), std::optional<QString>("E28M20_ENG"));
    const Models all = m_store->models(true).value();
    QCOMPARE(all.size(), size_t(7));
    QVERIFY(all.front().retired);
    // models(false) leaves out the retired model; models(true) includes it.
    QCOMPARE(m_store->models(false).value().size(), size_t(6));
    // Its items stay, and the next start still finds the file complete.
    QVERIFY(!itemsOf(e28.itemTable).empty());
    m_store.reset();
    // The model tables pass a fresh prepare after the retirement; the store is then rebuilt on the
    // same m_database.
    QVERIFY(Database(m_path).prepare().usable());
    m_store = std::make_unique<CatalogueStore>(*m_database);

    QVERIFY(m_store->restoreModel(e28.id).ok());
    QCOMPARE(m_store->carTypes(), ModelRange::carTypes());
    // The last model in the lists stays.
    const Models listed = m_store->models(false).value();
    // All listed models except E34 are retired, so the final retirement meets the rule that one
    // model must stay listed.
    for (const CatalogueStore::Model& model : listed) {
        if (model.id != e34.id)
            QVERIFY(m_store->retireModel(model.id).ok());
    }
    const Status last = m_store->retireModel(e34.id);
    QCOMPARE(last.error(),
             QStringLiteral("E34 M21 is the last model in the lists; add another before retiring "
                            "it."));
    QCOMPARE(m_store->carTypes(), QStringList{"E34"});
    // An id that no model has is refused.
    QVERIFY(!m_store->retireModel(999).ok());
}

void tst_CatalogueStore::editedItemsAreStoredWithComputedAmounts()
{
    const QString table = QStringLiteral("E32M60_1_ENG");
    const Result<CatalogueContents> read = m_store->readItems(table);
    QVERIFY(read);
    std::vector<CatalogueItem> items = read->items;
    // The line amount is unit price times quantity, 31.35 x 7 = 219.45, and the factored amount
    // 263.34 is that times the item's factor.
    items[0].unitPrice = QStringLiteral("31.35");
    items[0].quantity = QStringLiteral("7");
    items[1].marks = {false, true, false};
    CatalogueItem added;
    added.itemNo = items.back().itemNo + 1;
    added.name = QStringLiteral("Bremsflüssigkeit – Prüfung");
    added.partNumber = QStringLiteral("GX-99");
    added.quantity = QStringLiteral("0.5");
    added.unit = QStringLiteral("h");
    added.unitPrice = QStringLiteral("60.5");
    added.totalFactor = QStringLiteral("1.2");
    items.push_back(added);
    // The written list both adds an item and drops one, and it reads back equal, so writeItems
    // replaces the whole table.
    items.erase(items.begin() + 2);
    const Status written = m_store->writeItems(table, items, read->version);
    QVERIFY2(written.ok(), qPrintable(written.error()));

    const Result<CatalogueContents> again = m_store->readItems(table);
    QCOMPARE(again->items, items);
    // Each write gives the table a new version; the conflict checks below rely on this.
    QVERIFY(again->version != read->version);
    // The main window sees the stored amounts.
    ItemGrid grid;
    QVERIFY(m_store->readItemTable(table, grid).ok());
    QCOMPARE(grid.cell(0, ItemGrid::LineAmount), QStringLiteral("219.45"));
    QCOMPARE(grid.cell(0, ItemGrid::FactoredAmount), QStringLiteral("263.34"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("**"));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("v"));
    const int last = int(items.size()) - 1;
    QCOMPARE(grid.cell(last, ItemGrid::Name), added.name);
    // For the added item, 60.5 x 0.5 = 30.25 and 30.25 x 1.2 = 36.30, kept at two places.
    QCOMPARE(grid.cell(last, ItemGrid::LineAmount), QStringLiteral("30.25"));
    QCOMPARE(grid.cell(last, ItemGrid::FactoredAmount), QStringLiteral("36.30"));
}

void tst_CatalogueStore::refusedItemsChangeNothing()
{
    const QString table = QStringLiteral("E28M20_ENG");
    const Result<CatalogueContents> read = m_store->readItems(table);
    std::vector<CatalogueItem> items = read->items;
    // A decimal comma and a negative quantity are two faults. The refusal lists both, one per
    // line, exactly as ItemRules::check gives them, and it is not reported as a conflict.
    items[1].unitPrice = QStringLiteral("12,50");
    items[2].quantity = QStringLiteral("-1");
    const QByteArray before = fingerprint(m_path);
    const Status written = m_store->writeItems(table, items, read->version);
    QVERIFY(!written.ok());
    QVERIFY(!CatalogueStore::isConflict(written));
    QCOMPARE(written.error().split(QLatin1Char('\n')), ItemRules::check(items));
    QCOMPARE(ItemRules::check(items).size(), 2);
    // An unknown table and a name that carries a quote are refused too, with the file unchanged.
    QVERIFY(!m_store->writeItems(QStringLiteral("CustomData"), read->items, read->version).ok());
    QVERIFY(
        !m_store->writeItems(QStringLiteral("E28M20_ENG\"; --"), read->items, read->version).ok());
    QCOMPARE(fingerprint(m_path), before);
}

void tst_CatalogueStore::saveAfterAnotherSeatsSaveIsAConflict()
{
    const QString table = QStringLiteral("E30M40_ENG");
    const Result<CatalogueContents> ours = m_store->readItems(table);
    {
        Database seat(m_path);
        CatalogueStore other(seat);
        Result<CatalogueContents> theirs = other.readItems(table);
        theirs.value().items[0].unitPrice = QStringLiteral("33");
        QVERIFY(other.writeItems(table, theirs->items, theirs->version).ok());
    }
    std::vector<CatalogueItem> mine = ours->items;
    mine[1].unitPrice = QStringLiteral("22");
    const QByteArray before = fingerprint(m_path);
    // Our version predates the other seat's write, so the save is a conflict that names the table;
    // the other seat's 33 stays and our 22 is not stored.
    const Status refused = m_store->writeItems(table, mine, ours->version);
    QVERIFY(CatalogueStore::isConflict(refused));
    QVERIFY(refused.error().contains(table));
    QCOMPARE(fingerprint(m_path), before);
    QCOMPARE(priceOf(table, 1), QStringLiteral("33"));
    // Reloaded, the change goes through.
    const Result<CatalogueContents> reloaded = m_store->readItems(table);
    std::vector<CatalogueItem> again = reloaded->items;
    again[1].unitPrice = QStringLiteral("22");
    // After a reload the version is current, so the write goes through with both changes kept.
    QVERIFY(m_store->writeItems(table, again, reloaded->version).ok());
    QCOMPARE(priceOf(table, 1), QStringLiteral("33"));
    QCOMPARE(priceOf(table, 2), QStringLiteral("22"));
}

void tst_CatalogueStore::labourRate()
{
    QCOMPARE(m_store->previewLabourRate("75,50", std::nullopt).error(),
             QStringLiteral("The labour rate \"75,50\" is not an amount: digits, with \".\" "
                            "before the decimals."));
    // For one table, the preview lists its three wage items, each with its old and new price,
    // starting with item 18.
    const Result<PriceChanges> one = m_store->previewLabourRate("75.50", "E28M20_ENG");
    QVERIFY(one);
    QCOMPARE(one->changes.size(), size_t(3));
    QCOMPARE(one->changes[0], (PriceChange{"E28M20_ENG", 18, "Oil service wage", "60", "75.50"}));

    const Result<PriceChanges> all = m_store->previewLabourRate("75.50", std::nullopt);
    // Over all seven item tables there are three wage items each, 21 in all.
    QCOMPARE(all->changes.size(), size_t(3 * 7));
    const QByteArray before = fingerprint(m_path);
    QVERIFY(m_store->applyPriceChanges(all.value()).ok());
    QVERIFY(fingerprint(m_path) != before);
    for (const QString& table : ModelRange::itemTables()) {
        for (const CatalogueItem& item : itemsOf(table))
            QCOMPARE(item.unitPrice == QLatin1String("75.50"), item.isWage());
    }
    ItemGrid grid;
    QVERIFY(m_store->readItemTable("E28M20_ENG", grid).ok());
    // Wage line amount 75.50 x 3.5 = 264.25; factored 264.25 x 1.2 = 317.10.
    QCOMPARE(grid.ofBox(20, ItemGrid::LineAmount), QStringLiteral("264.25")); // 3.5 h
    QCOMPARE(grid.ofBox(20, ItemGrid::FactoredAmount), QStringLiteral("317.10"));
    // Nothing left to change.
    QVERIFY(m_store->previewLabourRate("75.5", std::nullopt)->changes.empty());

    // A rate whose line amount no amount holds (3.5 hours of it) is refused when applied, and
    // nothing changes: no item is left with an empty amount.
    const Result<PriceChanges> huge = m_store->previewLabourRate("9999999999999", "E28M20_ENG");
    QVERIFY(huge && !huge->changes.empty());
    const QByteArray applied = fingerprint(m_path);
    const Status refused = m_store->applyPriceChanges(huge.value());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QLatin1String("the line amount is too large")),
             qPrintable(refused.error()));
    QCOMPARE(fingerprint(m_path), applied);
}

void tst_CatalogueStore::percentageRounding()
{
    // A decimal comma, -100.5 and a table that does not exist are each refused at preview.
    QVERIFY(!m_store->previewPercentage("2,5", std::nullopt, 2).ok());
    QVERIFY(!m_store->previewPercentage("-100.5", std::nullopt, 2).ok());
    QVERIFY(!m_store->previewPercentage("5", "NoTable_ENG", 2).ok());
    const Result<PriceChanges> raise = m_store->previewPercentage("2.5", "E28M20_ENG", 2);
    QVERIFY2(raise, qPrintable(raise.error()));
    QCOMPARE(raise->changes.size(), itemsOf("E28M20_ENG").size());
    // A raise of 2.5 percent makes 30 into 30.75. Halves round up: 35.875 becomes 35.88 and 5.125
    // becomes 5.13, not 5.12.
    QCOMPARE(raise->changes[0],
             (PriceChange{"E28M20_ENG", 1, "Engine oil 5W-40 synthetic", "30", "30.75"}));
    QCOMPARE(raise->changes[2].newPrice, QStringLiteral("35.88")); // 35.875
    QCOMPARE(raise->changes[3].newPrice, QStringLiteral("5.13"));  // 5.125
    // Nothing is stored before the changes are applied.
    QCOMPARE(priceOf("E28M20_ENG", 1), QStringLiteral("30"));
    QVERIFY(m_store->applyPriceChanges(raise.value()).ok());
    QCOMPARE(priceOf("E28M20_ENG", 3), QStringLiteral("35.88"));
    // Only the previewed table changed; E30M40_ENG still has 30.
    QCOMPARE(priceOf("E30M40_ENG", 1), QStringLiteral("30"));

    const Result<PriceChanges> whole = m_store->previewPercentage("-10", std::nullopt, 0);
    QCOMPARE(whole->places, 0);
    for (const PriceChange& change : whole->changes) {
        if (change.table == QLatin1String("E28M20_ENG") && change.itemNo == 3)
            QCOMPARE(change.newPrice, QStringLiteral("32")); // 32.292
    }
}

void tst_CatalogueStore::priceListPreviewAndApply()
{
    const SupplierPriceList::Parsed list = SupplierPriceList::parse(
        "Teil;Preis;Name\nGX-10-1020;21,5;Engine oil 15W-40\nGX-00-0000;3;Unknown\n");
    QVERIFY(list.ok());
    const Result<PriceChanges> preview = m_store->previewPriceList(list.lines, std::nullopt);
    QVERIFY(preview);
    QVERIFY(preview->changes.size() >= 2);
    QCOMPARE(preview->changes[0].table, QStringLiteral("E28M20_ENG"));
    // The part is in several models, at different prices.
    QStringList tables;
    for (const PriceChange& change : preview->changes) {
        QCOMPARE(change.oldPrice, priceOf(change.table, change.itemNo));
        QCOMPARE(change.newPrice, QStringLiteral("21.5"));
        tables.append(change.table);
    }
    QVERIFY(tables.contains(QStringLiteral("E30M40_ENG")));
    // Applied to one model, the others keep their prices.
    const Result<PriceChanges> one = m_store->previewPriceList(list.lines, tables.last());
    QVERIFY(one);
    // Limited to one table, the preview holds just as many changes as that table had in the
    // preview over all tables.
    QCOMPARE(one->changes.size(), size_t(tables.count(tables.last())));
    QCOMPARE(one->changes.front().table, tables.last());
    QCOMPARE(preview->unmatched, (std::vector<SupplierLine>{{3, "GX-00-0000", "3", "Unknown"}}));
    QVERIFY(m_store->applyPriceChanges(preview.value()).ok());
    for (const QString& table : tables) {
        for (const CatalogueItem& item : itemsOf(table)) {
            if (item.partNumber == QLatin1String("GX-10-1020")) {
                QCOMPARE(item.unitPrice, QStringLiteral("21.5"));
            }
        }
    }
    // Once the prices are applied, the same list finds nothing left to change.
    QVERIFY(m_store->previewPriceList(list.lines, std::nullopt)->changes.empty());
}

void tst_CatalogueStore::priceChangedSincePreviewIsAConflict()
{
    const Result<PriceChanges> preview = m_store->previewPercentage("10", std::nullopt, 2);
    QVERIFY(preview);
    {
        Database seat(m_path);
        CatalogueStore other(seat);
        Result<CatalogueContents> theirs = other.readItems("E34M20_ENG");
        theirs.value().items[0].unitPrice = QStringLiteral("99");
        QVERIFY(other.writeItems("E34M20_ENG", theirs->items, theirs->version).ok());
    }
    const QByteArray before = fingerprint(m_path);
    // One changed price among all the previewed tables refuses the whole set as a conflict naming
    // item 1. Nothing is applied, not even to E28M20_ENG, whose item 1 stays at 30.
    const Status applied = m_store->applyPriceChanges(preview.value());
    QVERIFY(CatalogueStore::isConflict(applied));
    QVERIFY2(applied.error().contains(QLatin1String("item 1")), qPrintable(applied.error()));
    QCOMPARE(fingerprint(m_path), before);
    QCOMPARE(priceOf("E28M20_ENG", 1), QStringLiteral("30"));
}

void tst_CatalogueStore::exportReadsBackWithoutChanges()
{
    for (const QString& table : ModelRange::itemTables()) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        // The export uses ";" between fields and "," as the decimal mark, and the parser reads
        // both back.
        QVERIFY(m_store->exportItems(table, file, QLatin1Char(';'), QLatin1Char(',')).ok());
        const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(file.data());
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.lines.size(), itemsOf(table).size());
        // The file names its model; read back into it, nothing changes. Other models may have
        // the same parts at other prices.
        QCOMPARE(parsed.models, QStringList{table});
        const Result<PriceChanges> preview = m_store->previewPriceList(parsed.lines, table);
        QVERIFY(preview->changes.empty());
        QVERIFY(preview->unmatched.empty());
    }
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // Exporting an item table that no model has is refused, here with the default marks.
    QVERIFY(!m_store->exportItems("NoSuch_ENG", file).ok());
}

QTEST_GUILESS_MAIN(tst_CatalogueStore)
#include "tst_CatalogueStore.moc"
