#include "LongText.h"
#include "StoreContents.h"
#include "StoreTarget.h"
#include "store/DatabaseCopy.h"

#include <QFile>
#include <QTest>

// Moving a workshop database between an SQLite file and a server database, both ways.
class tst_DatabaseCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesEveryTableThereAndBack();
    void targetThatHoldsDataIsReplacedOnlyWhenAsked();
    void foreignOrMissingDatabasesAreRefused();
};

namespace {
// A workshop that used its database: jobs with odd text and item lines, a deleted job, a new
// and a retired model, a changed catalogue.
void fill(const DatabaseAddress& address)
{
    Database database(address);
    QVERIFY(database.prepare().usable());
    RecordStore records(database);
    CatalogueStore catalogue(database);
    qint64 last = 0;
    for (int n = 0; n < 30; ++n) {
        RecordRow row;
        row[FieldSlots::CustomerName] = QStringLiteral("O'Brien \\ %1 _% 陳").arg(n);
        // One licence of 10,000 characters that do not compress: a server takes it too.
        row[FieldSlots::Licence] = n == 7 ? incompressibleText(10000, 7) : QString(5, QChar(u'X'));
        if (n % 3 == 0)
            row[FieldSlots::Telephone] = QStringLiteral("");
        const Result<qint64> added =
            records.append(row, {{{1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"}}});
        QVERIFY(added);
        last = added.value();
    }
    QVERIFY(records.remove(last).value()); // the next job must still get the number after it
    if (!catalogue.itemTableFor("Z1M20")) {
        QVERIFY(catalogue.addModel("Z1", "M20", QStringLiteral("E28M20_ENG")).ok());
        QVERIFY(catalogue.retireModel(2).ok());
    }
    Result<CatalogueContents> items = catalogue.readItems("E34M20_ENG");
    items.value().items[0].unitPrice = QStringLiteral("12.75");
    QVERIFY(catalogue.writeItems("E34M20_ENG", items->items, items->version).ok());
}

qint64 nextSequence(const DatabaseAddress& address)
{
    Database database(address);
    RecordStore records(database);
    return records.append(RecordRow()).value();
}
} // namespace

void tst_DatabaseCopy::copiesEveryTableThereAndBack()
{
    StoreTarget file(StoreTarget::Kind::File);
    StoreTarget server(StoreTarget::Kind::Server);
    QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));
    fill(file.address());
    const QByteArray original = contentsOf(file.address());

    const auto there = DatabaseCopy::copy(file.address(), server.address(), false);
    QVERIFY2(there, qPrintable(there.error()));
    QCOMPARE(there->size(), size_t(3 + 8)); // models, jobs, item lines, eight item tables
    for (const DatabaseCopy::TableCount& count : there.value())
        QCOMPARE(count.target, count.source);
    QCOMPARE(there->at(1).table, RecordStore::TableName);
    QCOMPARE(there->at(1).target, qint64(29));
    QCOMPARE(contentsOf(server.address()), original);

    const DatabaseAddress back =
        DatabaseAddress::file(file.scratchFolder() + QStringLiteral("/back.mdb"));
    const auto home = DatabaseCopy::copy(server.address(), back, false);
    QVERIFY2(home, qPrintable(home.error()));
    QCOMPARE(contentsOf(back), original);
    QVERIFY(Database(back).prepare().usable());
    // Sequence numbers go on where they were, never reusing a deleted job's.
    QCOMPARE(nextSequence(server.address()), qint64(31));
    QCOMPARE(nextSequence(back), qint64(31));
}

void tst_DatabaseCopy::targetThatHoldsDataIsReplacedOnlyWhenAsked()
{
    StoreTarget file(StoreTarget::Kind::File);
    StoreTarget server(StoreTarget::Kind::Server);
    QVERIFY(server.create());
    fill(file.address());
    RecordRow row;
    row[FieldSlots::CustomerName] = QStringLiteral("already there");
    {
        Database database(server.address());
        QVERIFY(RecordStore(database).append(row).ok());
    }
    const QByteArray before = contentsOf(server.address());
    const auto refused = DatabaseCopy::copy(file.address(), server.address(), false);
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains("--replace"), qPrintable(refused.error()));
    QCOMPARE(contentsOf(server.address()), before);

    const auto replaced = DatabaseCopy::copy(file.address(), server.address(), true);
    QVERIFY2(replaced, qPrintable(replaced.error()));
    QCOMPARE(contentsOf(server.address()), contentsOf(file.address()));
    // And back over an existing file.
    fill(file.address());
    const auto back = DatabaseCopy::copy(server.address(), file.address(), true);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(contentsOf(file.address()), contentsOf(server.address()));
}

void tst_DatabaseCopy::foreignOrMissingDatabasesAreRefused()
{
    StoreTarget file(StoreTarget::Kind::File);
    StoreTarget foreign(StoreTarget::Kind::Server);
    fill(file.address());
    QVERIFY(foreign.run({"CREATE TABLE invoices (id INTEGER, total TEXT)",
                         "INSERT INTO invoices (id, total) VALUES (1, '12.50')"}));
    const auto refused = DatabaseCopy::copy(file.address(), foreign.address(), true);
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains(foreign.address().databaseName()),
             qPrintable(refused.error()));
    QVERIFY(foreign.run({"SELECT 1 FROM invoices"}));
    const Result<QString> kept = [&] {
        DbSession session(foreign.address());
        return session.tableKind(RecordStore::TableName);
    }();
    QCOMPARE(kept.value(), QString()); // nothing of Garvex's was made there

    const DatabaseAddress missing = DatabaseAddress::file(file.scratchFolder() + "/none.mdb");
    const auto none = DatabaseCopy::copy(missing, foreign.address(), true);
    QVERIFY(!none);
    QVERIFY(!QFile::exists(missing.path()));
    QVERIFY(!DatabaseCopy::copy(file.address(), file.address(), true));
}

QTEST_GUILESS_MAIN(tst_DatabaseCopy)
#include "tst_DatabaseCopy.moc"
