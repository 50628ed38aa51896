/*
 * Paints the start-up window's pictures in code: the background, four advert cards picked by
 * index, and the face of the OK button. Each picture is made at its logical size times the screen
 * scale with the device pixel ratio set, so all drawing is in logical pixels and stays sharp on
 * dense screens. Random details come from QRandomGenerator objects with fixed seeds, so each call
 * draws the same picture. The advert cards share a frame (a gradient with an accent strip at the
 * bottom) and a text helper that puts kind, name, slogan and contact at fixed heights to the right
 * of each card's drawing.
 */
#include "app/SplashArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {

// Sizes are pixel sizes, so the text matches the drawings in logical pixels whatever the screen's
// DPI.
QFont ArtFont(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Shrinks the font until the text fits the width.
QFont FittedFont(QFont font, const QString &text, int width)
{
    // Shrinks one pixel at a time and stops at 8 pixels, so a very long text can still be wider
    // than the box.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void DrawFittedLine(QPainter &p, const QFont &font, const QColor &color, const QRect &box,
                    const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Only the font shrinks; the box and the alignment stay, so a fitted line keeps its place.
    p.setFont(FittedFont(font, text, box.width()));
    p.setPen(color);
    p.drawText(box, int(align), text);
}

void DrawCompassRose(QPainter &p, QPointF centre, double radius)
{
    // All points below are relative to the centre; restore undoes the translation, pen and brush.
    p.save();
    p.translate(centre);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(), radius + 3, radius + 3);
    // Eight points clockwise from north, 45° apart: even indices are the long main points, odd
    // ones the short points between them at 0.55 of the radius.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        const double length = i % 2 == 0 ? radius : radius * 0.55;
        // With y growing downward, the negated cosine makes angle 0 point straight up. side is
        // perpendicular to the point's direction, so the two triangles make the point's light half
        // and shaded half.
        const QPointF tip(std::sin(angle) * length, -std::cos(angle) * length);
        const QPointF side(std::cos(angle) * radius * 0.18, std::sin(angle) * radius * 0.18);
        QPainterPath left, right;
        left.moveTo(0, 0);
        left.lineTo(tip);
        left.lineTo(side);
        left.closeSubpath();
        right.moveTo(0, 0);
        right.lineTo(tip);
        right.lineTo(-side);
        right.closeSubpath();
        // Only the north point is red; the left half of each point is lighter than the right, for
        // a raised look.
        const bool north = i == 0;
        p.setBrush(north ? QColor(235, 70, 60) : QColor(255, 255, 255));
        p.drawPath(left);
        p.setBrush(north ? QColor(170, 40, 35) : QColor(180, 200, 230));
        p.drawPath(right);
    }
    // The hub covers the spot where all sixteen triangles meet.
    p.setBrush(QColor(20, 50, 95));
    p.drawEllipse(QPointF(), radius * 0.14, radius * 0.14);
    p.restore();
}

