/*
 * Paints the placemark pictures into images with QPainter through PaintedPicture. MayakPicture
 * draws a banded tower on a rock with a glowing light on top. SignIcon draws a round or square
 * gradient board with a white letter, taking its look from a fixed table indexed by icon number.
 * Shapes get DrawShadow before their fill so that the shadow lies beneath them.
 */
#include "view/PlacemarksPictures.h"

#include "forms/PictureKit.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace placemarkpictures {

using forms::DrawShadow;
using forms::PaintedPicture;
using forms::VerticalGradient;

QImage MayakPicture()
{
    return PaintedPicture(kMayakWidth, kMayakHeight, [](QPainter &painter) {
        // The light and its glow.
        QRadialGradient glow(QPointF(7.5, 4.5), 4.5);
        // The glow fades from pale yellow at the centre to fully transparent at radius 4.5.
        glow.setColorAt(0, QColor(255, 250, 170));
        glow.setColorAt(1, QColor(255, 200, 40, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        // The glow is painted first, so the lantern and roof cover its middle.
        painter.drawEllipse(QPointF(7.5, 4.5), 4.5, 4.5);
        // The lantern room with its roof.
        painter.setPen(QPen(QColor(70, 40, 20), 1.0));
        painter.setBrush(QColor(255, 225, 60));
        // The half-pixel coordinates put one-pixel outlines on pixel centres.
        painter.drawRect(QRectF(5.5, 3.5, 4, 3));
        QPainterPath roof;
        roof.moveTo(4.5, 3.5);
        roof.lineTo(7.5, 0.5);
        roof.lineTo(10.5, 3.5);
        roof.closeSubpath();
        painter.setBrush(QColor(150, 30, 30));
        painter.drawPath(roof);
        // The tower, narrowing upwards, in red and white bands.
        QPainterPath tower;
        tower.moveTo(5.0, 6.5);
        tower.lineTo(10.0, 6.5);
        tower.lineTo(12.0, 22.5);
        tower.lineTo(3.0, 22.5);
        tower.closeSubpath();
        // The shadow is drawn before the white fill so that it stays under the tower.
        DrawShadow(painter, tower);
        painter.setBrush(Qt::white);
        painter.drawPath(tower);
        painter.save();
        // Clipping to the tower lets the bands be drawn as full-width rectangles that take the
        // tower's tapering shape; restore then removes the clip and the pen change.
        painter.setClipPath(tower);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(215, 35, 35));
        // The three bands start at 6.5, 13.0 and 19.5 and are 3.2 high each, leaving white between
        // them.
        for (const qreal top : {6.5, 13.0, 19.5})
            painter.drawRect(QRectF(0, top, kMayakWidth, 3.2));
        painter.restore();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(70, 40, 20), 1.0));
        // The outline is drawn again after the bands, because they painted over the first one.
        painter.drawPath(tower);
        // The rock it stands on.
        painter.setBrush(VerticalGradient(22, 25, QColor(120, 120, 120), QColor(60, 60, 60)));
        // The rock's gradient runs from grey at y 22 to dark grey at y 25 under the tower's base.
        painter.drawRoundedRect(QRectF(1.5, 22.5, 12, 2), 1, 1);
    });
}

namespace {

struct TSignLook
{
    QString Text;
    QColor Fill;
    bool Square; // a square board instead of a round one
};

// Icons 1 to 18: a round or square board with a letter or sign on it.
const TSignLook &LookOf(int index)
{
    // The table is built on the first call. Entry 0 is empty, so icon numbers index it directly;
    // SignIcon checks the range before calling.
    static const TSignLook looks[kSignIconCount] = {
        {QString(), QColor(), false},
        {QStringLiteral("P"), QColor(40, 90, 200), true},    // parking
        {QStringLiteral("+"), QColor(210, 40, 40), false},   // first aid
        {QStringLiteral("i"), QColor(30, 140, 160), false},  // information
        {QStringLiteral("A"), QColor(30, 150, 60), true},    // bus
        {QStringLiteral("T"), QColor(220, 120, 20), true},   // tram
        {QStringLiteral("М"), QColor(200, 30, 90), false},   // metro
        {QStringLiteral("$"), QColor(40, 130, 70), false},   // bank
        {QStringLiteral("*"), QColor(230, 170, 20), false},  // sight
        {QStringLiteral("К"), QColor(130, 80, 40), false},   // cafe
        {QStringLiteral("H"), QColor(90, 60, 170), true},    // hotel
        {QStringLiteral("F"), QColor(80, 80, 80), true},     // filling station
        {QStringLiteral("@"), QColor(30, 100, 180), true},   // post
        {QStringLiteral("!"), QColor(230, 60, 20), false},   // attention
        {QStringLiteral("?"), QColor(100, 100, 220), false}, // question
        {QStringLiteral("+"), QColor(20, 150, 120), true},   // pharmacy
        {QStringLiteral("C"), QColor(60, 60, 150), true},    // telephone
        {QStringLiteral("W"), QColor(40, 170, 220), true},   // toilets
        {QStringLiteral("V"), QColor(220, 30, 110), false},  // a favourite place
    };
    return looks[index];
}

} // namespace

QImage SignIcon(int index)
{
    // An index outside 1 to kSignIconCount - 1 gets a blank picture of the same size, so every
    // icon has the same dimensions.
    if (index < 1 || index >= kSignIconCount)
        return forms::BlankPicture(kSignIconSize, kSignIconSize);
    const TSignLook &look = LookOf(index);
    return PaintedPicture(kSignIconSize, kSignIconSize, [&look](QPainter &painter) {
        // The board is inset 1.5 pixels on each side, leaving room for the shadow and a crisp
        // outline.
        const QRectF board(1.5, 1.5, 15.0, 15.0);
        QPainterPath shape;
        if (look.Square)
            shape.addRoundedRect(board, 2.5, 2.5);
        else
            shape.addEllipse(board);
        DrawShadow(painter, shape);
        // The fill runs from a lighter shade at the top to the board colour at the bottom. The
        // outline uses a darker shade of the same colour.
        painter.setBrush(VerticalGradient(board.top(), board.bottom(), look.Fill.lighter(140), look.Fill));
        painter.setPen(QPen(look.Fill.darker(160), 1.0));
        painter.drawPath(shape);
        QFont font(QStringLiteral("Arial"));
        // A bold 11-pixel letter fits inside the 15-pixel board when centred.
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(board, Qt::AlignCenter, look.Text);
    });
}

} // namespace placemarkpictures
