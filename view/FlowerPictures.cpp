/*
 * Draws the flower menu's pictures in code rather than loading them. BackImages holds four shaded
 * discs, in the order TFlowerMenu::paintEvent indexes them: centre, centre highlighted, petal,
 * petal highlighted. ItemImages holds a blank picture and then seven icons, so picture i matches
 * petal i. Each icon is a drawing function that PaintedPicture runs on a painter.
 */
#include "view/FlowerPictures.h"

#include "forms/PictureKit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace flowerpictures {

namespace {

using forms::DrawShadow;
using forms::PaintedPicture;
using forms::VerticalGradient;

const QColor kInk(30, 40, 60);

// A shaded round button: lit from the top left, darker at the edge.
QImage ButtonDisc(qreal radius, const QColor &light, const QColor &dark, const QColor &rim)
{
    return PaintedPicture(kBackSize, kBackSize, [&](QPainter &painter) {
        const QPointF centre(kBackSize / 2.0, kBackSize / 2.0);
        // The focal point sits up and to the left of the centre, at (−4.55, −5.85) for radius 13,
        // which puts the light colour on the top left.
        QRadialGradient shade(centre, radius, centre - QPointF(radius * 0.35, radius * 0.45));
        shade.setColorAt(0, light);
        shade.setColorAt(1, dark);
        painter.setBrush(shade);
        painter.setPen(QPen(rim, 1.4));
        // Drawing 0.7 inside the radius keeps the 1.4-wide rim within the disc: its outer edge
        // lands exactly on the radius.
        painter.drawEllipse(centre, radius - 0.7, radius - 0.7);
        // A soft shine on the upper half.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 70));
        // For radius 20 the shine is 24 by 14 and spans from 17 to 3 above the centre, so it stays
        // in the upper half.
        painter.drawEllipse(
            QRectF(centre.x() - radius * 0.6, centre.y() - radius * 0.85, radius * 1.2, radius * 0.7));
    });
}

void DrawArrow(QPainter &painter)
{
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(11, 15.5);
    arrow.lineTo(14, 21.5);
    arrow.lineTo(16.8, 20.2);
    arrow.lineTo(13.8, 14.2);
    arrow.lineTo(19, 14.2);
    arrow.closeSubpath();
    // DrawShadow is called before the fill and outline, so those are painted over whatever it
    // draws; every icon below keeps this order.
    DrawShadow(painter, arrow);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

// A magnifier with a plus, or with lines of text under it for the search.
void DrawLens(QPainter &painter, bool plus)
{
    // The plus lens is larger and central, while the search lens is smaller and sits over the
    // page's lower right.
    const QPointF centre(plus ? 10 : 13, plus ? 10 : 11);
    const qreal radius = plus ? 7 : 6;
    const QPointF handle = centre + QPointF(radius * 0.75, radius * 0.75);
    painter.setPen(QPen(QColor(95, 60, 30), 3.6, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.75·r along each axis, about 1.06·r from the centre (7.42 for r=7), and
    // is drawn first so that the glass covers its joint.
    painter.drawLine(handle, handle + QPointF(5.5, 5.5));
    QRadialGradient glass(centre, radius, centre - QPointF(radius * 0.4, radius * 0.4));
    glass.setColorAt(0, QColor(252, 254, 255));
    glass.setColorAt(1, QColor(160, 198, 240));
    painter.setBrush(glass);
    painter.setPen(QPen(QColor(35, 60, 105), 1.8));
    painter.drawEllipse(centre, radius, radius);
    if (plus) {
        // FlatCap makes the plus arms end exactly 4 from the centre.
        painter.setPen(QPen(QColor(0, 125, 35), 2.2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
        painter.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
    }
}

void DrawSearch(QPainter &painter)
{
    // A page with lines of text, a magnifier over its corner.
    QPainterPath page;
    page.addRect(QRectF(2.5, 3.5, 13, 17));
    DrawShadow(painter, page);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kInk, 1.0));
    painter.drawPath(page);
    painter.setPen(QPen(QColor(90, 100, 120), 1.2));
    for (const qreal y : {7.0, 10.0, 13.0, 16.0})
        painter.drawLine(QPointF(4.5, y), QPointF(y < 12 ? 13.5 : 9.5, y));
    DrawLens(painter, false);
}

void DrawHand(QPainter &painter)
{
    QPainterPath hand;
    // With WindingFill the overlapping fingers, palm and thumb fill as one shape; simplified()
    // then merges them into a single outline for the pen.
    hand.setFillRule(Qt::WindingFill);
    const struct
    {
        qreal x, top;
    } fingers[] = {{6.5, 5.5}, {10, 3.5}, {13.5, 4.5}, {17, 7}};
    for (const auto &finger : fingers)
        hand.addRoundedRect(QRectF(finger.x, finger.top, 3.4, 14 - finger.top), 1.7, 1.7);
    hand.addRoundedRect(QRectF(6.5, 10.5, 13.9, 11), 4, 4);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.7, -6, 3.4, 9), 1.7, 1.7);
    // The map rotates first and translates second, so the thumb turns about its own base near the
    // origin and is then moved into place.
    hand.addPath(QTransform().translate(5.8, 16.5).rotate(-40).map(thumb));
    hand = hand.simplified();
    DrawShadow(painter, hand);
    painter.setBrush(VerticalGradient(3, 22, QColor(255, 238, 214), QColor(236, 190, 140)));
    painter.setPen(QPen(QColor(105, 70, 40), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(hand);
}

void DrawRuler(QPainter &painter)
{
    painter.save();
    painter.translate(12, 12);
    // The ruler is drawn centred at (12,12) and turned 45° so it rises to the right; save and
    // restore keep the turn off the caller's painter.
    painter.rotate(-45);
    const QRectF body(-13, -4, 26, 8);
    QPainterPath shape;
    shape.addRect(body);
    DrawShadow(painter, shape);
    painter.setBrush(VerticalGradient(-4, 4, QColor(255, 234, 135), QColor(228, 176, 45)));
    painter.setPen(QPen(QColor(125, 90, 20), 1.0));
    painter.drawRect(body);
    painter.setPen(QPen(QColor(95, 65, 10), 1.0));
    for (int i = -5; i <= 5; ++i)
        painter.drawLine(QPointF(i * 2.4, -4), QPointF(i * 2.4, i % 2 == 0 ? 0 : -1.8));
    painter.restore();
}

void DrawMiniMap(QPainter &painter)
{
    // A small framed map: green ground, a river, two streets and the view box.
    const QRectF frame(2.5, 4.5, 19, 15);
    QPainterPath shape;
    shape.addRect(frame);
    DrawShadow(painter, shape);
    painter.setBrush(QColor(214, 238, 204));
    painter.setPen(QPen(kInk, 1.0));
    painter.drawRect(frame);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(70, 130, 210), 1.8));
    QPainterPath river;
    river.moveTo(3, 15);
    river.cubicTo(8, 11, 12, 19, 21, 12);
    painter.drawPath(river);
    painter.setPen(QPen(QColor(150, 150, 150), 1.2));
    painter.drawLine(QPointF(3, 9), QPointF(21, 9));
    painter.drawLine(QPointF(10, 5), QPointF(10, 19));
    painter.setPen(QPen(QColor(210, 30, 30), 1.4));
    // The red box stands for the part of the map in view.
    painter.drawRect(QRectF(12.5, 6.5, 6, 5));
}

void DrawPrinter(QPainter &painter)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
    DrawShadow(painter, body);
    // The sheet going in at the back.
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kInk, 1.0));
    // The back sheet is drawn before the body, so the body covers its lower part.
    painter.drawRect(QRectF(6.5, 2.5, 11, 8));
    painter.setBrush(VerticalGradient(9, 18, QColor(200, 205, 215), QColor(120, 128, 142)));
    painter.drawPath(body);
    painter.setBrush(QColor(0, 170, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(18.5, 12), 1.1, 1.1);
    // The printed sheet coming out at the front, with a line of text.
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kInk, 1.0));
    // The front sheet is drawn after the body and overlaps it.
    painter.drawRect(QRectF(6.5, 14.5, 11, 7));
    painter.setPen(QPen(QColor(90, 100, 120), 1.0));
    painter.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
    painter.drawLine(QPointF(8.5, 19.5), QPointF(13.5, 19.5));
}

