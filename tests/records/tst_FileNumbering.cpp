/*
 * Tests the next file number, which is "F000" followed by one more than the last seq in
 * CustomData, without padding: after 99 it is F000100. The number is written to both LabelCon_Num
 * and LabelNum2. When the table cannot be read, the returned Status fails with an error naming the
 * table, LabelCon_Num is left as it was and LabelNum2 shows ADD_Save_mode.
 */
#include "TestWorkshop.h"
#include "records/FileNumbering.h"

#include <QLabel>

class tst_FileNumbering : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberFollowsTheLastRow_data();
    void numberFollowsTheLastRow();
    void unreadableTableLeavesTheCaptions();
};

void tst_FileNumbering::numberFollowsTheLastRow_data()
{
    QTest::addColumn<QList<int>>("sequences");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty table") << QList<int>{} << "F0001";
    QTest::newRow("1, 2, 5") << QList<int>{1, 2, 5} << "F0006";
    QTest::newRow("after 9") << QList<int>{9} << "F00010";
    QTest::newRow("after 99") << QList<int>{3, 99} << "F000100";
    QTest::newRow("after 999") << QList<int>{999} << "F0001000";
}

void tst_FileNumbering::numberFollowsTheLastRow()
{
    QFETCH(QList<int>, sequences);
    QFETCH(QString, expected);
    TestWorkshop shop;
    for (int sequence : sequences)
        QVERIFY(shop.sql(QStringLiteral("INSERT INTO CustomData (seq) VALUES (%1)").arg(sequence)));
    // The label is cleared first, so the comparison proves the number was written to it.
    shop.control<QLabel>("LabelCon_Num")->clear();
    QVERIFY(shop.window->fileNumbering().showNextFileNumber().ok());
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), expected);
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), expected);
}

void tst_FileNumbering::unreadableTableLeavesTheCaptions()
{
    TestWorkshop shop;
    // Dropping the table makes the query fail.
    QVERIFY(shop.sql(QStringLiteral("DROP TABLE CustomData")));
    shop.control<QLabel>("LabelCon_Num")->setText(QString());
    const Status shown = shop.window->fileNumbering().showNextFileNumber();
    QVERIFY(!shown.ok());
    QVERIFY(shown.error().contains(QLatin1String("CustomData")));
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QString());
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
}

QTEST_MAIN(tst_FileNumbering)
#include "tst_FileNumbering.moc"
