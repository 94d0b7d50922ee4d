#include "FullDisk.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// More than the writer gathers before it writes, and not a multiple of that.
constexpr int LargeSize = (1 << 20) + 1000;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that tell their places apart: a byte lost or moved anywhere shows.
QByteArray content(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(i) + ',';
    bytes.truncate(size);
    return bytes;
}
} // namespace

// The one writer of the files the program exports: a file is put in place whole, or an earlier
// file of its name stays as it was.
class tst_WholeFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void committedFileReplacesTheEarlierOne();
    void fullDiskLeavesTheEarlierFile_data();
    void fullDiskLeavesTheEarlierFile();
    void droppedWithoutCommitLeavesNothing();
    void filesThatBelongTogetherAreAllPutInPlaceOrNone();

private:
    QString target() const { return m_dir->filePath("out/export.csv"); }
    QStringList files() const { return QDir(m_dir->filePath("out")).entryList(QDir::Files); }
    void writeEarlier()
    {
        QFile earlier(target());
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier\r\n") == 9);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_WholeFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("out")));
}

void tst_WholeFile::committedFileReplacesTheEarlierOne()
{
    writeEarlier();
    QVERIFY(QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    // More than the writer gathers before it writes, in pieces of all sizes.
    const QByteArray written = content(LargeSize);
    WholeFile file(target());
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    for (qsizetype at = 0, piece = 1; at < written.size(); at += piece, piece = piece * 3 % 70001)
        QCOMPARE(file.write(written.mid(at, piece)), std::min(piece, written.size() - at));
    // Nothing under the name before the commit.
    QCOMPARE(bytesOf(target()), QByteArray("earlier\r\n"));
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
    QCOMPARE(bytesOf(target()), written);
    // The earlier file's permissions: its group reads it, others do not.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(target()) & others, QFileDevice::ReadGroup);
    QCOMPARE(files(), QStringList{"export.csv"});

    // A name that is a link is written where the link points.
    QVERIFY(QFile::link(target(), m_dir->filePath("out/link.csv")));
    WholeFile linked(m_dir->filePath("out/link.csv"));
    QVERIFY(linked.open(QIODevice::WriteOnly) && linked.write("through the link") == 16);
    QVERIFY(linked.commit());
    QCOMPARE(bytesOf(target()), QByteArray("through the link"));
    QVERIFY(QFileInfo(m_dir->filePath("out/link.csv")).isSymLink());
}

void tst_WholeFile::fullDiskLeavesTheEarlierFile_data()
{
    // A megabyte and a little more written; the disk takes none of it, a part that ends inside
    // an early write, or all but the last bytes, which reach the disk only at the commit (where
    // QSaveFile does not notice the failure).
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("toldAtCommit");
    QTest::newRow("nothing fits") << 0 << false;
    QTest::newRow("full early on") << 100000 << false;
    QTest::newRow("the last bytes do not fit") << LargeSize - 10 << true;
}

void tst_WholeFile::fullDiskLeavesTheEarlierFile()
{
    QFETCH(int, room);
    QFETCH(bool, toldAtCommit);
    writeEarlier();
    WholeFile file(target());
    QVERIFY(file.open(QIODevice::WriteOnly));
    bool written = true;
    bool committed = true;
    {
        // Checked once the limit is lifted: what the test prints must reach its log.
        const FileSizeLimit full{rlim_t(room)};
        const QByteArray bytes = content(LargeSize);
        for (qsizetype at = 0; at < bytes.size() && written; at += 4096) {
            const QByteArray piece = bytes.mid(at, 4096);
            written = file.write(piece) == piece.size();
        }
        committed = file.commit();
    }
    QVERIFY(!committed);
    QCOMPARE(written, toldAtCommit);
    QVERIFY2(file.errorString().contains("too large"), qPrintable(file.errorString()));
    QCOMPARE(bytesOf(target()), QByteArray("earlier\r\n"));
    QCOMPARE(files(), QStringList{"export.csv"});
}

void tst_WholeFile::droppedWithoutCommitLeavesNothing()
{
    {
        WholeFile file(target());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("half"), qint64(4));
        QCOMPARE(QDir(m_dir->filePath("out")).entryList(QDir::Files).size(), 1);
    }
    QCOMPARE(files(), QStringList());
    // A folder that is not there is named.
    WholeFile nowhere(m_dir->filePath("gone/export.csv"));
    QVERIFY(!nowhere.open(QIODevice::WriteOnly));
    QVERIFY2(nowhere.errorString().contains("does not exist"), qPrintable(nowhere.errorString()));
}

void tst_WholeFile::filesThatBelongTogetherAreAllPutInPlaceOrNone()
{
    writeEarlier();
    const QString other = m_dir->filePath("out/export-items.csv");
    QFile::copy(target(), other);
    WholeFile small(other);
    WholeFile large(target());
    QVERIFY(small.open(QIODevice::WriteOnly) && large.open(QIODevice::WriteOnly));
    QString error;
    QCOMPARE(small.write(content(500)), qint64(500));
    QCOMPARE(large.write(content(5000)), qint64(5000));
    bool committed = true;
    {
        // The small file fits, the large one does not: neither is put in place.
        const FileSizeLimit full{1000};
        committed = WholeFile::commitAll({&large, &small}, &error);
    }
    QVERIFY(!committed);
    QVERIFY2(error.contains("export.csv") && error.contains("too large"), qPrintable(error));
    QCOMPARE(bytesOf(target()), QByteArray("earlier\r\n"));
    QCOMPARE(bytesOf(other), QByteArray("earlier\r\n"));
    QCOMPARE(files(), (QStringList{"export-items.csv", "export.csv"}));

    WholeFile first(target());
    WholeFile second(other);
    QVERIFY(first.open(QIODevice::WriteOnly) && second.open(QIODevice::WriteOnly));
    first.write("first");
    second.write("second");
    QVERIFY(WholeFile::commitAll({&first, &second}, &error));
    QCOMPARE(bytesOf(target()), QByteArray("first"));
    QCOMPARE(bytesOf(other), QByteArray("second"));
}

QTEST_GUILESS_MAIN(tst_WholeFile)
#include "tst_WholeFile.moc"
