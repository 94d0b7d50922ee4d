/*
 * Qt Test cases check how the window saves a job confirmed with "ok" (Command1). Save New inserts
 * a row, Save Old covers the row chosen in List3, and Add New or the ADDFile menu start a fresh
 * job. init gives each test a new TestWorkshop loaded with the small catalogue. Each test confirms
 * a job, queues the yes or no answer, presses a control, then compares the LabelSaveMsg text, the
 * buttons, the lists and the stored rows. Faults come from a second session's exclusive lock, a
 * trigger, the immutable file flag, or DbSession's scripted loss of a commit. The short busy
 * timeout set once keeps every lock wait brief.
 */
#include "SmallCatalogue.h"
#include "platform/ControlEvents.h"
#include "records/RecordSaving.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

namespace {
// The answer is queued before the click because the question is asked while the click is handled.
void press(TestWorkshop& shop, const char* button, bool yes)
{
    shop.services.messages.setNextAnswer(yes);
    shop.control<QAbstractButton>(QLatin1String(button))->click();
}

QString message(const TestWorkshop& shop)
{
    return shop.control<QLabel>("LabelSaveMsg")->text();
}

// Enters and confirms a job of the customer "Ann Lee" with the licence "ABC_12345".
void confirmJob(TestWorkshop& shop)
{
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
}
} // namespace

class tst_RecordSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DbSession::setBusyTimeout(100); }
    void init();
    void saveNewStoresNullForEmptySlots();
    void listsStayInStepAfterSaveNew();
    void aJobSavedMeanwhileTakesTheShownNumber();
    void coverCounter_data();
    void coverCounter();
    void coverWritesThePendingJobOverTheChosenRow();
    void answeringNo_data();
    void answeringNo();
    void newFile_data();
    void newFile();
    void onlyAnAcceptedConfirmationIsSaved_data();
    void onlyAnAcceptedConfirmationIsSaved();
    void editsAfterOkAreNotSaved_data();
    void editsAfterOkAreNotSaved();
    void brokenCharacterIsRefusedNamingTheField();
    void saveOldNeedsAStoredLine();
    void failedWritesAreReportedAndChangeNothing_data();
    void failedWritesAreReportedAndChangeNothing();
    void coveringARowThatIsGone();
    void coverConflictNamesOnlyTheFieldsThatChanged();
    void connectionLostAtTheCommit_data();
    void connectionLostAtTheCommit();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

// A fresh workshop per test means no rows, clock setting or queued answer carry over. The test
// fails at once if the catalogue cannot be loaded.
void tst_RecordSaving::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
}

