#include "CutOffCopy.h"
#include "HotJournal.h"
#include "OldLayout.h"
#include "StoreOn.h"
#include "store/DatabaseBackup.h"
#include "store/DbSession.h"
#include "store/WorkshopDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool run(const QString& path, const QString& statement)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    return session.isOpen() && session.exec(query, statement);
}

qint64 count(const QString& path, const QString& statement)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    return session.exec(query, statement) && query.next() ? query.value(0).toLongLong() : -1;
}
} // namespace

class tst_DatabaseBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void backupWhileAnotherConnectionWritesIsConsistent();
    void unsoundBackupsAreRefused_data();
    void unsoundBackupsAreRefused();
    void backupsOfOlderLayoutsAreTaken_data();
    void backupsOfOlderLayoutsAreTaken();
    void failedSwapLeavesTheFileInPlace();
    void backupNotWholeByItselfIsRefused_data();
    void backupNotWholeByItselfIsRefused();
    void backupInWalModeIsRestoredWithARollbackJournal();
    void cutOffCopiesAreRemovedByTheNextRunAlone();

private:
    QString databasePath() const { return WorkshopDatabase::pathIn(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DatabaseBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Database database(databasePath());
    QVERIFY(database.prepare().usable());
}

void tst_DatabaseBackup::backupWhileAnotherConnectionWritesIsConsistent()
{
    // Another connection stores jobs of three item lines each, one transaction apiece, many a
    // second, while copies are taken: every copy holds whole jobs only, each with its three lines.
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    const QString path = databasePath();
    std::unique_ptr<QThread> writer(QThread::create([&] {
        StoreOn other(path);
        while (!stop) {
            RecordRow row;
            row[FieldSlots::Licence] = QStringLiteral("LIC_%1").arg(stored.load());
            const std::vector<JobItemLine> lines{{1, 1, "Oil", "P1", "1", "10", "10", "1"},
                                                 {2, 2, "Filter", "P2", "1", "5", "5", "1"},
                                                 {3, 3, "Wage", "", "1", "80", "80", "1"}};
            if (other.records.append(row, lines))
                ++stored;
            // A busy workshop, not a program that never lets go of the file.
            QThread::msleep(20);
        }
    }));
    writer->start();
    // A failed check ends the test early: the writer is stopped first.
    const auto stopWriter = qScopeGuard([&] {
        stop = true;
        writer->wait();
    });
    QTRY_VERIFY_WITH_TIMEOUT(stored > 5, 120000);
    const QString folder = m_dir->filePath("copies");
    QDir().mkpath(folder);
    QStringList copies;
    for (int i = 0; i < 5; ++i) {
        const Result<QString> copy =
            DatabaseBackup::backUp(path, folder, QStringLiteral("copy-%1.mdb").arg(i));
        QVERIFY2(copy, qPrintable(copy.error()));
        copies << copy.value();
    }
    const int storedAtEnd = (stop = true, writer->wait(), stored.load());
    QVERIFY(storedAtEnd > 5);
    qint64 previous = 0;
    for (const QString& copy : copies) {
        QVERIFY(DatabaseBackup::verify(copy));
        const qint64 jobs = count(copy, "SELECT count(*) FROM CustomData");
        QVERIFY(jobs >= previous && jobs <= storedAtEnd);
        previous = jobs;
        QCOMPARE(count(copy, "SELECT count(*) FROM job_items"), 3 * jobs);
        QCOMPARE(count(copy, "SELECT count(*) FROM (SELECT seq FROM job_items GROUP BY seq "
                             "HAVING count(*) <> 3)"),
                 0);
    }
    // Only the copies are in the folder: no scratch file is left.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), copies.size());
}

void tst_DatabaseBackup::unsoundBackupsAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::newRow("damaged inside") << "damaged"
                                    << "damaged";
    QTest::newRow("a text file") << "text"
                                 << "not a database";
    QTest::newRow("newer layout") << "PRAGMA user_version = 99"
                                  << "newer Garvex";
    QTest::newRow("record table missing") << "DROP TABLE CustomData"
                                          << "CustomData";
    QTest::newRow("record table a view")
        << "ALTER TABLE CustomData RENAME TO Kept; CREATE VIEW CustomData AS SELECT * FROM Kept"
        << "view";
    // What the layout version claims must be there: every table and every column.
    QTest::newRow("item lines missing") << "DROP TABLE job_items"
                                        << "the table \"job_items\" is missing";
    QTest::newRow("contact marks a view")
        << "ALTER TABLE service_contacts RENAME TO Kept; CREATE VIEW service_contacts AS SELECT "
           "* FROM Kept"
        << "\"service_contacts\" is a view";
    QTest::newRow("a column missing") << "ALTER TABLE service_contacts DROP COLUMN contacted_on"
                                      << "lacks the column \"contacted_on\"";
    QTest::newRow("first release claiming layout 3") << "first release"
                                                     << "the table \"models\" is missing";
}

