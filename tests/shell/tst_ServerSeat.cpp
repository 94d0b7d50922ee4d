#include "StoreTarget.h"
#include "TestWorkshop.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

// The main window on a server database whose role must give a password (scripts/
// with_postgres.sh makes one for the run), as a new workshop starts: the password is asked
// for, the empty database is offered Garvex's tables, and a job saved at one seat is found at
// the other.
class tst_ServerSeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aJobSavedAtOneSeatIsFoundAtTheOther();
    void aRefusedPasswordIsReportedAndNothingCreated();

private:
    DatabaseAddress address() const;
    bool runAsServerOwner(const QString& statement);
    // A seat: the main window over its own stores on the server, loaded as at start.
    std::unique_ptr<TestWorkshop> seat(const std::optional<QString>& password, bool create);

    QString m_database;
};

DatabaseAddress tst_ServerSeat::address() const
{
    QString text = qEnvironmentVariable("GARVEX_PG_URL");
    text.replace(QStringLiteral("postgresql://postgres@/postgres?"),
                 QStringLiteral("postgresql://%1@/%2?")
                     .arg(qEnvironmentVariable("GARVEX_PG_PASSWORD_ROLE"), m_database));
    const Result<DatabaseAddress> parsed = DatabaseAddress::parse(text);
    return parsed ? parsed.value() : DatabaseAddress();
}

bool tst_ServerSeat::runAsServerOwner(const QString& statement)
{
    const Result<DatabaseAddress> server = StoreTarget::serverAddress();
    if (!server)
        return false;
    DbSession session(server.value());
    QSqlQuery query = session.query();
    return session.isOpen() && session.exec(query, statement);
}

std::unique_ptr<TestWorkshop> tst_ServerSeat::seat(const std::optional<QString>& password,
                                                   bool create)
{
    auto shop = std::make_unique<TestWorkshop>(false);
    shop->services.dialogs.setNextText(password);
    if (create)
        shop->services.messages.setNextAnswer(true);
    shop->stores = std::make_unique<WorkshopStores>(address());
    shop->window = std::make_unique<MainWindow>(shop->services, *shop->stores);
    shop->window->formLoad();
    return shop;
}

void tst_ServerSeat::init()
{
    if (qEnvironmentVariable("GARVEX_PG_PASSWORD_ROLE").isEmpty())
        QFAIL("no server role with a password: run the tests through scripts/with_postgres.sh");
    m_database = QStringLiteral("garvex_seat_%1").arg(QCoreApplication::applicationPid());
    QVERIFY(
        runAsServerOwner(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0")
                             .arg(m_database, qEnvironmentVariable("GARVEX_PG_PASSWORD_ROLE"))));
}

void tst_ServerSeat::cleanup()
{
    runAsServerOwner(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
}

void tst_ServerSeat::aJobSavedAtOneSeatIsFoundAtTheOther()
{
    const QString password = qEnvironmentVariable("GARVEX_PG_PASSWORD");
    const std::unique_ptr<TestWorkshop> front = seat(password, true);
    QCOMPARE(front->services.dialogs.textQuestions().size(), 1);
    QVERIFY(front->services.dialogs.textQuestions().first().contains(m_database));
    QVERIFY2(
        front->services.messages.questions().last().endsWith(QStringLiteral("Create them now?")),
        qPrintable(front->services.messages.questions().join('|')));
    QVERIFY(front->control<QComboBox>("Combo1")->count() > 0);
    QCOMPARE(front->control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0001"));

    const std::unique_ptr<TestWorkshop> bay = seat(password, false);
    QCOMPARE(bay->services.messages.questions().size(), 0); // the tables are there now

    front->window->modes().showWorkFrames(1);
    front->enterJob(QStringLiteral("SEAT_1"), QStringLiteral("Front Desk"));
    front->control<QAbstractButton>("Command1")->click();
    front->services.messages.setNextAnswer(true);
    front->control<QAbstractButton>("CmdSaveNew")->click();
    QCOMPARE(front->control<QLabel>("LabelSaveMsg")->text(),
             QStringLiteral("You Have Save a New Record:\r\n=>F0001"));

    bay->control<QAbstractButton>("OptionShow")->click();
    bay->control<QLineEdit>("TextS1")->setText(QStringLiteral("Front Desk"));
    bay->control<QAbstractButton>("CmdSeekFind")->click();
    const QStringList found = linesOf(bay->control<QListWidget>("List4"));
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().contains(QStringLiteral("SEAT_1")), qPrintable(found.first()));
}

void tst_ServerSeat::aRefusedPasswordIsReportedAndNothingCreated()
{
    const std::unique_ptr<TestWorkshop> front = seat(QStringLiteral("not the password"), true);
    QCOMPARE(front->services.dialogs.textQuestions().size(), 1);
    const QStringList notices = front->services.messages.notices();
    QVERIFY2(!notices.filter(QStringLiteral("password")).isEmpty(), qPrintable(notices.join('|')));
    const Result<DatabaseAddress> server = StoreTarget::serverAddress();
    QVERIFY(server.ok());
    DbSession owner(server.value().withDatabaseName(m_database));
    const Result<bool> empty = Database::isEmptyServerDatabase(owner);
    QVERIFY(empty.ok() && empty.value());
}

QTEST_MAIN(tst_ServerSeat)
#include "tst_ServerSeat.moc"
