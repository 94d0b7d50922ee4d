/*
 * Drives the workshop's Backups through a TestWorkshop with scripted services: backups by hand,
 * daily automatic backups with rotation and a midnight crossing, restores and their questions,
 * refusal of damaged, half-changed or cut-off copies, and clean-up of leftovers. init() gives each
 * test a new workshop. A test queues folders, files to open and answers on the services before the
 * action that takes them, in the order they are asked. Refusals are proved by comparing database
 * bytes, table digests, folder listings and windowState() before and after. The fixed clock is
 * moved with fixAt to name files and cross days.
 */
#include "CutOffCopy.h"
#include "FullDisk.h"
#include "HotJournal.h"
#include "SmallCatalogue.h"
#include "TableContents.h"
#include "TestWorkshop.h"
#include "platform/ControlEvents.h"
#include "store/DatabaseBackup.h"
#include "workshop/Backups.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {
// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the operator sees of every control of the main window, one line each (the running
// clock left out).
QStringList windowState(const MainWindow& window)
{
    QStringList state;
    // Lines follow the order inOrder() gives, so two windows compare equal only with the same
    // controls in the same order and state.
    for (const FormControl& control : window.controls().inOrder()) {
        if (control.name == QLatin1String("Label22"))
            continue;
        QString seen;
        if (auto* widget = qobject_cast<QWidget*>(control.object)) {
            // For example, a shown, disabled line edit holding X gives "shown disabled X", and an
            // enabled one gives "shown X".
            seen = QStringLiteral("%1%2 ").arg(widget->isHidden() ? "hidden" : "shown",
                                               widget->isEnabled() ? "" : " disabled");
            // Only the first matching type adds its content: a list adds its lines and current
            // row, as "[a | b] at 1", a combo box its entries, index and current text, and a
            // button whether it is checked.
            if (auto* label = qobject_cast<QLabel*>(widget))
                seen += label->text();
            else if (auto* line = qobject_cast<QLineEdit*>(widget))
                seen += line->text();
            else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
                seen += text->toPlainText();
            else if (auto* list = qobject_cast<QListWidget*>(widget))
                seen += QStringLiteral("[%1] at %2")
                            .arg(linesOf(list).join(QStringLiteral(" | ")))
                            .arg(list->currentRow());
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                seen += QStringLiteral("[%1] at %2 \"%3\"")
                            .arg(entriesOf(combo).join(QStringLiteral(" | ")))
                            .arg(combo->currentIndex())
                            .arg(combo->currentText());
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                seen += button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        } else if (auto* action = qobject_cast<QAction*>(control.object)) {
            // Actions report no visibility here, only their checked and enabled state.
            seen = QStringLiteral("%1%2").arg(action->isChecked() ? "checked" : "unchecked",
                                              action->isEnabled() ? "" : " disabled");
        } else {
            // Objects that are neither widgets nor actions add no line.
            continue;
        }
        state << control.name + QStringLiteral(": ") + seen;
    }
    return state;
}
} // namespace

// Qt Test runs every private slot as a test, calling init() before each one and building rows for
// a test from the slot of the same name ending in _data.
class tst_Backups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void backUpNowWritesACheckedCopy();
    void backUpNowIntoAFolderThatCannotTakeIt_data();
    void backUpNowIntoAFolderThatCannotTakeIt();
    void automaticBackupOnceADayKeepsTheNewest();
    void failedAutomaticBackupIsToldOnceADay();
    void automaticBackupOfEachDatabase();
    void automaticBackupWhenTheProgramRunsPastMidnight();
    void restoreBringsTheBackupBackAndReloadsTheWindow();
    void restoreThroughTheWindowLeavesNoGhost();
    void restoreAsksAboutAJobBeingTyped_data();
    void restoreAsksAboutAJobBeingTyped();
    void unsoundBackupIsRefusedAndNothingChanges();
    void backupWithAHalfChangeIsRefused();
    void fullDiskMakesNoBackupAndRestoresNothing_data();
    void fullDiskMakesNoBackupAndRestoresNothing();
    void leftoversOfCutOffWorkAreRemovedAndToldOnce();
    void copiesOfACutOffLayoutChangeAreRemovedAtStart();

private:
    void storeJobs(int count);
    void saveJobThroughTheWindow(const QString& licence);
    // "Workshop" > "Restore…".
    void chooseRestore()
    {
        // Triggers the window's own menu action, found by its object name, which is the path the
        // operator takes.
        m_shop->window->findChild<QAction*>(QStringLiteral("menRestore"))->trigger();
    }
    // Always reached through the current window, so after loadWindow() or makeWindow() it is the
    // new window's Backups.
    Backups& backups() { return m_shop->window->backups(); }
    QStringList automatic() const
    {
        // The automatic backups of this workshop's database in its backups folder, which is where
        // the automatic tests find them.
        return DatabaseBackup::automaticBackups(m_shop->dir.filePath("backups"),
                                                m_shop->databasePath());
    }

    // Replaced by init() before each test, so no window, store, service or clock setting crosses
    // tests.
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_Backups::init()
{
    m_shop = std::make_unique<TestWorkshop>();
}

