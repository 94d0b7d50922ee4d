#pragma once

#include "platform/FormControls.h"

#include <QFrame>

class MainWindow;

// The splash window "frmSplash": shown at start after the main window has been loaded behind
// it; a key with a character code, or a click on the bare frame, hands over to the main window.
class SplashWindow : public QFrame {
public:
    // Loading the splash window loads the main window (its whole preparation) first.
    explicit SplashWindow(MainWindow& main);

    const FormControls& controls() const { return m_controls; }
    bool handedOver() const { return m_handedOver; }

    void formKeyPress();
    void frame1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOver();

    MainWindow& m_main;
    FormControls m_controls;
    bool m_handedOver = false;
};