// The first new row gets sequence 1 and file number F0001. Both save buttons turn off, so the same
// job cannot be saved twice.
void tst_RecordSaving::saveNewStoresNullForEmptySlots()
{
    TestWorkshop& shop = *m_shop;
    confirmJob(shop);
    press(shop, "CmdSaveNew", true);
    QCOMPARE(shop.services.messages.questions().last(), QStringLiteral("Save New DAtA Now?"));
    QCOMPARE(message(shop), QStringLiteral("You Have Save a New Record:\r\n=>F0001"));
    QVERIFY(!shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(!shop.control<QWidget>("CmdSaveOld")->isEnabled());
    QCOMPARE(shop.storedCount(), 1);
    const RecordRow row = shop.stored(1);
    QCOMPARE(row[0], std::optional<QString>("1"));
    QCOMPARE(row[35], std::optional<QString>("ABC_12345"));
    QCOMPARE(row[46], std::optional<QString>("F0001"));
    QCOMPARE(row[3], std::optional<QString>("1"));
    QCOMPARE(row[4], std::optional<QString>("0"));
    QCOMPARE(row[33], std::optional<QString>("2"));
    QCOMPARE(row[37], std::optional<QString>("True"));
    QCOMPARE(row[50], std::optional<QString>(shop.window->buffers().recordData[50]));
    // Slots the job left empty are stored as Null, not as empty text.
    QVERIFY(!row[44].has_value()); // address left empty: Null
    QVERIFY(!row[45].has_value());
    // List3 is emptied after the save.
    QVERIFY(linesOf(shop.control<QListWidget>("List3")).isEmpty());
}

// Three rows are stored, and two of them share the job's licence and name. After Save New, List3
// lists just those two as "1.<seq>-Ann Lee" and "2.<seq>-Ann Lee", and ComboSame1 holds the same
// lines.
void tst_RecordSaving::listsStayInStepAfterSaveNew()
{
    TestWorkshop& shop = *m_shop;
    const qint64 first = shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {46, "F0009"}});
    shop.store({{35, "OTHER"}, {40, "Ann Lee"}});
    const qint64 second = shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {46, "F0011"}});
    confirmJob(shop);
    press(shop, "CmdSaveNew", true);
    auto* list = shop.control<QListWidget>("List3");
    QCOMPARE(linesOf(list), QStringList({QStringLiteral("1.%1-Ann Lee").arg(first),
                                         QStringLiteral("2.%1-Ann Lee").arg(second)}));
    QCOMPARE(entriesOf(shop.control<QComboBox>("ComboSame1")), linesOf(list));

    // Line 0 now names a stored record: it cannot bring the saved job back as new.
    ControlEvents::selectRow(list, 0);
    QCOMPARE(shop.window->buffers().storedData[0], QString::number(first));
    QCOMPARE(shop.window->buffers().storedData[46], QStringLiteral("F0009"));
    QVERIFY(!shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(shop.control<QWidget>("CmdSaveOld")->isEnabled());

    ControlEvents::selectRow(list, 1);
    QCOMPARE(shop.window->buffers().storedData[0], QString::number(second));
    press(shop, "CmdSaveOld", true);
    QCOMPARE(shop.stored(second)[46], std::optional<QString>("F0001"));
    QCOMPARE(shop.stored(first)[46], std::optional<QString>("F0009"));
    QCOMPARE(shop.storedCount(), 4);
}

// Another seat saved a job under the number this window showed: the job goes in under the
// next one, and the message, the number shown and the report on screen all name that one.
void tst_RecordSaving::aJobSavedMeanwhileTakesTheShownNumber()
{
    // The window shows F0001, and the report in List2 names F0001 on at least three lines. A row
    // stored under F0001 then stands for the other seat.
    TestWorkshop& shop = *m_shop;
    confirmJob(shop);
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0001"));
    const QStringList before = linesOf(shop.control<QListWidget>("List2"));
    QVERIFY(before.filter(QStringLiteral("F0001")).size() >= 3);
    shop.store({{35, "OTHER_1"}, {40, "Other Seat"}, {46, "F0001"}});

    // The save moves on to F0002. Every F0001 line in the report is rewritten to F0002, with the
    // same number of lines and with the start and end markers naming F0002.
    press(shop, "CmdSaveNew", true);
    QCOMPARE(message(shop), QStringLiteral("You Have Save a New Record:\r\n=>F0002"));
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0002"));
    QCOMPARE(shop.stored(2)[46], std::optional<QString>("F0002"));
    const QStringList after = linesOf(shop.control<QListWidget>("List2"));
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.filter(QStringLiteral("F0001")).isEmpty());
    QCOMPARE(after.filter(QStringLiteral("F0002")).size(),
             before.filter(QStringLiteral("F0001")).size());
    QVERIFY(after.contains(QStringLiteral("<Com_NUM>:F0002")));
    QVERIFY(after.first().startsWith(QStringLiteral("=========FILE_START..<Com_NUM>:F0002=")));
    QVERIFY(after.last().startsWith(QStringLiteral("==========FILE_END..<Com_NUM>:F0002=")));
}