void tst_Backups::storeJobs(int count)
{
    // Stores straight through the record store, not the window. For example, i = 0 gives LIC_0
    // with F0001, and i = 9 gives LIC_9 with F00010, because the number is only prefixed, not
    // padded.
    for (int i = 0; i < count; ++i)
        m_shop->store({{FieldSlots::Licence, QStringLiteral("LIC_%1").arg(i)},
                       {FieldSlots::FileNumber, QStringLiteral("F000%1").arg(i + 1)}});
}

// Types and confirms a job in the entry area and saves it with "SaveNew".
void tst_Backups::saveJobThroughTheWindow(const QString& licence)
{
    // The first queued yes answers the question CmdNoSaveADD is expected to ask before clearing
    // the entry area. Command1 confirms the typed job, and the second yes answers the SaveNew
    // question. A failing QVERIFY2 returns from this helper only; Qt Test still records the
    // failure.
    TestWorkshop& shop = *m_shop;
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdNoSaveADD")->click();
    shop.enterJob(licence);
    shop.control<QAbstractButton>("Command1")->click();
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdSaveNew")->click();
    QVERIFY2(shop.control<QLabel>("LabelSaveMsg")->text().startsWith("You Have Save a New Record"),
             qPrintable(shop.control<QLabel>("LabelSaveMsg")->text()));
}

void tst_Backups::backUpNowWritesACheckedCopy()
{
    storeJobs(3);
    const QString folder = m_shop->dir.filePath("by hand");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    // The folder chosen in the dialog is queued first. backUpNow() gives the copy's path, or
    // nothing when it made none.
    const std::optional<QString> copy = backups().backUpNow();
    QVERIFY(copy);
    // The name is the database's base name with the fixed clock's day and time, 09:30:15 written
    // as 093015.
    QCOMPARE(QFileInfo(*copy).fileName(), QStringLiteral("Cartype-2026-12-12_093015.mdb"));
    QVERIFY(DatabaseBackup::verify(*copy));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Cartype-2026-12-12_093015.mdb"});
    QVERIFY(m_shop->services.messages.notices().last().contains("written and checked"));
    // A second copy in the same second gets a name of its own.
    m_shop->services.dialogs.setNextFolder(folder);
    // With the same folder and the same clock second, the name takes a -2 suffix instead of
    // replacing the first copy.
    QCOMPARE(QFileInfo(backups().backUpNow().value()).fileName(),
             QStringLiteral("Cartype-2026-12-12_093015-2.mdb"));
}

void tst_Backups::backUpNowIntoAFolderThatCannotTakeIt_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("said");
    // "gone" is never created, and "locked" is made read-only below; said is the text the notice
    // must contain.
    QTest::newRow("vanished") << "gone"
                              << "does not exist";
    QTest::newRow("read only") << "locked"
                               << "nothing can be written";
}

void tst_Backups::backUpNowIntoAFolderThatCannotTakeIt()
{
    QFETCH(QString, folder);
    QFETCH(QString, said);
    const QString path = m_shop->dir.filePath(folder);
    if (folder == "locked") {
        QDir().mkpath(path);
        // Read and enter rights only, so nothing can be created inside. A process with rights over
        // any folder still sees it as writable, and the row is skipped.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(path).isWritable())
            QSKIP("the tests run with rights that write into any folder");
    }
    m_shop->services.dialogs.setNextFolder(path);
    QVERIFY(!backups().backUpNow());
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("NOT made") && notice.contains(said), qPrintable(notice));
    if (folder == "locked") {
        // Not even a hidden scratch file may be left in the folder the backup could not use.
        QVERIFY(QDir(path).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }
}

