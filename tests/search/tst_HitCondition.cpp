/*
 * Checks HitCondition's hit rules for combination codes 0 to 5 in two ways: isHit is called
 * directly, and the SQL text from pattern is evaluated by SQLite on an in-memory connection named
 * "rules", which initTestCase opens once and cleanupTestCase closes and removes. It also checks
 * that each pattern has one % placeholder per condition, and that searchFieldSlot maps twelve
 * positions to fixed slots.
 */
#include "core/HitCondition.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class tst_HitCondition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rulesFollowTheTable_data();
    void rulesFollowTheTable();
    void fieldPositionsNameSlots();
};

void tst_HitCondition::initTestCase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rules");
    db.setDatabaseName(":memory:");
    QVERIFY(db.open());
}

void tst_HitCondition::cleanupTestCase()
{
    QSqlDatabase::database("rules").close();
    QSqlDatabase::removeDatabase("rules");
}

void tst_HitCondition::rulesFollowTheTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("firstGroupAnd");
    QTest::addColumn<QString>("hitsFor"); // hit or not for C1C2C3 = 000, 001, ..., 111
    // Character k is the hit for k written in binary as C1C2C3; here characters 4 to 7 are 1, so
    // code 1 hits exactly when C1 is true.
    QTest::newRow("1 NONE") << 1 << false << "00001111";
    QTest::newRow("2 AND") << 2 << true << "00000011";
    QTest::newRow("3 OR") << 3 << false << "00111111";
    QTest::newRow("4 AND AND") << 4 << true << "00000001";
    // Hits at 011 and at every combination with C1 = 1, which is C1 OR (C2 AND C3).
    QTest::newRow("4 OR AND") << 4 << false << "00011111";
    QTest::newRow("5 AND OR") << 5 << true << "01010111";
    QTest::newRow("5 OR OR") << 5 << false << "01111111";
    QTest::newRow("0 nothing chosen") << 0 << false << "00000000";
}

void tst_HitCondition::rulesFollowTheTable()
{
    QFETCH(int, code);
    QFETCH(bool, firstGroupAnd);
    QFETCH(QString, hitsFor);
    // For example, bits = 5 (binary 101) makes C1 and C3 true and C2 false.
    for (int bits = 0; bits < 8; ++bits) {
        const bool c1 = bits & 4;
        const bool c2 = bits & 2;
        const bool c3 = bits & 1;
        const bool expected = hitsFor[bits] == QLatin1Char('1');
        QCOMPARE(HitCondition::isHit(code, firstGroupAnd, c1, c2, c3), expected);

        // The pattern the database evaluates gives the same answer, also when a comparison is
        // unknown (a Null field) and therefore false.
        const QString rule = HitCondition::pattern(code, firstGroupAnd);
        if (rule.isEmpty())
            continue;
        QString sql = rule;
        for (bool c : {c1, c2, c3}) {
            // QString::arg fills the lowest-numbered placeholder, so C1, C2 and C3 go to %1, %2
            // and %3; "NULL = 1" yields Null, which CASE WHEN treats as not true.
            if (sql.contains(QStringLiteral("%")))
                sql = sql.arg(c ? QStringLiteral("1 = 1") : QStringLiteral("NULL = 1"));
        }
        QSqlQuery query(QSqlDatabase::database("rules"));
        QVERIFY2(query.exec("SELECT CASE WHEN " + sql + " THEN 1 ELSE 0 END"), qPrintable(sql));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt() == 1, expected);
    }
    QCOMPARE(HitCondition::pattern(code, firstGroupAnd).count(QLatin1Char('%')),
             HitCondition::conditionsOf(code));
}

void tst_HitCondition::fieldPositionsNameSlots()
{
    const int expected[12] = {35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    for (int position = 0; position < 12; ++position)
        QCOMPARE(HitCondition::searchFieldSlot(position), expected[position]);
    QCOMPARE(HitCondition::searchFieldSlot(-1), 0);
    QCOMPARE(HitCondition::searchFieldSlot(12), 0);
}

// Only a database connection is used here, so no widget application is needed.
QTEST_GUILESS_MAIN(tst_HitCondition)
#include "tst_HitCondition.moc"
