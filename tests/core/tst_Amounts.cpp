/*
 * Checks the Amounts helpers with data-driven Qt tests: wholeAmount reading a cell into a rounded
 * whole number, formatTotal grouping a scaled total into thousands, and isDecimal with sameValue
 * judging plain decimal text. Each test slot fetches one row of its _data table and compares;
 * unreadable input is expected as an empty optional or false, never as zero.
 */
#include "core/Amounts.h"

#include <QTest>

class tst_Amounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeAmount_data();
    void wholeAmount();
    void formatTotal_data();
    void formatTotal();
    void decimalText_data();
    void decimalText();
};

void tst_Amounts::wholeAmount_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("plain") << "300" << 2 << true << qint64(300);
    // At two places the ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, while at zero places
    // 2.5 becomes 3, so places changes how ties end.
    QTest::newRow("2.5 to even") << "2.5" << 2 << true << qint64(2);
    QTest::newRow("3.5 to even") << "3.5" << 2 << true << qint64(4);
    QTest::newRow("2.5 without places") << "2.5" << 0 << true << qint64(3);
    QTest::newRow("2.49 without places") << "2.49" << 0 << true << qint64(2);
    // The rows expect rounding to places first, then to a whole number: 2.495 becomes 2.50, a tie
    // that goes to even, 2; 2.505 becomes 2.51, which rounds to 3.
    QTest::newRow("places first: 2.495") << "2.495" << 2 << true << qint64(2);
    QTest::newRow("places first: 2.505") << "2.505" << 2 << true << qint64(3);
    QTest::newRow("negative half") << "-2.5" << 2 << true << qint64(-2);
    QTest::newRow("negative") << "-3.6" << 2 << true << qint64(-4);
    // A value above what 16 bits hold must still come through whole.
    QTest::newRow("beyond 16 bits") << "40000" << 2 << true << qint64(40000);
    QTest::newRow("large") << "987654321012" << 2 << true << qint64(987654321012);
    QTest::newRow("blanks around") << " 315 " << 2 << true << qint64(315);
    QTest::newRow("Null mark") << "**" << 2 << false << qint64(0);
    QTest::newRow("text") << "abc" << 2 << false << qint64(0);
    QTest::newRow("grouped") << "1,200" << 2 << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    // Seventeen digits are refused while twelve are read, so the range is checked rather than
    // wrapped.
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
    // The value is only looked at when present; dereferencing an empty optional is undefined.
    if (readable)
        QCOMPARE(*amount, whole);
}

// The inputs are whole numbers, multiplied by Amounts::Scale in the test because formatTotal takes
// the scaled amount.
void tst_Amounts::formatTotal_data()
{
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("shown");
    // A zero total is shown as an empty text, not as 0.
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
    // The minus sign stands before the first group, not inside it.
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

// The rows expect isDecimal to accept only ASCII digits, with digits on both sides of a point if
// there is one, and a leading minus only when signed is allowed; sameValue compares values, not
// texts.
void tst_Amounts::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimal");       // without a sign
    QTest::addColumn<bool>("signedDecimal"); // with "-" allowed
    QTest::addColumn<QString>("sameAs");     // a text of the same value, if any
    QTest::newRow("whole") << "30" << true << true << "30.00";
    QTest::newRow("fraction") << "0.125" << true << true << "0.1250";
    QTest::newRow("negative") << "-2.5" << false << true << "-2.50";
    QTest::newRow("no digits before the point") << ".5" << false << false << "";
    QTest::newRow("no digits after the point") << "5." << false << false << "";
    QTest::newRow("comma") << "12,50" << false << false << "";
    QTest::newRow("plus sign") << "+3" << false << false << "";
    QTest::newRow("blank inside") << "1 000" << false << false << "";
    QTest::newRow("exponent") << "1e3" << false << false << "";
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << false << false << "";
    QTest::newRow("empty") << "" << false << false << "";
}

void tst_Amounts::decimalText()
{
    QFETCH(QString, text);
    QFETCH(QString, sameAs);
    QTEST(Amounts::isDecimal(text, false), "decimal");
    QTEST(Amounts::isDecimal(text, true), "signedDecimal");
    // Rows with an empty sameAs skip the value check.
    if (!sameAs.isEmpty()) {
        QVERIFY(Amounts::sameValue(text, sameAs));
        // Appending a digit changes the value: 30 and 30.001 differ, while 30 and 30.00 are the
        // same.
        QVERIFY(!Amounts::sameValue(text, sameAs + QLatin1Char('1')));
    }
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(tst_Amounts)
#include "tst_Amounts.moc"