// A stored counter that is a number of 0 or more is raised by one: 3 becomes 4 and 0 becomes 1.
// Null, a negative number or text leave the window's own counter "0" to be written.
void tst_RecordSaving::coverCounter_data()
{
    QTest::addColumn<QString>("storedCounter"); // "<null>": Null
    QTest::addColumn<QString>("written");
    QTest::newRow("3 becomes 4") << "3"
                                 << "4";
    QTest::newRow("0 becomes 1") << "0"
                                 << "1";
    QTest::newRow("Null keeps the window's") << "<null>"
                                             << "0";
    QTest::newRow("negative keeps the window's") << "-2"
                                                 << "0";
    QTest::newRow("text keeps the window's") << "twice"
                                             << "0";
}

void tst_RecordSaving::coverCounter()
{
    QFETCH(QString, storedCounter);
    QFETCH(QString, written);
    TestWorkshop& shop = *m_shop;
    QMap<int, QString> columns{{35, "ABC_12345"}, {40, "Ann Lee"}};
    if (storedCounter != QLatin1String("<null>"))
        columns.insert(49, storedCounter);
    const qint64 sequence = shop.store(columns);
    confirmJob(shop);
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    press(shop, "CmdSaveOld", true);
    QCOMPARE(shop.stored(sequence)[49], std::optional<QString>(written));
    // The window's buffer takes the same counter that was written, and Save Old turns off after
    // the cover.
    QCOMPARE(shop.window->buffers().newData[49], written);
    QVERIFY(!shop.control<QWidget>("CmdSaveOld")->isEnabled());
}

void tst_RecordSaving::coverWritesThePendingJobOverTheChosenRow()
{
    TestWorkshop& shop = *m_shop;
    const qint64 sequence = shop.store(
        {{35, "ABC_12345"}, {40, "Ann Lee"}, {44, "Old Street 5"}, {46, "F0003"}, {49, "1"}});
    // The pending job came from a retrieved record: its empty fields hold "**".
    confirmJob(shop);
    // After "ok", the address slots are set to "**" and slot 43 is cleared, as a job loaded from a
    // record would hold them.
    shop.window->buffers().newData[44] = QStringLiteral("**");
    shop.window->buffers().newData[45] = QStringLiteral("**");
    shop.window->buffers().newData[43] = QString();
    const QString line = linesOf(shop.control<QListWidget>("List3")).at(1);
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    press(shop, "CmdSaveOld", true);
    QCOMPARE(shop.services.messages.questions().last(),
             "Are you sure want Cover the File?:\r\n=>" + line);
    QCOMPARE(message(shop),
             "Your Old Recodr:" + line +
                 "Have Cover for NEWDATA and Old Data is canceled!!\r\nChoice Addnew?");
    // The cover keeps the row's sequence and one row in total. "**" and empty text become Null,
    // F0003 is replaced by the job's F0001, slot 47 takes the clock's date, and the counter goes
    // from 1 to 2.
    const RecordRow row = shop.stored(sequence);
    QCOMPARE(row[0], std::optional<QString>(QString::number(sequence)));
    QVERIFY(!row[44].has_value()); // "**" became Null
    QVERIFY(!row[45].has_value());
    QVERIFY(!row[43].has_value()); // an empty field is Null, as a new job's
    QCOMPARE(row[46], std::optional<QString>("F0001"));
    QCOMPARE(row[47], std::optional<QString>(shop.services.clock.dateText()));
    QCOMPARE(row[49], std::optional<QString>("2"));
    QCOMPARE(shop.storedCount(), 1);
}

// There is one row per action that asks a question; menAddfile is a menu action, the others are
// buttons.
void tst_RecordSaving::answeringNo_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("SaveNew") << "CmdSaveNew";
    QTest::newRow("SaveOld") << "CmdSaveOld";
    QTest::newRow("AddNew") << "CmdNoSaveADD";
    QTest::newRow("ADDFile") << "menAddfile";
}

