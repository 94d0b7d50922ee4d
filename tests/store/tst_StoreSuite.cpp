/*
 * Each test gets a freshly created target database, prepared through Database::prepare, with one
 * RecordStore and one CatalogueStore on it. Tests that play a second seat open their own Database
 * or DbSession on the same address. The tests cover exact text round trips, long text found
 * through the indexes, numbering, read-only connections, search order, covers and removals, item
 * lines, catalogue version conflicts, model changes, price changes, bringing older layouts up to
 * date, change stamps, and refusing damaged or foreign databases. Many tests take a byte dump with
 * contentsOf or tableContentsOf before a refused write and compare it afterwards to show nothing
 * was stored.
 */
#include "LongText.h"
#include "StoreContents.h"
#include "StoreTarget.h"
#include "TableContents.h"
#include "core/ModelRange.h"
#include "store/CatalogueStore.h"
#include "store/Database.h"
#include "store/RecordStore.h"
#include "store/ServerDialect.h"

#include <QDir>
#include <QTest>
#include <functional>
#include <memory>

// The record and catalogue stores as every window uses them, run once on an SQLite file and
// once on a PostgreSQL server database (GARVEX_STORE, see StoreTarget): both stores must
// behave alike.

namespace {
// Finds the id of the model whose item table is named table among the models listed by
// models(true); returns 0 when no model has that table.
qint64 modelIdOf(const CatalogueStore& catalogue, const QString& table)
{
    const Result<std::vector<CatalogueStore::Model>> models = catalogue.models(true);
    for (const CatalogueStore::Model& model : models.value())
        if (model.itemTable == table)
            return model.id;
    return 0;
}
} // namespace

class tst_StoreSuite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void longTextIsStoredAndFoundExactlyThroughTheIndexes();
    void sequenceNumbersAndFileNumbers();
    void aReadingConnectionWritesNothing();
    void searchesFindTheirJobsInTableOrder();
    void coverAndRemove();
    void itemLinesGoWithTheirJob();
    void catalogueItemsAndTheVersionConflict();
    void modelsAddedRenamedRetired();
    void priceChangesAndTheirConflict();
    void olderLayoutIsBroughtUpToDate();
    void olderJobsGetTheirLinesOnceAndKeepThem();
    void everyCatalogueChangeIsSeenByEverySeat();
    void layoutClaimedButNotHeldIsRefusedUnchanged_data();
    void layoutClaimedButNotHeldIsRefusedUnchanged();
    void databaseOfAnotherProgramIsRefusedUnchanged_data();
    void databaseOfAnotherProgramIsRefusedUnchanged();

private:
    // Declared in dependency order: the target, the database on its address, then the two stores
    // built on that database.
    std::unique_ptr<StoreTarget> m_target;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordStore> m_records;
    std::unique_ptr<CatalogueStore> m_catalogue;
};

void tst_StoreSuite::init()
{
    m_target = std::make_unique<StoreTarget>(StoreTarget::fromEnvironment());
    QVERIFY2(m_target->problem().isEmpty(), qPrintable(m_target->problem()));
    QVERIFY2(m_target->create(), qPrintable(m_target->problem()));
    m_database = std::make_unique<Database>(m_target->address());
    // The stores are built only after prepare reports the database usable.
    QVERIFY(m_database->prepare().usable());
    m_records = std::make_unique<RecordStore>(*m_database);
    m_catalogue = std::make_unique<CatalogueStore>(*m_database);
}

void tst_StoreSuite::cleanup()
{
    // Torn down in reverse order: the stores before the Database they were built on, and the
    // Database before the target whose address it uses.
    m_catalogue.reset();
    m_records.reset();
    m_database.reset();
    m_target.reset();
}

void tst_StoreSuite::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");
    // The rows cover SQL quoting, backslashes, LIKE wildcards, several scripts plus a character
    // outside the basic plane, tabs and newlines, a 10,000-character value, an empty string
    // distinct from Null, and spaces at both ends.
    QTest::newRow("quotes and SQL") << QStringLiteral("O'Brien \"; DROP TABLE models; --");
    QTest::newRow("backslashes") << QStringLiteral("C:\\jobs\\n\\\\x\\'");
    QTest::newRow("wildcards") << QStringLiteral("100% _a_ %");
    QTest::newRow("unicode") << QString::fromUtf8("陳 أحمد Ünlü 🚗 \t line\nbreak");
    QTest::newRow("10,000 characters") << QString(10000, QChar(u'ß'));
    QTest::newRow("empty, not null") << QStringLiteral("");
    QTest::newRow("spaces kept") << QStringLiteral("  AB 12  ");
}

void tst_StoreSuite::textRoundTripsExactly()
{
    QFETCH(QString, text);
    RecordRow row;
    row[FieldSlots::Licence] = text;
    row[FieldSlots::CustomerName] = text;
    row[FieldSlots::City] = text;
    // Telephone is set to Null so the test can check it comes back as Null, while the empty-string
    // row checks that "" comes back as "".
    row[FieldSlots::Telephone].reset();
    // One item line that carries the text in two of its text fields, so item lines are checked for
    // exact round trips too.
    const std::vector<JobItemLine> lines{{1, 4, text, text, "1", "2", "2", "1"}};
    const Result<qint64> sequence = m_records->append(row, lines);
    QVERIFY2(sequence, qPrintable(sequence.error()));
    // A job whose fields look like the text a wildcard would match.
    RecordRow decoy;
    // The decoy's licence contains the text with extra characters on both sides, so any wildcard,
    // contains or trimmed match would also find it. A count of one proves matching is by exact
    // value.
    decoy[FieldSlots::Licence] = QStringLiteral("xx") + text + QStringLiteral("x");
    decoy[FieldSlots::CustomerName] = QStringLiteral("A");
    QVERIFY(m_records->append(decoy).ok());

    const RecordRow stored = m_records->fetch(sequence.value()).value().value();
    QCOMPARE(stored[FieldSlots::Licence], std::optional<QString>(text));
    QCOMPARE(stored[FieldSlots::City], std::optional<QString>(text));
    QVERIFY(!stored[FieldSlots::Telephone].has_value());
    QCOMPARE(m_records->itemsOf(sequence.value()).value(), lines);
    // The text finds exactly its own job: no wildcards, no trimming, no case folding.
    const auto found = m_records->findByKeywords(
        "%1 AND %2", {{FieldSlots::Licence, text}, {FieldSlots::City, text}}, 10);
    QVERIFY2(found, qPrintable(found.error()));
    QCOMPARE(found->size(), size_t(1));
    QCOMPARE(found->front().sequence, sequence.value());
    QCOMPARE(found->front().licence, text);
    QCOMPARE(m_records->jobsOfLicence(text).value().size(), size_t(1));
    // The licence and customer lookups must also find only this job.
    QCOMPARE(m_records->findSame(text, text).value().size(), size_t(1));
}

