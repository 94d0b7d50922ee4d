#include "TestWorkshop.h"
#include "catalogue/VehicleEntry.h"
#include "shell/WorkingModes.h"

#include <QLineEdit>

class tst_VehicleEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreFormedOnLossOfFocusOnly();
};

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