// With No, the file, List3 and the hidden Frame1 stay as they were, and Text1 keeps the licence,
// so the pending job is not cleared.
void tst_RecordSaving::answeringNo()
{
    QFETCH(QString, action);
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {49, "5"}});
    confirmJob(shop);
    if (action == QLatin1String("CmdSaveOld"))
        ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    const QByteArray before = fingerprint(shop.databasePath());
    const QStringList lines = linesOf(shop.control<QListWidget>("List3"));
    shop.services.messages.setNextAnswer(false);
    // The menu entry is a QAction and is triggered; the other actions are buttons and are clicked.
    if (action == QLatin1String("menAddfile"))
        shop.control<QAction>(action)->trigger();
    else
        shop.control<QAbstractButton>(action)->click();
    QCOMPARE(message(shop), QStringLiteral("What function You want to do Now?\r\n09:30:15"));
    QCOMPARE(fingerprint(shop.databasePath()), before);
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")), lines);
    QVERIFY(shop.control<QWidget>("Frame1")->isHidden());
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("ABC_12345"));
}

void tst_RecordSaving::newFile_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("AddNew") << false;
    QTest::newRow("ADDFile") << true;
}

// Two rows exist, so the new file number is F0003. The clock is moved forward an hour, and the
// time label shows 10:30:15, so the time is read when the new file starts.
void tst_RecordSaving::newFile()
{
    QFETCH(bool, fromMenu);
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "OLD_1"}});
    shop.store({{35, "OLD_2"}});
    confirmJob(shop);
    QVERIFY(shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(shop.control<QListWidget>("List1")->count() > 0);
    shop.services.clock.fixAt(TestWorkshop::Moment.addSecs(3600));
    shop.services.messages.setNextAnswer(true);
    if (fromMenu)
        shop.control<QAction>("menAddfile")->trigger();
    else
        shop.control<QAbstractButton>("CmdNoSaveADD")->click();
    QCOMPARE(shop.services.messages.questions().last(), QStringLiteral("Create a New File?"));
    QVERIFY(!shop.control<QWidget>("Frame1")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame5")->isHidden());
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0003"));
    QCOMPARE(shop.control<QLabel>("LabelTime")->text(), QStringLiteral("10:30:15"));
    QCOMPARE(shop.control<QLabel>("LabelRemoveR")->text(), QStringLiteral("0"));
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QString());
    QCOMPARE(shop.control<QComboBox>("Combo1")->currentIndex(), -1);
    // The three lists named Combos start with nothing chosen, as Combo1 does.
    for (const char* list : {"Combos1", "Combos2", "Combos3"})
        QCOMPARE(shop.control<QComboBox>(list)->currentIndex(), -1);

    // The earlier job leaves nothing behind: no tick, no cost line, no total, no service, and
    // nothing a save button could store.
    for (int box = 1; box <= 32; ++box)
        QVERIFY2(!shop.control<QCheckBox>(QStringLiteral("Check%1").arg(box))->isChecked(),
                 qPrintable(QString::number(box)));
    QCOMPARE(shop.control<QListWidget>("List1")->count(), 0);
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), QString());
    for (const char* option : {"Option1", "Option2", "Option3"})
        QVERIFY2(!shop.control<QAbstractButton>(option)->isChecked(), option);
    QVERIFY(!shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(!shop.control<QWidget>("CmdSaveOld")->isEnabled());
    // A job with no car type and no engine is not accepted.
    const int stored = shop.storedCount();
    shop.control<QLineEdit>("Text1")->setText(QStringLiteral("NEW_1"));
    for (const char* field : {"Text3", "Text4", "Text5"})
        shop.control<QLineEdit>(field)->setText(QStringLiteral("x"));
    shop.control<QAbstractButton>("Command1")->click();
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(),
             QStringLiteral("Please choice Repair Item"));
    shop.window->saving().cmdSaveNewClick();
    QCOMPARE(shop.storedCount(), stored);
}