// With three kept and five days of starts, only the backups of the second, third and fourth days
// after Moment remain.
void tst_Backups::automaticBackupOnceADayKeepsTheNewest()
{
    storeJobs(2);
    m_shop->services.settings.setBackupCount(3);
    for (int day = 0; day < 5; ++day) {
        m_shop->services.clock.fixAt(TestWorkshop::Moment.addDays(day));
        // A new start of the program each day: a new window over the same settings.
        m_shop->loadWindow();
        // The first start of a day begins a backup and returns true. waitForAutomatic() blocks
        // until that backup ends, after which the day is recorded for this database path.
        QVERIFY(backups().startAutomatic());
        backups().waitForAutomatic();
        QCOMPARE(m_shop->services.settings.lastAutomaticBackup(m_shop->databasePath()),
                 TestWorkshop::Moment.date().addDays(day));
        // A later start on the same day makes none.
        QVERIFY(!backups().startAutomatic());
    }
    QStringList names;
    for (const QString& path : automatic()) {
        QVERIFY(DatabaseBackup::verify(path));
        names << QFileInfo(path).fileName();
    }
    // Listed oldest first, each named with the fixed clock time of its day.
    QCOMPARE(names, (QStringList{"Cartype-auto-2026-12-14_093015.mdb",
                                 "Cartype-auto-2026-12-15_093015.mdb",
                                 "Cartype-auto-2026-12-16_093015.mdb"}));
    // A backup that works tells the operator nothing.
    QVERIFY(m_shop->services.messages.notices().isEmpty());

    // Only automatic backups of this database are ever removed.
    const QString manual = m_shop->dir.filePath("backups/Cartype-2026-12-01_080000.mdb");
    const QString other = m_shop->dir.filePath("backups/Other-auto-2026-12-01_080000.mdb");
    // automatic().first() is read before either copy exists. The manual name lacks -auto and the
    // other name has another base name, so rotating to keep 1 removes only the two older automatic
    // backups; that is the size of the list rotate returns.
    QVERIFY(QFile::copy(automatic().first(), manual));
    QVERIFY(QFile::copy(automatic().first(), other));
    QCOMPARE(DatabaseBackup::rotate(m_shop->dir.filePath("backups"), m_shop->databasePath(), 1)
                 .value()
                 .size(),
             2);
    QVERIFY(QFileInfo::exists(manual) && QFileInfo::exists(other));
    QCOMPARE(automatic().size(), 1);
}

void tst_Backups::failedAutomaticBackupIsToldOnceADay()
{
    // A folder that is never created stands for a drive that is gone.
    m_shop->services.settings.setBackupFolder(m_shop->dir.filePath("unplugged drive"));
    for (int start = 0; start < 3; ++start) {
        m_shop->loadWindow();
        // Each start on the same day tries again, as no successful backup has been recorded, but
        // the failure is told only once (checked below).
        QVERIFY(backups().startAutomatic());
        backups().waitForAutomatic();
    }
    QCOMPARE(m_shop->services.messages.notices().size(), 1);
    QVERIFY(m_shop->services.messages.notices().first().contains("does not exist"));
    // A failure does not count as the day's backup.
    QVERIFY(!m_shop->services.settings.lastAutomaticBackup(m_shop->databasePath()).isValid());
    // The work goes on: a job can still be saved.
    QCOMPARE(m_shop->storedCount(), 0);
    storeJobs(1);
    QCOMPARE(m_shop->storedCount(), 1);

    // On the next day the same failure is told again, giving a second notice.
    m_shop->services.clock.fixAt(TestWorkshop::Moment.addDays(1));
    m_shop->loadWindow();
    QVERIFY(backups().startAutomatic());
    backups().waitForAutomatic();
    QCOMPARE(m_shop->services.messages.notices().size(), 2);
    // The failed attempts never create the missing folder.
    QVERIFY(!QFileInfo::exists(m_shop->dir.filePath("unplugged drive")));
}

void tst_Backups::automaticBackupOfEachDatabase()
{
    storeJobs(1);
    QVERIFY(backups().startAutomatic());
    backups().waitForAutomatic();
    // Another workshop's file (of the same name, in a folder of its own) opened the same day by
    // the same user gets its own backup, once; so does its failure, told once.
    const QString folder = m_shop->dir.filePath("second workshop");
    QVERIFY(QDir().mkpath(folder));
    const QString other = WorkshopDatabase::pathIn(folder);
    for (int start = 0; start < 2; ++start) {
        WorkshopStores stores(other);
        MainWindow window(m_shop->services, stores);
        window.formLoad();
        // True on the first start only: the day's backup is recorded per database path, and this
        // database's backups go to the backups folder beside it.
        QCOMPARE(window.backups().startAutomatic(), start == 0);
        window.backups().waitForAutomatic();
    }
    QStringList names;
    for (const QString& path : DatabaseBackup::automaticBackups(folder + "/backups", other))
        names << QFileInfo(path).fileName();
    // The same file name as this workshop's backups, but in the other folder, and only one of it.
    QCOMPARE(names, QStringList{"Cartype-auto-2026-12-12_093015.mdb"});
    QCOMPARE(automatic().size(), 1);
    QCOMPARE(m_shop->services.settings.lastAutomaticBackup(other), TestWorkshop::Moment.date());
    QVERIFY(m_shop->services.messages.notices().isEmpty());

    // Both databases now fail on the next day; each failure is told once, giving two notices.
    m_shop->services.settings.setBackupFolder(m_shop->dir.filePath("unplugged drive"));
    m_shop->services.clock.fixAt(TestWorkshop::Moment.addDays(1));
    for (const QString& path : {m_shop->databasePath(), other}) {
        WorkshopStores stores(path);
        MainWindow window(m_shop->services, stores);
        window.formLoad();
        QVERIFY(window.backups().startAutomatic());
        window.backups().waitForAutomatic();
    }
    QCOMPARE(m_shop->services.messages.notices().size(), 2);
}

