/*
 * Tests RecordStore on an SQLite file that WorkshopDatabase prepares in a new temporary directory
 * for each test function. The helpers write, rowCount and runAll open their own StoreOn or
 * DbSession connections to act on the file or inspect it from outside the store under test. The
 * tests cover the round trip of text and Null, sequence numbering, lookups by licence and
 * customer, item lines, and a missing file. They also check that writes a trigger or view swallows
 * are reported with the file unchanged, and they test lock contention under the busy timeout.
 * DbSession's busy timeout is set through a static setter, so initTestCase saves it and cleanup
 * restores it after every test.
 */
#include "Fingerprint.h"
#include "StoreOn.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

namespace {
// Runs one write of the given kind ("append", "cover" or "remove") on the row given; empty text
// when it was done, else what the table said.
QString write(const QString& path, const QString& kind, qint64 sequence)
{
    // Each call opens its own store, so the write runs on a connection separate from any the
    // caller holds.
    StoreOn tableStore(path);
    const RecordStore& table = tableStore.records;
    if (kind == QLatin1String("append")) {
        RecordRow row;
        // An append ignores the sequence argument and always adds a new row.
        row[FieldSlots::Licence] = QStringLiteral("NEW_1");
        const Result<qint64> appended = table.append(row);
        return appended ? QString() : appended.error();
    }
    if (kind == QLatin1String("cover")) {
        const auto covered = table.cover(sequence, [](const RecordRow& stored) {
            RecordRow row = stored;
            row[FieldSlots::CustomerName] = QStringLiteral("Covered");
            return row;
        });
        // A cover that finds no row reports false, shown as "gone", so a missing row is told apart
        // from success (empty text) and from an error.
        return !covered ? covered.error() : covered.value() ? QString() : QStringLiteral("gone");
    }
    const Result<bool> removed = table.remove(sequence);
    return !removed ? removed.error() : removed.value() ? QString() : QStringLiteral("gone");
}

// Returns -1 when the query fails or yields no row, so a failure is never mistaken for an empty
// table.
int rowCount(const QString& path, const QString& table)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    // The table name is spliced into the statement text; callers pass fixed names.
    if (!session.exec(query, QStringLiteral("SELECT count(*) FROM %1").arg(table)))
        return -1;
    return query.next() ? query.value(0).toInt() : -1;
}

// All statements run on one session, so a BEGIN and COMMIT in the list span the same connection;
// the first failure is logged and ends the run.
bool runAll(const QString& path, const QStringList& statements)
{
    DbSession session(path);
    for (const QString& statement : statements) {
        QSqlQuery query = session.query();
        if (!session.exec(query, statement)) {
            qWarning("%s", qPrintable(session.error()));
            return false;
        }
    }
    return true;
}
} // namespace

class tst_RecordStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_wait = DbSession::busyTimeout(); }
    void init();
    void cleanup() { DbSession::setBusyTimeout(m_wait); }
    void rowsRoundTripTextAndNullByOrdinal();
    void sequenceNumbersComeFromTheDatabaseAndAreNeverReused();
    void missingFileIsAFailureNotAnEmptyTable();
    void jobsOfALicenceAndEveryJobInTurn();
    void itemLinesGoWithTheirJob();
    void writesTheFileSwallowsAreFailures_data();
    void writesTheFileSwallowsAreFailures();
    void writeLockHeldByAnotherProgram_data();
    void writeLockHeldByAnotherProgram();
    void writeLockReleasedWithinTheWait_data();
    void writeLockReleasedWithinTheWait();
    void readsLeaveTheFileFreeAndSeeOtherPrograms_data();
    void readsLeaveTheFileFreeAndSeeOtherPrograms();
    void writesWorkAgainAfterTheLockIsFree();

private:
    QString m_path;
    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes that
    // directory and its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_wait = 0;
};

void tst_RecordStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The file must be prepared before m_path is taken from the same directory.
    QVERIFY(WorkshopDatabase::prepare(m_dir->path()).usable());
    m_path = WorkshopDatabase::pathIn(m_dir->path());
}

