/*
 * Tests the VehicleForms field formatters. Each row gives typed text and the form it must take,
 * and every form must come back unchanged when formatted again.
 */
#include "core/VehicleForms.h"

#include <QTest>

class tst_VehicleForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void licence_data();
    void licence();
    void distance_data();
    void distance();
};

void tst_VehicleForms::licence_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("formed");
    // formLicence upper-cases the text and puts an underscore after the first three characters.
    QTest::newRow("letters and digits") << "abc12345"
                                        << "ABC_12345";
    // Input is cut to nine characters, so abcd123456 gives ABC_D12345.
    QTest::newRow("cut to nine") << "abcd123456"
                                 << "ABC_D12345";
    // Empty or short input still gets the underscore, placed after at most three characters.
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("two characters") << "ab"
                                    << "AB_";
    QTest::newRow("three characters") << "xy9"
                                      << "XY9_";
    // A typed underscore counts as an ordinary character, so ab_12 gains a second one after AB.
    QTest::newRow("typed underscore elsewhere") << "ab_12"
                                                << "AB__12";
    QTest::newRow("lower case fixed shape") << "abc_123"
                                            << "ABC__123";
    QTest::newRow("already formed") << "ABC_12345"
                                    << "ABC_12345";
}

void tst_VehicleForms::licence()
{
    QFETCH(QString, typed);
    QFETCH(QString, formed);
    QCOMPARE(VehicleForms::formLicence(typed), formed);
    // Leaving the field again changes nothing.
    QCOMPARE(VehicleForms::formLicence(formed), formed);
    // Nine characters at most plus the added underscore.
    QVERIFY(formed.size() <= 10);
}

void tst_VehicleForms::distance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("formed");
    QTest::newRow("number") << "12000"
                            << "12000KM";
    // Empty stays empty, with no unit added.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("already formed") << "12000KM"
                                    << "12000KM";
    // Only an upper-case KM counts as already formed; lower-case km gets KM appended.
    QTest::newRow("lower case unit") << "12000km"
                                     << "12000kmKM";
}

void tst_VehicleForms::distance()
{
    QFETCH(QString, typed);
    QFETCH(QString, formed);
    QCOMPARE(VehicleForms::formDistance(typed), formed);
    QCOMPARE(VehicleForms::formDistance(formed), formed);
}

QTEST_GUILESS_MAIN(tst_VehicleForms)
#include "tst_VehicleForms.moc"