void tst_Backups::automaticBackupWhenTheProgramRunsPastMidnight()
{
    storeJobs(1);
    const QDate day = TestWorkshop::Moment.date();
    // Ten seconds before midnight; showing the window starts that day's backup.
    m_shop->services.clock.fixAt(QDateTime(day, QTime(23, 59, 50)));
    m_shop->loadWindow();
    QSignalSpy done(&backups(), &Backups::automaticFinished);
    // The day's backup when the window is shown.
    m_shop->window->show();
    // QSignalSpy::wait runs the event loop until automaticFinished is emitted or 60 s pass.
    QVERIFY(done.wait(60000));
    QCOMPARE(automatic().size(), 1);

    // The program runs on past midnight: the next day's backup is made without a new start.
    m_shop->services.clock.fixAt(QDateTime(day.addDays(1), QTime(0, 0, 10)));
    // Only the clock moves, to ten seconds past midnight. The open window must notice the new day
    // and run its backup with no call from the test.
    QVERIFY(done.wait(60000));
    QStringList names;
    for (const QString& path : automatic())
        names << QFileInfo(path).fileName();
    // Each name carries its backup's clock time: 235950 on the first day and 000010 on the next.
    QCOMPARE(names, (QStringList{"Cartype-auto-2026-12-12_235950.mdb",
                                 "Cartype-auto-2026-12-13_000010.mdb"}));
    QCOMPARE(m_shop->services.settings.lastAutomaticBackup(m_shop->databasePath()), day.addDays(1));
    QVERIFY(m_shop->services.messages.notices().isEmpty());
    m_shop->window->hide();
}

void tst_Backups::restoreBringsTheBackupBackAndReloadsTheWindow()
{
    storeJobs(2);
    const QString folder = m_shop->dir.filePath("saved");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    // The backup holds two jobs; three more are stored after it, giving five.
    const QString backup = backups().backUpNow().value();
    const QByteArray before = bytesOf(m_shop->databasePath());
    storeJobs(3);
    QCOMPARE(m_shop->storedCount(), 5);
    const QByteArray replaced = bytesOf(m_shop->databasePath());

    // An hour later, so the kept copy of the replaced file is named with 10:30:15, written as
    // 103015.
    m_shop->services.clock.fixAt(TestWorkshop::Moment.addSecs(3600));
    m_shop->services.dialogs.setNextFileToOpen(backup);
    m_shop->services.messages.setNextAnswer(true);
    // The queued file is opened, and the queued yes answers the restore's question.
    // Backups::restore is called on its own here, so the test reloads the window itself before
    // reading its labels.
    QVERIFY(backups().restore());
    m_shop->window->reloadAfterRestore();
    QCOMPARE(m_shop->storedCount(), 2);
    // The database is now byte for byte the backup.
    QCOMPARE(bytesOf(m_shop->databasePath()), bytesOf(backup));
    Q_UNUSED(before);
    // The replaced file is kept beside the database, as it was.
    const QString kept = m_shop->dir.filePath("Cartype-before-restore-2026-12-12_103015.mdb");
    // The kept file holds the bytes the database had just before the restore, with all five jobs.
    QCOMPARE(bytesOf(kept), replaced);
    QVERIFY(m_shop->services.messages.notices().last().contains("was restored"));
    // The window works on the restored file: its next file number follows the backup's jobs.
    QCOMPARE(m_shop->control<QLabel>("LabelCon_Num")->text(),
             m_shop->stores->records().nextFileNumber().value());
    QCOMPARE(m_shop->stores->records().jobCount().value(), 2);
}