void tst_RecordStore::rowsRoundTripTextAndNullByOrdinal()
{
    RecordRow row;
    // Column 0 is skipped here; the database assigns it.
    for (int column = 1; column < FieldSlots::Count; ++column)
        row[column] = QStringLiteral("v%1").arg(column);
    // reset() stores Null, while a null QString inside the optional counts as a value and is
    // stored as empty text, as the checks at the end confirm.
    row[FieldSlots::Telephone].reset();   // Null
    row[FieldSlots::Address] = QString(); // empty text, not Null
    row[FieldSlots::City] = QStringLiteral("");
    // Quotes and a statement fragment in a value must come back unchanged, with no other table
    // touched.
    row[FieldSlots::CustomerName] = QString::fromUtf8("陳 O'Brien \"; DROP TABLE x; --");
    row[0] = QStringLiteral("999"); // never written: the database assigns column 0

    StoreOn tableStore(m_path);
    const RecordStore& table = tableStore.records;
    const Result<qint64> appended = table.append(row);
    QVERIFY2(appended.ok(), qPrintable(appended.error()));
    QVERIFY(appended.value() != 999);

    const auto fetched = table.fetch(appended.value());
    QVERIFY2(fetched.ok(), qPrintable(fetched.error()));
    QVERIFY(fetched.value().has_value());
    const RecordRow& stored = *fetched.value();
    // Column 0 comes back as the assigned sequence number in text form.
    QCOMPARE(stored[0], std::optional<QString>(QString::number(appended.value())));
    for (int column = 1; column < FieldSlots::Count; ++column) {
        QVERIFY2(stored[column].has_value() == row[column].has_value(),
                 qPrintable(QString::number(column)));
        // Null is mapped to "<null>" on both sides, so Null and empty text still compare unequal.
        QCOMPARE(stored[column].value_or("<null>"), row[column].value_or("<null>"));
    }
    QVERIFY(!stored[FieldSlots::Telephone].has_value());
    QVERIFY(stored[FieldSlots::Address].has_value());
}

void tst_RecordStore::sequenceNumbersComeFromTheDatabaseAndAreNeverReused()
{
    StoreOn tableStore(m_path);
    const RecordStore& table = tableStore.records;
    RecordRow row;
    const qint64 first = table.append(row).value();
    const qint64 second = table.append(row).value();
    // Numbers are assigned consecutively, for example 1 then 2.
    QCOMPARE(second, first + 1);
    {
        DbSession session(m_path);
        QSqlQuery query = session.query();
        QVERIFY(session.exec(query,
                             QStringLiteral("DELETE FROM CustomData WHERE seq = %1").arg(second)));
    }
    // Continuing 1 and 2: after row 2 is deleted the next append gets 3, not 2.
    QCOMPARE(table.append(row).value(), second + 1); // one more than the highest ever assigned
    QVERIFY(!table.fetch(second).value().has_value());
}

void tst_RecordStore::jobsOfALicenceAndEveryJobInTurn()
{
    StoreOn store(m_path);
    const RecordStore& records = store.records;
    // On an empty table the next file number is F0001; after six appends it is F0007.
    QCOMPARE(records.nextFileNumber().value(), QStringLiteral("F0001"));
    // Only positions 0, 2 and 5 hold exactly "ABC_1"; the others differ by case or a trailing
    // space. That is why the licence lookup yields the distances 1000, 3000 and 6000 KM.
    const QStringList licences{"ABC_1", "XYZ_9", "ABC_1", "abc_1", "ABC_1 ", "ABC_1"};
    for (int n = 0; n < licences.size(); ++n) {
        RecordRow row;
        row[FieldSlots::Licence] = licences[n];
        row[FieldSlots::Distance] = QStringLiteral("%1KM").arg(1000 * (n + 1));
        // Ann Lee with 555-0101 is jobs 0, 2, 3 and 5, which gives four. Job 4 is Ann Lee with
        // 555-0202, which gives one, and job 1 is Bo Chan.
        row[FieldSlots::CustomerName] =
            n == 1 ? QStringLiteral("Bo Chan") : QStringLiteral("Ann Lee");
        row[FieldSlots::Telephone] =
            n == 4 ? QStringLiteral("555-0202") : QStringLiteral("555-0101");
        QVERIFY(records.append(row).ok());
    }
    QCOMPARE(records.nextFileNumber().value(), QStringLiteral("F0007"));
    // A customer is a name and a telephone, both exactly.
    QCOMPARE(records.jobsOfCustomer("Ann Lee", "555-0101").value().size(), size_t(4));
    QCOMPARE(records.jobsOfCustomer("Ann Lee", "555-0202").value().size(), size_t(1));
    QVERIFY(records.jobsOfCustomer("ann lee", "555-0101").value().empty());

    // Exactly that licence, in table order.
    const std::vector<RecordRow> jobs = records.jobsOfLicence("ABC_1").value();
    QStringList distances;
    for (const RecordRow& job : jobs)
        distances << job[FieldSlots::Distance].value_or("");
    QCOMPARE(distances, QStringList({"1000KM", "3000KM", "6000KM"}));
    QVERIFY(records.jobsOfLicence("NONE").value().empty());

    qint64 visited = 0;
    QStringList seen;
    QCOMPARE(records
                 .forEachJob([&](const RecordRow& job) {
                     seen << job[FieldSlots::Licence].value_or("");
                     return ++visited < 4;
                 })
                 .value(),
             qint64(4));
    QCOMPARE(seen, licences.mid(0, 4));
    QCOMPARE(records.forEachJob([](const RecordRow&) { return true; }).value(), qint64(6));
}