void tst_RecordSaving::onlyAnAcceptedConfirmationIsSaved_data()
{
    QTest::addColumn<QString>("refusal");
    // There are two causes of refusal: every one of the 32 item boxes is unticked, or the Text4
    // entry is cleared.
    QTest::newRow("no item ticked") << "Please choice Repair Item";
    QTest::newRow("key entry missing")
        << "Please Check Vihicle_License Or Customer_NAME Or Tel Or Mobile=>Not Input";
}

void tst_RecordSaving::onlyAnAcceptedConfirmationIsSaved()
{
    QFETCH(QString, refusal);
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}});
    confirmJob(shop); // accepted first, so the buttons were on
    // The work frames are shown again so the second "ok" can be pressed. The refused "ok" turns
    // both save buttons off, although List3 still finds the equal stored row.
    shop.window->modes().showWorkFrames(1);
    if (refusal.startsWith(QLatin1String("Please choice"))) {
        for (int box = 1; box <= 32; ++box)
            shop.control<QCheckBox>(QStringLiteral("Check%1").arg(box))->setChecked(false);
    } else {
        shop.control<QLineEdit>("Text4")->clear();
    }
    shop.control<QAbstractButton>("Command1")->click();
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), refusal);
    QCOMPARE(shop.control<QListWidget>("List3")->count(), 2); // the equal record was found
    QVERIFY(!shop.control<QWidget>("CmdSaveNew")->isEnabled());
    QVERIFY(!shop.control<QWidget>("CmdSaveOld")->isEnabled());

    const QByteArray before = fingerprint(shop.databasePath());
    // menAdd shows Frame10. The mouse click lands on the disabled Save New button, so Qt does not
    // deliver it.
    shop.control<QAction>("menAdd")->trigger();
    QVERIFY(shop.control<QWidget>("Frame10")->isVisibleTo(shop.window.get()));
    shop.services.messages.setNextAnswer(true);
    QTest::mouseClick(shop.control<QAbstractButton>("CmdSaveNew"), Qt::LeftButton);
    // Even called directly, the save refuses the job that was not accepted.
    shop.services.messages.setNextAnswer(true);
    // The direct calls reach the handlers past the disabled buttons. Both refuse before asking, so
    // no question is recorded and the file is unchanged.
    shop.window->saving().cmdSaveNewClick();
    QVERIFY(message(shop).startsWith(QLatin1String("Please confirm the job with \"ok\" first")));
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    shop.services.messages.setNextAnswer(true);
    shop.window->saving().cmdSaveOldClick();
    QVERIFY(shop.services.messages.questions().isEmpty());
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_RecordSaving::editsAfterOkAreNotSaved_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("SaveNew") << "CmdSaveNew";
    QTest::newRow("SaveOld") << "CmdSaveOld";
}

// After "ok", the telephone in Text4 is edited. The save refuses without asking and writes
// nothing.
void tst_RecordSaving::editsAfterOkAreNotSaved()
{
    QFETCH(QString, button);
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {41, "555-0000"}});
    confirmJob(shop);
    if (button == QLatin1String("CmdSaveOld"))
        ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    const QByteArray before = fingerprint(shop.databasePath());

    shop.control<QLineEdit>("Text4")->setText(QStringLiteral("555-9999"));
    press(shop, qPrintable(button), true);
    QCOMPARE(message(shop), QStringLiteral("The job changed since \"ok\" and was NOT saved.\r\n"
                                           "Confirm it again with \"ok\", then save."));
    QVERIFY(shop.services.messages.questions().isEmpty());
    QCOMPARE(fingerprint(shop.databasePath()), before);

    // Confirmed again, the job with the new telephone is what is saved.
    shop.window->modes().showWorkFrames(1);
    // After entering the job again with the new telephone and confirming, the save goes through. A
    // cover rewrites row 1, while Save New adds row 2.
    shop.enterJob(QStringLiteral("ABC_12345"), QStringLiteral("Ann Lee"),
                  QStringLiteral("555-9999"));
    shop.control<QAbstractButton>("Command1")->click();
    if (button == QLatin1String("CmdSaveOld"))
        ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    press(shop, qPrintable(button), true);
    QCOMPARE(shop.storedCount(), button == QLatin1String("CmdSaveOld") ? 1 : 2);
    const RecordRow row = shop.stored(button == QLatin1String("CmdSaveOld") ? 1 : 2);
    QCOMPARE(row[41], std::optional<QString>("555-9999"));
}