// Each field an operator types takes 10,000 characters that do not compress, on a server as on a
// file (an index entry of a server takes about 2,700 bytes), and the lookups by such a value find
// exactly its job, not one that shares its first characters or all but its last, through the
// field's index.
void tst_StoreSuite::longTextIsStoredAndFoundExactlyThroughTheIndexes()
{
    using namespace FieldSlots;
    // Enough jobs before it that a keyword search goes through the indexes, not the first rows.
    QVERIFY(m_target->run(
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "2100) INSERT INTO \"CustomData\" (licence, distance, customer_name, "
                        "telephone, mobile, city, address, identity_no) SELECT 'L' || i, 'D' || "
                        "i, 'N' || i, 'T' || i, 'M' || i, 'C' || i, 'A' || i, 'I' || i FROM n"),
         QStringLiteral("ANALYZE")}));
    // The fields an operator types; each gets long text.
    const std::vector<int> typed{Licence, Distance, CustomerName, Telephone,
                                 Mobile,  City,     Address,      IdentityNumber};
    RecordRow job;
    RecordRow sameStart; // the first characters of the value (all an index entry holds)
    RecordRow sameButLast;
    for (const int slot : typed) {
        // The seed is the slot number, so each field gets different text.
        const QString text = incompressibleText(10000, quint32(slot));
        job[std::size_t(slot)] = text;
        // sameStart holds only the first IndexedPrefix characters of each value; sameButLast holds
        // the first 9,999 characters with an x appended. Both would collide with the job if
        // lookups compared only indexed prefixes.
        sameStart[std::size_t(slot)] = text.left(ServerDialect::IndexedPrefix);
        sameButLast[std::size_t(slot)] = text.left(9999) + QChar(u'x');
    }
    // The two near matches are saved one before and one after the job, so its sequence lies
    // between theirs.
    QVERIFY(m_records->append(sameStart).ok());
    const Result<qint64> sequence = m_records->append(job);
    QVERIFY2(sequence, qPrintable(sequence.error()));
    QVERIFY(m_records->append(sameButLast).ok());
    const RecordRow stored = m_records->fetch(sequence.value()).value().value();
    for (const int slot : typed)
        QCOMPARE(stored[std::size_t(slot)], job[std::size_t(slot)]);

    const bool server = m_target->kind() == StoreTarget::Kind::Server;
    // How often the indexes were used, on a server: the seat's connection hands its counts over
    // first.
    const auto indexScans = [&](const QStringList& indexes) -> qint64 {
        if (!server)
            return 0;
        DbSession* seat = m_database->connection().value();
        QSqlQuery flush = seat->query();
        if (!seat->exec(flush, QStringLiteral("SELECT pg_stat_force_next_flush()")))
            return -1;
        DbSession reader(m_target->address());
        QSqlQuery count = reader.query();
        if (!reader.exec(count, QStringLiteral("SELECT coalesce(sum(idx_scan), 0) FROM "
                                               "pg_stat_user_indexes WHERE indexrelname IN ('%1')")
                                    .arg(indexes.join(QStringLiteral("', '")))) ||
            !count.next())
            return -1;
        return count.value(0).toLongLong();
    };
    const auto text = [&](int slot) { return job[std::size_t(slot)].value(); };
    // Rows from a RecordRow result hold the sequence as text in slot 0; other result types carry a
    // sequence field.
    const auto sequences = [](const auto& found) {
        std::vector<qint64> numbers;
        for (const auto& one : found) {
            if constexpr (std::is_same_v<std::decay_t<decltype(one)>, RecordRow>)
                numbers.push_back(one[0].value_or(QString()).toLongLong());
            else
                numbers.push_back(one.sequence);
        }
        return numbers;
    };
    // A lookup to run, the indexes any of which may serve it, and the check's name for the failure
    // message.
    struct Lookup {
        QString what;
        QStringList indexes; // any of them may serve it
        std::function<std::vector<qint64>()> run;
    };
    std::vector<Lookup> lookups{
        {"jobs of the licence",
         {"customdata_licence_name"},
         [&] { return sequences(m_records->jobsOfLicence(text(Licence)).value()); }},
        {"jobs of the customer",
         {"customdata_telephone", "customdata_customer_name", "customdata_licence_name"},
         [&] {
             return sequences(
                 m_records->jobsOfCustomer(text(CustomerName), text(Telephone)).value());
         }},
        {"equal records",
         {"customdata_licence_name"},
         [&] { return sequences(m_records->findSame(text(Licence), text(CustomerName)).value()); }},
    };
    // One keyword search per typed field. Licence is served by the combined licence/name index;
    // every other field by customdata_ followed by its column name.
    for (const int slot : typed) {
        const QString index = slot == Licence
                                  ? QStringLiteral("customdata_licence_name")
                                  : QStringLiteral("customdata_") + FieldTable::field(slot).column;
        lookups.push_back(
            {QStringLiteral("search by ") + FieldTable::displayName(slot), {index}, [&, slot] {
                 return sequences(
                     m_records->findByKeywords("%1", {{slot, text(slot)}}, 10).value());
             }});
    }
    // Each lookup must return only the job's sequence. On a server it must also raise the scan
    // count of at least one of its indexes.
    for (const Lookup& lookup : lookups) {
        const qint64 before = indexScans(lookup.indexes);
        QCOMPARE(lookup.run(), std::vector<qint64>{sequence.value()});
        if (server)
            QVERIFY2(indexScans(lookup.indexes) > before, qPrintable(lookup.what));
    }
}

