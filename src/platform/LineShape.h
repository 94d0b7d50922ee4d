#pragma once

#include <QWidget>

// A straight line drawn between two points of its parent, in the window text colour.
class LineShape : public QWidget {
public:
    LineShape(QPoint from, QPoint to, int width, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_from;
    QPoint m_to;
    int m_width;
};