// The name ends in half of a character, and the save refuses it, naming the field.
void tst_RecordSaving::brokenCharacterIsRefusedNamingTheField()
{
    TestWorkshop& shop = *m_shop;
    shop.window->modes().showWorkFrames(1);
    // A lone high surrogate: half of a character.
    shop.enterJob(QStringLiteral("ABC_12345"), QStringLiteral("Ann ") + QChar(0xD83D));
    shop.control<QAbstractButton>("Command1")->click();
    const QByteArray before = fingerprint(shop.databasePath());
    press(shop, "CmdSaveNew", true);
    QVERIFY2(message(shop).contains(QLatin1String("\"NAME\" holds a broken character")),
             qPrintable(message(shop)));
    QCOMPARE(fingerprint(shop.databasePath()), before);

    // Everything else keeps round-tripping exactly.
    const QString hostile = QStringLiteral("O'Brien \"%_\" ; DROP TABLE CustomData; -- ") +
                            QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \U0001F697 \u00e9") +
                            QString(10000, QLatin1Char('x'));
    shop.window->modes().showWorkFrames(1);
    shop.control<QLineEdit>("Text3")->setText(hostile);
    shop.control<QAbstractButton>("Command1")->click();
    press(shop, "CmdSaveNew", true);
    // One row means the refused job was never stored; the name put in Text3 lands in slot 40.
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(shop.stored(1)[40], std::optional<QString>(hostile));
}

void tst_RecordSaving::saveOldNeedsAStoredLine()
{
    TestWorkshop& shop = *m_shop;
    shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}});
    confirmJob(shop);
    const QByteArray before = fingerprint(shop.databasePath());
    auto* list = shop.control<QListWidget>("List3");
    for (int line : {0, -1}) { // "NEW_Data", then no line at all
        ControlEvents::selectRow(list, line);
        shop.control<QWidget>("CmdSaveOld")->setEnabled(true);
        shop.control<QAbstractButton>("CmdSaveOld")->click();
        QVERIFY(message(shop).startsWith(QLatin1String("Please choose a stored record")));
    }
    QVERIFY(shop.services.messages.questions().isEmpty());
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_RecordSaving::failedWritesAreReportedAndChangeNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("button");
    // There are six rows: each of the two buttons meets each of the three faults.
    for (const char* button : {"CmdSaveNew", "CmdSaveOld"}) {
        for (const char* fault : {"locked", "engine refuses", "read-only file"})
            QTest::addRow("%s, %s", button, fault) << fault << button;
    }
}

