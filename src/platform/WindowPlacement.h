#pragma once

class QSize;
class QWidget;

// Places a top-level window in the middle of the screen's free area.
void centreOnScreen(QWidget* window);
// Gives a top-level window the size it would like, or less: never more than the free area of
// its screen leaves once the window system's frame is around it.
void fitToScreen(QWidget* window, const QSize& wanted);
