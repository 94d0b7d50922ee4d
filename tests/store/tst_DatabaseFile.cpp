/*
 * Tests how DatabaseFile::prepare and DatabaseFile::check classify a database path: missing, good,
 * foreign, damaged, incomplete, locked, or missing with leftover journal files beside it. Each
 * test works in a fresh temporary folder. It builds its fixture through DatabaseFile::create,
 * DbSession, raw byte writes or leaveHotJournal, and records SHA-256 fingerprints. It then
 * compares the returned state, message text and faulty table list, and checks that refused files
 * keep their exact bytes. The busy timeout is set through a static DbSession call, so lockedFile
 * sets it back after its check.
 */
#include "HotJournal.h"
#include "store/DatabaseFile.h"
#include "store/DbSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The script has comment lines, indented line breaks and semicolons; scriptSplitsIntoStatements
// expects exactly three statements, with the indentation before "seq" dropped and the INSERT's
// trailing semicolon gone.
const QString Script = QStringLiteral(
    "-- two small tables\n"
    "CREATE TABLE Jobs (\n  seq INTEGER PRIMARY KEY AUTOINCREMENT,\n  a VARCHAR(255),\n"
    "  b VARCHAR(255)\n);\n"
    "CREATE TABLE \"Parts_ENG\" (item_no INTEGER PRIMARY KEY, name VARCHAR(64));\n"
    "-- a row\n"
    "INSERT INTO \"Parts_ENG\" VALUES (1, 'Oil filter');\n");

// Each entry pairs a table name with its required column count: Jobs needs 3 (seq, a, b) and
// Parts_ENG needs 2, matching Script, so a file made from Script passes while the "narrow table"
// row fails.
const QList<DatabaseFile::Requirement> Required{{"Jobs", 3}, {"Parts_ENG", 2}};

// Hashes the whole file so comparisons prove byte-for-byte equality, header counters included; an
// unopenable or missing file gives an empty array.
QByteArray fingerprint(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// WriteOnly truncates, so any earlier contents are replaced entirely by the given bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a database file with the given statements through the sqlite engine itself.
void buildDatabase(const QString& path, const QStringList& statements)
{
    // An empty file is written first because DbSession never creates a file (see
    // sessionNeverCreatesAFile), and the sqlite engine treats a zero-length file as a new, empty
    // database.
    writeFile(path, QByteArray());
    DbSession session(path);
    QVERIFY2(session.isOpen(), qPrintable(session.error()));
    for (const QString& statement : statements) {
        QSqlQuery query = session.query();
        QVERIFY2(session.exec(query, statement), qPrintable(session.error()));
    }
}
} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows its partner runs once
// per row.
class tst_DatabaseFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scriptSplitsIntoStatements();
    void missingFileIsCreatedFromScript();
    void existingGoodFileIsReadyAndUntouched();
    void everyConnectionSyncsCommitsThroughARollbackJournal();
    void unusableFilesAreReportedAndLeftUnchanged_data();
    void unusableFilesAreReportedAndLeftUnchanged();
    void folderWithoutRoomForTheFileIsReported_data();
    void folderWithoutRoomForTheFileIsReported();
    void brokenScriptLeavesNoFileBehind();
    void sessionNeverCreatesAFile();
    void journalOfAKilledWriteIsRolledBackAndTheFileUsed();
    void leftoversOfAMissingFileStopItsCreation_data();
    void leftoversOfAMissingFileStopItsCreation();
    void journalBesideAForeignFileIsNotPlayedIntoIt();
    void lockedFile_data();
    void lockedFile();

private:
    // Only valid after init has made m_dir.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A database with enough rows in Jobs that changing them all spills out of a small cache.
    static QString filledDatabase(const QString& file);
    // Replaced in init before every test, so the previous folder and all its files are deleted and
    // no test sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DatabaseFile::init()
{
    // Qt runs init before each test function, once for every data row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns an empty string on any failure so callers can check it with isEmpty; otherwise returns
// the path it was given.
QString tst_DatabaseFile::filledDatabase(const QString& file)
{
    if (!DatabaseFile::create(file, Script).usable())
        return QString();
    DbSession session(file);
    QSqlQuery query = session.query();
    // The recursive CTE counts 1 to 300 and inserts one row per number; each b is the hex text of
    // 300 zero bytes, 600 characters, so the table holds roughly 180 KB.
    if (!session.exec(query, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                            "i + 1 FROM n WHERE i < 300) INSERT INTO Jobs (a, b) "
                                            "SELECT 'job ' || i, hex(zeroblob(300)) FROM n")))
        return QString();
    return file;
}