void tst_DatabaseBackup::unsoundBackupsAreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    const QString backup = m_dir->filePath("backup.mdb");
    QVERIFY(DatabaseBackup::backUp(databasePath(), m_dir->path(), "backup.mdb"));
    if (damage == "damaged") {
        for (int i = 0; i < 20; ++i)
            QVERIFY(run(backup, QStringLiteral("INSERT INTO CustomData (licence) VALUES "
                                               "(printf('%.2000c', 'x'))")));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 3 * 4096);
        file.write(QByteArray(4096, '\x5a'));
    } else if (damage == "first release") {
        QVERIFY(QFile::remove(backup));
        const QString made = makeFileOfLayout(backup, 1);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(run(backup, "PRAGMA user_version = 3"));
    } else if (damage == "text") {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("licence,name\nABC,Ann\n");
    } else {
        for (const QString& statement : damage.split("; "))
            QVERIFY(run(backup, statement));
    }
    const QByteArray current = bytesOf(databasePath());
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);

    const Result<QString> staged = DatabaseBackup::stage(databasePath(), backup);
    QVERIFY(!staged);
    QVERIFY2(staged.error().contains(said), qPrintable(staged.error()));
    // The reason names the backup the operator chose, not the program's copy of it.
    QVERIFY2(staged.error().contains(QDir::toNativeSeparators(backup)) &&
                 !staged.error().contains(".part-"),
             qPrintable(staged.error()));
    QCOMPARE(bytesOf(databasePath()), current);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), files);
}

void tst_DatabaseBackup::backupsOfOlderLayoutsAreTaken_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("first release") << 1;
    QTest::newRow("layout 2") << 2;
}

void tst_DatabaseBackup::backupsOfOlderLayoutsAreTaken()
{
    // A backup holds what its own layout promises; the restored file is brought up to date when
    // it is opened.
    QFETCH(int, version);
    const QString backup = m_dir->filePath("old.mdb");
    const QString made = makeFileOfLayout(backup, version);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const Status sound = DatabaseBackup::verify(backup);
    QVERIFY2(sound, qPrintable(sound.error()));
    const Result<QString> staged = DatabaseBackup::stage(databasePath(), backup);
    QVERIFY2(staged, qPrintable(staged.error()));
    Database database(databasePath());
    QVERIFY(DatabaseBackup::swapIn(database, staged.value(), "kept.mdb"));
    QVERIFY(database.prepare().usable());
    QCOMPARE(count(databasePath(), "SELECT count(*) FROM CustomData"), 5);
    QCOMPARE(count(databasePath(), "PRAGMA user_version"), DatabaseLayout::newest());
    // Every job has its item line: kept by its layout, or taken from the catalogue as the file
    // was brought up to date.
    QCOMPARE(count(databasePath(), "SELECT count(*) FROM job_items"), 5);
    QCOMPARE(count(databasePath(), "SELECT count(*) FROM lines_from_catalogue"),
             version == 1 ? 5 : 0);
}