void tst_Backups::restoreThroughTheWindowLeavesNoGhost()
{
    // A workshop's file with jobs of earlier years, and one saved today through the window.
    TestWorkshop& shop = *m_shop;
    // Known catalogue items keep the printed text and totals the same on every run.
    QVERIFY(useSmallCatalogue(shop));
    // Two jobs are stored directly with only a licence and a date; the job saved through the
    // window makes three at backup time.
    shop.store({{FieldSlots::Licence, "OLD_1"}, {FieldSlots::RecordDate, "3/4/22"}});
    shop.store({{FieldSlots::Licence, "OLD_2"}, {FieldSlots::RecordDate, "5/6/23"}});
    saveJobThroughTheWindow("ABC_12345");
    // The backup day as the clock prints it, for the restore question checked below.
    const QString backupDay = shop.services.clock.dateText();
    const auto backedUp = tableContentsOf(DatabaseAddress::file(shop.databasePath()));
    const QString folder = shop.dir.filePath("saved");
    QDir().mkpath(folder);
    shop.services.dialogs.setNextFolder(folder);
    const QString backup = backups().backUpNow().value();

    // The next day a job is saved after the backup, and the next one is being typed.
    shop.services.clock.fixAt(TestWorkshop::Moment.addDays(1));
    saveJobThroughTheWindow("AFTER_1");
    // AFTER_1 is the fourth stored job and gets F0004. The restore below drops it, so F0004 is
    // given out again later.
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(),
             QStringLiteral("You Have Save a New Record:\r\n=>F0004"));
    const auto beforeRestore = tableContentsOf(DatabaseAddress::file(shop.databasePath()));
    // A stored job looked up and printed, then a new one begun.
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QLineEdit>("TextS1")->setText("Ann Lee");
    shop.control<QAbstractButton>("Options2")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
    // Row 3 is the fourth line of the list, checked to be the job just saved.
    ControlEvents::selectRow(shop.control<QListWidget>("List4"), 3);
    QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("AFTER_1"));
    shop.control<QAbstractButton>("OptionPrint")->click();
    // A filled report is now part of the window state compared after the restore.
    QVERIFY(!shop.control<QPlainTextEdit>("Text9")->toPlainText().isEmpty());
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdNoSaveADD")->click();
    shop.enterJob("TYPED_1");

    shop.services.clock.fixAt(TestWorkshop::Moment.addDays(1).addSecs(3600));
    // Questions asked before this point are skipped when the restore's questions are read.
    const int asked = shop.services.messages.questions().size();
    shop.services.messages.setNextAnswer(true); // the job being typed may go
    // Answers and the file are queued in the order the restore asks: the typed job first, then the
    // file dialog, then the backup question.
    shop.services.dialogs.setNextFileToOpen(backup);
    shop.services.messages.setNextAnswer(true); // the backup goes in
    chooseRestore();
    const QStringList questions = shop.services.messages.questions().mid(asked);
    // Exactly two questions: one about the typed job, and one from the restore, which must
    // contrast the backup's 3 jobs and day with the 4 jobs there now.
    QCOMPARE(questions.size(), 2);
    QVERIFY2(questions[0].contains("not saved"), qPrintable(questions[0]));
    // The question says what the backup holds and what goes.
    QVERIFY2(questions[1].contains("3 jobs") && questions[1].contains(backupDay) &&
                 questions[1].contains("4 jobs") && questions[1].contains("saved after") &&
                 questions[1].contains("lost"),
             qPrintable(questions[1]));
    QVERIFY(shop.services.messages.notices().last().contains("was restored"));

    // The database holds the rows of the backup; the replaced file is kept as it was.
    QCOMPARE(tableContentsOf(DatabaseAddress::file(shop.databasePath())), backedUp);
    const QString kept = shop.dir.filePath("Cartype-before-restore-2026-12-13_103015.mdb");
    // The kept file is named with the restore's clock, one day and one hour after Moment.
    QCOMPARE(tableContentsOf(DatabaseAddress::file(kept)), beforeRestore);

    // The window is as a start on the restored file shows it: no job saved after the backup
    // claimed as saved, nothing of the dropped job, the next file number of the restored file.
    const QStringList restored = windowState(*shop.window);
    QCOMPARE(shop.control<QLabel>("LabelCon_Num")->text(), QStringLiteral("F0004"));
    // A second window, built over the same services and the restored file, shows what a fresh
    // start would show.
    WorkshopStores freshStores(shop.databasePath());
    MainWindow fresh(shop.services, freshStores);
    fresh.formLoad();
    QCOMPARE(restored, windowState(fresh));

    // The next job gets the number after the backup's jobs, once.
    saveJobThroughTheWindow("NEXT_1");
    // F0004 again: the number AFTER_1 had went away with the job the restore dropped.
    QCOMPARE(shop.control<QLabel>("LabelSaveMsg")->text(),
             QStringLiteral("You Have Save a New Record:\r\n=>F0004"));
    // Sequence 4 is the new job, and the store holds four jobs again.
    QCOMPARE(shop.stored(4)[FieldSlots::FileNumber], std::optional<QString>("F0004"));
    QCOMPARE(shop.storedCount(), 4);
}

void tst_Backups::restoreAsksAboutAJobBeingTyped_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("asked");
    // The first three rows leave unsaved work the restore must ask about; the other three leave
    // none.
    QTest::newRow("typed") << "typed" << true;
    QTest::newRow("confirmed, not saved") << "confirmed" << true;
    QTest::newRow("a stored job changed") << "changed" << true;
    QTest::newRow("saved") << "saved" << false;
    QTest::newRow("a stored job chosen") << "chosen" << false;
    QTest::newRow("a new file") << "new file" << false;
}