void tst_DatabaseFile::scriptSplitsIntoStatements()
{
    // Each statement comes back trimmed of comments, indentation and its terminating semicolon.
    const QStringList statements = DatabaseFile::statements(Script);
    QCOMPARE(statements.size(), 3);
    QVERIFY(statements[0].startsWith(QLatin1String("CREATE TABLE Jobs (\nseq INTEGER")));
    QCOMPARE(statements[2], QStringLiteral("INSERT INTO \"Parts_ENG\" VALUES (1, 'Oil filter')"));
}

void tst_DatabaseFile::missingFileIsCreatedFromScript()
{
    const QString file = path(QStringLiteral("created.mdb"));
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::Created);
    QVERIFY(status.message.isEmpty());

    // Read-only so verifying the contents cannot change the created file.
    DbSession session(file, DbSession::Access::ReadOnly);
    QSqlQuery query = session.query();
    QVERIFY(session.exec(query, QStringLiteral("SELECT name FROM \"Parts_ENG\"")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Oil filter"));
    // No scratch file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList({"created.mdb*"}, QDir::Files),
             QStringList{"created.mdb"});
}

void tst_DatabaseFile::existingGoodFileIsReadyAndUntouched()
{
    const QString file = path(QStringLiteral("good.mdb"));
    // The file is made by create, not prepare, so this test isolates prepare's handling of an
    // existing file.
    QVERIFY(DatabaseFile::create(file, Script).usable());
    const QByteArray before = fingerprint(file);
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::Ready);
    // Equal fingerprints show that prepare opened and checked the file without writing anything,
    // not even header counters.
    QCOMPARE(fingerprint(file), before);
}

