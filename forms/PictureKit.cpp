/*
 * Helpers for drawing pictures: a transparent premultiplied ARGB canvas, a canvas painted by a
 * callback at a device pixel ratio, a two-stop vertical gradient and a translucent shadow offset
 * by one pixel.
 */
#include "forms/PictureKit.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace forms {

QImage BlankPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage PaintedPicture(int width, int height, const std::function<void(QPainter &)> &draw, qreal scale)
{
    // The pixel size is multiplied by scale while the ratio keeps the logical size. For example,
    // 16×16 at scale 2 gives 32×32 pixels that paint as 16×16.
    QImage image = BlankPicture(qRound(width * scale), qRound(height * scale));
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QLinearGradient VerticalGradient(qreal top, qreal bottom, const QColor &first, const QColor &last)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, last);
    return gradient;
}

void DrawShadow(QPainter &painter, const QPainterPath &shape)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 55));
    painter.drawPath(shape.translated(1, 1));
    painter.restore();
}

} // namespace forms
