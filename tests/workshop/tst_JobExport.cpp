/*
 * Tests exporting stored jobs to a jobs CSV and an item-lines CSV. Each test starts from a fresh
 * TestWorkshop holding three jobs and an "out" folder. The export is driven either through the
 * main window's export click, with dialog and message answers queued beforehand, or by calling
 * JobExport::write directly. Both files are read back with the Csv reader to check which jobs are
 * written, in what order, and what notice is shown. The failure tests check that a cancel, an
 * unwritable target or a full disk leave the earlier files unchanged byte for byte and add no
 * other file to the folder.
 */
#include "FullDisk.h"
#include "StoreTarget.h"
#include "TestWorkshop.h"
#include "core/Csv.h"
#include "core/JobCsv.h"
#include "workshop/JobExport.h"

#include <QDir>
#include <QFile>

namespace {
// Returns the whole content of the file, or an empty array when it cannot be opened, so a missing
// file and an empty file give the same result.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes the file's bytes with Csv::decode and splits the text on commas into rows. A file that
// cannot be opened gives no rows, so the row-count comparisons fail before any row is indexed.
std::vector<Csv::Row> rowsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Csv::Reader::readAll(Csv::decode(file.readAll()).text, Csv::Comma);
}
} // namespace

class tst_JobExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyJobOrTheSearchResult_data();
    void everyJobOrTheSearchResult();
    void jobsWithTheirLines_data();
    void jobsWithTheirLines();
    void cancelledExportKeepsWhatWasThere();
    void unwritableTargetIsToldAndLeavesNoFile_data();
    void unwritableTargetIsToldAndLeavesNoFile();
    void fullDiskKeepsTheEarlierExport_data();
    void fullDiskKeepsTheEarlierExport();
    void fullTmpfsKeepsTheEarlierExport();

private:
    // Export path used by the tests that go through the window. The items file lands beside it as
    // jobs-items.csv in the same folder.
    QString target() const { return m_shop->dir.filePath("out/jobs.csv"); }
    // Rebuilt by init before every test function and every data row, so each starts from the same
    // three jobs and an empty "out" folder.
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_JobExport::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QDir().mkpath(m_shop->dir.filePath("out"));
    // Only the licence field is set. The data rows rely on these jobs getting sequences 1, 2 and 3
    // in this order, so that sequence 3 is LIC_3.
    for (int i = 1; i <= 3; ++i)
        m_shop->store({{FieldSlots::Licence, QStringLiteral("LIC_%1").arg(i)}});
}

// found holds the sequences of a search, onlyFound is the answer to the question asked when a
// search exists, and licences is the expected order of the written jobs. The row with found {3, 1}
// shows that the search order is kept rather than sorted.
void tst_JobExport::everyJobOrTheSearchResult_data()
{
    QTest::addColumn<std::vector<qint64>>("found");
    QTest::addColumn<bool>("onlyFound");
    QTest::addColumn<QStringList>("licences");
    QTest::newRow("no search") << std::vector<qint64>{} << false
                               << QStringList{"LIC_1", "LIC_2", "LIC_3"};
    QTest::newRow("search, its jobs")
        << std::vector<qint64>{3, 1} << true << QStringList{"LIC_3", "LIC_1"};
    QTest::newRow("search, every job")
        << std::vector<qint64>{2} << false << QStringList{"LIC_1", "LIC_2", "LIC_3"};
    QTest::newRow("search, its one job") << std::vector<qint64>{2} << true << QStringList{"LIC_2"};
}

