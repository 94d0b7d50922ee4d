#pragma once

#include <QColor>

// Colours of the design are written as 0xBBGGRR. A value with 0x80 in the top byte names a
// system colour by its index instead (5 window background, 8 window text, 10 active border).
QColor colorFromBgr(quint32 bgr);

class QWidget;
// The text colour of a control (its caption, text or list entries).
void setForeColour(QWidget* widget, const QColor& colour);
QColor foreColour(const QWidget* widget);
// The background of a control, filled by the control itself.
void setBackColour(QWidget* widget, const QColor& colour);
QColor backColour(const QWidget* widget);

namespace SystemColor {
inline constexpr quint32 WindowBackground = 0x80000005;
inline constexpr quint32 WindowText = 0x80000008;
inline constexpr quint32 ActiveBorder = 0x8000000A;
} // namespace SystemColor