void tst_RecordStore::itemLinesGoWithTheirJob()
{
    StoreOn store(m_path);
    const RecordStore& records = store.records;
    // The second line carries quotes in its name so the stored text must survive them.
    const std::vector<JobItemLine> lines{
        {1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"},
        {2, 5, "O'Brien \"wage\"", "", "1.25", "80", "100", "1.2"}};
    const qint64 job = records.append(RecordRow(), lines).value();
    const qint64 plain = records.append(RecordRow()).value();
    QCOMPARE(records.itemsOf(job).value(), lines);
    QVERIFY(records.itemsOf(plain).value().empty());

    // A cover with lines puts them in place of the old ones; without, it leaves them.
    const std::vector<JobItemLine> covered{{1, 7, "Spark plug", "GX-4", "8", "15", "120", "1.2"}};
    // A cover given lines replaces the stored lines with them, while a cover given none keeps
    // whatever lines are stored.
    QVERIFY(records
                .cover(
                    job, [](const RecordRow& row) { return row; }, covered)
                .ok());
    QCOMPARE(records.itemsOf(job).value(), covered);
    QVERIFY(records.cover(job, [](const RecordRow& row) { return row; }).ok());
    QCOMPARE(records.itemsOf(job).value(), covered);

    // Removing the job also takes its lines, and the other job still has none.
    QVERIFY(records.remove(job).value());
    QVERIFY(records.itemsOf(job).value().empty());
    QVERIFY(records.itemsOf(plain).value().empty());
}

// The file named here was never made; every call must fail rather than treat it as an empty table.
void tst_RecordStore::missingFileIsAFailureNotAnEmptyTable()
{
    StoreOn tableStore(m_dir->filePath(QStringLiteral("elsewhere.mdb")));
    const RecordStore& table = tableStore.records;
    const auto fetched = table.fetch(1);
    QVERIFY(!fetched.ok());
    QVERIFY(fetched.error().contains(QLatin1String("cannot be opened")));
    QVERIFY(!table.append(RecordRow()).ok());
    // Neither the read nor the append may create the missing file.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere.mdb"))));
}

void tst_RecordStore::writesTheFileSwallowsAreFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("setup");
    // The rowCount check at the end reads this table.
    QTest::addColumn<QString>("table"); // where the rows really are
    // The table is renamed and a view takes its name, with INSTEAD OF triggers that do nothing, so
    // each write reaches no row yet raises no SQL error.
    const QStringList asView{
        "ALTER TABLE CustomData RENAME TO CustomRows",
        "CREATE VIEW CustomData AS SELECT * FROM CustomRows",
        "CREATE TRIGGER keep_insert INSTEAD OF INSERT ON CustomData BEGIN SELECT 1; END",
        "CREATE TRIGGER keep_update INSTEAD OF UPDATE ON CustomData BEGIN SELECT 1; END",
        "CREATE TRIGGER keep_delete INSTEAD OF DELETE ON CustomData BEGIN SELECT 1; END"};
    for (const char* kind : {"append", "cover", "remove"}) {
        // Each write kind is matched with the statement type it issues: append inserts, cover
        // updates, remove deletes.
        const QString event = QString::fromLatin1(kind) == QLatin1String("append")  ? "INSERT"
                              : QString::fromLatin1(kind) == QLatin1String("cover") ? "UPDATE"
                                                                                    : "DELETE";
        // RAISE(IGNORE) in a BEFORE trigger silently skips the statement on the real table.
        QTest::addRow("%s, trigger ignores it", kind)
            << kind
            << QStringList{QStringLiteral("CREATE TRIGGER ignore BEFORE %1 ON CustomData BEGIN "
                                          "SELECT RAISE(IGNORE); END")
                               .arg(event)}
            << "CustomData";
        QTest::addRow("%s, view in place of the table", kind) << kind << asView << "CustomRows";
    }
    // Here the insert happens, but the trigger deletes the new row at once, so the table keeps
    // only the earlier row.
    QTest::newRow("append, trigger takes the row away")
        << "append"
        << QStringList{"CREATE TRIGGER undo AFTER INSERT ON CustomData BEGIN "
                       "DELETE FROM CustomData WHERE seq = new.seq; END"}
        << "CustomData";
}

