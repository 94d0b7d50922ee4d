/*
 * Covers the line's bounding box, grown by the pen width on each side, and paints the line in its
 * own coordinates.
 */
#include "LineShape.h"

#include <QPainter>

LineShape::LineShape(QPoint from, QPoint to, int width, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_width(std::max(1, width))
{
    const int margin = m_width;
    setGeometry(QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidth(m_width);
    painter.setPen(pen);
    // The ends are in parent coordinates; subtracting pos() maps them into this widget.
    painter.drawLine(m_from - pos(), m_to - pos());
}
