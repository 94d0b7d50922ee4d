/*
 * Checks ScratchFile, which makes an empty file named from a base, the creating process id and a
 * suffix, holds it under an exclusive lock, and deletes it when it goes out of scope unless keep()
 * was called. removeLeftovers scans a folder for one database's scratch names and deletes the
 * plain files whose process has ended and that nobody holds locked. It returns their paths and
 * total size and leaves folders, links, other databases and malformed names alone. initTestCase
 * supplies the ids of one ended and one running process so the data rows can name both.
 */
#include "core/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The scratch files of the program, and how the leftovers of runs that were cut off are told
// apart from the files of runs still going and from files that are not the program's.
class tst_ScratchFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void madeNewLockedAndRemovedUnlessKept();
    void onlyLeftoversOfEndedRunsAreRemoved_data();
    void onlyLeftoversOfEndedRunsAreRemoved();

private:
    // cat blocks reading its open input, so it stays alive until cleanupTestCase closes that
    // channel.
    QProcess m_running; // a process that runs until the tests are done
    qint64 m_ended = 0; // the id of a process that has ended
};

void tst_ScratchFile::initTestCase()
{
    QProcess ended;
    // true exits at once; its id is read after the start and kept after it finishes, giving an id
    // with no live process behind it.
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    m_ended = ended.processId();
    QVERIFY(ended.waitForFinished());
    m_running.start(QStringLiteral("cat"), QStringList());
    QVERIFY(m_running.waitForStarted());
}

void tst_ScratchFile::cleanupTestCase()
{
    m_running.closeWriteChannel();
    m_running.waitForFinished();
}

void tst_ScratchFile::madeNewLockedAndRemovedUnlessKept()
{
    QTemporaryDir dir;
    QString path;
    {
        ScratchFile scratch;
        QVERIFY2(scratch.create(dir.path(), "Cartype.mdb.restore"), qPrintable(scratch.error()));
        path = scratch.path();
        QVERIFY(QFileInfo(path).fileName().startsWith(
            QStringLiteral("Cartype.mdb.restore.part-%1-").arg(::getpid())));
        QVERIFY(ScratchFile::isScratchName(QFileInfo(path).fileName()));
        QCOMPARE(QFileInfo(path).size(), 0);
        // Held: another holder cannot lock it.
        const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        QVERIFY(::flock(other, LOCK_EX | LOCK_NB) != 0);
        ::close(other);
        // This program's own scratch file is never taken for a leftover.
        QCOMPARE(ScratchFile::removeLeftovers(dir.path(), "Cartype").files, QStringList());
    }
    // Leaving the scope destroyed the ScratchFile, which deleted its file.
    QVERIFY(!QFileInfo::exists(path));

    ScratchFile named;
    QVERIFY(named.create(dir.path(), "backup.mdb"));
    // After renaming to the final name and calling keep() before remove(), the renamed file is the
    // folder's only file.
    QVERIFY(QFile::rename(named.path(), dir.filePath("backup.mdb")));
    named.keep();
    named.remove();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"backup.mdb"});
}

void tst_ScratchFile::onlyLeftoversOfEndedRunsAreRemoved_data()
{
    // {ended}, {running} and {self} stand for the ids of a process that ended, one that runs,
    // and this one.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, locked, folder, link
    QTest::addColumn<bool>("removed");
    QTest::newRow("a backup of a run that ended")
        << "Cartype-2026-12-12_093015.mdb.part-{ended}-Ab3dE9"
        << "file" << true;
    QTest::newRow("a restore of a run that ended") << "Cartype.mdb.restore.part-{ended}-zzzzzz"
                                                   << "file" << true;
    QTest::newRow("of a run still going") << "Cartype.mdb.restore.part-{running}-Ab3dE9"
                                          << "file" << false;
    QTest::newRow("of this program's run") << "Cartype.mdb.restore.part-{self}-Ab3dE9"
                                           << "file" << false;
    QTest::newRow("its process ended, locked by a run elsewhere")
        << "Cartype.mdb.restore.part-{ended}-Ab3dE9"
        << "locked" << false;
    QTest::newRow("of another database") << "Other.mdb.restore.part-{ended}-Ab3dE9"
                                         << "file" << false;
    QTest::newRow("no process id in the name") << "Cartype.mdb.restore.part-Ab3dE9"
                                               << "file" << false;
    QTest::newRow("more after the name") << "Cartype.mdb.part-{ended}-Ab3dE9.mdb"
                                         << "file" << false;
    QTest::newRow("a folder of that name") << "Cartype.mdb.part-{ended}-Ab3dE9"
                                           << "folder" << false;
    QTest::newRow("a link of that name") << "Cartype.mdb.part-{ended}-Ab3dE9"
                                         << "link" << false;
}

void tst_ScratchFile::onlyLeftoversOfEndedRunsAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    // Process ids are known only at run time, so the placeholders are filled here rather than in
    // the data rows.
    name.replace("{ended}", QString::number(m_ended))
        .replace("{running}", QString::number(m_running.processId()))
        .replace("{self}", QString::number(::getpid()));
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A real database file sits next to the candidate in every row and must survive each scan.
    const QString kept = dir.filePath("Cartype.mdb");
    QFile database(kept);
    QVERIFY(database.open(QIODevice::WriteOnly) && database.write("the database") == 12);
    database.close();
    int holder = -1;
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "link") {
        QVERIFY(QFile::link(kept, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1000, 'x')) == 1000);
        file.close();
        if (kind == "locked") {
            // This descriptor holds the lock across the scan as another run would, so the file
            // counts as in use even though the id in its name belongs to an ended process.
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
        }
    }
    const ScratchFile::Removed gone = ScratchFile::removeLeftovers(dir.path(), "Cartype");
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(gone.files, removed ? QStringList{path} : QStringList());
    // Removed files report their size, here the 1000 bytes written; a row that removes nothing
    // reports zero.
    QCOMPARE(gone.bytes, removed ? 1000 : 0);
    // isSymLink covers the link row, where exists() follows the link to its target.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    QVERIFY(QFileInfo::exists(kept));
}

QTEST_GUILESS_MAIN(tst_ScratchFile)
#include "tst_ScratchFile.moc"
