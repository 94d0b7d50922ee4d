#pragma once

#include <QWidget>

// A straight line drawn between two points of its parent, in the window text colour.
class LineShape : public QWidget {
public:
    LineShape(QPoint from, QPoint to, int width, QWidget* parent);

    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }
    int lineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_from;
    QPoint m_to;
    int m_width;
};
