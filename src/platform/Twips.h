#pragma once

#include <QRect>
#include <cmath>

// Design positions are in twips (1/1440 inch): 15 twips make a pixel at 96 dpi, and the
// conversion follows the screen's logical dpi. Edges are converted separately so that
// neighbouring controls neither overlap nor leave gaps after rounding.
inline int twipsToPixels(int twips, qreal dpi = 96.0)
{
    return int(std::lround(twips * dpi / 1440.0));
}

inline QRect twipsToRect(int left, int top, int width, int height, qreal dpi = 96.0)
{
    const int x = twipsToPixels(left, dpi);
    const int y = twipsToPixels(top, dpi);
    return QRect(x, y, twipsToPixels(left + width, dpi) - x, twipsToPixels(top + height, dpi) - y);
}
