#pragma once

#include <QGroupBox>

// A frame: an etched border with the caption standing on its top edge, over an opaque
// background. Child positions count from the frame's outer top-left corner.
class FrameBox : public QGroupBox {
public:
    FrameBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
