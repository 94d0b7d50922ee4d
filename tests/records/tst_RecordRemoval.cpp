/*
 * Qt Test cases drive the record window through a TestWorkshop. Each test stores rows, lists them
 * with the show controls, picks a line in List4 and presses Delete or Remove with a scripted yes
 * or no answer. It then checks the LabelGETmsg text, the lists and the database. The helpers below
 * fetch the list and the label, and they queue the answer before the click because the question is
 * asked inside the click. A test that expects nothing written compares the fingerprint of the
 * database file before and after the press.
 */
#include "TestWorkshop.h"
#include "platform/ControlEvents.h"
#include "records/RecordRemoval.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// List4 holds the found records; every test selects its lines by index.
QListWidget* results(const TestWorkshop& shop)
{
    return shop.control<QListWidget>("List4");
}

QString getMessage(const TestWorkshop& shop)
{
    return shop.control<QLabel>("LabelGETmsg")->text();
}

// The show option is clicked before the show-all button. The first test checks that the mode label
// still reads GETDATA_MODE after later presses, so the switch does not run again.
void showAll(TestWorkshop& shop)
{
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
}

// The answer is queued before the click because the confirmation question is asked while the click
// is handled; setNextAnswer covers the next question only.
void press(TestWorkshop& shop, const char* button, bool yes)
{
    shop.services.messages.setNextAnswer(yes);
    shop.control<QAbstractButton>(QLatin1String(button))->click();
}
} // namespace

class tst_RecordRemoval : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deletedLinesLeaveTheOthersNamingTheirRows();
    void noFoundRecordChosen_data();
    void noFoundRecordChosen();
    void answeringNo_data();
    void answeringNo();
    void rowGoneBeforeDeletion();
    void connectionLostAtTheCommit_data();
    void connectionLostAtTheCommit();
    void removeThenConfirmCoversTheStoredRecord();
    void fileNumberMovesOnlyWhenTheLastRowGoes();
};

void tst_RecordRemoval::deletedLinesLeaveTheOthersNamingTheirRows()
{
    TestWorkshop shop;
    for (int n = 1; n <= 5; ++n)
        shop.store({{35, QStringLiteral("ABC_%1").arg(n)}, {40, "Ann Lee"}});
    showAll(shop);
    const QStringList before = linesOf(results(shop));
    ControlEvents::selectRow(results(shop), 1);
    press(shop, "CmdDelete", true);
    QCOMPARE(shop.services.messages.questions().last(),
             QStringLiteral("Are you want to Delete This File?"));
    // The message wraps the text of the deleted line, taken before the press.
    QCOMPARE(getMessage(shop), "Your Old Recodr:" + before[1] + "Have Deleted!!");
    QCOMPARE(linesOf(results(shop)), QStringList({before[0], before[2], before[3], before[4]}));
    QCOMPARE(entriesOf(shop.control<QComboBox>("ComboSame2")), linesOf(results(shop)));
    // Row 2 reads as missing while the other four stay.
    QVERIFY(shop.stored(2)[35] == std::nullopt);
    QCOMPARE(shop.storedCount(), 4);

    // The lines that moved up still retrieve and delete their own rows.
    ControlEvents::selectRow(results(shop), 1); // was line 3: "3.3-(ABC_3)"
    QCOMPARE(shop.window->buffers().storedData[35], QStringLiteral("ABC_3"));
    ControlEvents::selectRow(results(shop), 3); // was line 5
    QCOMPARE(shop.window->buffers().storedData[35], QStringLiteral("ABC_5"));
    press(shop, "CmdDelete", true);
    QCOMPARE(shop.stored(5)[35], std::nullopt);
    QCOMPARE(shop.stored(3)[35], std::optional<QString>("ABC_3"));
    QCOMPARE(shop.stored(4)[0], std::optional<QString>("4")); // sequence numbers stay
    // Delete stays enabled, so further lines can be deleted without showing the list again.
    QVERIFY(shop.control<QWidget>("CmdDelete")->isEnabled());
    // The show mode was on already: its switch did not run again.
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("GETDATA_MODE"));
}

