#include "store/DatabaseAddress.h"

#include <QTest>

// Reading the --database argument: a file path or a server URL, never a password.
class tst_DatabaseAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsPathsAndServerUrls_data();
    void readsPathsAndServerUrls();
    void refusesWhatItCannotUse_data();
    void refusesWhatItCannotUse();
};

void tst_DatabaseAddress::readsPathsAndServerUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sslmode");
    QTest::newRow("file") << "/srv/garvex/Cartype.mdb" << false << "" << 0 << ""
                          << ""
                          << "";
    QTest::newRow("file with a colon") << "C:/garvex/Cartype.mdb" << false << "" << 0 << ""
                                       << ""
                                       << "";
    QTest::newRow("full URL") << "postgresql://desk@db.workshop.lan:5433/garvex?sslmode=verify-full"
                              << true << "db.workshop.lan" << 5433 << "desk"
                              << "garvex"
                              << "verify-full";
    QTest::newRow("short scheme, defaults") << "postgres:///garvex" << true << "" << 0 << ""
                                            << "garvex"
                                            << "";
    QTest::newRow("socket folder in the query")
        << "postgresql://desk@/garvex?host=/run/postgresql&port=5432" << true << "/run/postgresql"
        << 5432 << "desk"
        << "garvex"
        << "";
    QTest::newRow("escaped user") << "postgresql://front%20desk@srv/garvex" << true << "srv" << 0
                                  << "front desk"
                                  << "garvex"
                                  << "";
}

void tst_DatabaseAddress::readsPathsAndServerUrls()
{
    QFETCH(QString, text);
    const Result<DatabaseAddress> address = DatabaseAddress::parse(text);
    QVERIFY2(address, qPrintable(address.error()));
    QTEST(address->isServer(), "server");
    if (!address->isServer()) {
        QCOMPARE(address->path(), text);
        QCOMPARE(address->text(), text);
        return;
    }
    QTEST(address->host(), "host");
    QTEST(address->port(), "port");
    QTEST(address->user(), "user");
    QTEST(address->databaseName(), "database");
    QTEST(address->option("sslmode"), "sslmode");
    // What the settings keep reads back as the same address.
    const Result<DatabaseAddress> again = DatabaseAddress::parse(address->text());
    QVERIFY2(again, qPrintable(again.error()));
    QVERIFY(again.value() == address.value());
    QVERIFY(address->describe().contains(address->databaseName()));
}

void tst_DatabaseAddress::refusesWhatItCannotUse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("password in the URL") << "postgresql://desk:s3cret@srv/garvex"
                                         << "holds a password";
    QTest::newRow("empty password") << "postgresql://desk:@srv/garvex"
                                    << "holds a password";
    QTest::newRow("password in the query") << "postgresql://srv/garvex?password=s3cret"
                                           << "holds a password";
    QTest::newRow("unknown setting") << "postgresql://srv/garvex?options=-c%20x=1"
                                     << "\"options\" is not a setting";
    QTest::newRow("setting smuggling another")
        << "postgresql://srv/garvex?sslmode=require%20host=evil"
        << "not allowed";
    QTest::newRow("bad sslmode") << "postgresql://srv/garvex?sslmode=maybe"
                                 << "sslmode";
    QTest::newRow("bad port") << "postgresql://srv:99999/garvex"
                              << "port";
    QTest::newRow("not a URL") << "postgresql://[::1/garvex"
                               << "not a valid URL";
    QTest::newRow("path in the name") << "postgresql://srv/garvex/more"
                                      << "\"/\"";
    QTest::newRow("empty") << "  "
                           << "empty";
}

void tst_DatabaseAddress::refusesWhatItCannotUse()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    const Result<DatabaseAddress> address = DatabaseAddress::parse(text);
    QVERIFY(!address);
    QVERIFY2(address.error().contains(problem), qPrintable(address.error()));
    QVERIFY2(!address.error().contains(QLatin1String("s3cret")), qPrintable(address.error()));
}

QTEST_GUILESS_MAIN(tst_DatabaseAddress)
#include "tst_DatabaseAddress.moc"