void tst_RecordStore::writesTheFileSwallowsAreFailures()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, setup);
    QFETCH(QString, table);
    RecordRow row;
    row[FieldSlots::CustomerName] = QStringLiteral("Ann Lee");
    // The row is written before the setup, so cover and remove have a real target.
    const qint64 sequence = StoreOn(m_path).records.append(row).value();
    QVERIFY(runAll(m_path, setup));
    const QByteArray before = fingerprint(m_path);

    const QString error = write(m_path, kind, sequence);
    QVERIFY2(error.contains(QLatin1String("trigger or view")), qPrintable(error));
    // The fingerprint taken after setup must be unchanged, so a reported failure left the file
    // untouched.
    QCOMPARE(fingerprint(m_path), before);
    QCOMPARE(rowCount(m_path, table), 1);
}

void tst_RecordStore::writeLockHeldByAnotherProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lock");
    // Three kinds times two lock modes make six rows.
    for (const char* kind : {"append", "cover", "remove"}) {
        for (const char* lock : {"IMMEDIATE", "EXCLUSIVE"})
            QTest::addRow("%s, %s", kind, lock) << kind << lock;
    }
}

void tst_RecordStore::writeLockHeldByAnotherProgram()
{
    QFETCH(QString, kind);
    QFETCH(QString, lock);
    // With a 300 ms busy wait the check below requires at least 270 ms (300 * 9 / 10), which
    // allows for timer coarseness.
    constexpr int Wait = 300;
    DbSession::setBusyTimeout(Wait);
    RecordRow row;
    const qint64 sequence = StoreOn(m_path).records.append(row).value();
    const QByteArray before = fingerprint(m_path);

    // The holder keeps the transaction open on its own connection for as long as the write is
    // attempted.
    DbSession holder(m_path);
    QSqlQuery hold = holder.query();
    QVERIFY(holder.exec(hold, QStringLiteral("BEGIN %1").arg(lock)));
    QElapsedTimer waited;
    waited.start();
    const QString error = write(m_path, kind, sequence);
    // Every write waits the whole time before it gives up, and then says the same.
    QVERIFY2(waited.elapsed() >= Wait * 9 / 10, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(error, DbSession::inUseText());
    QVERIFY(error.contains(QLatin1String("in use by another program")));
    // The lock is released before the file is compared, so the fingerprint is read from the file
    // as it stands once the holder is gone.
    QVERIFY(holder.exec(hold, QStringLiteral("ROLLBACK")));
    QCOMPARE(fingerprint(m_path), before);
}

void tst_RecordStore::writeLockReleasedWithinTheWait_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("append") << "append";
    QTest::newRow("cover") << "cover";
    QTest::newRow("remove") << "remove";
}

