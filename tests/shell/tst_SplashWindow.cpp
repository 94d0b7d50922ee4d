/*
 * Checks that a splash window, built over a main window, starts that window's load at construction
 * but keeps it hidden. It then shows the main window only on key presses that carry text, or on
 * clicks on the splash's bare frame. Closing the splash before any handover ends the event loop
 * with status 0 and leaves no window visible. Each test builds its own workshop with false, so it
 * makes the window itself, then uses the splash's `controls()` lookup alongside the workshop's
 * `control` lookup.
 */
#include "TestWorkshop.h"
#include "shell/SplashWindow.h"

#include <QLabel>
#include <QTimer>

namespace {
// A splash window shown over a main window of its own workshop.
std::unique_ptr<SplashWindow> showSplash(TestWorkshop& shop)
{
    // The main window must exist before the splash, which is given it by reference.
    shop.makeWindow();
    auto splash = std::make_unique<SplashWindow>(*shop.window);
    splash->show();
    // Events go to a window that is really exposed. A failed wait only warns, so the checks that
    // follow still report what happened.
    if (!QTest::qWaitForWindowExposed(splash.get()))
        qWarning("the splash window was not shown");
    return splash;
}
} // namespace

class tst_SplashWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadingTheSplashLoadsTheMainWindow();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void closingTheSplashEndsTheProgram();
};

void tst_SplashWindow::loadingTheSplashLoadsTheMainWindow()
{
    TestWorkshop shop(false);
    shop.makeWindow();
    // Constructing the splash without showing it is enough for the main window to reach its add
    // mode caption, while the window stays hidden.
    SplashWindow splash(*shop.window);
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("ADD_Save_mode"));
    QVERIFY(!shop.window->isVisible());
    const QStringList texts{"GARVEX SYSTEM", "JQM Corporation", "Press any key contiune....",
                            "WIN2000,WINXP", "Version:1.0"};
    const QStringList names{"lblProductName", "lblCompanyProduct", "Label1", "lblPlatform",
                            "lblVersion"};
    // The two lists pair by index; for example, index 0 checks that lblProductName reads the
    // product title.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(splash.controls().get<QLabel>(names[i])->text(), texts[i]);
    QVERIFY(!splash.controls().get<QLabel>("imgLogo")->pixmap().isNull());
}

void tst_SplashWindow::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("handsOver");
    // Keys that carry text hand over, including the control characters of Enter, Esc and
    // Backspace. Keys with empty text, such as arrows, F1 or Shift pressed alone, do not.
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << true;
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "\x1b" << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << true;
    QTest::newRow("arrow") << int(Qt::Key_Left) << "" << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << "" << false;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << false;
}

void tst_SplashWindow::keys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, handsOver);
    TestWorkshop shop(false);
    const auto splash = showSplash(shop);
    // The event carries its text as a real key press would, and `sendEvent` delivers it before the
    // checks run.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(splash.get(), &press);
    QCOMPARE(splash->handedOver(), handsOver);
    // A handover both hides the splash and shows the main window, so each row checks both sides.
    QCOMPARE(splash->isVisible(), !handsOver);
    QCOMPARE(shop.window->isVisible(), handsOver);
}

void tst_SplashWindow::clicks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("handsOver");
    // Only the frame's bare area hands over. Clicks on the labels and the logo lying over it do
    // not.
    QTest::newRow("bare frame") << "Frame1" << true;
    QTest::newRow("product name") << "lblProductName" << false;
    QTest::newRow("prompt") << "Label1" << false;
    QTest::newRow("logo") << "imgLogo" << false;
}

void tst_SplashWindow::clicks()
{
    QFETCH(QString, target);
    QFETCH(bool, handsOver);
    TestWorkshop shop(false);
    const auto splash = showSplash(shop);
    auto* widget = splash->controls().get<QWidget>(target);
    // The frame is clicked in an empty spot near its lower left corner.
    const QPoint at = target == QLatin1String("Frame1")
                          ? QPoint(widget->width() / 2, widget->height() - 4)
                          : widget->rect().center();
    // This guards that the chosen point misses every child. For a frame 200 high the point is at y
    // 196, which must not land on a label.
    if (target == QLatin1String("Frame1"))
        QVERIFY(!widget->childAt(at));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(splash->handedOver(), handsOver);
    QCOMPARE(shop.window->isVisible(), handsOver);
}

void tst_SplashWindow::closingTheSplashEndsTheProgram()
{
    // Closed by the desktop (its close box, or Alt+F4) before any key: the program's event
    // loop ends with status 0, as after "Exit", and no window is left.
    // As in the program, closing a window does not by itself end the loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestWorkshop shop(false);
    auto splash = showSplash(shop);
    QTimer closing;
    closing.setSingleShot(true);
    // A zero-delay timer queues the close, so it only runs once `exec` has started the loop.
    connect(&closing, &QTimer::timeout, splash.get(), [&splash] { splash->close(); });
    closing.start(0);
    QTimer stuck; // the program went on running without a window
    stuck.setSingleShot(true);
    // If the splash fails to end the program, this ends the loop with 3 after ten seconds, so the
    // comparison below fails instead of hanging.
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    stuck.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!splash->isVisible());
    QVERIFY(!shop.window->isVisible());
    // Closing is not a handover, so the main window was never shown.
    QVERIFY(!splash->handedOver());
}

QTEST_MAIN(tst_SplashWindow)
#include "tst_SplashWindow.moc"