// A faint street map behind everything: blocks, a few avenues and the river.
void DrawStreetPattern(QPainter &p, const QRect &area)
{
    // A fixed seed gives the same street pattern on every call.
    QRandomGenerator random(1804);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Near-vertical streets every 22 to 39 pixels, each shifted −30 to 29 pixels at the bottom;
    // the horizontal ones are every 18 to 31 pixels and tilt −20 to 19.
    for (int x = area.left() + 10; x < area.right(); x += 22 + random.bounded(18))
        p.drawLine(QPointF(x, area.top()), QPointF(x + random.bounded(-30, 30), area.bottom()));
    for (int y = area.top() + 8; y < area.bottom(); y += 18 + random.bounded(14))
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y + random.bounded(-20, 20)));
    p.setPen(QPen(QColor(255, 255, 255, 38), 3));
    // Two wider, brighter diagonal avenues at fixed offsets cross the thin grid.
    p.drawLine(area.topLeft() + QPoint(40, 0), area.bottomRight() - QPoint(180, 0));
    p.drawLine(QPoint(area.left(), area.bottom() - 60), QPoint(area.right(), area.top() + 90));

    QPainterPath river;
    // The river enters on the left 150 pixels down and leaves on the right at 200; the two control
    // points give it its bend.
    river.moveTo(area.left(), area.top() + 150);
    river.cubicTo(area.left() + 150, area.top() + 90, area.left() + 300, area.top() + 260, area.right(),
                  area.top() + 200);
    p.setPen(QPen(QColor(120, 190, 255, 45), 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    p.restore();
}

void DrawSkyline(QPainter &p, int width, int baseY)
{
    // The skyline has its own seed, so it stays the same on every call and does not depend on the
    // street pattern's draws.
    QRandomGenerator random(2024);
    const QColor far(28, 42, 78);
    const QColor near(10, 18, 38);

    // A far row of blocks, then the nearer row with lit windows.
    for (int x = -10; x < width;) {
        const int w = 20 + random.bounded(30);
        const int h = 16 + random.bounded(24);
        p.fillRect(QRect(x, baseY - h - 8, w, h + 8), far);
        x += w - 2;
    }

    // Landmarks: the television tower and the cathedral with its dome.
    p.setPen(Qt::NoPen);
    p.setBrush(near);
    // The landmarks are drawn before the near row, and that row leaves gaps around them so they
    // are not covered.
    const int towerX = 238;
    QPolygonF tower;
    tower << QPointF(towerX - 5, baseY) << QPointF(towerX - 1.5, baseY - 36)
          << QPointF(towerX + 1.5, baseY - 36) << QPointF(towerX + 5, baseY);
    p.drawPolygon(tower);
    p.drawEllipse(QPointF(towerX, baseY - 33), 5, 3);
    p.fillRect(QRectF(towerX - 0.75, baseY - 46, 1.5, 12), near);
    p.setBrush(QColor(255, 80, 70));
    // A red light on top of the mast.
    p.drawEllipse(QPointF(towerX, baseY - 46.5), 1.6, 1.6);

    p.setBrush(near);
    const int churchX = 360;
    p.drawRect(QRect(churchX - 14, baseY - 24, 28, 24));
    p.drawEllipse(QRect(churchX - 9, baseY - 36, 18, 20));
    p.fillRect(QRect(churchX - 1, baseY - 45, 2, 10), near);
    p.fillRect(QRect(churchX - 3, baseY - 42, 6, 2), near);
    p.setBrush(QColor(255, 205, 110, 190));
    // The lit doorway in the cathedral's wall.
    p.drawRoundedRect(QRect(churchX - 3, baseY - 18, 6, 10), 3, 3);

    for (int x = -6; x < width;) {
        const int w = 16 + random.bounded(26);
        const int h = 10 + random.bounded(22);
        // Skips a building whose centre is within 14 pixels of the tower or 24 of the cathedral.
        // For example x 220 with w 30 has its centre at 235, 3 from the tower, so it is skipped
        // and x moves on by 30.
        if (std::abs(x + w / 2 - towerX) < 14 || std::abs(x + w / 2 - churchX) < 24) {
            x += w;
            continue;
        }
        const QRect building(x, baseY - h, w, h);
        p.fillRect(building, near);
        // The chimney and window draws also advance the generator, so changing either changes the
        // size of every building after it.
        if (random.bounded(3) == 0)
            p.fillRect(QRect(x + w / 3, baseY - h - 4, 3, 4), near); // chimney
        // Windows sit on a grid 5 wide and 6 high, 2×3 pixels each. About 32% are lit, with alpha
        // 150 to 249.
        for (int wy = building.top() + 4; wy < baseY - 4; wy += 6) {
            for (int wx = building.left() + 3; wx < building.right() - 3; wx += 5) {
                if (random.bounded(100) < 32)
                    p.fillRect(QRect(wx, wy, 2, 3), QColor(255, 214, 120, 150 + random.bounded(100)));
            }
        }
        // Gaps of 0 to 2 pixels between near buildings.
        x += w + random.bounded(3);
    }
    p.fillRect(QRect(0, baseY, width, 2), near);
}

void DrawAdvertFrame(QPainter &p, const QRect &area, const QColor &top, const QColor &bottom,
                     const QColor &accent)
{
    // Vertical gradient from the top colour to the bottom colour.
    QLinearGradient background(area.topLeft(), area.bottomLeft());
    background.setColorAt(0, top);
    background.setColorAt(1, bottom);
    p.fillRect(area, background);
    // bottom() is the last row, so the accent strip covers the last 22 rows of the area, under the
    // contact line.
    p.fillRect(QRect(area.left(), area.bottom() - 21, area.width(), 22), accent);
}

// A picture of that size in logical pixels, with scale times as many device pixels each way:
// painters draw on it in logical pixels, and it shows sharp on a screen of that pixel ratio.
QImage ScaledPicture(const QSize &size, qreal scale)
{
    // QSize times qreal rounds each side: 572×434 at scale 1.5 gives 858×651 device pixels.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, a painter on the image works in logical pixels, and a widget draws the
    // image at its logical size.
    image.setDevicePixelRatio(scale);
    return image;
}

QImage NewPicture(const QSize &size, qreal scale)
{
    QImage image = ScaledPicture(size, scale);
    // A new QImage's pixels are not initialised, so the cards start white. The background covers
    // itself with the sky, and the button fills with transparent.
    image.fill(Qt::white);
    return image;
}

// A card's four text lines, top to bottom.
struct AdvertText
{
    QString kind;
    QString name;
    QString slogan;
    QString contact;
};

void DrawAdvertText(QPainter &p, const QRect &textArea, const AdvertText &text, const QColor &kindColor,
                    const QColor &nameColor, const QColor &sloganColor, const QColor &contactColor,
                    int fullWidth)
{
    // Fixed rows in the text column: the kind at y 12, the name at y 28, the slogan from y 62. The
    // two single lines shrink to fit the column's width.
    DrawFittedLine(p, ArtFont(12, false, true), kindColor, QRect(textArea.left(), 12, textArea.width(), 16),
                   text.kind);
    DrawFittedLine(p, ArtFont(22, true), nameColor, QRect(textArea.left(), 28, textArea.width(), 30),
                   text.name);
    p.setFont(ArtFont(12));
    p.setPen(sloganColor);
    // The slogan is wrapped at word boundaries at a fixed 12-pixel size instead of being shrunk.
    p.drawText(QRect(textArea.left(), 62, textArea.width(), 52),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.slogan);
    // The contact line uses the full card width less 6 pixels on each side, centred in a 21-pixel
    // box ending at y 143; fullWidth lets it reach past the text column.
    DrawFittedLine(p, ArtFont(11, true), contactColor, QRect(6, 143 - 21, fullWidth - 12, 21), text.contact,
                   Qt::AlignCenter);
}

QImage CoffeeAdvert(qreal scale)
{
    // Every card is AdvertPictureSize in logical pixels, drawn at the given scale.
    const QRect area(QPoint(), AdvertPictureSize);
    QImage image = NewPicture(AdvertPictureSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The accent is the same brown as the cup's outline, so the contact strip matches the drawing.
    DrawAdvertFrame(p, area, QColor(255, 246, 232), QColor(240, 207, 160), QColor(109, 63, 31));

    // Cup on a saucer with rising steam.
    const QColor brown(109, 63, 31);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    // Saucer first, then cup, handle, coffee surface, steam and beans; later shapes cover earlier
    // ones, so the order matters.
    p.drawEllipse(QRectF(12, 92, 82, 16));
    p.setBrush(QColor(226, 200, 168));
    p.drawEllipse(QRectF(22, 95, 62, 9));
    QPainterPath cup;
    cup.moveTo(24, 52);
    cup.lineTo(80, 52);
    cup.cubicTo(80, 80, 72, 98, 52, 99);
    cup.cubicTo(32, 98, 24, 80, 24, 52);
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QPen(brown, 2));
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: from −100° through 0° to 100°, an arc bulging
    // right, which is the handle.
    p.drawArc(QRectF(72, 60, 20, 20), -100 * 16, 200 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 52, 24));
    // The coffee surface is drawn after the cup, so it covers the outline of the cup's rim.
    p.drawEllipse(QRectF(26, 48, 52, 9));
    p.setBrush(QColor(205, 160, 110));
    p.drawEllipse(QRectF(42, 50, 18, 4));
    p.setPen(QPen(QColor(150, 110, 80, 150), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        const double x = 38 + i * 13;
        steam.moveTo(x, 44);
        // Each wisp of steam is an S curve from y 44 up to y 14; the wisps are 13 pixels apart.
        steam.cubicTo(x - 8, 36, x + 8, 28, x, 14);
        p.drawPath(steam);
    }
    p.setPen(QPen(brown, 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(40 + i * 9, 70, 5, 7)); // beans pattern on the cup
    // The text column starts at x 104, right of the cup.
    DrawAdvertText(p, QRect(104, 0, 160, 143),
                   {QStringLiteral("кофейня"), QStringLiteral("«Ратуша»"),
                    QStringLiteral("Свежая обжарка каждый день. Десерты к кофе!"),
                    QStringLiteral("пл. Ратушная, 3  •  тел. 22-14-05")},
                   QColor(150, 95, 55), brown, QColor(90, 60, 40), QColor(255, 236, 205), area.width());
    return image;
}

QImage BookAdvert(qreal scale)
{
    const QRect area(QPoint(), AdvertPictureSize);
    QImage image = NewPicture(AdvertPictureSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor navy(28, 64, 120);
    DrawAdvertFrame(p, area, QColor(236, 244, 253), QColor(196, 218, 244), navy);

    // A stack of books with an open one on top.
    struct Book
    {
        QRectF rect;
        QColor color;
    };
    // Books listed from the bottom up, so each later one is drawn over the one below.
    const Book books[] = {
        {{10, 92, 88, 15}, QColor(180, 52, 48)},
        {{16, 78, 78, 14}, QColor(46, 120, 88)},
        {{12, 64, 84, 14}, QColor(214, 160, 40)},
        {{18, 51, 74, 13}, QColor(60, 92, 170)},
    };
    for (const Book &book : books) {
        p.setPen(QPen(book.color.darker(140), 1));
        p.setBrush(book.color);
        p.drawRoundedRect(book.rect, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 248, 230));
        // A cream strip near the right end stands for the pages, and a pale line near the left for
        // a highlight on the spine.
        p.drawRect(QRectF(book.rect.right() - 6, book.rect.top() + 2, 4, book.rect.height() - 4));
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawRect(QRectF(book.rect.left() + 10, book.rect.top() + 3, 2, book.rect.height() - 6));
    }
    QPainterPath open;
    // The open book's two pages meet at x 55 and are traced as one closed outline; the fold line
    // is drawn separately.
    open.moveTo(55, 48);
    open.cubicTo(45, 38, 28, 38, 16, 42);
    open.lineTo(16, 22);
    open.cubicTo(28, 18, 45, 18, 55, 28);
    open.cubicTo(65, 18, 82, 18, 94, 22);
    open.lineTo(94, 42);
    open.cubicTo(82, 38, 65, 38, 55, 48);
    open.closeSubpath();
    p.setPen(QPen(navy, 1.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(open);
    p.drawLine(QPointF(55, 28), QPointF(55, 48));
    p.setPen(QPen(QColor(140, 160, 190), 1));
    for (int i = 0; i < 3; ++i) {
        // Three lines of print on each page, sloping down toward the fold.
        p.drawLine(QPointF(22, 28 + i * 4), QPointF(49, 30 + i * 4));
        p.drawLine(QPointF(61, 30 + i * 4), QPointF(88, 28 + i * 4));
    }
    DrawAdvertText(p, QRect(106, 0, 158, 143),
                   {QStringLiteral("книжный дом"), QStringLiteral("«Переплёт»"),
                    QStringLiteral("Более 20 000 книг, канцтовары и подарки"),
                    QStringLiteral("ул. Соборная, 14  •  тел. 31-70-20")},
                   QColor(70, 100, 150), navy, QColor(40, 60, 90), QColor(225, 236, 252), area.width());
    return image;
}

QImage TaxiAdvert(qreal scale)
{
    const QRect area(QPoint(), AdvertPictureSize);
    QImage image = NewPicture(AdvertPictureSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor yellow(255, 204, 0);
    DrawAdvertFrame(p, area, QColor(40, 40, 50), QColor(20, 20, 28), yellow);

    // Blurred city lights behind the car.
    QRandomGenerator random(77);
    const QColor lights[] = {QColor(255, 210, 120), QColor(255, 240, 200), QColor(255, 150, 90),
                             QColor(140, 190, 255)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        // 16 glows with centres at x 6 to 109 and y 8 to 57, and radii of 4 to 9.
        const QPointF at(6 + random.bounded(104), 8 + random.bounded(50));
        const double r = 4 + random.bounded(6);
        // The colour is drawn from the generator before the alpha, so reordering these draws
        // changes every later light.
        QColor light = lights[random.bounded(4)];
        QRadialGradient glow(at, r);
        // Alpha 70 to 129 at the centre, half of it at 70% of the radius, fading to 0 at the edge.
        light.setAlpha(70 + random.bounded(60));
        glow.setColorAt(0, light);
        glow.setColorAt(0.7, QColor(light.red(), light.green(), light.blue(), light.alpha() / 2));
        glow.setColorAt(1, QColor(light.red(), light.green(), light.blue(), 0));
        p.setBrush(glow);
        p.drawEllipse(at, r, r);
    }
    p.fillRect(QRectF(0, 103, 116, 2), QColor(90, 90, 100)); // the road

    QPainterPath body;
    // The car's outline runs from the rear bottom up over the roof and down to the front bottom;
    // closeSubpath draws the underside.
    body.moveTo(8, 92);
    body.lineTo(8, 80);
    body.cubicTo(8, 74, 14, 72, 22, 71);
    body.lineTo(32, 58);
    body.cubicTo(35, 54, 40, 53, 46, 53);
    body.lineTo(72, 53);
    body.cubicTo(78, 53, 82, 55, 86, 60);
    body.lineTo(94, 71);
    body.cubicTo(102, 72, 106, 75, 106, 82);
    body.lineTo(106, 92);
    body.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(yellow);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 200, 240));
    QPolygonF windowFront, windowBack;
    windowFront << QPointF(61, 57) << QPointF(78, 57) << QPointF(86, 70) << QPointF(61, 70);
    windowBack << QPointF(38, 57) << QPointF(57, 57) << QPointF(57, 70) << QPointF(30, 70);
    p.drawPolygon(windowFront);
    p.drawPolygon(windowBack);
    // Twelve 7.5-pixel squares alternating between two rows make the checker band from x 14 to x
    // 104.
    for (int i = 0; i < 12; ++i)
        p.fillRect(QRectF(14 + i * 7.5, 76 + (i % 2) * 4, 7.5, 4), Qt::black); // checker band
    // Dark roof sign; its 6-pixel text is centred in the same rectangle.
    p.fillRect(QRectF(46, 46, 22, 7), QColor(30, 30, 30));
    p.setPen(yellow);
    p.setFont(ArtFont(6, true));
    p.drawText(QRectF(46, 46, 22, 7), Qt::AlignCenter, QStringLiteral("ТАКСИ"));
    p.setPen(QPen(QColor(30, 30, 30), 3));
    p.setBrush(QColor(60, 60, 60));
    // Tyres with a dark outline, then light hubs drawn over them.
    p.drawEllipse(QPointF(30, 93), 10, 10);
    p.drawEllipse(QPointF(86, 93), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(30, 93), 4, 4);
    p.drawEllipse(QPointF(86, 93), 4, 4);
    p.setBrush(QColor(255, 250, 200));
    p.drawEllipse(QPointF(104, 78), 3, 2.5);
    // The headlight beam fades out from the lamp at x 104 to x 135, reaching into the text column,
    // whose text is drawn later on top of it.
    QLinearGradient beam(104, 78, 135, 78);
    beam.setColorAt(0, QColor(255, 250, 200, 150));
    beam.setColorAt(1, QColor(255, 250, 200, 0));
    p.setBrush(beam);
    QPolygonF light;
    light << QPointF(104, 76) << QPointF(135, 68) << QPointF(135, 90) << QPointF(104, 80);
    p.drawPolygon(light);

    DrawAdvertText(p, QRect(118, 0, 146, 143),
                   {QStringLiteral("такси"), QStringLiteral("«Верхние огни»"),
                    QStringLiteral("Круглосуточно, по городу и в аэропорт"),
                    QStringLiteral("закажите: 55-55-55")},
                   yellow, QColor(255, 255, 255), QColor(220, 220, 220), QColor(20, 20, 28), area.width());
    return image;
}

QImage FlowerAdvert(qreal scale)
{
    const QRect area(QPoint(), AdvertPictureSize);
    QImage image = NewPicture(AdvertPictureSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lilac(112, 62, 150);
    DrawAdvertFrame(p, area, QColor(249, 242, 252), QColor(228, 210, 242), lilac);

    // A bouquet of lilac sprays in a vase.
    p.setPen(QPen(QColor(70, 130, 60), 2));
    // All five stems start from one point that the vase, drawn last, covers.
    const QPointF stemBase(55, 88);
    const QPointF heads[] = {{30, 40}, {55, 28}, {80, 40}, {42, 58}, {68, 56}};
    for (const QPointF &head : heads)
        p.drawLine(stemBase, head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 160, 70));
    p.drawEllipse(QRectF(18, 62, 24, 10));
    p.drawEllipse(QRectF(70, 64, 24, 10));
    // A fixed seed makes the sprays look the same on every call.
    QRandomGenerator random(5);
    const QColor petals[] = {QColor(170, 110, 210), QColor(200, 150, 230), QColor(140, 80, 190),
                             QColor(230, 190, 240)};
    for (const QPointF &head : heads) {
        for (int i = 0; i < 26; ++i) {
            // 26 petals per head at a random angle and a distance under 11, stretched 1.3 times
            // vertically so the sprays stand upright.
            const double angle = random.bounded(2 * std::numbers::pi);
            const double distance = random.bounded(11.0);
            const QPointF at = head + QPointF(std::cos(angle) * distance, std::sin(angle) * distance * 1.3);
            p.setBrush(petals[random.bounded(4)]);
            p.drawEllipse(at, 3.2, 3.2);
        }
    }
    QPainterPath vase;
    vase.moveTo(40, 84);
    vase.lineTo(70, 84);
    vase.cubicTo(74, 96, 70, 108, 64, 112);
    vase.lineTo(46, 112);
    vase.cubicTo(40, 108, 36, 96, 40, 84);
    // Horizontal gradient across the vase, lighter in the middle, for a glass look.
    QLinearGradient glass(40, 0, 70, 0);
    glass.setColorAt(0, QColor(120, 170, 220, 200));
    glass.setColorAt(0.5, QColor(200, 230, 255, 200));
    glass.setColorAt(1, QColor(120, 170, 220, 200));
    p.setBrush(glass);
    p.setPen(QPen(QColor(80, 120, 170), 1));
    p.drawPath(vase);

    DrawAdvertText(p, QRect(106, 0, 158, 143),
                   {QStringLiteral("цветочная лавка"), QStringLiteral("«Сирень»"),
                    QStringLiteral("Букеты к любому празднику с доставкой за час"),
                    QStringLiteral("ул. Садовая, 7  •  тел. 40-12-12")},
                   QColor(140, 90, 170), lilac, QColor(80, 50, 100), QColor(248, 238, 252), area.width());
    return image;
}

} // namespace

// Background of 572×434 logical pixels, painted in layers that cover the ones before: sky, low
// glow, street pattern, stars, skyline, then the title band with its compass and text.
QImage SplashBackgroundPicture(qreal scale)
{
    const QRect area(0, 0, 572, 434);
    QImage image = ScaledPicture(area.size(), scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, area.height());
    sky.setColorAt(0.0, QColor(10, 30, 68));
    sky.setColorAt(0.45, QColor(27, 70, 130));
    sky.setColorAt(0.78, QColor(92, 88, 150));
    sky.setColorAt(0.9, QColor(220, 122, 88));
    sky.setColorAt(1.0, QColor(250, 178, 105));
    p.fillRect(area, sky);

    // A warm glow centred near the bottom right corner, fading out 240 pixels away.
    QRadialGradient glow(QPointF(430, 430), 240);
    glow.setColorAt(0, QColor(255, 190, 120, 110));
    glow.setColorAt(1, QColor(255, 190, 120, 0));
    p.fillRect(area, glow);

    DrawStreetPattern(p, area);

    QRandomGenerator random(9);
    p.setPen(Qt::NoPen);
    // 60 stars in the top 200 pixels, with radius 0.3 to 1.5 and alpha 60 to 179.
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(255, 255, 255, 60 + random.bounded(120)));
        const double r = random.bounded(1.2) + 0.3;
        p.drawEllipse(QPointF(random.bounded(572), random.bounded(200)), r, r);
    }

    // The base line is the picture's height, so the skyline stands on the bottom edge.
    DrawSkyline(p, area.width(), area.height());

    // Title band.
    QLinearGradient band(0, 0, 0, 48);
    band.setColorAt(0, QColor(6, 20, 48, 200));
    band.setColorAt(1, QColor(6, 20, 48, 0));
    p.fillRect(QRect(0, 0, area.width(), 48), band);
    DrawCompassRose(p, QPointF(27, 25), 15);
    p.setFont(ArtFont(21, true));
    // The title is drawn twice, the dark copy first and one pixel lower right, as a shadow.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QPoint(53, 33), QStringLiteral("ГИС Верхнеград"));
    p.setPen(Qt::white);
    p.drawText(QPoint(52, 32), QStringLiteral("ГИС Верхнеград"));
    p.setFont(ArtFont(13, false, true));
    p.setPen(QColor(190, 214, 248));
    // The subtitle is right-aligned in a box ending at x 560, where the rule below also ends.
    p.drawText(QRect(250, 14, 310, 24), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("электронный справочник «Ориентир»"));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(52, 41), QPointF(560, 41));
    return image;
}

