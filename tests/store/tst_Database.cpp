#include "Fingerprint.h"
#include "FullDisk.h"
#include "HotJournal.h"
#include "StoreOn.h"
#include "store/Database.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
RecordRow job(const QString& licence)
{
    RecordRow row;
    row[FieldSlots::Licence] = licence;
    row[FieldSlots::CustomerName] = QStringLiteral("Ann Lee");
    return row;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stores that many jobs at once.
bool storeJobs(const QString& path, int count)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    return session.exec(query, QStringLiteral("INSERT INTO CustomData (licence, customer_name) "
                                              "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT "
                                              "k + 1 FROM n WHERE k < %1) SELECT 'ABC_' || k, "
                                              "'Ann Lee' FROM n")
                                   .arg(count));
}

int userVersion(const QString& path)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    session.exec(query, QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : -1;
}

// A second layout of our own: a table and a column more.
const std::vector<Migrations::Step> TwoSteps{
    {2, "CREATE TABLE job_notes (seq INTEGER PRIMARY KEY, note TEXT);\n"
        "ALTER TABLE CustomData ADD COLUMN checked_by VARCHAR(255);\n"}};
} // namespace

// The database the program keeps open for its run, and the layout versions of its file.
class tst_Database : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void anotherProgramsWriteIsSeenByTheKeptConnection();
    void newFileRecordsTheNewestLayout();
    void olderFileIsBroughtUpToDateAndKeepsEveryRecord();
    void failedStepLeavesTheFileAsItWas();
    void stepCutOffLeavesOneCopyOfTheFile();
    void copyOnAFullDiskStopsTheStep();
    void newerFileIsRefusedAndLeftAlone();
    void fileDeletedOrReplacedIsReportedNotWrittenInto();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void tst_Database::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = WorkshopDatabase::pathIn(m_dir->path());
}

void tst_Database::anotherProgramsWriteIsSeenByTheKeptConnection()
{
    Database database(m_path);
    QVERIFY(database.prepare().usable());
    RecordStore records(database);
    QCOMPARE(records.lastSequence().value(), std::nullopt);
    const Result<DbSession*> first = database.connection();

    // Another program saves between two operations of ours.
    Database other(m_path);
    QVERIFY(RecordStore(other).append(job("OTHER_1")).ok());
    QCOMPARE(records.lastSequence().value(), std::optional<qint64>(1));
    QCOMPARE(records.findSame("OTHER_1", "Ann Lee").value().size(), std::size_t(1));
    // Still the one connection.
    QCOMPARE(database.connection().value(), first.value());
    QVERIFY(records.append(job("OURS_2")).ok());
    QCOMPARE(RecordStore(other).lastSequence().value(), std::optional<qint64>(2));
}

void tst_Database::newFileRecordsTheNewestLayout()
{
    Database database(m_path, TwoSteps);
    const DatabaseFile::Status status = database.prepare();
    QCOMPARE(status.state, DatabaseFile::State::Created);
    QCOMPARE(userVersion(m_path), 2);
    // A new file needs no copy of itself.
    QCOMPARE(QDir(m_dir->path()).entryList({"*.bak"}, QDir::Files), QStringList());
}

void tst_Database::olderFileIsBroughtUpToDateAndKeepsEveryRecord()
{
    {
        Database first(m_path);
        QVERIFY(first.prepare().usable());
        RecordStore records(first);
        for (int n = 1; n <= 25; ++n)
            QVERIFY(records.append(job(QStringLiteral("ABC_%1").arg(n))).ok());
    }
    // Files of the first layout did not record a version.
    {
        DbSession session(m_path);
        QSqlQuery query = session.query();
        QVERIFY(session.exec(query, QStringLiteral("PRAGMA user_version = 0")));
    }
    const QByteArray before = fingerprint(m_path);

    Database database(m_path, TwoSteps);
    QVERIFY(database.prepare().usable());
    QCOMPARE(userVersion(m_path), 2);
    // The file as it was, beside it.
    const QString copy = m_path + QStringLiteral(".v1.bak");
    QVERIFY(QFile::exists(copy));
    QCOMPARE(fingerprint(copy), before);
    RecordStore records(database);
    for (int n = 1; n <= 25; ++n) {
        const auto row = records.fetch(n).value();
        QVERIFY(row);
        QCOMPARE((*row)[FieldSlots::Licence],
                 std::optional<QString>(QStringLiteral("ABC_%1").arg(n)));
        QCOMPARE((*row)[FieldSlots::CustomerName], std::optional<QString>("Ann Lee"));
    }
    // Once up to date, a later start changes nothing and copies nothing.
    const QByteArray migrated = fingerprint(m_path);
    QVERIFY(Database(m_path, TwoSteps).prepare().usable());
    QCOMPARE(fingerprint(m_path), migrated);
    QCOMPARE(QDir(m_dir->path()).entryList({"*.bak"}, QDir::Files).size(), 1);
}

void tst_Database::failedStepLeavesTheFileAsItWas()
{
    // A file of the first layout.
    QVERIFY(Database(m_path, {}).prepare().usable());
    QVERIFY(StoreOn(m_path).records.append(job("ABC_1")).ok());
    const QByteArray before = fingerprint(m_path);
    const std::vector<Migrations::Step> broken{
        {2, "CREATE TABLE job_notes (seq INTEGER PRIMARY KEY);\n"
            "ALTER TABLE NoSuchTable ADD COLUMN x TEXT;\n"}};
    Database database(m_path, broken);
    const DatabaseFile::Status status = database.prepare();
    QVERIFY(!status.usable());
    QVERIFY2(status.message.contains(QLatin1String("version 2")), qPrintable(status.message));
    QVERIFY(status.message.contains(QLatin1String("NoSuchTable")));
    QCOMPARE(fingerprint(m_path), before);
    QCOMPARE(userVersion(m_path), 1);
    // Nothing is written to it afterwards either.
    QVERIFY(!RecordStore(database).append(job("ABC_2")).ok());
    QCOMPARE(fingerprint(m_path), before);
}

