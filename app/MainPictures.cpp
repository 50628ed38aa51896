/*
 * Paints the main window's icons with QPainter instead of loading them. Each command picture is
 * drawn by one routine on a 21-unit canvas, chosen by DrawPicture's switch. PaintedPicture from
 * the form kit runs that painting at a given scale. The greyed and hot lists come from the same
 * drawings passed through a per-pixel colour transform, so all three lists share index order and
 * count. Most shapes are built as a QPainterPath first, so DrawShadow can paint the shadow of the
 * exact outline before the fill and pen go on top. The signs list puts a drawn placemark in front
 * of the icons from placemarkpictures.
 */
#include "app/MainPictures.h"

#include "forms/PictureKit.h"
#include "view/PlacemarksPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mainpictures {

namespace {

using forms::BlankPicture;
using forms::DrawShadow;
using forms::PaintedPicture;
using forms::VerticalGradient;

QRadialGradient LensGradient(QPointF centre, qreal radius, const QColor &light, const QColor &dark)
{
    // The focal point sits 40% of the radius up and left of centre, so the light colour falls on
    // the upper left like a lit dome. For radius 6 it is 2.4 units off on each axis.
    QRadialGradient gradient(centre, radius, centre - QPointF(radius * 0.4, radius * 0.4));
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    return gradient;
}

void DrawSelect(QPainter &painter)
{
    QPainterPath arrow;
    // Coordinates are in the picture's 21-unit space. Half-unit values put the centre of a 1-unit
    // pen in the middle of a pixel at scale 1.
    arrow.moveTo(5.5, 2.5);
    arrow.lineTo(5.5, 16.5);
    arrow.lineTo(9.0, 13.3);
    arrow.lineTo(11.6, 18.9);
    arrow.lineTo(14.0, 17.8);
    arrow.lineTo(11.4, 12.3);
    arrow.lineTo(16.0, 12.3);
    arrow.closeSubpath();
    // The shadow comes first, so the fill and outline drawn next cover its inner part.
    DrawShadow(painter, arrow);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(20, 20, 20), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

void DrawHand(QPainter &painter)
{
    QPainterPath hand;
    // Winding fill lets the overlapping finger, palm and thumb shapes count as one filled area
    // before simplified merges them.
    hand.setFillRule(Qt::WindingFill);
    const struct
    {
        qreal x, top, bottom;
    } fingers[] = {{6.0, 4.5, 12}, {9.0, 3.0, 12}, {12.0, 3.8, 12}, {15.0, 6.0, 12}};
    for (const auto &finger : fingers)
        hand.addRoundedRect(QRectF(finger.x, finger.top, 3.0, finger.bottom - finger.top), 1.5, 1.5);
    hand.addRoundedRect(QRectF(6.0, 9.0, 12.0, 10.0), 3.5, 3.5);
    // The thumb, leaning out to the left.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.5, -5.5, 3.0, 8.0), 1.5, 1.5);
    // The thumb is built around its own origin, so the 40-degree counter-clockwise turn pivots
    // there. The translation then puts that point at (5.2, 14).
    hand.addPath(QTransform().translate(5.2, 14.0).rotate(-40).map(thumb));
    // Removes the inner edges, so the outline pen draws only around the whole hand.
    hand = hand.simplified();

    DrawShadow(painter, hand);
    painter.setBrush(VerticalGradient(3, 19, QColor(255, 236, 210), QColor(240, 196, 150)));
    painter.setPen(QPen(QColor(105, 70, 40), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(hand);
    painter.setPen(QPen(QColor(175, 125, 85), 0.8));
    // Three short creases on the shared edges of the four fingers, at x 9, 12 and 15.
    for (const qreal x : {9.0, 12.0, 15.0})
        painter.drawLine(QPointF(x, 8.5), QPointF(x, 11.5));
}

// A magnifier; sign is +1 for a plus, -1 for a minus.
void DrawMagnifier(QPainter &painter, int sign)
{
    const QPointF centre(8.5, 8.5);
    const qreal radius = 6.0;
    painter.setPen(QPen(QColor(105, 70, 40), 3.4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens so the lens covers its upper end. The thinner, lighter
    // second line is a highlight along it.
    painter.drawLine(QPointF(13.2, 13.2), QPointF(18.3, 18.3));
    painter.setPen(QPen(QColor(190, 140, 90), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(13.6, 12.9), QPointF(18.0, 17.3));

    painter.setBrush(LensGradient(centre, radius, QColor(250, 253, 255), QColor(165, 200, 238)));
    painter.setPen(QPen(QColor(40, 62, 100), 1.6));
    painter.drawEllipse(centre, radius, radius);

    // Green for a plus, red for a minus. Both draw the horizontal bar, and only sign > 0 adds the
    // vertical one, so any non-positive sign gives a minus.
    const QColor signColor = sign > 0 ? QColor(0, 120, 30) : QColor(190, 30, 30);
    painter.setPen(QPen(signColor, 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(5.0, 8.5), QPointF(12.0, 8.5));
    if (sign > 0)
        painter.drawLine(QPointF(8.5, 5.0), QPointF(8.5, 12.0));
}

void DrawRuler(QPainter &painter)
{
    // save and restore bracket the translation and rotation, so later drawing with this painter is
    // not turned.
    painter.save();
    // The ruler is built around the origin. It is then moved to the picture centre (10.5, 10.5)
    // and tilted 45 degrees so its right end rises.
    painter.translate(10.5, 10.5);
    painter.rotate(-45);
    const QRectF body(-11.0, -3.6, 22.0, 7.2);
    QPainterPath shape;
    shape.addRect(body);
    DrawShadow(painter, shape);
    painter.setBrush(VerticalGradient(-3.6, 3.6, QColor(255, 232, 130), QColor(230, 180, 50)));
    painter.setPen(QPen(QColor(125, 90, 20), 1.0));
    painter.drawRect(body);
    painter.setPen(QPen(QColor(95, 65, 10), 0.9));
    // Nine ticks, 2.2 apart, from x -8.8 to 8.8. Even i, including 0 and ±4, gets a long 3.4 tick
    // and odd i a short 2.0 one. For odd negative i, i % 2 is -1, still not 0, so negative ticks
    // alternate the same way.
    for (int i = -4; i <= 4; ++i) {
        const qreal x = i * 2.2;
        const qreal length = (i % 2 == 0) ? 3.4 : 2.0;
        painter.drawLine(QPointF(x, -3.6), QPointF(x, -3.6 + length));
    }
    painter.restore();
}

// A bold arrow pointing left, or right when mirrored.
void DrawArrow(QPainter &painter, bool right)
{
    QPainterPath arrow;
    arrow.moveTo(1.8, 10.5);
    arrow.lineTo(9.8, 2.8);
    arrow.lineTo(9.8, 7.0);
    arrow.lineTo(18.8, 7.0);
    arrow.lineTo(18.8, 14.0);
    arrow.lineTo(9.8, 14.0);
    arrow.lineTo(9.8, 18.2);
    arrow.closeSubpath();
    if (right)
        arrow = QTransform(-1, 0, 0, 1, 21, 0).map(arrow);
    DrawShadow(painter, arrow);
    painter.setBrush(VerticalGradient(3, 18, QColor(140, 215, 120), QColor(30, 130, 45)));
    painter.setPen(QPen(QColor(20, 85, 30), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

// A round button with one white character in it.
void DrawRoundSign(QPainter &painter, const QString &text, const QColor &light, const QColor &dark,
                   const QColor &outline)
{
    const QPointF centre(10.5, 10.5);
    QPainterPath disc;
    disc.addEllipse(centre, 8.6, 8.6);
    DrawShadow(painter, disc);
    painter.setBrush(LensGradient(centre, 8.6, light, dark));
    painter.setPen(QPen(outline, 1.0));
    painter.drawPath(disc);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The rectangle spans the whole picture shifted half a unit down, and the bold character is
    // centred in it over the disc.
    painter.drawText(QRectF(0, 0.5, 21, 21), Qt::AlignCenter, text);
}

void DrawMiniMap(QPainter &painter)
{
    const QRectF frame(2.5, 3.5, 16.0, 14.0);
    QPainterPath shape;
    shape.addRect(frame);
    DrawShadow(painter, shape);
    // No pen while filling. The frame outline is drawn last, over the river and roads.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(226, 242, 214));
    painter.drawRect(frame);
    // A river in one corner, two roads across.
    QPainterPath river;
    river.moveTo(2.5, 13.0);
    river.cubicTo(6.0, 12.0, 7.0, 16.0, 10.5, 17.5);
    river.lineTo(2.5, 17.5);
    river.closeSubpath();
    painter.setBrush(QColor(150, 195, 240));
    painter.drawPath(river);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(250, 250, 250), 2.0));
    // Each road is drawn twice: a 2-unit white band, then a thin ochre line along its middle.
    painter.drawLine(QPointF(2.5, 8.0), QPointF(18.5, 10.5));
    painter.drawLine(QPointF(12.0, 3.5), QPointF(9.5, 17.5));
    painter.setPen(QPen(QColor(210, 170, 80), 0.8));
    painter.drawLine(QPointF(2.5, 8.0), QPointF(18.5, 10.5));
    painter.drawLine(QPointF(12.0, 3.5), QPointF(9.5, 17.5));
    painter.setPen(QPen(QColor(70, 95, 70), 1.0));
    painter.drawRect(frame);
    painter.setPen(QPen(QColor(220, 20, 20), 1.0));
    // The red rectangle drawn last outlines a smaller area inside the frame.
    painter.drawRect(QRectF(8.5, 6.5, 6.0, 5.0));
}

void DrawGear(QPainter &painter)
{
    const QPointF centre(10.5, 10.5);
    constexpr int teeth = 8;
    const qreal outer = 8.8;
    const qreal inner = 6.4;
    QPolygonF outline;
    // Each tooth adds four points: inner radius at 30% of a tooth step before its centre angle,
    // outer radius at 17% before and after, and inner again at 30% after. With 8 teeth a step is
    // 45 degrees, so a tip spans about 15.3 degrees and its base 27 degrees, leaving 18 degrees of
    // inner rim between teeth.
    for (int i = 0; i < teeth; ++i) {
        const qreal base = 2 * std::numbers::pi * i / teeth;
        const qreal step = 2 * std::numbers::pi / teeth;
        const qreal angles[] = {base - step * 0.30, base - step * 0.17, base + step * 0.17,
                                base + step * 0.30};
        const qreal radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
            outline << centre + QPointF(std::cos(angles[k]) * radii[k], std::sin(angles[k]) * radii[k]);
    }
    QPainterPath gear;
    gear.addPolygon(outline);
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 2.6, 2.6);
    // Subtracting the hole leaves a real gap, so neither the shadow nor the fill covers the
    // centre.
    gear = gear.subtracted(hole);
    DrawShadow(painter, gear);
    painter.setBrush(LensGradient(centre, outer, QColor(225, 228, 235), QColor(120, 125, 140)));
    painter.setPen(QPen(QColor(55, 58, 70), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(gear);
}

void DrawBinoculars(QPainter &painter)
{
    QPainterPath body;
    // The bridge rectangle overlaps both barrels, so simplified joins all three into one outline
    // under one shadow.
    body.setFillRule(Qt::WindingFill);
    body.addRoundedRect(QRectF(3.0, 4.0, 6.0, 10.0), 1.5, 1.5);
    body.addRoundedRect(QRectF(12.0, 4.0, 6.0, 10.0), 1.5, 1.5);
    body.addRect(QRectF(8.5, 6.5, 4.0, 3.5));
    body = body.simplified();
    DrawShadow(painter, body);
    painter.setBrush(VerticalGradient(4, 14, QColor(105, 115, 140), QColor(35, 40, 55)));
    painter.setPen(QPen(QColor(20, 22, 30), 1.0));
    painter.drawPath(body);

    // Two eyepieces at x 6 and 15. Each is a dark ring, a gradient glass and a small translucent
    // glint up and left of its centre.
    for (const qreal x : {6.0, 15.0}) {
        const QPointF centre(x, 15.2);
        painter.setBrush(VerticalGradient(11.5, 19, QColor(60, 65, 80), QColor(20, 22, 30)));
        painter.setPen(QPen(QColor(20, 22, 30), 1.0));
        painter.drawEllipse(centre, 4.0, 4.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(LensGradient(centre, 2.7, QColor(200, 230, 255), QColor(40, 110, 200)));
        painter.drawEllipse(centre, 2.7, 2.7);
        painter.setBrush(QColor(255, 255, 255, 210));
        painter.drawEllipse(centre + QPointF(-1.0, -1.0), 0.8, 0.8);
    }
}

void DrawPrinter(QPainter &painter)
{
    // The paper is drawn before the body, which covers its lower part; the paper gets no shadow of
    // its own.
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(120, 120, 120), 1.0));
    painter.drawRect(QRectF(5.5, 2.5, 10.0, 7.0));

    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 8.5, 16.0, 7.5), 1.5, 1.5);
    DrawShadow(painter, body);
    painter.setBrush(VerticalGradient(8.5, 16, QColor(225, 225, 230), QColor(140, 142, 152)));
    painter.setPen(QPen(QColor(60, 62, 72), 1.0));
    painter.drawPath(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 190, 60));
    painter.drawEllipse(QPointF(15.5, 10.8), 1.0, 1.0);

    // The printed page comes last, in front of the body.
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(100, 100, 100), 1.0));
    painter.drawRect(QRectF(5.5, 13.5, 10.0, 5.5));
    painter.setPen(QPen(QColor(150, 150, 160), 0.8));
    painter.drawLine(QPointF(7.0, 15.5), QPointF(14.0, 15.5));
    painter.drawLine(QPointF(7.0, 17.3), QPointF(12.0, 17.3));
}

void DrawNote(QPainter &painter)
{
    QPainterPath sheet;
    sheet.moveTo(3.0, 3.5);
    sheet.lineTo(18.0, 3.5);
    sheet.lineTo(18.0, 13.5);
    sheet.lineTo(13.0, 18.5);
    sheet.lineTo(3.0, 18.5);
    sheet.closeSubpath();
    DrawShadow(painter, sheet);
    painter.setBrush(VerticalGradient(3, 18, QColor(255, 247, 160), QColor(250, 225, 90)));
    painter.setPen(QPen(QColor(165, 135, 30), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(sheet);

    // The folded corner fills the cut made by the sheet's diagonal edge from (18, 13.5) to (13,
    // 18.5).
    QPolygonF fold;
    fold << QPointF(13.0, 18.5) << QPointF(13.0, 13.5) << QPointF(18.0, 13.5);
    painter.setBrush(QColor(225, 195, 70));
    painter.drawPolygon(fold);

    painter.setPen(QPen(QColor(175, 145, 60), 0.9));
    painter.drawLine(QPointF(5.5, 8.0), QPointF(15.5, 8.0));
    painter.drawLine(QPointF(5.5, 10.8), QPointF(15.5, 10.8));
    painter.drawLine(QPointF(5.5, 13.6), QPointF(11.0, 13.6));

    painter.setPen(QPen(QColor(120, 10, 10), 0.8));
    // A red round pin head centred on the sheet's top edge.
    painter.setBrush(LensGradient(QPointF(10.5, 3.6), 2.0, QColor(255, 140, 130), QColor(200, 20, 20)));
    painter.drawEllipse(QPointF(10.5, 3.6), 2.0, 2.0);
}

void DrawWholeCity(QPainter &painter)
{
    // Houses of different heights on one ground line.
    const struct
    {
        QRectF box;
        QColor light, dark;
    } houses[] = {
        {QRectF(4.5, 9.5, 4.0, 7.5), QColor(200, 210, 225), QColor(140, 155, 180)},
        {QRectF(8.5, 5.5, 4.5, 11.5), QColor(165, 185, 220), QColor(90, 115, 170)},
        {QRectF(13.0, 8.5, 4.0, 8.5), QColor(235, 210, 180), QColor(190, 150, 110)},
    };
    painter.setPen(QPen(QColor(50, 55, 70), 0.9));
    for (const auto &house : houses) {
        painter.setBrush(VerticalGradient(house.box.top(), house.box.bottom(), house.light, house.dark));
        painter.drawRect(house.box);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 250, 200));
    for (const auto &house : houses) {
        // Windows start 1.7 below each roof and repeat every 2.5 units while y stays below bottom
        // - 1.5. The first house (top 9.5, bottom 17) gets rows at 11.2 and 13.7, because 16.2 is
        // not below 15.5. The tall middle house gets four rows and the right house three.
        for (qreal y = house.box.top() + 1.7; y < house.box.bottom() - 1.5; y += 2.5) {
            painter.drawRect(QRectF(house.box.left() + 1.0, y, 1.0, 1.0));
            // Only the middle house is wider than 4.2 (it is 4.5), so its second window column
            // sits at 2.7; the 4-unit houses use 2.4.
            if (house.box.width() > 4.2)
                painter.drawRect(QRectF(house.box.left() + 2.7, y, 1.0, 1.0));
            else
                painter.drawRect(QRectF(house.box.left() + 2.4, y, 1.0, 1.0));
        }
    }

    // Four corner marks: everything fits into the view.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 85, 170), 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Each corner mark starts 1.8 in from the picture edges and has two 4.2-unit arms.
    const qreal lo = 1.8;
    const qreal hi = 19.2;
    const qreal arm = 4.2;
    painter.drawPolyline(QPolygonF{QPointF(lo, lo + arm), QPointF(lo, lo), QPointF(lo + arm, lo)});
    painter.drawPolyline(QPolygonF{QPointF(hi - arm, lo), QPointF(hi, lo), QPointF(hi, lo + arm)});
    painter.drawPolyline(QPolygonF{QPointF(hi, hi - arm), QPointF(hi, hi), QPointF(hi - arm, hi)});
    painter.drawPolyline(QPolygonF{QPointF(lo + arm, hi), QPointF(lo, hi), QPointF(lo, hi - arm)});
}

void DrawPicture(QPainter &painter, int index)
{
    switch (index) {
    case PictureSelect:
        DrawSelect(painter);
        break;
    case PicturePan:
        DrawHand(painter);
        break;
    case PictureZoomIn:
        DrawMagnifier(painter, 1);
        break;
    case PictureZoomOut:
        DrawMagnifier(painter, -1);
        break;
    case PictureMeasure:
        DrawRuler(painter);
        break;
    case PictureBack:
        DrawArrow(painter, false);
        break;
    case PictureForward:
        DrawArrow(painter, true);
        break;
    case PictureHelp:
        DrawRoundSign(painter, QStringLiteral("?"), QColor(140, 190, 250), QColor(25, 80, 185),
                      QColor(15, 50, 120));
        break;
    case PictureAbout:
        DrawRoundSign(painter, QStringLiteral("i"), QColor(120, 215, 220), QColor(15, 120, 140),
                      QColor(10, 75, 90));
        break;
    case PictureMiniMap:
        DrawMiniMap(painter);
        break;
    case PictureParams:
        DrawGear(painter);
        break;
    case PictureSearch:
        DrawBinoculars(painter);
        break;
    case PicturePrint:
        DrawPrinter(painter);
        break;
    case PictureNote:
        DrawNote(painter);
        break;
    case PictureWholeCity:
        DrawWholeCity(painter);
        break;
    // An unknown index draws nothing on the picture.
    default:
        break;
    }
}

// Applies f to every pixel's colour (alpha kept unless f changes it).
template <typename F> QImage MapPixels(const QImage &picture, F f)
{
    // Converted to straight-alpha ARGB32 so f sees colour channels that are not premultiplied by
    // alpha. The result goes back to premultiplied.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // In this format each scan line holds width() 32-bit pixels, so it can be read as an array
        // of QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = f(line[x]);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// transform is null for the normal list; otherwise it is applied to each freshly drawn picture.
// Pictures are added in order from 0 to MainPictureCount - 1, so each list index equals its
// MainPicture value.
forms::ImageList CommandList(QImage (*transform)(const QImage &))
{
    forms::ImageList list(kCommandPictureSize, kCommandPictureSize);
    for (int i = 0; i < MainPictureCount; ++i) {
        const QImage picture = DrawCommandPicture(i);
        list.Add(transform ? transform(picture) : picture);
    }
    return list;
}

} // namespace

QImage DrawCommandPicture(int index, qreal scale)
{
    return PaintedPicture(
        kCommandPictureSize, kCommandPictureSize,
        [&](QPainter &painter) {
            // Only the round signs draw text, and this hint smooths their character.
            painter.setRenderHint(QPainter::TextAntialiasing);
            DrawPicture(painter, index);
        },
        scale);
}

QImage DisabledPicture(const QImage &picture)
{
    return MapPixels(picture, [](QRgb pixel) {
        const int grey = qGray(pixel);
        // Maps grey 0..255 onto 110..255, so black becomes 110 and white stays 255. Alpha is cut
        // to three quarters in integers: 255 becomes 191.
        const int light = 110 + grey * 145 / 255;
        return qRgba(light, light, light, qAlpha(pixel) * 3 / 4);
    });
}

QImage HotPicture(const QImage &picture)
{
    return MapPixels(picture, [](QRgb pixel) {
        QColor color = QColor::fromRgba(pixel);
        float h = 0;
        float s = 0;
        float v = 0;
        float a = 0;
        color.getHsvF(&h, &s, &v, &a);
        // Saturation grows by 20%, and value by 12% plus 0.05, both capped at 1. A value of 0.5
        // becomes 0.61.
        s = std::min(1.0f, s * 1.2f);
        v = std::min(1.0f, v * 1.12f + 0.05f);
        // getHsvF gives hue -1 for achromatic colours; it is passed on as 0.
        color.setHsvF(h < 0 ? 0 : h, s, v, a);
        return color.rgba();
    });
}

forms::ImageList MainActionsImages()
{
    return CommandList(nullptr);
}

forms::ImageList MainActionsImagesNA()
{
    return CommandList(&DisabledPicture);
}

forms::ImageList MainActionsImagesA()
{
    return CommandList(&HotPicture);
}

forms::ImageList SignsImages()
{
    QImage image = BlankPicture(kSignPictureSize, kSignPictureSize);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A placemark: a red drop standing on its point, with a white eye.
        const QPointF tip(9.5, 18.0);
        const QPointF centre(9.5, 7.0);
        const qreal radius = 5.6;
        QPainterPath pin;
        pin.moveTo(tip);
        // The outline runs from the tip up the left side in a curve. It then goes over the head as
        // a half circle from its left point (180 degrees) to its right point, and curves down the
        // right side back to the tip.
        pin.cubicTo(QPointF(8.2, 15.0), centre + QPointF(-radius, radius * 0.9),
                    centre + QPointF(-radius, 0));
        pin.arcTo(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), 180, -180);
        pin.cubicTo(centre + QPointF(radius, radius * 0.9), QPointF(10.8, 15.0), tip);
        DrawShadow(painter, pin);
        painter.setBrush(LensGradient(centre, radius, QColor(255, 140, 125), QColor(185, 20, 20)));
        painter.setPen(QPen(QColor(110, 10, 10), 1.0));
        painter.drawPath(pin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 2.1, 2.1);
    }
    forms::ImageList list(kSignPictureSize, kSignPictureSize);
    list.Add(image);
    // The drawn placemark takes the place of icon 0 from placemarkpictures. The others follow with
    // their own indexes, so list index i holds SignIcon(i) for i of 1 and above.
    for (int i = 1; i < placemarkpictures::kSignIconCount; ++i)
        list.Add(placemarkpictures::SignIcon(i));
    return list;
}

QImage MenuSplitterPicture()
{
    QImage image = BlankPicture(kSplitterWidth, kSplitterHeight);
    QPainter painter(&image);
    painter.setPen(QColor(172, 168, 153));
    // Two adjacent 1-pixel lines, dark at x 3 and white at x 4, run from y 1 to y 19, one short of
    // each end of the 21-pixel height.
    painter.drawLine(3, 1, 3, kSplitterHeight - 2);
    painter.setPen(Qt::white);
    painter.drawLine(4, 1, 4, kSplitterHeight - 2);
    return image;
}

} // namespace mainpictures
