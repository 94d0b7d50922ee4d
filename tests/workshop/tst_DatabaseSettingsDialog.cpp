#include "TestWorkshop.h"
#include "workshop/DatabaseSettingsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// "Workshop" > "Database…": the address of the next start, remembered without a password.
class tst_DatabaseSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remembersUsableAddressesOnly_data();
    void remembersUsableAddressesOnly();
};

void tst_DatabaseSettingsDialog::remembersUsableAddressesOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("stored");
    QTest::newRow("server") << " postgresql://desk@srv:5433/garvex?sslmode=require " << true
                            << "postgresql://desk@srv:5433/garvex?sslmode=require";
    QTest::newRow("file") << "/srv/garvex/Cartype.mdb" << true << "/srv/garvex/Cartype.mdb";
    QTest::newRow("empty: the file beside the program") << "" << true << "";
    QTest::newRow("password refused")
        << "postgresql://desk:s3cret@srv/garvex" << false << "postgresql://before@srv/old";
    QTest::newRow("unusable URL") << "postgresql://srv/garvex?options=x" << false
                                  << "postgresql://before@srv/old";
}

void tst_DatabaseSettingsDialog::remembersUsableAddressesOnly()
{
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    QFETCH(QString, stored);
    TestWorkshop workshop(false);
    workshop.services.settings.setValue("database/address", "postgresql://before@srv/old");
    DatabaseSettingsDialog dialog(workshop.services, QString());
    auto* address = dialog.findChild<QLineEdit*>("databaseAddress");
    QVERIFY(address && !address->accessibleName().isEmpty());
    QCOMPARE(address->text(), QStringLiteral("postgresql://before@srv/old"));
    address->setText(typed);
    QCOMPARE(dialog.remember(), kept);
    QCOMPARE(workshop.services.settings.value("database/address").toString(), stored);
    const QString problem = dialog.findChild<QLabel*>("databaseProblem")->text();
    QCOMPARE(problem.isEmpty(), kept);
    QVERIFY(!problem.contains("s3cret"));
}

QTEST_MAIN(tst_DatabaseSettingsDialog)
#include "tst_DatabaseSettingsDialog.moc"