void tst_StoreSuite::sequenceNumbersAndFileNumbers()
{
    // An empty database gives F0001 and no last sequence.
    QCOMPARE(m_records->nextFileNumber().value(), QStringLiteral("F0001"));
    QVERIFY(!m_records->lastSequence().value().has_value());
    RecordRow row;
    const qint64 first = m_records->append(row).value();
    const qint64 second = m_records->append(row).value();
    QCOMPARE(second, first + 1);
    QCOMPARE(m_records->lastSequence().value(), std::optional<qint64>(second));
    // The next file number is derived from the last sequence: after sequences 1 and 2 it is F0003.
    // The "F000" prefix holds only while that number has one digit.
    QCOMPARE(m_records->nextFileNumber().value(), QStringLiteral("F000%1").arg(second + 1));
    // The highest sequence is removed, and the next append still gets second + 1.
    QVERIFY(m_records->remove(second).value());
    // A number once given is never given again.
    QCOMPARE(m_records->append(row).value(), second + 1);
    QVERIFY(!m_records->fetch(second).value().has_value());
}

// The connections of the counts and lists that read beside the window's may not write, on the
// server as little as on the file.
void tst_StoreSuite::aReadingConnectionWritesNothing()
{
    RecordRow row;
    const qint64 kept = m_records->append(row).value();
    // A session opened with read-only access, as the connections of counts and lists use.
    DbSession reader(m_target->address(), DbSession::Access::ReadOnly);
    QVERIFY2(reader.isOpen(), qPrintable(reader.error()));
    QSqlQuery remove = reader.query();
    // The DELETE must fail, and the kept job must still be there afterwards.
    QVERIFY(!reader.exec(
        remove, QStringLiteral("DELETE FROM %1").arg(reader.quotedTable(RecordStore::TableName))));
    QVERIFY(m_records->fetch(kept).value().has_value());
}

void tst_StoreSuite::searchesFindTheirJobsInTableOrder()
{
    // Ann is the customer of jobs 0, 2 and 4.
    const QStringList names{"Ann", "Bob", "Ann", "Cy", "Ann"};
    std::vector<qint64> sequences;
    for (int n = 0; n < names.size(); ++n) {
        RecordRow row;
        row[FieldSlots::CustomerName] = names[n];
        // Licence L-0 for the even-numbered jobs (0, 2, 4), L-1 for the odd ones.
        row[FieldSlots::Licence] = QStringLiteral("L-%1").arg(n % 2);
        row[FieldSlots::RecordDate] = QStringLiteral("2024/01/0%1").arg(n + 1);
        sequences.push_back(m_records->append(row).value());
    }
    const auto anns = m_records->findByKeywords("%1", {{FieldSlots::CustomerName, "Ann"}}, 10);
    QVERIFY2(anns, qPrintable(anns.error()));
    QCOMPARE(anns->size(), size_t(3));
    const std::vector<qint64> positions{anns->at(0).position, anns->at(1).position,
                                        anns->at(2).position};
    // Positions count from 1 in table order, so the three Anns sit at 1, 3 and 5.
    QCOMPARE(positions, (std::vector<qint64>{1, 3, 5}));
    QCOMPARE(anns->at(2).recordDate, QStringLiteral("2024/01/05"));
    // The last argument caps the number of results: 2 of the 3 Anns.
    QCOMPARE(m_records->findByKeywords("%1", {{FieldSlots::CustomerName, "Ann"}}, 2)->size(),
             size_t(2));
    // Slot 0 matches the sequence number. Cy is job 3 at position 4, and L-0 with the first job's
    // sequence is position 1, so two results with position 4 second.
    const auto either = m_records->findByKeywords("%1 OR (%2 AND %3)",
                                                  {{FieldSlots::CustomerName, "Cy"},
                                                   {FieldSlots::Licence, "L-0"},
                                                   {0, QString::number(sequences[0])}},
                                                  10);
    QVERIFY2(either, qPrintable(either.error()));
    QCOMPARE(either->size(), size_t(2));
    QCOMPARE(either->at(1).position, qint64(4));
    // Jobs 0, 2 and 4 are all Ann with L-0.
    QCOMPARE(m_records->findSame("L-0", "Ann").value().size(), size_t(3));
    QCOMPARE(m_records->listFirst(4).value().size(), size_t(4));
    QCOMPARE(m_records->listFirst(4)->back().sequence, sequences[3]);
    qint64 visited = 0;
    // The callback returns false on its second call, which stops the walk after two jobs visited.
    QCOMPARE(m_records->forEachJob([&](const RecordRow&) { return ++visited < 2; }).value(),
             qint64(2));
}

