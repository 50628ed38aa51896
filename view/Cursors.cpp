#include "view/Cursors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int kTableSize = kLastMapCursor - kFirstMapCursor + 1;

constexpr std::array<const char16_t *, kTableSize> kNames = {
    u"LUPAPLUS", u"LUPAMINUS", u"RUKA",    u"KULAK",    u"SCROLLN", u"SCROLLNE",
    u"SCROLLE",  u"SCROLLSE",  u"SCROLLS", u"SCROLLSW", u"SCROLLW", u"SCROLLNW",
};

const QColor kInk(24, 24, 24);
const QColor kHalo(255, 255, 255);

QPixmap EmptyPicture()
{
    QPixmap picture(kMapCursorSize, kMapCursorSize);
    picture.fill(Qt::transparent);
    return picture;
}

void SetupPainter(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
}

// A dark shape with a white rim, so that it reads on light and dark map colours alike.
void DrawDarkShape(QPainter &painter, const QPainterPath &shape, qreal rim = 1.5)
{
    painter.strokePath(shape, QPen(kHalo, rim * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, kInk);
}

// A white shape with a dark outline, the way hand pointers look.
void DrawLightShape(QPainter &painter, const QPainterPath &shape)
{
    painter.strokePath(shape, QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, kHalo);
}

QPainterPath RoundedBar(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

enum class LensSign { None, Plus, Minus };

// Magnifier: a ring with a glass, a handle towards the bottom right; hot spot in the glass' centre.
QCursor MakeMagnifier(LensSign sign)
{
    QPixmap picture = EmptyPicture();
    QPainter painter(&picture);
    SetupPainter(painter);

    const QPointF centre(12.5, 12.5);
    constexpr qreal outer = 10.0;
    constexpr qreal inner = 7.4;

    QPainterPath ring;
    ring.addEllipse(centre, outer, outer);
    QPainterPath glass;
    glass.addEllipse(centre, inner, inner);
    ring = ring.subtracted(glass);

    QPainterPath handle = RoundedBar(QRectF(0, -2.7, 12.5, 5.4), 2.4);
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.rotate(45);
    place.translate(outer - 1.5, 0);
    handle = place.map(handle);

    painter.strokePath(ring.united(handle), QPen(kHalo, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(glass, QColor(226, 240, 252, 235));
    // A small gleam on the glass.
    painter.setPen(QPen(QColor(255, 255, 255, 230), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(centre.x() - 5, centre.y() - 5, 10, 10), 100 * 16, 60 * 16);
    painter.fillPath(ring.united(handle), kInk);
    // A lighter grip on the handle.
    painter.setPen(QPen(QColor(110, 110, 110), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(place.map(QPointF(4.0, 0)), place.map(QPointF(10.5, 0)));

    if (sign != LensSign::None) {
        QPainterPath mark = RoundedBar(QRectF(centre.x() - 4.5, centre.y() - 1.2, 9, 2.4), 0.6);
        if (sign == LensSign::Plus)
            mark = mark.united(RoundedBar(QRectF(centre.x() - 1.2, centre.y() - 4.5, 2.4, 9), 0.6));
        painter.fillPath(mark, kInk);
    }
    painter.end();
    return QCursor(picture, 12, 12);
}

// The four fingers of a hand: left edge, width, top; they all reach down into the palm.
struct Finger
{
    qreal left;
    qreal width;
    qreal top;
};

QPainterPath HandOutline(const std::array<Finger, 4> &fingers, qreal fingerBottom, const QPainterPath &thumb)
{
    QPainterPath hand;
    for (const Finger &f : fingers)
        hand = hand.united(RoundedBar(QRectF(f.left, f.top, f.width, fingerBottom - f.top), f.width / 2));
    // Palm and wrist.
    QPainterPath palm;
    palm.moveTo(8.3, 14.0);
    palm.lineTo(25.7, 14.0);
    palm.lineTo(25.7, 20.0);
    palm.cubicTo(25.7, 24.5, 23.5, 26.5, 22.5, 27.5);
    palm.lineTo(22.5, 30.5);
    palm.lineTo(11.5, 30.5);
    palm.lineTo(11.5, 28.0);
    palm.cubicTo(9.5, 26.0, 8.3, 23.5, 8.3, 20.0);
    palm.closeSubpath();
    hand = hand.united(palm);
    return hand.united(thumb).simplified();
}

void DrawFingerGaps(QPainter &painter, const std::array<Finger, 4> &fingers, qreal to)
{
    painter.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
    for (size_t i = 1; i < fingers.size(); ++i) {
        const qreal x = (fingers[i - 1].left + fingers[i - 1].width + fingers[i].left) / 2;
        painter.drawLine(QPointF(x, std::max(fingers[i - 1].top, fingers[i].top) + 2.5), QPointF(x, to));
    }
}

// Open hand, fingers spread upwards: the pan tool. Hot spot in the middle of the palm.
QCursor MakeOpenHand()
{
    QPixmap picture = EmptyPicture();
    QPainter painter(&picture);
    SetupPainter(painter);

    const std::array<Finger, 4> fingers = {
        {{8.3, 4.3, 5.0}, {12.7, 4.3, 2.0}, {17.1, 4.3, 3.5}, {21.5, 4.2, 7.5}}};
    QPainterPath thumb = RoundedBar(QRectF(0, -2.3, 11.5, 4.6), 2.3);
    QTransform place;
    place.translate(10.5, 24.0);
    place.rotate(-135);
    thumb = place.map(thumb);

    const QPainterPath hand = HandOutline(fingers, 18.0, thumb);
    DrawLightShape(painter, hand);
    DrawFingerGaps(painter, fingers, 15.5);
    painter.end();
    return QCursor(picture, 16, 17);
}

// Closed hand gripping the map: short bent fingers and the thumb folded over. Hot spot in the palm.
QCursor MakeClosedHand()
{
    QPixmap picture = EmptyPicture();
    QPainter painter(&picture);
    SetupPainter(painter);

    const std::array<Finger, 4> fingers = {
        {{8.3, 4.3, 10.0}, {12.7, 4.3, 9.0}, {17.1, 4.3, 9.5}, {21.5, 4.2, 11.0}}};
    const QPainterPath hand = HandOutline(fingers, 17.0, QPainterPath());
    DrawLightShape(painter, hand);
    DrawFingerGaps(painter, fingers, 15.0);
    // Knuckle line where the fingers fold.
    painter.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.0, 15.5), QPointF(24.0, 15.5));
    // The thumb folded across the front of the fingers.
    QPainterPath thumb = RoundedBar(QRectF(0, -2.4, 12.0, 4.8), 2.4);
    QTransform place;
    place.translate(6.8, 19.5);
    place.rotate(-12);
    DrawLightShape(painter, place.map(thumb));
    painter.end();
    return QCursor(picture, 16, 18);
}

// A bold arrow pointing at the map edge it scrolls towards; `step` counts eighths of a turn clockwise
// from north. The hot spot is the arrow's tip.
QCursor MakeScrollArrow(int step)
{
    QPixmap picture = EmptyPicture();
    QPainter painter(&picture);
    SetupPainter(painter);

    QPainterPath arrow;
    arrow.moveTo(16.0, 2.0); // tip
    arrow.lineTo(26.0, 12.5);
    arrow.lineTo(20.0, 12.5);
    arrow.lineTo(20.0, 24.0);
    arrow.lineTo(12.0, 24.0);
    arrow.lineTo(12.0, 12.5);
    arrow.lineTo(6.0, 12.5);
    arrow.closeSubpath();
    // A short bar behind the arrow, standing for the edge it came from.
    arrow.addRoundedRect(QRectF(12.0, 26.0, 8.0, 2.6), 0.8, 0.8);

    QTransform turn;
    turn.translate(16.0, 16.0);
    turn.rotate(45.0 * step);
    turn.translate(-16.0, -16.0);
    DrawDarkShape(painter, turn.map(arrow));
    painter.end();

    const QPointF tip = turn.map(QPointF(16.0, 2.0));
    const int hotX = std::clamp(static_cast<int>(std::lround(tip.x())), 0, kMapCursorSize - 1);
    const int hotY = std::clamp(static_cast<int>(std::lround(tip.y())), 0, kMapCursorSize - 1);
    return QCursor(picture, hotX, hotY);
}

QCursor MakeCursor(int number)
{
    switch (number) {
    case crLupaPlus:
        return MakeMagnifier(LensSign::Plus);
    case crLupaMinus:
        return MakeMagnifier(LensSign::Minus);
    case crRuka:
        return MakeOpenHand();
    case crKulak:
        return MakeClosedHand();
    default:
        return MakeScrollArrow(number - crScrollN);
    }
}

std::unique_ptr<std::array<QCursor, kTableSize>> &Table()
{
    static std::unique_ptr<std::array<QCursor, kTableSize>> table;
    return table;
}

// The cursors hold window-system resources: give them back while the application still exists.
void ReleaseTable()
{
    Table().reset();
}

} // namespace

void LoadMapCursors()
{
    if (Table() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto table = std::make_unique<std::array<QCursor, kTableSize>>();
    for (int number = kFirstMapCursor; number <= kLastMapCursor; ++number)
        (*table)[number - kFirstMapCursor] = MakeCursor(number);
    Table() = std::move(table);
    qAddPostRoutine(ReleaseTable);
}

QCursor MapCursor(int number)
{
    if (number < kFirstMapCursor || number > kLastMapCursor)
        return QCursor();
    LoadMapCursors();
    if (!Table())
        return QCursor();
    return (*Table())[number - kFirstMapCursor];
}

QString MapCursorName(int number)
{
    if (number < kFirstMapCursor || number > kLastMapCursor)
        return QString();
    return QString::fromUtf16(kNames[number - kFirstMapCursor]);
}

int MapCursorByName(const QString &name)
{
    for (int i = 0; i < kTableSize; ++i) {
        if (name.compare(QString::fromUtf16(kNames[i]), Qt::CaseInsensitive) == 0)
            return kFirstMapCursor + i;
    }
    return -1;
}

int EdgeZoneCursorNumber(TEdgeZone zone)
{
    // The scroll cursors are numbered in the zones' order.
    const int number = EdgeZoneNumber(zone);
    return number >= 1 && number <= 8 ? crScrollN + number - 1 : 0;
}
