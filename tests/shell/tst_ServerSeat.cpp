#include "PasswordDatabase.h"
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
    // A seat: the main window over its own stores on the server, loaded as at start.
    std::unique_ptr<TestWorkshop> seat(const std::optional<QString>& password, bool create);

    std::unique_ptr<PasswordDatabase> m_database;
};

std::unique_ptr<TestWorkshop> tst_ServerSeat::seat(const std::optional<QString>& password,
                                                   bool create)
{
    auto shop = std::make_unique<TestWorkshop>(false);
    shop->services.dialogs.setNextText(password);
    if (create)
        shop->services.messages.setNextAnswer(true);
    shop->stores = std::make_unique<WorkshopStores>(m_database->address());
    shop->window = std::make_unique<MainWindow>(shop->services, *shop->stores);
    shop->window->formLoad();
    return shop;
}

void tst_ServerSeat::init()
{
    m_database = std::make_unique<PasswordDatabase>(QStringLiteral("garvex_seat"));
    QVERIFY2(m_database->problem().isEmpty(), qPrintable(m_database->problem()));
}

void tst_ServerSeat::cleanup()
{
    m_database.reset();
}

void tst_ServerSeat::aJobSavedAtOneSeatIsFoundAtTheOther()
{
    const QString password = PasswordDatabase::password();
    const std::unique_ptr<TestWorkshop> front = seat(password, true);
    QCOMPARE(front->services.dialogs.textQuestions().size(), 1);
    QVERIFY(front->services.dialogs.textQuestions().first().contains(m_database->name()));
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
    QVERIFY(m_database->isEmpty());
}

QTEST_MAIN(tst_ServerSeat)
#include "tst_ServerSeat.moc"