void tst_StoreSuite::coverAndRemove()
{
    RecordRow row;
    row[FieldSlots::CustomerName] = QStringLiteral("Ann");
    row[FieldSlots::CoverCount] = QStringLiteral("0");
    const qint64 sequence = m_records->append(row).value();
    // The cover gets the stored row and returns the row to write: here the count goes from 0 to 1
    // and the name is cleared to Null.
    const auto covered = m_records->cover(sequence, [](const RecordRow& stored) {
        RecordRow next = stored;
        next[FieldSlots::CoverCount] = QString::number(stored[FieldSlots::CoverCount]->toInt() + 1);
        next[FieldSlots::CustomerName].reset();
        return next;
    });
    QVERIFY2(covered, qPrintable(covered.error()));
    const RecordRow stored = m_records->fetch(sequence).value().value();
    QCOMPARE(stored[FieldSlots::CoverCount], std::optional<QString>("1"));
    QVERIFY(!stored[FieldSlots::CustomerName].has_value());
    // remove returns true for a job it deleted and false when there was none.
    QVERIFY(m_records->remove(sequence).value());
    QVERIFY(!m_records->remove(sequence).value());
    // A cover of a missing job succeeds with an empty optional.
    const auto gone = m_records->cover(sequence, [](const RecordRow& r) { return r; });
    QVERIFY(gone.ok());
    QVERIFY(!gone.value().has_value());
}

