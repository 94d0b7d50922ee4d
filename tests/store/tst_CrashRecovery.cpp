#include "CrashJob.h"
#include "Fingerprint.h"
#include "HotJournal.h"
#include "StoreOn.h"
#include "core/ModelRange.h"
#include "store/CatalogueStore.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// What the writer's log says must be in the file: for each sequence number the digest of the
// version last reported as committed, and that of a cover cut off after it, if any.
struct Logged {
    QHash<qint64, QString> committed;
    QHash<qint64, QString> attempted;
};

Logged readLog(const QString& path)
{
    Logged logged;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return logged;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last piece has no line end: empty, or a line the kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        if (words.size() != 3)
            continue;
        const qint64 sequence = words.at(1).toLongLong();
        const QString digest = QString::fromLatin1(words.at(2));
        if (words.at(0) == "attempt") {
            logged.attempted.insert(sequence, digest);
        } else if (words.at(0) == "committed") {
            logged.committed.insert(sequence, digest);
            logged.attempted.remove(sequence);
        }
    }
    return logged;
}

// The rows of the record table by sequence number; the text of the first failure instead.
QString readRows(const QString& path, QHash<qint64, RecordRow>& rows)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("SELECT * FROM CustomData")))
        return session.error();
    while (query.next()) {
        RecordRow row;
        for (int column = 0; column < FieldSlots::Count; ++column) {
            if (!query.value(column).isNull())
                row[std::size_t(column)] = query.value(column).toString();
        }
        rows.insert(query.value(0).toLongLong(), row);
    }
    return QString();
}

// Whether a journal beside the file holds a change to roll back: one that a write had begun to
// fill starts with the engine's magic number. An empty one, or one whose header is still zeros,
// is ignored by the engine and cleared by the next write.
bool holdsRollback(const QString& journal)
{
    QFile file(journal);
    return file.open(QIODevice::ReadOnly) &&
           file.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

QString integrityOf(const QString& path)
{
    DbSession session(path);
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("PRAGMA integrity_check")))
        return session.error();
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class tst_CrashRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNoSavedJob();
    void catalogueReadRecoversAKilledSave();
};

void tst_CrashRecovery::killedWriterLosesNoSavedJob()
{
    QTemporaryDir dir;
    QVERIFY(WorkshopDatabase::prepare(dir.path()).usable());
    const QString path = WorkshopDatabase::pathIn(dir.path());
    const QString log = dir.filePath(QStringLiteral("writer.log"));
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments drawn from seed %u", seed);

    constexpr int Kills = 80;
    int journals = 0;
    for (int run = 0; run < Kills; ++run) {
        QProcess writer;
        writer.start(QStringLiteral(CRASH_WRITER), {path, log, QString::number(run)});
        QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.errorString()));
        QThread::usleep(random.bounded(1000, 40000));
        QVERIFY2(writer.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the writer stopped by itself in run %1: %2")
                                .arg(run)
                                .arg(QString::fromUtf8(writer.readAllStandardError()))));
        writer.kill(); // SIGKILL
        QVERIFY(writer.waitForFinished(10000));
        const QString journal = path + QStringLiteral("-journal");
        if (holdsRollback(journal))
            ++journals;

        // The program's own start-up check takes the file as it is, with no message.
        const DatabaseFile::Status status = WorkshopDatabase::prepare(dir.path());
        QVERIFY2(status.state == DatabaseFile::State::Ready,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(status.message)));
        QVERIFY(status.message.isEmpty());
        QVERIFY(!holdsRollback(journal));
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));

        // Every job logged as committed is there, whole, in its last committed version or in
        // that of the cover the kill cut off after its commit.
        const Logged logged = readLog(log);
        QHash<qint64, RecordRow> rows;
        const QString unread = readRows(path, rows);
        QVERIFY2(unread.isEmpty(), qPrintable(unread));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            QVERIFY2(
                CrashJob::isWhole(it.value()),
                qPrintable(QStringLiteral("run %1: row %2 is not whole").arg(run).arg(it.key())));
        for (auto it = logged.committed.cbegin(); it != logged.committed.cend(); ++it) {
            const QString where = QStringLiteral("run %1, job %2").arg(run).arg(it.key());
            QVERIFY2(rows.contains(it.key()), qPrintable(where + QStringLiteral(" is lost")));
            const QString stored = *rows.value(it.key())[FieldSlots::TotalLine];
            QVERIFY2(stored == it.value() || stored == logged.attempted.value(it.key()),
                     qPrintable(where + QStringLiteral(" holds an older version")));
        }
    }
    qInfo("%d kills, %d of them in the middle of a write; %d jobs logged as saved", Kills, journals,
          int(readLog(log).committed.size()));
    // Kills that only ever hit the writer between writes would test nothing.
    QVERIFY(journals > 0);
}

void tst_CrashRecovery::catalogueReadRecoversAKilledSave()
{
    QTemporaryDir source;
    QTemporaryDir killed;
    QVERIFY(WorkshopDatabase::prepare(source.path()).usable());
    const QString sourcePath = WorkshopDatabase::pathIn(source.path());
    for (int n = 0; n < 40; ++n)
        QVERIFY(
            StoreOn(sourcePath).records.append(CrashJob::make(QStringLiteral("job %1").arg(n), 0)));
    const QString path = WorkshopDatabase::pathIn(killed.path());
    const QString left = leaveHotJournal(
        sourcePath, path, QStringLiteral("UPDATE CustomData SET item_01 = 'half done'"));
    QVERIFY2(left.isEmpty(), qPrintable(left));

    ItemGrid grid;
    Database database(path);
    const Status read =
        CatalogueStore(database).readItemTable(ModelRange::itemTables().first(), grid);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QVERIFY(!grid.cell(0, ItemGrid::Name).isEmpty());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    QCOMPARE(fingerprint(path), fingerprint(sourcePath)); // the last commit, byte for byte
}

QTEST_GUILESS_MAIN(tst_CrashRecovery)
#include "tst_CrashRecovery.moc"