QImage ItemPicture(void (*draw)(QPainter &))
{
    // Takes a plain function pointer; the captureless lambda for the plus lens converts to one.
    return PaintedPicture(kItemSize, kItemSize, draw);
}

} // namespace

forms::ImageList BackImages()
{
    forms::ImageList images(kBackSize, kBackSize);
    // The centre discs have radius 13 and the petal discs 20, each one pixel inside TFlowerMenu's
    // default radii of 14 and 21.
    images.Add(ButtonDisc(13, QColor(250, 252, 255), QColor(150, 170, 200), QColor(70, 90, 130)));
    images.Add(ButtonDisc(13, QColor(255, 252, 225), QColor(245, 170, 40), QColor(160, 90, 10)));
    images.Add(ButtonDisc(20, QColor(248, 251, 255), QColor(170, 190, 220), QColor(80, 100, 140)));
    images.Add(ButtonDisc(20, QColor(255, 250, 220), QColor(250, 180, 50), QColor(170, 100, 15)));
    return images;
}

forms::ImageList ItemImages()
{
    forms::ImageList images(kItemSize, kItemSize);
    // The blank first entry fills index 0, which paintEvent never draws, since the centre has no
    // item picture.
    images.Add(forms::BlankPicture(kItemSize, kItemSize));
    images.Add(ItemPicture(DrawArrow));
    images.Add(ItemPicture([](QPainter &painter) { DrawLens(painter, true); }));
    images.Add(ItemPicture(DrawHand));
    images.Add(ItemPicture(DrawRuler));
    images.Add(ItemPicture(DrawMiniMap));
    images.Add(ItemPicture(DrawSearch));
    images.Add(ItemPicture(DrawPrinter));
    return images;
}

} // namespace flowerpictures
