/*
 * Builds the region as the union of two inner rectangles and four corner ellipses. One rectangle
 * is narrowed by half the ellipse width on each side, the other is shortened by half its height.
 * Sizes are clamped to the rectangle, and under 2 pixels give a plain rectangle.
 */
#include "base/WindowRegions.h"

#include <algorithm>

QRegion RoundedRectRegion(const QRect &rect, int ellipseWidth, int ellipseHeight)
{
    const int ew = std::clamp(ellipseWidth, 0, rect.width());
    const int eh = std::clamp(ellipseHeight, 0, rect.height());
    if (ew < 2 || eh < 2)
        return QRegion(rect);
    const int rx = ew / 2;
    const int ry = eh / 2;
    QRegion region(rect.adjusted(rx, 0, -rx, 0));
    region += QRegion(rect.adjusted(0, ry, 0, -ry));
    const int right = rect.x() + rect.width() - ew;
    const int bottom = rect.y() + rect.height() - eh;
    for (const QPoint corner :
         {rect.topLeft(), QPoint(right, rect.y()), QPoint(rect.x(), bottom), QPoint(right, bottom)})
        region += QRegion(QRect(corner, QSize(ew, eh)), QRegion::Ellipse);
    return region;
}