void tst_RecordSaving::failedWritesAreReportedAndChangeNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, button);
    TestWorkshop& shop = *m_shop;
    const qint64 sequence = shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {49, "1"}});
    confirmJob(shop);
    const bool cover = button == QLatin1String("CmdSaveOld");
    if (cover)
        ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    const QStringList lines = linesOf(shop.control<QListWidget>("List3"));

    std::unique_ptr<DbSession> holder;
    const QString path = shop.databasePath();
    // In the "locked" case, a second session holds an exclusive transaction. A trigger aborts the
    // insert or the update, matching the button. The read-only case sets the immutable flag and
    // skips the test where chattr fails.
    if (fault == QLatin1String("locked")) {
        holder = std::make_unique<DbSession>(path);
        QSqlQuery query = holder->query();
        QVERIFY(holder->exec(query, QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == QLatin1String("engine refuses")) {
        QVERIFY(shop.sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON CustomData BEGIN "
                                        "SELECT RAISE(ABORT, 'disk is full'); END")
                             .arg(cover ? "UPDATE" : "INSERT")));
    } else if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0) {
        QSKIP("this machine cannot make a file read-only for its owner (chattr)");
    }
    const QByteArray before = fingerprint(path);

    press(shop, qPrintable(button), true);
    // The flag is cleared and the lock released right after the press, so the checks below read a
    // normal file.
    if (fault == QLatin1String("read-only file"))
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    holder.reset();

    // Whatever the fault, the message says NOT, and the file, the row's counter 1 and List3 are
    // unchanged.
    QVERIFY2(message(shop).contains(QLatin1String("NOT")), qPrintable(message(shop)));
    QCOMPARE(fingerprint(path), before);
    QCOMPARE(shop.storedCount(), 1);
    QCOMPARE(shop.stored(sequence)[49], std::optional<QString>("1"));
    QCOMPARE(linesOf(shop.control<QListWidget>("List3")), lines);
    // After a failed Save New, the button stays on, so the job can be saved again once the cause
    // is put right.
    if (!cover) // the job can still be saved once the cause is put right
        QVERIFY(shop.control<QWidget>("CmdSaveNew")->isEnabled());
    // The window's counter is not advanced by a failed write.
    QCOMPARE(shop.window->buffers().newData[49], QStringLiteral("0"));
}

void tst_RecordSaving::coveringARowThatIsGone()
{
    TestWorkshop& shop = *m_shop;
    // The chosen row is deleted by SQL after being listed. The cover reports it gone and leaves
    // the other row and the file as they were.
    const qint64 sequence = shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}});
    const qint64 other = shop.store({{35, "OTHER"}, {40, "Bo Chan"}});
    confirmJob(shop);
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    QVERIFY(shop.sql(QStringLiteral("DELETE FROM CustomData WHERE seq = %1").arg(sequence)));
    const QByteArray before = fingerprint(shop.databasePath());
    press(shop, "CmdSaveOld", true);
    QVERIFY2(message(shop).contains(QLatin1String("no longer in the database")),
             qPrintable(message(shop)));
    QCOMPARE(fingerprint(shop.databasePath()), before);
    QCOMPARE(shop.stored(other)[35], std::optional<QString>("OTHER"));
}

// Another seat covered the job shown here, changing its distance only; it wrote empty text where
// this window saved Null (as covers used to). The refused cover names the distance alone.
void tst_RecordSaving::coverConflictNamesOnlyTheFieldsThatChanged()
{
    TestWorkshop& shop = *m_shop;
    confirmJob(shop);
    press(shop, "CmdSaveNew", true);
    confirmJob(shop);
    ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    const QString line = linesOf(shop.control<QListWidget>("List3")).at(1);
    QVERIFY(!shop.stored(1)[FieldSlots::Address].has_value());
    // cover takes the sequence number and a function that builds the new row from the stored one;
    // ok() reports whether it went through.
    const auto other = StoreOn(shop.databasePath()).records.cover(1, [](const RecordRow& stored) {
        RecordRow next = stored;
        next[FieldSlots::Distance] = QStringLiteral("15000KM");
        for (const int slot : {FieldSlots::Address, FieldSlots::IdentityNumber})
            next[std::size_t(slot)] = QStringLiteral("");
        return next;
    });
    QVERIFY(other.ok());
    const QByteArray before = fingerprint(shop.databasePath());
    press(shop, "CmdSaveOld", true);
    // Only Run_Km is named. Empty text where Null was stored does not count as a change, and
    // nothing is written.
    QCOMPARE(message(shop), QStringLiteral("The stored record %1 was NOT covered: %2 (Run_Km).\r\n"
                                           "Choose it in the list again to see it as it is now, "
                                           "confirm with \"ok\" and cover it again. Nothing was "
                                           "written.")
                                .arg(line, RecordStore::ChangedText));
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_RecordSaving::connectionLostAtTheCommit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("committed");     // lost after the database stored the write
    QTest::addColumn<bool>("lookupBlocked"); // another program holds the file meanwhile
    // There are three ways the commit can be lost, for each of the two buttons.
    for (const char* button : {"CmdSaveNew", "CmdSaveOld"}) {
        QTest::addRow("%s, lost before the commit", button) << button << false << false;
        QTest::addRow("%s, reply lost", button) << button << true << false;
        QTest::addRow("%s, reply lost, no way to find out", button) << button << true << true;
    }
}

