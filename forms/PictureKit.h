#pragma once

#include <QImage>
#include <QLinearGradient>

#include <functional>

class QColor;
class QPainter;
class QPainterPath;

namespace forms {

// The common strokes of the pictures the program draws for its buttons and lists.

// A transparent picture to draw on.
QImage BlankPicture(int width, int height);
// A transparent picture with `draw` done on it by an antialiasing painter.
QImage PaintedPicture(int width, int height, const std::function<void(QPainter &)> &draw, qreal scale = 1);
// A gradient from `first` at `top` to `last` at `bottom`.
QLinearGradient VerticalGradient(qreal top, qreal bottom, const QColor &first, const QColor &last);
// A soft shadow of a shape one pixel down and right.
void DrawShadow(QPainter &painter, const QPainterPath &shape);

} // namespace forms