void tst_DatabaseFile::everyConnectionSyncsCommitsThroughARollbackJournal()
{
    // A commit is on the disk when it returns, the journal's deletion included; the file needs
    // nothing beside it to be whole.
    const QString file = path(QStringLiteral("settings.mdb"));
    QVERIFY(DatabaseFile::create(file, Script).usable());
    DbSession session(file);
    QSqlQuery query = session.query();
    QVERIFY(session.exec(query, QStringLiteral("PRAGMA synchronous")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 3); // EXTRA
    QVERIFY(session.exec(query, QStringLiteral("PRAGMA journal_mode")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("delete"));
}

void tst_DatabaseFile::unusableFilesAreReportedAndLeftUnchanged_data()
{
    // An empty statements list means the file is written from foreignBytes instead of being built
    // by sqlite.
    QTest::addColumn<QStringList>("statements"); // empty: not a database at all
    QTest::addColumn<QByteArray>("foreignBytes");
    // The state is held as an int and compared against int(status.state).
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("faulty");

    QTest::newRow("text file") << QStringList() << QByteArray("Job list\r\nnot a database\r\n")
                               << int(DatabaseFile::State::Unreadable)
                               << "it is not a database file" << QStringList();
    // The 16-byte sqlite magic string with its NUL, followed by 4080 filler bytes, makes 4096; the
    // magic matches but the rest of the header does not, and the expected result is still "not a
    // database file".
    QByteArray damaged("SQLite format 3");
    damaged.append('\0');
    damaged.append(QByteArray(4080, '\x5a'));
    QTest::newRow("damaged header")
        << QStringList() << damaged << int(DatabaseFile::State::Unreadable)
        << "it is not a database file" << QStringList();
    QByteArray malformed;
    {
        // The scratch folder lives only for this block; only the bytes read into malformed outlive
        // it.
        QTemporaryDir scratch;
        const QString good = filledDatabase(scratch.filePath(QStringLiteral("good.mdb")));
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        malformed = file.readAll();
        // The schema on the first page after the header is overwritten; the header stays good.
        malformed.replace(100, 3900, QByteArray(3900, '\x7f'));
    }
    // Unlike the two rows above, the header here is valid, so the expected wording changes to "it
    // is damaged".
    QTest::newRow("damaged inside")
        << QStringList() << malformed << int(DatabaseFile::State::Unreadable) << "it is damaged"
        << QStringList();
    // The view Jobs exposes three columns, so only its kind is wrong. Parts_ENG here has no
    // primary key yet is not listed as faulty, showing the check looks at kind and column count,
    // not column definitions.
    QTest::newRow("view in place of a table")
        << QStringList{"CREATE TABLE JobRows (seq INTEGER PRIMARY KEY, a TEXT, b TEXT)",
                       "CREATE VIEW Jobs AS SELECT * FROM JobRows",
                       "CREATE TABLE Parts_ENG (item_no INTEGER, name TEXT)"}
        << QByteArray() << int(DatabaseFile::State::Incomplete) << "\"Jobs\" is a view, not a table"
        << QStringList{"Jobs"};
    // Only Jobs is built, so Parts_ENG is the one faulty table.
    QTest::newRow("missing table")
        << QStringList{"CREATE TABLE Jobs (seq INTEGER PRIMARY KEY, a TEXT, b TEXT)"}
        << QByteArray() << int(DatabaseFile::State::Incomplete)
        << "the table \"Parts_ENG\" is missing" << QStringList{"Parts_ENG"};
    // The message gives the found count before the required one: 2 instead of 3.
    QTest::newRow("narrow table")
        << QStringList{"CREATE TABLE Jobs (seq INTEGER PRIMARY KEY, a TEXT)",
                       "CREATE TABLE Parts_ENG (item_no INTEGER, name TEXT)"}
        << QByteArray() << int(DatabaseFile::State::Incomplete)
        << "the table \"Jobs\" has 2 columns instead of 3" << QStringList{"Jobs"};
}

void tst_DatabaseFile::unusableFilesAreReportedAndLeftUnchanged()
{
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, foreignBytes);
    QFETCH(int, state);
    QFETCH(QString, problem);
    QFETCH(QStringList, faulty);

    // The file is named after the data row, for example "missing table.mdb".
    const QString file = path(QStringLiteral("%1.mdb").arg(QTest::currentDataTag()));
    if (statements.isEmpty())
        writeFile(file, foreignBytes);
    else
        buildDatabase(file, statements);
    const QByteArray before = fingerprint(file);
    const qint64 sizeBefore = QFileInfo(file).size();

    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(int(status.state), state);
    QVERIFY(!status.usable());
    // The path must appear in native separators, as the user would see it.
    QVERIFY2(status.message.contains(QDir::toNativeSeparators(file)), qPrintable(status.message));
    QVERIFY2(status.message.contains(problem), qPrintable(status.message));
    QVERIFY(status.message.contains(QLatin1String("left unchanged")));
    QCOMPARE(status.faultyTables, faulty);
    // Fingerprint and size together show prepare neither rewrote nor extended the refused file.
    QCOMPARE(fingerprint(file), before);
    QCOMPARE(QFileInfo(file).size(), sizeBefore);
}

void tst_DatabaseFile::folderWithoutRoomForTheFileIsReported_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    // Both rows expect the same "does not exist" wording: here the parent folder is absent, and in
    // the next row plain.txt is a regular file, not a folder.
    QTest::newRow("no such folder") << "gone/away"
                                    << "does not exist";
    QTest::newRow("folder is a file") << "plain.txt"
                                      << "does not exist";
}

void tst_DatabaseFile::folderWithoutRoomForTheFileIsReported()
{
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    // Written for every row; only the "folder is a file" row places the database under it.
    writeFile(path(QStringLiteral("plain.txt")), "not a folder");
    const QString file = path(folder + QStringLiteral("/Cartype.mdb"));
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::CannotCreate);
    QVERIFY2(status.message.contains(QDir::toNativeSeparators(file)), qPrintable(status.message));
    QVERIFY2(status.message.contains(problem), qPrintable(status.message));
    QVERIFY(!QFileInfo::exists(file));
}

