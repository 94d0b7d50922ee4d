/*
 * Tests the settings window, with a fresh TestWorkshop before each test. Entries saved through
 * SettingsWindow::save are read back by a new WorkshopSettings on the same settings file, and the
 * workshop line is checked on a printed document. A change of labour rate goes through one review
 * dialog whose queued answer decides whether the catalogue's wages change. A bad entry makes save
 * return false and keeps the earlier settings.
 */
#include "TestWorkshop.h"
#include "workshop/Backups.h"
#include "workshop/SettingsWindow.h"

#include <QAbstractButton>
#include <QSpinBox>

class tst_SettingsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void entriesAreKeptAndTheWorkshopLineIsPrinted();
    void labourRateIsAppliedOnlyAfterReview_data();
    void labourRateIsAppliedOnlyAfterReview();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_SettingsWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
}

void tst_SettingsWindow::entriesAreKeptAndTheWorkshopLineIsPrinted()
{
    SettingsWindow& window = m_shop->window->openSettings();
    // The surrounding spaces are entered on purpose; the saved name must come back trimmed.
    window.workshopName()->setText("  Lee & Sons Garage ");
    window.address()->setText("1 Main St, Springfield");
    window.telephone()->setText("555-0199");
    // Queues the folder the dialog hands back when chooseBackupFolder asks for one.
    m_shop->services.dialogs.setNextFolder(m_shop->dir.filePath("safe place"));
    window.chooseBackupFolder();
    window.backupCount()->setValue(30);
    QVERIFY(window.save());

    // Read back as the next start of the program reads them.
    WorkshopSettings again(m_shop->services.settings.path());
    QCOMPARE(again.workshopName(), "Lee & Sons Garage");
    QCOMPARE(again.backupFolder(), m_shop->dir.filePath("safe place"));
    QCOMPARE(again.backupCount(), 30);
    // The backups object picks up the new folder as soon as save returns.
    QCOMPARE(m_shop->window->backups().automaticFolder(), m_shop->dir.filePath("safe place"));

    m_shop->services.printer.setPdfOutput(m_shop->dir.filePath("printout.pdf"));
    m_shop->control<QListWidget>("List2")->addItems({"<Line>:1"});
    m_shop->control<QAbstractButton>("OptionPrint")->click();
    m_shop->control<QAbstractButton>("CmdFont5")->click();
    const QStringList printed = m_shop->services.printer.linesOfLastDocument();
    QCOMPARE(printed.mid(4, 3), (QStringList{QString(82, '*'),
                                             "Lee & Sons Garage - 1 Main St, Springfield - "
                                             "555-0199",
                                             QString()}));
    QVERIFY(printed[7].startsWith("Print_Date:"));

    // A relative folder is refused and nothing is kept.
    window.backupFolder()->setText("backups");
    // The relative backup folder makes save refuse everything, so the new name entered together
    // with it must not be kept either.
    window.workshopName()->setText("Other name");
    QVERIFY(!window.save());
    QVERIFY(m_shop->services.messages.notices().last().contains("whole path"));
    QCOMPARE(m_shop->services.settings.workshopName(), "Lee & Sons Garage");
}

void tst_SettingsWindow::labourRateIsAppliedOnlyAfterReview_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("declined") << false;
}

void tst_SettingsWindow::labourRateIsAppliedOnlyAfterReview()
{
    QFETCH(bool, accepted);
    CatalogueStore& catalogue = m_shop->stores->catalogue();
    // Counts the wages a rate of 95 would change before anything is saved; the review must list
    // exactly these rows.
    const int wages = int(catalogue.previewLabourRate("95", std::nullopt).value().changes.size());
    QVERIFY(wages > 0);
    SettingsWindow& window = m_shop->window->openSettings();
    window.labourRate()->setText("95");
    m_shop->services.dialogs.setNextReview(accepted);
    // save returns the review's answer. On acceptance the later preview finds no changes left,
    // while on decline the same count remains.
    QCOMPARE(window.save(), accepted);
    QCOMPARE(m_shop->services.dialogs.reviewsShown(), 1);
    QCOMPARE(m_shop->services.dialogs.lastReviewRows().size(), wages);
    QCOMPARE(catalogue.previewLabourRate("95", std::nullopt).value().changes.size(),
             std::size_t(accepted ? 0 : wages));
    // A declined rate is cleared from the field.
    QCOMPARE(window.labourRate()->text(), accepted ? "95" : "");
    // The same rate again changes nothing and asks nothing.
    if (accepted) {
        QVERIFY(window.save());
        QCOMPARE(m_shop->services.dialogs.reviewsShown(), 1);
    }

    // A text that is not a number is refused with a notice that the rate was NOT changed.
    window.labourRate()->setText("eighty");
    QVERIFY(!window.save());
    QVERIFY(m_shop->services.messages.notices().last().contains("NOT changed"));
}

QTEST_MAIN(tst_SettingsWindow)
#include "tst_SettingsWindow.moc"