void tst_StoreSuite::itemLinesGoWithTheirJob()
{
    const std::vector<JobItemLine> lines{{1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"},
                                         {2, 5, "Wage", "", "1.25", "80", "100", "1.2"}};
    // An empty record row saved with two item lines.
    const qint64 job = m_records->append(RecordRow(), lines).value();
    QCOMPARE(m_records->itemsOf(job).value(), lines);
    const std::vector<JobItemLine> replaced{{1, 7, "Spark plug", "GX-4", "8", "15", "120", "1.2"}};
    // A cover with an unchanged row but a new list replaces the lines entirely: two lines become
    // one.
    QVERIFY(m_records
                ->cover(
                    job, [](const RecordRow& r) { return r; }, replaced)
                .ok());
    QCOMPARE(m_records->itemsOf(job).value(), replaced);
    QVERIFY(m_records->remove(job).value());
    // Removing the job removes its lines as well.
    QVERIFY(m_records->itemsOf(job).value().empty());
}

void tst_StoreSuite::catalogueItemsAndTheVersionConflict()
{
    // A fresh catalogue lists the car types of the fixed ModelRange.
    QCOMPARE(m_catalogue->carTypes(), ModelRange::carTypes());
    const QString table = QStringLiteral("E30M40_ENG");
    const Result<CatalogueContents> ours = m_catalogue->readItems(table);
    QVERIFY2(ours, qPrintable(ours.error()));
    QVERIFY(!ours->items.empty());
    {
        // Another seat saves first.
        Database seat(m_target->address());
        CatalogueStore other(seat);
        Result<CatalogueContents> theirs = other.readItems(table);
        theirs.value().items[0].unitPrice = QStringLiteral("33");
        theirs.value().items[0].name = QStringLiteral("Öl 5W-40 'synthetisch'");
        const Status saved = other.writeItems(table, theirs->items, theirs->version);
        QVERIFY2(saved, qPrintable(saved.error()));
    }
    std::vector<CatalogueItem> mine = ours->items;
    mine[1].unitPrice = QStringLiteral("22");
    const QByteArray before = contentsOf(m_target->address());
    // ours->version is now stale, so the write is a conflict and changes nothing in the database.
    const Status refused = m_catalogue->writeItems(table, mine, ours->version);
    QVERIFY(CatalogueStore::isConflict(refused));
    QCOMPARE(contentsOf(m_target->address()), before);
    const Result<CatalogueContents> reloaded = m_catalogue->readItems(table);
    QCOMPARE(reloaded->items[0].name, QStringLiteral("Öl 5W-40 'synthetisch'"));
    std::vector<CatalogueItem> again = reloaded->items;
    again[1].unitPrice = QStringLiteral("22");
    // Rewritten on the reloaded version, our change goes in without undoing theirs: column 8 shows
    // 33 in row 0 and 22 in row 1.
    QVERIFY(m_catalogue->writeItems(table, again, reloaded->version).ok());
    ItemGrid grid;
    QVERIFY(m_catalogue->readItemTable(table, grid).ok());
    QCOMPARE(grid.cell(0, 8), QStringLiteral("33"));
    QCOMPARE(grid.cell(1, 8), QStringLiteral("22"));

    // The model's intervals go with its items in one transaction: intervals the database refuses
    // (no interval is 0) leave the items as they were.
    const qint64 id = modelIdOf(*m_catalogue, table);
    const Result<CatalogueContents> saved = m_catalogue->readItems(table);
    std::vector<CatalogueItem> withIntervals = saved->items;
    withIntervals[1].unitPrice = QStringLiteral("23");
    const QByteArray beforeIntervals = contentsOf(m_target->address());
    // The intervals are passed with the items. The 0 in the first interval is refused, and with it
    // the item change.
    QVERIFY(!m_catalogue
                 ->writeItems(table, withIntervals, saved->version,
                              {{ServiceDue::Interval{0, 12}, ServiceDue::Interval{},
                                ServiceDue::Interval{}}})
                 .ok());
    QCOMPARE(contentsOf(m_target->address()), beforeIntervals);
    QCOMPARE(m_catalogue->intervalsOf(id).value(), ServiceDue::defaultIntervals());
    // Intervals with both parts set, with neither, and with only the second part set.
    const std::array<ServiceDue::Interval, ServiceDue::ServiceCount> own{
        ServiceDue::Interval{15000, 12}, ServiceDue::Interval{},
        ServiceDue::Interval{std::nullopt, 36}};
    QVERIFY(m_catalogue->writeItems(table, withIntervals, saved->version, own).ok());
    QCOMPARE(m_catalogue->intervalsOf(id).value(), own);
    QCOMPARE(m_catalogue->readItems(table)->items[1].unitPrice, QStringLiteral("23"));
}

void tst_StoreSuite::modelsAddedRenamedRetired()
{
    // The model is added as a copy of the named item table.
    QVERIFY(m_catalogue->addModel("E32", "S38", QStringLiteral("E32M70_ENG")).ok());
    // The new engine S38 now appears in the engine list of car type 2.
    QCOMPARE(m_catalogue->enginesOf(2), (QStringList{"M30", "M60_1", "M60_2", "M70", "S38"}));
    QCOMPARE(m_catalogue->readItems("E32S38_ENG")->items,
             m_catalogue->readItems("E32M70_ENG")->items);
    // Without a table to copy, the new model's item table starts empty.
    QVERIFY(m_catalogue->addModel("Z1", "M20").ok());
    QVERIFY(m_catalogue->readItems("Z1M20_ENG")->items.empty());
    // The copy has the intervals of the model it copies, the new model the defaults.
    const auto intervalsOf = [this](const QString& table) {
        return m_catalogue->intervalsOf(modelIdOf(*m_catalogue, table)).value();
    };
    // The source model's intervals are changed first, so the next copy can show it takes them
    // over.
    QVERIFY(m_catalogue
                ->writeIntervals(modelIdOf(*m_catalogue, "E32M70_ENG"),
                                 {ServiceDue::Interval{12000, std::nullopt}})
                .ok());
    QVERIFY(m_catalogue->addModel("E32", "S39", QStringLiteral("E32M70_ENG")).ok());
    QCOMPARE(intervalsOf("E32S39_ENG"), intervalsOf("E32M70_ENG"));
    QCOMPARE(intervalsOf("E32S39_ENG")[0], (ServiceDue::Interval{12000, std::nullopt}));
    QCOMPARE(intervalsOf("E32S38_ENG"), ServiceDue::defaultIntervals());
    QCOMPARE(intervalsOf("Z1M20_ENG"), ServiceDue::defaultIntervals());
    // The same names differing only in case are refused as a duplicate.
    QVERIFY(!m_catalogue->addModel("z1", "m20").ok());

    const std::vector<CatalogueStore::Model> models = m_catalogue->models(false).value();
    const CatalogueStore::Model e30 = models[1];
    const std::vector<CatalogueItem> items = m_catalogue->readItems(e30.itemTable)->items;
    // Names that differ in case only, and back.
    QVERIFY(m_catalogue->renameModel(e30.id, "e30", "m40").ok());
    QCOMPARE(m_catalogue->itemTableFor("e30m40"), std::optional<QString>("e30m40_ENG"));
    QCOMPARE(m_catalogue->readItems("e30m40_ENG")->items, items);
    QVERIFY(m_catalogue->renameModel(e30.id, "E30", "M41").ok());
    QCOMPARE(m_catalogue->readItems("E30M41_ENG")->items, items);
    // Retiring the first model removes E28 from the car types; restoring it brings it back.
    QVERIFY(m_catalogue->retireModel(models.front().id).ok());
    QVERIFY(!m_catalogue->carTypes().contains("E28"));
    QVERIFY(m_catalogue->restoreModel(models.front().id).ok());
    QVERIFY(m_catalogue->carTypes().contains("E28"));
    // The next start finds every model's table.
    QVERIFY(Database(m_target->address()).prepare().usable());
}

void tst_StoreSuite::priceChangesAndTheirConflict()
{
    const Result<PriceChanges> raise = m_catalogue->previewPercentage("2.5", "E28M20_ENG", 2);
    QVERIFY2(raise, qPrintable(raise.error()));
    // Item 2's new price after a 2.5 percent rise.
    QCOMPARE(raise->changes[2].newPrice, QStringLiteral("35.88"));
    QVERIFY(m_catalogue->applyPriceChanges(raise.value()).ok());
    QCOMPARE(m_catalogue->readItems("E28M20_ENG")->items[2].unitPrice, QStringLiteral("35.88"));

    // With no table given, the labour-rate preview covers every model's labour items: 3 × 7
    // changes.
    const Result<PriceChanges> preview = m_catalogue->previewLabourRate("75.50", std::nullopt);
    QCOMPARE(preview->changes.size(), size_t(3 * 7));
    {
        Database seat(m_target->address());
        CatalogueStore other(seat);
        // Another seat applies a different labour rate to one model first, so our preview is
        // stale.
        const Result<PriceChanges> theirs = other.previewLabourRate("80", "E34M20_ENG");
        QVERIFY(other.applyPriceChanges(theirs.value()).ok());
    }
    const QByteArray before = contentsOf(m_target->address());
    // The stale preview is a conflict and changes nothing in the database.
    QVERIFY(CatalogueStore::isConflict(m_catalogue->applyPriceChanges(preview.value())));
    QCOMPARE(contentsOf(m_target->address()), before);
}

void tst_StoreSuite::olderLayoutIsBroughtUpToDate()
{
    // A second target of the same kind, holding the older layout.
    StoreTarget older(m_target->kind());
    {
        // Given an empty list of steps, the Database builds the first layout only.
        Database first(older.address(), {});
        QVERIFY(first.initialise().usable());
        QVERIFY(first.prepare().usable());
        CatalogueStore store(first);
        // In that layout the first model has id 0.
        QCOMPARE(store.models(true).value().front().id, 0); // the fixed range
        RecordStore records(first);
        QVERIFY(records.append(RecordRow()).ok());
    }
    // Opened with the default steps, prepare brings the database up to the newest layout.
    Database database(older.address());
    QVERIFY(database.prepare().usable());
    CatalogueStore store(database);
    // The upgraded models match those of a freshly created database.
    QCOMPARE(store.models(false).value(), m_catalogue->models(false).value());
    QVERIFY(store.addModel("Z3", "M44").ok());
    RecordStore records(database);
    // The first job was saved before the upgrade, so this one gets sequence 2, and item lines are
    // now accepted.
    QCOMPARE(records.append(RecordRow(), {{{1, 1, "x", "", "1", "1", "1", "1"}}}).value(),
             qint64(2));
    // The layout brought up to date takes long text in the fields an operator types (a server
    // database gets the indexes of their first characters).
    RecordRow longJob;
    longJob[FieldSlots::City] = incompressibleText(10000, 1);
    const Result<qint64> saved = records.append(longJob);
    QVERIFY2(saved, qPrintable(saved.error()));
    // The upgraded layout must also find a 10,000-character value by keyword.
    QCOMPARE(
        records.findByKeywords("%1", {{FieldSlots::City, *longJob[FieldSlots::City]}}, 10)->size(),
        size_t(1));
}

namespace {
// Builds a job with every item box set to "1" if ticked and "0" otherwise, a car type and engine
// by number, a fixed licence and a total line.
RecordRow jobOf(int carType, int engine, const QList<int>& ticked, const QString& total)
{
    RecordRow row;
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
        row[std::size_t(box)] = ticked.contains(box) ? QStringLiteral("1") : QStringLiteral("0");
    row[FieldSlots::CarType] = QString::number(carType);
    row[FieldSlots::EngineType] = QString::number(engine);
    row[FieldSlots::Licence] = QStringLiteral("OLD_1");
    row[FieldSlots::TotalLine] = total;
    return row;
}

// The rows that say what each stored job is: the jobs, their lines and which were taken.
std::map<QString, QByteArray> jobRows(const DatabaseAddress& address)
{
    // operator[] yields an empty entry for a table that does not exist, so a missing table
    // compares as empty rather than failing.
    std::map<QString, QByteArray> rows = tableContentsOf(address);
    return {{RecordStore::TableName, rows[RecordStore::TableName]},
            {RecordStore::ItemTableName, rows[RecordStore::ItemTableName]},
            {RecordStore::TakenLinesTableName, rows[RecordStore::TakenLinesTableName]}};
}
} // namespace

void tst_StoreSuite::olderJobsGetTheirLinesOnceAndKeepThem()
{
    // A database of layout 3: jobs saved before item lines were kept have none.
    StoreTarget older(m_target->kind());
    // Only the built-in steps up to layout version 3.
    std::vector<Migrations::Step> toThree;
    for (const Migrations::Step& step : Migrations::builtIn()) {
        if (step.version <= 3)
            toThree.push_back(step);
    }
    // The sequences of the jobs that exercise each case of taking lines.
    qint64 charged = 0, cheaper = 0, unknownItem = 0, unknownModel = 0, none = 0, withLines = 0;
    const std::vector<JobItemLine> savedLines{{1, 3, "Oil filter", "GX-3", "1", "41", "41", "1.2"}};
    {
        Database first(older.address(), toThree);
        // A file is created by prepare; a server database needs initialise first.
        QVERIFY(older.kind() == StoreTarget::Kind::File ? first.prepare().usable()
                                                        : first.initialise().usable());
        QVERIFY(first.prepare().usable());
        // E32 M60_1 (list positions 2 and 1) with three items.
        QVERIFY(older.run(
            {"DELETE FROM \"E32M60_1_ENG\"",
             "INSERT INTO \"E32M60_1_ENG\" VALUES (1, 'v', 'v', 'v', 'Engine oil', 'GX-1', '7.5', "
             "'L', '40', '300', '1.2', '360')",
             "INSERT INTO \"E32M60_1_ENG\" VALUES (2, NULL, 'v', 'v', 'Spark plug', 'GX-4', '8', "
             "'pc', '15', '120', '1.2', '144')",
             "INSERT INTO \"E32M60_1_ENG\" VALUES (3, 'v', NULL, NULL, 'Oil service wage', "
             "'GX-5', '1.25', 'h', '80', '100', '1.2', '120')"}));
        RecordStore records(first);
        // Ticks 1 and 3 come to 300 + 100 = 400, matching the charged total. cheaper ticks the
        // same items but was charged 380.
        charged = records.append(jobOf(2, 1, {1, 3}, "TOTAL:400x1.2=$480")).value();
        cheaper = records.append(jobOf(2, 1, {1, 3}, "TOTAL:380x1.2=$456")).value();
        // Item 9 is ticked but is not in the catalogue, and car type 9 matches no model.
        unknownItem = records.append(jobOf(2, 1, {3, 9}, "TOTAL:100x1.2=$120")).value();
        unknownModel = records.append(jobOf(9, 0, {2}, "TOTAL:50x1.2=$60")).value();
        none = records.append(jobOf(2, 1, {}, "TOTAL:x1.2=$")).value();
        // The only job saved with lines of its own.
        withLines = records.append(jobOf(2, 1, {3}, "TOTAL:41x1.2=$49"), savedLines).value();
        // More jobs than one statement writes the lines of.
        for (int n = 0; n < 60; ++n)
            QVERIFY(records.append(jobOf(2, 1, {2, 3}, "TOTAL:220x1.2=$264")).ok());
    }
    // The layout before the one that takes the lines (a column of the record table comes with
    // it): the jobs' rows as they are then are what must stay.
    {
        // Takes the leading steps that have no work and follow each other by version, stopping at
        // the first step that has work or breaks the sequence.
        std::vector<Migrations::Step> before;
        for (const Migrations::Step& step : Migrations::builtIn()) {
            if (!step.work && (before.empty() || before.back().version + 1 == step.version))
                before.push_back(step);
            else
                break;
        }
        // Brings the database to that layout, so the snapshot taken next already has the column
        // that comes with it.
        Database upToThen(older.address(), before);
        QVERIFY(upToThen.prepare().usable());
    }
    const auto jobsBefore = tableContentsOf(older.address())[RecordStore::TableName];

    // The date is taken before and after prepare, so the check also holds when preparing runs past
    // midnight.
    const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
    Database database(older.address());
    QVERIFY(database.prepare().usable());
    const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
    RecordStore records(database);
    CatalogueStore catalogue(database);
    // The jobs themselves, what was charged included, are as they were.
    QCOMPARE(tableContentsOf(older.address())[RecordStore::TableName], jobsBefore);
    // The report lines of a job's items, followed by the note about taken lines when the job has
    // that mark.
    const auto shown = [&records](qint64 job) {
        const RecordRow row = records.fetch(job).value().value();
        const std::vector<JobItemLine> lines = records.itemsOf(job).value();
        const std::optional<LinesTaken> taken = records.linesTaken(job).value();
        QStringList shown = JobItems::reportLines(lines);
        if (taken)
            shown << JobItems::takenNote(*taken, lines, row[FieldSlots::TotalLine].value());
        return shown;
    };
    // The charged job's lines at the prices of the time. Its note is empty because the prices came
    // to what was charged.
    QCOMPARE(shown(charged),
             (QStringList{"1.Engine oil>>7.5x40=$300", "3.Oil service wage>>1.25x80=$100", ""}));
    const LinesTaken taken = records.linesTaken(charged).value().value();
    QVERIFY(taken.takenOn == dayBefore || taken.takenOn == dayAfter);
    QCOMPARE(taken.catalogueTotal, QStringLiteral("TOTAL:400x1.2=$480"));
    // When the prices of the time differ from what was charged, the note gives both totals.
    QVERIFY(shown(cheaper).last().endsWith(
        "At its prices then they came to TOTAL:400x1.2=$480, but the job was charged "
        "TOTAL:380x1.2=$456."));
    // An item not in the catalogue keeps its number with every other field empty, and the note
    // names it.
    QCOMPARE(records.itemsOf(unknownItem).value().back(),
             (JobItemLine{2, 9, "", "", "", "", "", ""}));
    QVERIFY(shown(unknownItem).last().contains("Item 9 was not in the catalogue then."));
    // A job of an unknown model gets one line with only position 1 and item 2.
    QCOMPARE(records.itemsOf(unknownModel).value(),
             (std::vector<JobItemLine>{{1, 2, "", "", "", "", "", ""}}));
    // A job with nothing ticked gets no lines and no mark.
    QVERIFY(records.itemsOf(none).value().empty());
    QCOMPARE(records.linesTaken(none).value(), std::nullopt);
    // All 60 jobs got their lines, although they are more than one statement writes.
    for (qint64 job = withLines + 1; job <= withLines + 60; ++job)
        QCOMPARE(JobItems::reportLines(records.itemsOf(job).value()),
                 (QStringList{"2.Spark plug>>8x15=$120", "3.Oil service wage>>1.25x80=$100"}));
    // Lines saved with their job are its own.
    QCOMPARE(records.itemsOf(withLines).value(), savedLines);
    // Lines saved with the job are kept as they are and carry no mark.
    QCOMPARE(records.linesTaken(withLines).value(), std::nullopt);

    // Items removed, moved, repriced and the model retired change none of it.
    const std::map<qint64, QStringList> before{
        {charged, shown(charged)}, {cheaper, shown(cheaper)}, {unknownItem, shown(unknownItem)}};
    const auto rowsBefore = jobRows(older.address());
    const Result<CatalogueContents> items = catalogue.readItems("E32M60_1_ENG");
    // Items 3 and 2 become items 1 and 2, and item 1 is dropped.
    std::vector<CatalogueItem> edited{items->items[2], items->items[1]};
    edited[0].itemNo = 1;
    edited[1].itemNo = 2;
    QVERIFY(catalogue.writeItems("E32M60_1_ENG", edited, items->version).ok());
    QVERIFY(catalogue.applyPriceChanges(catalogue.previewPercentage("10", std::nullopt, 2).value())
                .ok());
    // Retires a model while jobs still point at its lines.
    QVERIFY(catalogue.retireModel(catalogue.models(false).value()[5].id).ok());
    for (const auto& [job, lines] : before)
        QCOMPARE(shown(job), lines);
    // Catalogue edits leave the stored job rows byte for byte as they were.
    QCOMPARE(jobRows(older.address()), rowsBefore);
    // A later start takes nothing again.
    QVERIFY(Database(older.address()).prepare().usable());
    QCOMPARE(jobRows(older.address()), rowsBefore);

    // Lines of its own, once covered, are the job's; a deleted job takes its mark along.
    QVERIFY(records
                .cover(
                    charged, [](const RecordRow& r) { return r; }, savedLines)
                .ok());
    QCOMPARE(records.linesTaken(charged).value(), std::nullopt);
    // Deleting a job removes its lines and its mark.
    QVERIFY(records.remove(cheaper).value());
    QCOMPARE(records.linesTaken(cheaper).value(), std::nullopt);
    QVERIFY(records.itemsOf(cheaper).value().empty());
}

void tst_StoreSuite::everyCatalogueChangeIsSeenByEverySeat()
{
    Database seat(m_target->address());
    CatalogueStore other(seat);
    // -2 stands for a failed stamp, so it never equals a real change count.
    const auto changesSeenBy = [](const CatalogueStore& store) {
        const Result<CatalogueStamp> stamp = store.stamp();
        return stamp ? stamp->changes : qint64(-2);
    };
    // A fresh catalogue has counted no changes.
    QCOMPARE(changesSeenBy(*m_catalogue), qint64(0));
    const QString table = QStringLiteral("E28M20_ENG"); // the model renamed is the next
    // Six changes of different kinds, each expected to add one to the count.
    const std::vector<std::function<Status()>> changes{
        [&] {
            const Result<CatalogueContents> read = m_catalogue->readItems(table);
            std::vector<CatalogueItem> items = read->items;
            items[0].unitPrice = QStringLiteral("31");
            return m_catalogue->writeItems(table, items, read->version);
        },
        [&] {
            return m_catalogue->applyPriceChanges(
                m_catalogue->previewLabourRate("90", table).value());
        },
        [&] { return m_catalogue->addModel("Z4", "M54", table); },
        [&] {
            // models(false)[1] is renamed, then retired; models(true)[1] is then restored.
            return m_catalogue->renameModel(m_catalogue->models(false).value()[1].id, "E30", "M42");
        },
        [&] { return m_catalogue->retireModel(m_catalogue->models(false).value()[1].id); },
        [&] { return m_catalogue->restoreModel(m_catalogue->models(true).value()[1].id); },
    };
    qint64 count = 0;
    for (const auto& change : changes) {
        // The stamp before the change, to check that each change also produces a different stamp.
        const CatalogueStamp before = other.stamp().value();
        const Status done = change();
        QVERIFY2(done, qPrintable(done.error()));
        ++count;
        // The other seat, on a connection of its own, sees each change at once.
        QCOMPARE(changesSeenBy(other), count);
        QVERIFY(!(other.stamp().value() == before));
    }
    // A refused change counts nothing.
    const Result<CatalogueContents> stale = other.readItems(table);
    Result<CatalogueContents> ours = m_catalogue->readItems(table);
    ours.value().items[1].unitPrice = QStringLiteral("12");
    QVERIFY(m_catalogue->writeItems(table, ours->items, ours->version).ok());
    ++count;
    // The refused stale write leaves the count at the one our write added.
    QVERIFY(CatalogueStore::isConflict(other.writeItems(table, stale->items, stale->version)));
    QCOMPARE(changesSeenBy(other), count);
    // Another connection (another file put in place, the server reached again) is another
    // stamp, whatever the count says.
    const CatalogueStamp now = other.stamp().value();
    // Closing the seat makes its next stamp come over a new connection. The stamp must differ
    // while the change count stays the same.
    seat.close();
    QVERIFY(!(other.stamp().value() == now));
    QCOMPARE(other.stamp()->changes, now.changes);
}

void tst_StoreSuite::layoutClaimedButNotHeldIsRefusedUnchanged_data()
{
    // A database of the first release, or of the newest layout that is then damaged by the setup
    // statements.
    QTest::addColumn<bool>("firstRelease"); // else the newest layout
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("named");
    // Each row lists the names the refusal message must contain.
    QTest::newRow("a first-release database claiming layout 3")
        << true << QStringList{} << QStringList{"layout version 3", "models", "job_items"};
    QTest::newRow("the item lines dropped")
        << false << QStringList{"DROP TABLE job_items"}
        << QStringList{QStringLiteral("layout version %1").arg(DatabaseLayout::newest()),
                       "job_items"};
    QTest::newRow("a column of the models dropped")
        << false << QStringList{"ALTER TABLE models DROP COLUMN retired"}
        << QStringList{"models", "retired"};
}

void tst_StoreSuite::layoutClaimedButNotHeldIsRefusedUnchanged()
{
    QFETCH(bool, firstRelease);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, named);
    StoreTarget target(m_target->kind());
    const bool file = target.kind() == StoreTarget::Kind::File;
    // The first release is built without steps, then made to claim layout 3: through user_version
    // on a file, through the layout table on a server.
    if (firstRelease) {
        Database first(target.address(), {});
        QVERIFY(file ? first.prepare().usable() : first.initialise().usable());
        setup
            << (file ? QStringLiteral("PRAGMA user_version = 3")
                     : QStringLiteral("UPDATE %1 SET version = 3").arg(ServerDialect::LayoutTable));
    } else {
        QVERIFY(target.create());
    }
    QVERIFY(target.run(setup));
    // A dump taken before opening, to show nothing is written.
    const auto before = tableContentsOf(target.address());

    Database database(target.address());
    const DatabaseFile::Status status = database.prepare();
    // The message names the layout, table or column at fault, and the file path or database name.
    QVERIFY(!status.usable());
    for (const QString& name : named)
        QVERIFY2(status.message.contains(name), qPrintable(status.message));
    QVERIFY2(
        status.message.contains(file ? target.address().path() : target.address().databaseName()),
        qPrintable(status.message));
    // Nothing is written to it, then or later.
    RecordStore records(database);
    // Stores built on the refused database write nothing either.
    QVERIFY(!records.append(RecordRow()).ok());
    QCOMPARE(tableContentsOf(target.address()), before);
    // On a file, opening the refused database also leaves no backup file behind.
    if (file)
        QCOMPARE(QDir(target.scratchFolder()).entryList({"*.bak"}, QDir::Files), QStringList());
}