void tst_Backups::restoreAsksAboutAJobBeingTyped()
{
    QFETCH(QString, shown);
    QFETCH(bool, asked);
    TestWorkshop& shop = *m_shop;
    QVERIFY(useSmallCatalogue(shop));
    const QString folder = shop.dir.filePath("saved");
    QDir().mkpath(folder);
    shop.services.dialogs.setNextFolder(folder);
    // The backup is taken before STORED_1 is saved, so it holds no jobs.
    const QString backup = backups().backUpNow().value();
    saveJobThroughTheWindow("STORED_1");
    if (shown == "typed" || shown == "confirmed") {
        shop.services.messages.setNextAnswer(true);
        shop.control<QAbstractButton>("CmdNoSaveADD")->click();
        shop.enterJob("TYPED_1");
        if (shown == "confirmed")
            shop.control<QAbstractButton>("Command1")->click();
    } else if (shown == "chosen" || shown == "changed") {
        shop.window->modes().showWorkFrames(2);
        shop.control<QAbstractButton>("OptionShow")->click();
        shop.control<QAbstractButton>("CmdShowall")->click();
        // Row 0 is STORED_1, the only stored job.
        ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
        QCOMPARE(shop.control<QLineEdit>("Text1")->text(), QStringLiteral("STORED_1"));
        if (shown == "changed")
            shop.control<QLineEdit>("Text3")->setText("Bea Lee");
    } else if (shown == "new file") {
        shop.services.messages.setNextAnswer(true);
        shop.control<QAbstractButton>("CmdNoSaveADD")->click();
    }
    // A snapshot of the window, the tables, the workshop folder's files and the question count,
    // for comparison after each refusal.
    const QStringList before = windowState(*shop.window);
    const auto stored = tableContentsOf(DatabaseAddress::file(shop.databasePath()));
    const QStringList files = QDir(shop.dir.path()).entryList(QDir::Files);
    const int questions = shop.services.messages.questions().size();

    // "No" to the question about the job leaves everything as it is.
    if (asked) {
        shop.services.messages.setNextAnswer(false);
        // With no file queued, a single no must end the restore after one question.
        chooseRestore();
        QCOMPARE(shop.services.messages.questions().size(), questions + 1);
        QVERIFY2(shop.services.messages.questions().last().contains("not saved"),
                 qPrintable(shop.services.messages.questions().last()));
        QCOMPARE(windowState(*shop.window), before);
        QCOMPARE(tableContentsOf(DatabaseAddress::file(shop.databasePath())), stored);
        QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files), files);
    }
    // Without a job being typed the first question is the restore's own; "No" there changes
    // nothing either, and leaves no copy of the backup behind.
    if (asked)
        shop.services.messages.setNextAnswer(true);
    // When asked, the yes lets the typed job go so that the restore's own question comes next, and
    // that question gets a no.
    shop.services.dialogs.setNextFileToOpen(backup);
    shop.services.messages.setNextAnswer(false);
    const int before2 = shop.services.messages.questions().size();
    chooseRestore();
    const QStringList put = shop.services.messages.questions().mid(before2);
    // One or two questions; the last is the restore's, and it states that the backup holds zero
    // jobs.
    QCOMPARE(put.size(), asked ? 2 : 1);
    QVERIFY2(put.last().contains("0 jobs") || put.last().contains("no jobs"),
             qPrintable(put.last()));
    QCOMPARE(tableContentsOf(DatabaseAddress::file(shop.databasePath())), stored);
    // Declining leaves no file of the restore in the workshop folder.
    QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files), files);
    // The window is compared only where nothing was asked, since the yes to the first question may
    // have let the typed job go.
    if (!asked)
        QCOMPARE(windowState(*shop.window), before);
}