void tst_DatabaseFile::brokenScriptLeavesNoFileBehind()
{
    const QString file = path(QStringLiteral("broken.mdb"));
    // The appended statement fails after the first three succeed, so the partly built file must be
    // discarded; the entryList check then shows neither it nor any journal or scratch file
    // remains.
    const DatabaseFile::Status status =
        DatabaseFile::prepare(file, Script + QStringLiteral("CREATE TABLE (;\n"), Required);
    QCOMPARE(status.state, DatabaseFile::State::CannotCreate);
    QVERIFY(status.message.contains(QLatin1String("building the new file failed")));
    QCOMPARE(QDir(m_dir->path()).entryList({"broken.mdb*"}, QDir::Files), QStringList());
}

void tst_DatabaseFile::sessionNeverCreatesAFile()
{
    const QString file = path(QStringLiteral("absent.mdb"));
    {
        // The session is closed at the end of this block, before the existence check.
        DbSession session(file);
        QVERIFY(!session.isOpen());
        QVERIFY(!session.error().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(file));
}

void tst_DatabaseFile::journalOfAKilledWriteIsRolledBackAndTheFileUsed()
{
    const QString source = filledDatabase(path(QStringLiteral("source.mdb")));
    QVERIFY(!source.isEmpty());
    const QString file = path(QStringLiteral("killed.mdb"));
    // The update doubles every b (600 to 1200 characters), enough change for part of it to reach
    // the file before commit. The test expects leaveHotJournal to return an empty string on
    // success and to leave file with that partial change and a journal beside it.
    const QString failed = leaveHotJournal(
        source, file, QStringLiteral("UPDATE Jobs SET a = 'half done', b = b || b"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QByteArray committed = fingerprint(source);
    QVERIFY(fingerprint(file) != committed); // the file holds part of the cut-off change

    // prepare must roll the journal back: Ready with no message, the journal gone, and the bytes
    // equal to the committed source.
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::Ready);
    QVERIFY2(status.message.isEmpty(), qPrintable(status.message));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
    QCOMPARE(fingerprint(file), committed); // back to the last commit, byte for byte

    DbSession session(file);
    QSqlQuery query = session.query();
    // integrity_check yields a single "ok" row when the file is sound.
    QVERIFY(session.exec(query, QStringLiteral("PRAGMA integrity_check")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
}

void tst_DatabaseFile::leftoversOfAMissingFileStopItsCreation_data()
{
    // Each row lists which leftovers sit beside the missing file: a journal alone, a write-ahead
    // log with its shared memory file, or shared memory alone.
    QTest::addColumn<QStringList>("suffixes");
    QTest::newRow("journal") << QStringList{"-journal"};
    QTest::newRow("write-ahead log") << QStringList{"-wal", "-shm"};
    QTest::newRow("shared memory only") << QStringList{"-shm"};
}

void tst_DatabaseFile::leftoversOfAMissingFileStopItsCreation()
{
    QFETCH(QStringList, suffixes);
    // The file of a killed write was moved away, its journal stayed.
    const QString source = filledDatabase(path(QStringLiteral("source.mdb")));
    const QString file = path(QStringLiteral("moved.mdb"));
    QVERIFY(leaveHotJournal(source, file, QStringLiteral("UPDATE Jobs SET a = 'x'")).isEmpty());
    QVERIFY(QFile::remove(file));
    // leaveHotJournal leaves a -journal, which rows that do not list it delete so only the listed
    // leftovers remain.
    if (!suffixes.contains(QStringLiteral("-journal")))
        QVERIFY(QFile::remove(file + QStringLiteral("-journal")));
    QMap<QString, QByteArray> before;
    for (const QString& suffix : suffixes) {
        // -wal and -shm are not produced above, so they are written as 4096 filler bytes.
        if (!QFileInfo::exists(file + suffix))
            writeFile(file + suffix, QByteArray(4096, '\x01'));
        before.insert(file + suffix, fingerprint(file + suffix));
    }

    // With leftovers present prepare must refuse: it must not create a fresh file that those
    // leftovers could later be applied to.
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::Leftovers);
    QVERIFY(!status.usable());
    for (const QString& suffix : suffixes)
        QVERIFY2(status.message.contains(QDir::toNativeSeparators(file + suffix)),
                 qPrintable(status.message));
    QVERIFY(status.message.contains(QLatin1String("Put the database file back")));
    QVERIFY(status.message.contains(QLatin1String("Nothing was created or changed")));
    QVERIFY(!QFileInfo::exists(file));
    QStringList left;
    for (const QString& suffix : suffixes)
        left.append(QStringLiteral("moved.mdb") + suffix);
    left.sort();
    // Sorting both lists by name lets the folder contents be compared exactly, proving nothing was
    // created and no leftover was removed.
    QCOMPARE(QDir(m_dir->path()).entryList({"moved.mdb*"}, QDir::Files, QDir::Name), left);
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(fingerprint(it.key()), it.value());
}

void tst_DatabaseFile::journalBesideAForeignFileIsNotPlayedIntoIt()
{
    const QString source = filledDatabase(path(QStringLiteral("source.mdb")));
    const QString file = path(QStringLiteral("foreign.mdb"));
    QVERIFY(leaveHotJournal(source, file, QStringLiteral("UPDATE Jobs SET a = 'x'")).isEmpty());
    // The database is replaced by 200 copies of a 26-byte text, 5200 bytes, while its journal
    // stays.
    writeFile(file, QByteArray("Job list\r\nnot a database\r\n").repeated(200));
    const QByteArray fileBefore = fingerprint(file);
    const QString journal = file + QStringLiteral("-journal");
    const QByteArray journalBefore = fingerprint(journal);

    // The file is classed Unreadable and both fingerprints must hold, so the journal was not
    // rolled back into the foreign file.
    const DatabaseFile::Status status = DatabaseFile::prepare(file, Script, Required);
    QCOMPARE(status.state, DatabaseFile::State::Unreadable);
    QVERIFY2(status.message.contains(QLatin1String("it is not a database file")),
             qPrintable(status.message));
    QCOMPARE(fingerprint(file), fileBefore);
    QCOMPARE(fingerprint(journal), journalBefore);

    // Nor does any later operation's connection play it in.
    {
        DbSession session(file);
        QVERIFY(!session.isOpen());
        // failure() reports the reason as NotADatabase; the session fails to open instead of
        // applying the journal.
        QCOMPARE(session.failure(), DbSession::Failure::NotADatabase);
    }
    QCOMPARE(fingerprint(file), fileBefore);
    QCOMPARE(fingerprint(journal), journalBefore);
}

void tst_DatabaseFile::lockedFile_data()
{
    // The kind of transaction the holder begins and keeps open during the check.
    QTest::addColumn<QString>("lock");
    QTest::addColumn<int>("state");
    // A program that is writing still lets others read; one that is committing does not.
    QTest::newRow("write lock") << "IMMEDIATE" << int(DatabaseFile::State::Ready);
    QTest::newRow("exclusive lock") << "EXCLUSIVE" << int(DatabaseFile::State::InUse);
}

void tst_DatabaseFile::lockedFile()
{
    QFETCH(QString, lock);
    QFETCH(int, state);
    const QString file = path(QStringLiteral("locked.mdb"));
    QVERIFY(DatabaseFile::create(file, Script).usable());
    // A 100 ms timeout makes the exclusive row give up quickly; it is set back to 3000 before
    // QCOMPARE, whose failure would return from the test early.
    DbSession::setBusyTimeout(100);
    // The holder stays open until the function ends, so its lock is held throughout the check.
    DbSession holder(file);
    QSqlQuery query = holder.query();
    QVERIFY(holder.exec(query, QStringLiteral("BEGIN %1").arg(lock)));
    // check only classifies the existing file; unlike prepare it is given no script.
    const DatabaseFile::Status status = DatabaseFile::check(file, Required);
    DbSession::setBusyTimeout(3000);
    QCOMPARE(int(status.state), state);
    // A locked file must be reported as in use and never mistaken for a foreign one.
    if (!status.usable()) {
        QVERIFY2(status.message.contains(QLatin1String("in use by another program")),
                 qPrintable(status.message));
        QVERIFY(!status.message.contains(QLatin1String("not a database")));
    }
}

// Generates a main that runs the tests without a GUI application; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_DatabaseFile)
#include "tst_DatabaseFile.moc"
