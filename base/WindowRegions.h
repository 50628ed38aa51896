#pragma once

#include <QRect>
#include <QRegion>

// A rectangle with rounded corners, each corner an ellipse of ellipseWidth x ellipseHeight pixels,
// for QWidget::setMask of borderless windows and buttons.
QRegion RoundedRectRegion(const QRect &rect, int ellipseWidth, int ellipseHeight);