void tst_Backups::unsoundBackupIsRefusedAndNothingChanges()
{
    storeJobs(2);
    const QString folder = m_shop->dir.filePath("saved");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    const QString backup = backups().backUpNow().value();
    // Damaged inside: a page in the middle of the file overwritten.
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // 8 KiB overwritten from half the file's size onward.
    file.seek(file.size() / 2);
    file.write(QByteArray(8192, '\x5a'));
    file.close();
    const QByteArray current = bytesOf(m_shop->databasePath());
    const QStringList filesBefore = QDir(m_shop->dir.path()).entryList(QDir::Files);

    m_shop->services.dialogs.setNextFileToOpen(backup);
    m_shop->services.messages.setNextAnswer(true);
    // The damaged copy is refused although the question was answered yes.
    QVERIFY(!backups().restore());
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("NOT restored") && notice.contains("Nothing was changed"),
             qPrintable(notice));
    QCOMPARE(bytesOf(m_shop->databasePath()), current);
    // Nothing was added or removed beside the database, and the store still holds two jobs.
    QCOMPARE(QDir(m_shop->dir.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(m_shop->stores->records().jobCount().value(), 2);
}

void tst_Backups::backupWithAHalfChangeIsRefused()
{
    // A backup taken by copying the file while a change to all its jobs was under way: the file
    // holds part of the change, its journal beside it the rest.
    storeJobs(300);
    const QString folder = m_shop->dir.filePath("saved");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    // Three hundred jobs give the update on all of them many rows to change. With the small page
    // cache leaveHotJournal sets, the change reaches the file before any commit.
    const QString source = backups().backUpNow().value();
    const QString backup = folder + "/copied by hand.mdb";
    // The copy and its journal go to a new name in the same folder; the source's transaction is
    // rolled back.
    const QString left =
        leaveHotJournal(source, backup, "UPDATE CustomData SET item_01 = 'HALF A CHANGE'");
    QVERIFY2(left.isEmpty(), qPrintable(left));
    const QByteArray current = bytesOf(m_shop->databasePath());
    const QStringList filesBefore = QDir(m_shop->dir.path()).entryList(QDir::Files);

    m_shop->services.dialogs.setNextFileToOpen(backup);
    m_shop->services.messages.setNextAnswer(true);
    QVERIFY(!backups().restore());
    // The notice names the journal found beside the copy.
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("NOT restored") && notice.contains("never finished") &&
                 notice.contains("copied by hand.mdb-journal") &&
                 notice.contains("Nothing was changed"),
             qPrintable(notice));
    QCOMPARE(bytesOf(m_shop->databasePath()), current);
    QCOMPARE(QDir(m_shop->dir.path()).entryList(QDir::Files), filesBefore);
    // The refused backup's journal is left where it was.
    QVERIFY(QFileInfo::exists(backup + "-journal"));
}

void tst_Backups::fullDiskMakesNoBackupAndRestoresNothing_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("back up now") << "backup";
    QTest::newRow("restore") << "restore";
}

void tst_Backups::fullDiskMakesNoBackupAndRestoresNothing()
{
    QFETCH(QString, work);
    storeJobs(2);
    const QString folder = m_shop->dir.filePath("saved");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    const QString backup = backups().backUpNow().value();
    // A third job after the backup, so the database differs from the backup the restore row
    // offers.
    storeJobs(1);
    const QByteArray current = bytesOf(m_shop->databasePath());
    const QStringList files = QDir(m_shop->dir.path()).entryList(QDir::Files);
    // Starts true, so the check below proves the operation reported a failure.
    bool done = true;
    {
        // The disk takes a part of the copy only.
        const FileSizeLimit full{rlim_t(QFileInfo(backup).size() / 2)};
        // The limit holds only inside this block and is lifted before any check or log write
        // below. Half the backup's size lets each copy start and then fail partway.
        if (work == "backup") {
            m_shop->services.dialogs.setNextFolder(folder);
            done = backups().backUpNow().has_value();
        } else {
            m_shop->services.dialogs.setNextFileToOpen(backup);
            m_shop->services.messages.setNextAnswer(true);
            done = backups().restore();
        }
    }
    QVERIFY(!done);
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains(work == "backup" ? "NOT made" : "NOT restored"), qPrintable(notice));
    // The message names the operator's files, never the program's scratch file.
    QVERIFY2(
        !notice.contains(".part-") &&
            (work == "backup" || notice.contains(QDir::toNativeSeparators(m_shop->databasePath()))),
        qPrintable(notice));
    // The database keeps its three-job bytes. No file is left in the workshop folder, and the
    // backup folder holds nothing beyond the first backup.
    QCOMPARE(bytesOf(m_shop->databasePath()), current);
    QCOMPARE(QDir(m_shop->dir.path()).entryList(QDir::Files), files);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    QCOMPARE(m_shop->stores->records().jobCount().value(), 3);
}

