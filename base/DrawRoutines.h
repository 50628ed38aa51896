#pragma once

#include "base/ColorValue.h"

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A rectangle given by its four edges, as the drawing routines take it: a fill covers columns
// left .. right - 1 and rows top .. bottom - 1, a line from (x1, y) to (x2, y) leaves (x2, y) out.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static TRect fromQRect(const QRect &rect)
    {
        return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// Adds delta to each of red, green and blue, clamping each to 0..255; the fourth byte stays.
TColor AdjustColor(TColor color, int delta);

enum GradientFlag : int {
    GradientSkipFirst = 1, // leave out the first line
    GradientSkipLast = 2,  // leave out the last line
};

enum class GradientDirection : int {
    None = 0,
    Horizontal = 1, // bottom - top + 1 horizontal lines, the first from (left, top) to (right, top)
    Vertical = 2,   // right - left + 1 vertical lines, the first from (left, top) to (left, bottom)
};

// Lines whose colour steps from first towards last by (last - first) div count per channel
// (each channel kept in one byte), so the last colour itself is never reached.
void DrawGradientLines(QPainter *painter, const TRect &rect, TColor first, int flags,
                       GradientDirection direction, TColor last);

// Fills the rectangle with colour and darkens it by one step per pixel over the n + 1 columns at
// the left and right edges, n = min(steps, (right - left - 1) div 2). A null painter draws
// nothing; a system colour throws std::range_error.
void DrawShadedButton(QPainter *painter, const TRect &rect, int steps, TColor color);

// A font turned by angle tenths of a degree counter-clockwise (900 reads from bottom to top).
struct TRotatedFont
{
    QFont font;
    int angle = 0;
};

TRotatedFont CreateRotatedFont(const QFont &font, int angle);

// Draws the text in the rotated font with the painter's pen. With an empty rectangle the text
// starts at its left-top corner; otherwise it is clipped to the rectangle and, for a quarter turn,
// centred in it: x = left + (width - h + 1) div 2, y = bottom - (height - w + 1) div 2 for a text
// of extent w x h.
void DrawRotatedText(QPainter *painter, const TRotatedFont &font, const QString &text, const TRect &rect);

// Draws (or with measureOnly just measures) the text word-wrapped into the rectangle in the
// painter's font and pen, leaving the brush transparent. Returns the text height + 5, or 0 when
// there is nothing to draw.
int DrawWrappedText(QPainter *painter, const TRect &rect, const QString &text, bool measureOnly);

// Draws a Windows bitmap (the bytes of a .bmp file) with its top-left corner at the rectangle's
// left-top, cutting off its right and bottom parts beyond right - left + 1 and bottom - top + 1.
// Throws std::runtime_error when the bytes are not a bitmap.
void DrawBlobPicture(QPainter *painter, const TRect &rect, const QByteArray &bitmapBytes);