void tst_RecordStore::writeLockReleasedWithinTheWait()
{
    QFETCH(QString, kind);
    RecordRow row;
    const qint64 sequence = StoreOn(m_path).records.append(row).value();

    // Another connection takes the write lock, writes and commits a little later; the write
    // waits for it however long that takes on a busy machine.
    DbSession::setBusyTimeout(600000);
    std::promise<void> locked;
    bool otherWrote = false;
    std::thread other([&, path = m_path] {
        DbSession holder(path);
        QSqlQuery query = holder.query();
        const bool inserted =
            holder.begin() &&
            holder.exec(query, QStringLiteral("INSERT INTO CustomData (licence) VALUES ('X')"));
        // The insert is finished before the signal, so the other connection holds its write
        // transaction when the main thread starts writing.
        query.finish();
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        otherWrote = inserted && holder.commit();
    });
    // The main thread starts its write only after the lock is taken, so the write must wait for
    // the commit 200 ms later.
    locked.get_future().wait();
    const QString error = write(m_path, kind, sequence);
    other.join();
    QVERIFY(otherWrote);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The fixture row plus the other thread's row make 2. An append adds one for 3, a remove
    // deletes the fixture row for 1, and a cover keeps 2.
    QCOMPARE(rowCount(m_path, QStringLiteral("CustomData")), kind == QLatin1String("append")   ? 3
                                                             : kind == QLatin1String("remove") ? 1
                                                                                               : 2);
}

void tst_RecordStore::readsLeaveTheFileFreeAndSeeOtherPrograms_data()
{
    QTest::addColumn<QString>("read");
    for (const char* read :
         {"fetch", "last sequence", "same records", "keywords", "first rows", "jobs of licence"})
        QTest::newRow(read) << read;
}

void tst_RecordStore::readsLeaveTheFileFreeAndSeeOtherPrograms()
{
    QFETCH(QString, read);
    StoreOn store(m_path);
    const RecordStore& records = store.records;
    RecordRow row;
    row[FieldSlots::Licence] = QStringLiteral("AB_1");
    row[FieldSlots::CustomerName] = QStringLiteral("Ann");
    const qint64 first = records.append(row).value();
    // How many of the rows like the one above the read finds, on the store's one connection.
    const auto found = [&]() -> int {
        if (read == QLatin1String("fetch"))
            return int(records.fetch(first).value().has_value()) +
                   int(records.fetch(first + 1).value().has_value());
        if (read == QLatin1String("last sequence"))
            return int(records.lastSequence().value().value_or(first - 1) - first + 1);
        if (read == QLatin1String("same records"))
            return int(records.findSame("AB_1", "Ann").value().size());
        if (read == QLatin1String("keywords"))
            return int(records.findByKeywords("%1", {{FieldSlots::CustomerName, "Ann"}}, 101)
                           .value()
                           .size());
        if (read == QLatin1String("first rows"))
            return int(records.listFirst(101).value().size());
        return int(records.jobsOfLicence("AB_1").value().size());
    };
    // Calling the read twice checks that a repeated read on the same connection still sees exactly
    // one row.
    QCOMPARE(found(), 1);
    QCOMPARE(found(), 1);

    // Another program writes at once, without waiting: the read left no lock on the file.
    DbSession::setBusyTimeout(0);
    QVERIFY(
        runAll(m_path, {"BEGIN EXCLUSIVE",
                        "INSERT INTO CustomData (licence, customer_name) VALUES ('AB_1', 'Ann')",
                        "COMMIT"}));
    // The same read on the same connection sees that row.
    QCOMPARE(found(), 2);
}

void tst_RecordStore::writesWorkAgainAfterTheLockIsFree()
{
    // A 100 ms wait keeps the blocked writes below short.
    DbSession::setBusyTimeout(100);
    StoreOn store(m_path);
    const RecordStore& records = store.records;
    RecordRow row;
    const qint64 first = records.append(row).value();
    const qint64 second = records.append(row).value();
    {
        DbSession holder(m_path);
        QSqlQuery hold = holder.query();
        QVERIFY(holder.exec(hold, QStringLiteral("BEGIN EXCLUSIVE")));
        // Both writes fail with the in-use text while the exclusive lock is held.
        QCOMPARE(records.append(row).error(), DbSession::inUseText());
        QCOMPARE(records.remove(first).error(), DbSession::inUseText());
        QVERIFY(holder.exec(hold, QStringLiteral("ROLLBACK")));
    }
    // The failed append used up no number, so the next append is second + 1.
    QCOMPARE(records.append(row).value(), second + 1);
    QVERIFY(records.remove(first).value());
    // Three rows were appended and the first was removed, which leaves two.
    QCOMPARE(rowCount(m_path, QStringLiteral("CustomData")), 2);
}

QTEST_GUILESS_MAIN(tst_RecordStore)
#include "tst_RecordStore.moc"