// The connection is lost at the commit: the save panel says what the database holds, found out
// afterwards, and never that a stored job was NOT saved.
void tst_RecordSaving::connectionLostAtTheCommit()
{
    QFETCH(QString, button);
    QFETCH(bool, committed);
    QFETCH(bool, lookupBlocked);
    TestWorkshop& shop = *m_shop;
    const qint64 sequence = shop.store({{35, "ABC_12345"}, {40, "Ann Lee"}, {49, "1"}});
    confirmJob(shop);
    const bool cover = button == QLatin1String("CmdSaveOld");
    if (cover)
        ControlEvents::selectRow(shop.control<QListWidget>("List3"), 1);
    const QString line = linesOf(shop.control<QListWidget>("List3")).at(1);

    std::unique_ptr<DbSession> holder;
    // The callback opens a second session holding an exclusive transaction only in the blocked
    // case; holder keeps it open until reset.
    DbSession::loseNextCommit(
        committed ? DbSession::CommitLoss::AfterCommit : DbSession::CommitLoss::BeforeCommit, [&] {
            if (!lookupBlocked)
                return;
            holder = std::make_unique<DbSession>(shop.databasePath());
            QSqlQuery lock = holder->query();
            holder->exec(lock, QStringLiteral("BEGIN EXCLUSIVE"));
        });
    press(shop, qPrintable(button), true);
    // The loss is switched off and the lock released before the checks, so later reads succeed.
    DbSession::loseNextCommit(DbSession::CommitLoss::None);
    holder.reset();

    // A cover never adds a row, and a lost new save adds none. The counter reads "2" only when a
    // cover committed. New saves get F0002 because row 1 holds F0001 already.
    QCOMPARE(shop.storedCount(), cover || !committed ? 1 : 2);
    QCOMPARE(shop.stored(sequence)[49], std::optional<QString>(cover && committed ? "2" : "1"));
    const QString said = message(shop);
    if (lookupBlocked && cover) {
        QVERIFY2(said.startsWith(QStringLiteral("The stored record %1 may have been covered: %2")
                                     .arg(line, RecordStore::UncertainText)),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QLatin1String("Choose it in the list again to see it as it is now "
                                             "before covering it again.")),
                 qPrintable(said));
    } else if (lookupBlocked) {
        QVERIFY2(said.startsWith(QStringLiteral("The job may have been saved: ") +
                                 RecordStore::UncertainText),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QLatin1String(".\r\nSearch for it before saving again.")),
                 qPrintable(said));
    } else if (committed && cover) {
        QCOMPARE(said, "Your Old Recodr:" + line +
                           "Have Cover for NEWDATA and Old Data is canceled!!\r\nChoice Addnew?");
    } else if (committed) {
        QCOMPARE(said, QStringLiteral("You Have Save a New Record:\r\n=>F0002"));
    } else {
        QVERIFY2(said.contains(QLatin1String(cover ? "was NOT covered" : "was NOT saved")),
                 qPrintable(said));
    }
}

QTEST_MAIN(tst_RecordSaving)
#include "tst_RecordSaving.moc"
