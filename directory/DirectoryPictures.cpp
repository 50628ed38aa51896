/*
 * Paints the panel's pictures in code rather than loading them from files. Each public function
 * gives PaintedPicture a size and a lambda that paints the picture. Private helpers draw the
 * shapes that several pictures share: the list sheet, the arrow, the pin, the map tile and the
 * magnifier. Most of these shapes pass their outline to DrawShadow before filling it, so the
 * shadow lies under the shape.
 */
#include "directory/DirectoryPictures.h"

#include "forms/PictureKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace directorypictures {

namespace {

using forms::DrawShadow;
using forms::PaintedPicture;
using forms::VerticalGradient;

// Selected rows draw their name in this colour; the sign follows it.
const QColor kSelectedColor(220, 59, 50);
// The grey of the triangles of unselected rows, used for image slots 0 to 3.
const QColor kSignColor(110, 110, 110);

// A triangle pointing right (closed) or down (open), filling most of the 8 x 8 cell.
QImage RowImagePicture(bool open, const QColor &color)
{
    return PaintedPicture(kRowImageSize, kRowImageSize, [&](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPolygonF triangle;
        // Both triangles are centred in the 8 x 8 cell: the open one spans x 0.5 to 7.5 with its
        // tip on column 4, and the closed one spans y 0.5 to 7.5 with its tip on row 4.
        if (open)
            triangle << QPointF(0.5, 1.5) << QPointF(7.5, 1.5) << QPointF(4.0, 6.5);
        else
            triangle << QPointF(1.5, 0.5) << QPointF(6.5, 4.0) << QPointF(1.5, 7.5);
        painter.drawPolygon(triangle);
    });
}

// A sheet with lines of text, the list the navigation pictures act on.
void DrawListSheet(QPainter &painter, const QRectF &sheet)
{
    QPainterPath shape;
    shape.addRect(sheet);
    DrawShadow(painter, shape);
    painter.setBrush(
        VerticalGradient(sheet.top(), sheet.bottom(), QColor(255, 255, 255), QColor(228, 232, 238)));
    painter.setPen(QPen(QColor(110, 115, 125), 1.0));
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(150, 160, 175), 1.0));
    // The rule lines are 3 apart, starting 3.5 below the top edge and stopping short of the bottom
    // edge; for a sheet from y 1.5 to 18.5 they fall at 5, 8, 11, 14 and 17.
    for (qreal y = sheet.top() + 3.5; y < sheet.bottom() - 1; y += 3.0)
        painter.drawLine(QPointF(sheet.left() + 2.5, y), QPointF(sheet.right() - 2.5, y));
}

