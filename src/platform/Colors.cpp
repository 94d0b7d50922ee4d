/*
 * Converts design colour values to QColor, and reads or sets the text and background colours of a
 * control through its palette.
 */
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

QColor colorFromBgr(quint32 bgr)
{
    // A top byte of exactly 0x80 marks a system colour; its low byte picks a role of the
    // application palette as it is at the time of the call.
    if ((bgr & 0xFF000000u) == 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (bgr & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        default: // 10, the active border, and anything else: the window's own colour
            return palette.color(QPalette::Window);
        }
    }
    // Otherwise the low byte is red, the next byte green and the third blue, and the top byte is
    // ignored: 0x0000FF gives (255, 0, 0).
    return QColor(int(bgr & 0xFFu), int((bgr >> 8) & 0xFFu), int((bgr >> 16) & 0xFFu));
}

void setForeColour(QWidget* widget, const QColor& colour)
{
    // A disabled control keeps the greyed text of the style, so that it looks disabled.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, colour);
    }
    widget->setPalette(palette);
}

QColor foreColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

void setBackColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, colour);
    widget->setPalette(palette);
    // Without auto-fill, a plain widget such as a frame does not paint its Window role and keeps
    // showing its parent's background.
    widget->setAutoFillBackground(true);
}

QColor backColour(const QWidget* widget)
{
    // The Button role is one of the three roles setBackColour writes, so this returns the colour
    // last set.
    return widget->palette().color(QPalette::Button);
}
