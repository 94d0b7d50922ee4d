/*
 * Checks that each window the program opens fits the 1024 x 768 screen the offscreen platform is
 * given: the frame must lie inside the available area, and the least size the layout allows must
 * also fit. initTestCase stops the run if the screen has another size. workshopWindowsFit opens
 * each window through its menu action in a fresh TestWorkshop, and dialogsFit builds two dialogs
 * directly; both hand the window to checkFits. main sets the platform variable before the
 * QApplication exists, because the platform is read when the application is constructed.
 */
#include "TestWorkshop.h"
#include "platform/TextQuestion.h"
#include "workshop/DatabaseSettingsDialog.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

// Every window of the program opens within a screen of 1024 x 768 (the test runs on such a
// screen), frame included, and could be made that small: its layout asks for no more.
class tst_WindowSizes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workshopWindowsFit_data();
    void workshopWindowsFit();
    void dialogsFit();

private:
    static void checkFits(QWidget* window);
};

void tst_WindowSizes::initTestCase()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // If the configuration file named in main was not applied, the fit checks would measure
    // against some other screen, so the run stops here.
    QCOMPARE(screen.size(), QSize(1024, 768));
}

void tst_WindowSizes::checkFits(QWidget* window)
{
    window->show();
    // The frame and the screen are read only after the window is exposed, once the platform has
    // placed and decorated it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("%1: %2,%3 %4 x %5 on a screen of %6 x %7")
                            .arg(window->windowTitle())
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(available.width())
                            .arg(available.height())));
    // In each direction this takes the larger of the layout's hint and any set minimum; for
    // example, a hint of 600 x 500 with a minimum of 700 x 0 gives 700 x 500.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    // The decoration is the frame size minus the client size. For example, a frame of 820 x 630
    // around a window of 800 x 600 gives 20 x 30, which is added to the least client size so that
    // whole frames are compared.
    const QSize margins = frame.size() - window->size();
    QVERIFY2(least.width() + margins.width() <= available.width() &&
                 least.height() + margins.height() <= available.height(),
             qPrintable(QStringLiteral("%1 needs at least %2 x %3")
                            .arg(window->windowTitle())
                            .arg(least.width())
                            .arg(least.height())));
}

void tst_WindowSizes::workshopWindowsFit_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("catalogue") << "menCatalogue"
                               << "CatalogueWindow";
    QTest::newRow("history") << "menHistory"
                             << "HistoryWindow";
    QTest::newRow("due list") << "menDueList"
                              << "DueListWindow";
    QTest::newRow("statistics") << "menStatistics"
                                << "StatisticsWindow";
    QTest::newRow("settings") << "menSettings"
                              << "SettingsWindow";
    // Empty names select the main window itself, which the test checks before any menu lookup.
    QTest::newRow("main window") << ""
                                 << "";
}

void tst_WindowSizes::workshopWindowsFit()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    TestWorkshop shop;
    if (entry.isEmpty()) {
        checkFits(shop.window.get());
        return;
    }
    // The action and the opened window are both looked up by object name among the main window's
    // descendants. A window opened without that ancestry is not found, and QVERIFY2 reports its
    // name.
    auto* action = shop.window->findChild<QAction*>(entry);
    QVERIFY(action);
    action->trigger();
    auto* opened = shop.window->findChild<QWidget*>(window);
    QVERIFY2(opened, qPrintable(window));
    checkFits(opened);
}

void tst_WindowSizes::dialogsFit()
{
    TestWorkshop shop;
    DatabaseSettingsDialog database(shop.services, QString());
    checkFits(&database);
    TextQuestion question(QStringLiteral("Database password"),
                          QStringLiteral("connection to server failed: ").repeated(20),
                          QLineEdit::Password);
    checkFits(&question);
}

int main(int argc, char* argv[])
{
    // A screen of the size every window must fit.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + GARVEX_SCREEN_FILE);
    // A QApplication rather than a core application is needed, because the test shows widgets.
    QApplication application(argc, argv);
    tst_WindowSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowSizes.moc"