void tst_JobExport::everyJobOrTheSearchResult()
{
    QFETCH(std::vector<qint64>, found);
    QFETCH(bool, onlyFound);
    QFETCH(QStringList, licences);
    // Setting foundRows directly makes the window treat these sequences as its search result. The
    // next comparison checks that the window reports them back unchanged.
    m_shop->window->buffers().foundRows = found;
    QCOMPARE(m_shop->window->currentSearchSequences(), found);
    // The export asks whether to write only the found jobs only when a search result exists, so an
    // answer is queued just then. The count of questions checked below must be 0 or 1 to match.
    if (!found.empty())
        m_shop->services.messages.setNextAnswer(onlyFound);
    m_shop->services.dialogs.setNextFileToSave(target());
    m_shop->window->exportJobsClick();
    QCOMPARE(m_shop->services.messages.questions().size(), found.empty() ? 0 : 1);

    const std::vector<Csv::Row> rows = rowsOf(target());
    // One header row plus one row per exported job.
    QCOMPARE(int(rows.size()), licences.size() + 1);
    QCOMPARE(rows[0].fields, JobCsv::jobHeader());
    for (int i = 0; i < licences.size(); ++i)
        QCOMPARE(rows[std::size_t(i) + 1].fields[FieldSlots::Licence], licences[i]);
    // The three jobs have no item lines, so the items file holds its header alone.
    QCOMPARE(rowsOf(m_shop->dir.filePath("out/jobs-items.csv")).size(), std::size_t(1));
    const QString told = m_shop->services.messages.notices().last();
    // The notice is singular for one job ("1 job was exported") and plural otherwise. Only its
    // start is compared because the path of the items file follows it.
    QVERIFY2(told.startsWith(licences.size() == 1
                                 ? QStringLiteral("1 job was exported to \"%1\", its item lines to")
                                       .arg(QDir::toNativeSeparators(target()))
                                 : QStringLiteral("%1 jobs were exported to \"%2\", their item "
                                                  "lines to")
                                       .arg(licences.size())
                                       .arg(QDir::toNativeSeparators(target()))),
             qPrintable(told));
}

void tst_JobExport::jobsWithTheirLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("file") << int(StoreTarget::Kind::File);
    QTest::newRow("server") << int(StoreTarget::Kind::Server);
}

void tst_JobExport::jobsWithTheirLines()
{
    QFETCH(int, kind);
    // The server row is skipped when no server address is configured. The file row always runs.
    if (kind == int(StoreTarget::Kind::Server) && !StoreTarget::serverAddress())
        QSKIP("no PostgreSQL server given (scripts/with_postgres.sh starts one)");
    StoreTarget store{StoreTarget::Kind(kind)};
    QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
    QVERIFY2(store.create(), qPrintable(store.problem()));
    // More jobs than a server reads at once; every third with two item lines. Removed jobs
    // leave gaps (a run of them across the end of the server's first slice) and their lines
    // behind.
    const auto removed = [](int seq) { return (seq >= 1990 && seq <= 2100) || seq % 1000 == 1; };
    QVERIFY(store.run(
        {"INSERT INTO \"CustomData\" (licence) WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL "
         "SELECT k + 1 FROM n WHERE k < 4500) SELECT 'LIC_' || k FROM n",
         "INSERT INTO job_items (seq, line_no, item_no, name) SELECT seq, 1, 3, 'Oil ' || licence "
         "FROM \"CustomData\" WHERE seq % 3 = 0",
         "INSERT INTO job_items (seq, line_no, item_no, name) SELECT seq, 2, 7, 'Wage' FROM "
         "\"CustomData\" WHERE seq % 3 = 0",
         "DELETE FROM \"CustomData\" WHERE seq BETWEEN 1990 AND 2100 OR seq % 1000 = 1"}));

    WorkshopStores stores(store.address());
    // std::nullopt means there is no search, so every remaining job is exported.
    const JobExport::Outcome outcome = JobExport::write(stores.records(), std::nullopt, target());
    QVERIFY2(outcome.state == JobExport::Outcome::State::Written, qPrintable(outcome.error));
    QStringList jobs;
    QStringList lines;
    // Mirrors the SQL to build the expected rows. For seq 3 the job is "3 LIC_3" and the lines are
    // "3 1 3 Oil LIC_3" and "3 2 7 Wage". Lines of removed jobs are not expected, so the orphaned
    // rows in job_items must not reach the export.
    for (int seq = 1; seq <= 4500; ++seq) {
        if (removed(seq))
            continue;
        jobs << QStringLiteral("%1 LIC_%1").arg(seq);
        if (seq % 3 == 0)
            lines << QStringLiteral("%1 1 3 Oil LIC_%1").arg(seq)
                  << QStringLiteral("%1 2 7 Wage").arg(seq);
    }
    // The range 1990 to 2100 holds 111 jobs. Of 1, 1001, 2001, 3001 and 4001, only 2001 falls
    // inside that range, so 4 more are removed, leaving 4500 - 115 = 4385 jobs.
    QCOMPARE(outcome.jobs, qint64(jobs.size()));
    QStringList written;
    for (const Csv::Row& row : rowsOf(target()))
        written << row.fields[0] + ' ' + row.fields[FieldSlots::Licence];
    // The header row comes first and is built from the same two fields of JobCsv::jobHeader().
    QCOMPARE(written.takeFirst(),
             JobCsv::jobHeader()[0] + ' ' + JobCsv::jobHeader()[FieldSlots::Licence]);
    QCOMPARE(written, jobs);
    written.clear();
    for (const Csv::Row& row : rowsOf(outcome.itemsPath))
        written << row.fields.mid(0, 4).join(' ');
    written.removeFirst();
    QCOMPARE(written, lines);

    // The jobs of a search, in its order; a removed one is passed over.
    const JobExport::Outcome found =
        JobExport::write(stores.records(), std::vector<qint64>{4500, 1995, 3}, target());
    QVERIFY2(found.state == JobExport::Outcome::State::Written, qPrintable(found.error));
    QCOMPARE(found.jobs, qint64(2));
    written.clear();
    for (const Csv::Row& row : rowsOf(found.itemsPath))
        written << row.fields.mid(0, 4).join(' ');
    QCOMPARE(written.mid(1), (QStringList{"4500 1 3 Oil LIC_4500", "4500 2 7 Wage",
                                          "3 1 3 Oil LIC_3", "3 2 7 Wage"}));
}

