/*
 * Checks how JobRecord reads its slots: tick boxes, list positions, the service type, text with
 * broken UTF-16, and which slots count when two records are compared.
 */
#include "core/JobRecord.h"

#include <QTest>

class tst_JobRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingSlots();
    void sameEntriesIgnoresSequenceAndTotal();
};

void tst_JobRecord::readingSlots()
{
    JobRecord job;
    QVERIFY(!job.anyItemTicked());
    job[3] = QStringLiteral("1");
    job[4] = QStringLiteral("0");
    job[5] = QStringLiteral("x"); // not a number: not ticked
    QVERIFY(job.isTicked(3));
    QVERIFY(!job.isTicked(4));
    QVERIFY(!job.isTicked(5));
    QVERIFY(job.anyItemTicked());

    job[FieldSlots::CarType] = QStringLiteral("2");
    job[FieldSlots::EngineType] = QStringLiteral("-1");
    // position reads the slot as an integer; a stored -1 comes back as -1, and ** also gives -1.
    QCOMPARE(job.position(FieldSlots::CarType), 2);
    QCOMPARE(job.position(FieldSlots::EngineType), -1);
    job[FieldSlots::EngineType] = QStringLiteral("**");
    QCOMPARE(job.position(FieldSlots::EngineType), -1);

    QCOMPARE(job.serviceType(), 0);
    // Slot 38 is addressed by number here and gives service type 2.
    job[38] = QStringLiteral("True");
    QCOMPARE(job.serviceType(), 2);

    // -1 means that no slot holds a broken string.
    QCOMPARE(job.firstBrokenSlot(), -1);
    job[44] = QStringLiteral("Main St ") + QChar(0xDC00); // a lone low surrogate
    job[45] = QString::fromUtf8("\U0001F697");            // a whole pair is fine
    QCOMPARE(job.firstBrokenSlot(), 44);
}

void tst_JobRecord::sameEntriesIgnoresSequenceAndTotal()
{
    JobRecord a;
    a[FieldSlots::Licence] = QStringLiteral("ABC_123");
    JobRecord b = a;
    b[FieldSlots::Sequence] = QStringLiteral("7");
    b[FieldSlots::TotalLine] = QStringLiteral("TOTAL:1x1=$1");
    // sameEntries skips the sequence number and the total line, but operator== still compares
    // them.
    QVERIFY(a.sameEntries(b));
    QVERIFY(!(a == b));
    // A change in any other slot, here the one numbered CoverCount, makes the entries differ.
    b[FieldSlots::CoverCount] = QStringLiteral("1");
    QVERIFY(!a.sameEntries(b));
}

QTEST_GUILESS_MAIN(tst_JobRecord)
#include "tst_JobRecord.moc"
