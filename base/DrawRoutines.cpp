/*
 * Drawing helpers that paint onto a caller's QPainter using the edge-based TRect coordinates.
 * Gradients and shaded buttons are built from single-pixel strips drawn by FillLine, whose
 * end-exclusive rule decides which columns and rows each routine touches. Each routine returns at
 * once on a null painter, but DrawShadedButton checks its colour and DrawBlobPicture checks its
 * bytes first, so those two can throw even without a painter.
 */
#include "base/DrawRoutines.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {

// A horizontal or vertical line from (x1, y1) towards (x2, y2) without its end point; a line whose
// ends coincide sets that one pixel.
void FillLine(QPainter *painter, int x1, int y1, int x2, int y2, const QColor &color)
{
    // The span runs from the start point up to, but not including, the end point, in either
    // direction: from (5, 2) to (1, 2) it covers columns 2..5 as QRect(2, 2, 4, 1).
    QRect span;
    if (x1 == x2 && y1 == y2)
        span = QRect(x1, y1, 1, 1);
    else if (y1 == y2)
        span = x2 > x1 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1);
    else
        span = y2 > y1 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2);
    painter->fillRect(span, color);
}

struct ByteColor
{
    int red, green, blue;

    QColor toQColor() const { return QColor(red, green, blue); }
    void darken()
    {
        // Adding 255 and keeping the low byte lowers the channel by one, so 0 wraps round to 255.
        red = (red + 255) & 0xFF;
        green = (green + 255) & 0xFF;
        blue = (blue + 255) & 0xFF;
    }
};

} // namespace

TColor AdjustColor(TColor color, int delta)
{
    const auto clamp = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return (color & 0xFF000000u) | RgbColor(clamp(RedOf(color)), clamp(GreenOf(color)), clamp(BlueOf(color)));
}

void DrawGradientLines(QPainter *painter, const TRect &rect, TColor first, int flags,
                       GradientDirection direction, TColor last)
{
    if (!painter)
        return;
    // Horizontal draws one line per row top..bottom and Vertical one per column left..right; None
    // leaves count at 0 and nothing is drawn.
    int count = 0;
    if (direction == GradientDirection::Horizontal)
        count = rect.bottom - rect.top + 1;
    else if (direction == GradientDirection::Vertical)
        count = rect.right - rect.left + 1;
    if (count <= 0)
        return;

    // Integer division truncates: with red going from 0 to 255 over 10 lines, the step is 25,
    // giving 0, 25 .. 225.
    const int stepRed = (RedOf(last) - RedOf(first)) / count;
    const int stepGreen = (GreenOf(last) - GreenOf(first)) / count;
    const int stepBlue = (BlueOf(last) - BlueOf(first)) / count;
    int red = RedOf(first), green = GreenOf(first), blue = BlueOf(first);

    for (int i = 0; i < count; ++i) {
        // A skipped line still advances the colour, so the remaining lines keep their places in
        // the gradient.
        const bool skip =
            (i == 0 && (flags & GradientSkipFirst)) || (i == count - 1 && (flags & GradientSkipLast));
        if (!skip) {
            const QColor color(red, green, blue);
            if (direction == GradientDirection::Horizontal)
                FillLine(painter, rect.left, rect.top + i, rect.right, rect.top + i, color);
            else
                FillLine(painter, rect.left + i, rect.top, rect.left + i, rect.bottom, color);
        }
        red = (red + stepRed) & 0xFF;
        green = (green + stepGreen) & 0xFF;
        blue = (blue + stepBlue) & 0xFF;
    }
}

