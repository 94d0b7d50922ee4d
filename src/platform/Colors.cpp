#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor colorFromBgr(quint32 bgr)
{
    if ((bgr & 0xFF000000u) == 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (bgr & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        case 10:
            return palette.color(QPalette::Window);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(bgr & 0xFFu), int((bgr >> 8) & 0xFFu), int((bgr >> 16) & 0xFFu));
}

quint32 bgrFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}