void tst_RecordRemoval::noFoundRecordChosen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("notFound");
    QTest::newRow("Delete, no line") << "CmdDelete" << false;
    QTest::newRow("Remove, no line") << "CmdRemove" << false;
    QTest::newRow("Delete, Data Not Find") << "CmdDelete" << true;
    QTest::newRow("Remove, Data Not Find") << "CmdRemove" << true;
}

void tst_RecordRemoval::noFoundRecordChosen()
{
    QFETCH(QString, button);
    QFETCH(bool, notFound);
    TestWorkshop shop;
    shop.store({{35, "ABC_1"}, {40, "Ann Lee"}});
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QLineEdit>("TextS1")->setText(notFound ? "nobody" : "Ann Lee");
    shop.control<QAbstractButton>("CmdSeekFind")->click();
    // Both buttons are forced on so that the click reaches the handler, which must refuse by
    // itself.
    shop.control<QWidget>("CmdDelete")->setEnabled(true);
    shop.control<QWidget>("CmdRemove")->setEnabled(true);
    if (notFound)
        ControlEvents::selectRow(results(shop), 0);
    const QByteArray before = fingerprint(shop.databasePath());
    shop.control<QAbstractButton>(button)->click();
    QCOMPARE(getMessage(shop), QStringLiteral("Please choose a found record in the list first."));
    // No question was asked, so the refusal comes before any confirmation.
    QVERIFY(shop.services.messages.questions().isEmpty());
    QCOMPARE(fingerprint(shop.databasePath()), before);
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
}

void tst_RecordRemoval::answeringNo_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Delete") << "CmdDelete";
    QTest::newRow("Remove") << "CmdRemove";
}

// With No, the label goes back to the idle prompt stamped with the workshop clock's time, and the
// file, the list and the hidden Frame1 stay as they were.
void tst_RecordRemoval::answeringNo()
{
    QFETCH(QString, button);
    TestWorkshop shop;
    shop.store({{35, "ABC_1"}});
    showAll(shop);
    ControlEvents::selectRow(results(shop), 0);
    const QByteArray before = fingerprint(shop.databasePath());
    press(shop, qPrintable(button), false);
    QCOMPARE(getMessage(shop), QStringLiteral("What function You want to do Now?\r\n09:30:15"));
    QCOMPARE(fingerprint(shop.databasePath()), before);
    QCOMPARE(results(shop)->count(), 1);
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
}

void tst_RecordRemoval::rowGoneBeforeDeletion()
{
    TestWorkshop shop;
    shop.store({{35, "ABC_1"}});
    shop.store({{35, "ABC_2"}});
    showAll(shop);
    ControlEvents::selectRow(results(shop), 1);
    // Row 2 is deleted behind the window's back. The list still shows two lines, and the press
    // reports that the row is gone instead of deleting anything.
    QVERIFY(shop.sql("DELETE FROM CustomData WHERE seq = 2"));
    press(shop, "CmdDelete", true);
    QVERIFY2(getMessage(shop).contains("no longer in the database"), qPrintable(getMessage(shop)));
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(results(shop)->count(), 2);
}

void tst_RecordRemoval::connectionLostAtTheCommit_data()
{
    // committed chooses whether the loss comes after the database stored the deletion.
    // lookupBlocked has a second session hold the file, so the check after the loss cannot read
    // it.
    QTest::addColumn<bool>("committed");     // lost after the database stored the deletion
    QTest::addColumn<bool>("lookupBlocked"); // another program holds the file meanwhile
    QTest::newRow("lost before the commit") << false << false;
    QTest::newRow("reply lost") << true << false;
    QTest::newRow("reply lost, no way to find out") << true << true;
}

