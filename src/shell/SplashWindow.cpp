#include "SplashWindow.h"

#include "MainWindow.h"
#include "SplashDesign.h"
#include "platform/FormBuilder.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

SplashWindow::SplashWindow(MainWindow& main)
    : QFrame(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAccessibleDescription(objectName());
    setWindowTitle(QStringLiteral("Garvex"));
    setWindowIcon(main.windowIcon());
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);

    auto* client = new QWidget(this);
    const qreal dpi = logicalDpiX();
    const QSize clientSize(twipsToPixels(SplashDesign::ClientWidth, dpi),
                           twipsToPixels(SplashDesign::ClientHeight, dpi));
    client->setGeometry(QRect(QPoint(frameWidth(), frameWidth()), clientSize));
    FormBuilder(client, nullptr, dpi).build(SplashDesign::controls(), m_controls);
    m_controls.get<QWidget>(QStringLiteral("Frame1"))->installEventFilter(this);
    setFixedSize(clientSize + QSize(2 * frameWidth(), 2 * frameWidth()));
    centreOnScreen(this);

    m_main.formLoad();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that give a character code (letters, digits, Enter, Esc, Backspace) hand over;
    // arrows, function keys and modifiers alone do not.
    if (!event->text().isEmpty())
        formKeyPress();
    else
        QFrame::keyPressEvent(event);
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closed by the desktop before the main window was shown: no window is left, so the
    // program ends as "Exit" ends it.
    if (!m_handedOver)
        QCoreApplication::quit();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* frame = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Clicks on the labels and the logo reach the frame too; only the bare frame counts.
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && frame->rect().contains(at) && !frame->childAt(at))
            frame1Click();
    }
    return QFrame::eventFilter(watched, event);
}

void SplashWindow::formKeyPress()
{
    handOver();
}

void SplashWindow::frame1Click()
{
    handOver();
}

void SplashWindow::handOver()
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    close();
    m_main.show();
    m_main.activateWindow();
}