void tst_JobExport::cancelledExportKeepsWhatWasThere()
{
    // Writes an earlier file at the target, whose bytes the cancelled export must leave intact.
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("what was there\r\n");
    old.close();
    int asked = 0;
    const JobExport::Outcome outcome =
        JobExport::write(m_shop->stores->records(), std::nullopt, target(), [&](qint64, qint64) {
            ++asked;
            return false;
        });
    QCOMPARE(outcome.state, JobExport::Outcome::State::Cancelled);
    // Exactly one call means the export stopped at its first progress report.
    QCOMPARE(asked, 1);
    QFile kept(target());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("what was there\r\n"));
    // Hidden files are listed too, so this also shows that no items file or other file is left
    // beside the kept one.
    QCOMPARE(QDir(m_shop->dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"jobs.csv"});
}

void tst_JobExport::unwritableTargetIsToldAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("said");
    // Two cases: a path whose folder was never created should give "does not exist", and a path
    // inside the read-only folder should give "cannot be written".
    QTest::newRow("missing folder") << "gone/jobs.csv"
                                    << "does not exist";
    QTest::newRow("read-only folder") << "locked/jobs.csv"
                                      << "cannot be written";
}

void tst_JobExport::unwritableTargetIsToldAndLeavesNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, said);
    const QString locked = m_shop->dir.filePath("locked");
    QDir().mkpath(locked);
    // The owner keeps read and search rights but loses write, so no file can be created inside the
    // folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A process running with rights that ignore folder permissions could still write here, so only
    // the read-only row is skipped in that case.
    if (path.startsWith("locked") && QFileInfo(locked).isWritable())
        QSKIP("the tests run with rights that write into any folder");
    m_shop->services.dialogs.setNextFileToSave(m_shop->dir.filePath(path));
    m_shop->window->exportJobsClick();
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("NOT exported") && notice.contains(said), qPrintable(notice));
    QVERIFY(!QFileInfo::exists(m_shop->dir.filePath(path)));
    // Nothing may appear in the locked folder, hidden files included.
    QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Gives write back to the owner. This only runs when every check above passed, since a failing
    // QVERIFY returns from the test early.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_JobExport::fullDiskKeepsTheEarlierExport_data()
{
    // The export of the four jobs: a jobs file of about 1,200 bytes, the last 600 of them the
    // fourth job, an item lines file of 85 (the header alone).
    QTest::addColumn<int>("room");
    // Each row is the byte limit in force during the second export: 0 stops the first write, 300
    // lets the items file through but not the jobs, and 900 cuts the jobs file partway into its
    // fourth row.
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("the item lines fit, the jobs do not") << 300;
    QTest::newRow("the jobs are cut in their last row") << 900;
}