void tst_StoreSuite::databaseOfAnotherProgramIsRefusedUnchanged_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("named"); // what the message names
    QTest::newRow("a table of its own")
        << QStringList{"CREATE TABLE invoices (id INTEGER PRIMARY KEY, total TEXT)"}
        << "CustomData";
    QTest::newRow("a record table of another shape")
        << QStringList{"CREATE TABLE \"CustomData\" (seq INTEGER PRIMARY KEY, name TEXT)"}
        << "CustomData";
}

void tst_StoreSuite::databaseOfAnotherProgramIsRefusedUnchanged()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, named);
    StoreTarget foreign(m_target->kind());
    // The file is created empty first, so the setup statements run on an existing file.
    if (foreign.kind() == StoreTarget::Kind::File) {
        // The file must exist to be another program's.
        QFile file(foreign.address().path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }
    QVERIFY(foreign.run(setup));
    const QByteArray before = contentsOf(foreign.address());
    Database database(foreign.address());
    const DatabaseFile::Status status = database.prepare();
    QVERIFY(!status.usable());
    QVERIFY2(status.message.contains(named), qPrintable(status.message));
    QVERIFY2(status.message.contains(foreign.kind() == StoreTarget::Kind::File
                                         ? foreign.address().path()
                                         : foreign.address().databaseName()),
             qPrintable(status.message));
    // initialise is refused as well, so a foreign database is never set up over.
    QVERIFY(!database.initialise().usable());
    RecordStore records(database);
    QVERIFY(!records.append(RecordRow()).ok());
    // Neither attempt changed the database's contents.
    QCOMPARE(contentsOf(foreign.address()), before);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_StoreSuite)
#include "tst_StoreSuite.moc"
