/*
 * Draws the two stop markers by code onto a transparent, antialiased, premultiplied ARGB picture.
 * Each marker is a full circle in the rim colour, then a circle inset by one pixel in the face
 * colour, leaving a one-pixel ring. A centre dot a third of the size is added only when its colour
 * is valid.
 */
#include "render/GisStopPictures.h"

#include <QPainter>

namespace {

// A round sign: a rim of one colour around a face of another.
QImage MakeRoundSign(int size, const QColor &rim, const QColor &face, const QColor &centre)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setBrush(face);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    if (centre.isValid()) {
        const double dot = size / 3.0;
        painter.setBrush(centre);
        // For size 9 the dot is 3 wide and sits at (3, 3), the exact middle.
        painter.drawEllipse(QRectF((size - dot) / 2, (size - dot) / 2, dot, dot));
    }
    return picture;
}

} // namespace

QImage MakeStopPicture()
{
    // The invalid QColor() leaves the plain stop without a centre dot.
    return MakeRoundSign(6, QColor(0, 70, 140), QColor(40, 130, 220), QColor());
}

QImage MakeSelectedStopPicture()
{
    return MakeRoundSign(9, QColor(150, 0, 0), QColor(235, 40, 30), QColor(255, 255, 255));
}
