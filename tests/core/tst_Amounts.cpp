#include "core/Amounts.h"

#include <QTest>

class tst_Amounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeAmount_data();
    void wholeAmount();
    void formatTotal_data();
    void formatTotal();
};

void tst_Amounts::wholeAmount_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("plain") << "300" << 2 << true << qint64(300);
    QTest::newRow("2.5 to even") << "2.5" << 2 << true << qint64(2);
    QTest::newRow("3.5 to even") << "3.5" << 2 << true << qint64(4);
    QTest::newRow("2.5 without places") << "2.5" << 0 << true << qint64(3);
    QTest::newRow("2.49 without places") << "2.49" << 0 << true << qint64(2);
    QTest::newRow("places first: 2.495") << "2.495" << 2 << true << qint64(2);
    QTest::newRow("places first: 2.505") << "2.505" << 2 << true << qint64(3);
    QTest::newRow("negative half") << "-2.5" << 2 << true << qint64(-2);
    QTest::newRow("negative") << "-3.6" << 2 << true << qint64(-4);
    QTest::newRow("beyond 16 bits") << "40000" << 2 << true << qint64(40000);
    QTest::newRow("large") << "987654321012" << 2 << true << qint64(987654321012);
    QTest::newRow("blanks around") << " 315 " << 2 << true << qint64(315);
    QTest::newRow("Null mark") << "**" << 2 << false << qint64(0);
    QTest::newRow("text") << "abc" << 2 << false << qint64(0);
    QTest::newRow("grouped") << "1,200" << 2 << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    QTest::newRow("too large") << "99999999999999999" << 2 << false << qint64(0);
    QTest::newRow("too many digits") << "123456789012345678901234" << 2 << false << qint64(0);
}

void tst_Amounts::wholeAmount()
{
    QFETCH(QString, cell);
    QFETCH(int, places);
    QFETCH(bool, readable);
    QFETCH(qint64, whole);
    const std::optional<qint64> amount = Amounts::wholeAmount(cell, places);
    QCOMPARE(amount.has_value(), readable);
    if (readable)
        QCOMPARE(*amount, whole);
}

void tst_Amounts::formatTotal_data()
{
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero is empty") << qint64(0) << ","
                                   << "";
    QTest::newRow("small") << qint64(315) << ","
                           << "315";
    QTest::newRow("thousands") << qint64(1000) << ","
                               << "1,000";
    QTest::newRow("two separators") << qint64(1234567) << ","
                                    << "1,234,567";
    QTest::newRow("beyond the pattern") << qint64(1234567890) << ","
                                        << "1,234,567,890";
    QTest::newRow("negative") << qint64(-1234567) << ","
                              << "-1,234,567";
    QTest::newRow("dot grouping") << qint64(1234567) << "."
                                  << "1.234.567";
}

void tst_Amounts::formatTotal()
{
    QFETCH(qint64, whole);
    QFETCH(QString, separator);
    QFETCH(QString, shown);
    QCOMPARE(Amounts::formatTotal(whole * Amounts::Scale, separator), shown);
}

QTEST_GUILESS_MAIN(tst_Amounts)
#include "tst_Amounts.moc"