void tst_JobExport::fullDiskKeepsTheEarlierExport()
{
    // Exported once, as the operator does: the files of an earlier export.
    QFETCH(int, room);
    m_shop->services.dialogs.setNextFileToSave(target());
    m_shop->window->exportJobsClick();
    const QString items = m_shop->dir.filePath("out/jobs-items.csv");
    const QByteArray earlierJobs = bytesOf(target());
    const QByteArray earlierItems = bytesOf(items);
    // The 500-character customer name makes the fourth job's row large enough that a limit of 900
    // bytes falls inside it.
    m_shop->store({{FieldSlots::Licence, QStringLiteral("LIC_4")},
                   {FieldSlots::CustomerName, QString(500, QLatin1Char('x'))}});

    {
        // The size limit holds only inside this block, so the reads after it run without it.
        const FileSizeLimit full{rlim_t(room)};
        m_shop->services.dialogs.setNextFileToSave(target());
        m_shop->window->exportJobsClick();
    }
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("NOT exported") && notice.contains("cannot be written"),
             qPrintable(notice));
    // Both files must still hold exactly the bytes of the first export, whichever file the limit
    // hit.
    QCOMPARE(bytesOf(target()), earlierJobs);
    QCOMPARE(bytesOf(items), earlierItems);
    // Only the two export files may remain, hidden files included.
    QCOMPARE(QDir(m_shop->dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"jobs-items.csv", "jobs.csv"}));
}

void tst_JobExport::fullTmpfsKeepsTheEarlierExport()
{
    // The same on a real disk that is full: a small tmpfs.
    const QString folder = m_shop->dir.filePath("small");
    // A 256 KiB tmpfs is mounted at the folder, and the test is skipped when mounting is not
    // allowed.
    SmallDisk disk(folder, 256 * 1024);
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    const QString jobs = folder + "/jobs.csv";
    m_shop->services.dialogs.setNextFileToSave(jobs);
    m_shop->window->exportJobsClick();
    const QByteArray earlierJobs = bytesOf(jobs);
    const QByteArray earlierItems = bytesOf(folder + "/jobs-items.csv");
    // The first export must have produced both files, so the later byte comparisons prove they
    // were kept rather than both being empty.
    QVERIFY(!earlierJobs.isEmpty() && !earlierItems.isEmpty());
    // Fills the small disk. This leaves a file named "filler" in the folder, which the final
    // listing expects.
    QVERIFY(disk.fill());

    m_shop->services.dialogs.setNextFileToSave(jobs);
    m_shop->window->exportJobsClick();
    const QString notice = m_shop->services.messages.notices().last();
    // "No space left" is the system's text for a full device, passed on in the notice.
    QVERIFY2(notice.contains("NOT exported") && notice.contains("No space left"),
             qPrintable(notice));
    QCOMPARE(bytesOf(jobs), earlierJobs);
    QCOMPARE(bytesOf(folder + "/jobs-items.csv"), earlierItems);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"filler", "jobs-items.csv", "jobs.csv"}));
}

QTEST_MAIN(tst_JobExport)
#include "tst_JobExport.moc"
