#include "HotJournal.h"
#include "LongText.h"
#include "OldLayout.h"
#include "StoreContents.h"
#include "StoreTarget.h"
#include "TableContents.h"
#include "store/DatabaseCopy.h"
#include "store/Leftovers.h"
#include "store/ReminderStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>

// Moving a workshop database between an SQLite file and a server database, both ways.
class tst_DatabaseCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesEveryTableThereAndBack();
    void targetThatHoldsDataIsReplacedOnlyWhenAsked();
    void foreignOrMissingDatabasesAreRefused();
    void copyFromAServerWhileSeatsSave();
    void sourceIsOnlyRead_data();
    void sourceIsOnlyRead();
    void sourceWithAnUnfinishedChangeIsLeftAlone();
    void leftoversOfAKilledCopyAreRemovedOnce();
};

namespace {
// A workshop that used its database: jobs with odd text and item lines, a deleted job, a new
// and a retired model, a changed catalogue, changed service intervals and contact marks.
void fill(const DatabaseAddress& address)
{
    Database database(address);
    QVERIFY(database.prepare().usable());
    RecordStore records(database);
    CatalogueStore catalogue(database);
    ReminderStore reminders(database);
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
    QVERIFY(reminders
                .writeIntervals(3, {ServiceDue::Interval{15000, std::nullopt},
                                    ServiceDue::Interval{std::nullopt, 9}, ServiceDue::Interval{}})
                .ok());
    QVERIFY(
        reminders.markContacted({QStringLiteral("XXXXX"), 2, QDate(2026, 3, 1), last - 1}).ok());
    QVERIFY(
        reminders.markContacted({QStringLiteral("XXXXX"), 3, QDate(2026, 3, 2), last - 1}).ok());
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Waits until the program says the line (or ends).
bool waitForLine(QProcess& program, const QByteArray& line)
{
    while (program.state() != QProcess::NotRunning) {
        while (program.canReadLine()) {
            if (program.readLine().trimmed() == line)
                return true;
        }
        program.waitForReadyRead(60000);
    }
    return false;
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

    const auto originalTables = tableContentsOf(file.address());

    const auto there = DatabaseCopy::copy(file.address(), server.address(), false);
    QVERIFY2(there, qPrintable(there.error()));
    // Every table of the layout (jobs, item lines, lines taken from the catalogue, models,
    // intervals, contact marks, the count of catalogue changes) and the eight item tables, each
    // counted.
    QCOMPARE(there->tables.size(), DatabaseLayout::of(DatabaseLayout::newest())->tables.size() + 8);
    QCOMPARE(there->tables.size(), size_t(7 + 8));
    for (const DatabaseCopy::TableCount& count : there->tables)
        QCOMPARE(count.target, count.source);
    QCOMPARE(there->tables.at(0).table, RecordStore::TableName);
    QCOMPARE(there->tables.at(0).target, qint64(29));
    QCOMPARE(contentsOf(server.address()), original);
    QCOMPARE(tableContentsOf(server.address()), originalTables);

    const DatabaseAddress back =
        DatabaseAddress::file(file.scratchFolder() + QStringLiteral("/back.mdb"));
    const auto home = DatabaseCopy::copy(server.address(), back, false);
    QVERIFY2(home, qPrintable(home.error()));
    QCOMPARE(contentsOf(back), original);
    QCOMPARE(tableContentsOf(back), originalTables);
    QVERIFY(Database(back).prepare().usable());
    // Sequence numbers go on where they were, never reusing a deleted job's; a new model gets
    // the next number on either engine.
    QCOMPARE(nextSequence(server.address()), qint64(31));
    QCOMPARE(nextSequence(back), qint64(31));
    for (const DatabaseAddress& copy : {server.address(), back}) {
        Database database(copy);
        const Status added = CatalogueStore(database).addModel("Z2", "M30", std::nullopt);
        QVERIFY2(added, qPrintable(added.error()));
    }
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

    // The target's own intervals and contact marks must not survive: they would point at the
    // jobs of another database.
    {
        Database database(server.address());
        ReminderStore reminders(database);
        QVERIFY(reminders.writeIntervals(1, {}).ok());
        QVERIFY(reminders.markContacted({QStringLiteral("OLD"), 1, QDate(2025, 1, 1), 1}).ok());
    }
    const auto replaced = DatabaseCopy::copy(file.address(), server.address(), true);
    QVERIFY2(replaced, qPrintable(replaced.error()));
    QCOMPARE(contentsOf(server.address()), contentsOf(file.address()));
    QCOMPARE(tableContentsOf(server.address()), tableContentsOf(file.address()));
    // And back over an existing file, which has marks of its own by now.
    fill(file.address());
    {
        Database database(file.address());
        QVERIFY(ReminderStore(database)
                    .markContacted({QStringLiteral("OLD"), 1, QDate(2025, 1, 1), 1})
                    .ok());
    }
    const auto back = DatabaseCopy::copy(server.address(), file.address(), true);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(contentsOf(file.address()), contentsOf(server.address()));
    QCOMPARE(tableContentsOf(file.address()), tableContentsOf(server.address()));
    QCOMPARE(nextSequence(file.address()), nextSequence(server.address()));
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

    // A source that lacks what its layout version holds is not copied from.
    QVERIFY(file.run({"DROP TABLE job_items"}));
    const DatabaseAddress target = DatabaseAddress::file(file.scratchFolder() + "/target.mdb");
    const auto lacking = DatabaseCopy::copy(file.address(), target, false);
    QVERIFY(!lacking);
    QVERIFY2(lacking.error().contains("the table \"job_items\" is missing"),
             qPrintable(lacking.error()));
    QVERIFY(!QFile::exists(target.path()));
}

void tst_DatabaseCopy::copyFromAServerWhileSeatsSave()
{
    StoreTarget server(StoreTarget::Kind::Server);
    QVERIFY2(server.create(), qPrintable(server.problem()));
    fill(server.address());
    const auto atTheStart = tableContentsOf(server.address());

    // Another seat saves a job with its item line whenever asked to, one transaction each.
    QSemaphore asked;
    QSemaphore saved;
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::unique_ptr<QThread> seat(QThread::create([&] {
        Database database(server.address());
        RecordStore records(database);
        for (asked.acquire(); !stop; asked.acquire()) {
            RecordRow row;
            row[FieldSlots::Licence] = QStringLiteral("SEAT");
            const std::vector<JobItemLine> lines{
                {1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"}};
            if (!records.append(row, lines))
                ++failed;
            saved.release();
        }
    }));
    seat->start();
    const auto endSeat = qScopeGuard([&] {
        stop = true;
        asked.release();
        seat->wait();
    });
    // Whenever the copy has read a table, the seat saves three jobs and the copy goes on only
    // when they are committed.
    int saves = 0;
    const auto seatSaves = [&](const QString&, qint64) {
        asked.release(3);
        saved.acquire(3);
        saves += 3;
    };
    QTemporaryDir folder;
    const DatabaseAddress target =
        DatabaseAddress::file(folder.filePath(QStringLiteral("seats.mdb")));
    const auto copied = DatabaseCopy::copy(server.address(), target, false, seatSaves);
    QVERIFY2(copied, qPrintable(copied.error()));
    QCOMPARE(failed.load(), 0);
    QVERIFY(saves >= 3 * 13);
    // The copy is the database as it stood when the copy began, counted there.
    for (const DatabaseCopy::TableCount& count : copied->tables)
        QCOMPARE(count.target, count.source);
    QCOMPARE(copied->tables.at(0).source, qint64(29));
    QCOMPARE(tableContentsOf(target), atTheStart);
    const auto now = tableContentsOf(server.address());
    QVERIFY(now.at(RecordStore::TableName).startsWith(QByteArray::number(29 + saves) + " rows"));
}

void tst_DatabaseCopy::sourceIsOnlyRead_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("toServer");
    QTest::newRow("first release to a file") << 1 << false;
    QTest::newRow("first release to a server") << 1 << true;
    QTest::newRow("layout 2 to a server") << 2 << true;
    QTest::newRow("newest to a file") << DatabaseLayout::newest() << false;
}

void tst_DatabaseCopy::sourceIsOnlyRead()
{
    QFETCH(int, version);
    QFETCH(bool, toServer);
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Cartype.mdb"));
    const QString made = makeFileOfLayout(source, version);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QByteArray bytes = bytesOf(source);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    StoreTarget target(toServer ? StoreTarget::Kind::Server : StoreTarget::Kind::File);
    QVERIFY2(target.problem().isEmpty(), qPrintable(target.problem()));

    const auto copied = DatabaseCopy::copy(DatabaseAddress::file(source), target.address(), false);
    QVERIFY2(copied, qPrintable(copied.error()));
    QCOMPARE(copied->sourceVersion, version);
    QCOMPARE(copied->version, DatabaseLayout::newest());
    // The source is as it was, byte for byte, and nothing was written beside it.
    QCOMPARE(bytesOf(source), bytes);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);

    // The copy holds what bringing the source up to date in place would have made of it: the
    // jobs saved before lines were kept with the lines their catalogue gives (each marked with
    // the day that was done, which two runs need not share).
    QTemporaryDir other;
    const QString migrated = other.filePath(QStringLiteral("Cartype.mdb"));
    QVERIFY(QFile::copy(source, migrated));
    QVERIFY(Database(migrated).prepare().usable());
    const auto taken = [](const DatabaseAddress& address) {
        DbSession session(address);
        QSqlQuery rows = session.query();
        QStringList found;
        if (!session.exec(rows, QStringLiteral("SELECT seq, catalogue_total FROM "
                                               "lines_from_catalogue ORDER BY seq")))
            return QStringList{session.error()};
        while (rows.next())
            found << rows.value(0).toString() + QLatin1Char('|') + rows.value(1).toString();
        return found;
    };
    QCOMPARE(taken(target.address()), taken(DatabaseAddress::file(migrated)));
    QCOMPARE(taken(target.address()).size(), version == 1 ? 5 : 0);
    auto copiedTables = tableContentsOf(target.address());
    auto migratedTables = tableContentsOf(DatabaseAddress::file(migrated));
    copiedTables.erase(RecordStore::TakenLinesTableName);
    migratedTables.erase(RecordStore::TakenLinesTableName);
    QCOMPARE(copiedTables, migratedTables);
    QVERIFY(Database(target.address()).prepare().usable());
    QCOMPARE(nextSequence(target.address()), nextSequence(DatabaseAddress::file(migrated)));
}

void tst_DatabaseCopy::sourceWithAnUnfinishedChangeIsLeftAlone()
{
    // A source a program was killed in the middle of writing: the change is not played back
    // (that would write the source), and nothing is copied.
    StoreTarget file(StoreTarget::Kind::File);
    fill(file.address());
    const QString killed = QDir(file.scratchFolder()).filePath(QStringLiteral("killed.mdb"));
    const QString left = leaveHotJournal(
        file.address().path(), killed,
        QStringLiteral("UPDATE CustomData SET customer_name = 'HALF' || customer_name"));
    QVERIFY2(left.isEmpty(), qPrintable(left));
    const QByteArray bytes = bytesOf(killed);
    const QByteArray journal = bytesOf(killed + QStringLiteral("-journal"));
    const QString target = QDir(file.scratchFolder()).filePath(QStringLiteral("target.mdb"));

    const auto copied =
        DatabaseCopy::copy(DatabaseAddress::file(killed), DatabaseAddress::file(target), false);
    QVERIFY(!copied);
    QVERIFY2(copied.error().contains(QStringLiteral("never finished")), qPrintable(copied.error()));
    QCOMPARE(bytesOf(killed), bytes);
    QCOMPARE(bytesOf(killed + QStringLiteral("-journal")), journal);
    QVERIFY(!QFile::exists(target));
    QVERIFY(Leftovers::scratchFiles(file.scratchFolder(), QStringLiteral("target.mdb"),
                                    QStringLiteral(".copy-"))
                .isEmpty());
}

void tst_DatabaseCopy::leftoversOfAKilledCopyAreRemovedOnce()
{
    QTemporaryDir folder;
    const DatabaseAddress source = DatabaseAddress::file(folder.filePath("source.mdb"));
    fill(source);
    const DatabaseAddress to = DatabaseAddress::file(folder.filePath("Copy.mdb"));
    const auto scratches = [&] {
        return Leftovers::scratchFiles(folder.path(), QStringLiteral("Copy.mdb"),
                                       QStringLiteral(".copy-"));
    };

    // A copy killed in the middle of its transaction.
    QProcess killed;
    killed.start(QStringLiteral(COPY_RUNNER), {source.path(), to.path()});
    QVERIFY(waitForLine(killed, "copying"));
    killed.kill();
    QVERIFY(killed.waitForFinished(60000));
    QCOMPARE(scratches().size(), 1);
    const QString dead = scratches().constFirst();
    QVERIFY(QFile::exists(dead + QStringLiteral("-journal")));

    // A copy still running, which holds its scratch file.
    QProcess running;
    running.start(QStringLiteral(COPY_RUNNER), {source.path(), to.path()});
    const auto endRunning = qScopeGuard([&] {
        running.kill();
        running.waitForFinished(60000);
    });
    QVERIFY(waitForLine(running, "copying"));
    QStringList live = scratches();
    live.removeOne(dead);
    QCOMPARE(live.size(), 1);

    // Files of such names that no copy made: a text, a database with an unfinished change of
    // its own, the killed copy's bytes under a longer name and beside another target.
    const QString text = to.path() + QStringLiteral(".copy-Ab12Cd");
    const QString foreign = to.path() + QStringLiteral(".copy-Zz34Yx");
    const QString longer = to.path() + QStringLiteral(".copy-Ab12Cd7");
    const QString otherTarget = folder.filePath(QStringLiteral("Other.mdb.copy-Qw12Er"));
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept by hand\n");
    }
    const QString left =
        leaveHotJournal(source.path(), foreign, QStringLiteral("DELETE FROM CustomData"));
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QVERIFY(QFile::copy(dead, longer));
    QVERIFY(QFile::copy(dead, otherTarget));
    const QStringList others{text,   foreign,     foreign + QStringLiteral("-journal"),
                             longer, otherTarget, live.constFirst()};
    std::vector<QByteArray> before;
    for (const QString& file : others)
        before.push_back(bytesOf(file));

    // The lock of the running copy is not waited for long.
    const int wait = DbSession::busyTimeout();
    DbSession::setBusyTimeout(200);
    const auto restoreWait = qScopeGuard([wait] { DbSession::setBusyTimeout(wait); });
    QStringList removed = DatabaseCopy::removeLeftovers(to);
    removed.sort();
    QCOMPARE(removed, (QStringList{dead, dead + QStringLiteral("-journal")}));
    QVERIFY(!QFile::exists(dead));
    QVERIFY(!QFile::exists(dead + QStringLiteral("-journal")));
    for (std::size_t n = 0; n < before.size(); ++n)
        QCOMPARE(bytesOf(others.at(int(n))), before[n]);
    QVERIFY(QFile::exists(live.constFirst() + QStringLiteral("-journal")));
    // Said once: the next look finds nothing more of its own.
    QCOMPARE(DatabaseCopy::removeLeftovers(to), QStringList());

    // The copy is made as if nothing had been there.
    const auto copied = DatabaseCopy::copy(source, to, false);
    QVERIFY2(copied, qPrintable(copied.error()));
    QCOMPARE(tableContentsOf(to), tableContentsOf(source));
}

QTEST_GUILESS_MAIN(tst_DatabaseCopy)
#include "tst_DatabaseCopy.moc"