QImage AdvertPicture(int index, qreal scale)
{
    // Indices 0 to 3 pick a card; any other index gives a null QImage.
    switch (index) {
    case 0:
        return CoffeeAdvert(scale);
    case 1:
        return BookAdvert(scale);
    case 2:
        return TaxiAdvert(scale);
    case 3:
        return FlowerAdvert(scale);
    default:
        return QImage();
    }
}

QImage OkButtonPicture(qreal scale)
{
    // A transparent fill, so whatever lies under the button shows at its rounded corners.
    QImage image = ScaledPicture(QSize(90, 24), scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 24);
    face.setColorAt(0, QColor(126, 206, 108));
    face.setColorAt(0.5, QColor(76, 170, 70));
    face.setColorAt(1, QColor(46, 128, 48));
    p.setPen(QPen(QColor(28, 88, 32), 1));
    p.setBrush(face);
    // The half-pixel offset puts the 1-pixel outline on whole pixels so it stays crisp, and the
    // 89×23 rectangle fits inside the 90×24 picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, 89, 23), 5, 5);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(6, 2), QPointF(84, 2));

    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    // A tick left of the label, with round caps and joins.
    tick << QPointF(27, 12.5) << QPointF(31.5, 17) << QPointF(39, 7.5);
    p.drawPolyline(tick);
    p.setFont(ArtFont(13, true));
    // A dark shadow copy of the label one pixel lower right, then the white one over it.
    p.setPen(QColor(0, 60, 0, 120));
    p.drawText(QRect(44, 1, 30, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OK"));
    p.setPen(Qt::white);
    p.drawText(QRect(43, 0, 30, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OK"));
    return image;
}
