#include "TestWorkshop.h"
#include "catalogue/VehicleEntry.h"
#include "shell/WorkingModes.h"

#include <QLineEdit>

class tst_VehicleEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void licence_data();
    void licence();
    void distance_data();
    void distance();
    void fieldsAreFormedOnLossOfFocusOnly();
};

void tst_VehicleEntry::licence_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("formed");
    QTest::newRow("letters and digits") << "abc12345"
                                        << "ABC_12345";
    QTest::newRow("cut to nine") << "abcd123456"
                                 << "ABC_D12345";
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("two characters") << "ab"
                                    << "AB_";
    QTest::newRow("three characters") << "xy9"
                                      << "XY9_";
    QTest::newRow("typed underscore elsewhere") << "ab_12"
                                                << "AB__12";
    QTest::newRow("lower case fixed shape") << "abc_123"
                                            << "ABC__123";
    QTest::newRow("already formed") << "ABC_12345"
                                    << "ABC_12345";
}

void tst_VehicleEntry::licence()
{
    QFETCH(QString, typed);
    QFETCH(QString, formed);
    QCOMPARE(VehicleEntry::formLicence(typed), formed);
    // Leaving the field again changes nothing.
    QCOMPARE(VehicleEntry::formLicence(formed), formed);
    QVERIFY(formed.size() <= 10);
}

void tst_VehicleEntry::distance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("formed");
    QTest::newRow("number") << "12000"
                            << "12000KM";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("already formed") << "12000KM"
                                    << "12000KM";
    QTest::newRow("lower case unit") << "12000km"
                                     << "12000kmKM";
}

void tst_VehicleEntry::distance()
{
    QFETCH(QString, typed);
    QFETCH(QString, formed);
    QCOMPARE(VehicleEntry::formDistance(typed), formed);
    QCOMPARE(VehicleEntry::formDistance(formed), formed);
}

void tst_VehicleEntry::fieldsAreFormedOnLossOfFocusOnly()
{
    TestWorkshop shop;
    shop.window->modes().showWorkFrames(1);
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shop.window.get()));
    auto* licence = shop.control<QLineEdit>("Text1");
    auto* distance = shop.control<QLineEdit>("Text2");
    auto* name = shop.control<QLineEdit>("Text3");

    licence->setText("abc12345"); // set by code: left as it is
    distance->setText("500");
    QCOMPARE(licence->text(), QStringLiteral("abc12345"));

    distance->setFocus();
    QTRY_VERIFY(distance->hasFocus());
    licence->setText("abc12345");
    name->setFocus(); // the distance field loses the focus: KM, and the licence in capitals
    QTRY_COMPARE(distance->text(), QStringLiteral("500KM"));
    QCOMPARE(licence->text(), QStringLiteral("ABC12345"));

    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    name->setFocus();
    QTRY_COMPARE(licence->text(), QStringLiteral("ABC_12345"));
    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    name->setFocus(); // a second visit
    QTRY_VERIFY(name->hasFocus());
    QCOMPARE(licence->text(), QStringLiteral("ABC_12345"));
}

QTEST_MAIN(tst_VehicleEntry)
#include "tst_VehicleEntry.moc"