// The arrow is drawn pointing left inside x 1.5 to 14.5, and its vertical extent y 9 to 22 matches
// the span of the fill gradient below.
void DrawListArrow(QPainter &painter, bool right)
{
    QPainterPath arrow;
    arrow.moveTo(1.5, 15.5);
    arrow.lineTo(8.5, 9.0);
    arrow.lineTo(8.5, 12.5);
    arrow.lineTo(14.5, 12.5);
    arrow.lineTo(14.5, 18.5);
    arrow.lineTo(8.5, 18.5);
    arrow.lineTo(8.5, 22.0);
    arrow.closeSubpath();
    if (right)
        arrow = QTransform(-1, 0, 0, 1, kNavigationPictureSize, 0).map(arrow);
    DrawShadow(painter, arrow);
    painter.setBrush(VerticalGradient(9, 22, QColor(140, 215, 120), QColor(30, 130, 45)));
    painter.setPen(QPen(QColor(20, 85, 30), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

// A map pin with its point at (x, y).
void DrawPin(QPainter &painter, qreal x, qreal y, const QColor &light, const QColor &dark)
{
    QPainterPath pin;
    pin.moveTo(x, y);
    // The outline runs from the point up the left flank, over the top half of a 12-wide circle
    // centred at (x, y - 11), and back down the right flank, so the pin stands 17 tall above its
    // point.
    pin.cubicTo(x - 2.0, y - 5.0, x - 6.0, y - 7.5, x - 6.0, y - 11.0);
    pin.arcTo(QRectF(x - 6.0, y - 17.0, 12.0, 12.0), 180, -180);
    pin.cubicTo(x + 6.0, y - 7.5, x + 2.0, y - 5.0, x, y);
    DrawShadow(painter, pin);
    // The gradient's centre sits up and left of the head's centre, which lights the upper left of
    // the head.
    QRadialGradient gradient(QPointF(x - 2.0, y - 13.0), 8.0);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.setBrush(gradient);
    painter.setPen(QPen(dark.darker(150), 1.0));
    painter.drawPath(pin);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(x, y - 11.0), 2.2, 2.2);
}

void DrawMapTile(QPainter &painter, const QRectF &tile)
{
    QPainterPath shape;
    shape.addRect(tile);
    DrawShadow(painter, shape);
    painter.setBrush(QColor(226, 242, 214));
    painter.setPen(QPen(QColor(90, 110, 90), 1.0));
    painter.drawRect(tile);
    painter.setPen(QPen(QColor(210, 170, 80), 1.4));
    painter.drawLine(QPointF(tile.left(), tile.top() + 3.0), QPointF(tile.right(), tile.bottom() - 2.0));
    painter.setPen(QPen(QColor(150, 195, 240), 1.6));
    painter.drawLine(QPointF(tile.left() + 4.0, tile.bottom()), QPointF(tile.right() - 3.0, tile.top()));
}

void DrawMagnifier(QPainter &painter, qreal size)
{
    // The magnifier is designed for a 24 cell and scaled by k; a 16 cell gives k = 2/3, so the
    // lens radius becomes about 4.3.
    const qreal k = size / 24.0;
    const QPointF centre(9.5 * k, 9.5 * k);
    const qreal radius = 6.5 * k;
    // The handle is drawn first, so the lens painted over it hides the handle's round inner cap.
    painter.setPen(QPen(QColor(105, 70, 40), 3.6 * k, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14.5 * k, 14.5 * k), QPointF(21.0 * k, 21.0 * k));
    // The gradient's focal point lies 0.4 radius up and left of the lens centre.
    QRadialGradient lens(centre, radius, centre - QPointF(radius * 0.4, radius * 0.4));
    lens.setColorAt(0, QColor(250, 253, 255));
    lens.setColorAt(1, QColor(165, 200, 238));
    painter.setBrush(lens);
    painter.setPen(QPen(QColor(40, 62, 100), 1.7 * k));
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

QImage InfoButtonPicture()
{
    return PaintedPicture(kInfoButtonWidth, kInfoButtonHeight, [&](QPainter &painter) {
        const QPointF centre(7.0, 7.0);
        QRadialGradient disc(QPointF(5.0, 4.5), 8.0);
        disc.setColorAt(0, QColor(120, 175, 245));
        disc.setColorAt(1, QColor(25, 80, 170));
        painter.setBrush(disc);
        painter.setPen(QPen(QColor(20, 55, 120), 1.0));
        painter.drawEllipse(centre, 6.4, 6.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The dot and the bar form the "i" on the disc's centre column, x 7.
        painter.drawEllipse(QPointF(7.0, 3.9), 1.3, 1.3);
        painter.drawRect(QRectF(6.0, 5.9, 2.0, 5.2));
    });
}

QImage FotoButtonPicture()
{
    return PaintedPicture(kFotoButtonWidth, kFotoButtonHeight, [&](QPainter &painter) {
        QPainterPath body;
        body.addRoundedRect(QRectF(0.5, 2.5, 16.0, 10.0), 2.0, 2.0);
        body.addRect(QRectF(5.5, 0.5, 6.0, 3.0));
        // Joining the rounded body and the top bump into one outline keeps the pen from drawing
        // their seam.
        body = body.simplified();
        painter.setBrush(VerticalGradient(0, 12, QColor(120, 125, 135), QColor(45, 48, 55)));
        painter.setPen(QPen(QColor(25, 25, 30), 1.0));
        painter.drawPath(body);
        QRadialGradient lens(QPointF(8.0, 6.5), 4.0);
        lens.setColorAt(0, QColor(170, 210, 255));
        lens.setColorAt(1, QColor(30, 60, 120));
        painter.setBrush(lens);
        painter.setPen(QPen(QColor(220, 220, 225), 1.0));
        painter.drawEllipse(QPointF(8.5, 7.5), 3.4, 3.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 210, 80));
        painter.drawRect(QRectF(13.0, 4.0, 2.0, 1.5));
    });
}

forms::ImageList RubTreeImages()
{
    // The order of adding fixes the indices that RowImage names. With the pair at 2 and 3 filling
    // the gap, RowImageSelected + RowImageOpen gives 5, the red open triangle.
    forms::ImageList images(kRowImageSize, kRowImageSize);
    const QImage closed = RowImagePicture(false, kSignColor);
    const QImage open = RowImagePicture(true, kSignColor);
    images.Add(closed);
    images.Add(open);
    images.Add(closed);
    images.Add(open);
    images.Add(RowImagePicture(false, kSelectedColor));
    images.Add(RowImagePicture(true, kSelectedColor));
    return images;
}

QImage ListPrevPicture()
{
    return PaintedPicture(kNavigationPictureSize, kNavigationPictureSize, [&](QPainter &painter) {
        // The sheet sits right of the left-pointing arrow, at x 8.5 to 21.5, so the arrow covers
        // its left part; ListNextPicture mirrors this layout.
        DrawListSheet(painter, QRectF(8.5, 1.5, 13.0, 17.0));
        DrawListArrow(painter, false);
    });
}

QImage ListNextPicture()
{
    return PaintedPicture(kNavigationPictureSize, kNavigationPictureSize, [&](QPainter &painter) {
        DrawListSheet(painter, QRectF(2.5, 1.5, 13.0, 17.0));
        DrawListArrow(painter, true);
    });
}

QImage ShowOnMapPicture()
{
    return PaintedPicture(kNavigationPictureSize, kNavigationPictureSize, [&](QPainter &painter) {
        DrawMapTile(painter, QRectF(1.5, 9.5, 20.0, 12.0));
        DrawPin(painter, 8.0, 19.0, QColor(255, 150, 130), QColor(200, 40, 30));
        DrawPin(painter, 16.0, 17.0, QColor(255, 150, 130), QColor(200, 40, 30));
    });
}

QImage ClearMarksPicture()
{
    return PaintedPicture(kNavigationPictureSize, kNavigationPictureSize, [&](QPainter &painter) {
        DrawMapTile(painter, QRectF(1.5, 9.5, 20.0, 12.0));
        DrawPin(painter, 9.0, 19.0, QColor(220, 220, 220), QColor(120, 120, 120));
        // The red cross fills x 14 to 21 above the tile's right half, beside the grey pin.
        painter.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14.0, 3.0), QPointF(21.0, 10.0));
        painter.drawLine(QPointF(21.0, 3.0), QPointF(14.0, 10.0));
    });
}

QImage SearchButtonPicture()
{
    return PaintedPicture(kSearchButtonSize, kSearchButtonSize,
                          [&](QPainter &painter) { DrawMagnifier(painter, kSearchButtonSize); });
}

QImage RubSearchPicture()
{
    return PaintedPicture(kRubSearchPictureSize, kRubSearchPictureSize,
                          [&](QPainter &painter) { DrawMagnifier(painter, kRubSearchPictureSize); });
}

} // namespace directorypictures