void DrawShadedButton(QPainter *painter, const TRect &rect, int steps, TColor color)
{
    if (!painter)
        return;
    if (IsSystemColor(color))
        throw std::range_error("DrawShadedButton needs an explicit colour");

    const ByteColor base{RedOf(color), GreenOf(color), BlueOf(color)};
    painter->fillRect(rect.toQRect(), base.toQColor());

    // Example: left 0, right 20, steps 3 gives n = min(3, 19 / 2) = 3. The left loop shades
    // columns 4 down to 1, with column 1 darkest by four steps; the right loop shades columns 16
    // to 19, with 19 darkest.
    const int n = std::min(steps, (rect.right - rect.left - 1) / 2);
    // Shade lines stay inside the rectangle even when it is narrower than two pixels.
    const auto shadeColumn = [&](int x, const ByteColor &shade) {
        if (x >= rect.left && x < rect.right)
            FillLine(painter, x, rect.top, x, rect.bottom, shade.toQColor());
    };

    ByteColor shade = base;
    // Walking outward from the inner column, each column is one step darker than the one before
    // it; column left itself keeps the base colour.
    for (int x = rect.left + n + 1; x >= rect.left + 1; --x) {
        shade.darken();
        shadeColumn(x, shade);
    }
    shade = base;
    for (int x = rect.right - 1 - n; x <= rect.right - 1; ++x) {
        shade.darken();
        shadeColumn(x, shade);
    }
}

TRotatedFont CreateRotatedFont(const QFont &font, int angle)
{
    // Only the angle is recorded here; the turn is applied when DrawRotatedText draws.
    TRotatedFont rotated{font, angle};
    // Outline glyphs keep their shape when turned.
    rotated.font.setStyleStrategy(QFont::StyleStrategy(rotated.font.styleStrategy() | QFont::PreferOutline));
    return rotated;
}

void DrawRotatedText(QPainter *painter, const TRotatedFont &font, const QString &text, const TRect &rect)
{
    if (!painter)
        return;
    painter->save();
    painter->setFont(font.font);
    const QFontMetrics metrics(font.font, painter->device());
    int x = rect.left;
    int y = rect.top;
    if (!rect.isEmpty()) {
        const int w = metrics.horizontalAdvance(text);
        const int h = metrics.height();
        // Example: a 20 x 100 rectangle at (0, 0) holding text 60 wide and 14 high gives x = (20 -
        // 14 + 1) / 2 = 3 and y = 100 - (100 - 60 + 1) / 2 = 80.
        x = rect.left + (rect.right - rect.left - h + 1) / 2;
        y = rect.bottom - (rect.bottom - rect.top - w + 1) / 2;
        painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
    }
    painter->translate(x, y);
    // Qt turns positive angles clockwise on screen, so negating the angle turns the text
    // counter-clockwise.
    painter->rotate(-font.angle / 10.0);
    painter->drawText(0, metrics.ascent(), text);
    painter->restore();
}

int DrawWrappedText(QPainter *painter, const TRect &rect, const QString &text, bool measureOnly)
{
    if (!painter || text.isEmpty())
        return 0;
    // Brush and background mode are not restored, so they stay set on the painter after the call.
    painter->setBrush(Qt::NoBrush);
    painter->setBackgroundMode(Qt::TransparentMode);
    const QRect area = rect.toQRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const int height = painter->boundingRect(area, flags, text).height();
    if (!measureOnly)
        painter->drawText(area, flags, text);
    return height > 0 ? height + 5 : 0;
}

void DrawBlobPicture(QPainter *painter, const TRect &rect, const QByteArray &bitmapBytes)
{
    QImage picture;
    // The bytes are checked before the painter, so an invalid picture throws even when nothing
    // would be drawn.
    if (!bitmapBytes.startsWith("BM") || !picture.loadFromData(bitmapBytes, "BMP"))
        throw std::runtime_error("The picture is not a valid Windows bitmap");
    if (!painter)
        return;
    const int width = std::min(picture.width(), rect.right - rect.left + 1);
    const int height = std::min(picture.height(), rect.bottom - rect.top + 1);
    if (width <= 0 || height <= 0)
        return;
    painter->drawImage(QPoint(rect.left, rect.top), picture, QRect(0, 0, width, height));
}
