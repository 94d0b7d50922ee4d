/*
 * Paints the frame itself: a dark rectangle with a light copy one pixel down and right for the
 * etched look, and the caption over a window-coloured patch that hides the border beneath it.
 */
#include "FrameBox.h"

#include <QPainter>

FrameBox::FrameBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{}

void FrameBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const bool hasCaption = !title().isEmpty();
    // The border starts half a text line down, so the top edge runs through the caption's middle.
    const int top = hasCaption ? metrics.height() / 2 : 0;
    const QRect border = rect().adjusted(0, top, -2, -2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(border);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.translated(1, 1));
    if (!hasCaption)
        return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}