void tst_DatabaseBackup::failedSwapLeavesTheFileInPlace()
{
    QVERIFY(DatabaseBackup::backUp(databasePath(), m_dir->path(), "backup.mdb"));
    const Result<QString> staged =
        DatabaseBackup::stage(databasePath(), m_dir->filePath("backup.mdb"));
    QVERIFY(staged);
    QVERIFY(run(databasePath(), "INSERT INTO CustomData (licence) VALUES ('AFTER')"));
    const QByteArray current = bytesOf(databasePath());

    // Another program holds the write lock for the whole wait: nothing is swapped.
    DbSession holder(databasePath());
    QVERIFY(holder.begin());
    const int wait = DbSession::busyTimeout();
    DbSession::setBusyTimeout(200);
    Database database(databasePath());
    const Result<QString> swapped = DatabaseBackup::swapIn(database, staged.value(), "kept.mdb");
    DbSession::setBusyTimeout(wait);
    holder.rollback();
    QVERIFY(!swapped);
    QCOMPARE(bytesOf(databasePath()), current);
    QVERIFY(!QFileInfo::exists(staged.value()));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("kept.mdb")));
    QCOMPARE(count(databasePath(), "SELECT count(*) FROM CustomData WHERE licence = 'AFTER'"), 1);
}

void tst_DatabaseBackup::backupNotWholeByItselfIsRefused_data()
{
    QTest::addColumn<QString>("beside");
    QTest::newRow("the journal of a killed change") << "-journal";
    QTest::newRow("changes in its -wal") << "-wal";
}

void tst_DatabaseBackup::backupNotWholeByItselfIsRefused()
{
    // 6,000 jobs; the backup is taken with a change to all of them under way: an update killed
    // half-way leaves the file with the pages it changed so far (each whole: the engine's check
    // passes) and the journal to undo them; a file in WAL mode keeps its last commits in its
    // -wal.
    QFETCH(QString, beside);
    QVERIFY(run(databasePath(), "INSERT INTO CustomData (licence, item_01) WITH RECURSIVE n(k) AS "
                                "(SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 6000) SELECT "
                                "'LIC_' || k, 'OLD' FROM n"));
    const QString source = m_dir->filePath("source.mdb");
    const QString backup = m_dir->filePath("backup.mdb");
    QVERIFY(DatabaseBackup::backUp(databasePath(), m_dir->path(), "source.mdb"));
    if (beside == "-journal") {
        const QString left =
            leaveHotJournal(source, backup, "UPDATE CustomData SET item_01 = 'NEW'");
        QVERIFY2(left.isEmpty(), qPrintable(left));
    } else {
        DbSession wal(source);
        QSqlQuery query = wal.query();
        QVERIFY(wal.exec(query, "PRAGMA journal_mode = WAL") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        query.finish();
        QVERIFY(wal.exec(query, "PRAGMA wal_autocheckpoint = 0"));
        QVERIFY(wal.exec(query, "UPDATE CustomData SET item_01 = 'NEW'"));
        // Copied while the connection is open: the commit is in the -wal alone.
        QVERIFY(QFile::copy(source, backup) && QFile::copy(source + "-wal", backup + "-wal"));
    }
    QVERIFY(QFileInfo(backup + beside).size() > 0);
    const QByteArray current = bytesOf(databasePath());
    const QByteArray backupBytes = bytesOf(backup);
    const QByteArray journalBytes = bytesOf(backup + beside);
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);

    const Result<QString> staged = DatabaseBackup::stage(databasePath(), backup);
    QVERIFY(!staged);
    QVERIFY2(staged.error().contains(QDir::toNativeSeparators(backup + beside)),
             qPrintable(staged.error()));
    QCOMPARE(bytesOf(databasePath()), current);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), files);
    // The backup and what lies beside it are left as they were.
    QCOMPARE(bytesOf(backup), backupBytes);
    QCOMPARE(bytesOf(backup + beside), journalBytes);
}