// The connection is lost at the commit of a deletion: the message says what the database holds,
// found out afterwards, or that it may have been deleted.
void tst_RecordRemoval::connectionLostAtTheCommit()
{
    QFETCH(bool, committed);
    QFETCH(bool, lookupBlocked);
    // The busy timeout is cut to 100 so that a lookup blocked by the lock gives up quickly. The
    // old value is restored after the press.
    const int timeout = DbSession::busyTimeout();
    DbSession::setBusyTimeout(100);
    TestWorkshop shop;
    shop.store({{35, "ABC_1"}});
    shop.store({{35, "ABC_2"}});
    showAll(shop);
    ControlEvents::selectRow(results(shop), 1);
    const QString line = linesOf(results(shop)).at(1);
    std::unique_ptr<DbSession> holder;
    // The callback opens a second session only in the blocked case and keeps it in holder with an
    // exclusive transaction open.
    DbSession::loseNextCommit(
        committed ? DbSession::CommitLoss::AfterCommit : DbSession::CommitLoss::BeforeCommit, [&] {
            if (!lookupBlocked)
                return;
            holder = std::make_unique<DbSession>(shop.databasePath());
            QSqlQuery lock = holder->query();
            holder->exec(lock, QStringLiteral("BEGIN EXCLUSIVE"));
        });
    press(shop, "CmdDelete", true);
    // The commit loss is switched off and the lock released before the checks, so the reads below
    // are not affected.
    DbSession::loseNextCommit(DbSession::CommitLoss::None);
    holder.reset();
    DbSession::setBusyTimeout(timeout);

    // One row remains only when the loss came after the commit.
    QCOMPARE(shop.storedCount(), committed ? 1 : 2);
    const QString said = getMessage(shop);
    if (lookupBlocked) {
        QVERIFY2(said.startsWith(QStringLiteral("The record %1 may have been deleted: %2")
                                     .arg(line, RecordStore::UncertainText)),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QLatin1String("Search for it before deleting it again.")),
                 qPrintable(said));
    } else if (committed) {
        QCOMPARE(said, "Your Old Recodr:" + line + "Have Deleted!!");
        QCOMPARE(results(shop)->count(), 1);
    } else {
        QVERIFY2(said.startsWith(QStringLiteral("The record %1 was NOT deleted: ").arg(line)),
                 qPrintable(said));
        QCOMPARE(results(shop)->count(), 2);
    }
}

void tst_RecordRemoval::removeThenConfirmCoversTheStoredRecord()
{
    TestWorkshop shop;
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    press(shop, "CmdSaveNew", true);
    QCOMPARE(shop.storedCount(), 1);

    showAll(shop);
    ControlEvents::selectRow(results(shop), 0);
    press(shop, "CmdRemove", true);
    QCOMPARE(shop.services.messages.questions().last(), QStringLiteral("Are you want to Remove?"));
    QVERIFY(!shop.control<QWidget>("Frame1")->isHidden());
    QVERIFY(shop.control<QAbstractButton>("OptionShow")->isChecked());
    QCOMPARE(shop.storedCount(), 1); // nothing written

    shop.control<QLineEdit>("Text2")->setText("15000KM");
    shop.control<QAbstractButton>("Command1")->click();
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")).size(), 2);
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    press(shop, "CmdSaveOld", true);
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(shop.stored(1)[36], std::optional<QString>("15000KM"));
    QCOMPARE(shop.stored(1)[49], std::optional<QString>("1"));
}

// Three rows are stored with no file numbers. After row 1 is deleted, rows 2 and 3 remain and the
// next number shown is F0004. Once the last row, 3, goes, it drops to F0003.
void tst_RecordRemoval::fileNumberMovesOnlyWhenTheLastRowGoes()
{
    TestWorkshop shop;
    for (int n = 1; n <= 3; ++n)
        shop.store({{35, QStringLiteral("ABC_%1").arg(n)}});
    showAll(shop);
    ControlEvents::selectRow(results(shop), 0);
    press(shop, "CmdDelete", true);
    // The next file number is recomputed on request, so each check calls showNextFileNumber first.
    shop.window->fileNumbering().showNextFileNumber();
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0004"));
    ControlEvents::selectRow(results(shop), 1);
    press(shop, "CmdDelete", true);
    shop.window->fileNumbering().showNextFileNumber();
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0003"));
}

QTEST_MAIN(tst_RecordRemoval)
#include "tst_RecordRemoval.moc"
