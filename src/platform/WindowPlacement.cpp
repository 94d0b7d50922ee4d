#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}
} // namespace

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void fitToScreen(QWidget* window, const QSize& wanted)
{
    const QScreen* screen = screenOf(window);
    if (!screen) {
        window->resize(wanted);
        return;
    }
    // The frame is known once the window was shown; until then room for a usual title bar and
    // borders is kept.
    const QSize frame =
        window->isVisible() ? window->frameGeometry().size() - window->size() : QSize(16, 48);
    window->resize(wanted.boundedTo(screen->availableGeometry().size() - frame));
}