void tst_Database::stepCutOffLeavesOneCopyOfTheFile()
{
    // A file of the first layout with jobs.
    QVERIFY(Database(m_path, {}).prepare().usable());
    QVERIFY(storeJobs(m_path, 300));
    const QByteArray before = bytesOf(m_path);
    // The copy of a step completed earlier, before the file was put back: other bytes.
    const QString older = m_path + ".v1-4.bak";
    QVERIFY(QFile::copy(m_path, older));
    QVERIFY(StoreOn(older).records.append(job("ONLY_IN_THE_OLDER_COPY")).ok());
    // A step killed in the middle: the copy it made first, two more of the same bytes that
    // earlier Garvex made at each start after such a kill, and the file with the journal of the
    // unfinished change.
    for (const char* copy : {".v1.bak", ".v1-2.bak", ".v1-3.bak"})
        QVERIFY(QFile::copy(m_path, m_path + copy));
    const QString work = m_dir->filePath("work.mdb");
    QVERIFY(QFile::copy(m_path, work));
    const QString left = leaveHotJournal(work, m_path, "UPDATE CustomData SET item_01 = 'CUT'");
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QVERIFY(bytesOf(m_path) != before);

    Database database(m_path, TwoSteps);
    QVERIFY(database.prepare().usable());
    QCOMPARE(userVersion(m_path), 2);
    // The copy of the cut-off step serves this one; the same bytes again are removed and said;
    // the older copy stays.
    QCOMPARE(database.takeRemovedCopies(),
             (QStringList{m_path + ".v1-2.bak", m_path + ".v1-3.bak"}));
    QCOMPARE(QDir(m_dir->path()).entryList({"*.bak"}, QDir::Files),
             (QStringList{"Cartype.mdb.v1-4.bak", "Cartype.mdb.v1.bak"}));
    QCOMPARE(bytesOf(m_path + ".v1.bak"), before);
    QCOMPARE(StoreOn(older).records.findSame("ONLY_IN_THE_OLDER_COPY", "Ann Lee").value().size(),
             std::size_t(1));
    QCOMPARE(database.takeRemovedCopies(), QStringList());
}

void tst_Database::copyOnAFullDiskStopsTheStep()
{
    QVERIFY(Database(m_path, {}).prepare().usable());
    QVERIFY(storeJobs(m_path, 300));
    const QByteArray before = bytesOf(m_path);
    Database database(m_path, TwoSteps);
    DatabaseFile::Status status;
    {
        const FileSizeLimit full{rlim_t(before.size() / 2)};
        status = database.prepare();
    }
    QVERIFY(!status.usable());
    QVERIFY2(status.message.contains("could not be copied") && status.message.contains("too large"),
             qPrintable(status.message));
    QCOMPARE(bytesOf(m_path), before);
    QCOMPARE(userVersion(m_path), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"Cartype.mdb"});
}

void tst_Database::newerFileIsRefusedAndLeftAlone()
{
    QVERIFY(Database(m_path).prepare().usable());
    {
        DbSession session(m_path);
        QSqlQuery query = session.query();
        QVERIFY(session.exec(query, QStringLiteral("PRAGMA user_version = 9")));
    }
    const QByteArray before = fingerprint(m_path);
    Database database(m_path);
    const DatabaseFile::Status status = database.prepare();
    QVERIFY(!status.usable());
    QVERIFY2(status.message.contains(QLatin1String("newer Garvex")), qPrintable(status.message));
    QVERIFY(status.message.contains(QLatin1String("left unchanged")));
    RecordStore records(database);
    QVERIFY(!records.append(job("ABC_1")).ok());
    QVERIFY(!records.lastSequence().ok());
    QCOMPARE(fingerprint(m_path), before);
}

void tst_Database::fileDeletedOrReplacedIsReportedNotWrittenInto()
{
    Database database(m_path);
    QVERIFY(database.prepare().usable());
    RecordStore records(database);
    QVERIFY(records.append(job("ABC_1")).ok());

    // Another program puts another file in its place: said once, then that file is used.
    const QString other = m_dir->filePath(QStringLiteral("other.mdb"));
    QVERIFY(Database(other).prepare().usable());
    QVERIFY(StoreOn(other).records.append(job("NEW_1")).ok());
    const QString old = m_path + QStringLiteral(".old");
    QVERIFY(QFile::rename(m_path, old));
    QVERIFY(QFile::rename(other, m_path));
    const Result<qint64> replaced = records.append(job("ABC_2"));
    QVERIFY(!replaced);
    QVERIFY2(replaced.error().contains(QLatin1String("replaced")), qPrintable(replaced.error()));
    QCOMPARE(StoreOn(old).records.lastSequence().value(), std::optional<qint64>(1));
    QVERIFY(records.append(job("ABC_2")).ok());
    QCOMPARE(records.findSame("NEW_1", "Ann Lee").value().size(), std::size_t(1));

    // Another program deletes it: the kept connection would write into the deleted file.
    QVERIFY(QFile::remove(m_path));
    const Result<qint64> lost = records.append(job("ABC_3"));
    QVERIFY(!lost);
    QVERIFY2(lost.error().contains(QLatin1String("deleted or moved")), qPrintable(lost.error()));
    QVERIFY(!records.lastSequence().ok());
    QVERIFY(!QFile::exists(m_path)); // and no new file appears
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