void tst_DatabaseBackup::backupInWalModeIsRestoredWithARollbackJournal()
{
    QVERIFY(run(databasePath(), "INSERT INTO CustomData (licence) VALUES ('BEFORE')"));
    QVERIFY(DatabaseBackup::backUp(databasePath(), m_dir->path(), "backup.mdb"));
    const QString backup = m_dir->filePath("backup.mdb");
    {
        // Switched to WAL mode by another program; its last connection folds the -wal in.
        DbSession wal(backup);
        QSqlQuery query = wal.query();
        QVERIFY(wal.exec(query, "PRAGMA journal_mode = WAL") && query.next());
        query.finish();
        QVERIFY(wal.exec(query, "INSERT INTO CustomData (licence) VALUES ('IN THE BACKUP')"));
    }
    QVERIFY(!QFileInfo::exists(backup + "-wal"));
    QCOMPARE(bytesOf(backup).mid(18, 2), QByteArray("\x02\x02"));

    const Result<QString> staged = DatabaseBackup::stage(databasePath(), backup);
    QVERIFY2(staged, qPrintable(staged.error()));
    Database database(databasePath());
    QVERIFY(DatabaseBackup::swapIn(database, staged.value(), "kept.mdb"));
    // The file is in the rollback journal mode the program keeps it in, with the backup's jobs.
    QCOMPARE(bytesOf(databasePath()).mid(18, 2), QByteArray("\x01\x01"));
    DbSession restored(databasePath());
    QSqlQuery query = restored.query();
    QVERIFY(restored.exec(query, "PRAGMA journal_mode") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("delete"));
    query.finish();
    QCOMPARE(count(databasePath(), "SELECT count(*) FROM CustomData WHERE licence = 'IN THE "
                                   "BACKUP'"),
             1);
    // Nothing of the WAL mode is left beside the database, and the backup lies as it did.
    QCOMPARE(QDir(m_dir->path()).entryList({"Cartype*"}, QDir::Files),
             (QStringList{"Cartype.mdb"}));
    QVERIFY(!QFileInfo::exists(backup + "-wal") && !QFileInfo::exists(backup + "-shm"));
}

void tst_DatabaseBackup::cutOffCopiesAreRemovedByTheNextRunAlone()
{
    const QString folder = m_dir->filePath("copies");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(DatabaseBackup::backUp(databasePath(), m_dir->path(), "backup.mdb"));
    // A backup and a restore killed while they copy, and a backup still going in another
    // program.
    CutOffCopy killedBackup("backup", databasePath(), folder);
    CutOffCopy killedRestore("restore", databasePath(), m_dir->filePath("backup.mdb"));
    CutOffCopy going("backup", databasePath(), folder);
    for (const CutOffCopy* copy : {&killedBackup, &killedRestore, &going})
        QVERIFY2(QFileInfo::exists(copy->scratch()), qPrintable(copy->error()));
    // Each names the process that makes it.
    QVERIFY(killedBackup.scratch().contains(QStringLiteral(".part-%1-").arg(killedBackup.pid())));
    killedBackup.kill();
    killedRestore.kill();
    QVERIFY(QFileInfo::exists(killedBackup.scratch()) &&
            QFileInfo::exists(killedRestore.scratch()));

    // The next run in the folder removes what the killed one left, not what the other writes.
    QCOMPARE(DatabaseBackup::removeLeftovers(folder, databasePath()).files,
             QStringList{killedBackup.scratch()});
    QVERIFY(DatabaseBackup::backUp(databasePath(), folder, "Cartype-next.mdb"));
    QVERIFY(QFileInfo::exists(going.scratch()));
    going.kill();
    QCOMPARE(DatabaseBackup::removeLeftovers(folder, databasePath()).files,
             QStringList{going.scratch()});
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Cartype-next.mdb"});

    // Beside the database: the killed restore's copy, and nothing else.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
    QCOMPARE(DatabaseBackup::removeLeftovers(m_dir->path(), databasePath()).files,
             QStringList{killedRestore.scratch()});
    QStringList after = before;
    after.removeAll(QFileInfo(killedRestore.scratch()).fileName());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), after);
    QVERIFY(DatabaseBackup::verify(databasePath()));
}

QTEST_MAIN(tst_DatabaseBackup)
#include "tst_DatabaseBackup.moc"