void tst_Backups::leftoversOfCutOffWorkAreRemovedAndToldOnce()
{
    storeJobs(2);
    const QString folder = m_shop->dir.filePath("by hand");
    QDir().mkpath(folder);
    m_shop->services.dialogs.setNextFolder(folder);
    const QString backup = backups().backUpNow().value();
    // A restore and a backup killed while they copied; files of the operator's beside them,
    // one of them named as a scratch file without the process that made it.
    CutOffCopy restore("restore", m_shop->databasePath(), backup);
    CutOffCopy copy("backup", m_shop->databasePath(), folder);
    // Each scratch file exists before kill(); error() says why when it does not.
    QVERIFY2(QFileInfo::exists(restore.scratch()), qPrintable(restore.error()));
    QVERIFY2(QFileInfo::exists(copy.scratch()), qPrintable(copy.error()));
    restore.kill();
    copy.kill();
    // Cartype.mdb.restore.part-AbCdEf has a scratch name but is the operator's own file and must
    // survive.
    const QStringList own{"Cartype.mdb.restore.part-AbCdEf", "Cartype notes.txt"};
    for (const QString& name : own) {
        QFile file(m_shop->dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    }
    const int told = m_shop->services.messages.notices().size();

    // The next start removes the restore's copy beside the database and says so, once.
    m_shop->loadWindow();
    // Exactly one new notice, counting the one scratch file beside the database; the scratch file
    // in the by-hand folder is not touched at start.
    QCOMPARE(m_shop->services.messages.notices().size(), told + 1);
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("1 unfinished file") && notice.contains("removed"),
             qPrintable(notice));
    QVERIFY(!QFileInfo::exists(restore.scratch()));
    for (const QString& name : own)
        QVERIFY(QFileInfo::exists(m_shop->dir.filePath(name)));
    m_shop->loadWindow();
    // A second start finds nothing and tells nothing more.
    QCOMPARE(m_shop->services.messages.notices().size(), told + 1);

    // The next backup into the folder removes what the killed one left there.
    QVERIFY(QFileInfo::exists(copy.scratch()));
    m_shop->services.dialogs.setNextFolder(folder);
    QVERIFY(backups().backUpNow());
    // The backup's own notice also reports the removed leftover.
    const QString made = m_shop->services.messages.notices().last();
    QVERIFY2(made.contains("written and checked") && made.contains("1 unfinished file") &&
                 made.contains("removed"),
             qPrintable(made));
    QVERIFY(!QFileInfo::exists(copy.scratch()));
    // No file with .part- in its name remains in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files).filter(".part-"), QStringList());

    // So does the automatic backup in its folder, and says so.
    const QString automaticFolder = m_shop->dir.filePath("backups");
    QDir().mkpath(automaticFolder);
    CutOffCopy killed("backup", m_shop->databasePath(), automaticFolder);
    QVERIFY2(QFileInfo::exists(killed.scratch()), qPrintable(killed.error()));
    killed.kill();
    QVERIFY(backups().startAutomatic());
    backups().waitForAutomatic();
    // The notice names the automatic folder in native separators.
    const QString cleaned = m_shop->services.messages.notices().last();
    QVERIFY2(cleaned.contains("1 unfinished file") && cleaned.contains("removed") &&
                 cleaned.contains(QDir::toNativeSeparators(automaticFolder)),
             qPrintable(cleaned));
    QCOMPARE(automatic().size(), 1);
    // Only the new backup remains in the automatic folder: the leftover is gone and nothing else
    // was written.
    QCOMPARE(QDir(automaticFolder).entryList(QDir::Files).size(), 1);
}

void tst_Backups::copiesOfACutOffLayoutChangeAreRemovedAtStart()
{
    // A file of the first layout, with the copies that each cut-off attempt to bring it up to
    // date made before (all of the same bytes as the file), and a copy of other bytes.
    m_shop = std::make_unique<TestWorkshop>(false);
    // The workshop made by init() is replaced by one with no window loaded, so the files are in
    // place before the first start.
    const QString path = m_shop->databasePath();
    QVERIFY(Database(path, {}).prepare().usable());
    for (const char* copy : {".v1.bak", ".v1-2.bak", ".v1-3.bak"})
        QVERIFY(QFile::copy(path, path + copy));
    // Eleven bytes of other content, so this copy differs from the file.
    QFile other(path + ".v1-4.bak");
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("other bytes") == 11);
    other.close();

    m_shop->loadWindow();
    // One notice naming the two removed copies, .v1-2 and .v1-3. The .v1.bak copy is kept, as is
    // .v1-4.bak with its other bytes.
    QCOMPARE(m_shop->services.messages.notices().size(), 1);
    const QString notice = m_shop->services.messages.notices().last();
    QVERIFY2(notice.contains("2 copies") && notice.contains("Cartype.mdb.v1-2.bak") &&
                 notice.contains("Cartype.mdb.v1-3.bak"),
             qPrintable(notice));
    // Name order puts v1-4 before v1.bak because '-' sorts before '.'.
    QCOMPARE(QDir(m_shop->dir.path()).entryList({"*.bak"}, QDir::Files),
             (QStringList{"Cartype.mdb.v1-4.bak", "Cartype.mdb.v1.bak"}));
    // No jobs, since the file was made with none.
    QCOMPARE(m_shop->stores->records().jobCount().value(), 0);
}

// Builds the test application and runs every test slot in order.
QTEST_MAIN(tst_Backups)
#include "tst_Backups.moc"
