/*
 * Tests the colour helpers and painting routines. TColor keeps red in its lowest byte, and
 * AdjustColor clamps each channel. Also tested: gradient lines, shaded buttons, rotated and
 * wrapped text, and bitmaps drawn from bytes. Each painting test fills a canvas with Sentinel and
 * treats any pixel that differs as painted; InkBox gives the bounding box of those pixels. The
 * cases show that gradient lines leave their end point unpainted, while DrawBlobPicture counts
 * right - left + 1 columns.
 */
#include "base/DrawRoutines.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QRgb Sentinel = qRgb(1, 254, 3);

QImage Canvas(int width, int height)
{
    // Format_RGB32 makes pixel() return opaque values that compare equal to qRgb results.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Sentinel);
    return image;
}

// The colour after darkening by `steps` with each channel wrapping below 0.
QRgb Darkened(TColor color, int steps)
{
    // The & 0xFF wrap matches DrawShadedButton's darkening: a channel of 1 darkened by 2 gives -1
    // & 0xFF = 255.
    return qRgb((RedOf(color) - steps) & 0xFF, (GreenOf(color) - steps) & 0xFF,
                (BlueOf(color) - steps) & 0xFF);
}

// Bounding box of the pixels that differ from the sentinel.
QRect InkBox(const QImage &image)
{
    // A null QRect united with the first painted pixel becomes that pixel; with nothing painted
    // the box stays null, which the tests check.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Sentinel)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ColorValue, RedByteIsLowestAndRoundTripsThroughQColor)
{
    // Red is the lowest byte, so bytes 0x11, 0x22, 0x33 pack as 0x332211. Below, 225 + 86 * 256 +
    // 78 * 65536 = 5134049.
    EXPECT_EQ(RgbColor(0x11, 0x22, 0x33), 0x332211u);
    EXPECT_EQ(ToQColor(0x4E56E1), QColor(0xE1, 0x56, 0x4E));
    EXPECT_EQ(FromQColor(QColor(225, 86, 78)), 5134049u);
    EXPECT_EQ(FromQColor(ToQColor(16119285)), 16119285u);
    // System colour values are flagged by IsSystemColor, and ToQColor still turns them into a
    // valid QColor.
    EXPECT_TRUE(IsSystemColor(SystemColorValue(SystemColor::ButtonFace)));
    EXPECT_TRUE(ToQColor(SystemColorValue(SystemColor::ButtonFace)).isValid());
}

TEST(AdjustColor, ClampsEachChannelAndKeepsTheFourthByte)
{
    struct Case
    {
        TColor color;
        int delta;
        TColor expected;
    };
    // 255 - 3 * 20 = 195. 0 + 300 clamps to 255. The fourth byte 0x01 passes through unchanged.
    const Case cases[] = {
        {RgbColor(10, 128, 250), 10, RgbColor(20, 138, 255)},
        {RgbColor(10, 128, 250), -20, RgbColor(0, 108, 230)},
        {RgbColor(255, 255, 255), -3 * 20, RgbColor(195, 195, 195)},
        {RgbColor(0, 0, 0), 300, RgbColor(255, 255, 255)},
        {0x01000000u | RgbColor(5, 5, 5), 1, 0x01000000u | RgbColor(6, 6, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(AdjustColor(c.color, c.delta), c.expected);
    }
}

TEST(DrawGradientLines, WhiteToBlackOverThreeHorizontalLinesNeverReachesBlack)
{
    QImage image = Canvas(8, 5);
    QPainter painter(&image);
    // There are bottom - top + 1 = 3 rows, and the step is (0 - 255) / 3 = -85. The rows get 255,
    // 170 and 85, and the last one never reaches black.
    DrawGradientLines(&painter, {1, 0, 5, 2}, RgbColor(255, 255, 255), 0, GradientDirection::Horizontal,
                      RgbColor(0, 0, 0));
    painter.end();
    const int expected[] = {255, 170, 85};
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixel(0, y), Sentinel);
        for (int x = 1; x <= 4; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(expected[y], expected[y], expected[y])) << x;
        EXPECT_EQ(image.pixel(5, y), Sentinel) << "the end point stays unpainted";
    }
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.pixel(x, 3), Sentinel);
}

TEST(DrawGradientLines, FlagsLeaveOutFirstAndLastLine)
{
    struct Case
    {
        int flags;
        bool firstDrawn;
        bool lastDrawn;
    };
    // Flag 1 leaves out the first line, flag 2 the last, and 3 both.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        QImage image = Canvas(6, 6);
        QPainter painter(&image);
        // Vertical: right - left + 1 = 4 lines at x = 0..3, rows 0..3.
        DrawGradientLines(&painter, {0, 0, 3, 4}, RgbColor(0, 100, 200), c.flags, GradientDirection::Vertical,
                          RgbColor(90, 100, 0));
        painter.end();
        // Red steps 90 / 4 = 22 and blue steps -200 / 4 = -50, giving these four columns.
        const QRgb colors[] = {qRgb(0, 100, 200), qRgb(22, 100, 150), qRgb(44, 100, 100), qRgb(66, 100, 50)};
        for (int x = 0; x < 4; ++x) {
            const bool drawn = (x > 0 || c.firstDrawn) && (x < 3 || c.lastDrawn);
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(image.pixel(x, y), drawn ? colors[x] : Sentinel) << x << "," << y;
            EXPECT_EQ(image.pixel(x, 4), Sentinel);
        }
        EXPECT_EQ(image.pixel(4, 0), Sentinel);
    }
}

TEST(DrawGradientLines, StepsTruncateTowardZero)
{
    QImage image = Canvas(3, 4);
    QPainter painter(&image);
    // red 5 -> 0 over 3 lines: step -5 div 3 = -1, not -2.
    DrawGradientLines(&painter, {0, 0, 2, 2}, RgbColor(5, 0, 255), 0, GradientDirection::Horizontal,
                      RgbColor(0, 5, 250));
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(5, 0, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(4, 1, 254));
    EXPECT_EQ(image.pixel(0, 2), qRgb(3, 2, 253));
}

TEST(DrawGradientLines, DegenerateCases)
{
    {
        SCOPED_TRACE("direction 0 draws nothing");
        QImage image = Canvas(4, 4);
        QPainter painter(&image);
        DrawGradientLines(&painter, {0, 0, 4, 4}, 0, 0, GradientDirection::None, 0xFFFFFF);
        painter.end();
        EXPECT_TRUE(InkBox(image).isNull());
    }
    {
        SCOPED_TRACE("a count of 0 draws nothing");
        QImage image = Canvas(4, 4);
        QPainter painter(&image);
        // Bottom 1 above top 2 gives a count of 1 - 2 + 1 = 0, and likewise for left and right in
        // the vertical call.
        DrawGradientLines(&painter, {0, 2, 4, 1}, 0, 0, GradientDirection::Horizontal, 0xFFFFFF);
        DrawGradientLines(&painter, {2, 0, 1, 4}, 0, 0, GradientDirection::Vertical, 0xFFFFFF);
        painter.end();
        EXPECT_TRUE(InkBox(image).isNull());
    }
    {
        SCOPED_TRACE("a line whose ends coincide sets one pixel");
        QImage image = Canvas(4, 4);
        QPainter painter(&image);
        // With start and end equal, one pixel is set even though end points are otherwise left
        // unpainted.
        DrawGradientLines(&painter, {2, 1, 2, 1}, RgbColor(9, 9, 9), 0, GradientDirection::Horizontal, 0);
        painter.end();
        EXPECT_EQ(InkBox(image), QRect(2, 1, 1, 1));
        EXPECT_EQ(image.pixel(2, 1), qRgb(9, 9, 9));
    }
}

TEST(DrawShadedButton, NineByNineWithSixteenStepsOverlapsInTheMiddle)
{
    const TColor color = RgbColor(100, 150, 200);
    QImage image = Canvas(11, 11);
    QPainter painter(&image);
    DrawShadedButton(&painter, {0, 0, 9, 9}, 16, color);
    painter.end();
    // n = 4: the left pass darkens x = 5..1 by 1..5 steps, the right pass x = 4..8 by 1..5 steps.
    const int darkening[9] = {0, 5, 4, 3, 1, 2, 3, 4, 5};
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(image.pixel(x, y), Darkened(color, darkening[x])) << x << "," << y;
    // Column 9 and row 9 stay untouched, so right and bottom are exclusive here.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(image.pixel(9, i), Sentinel);
        EXPECT_EQ(image.pixel(i, 9), Sentinel);
    }
}

TEST(DrawShadedButton, ShadingTable)
{
    struct Case
    {
        const char *name;
        TRect rect;
        int steps;
        TColor color;
        int imageWidth;
        std::vector<int> darkening; // per column from 0; -1 = untouched
    };
    const Case cases[] = {
        {"few steps on a wide panel",
         {0, 0, 12, 3},
         2,
         RgbColor(200, 200, 200),
         13,
         {0, 3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3, -1}},
        {"channels at 0 wrap to 255", {0, 0, 4, 3}, 16, RgbColor(1, 0, 10), 5, {0, 2, 1, 2, -1}},
        {"rectangle not at the left edge",
         {3, 0, 8, 2},
         16,
         RgbColor(50, 60, 70),
         9,
         {-1, -1, -1, 0, 3, 1, 2, 3, -1}},
        {"one pixel wide stays inside", {2, 0, 3, 2}, 16, RgbColor(50, 60, 70), 4, {-1, -1, 1, -1}},
        {"no steps", {0, 0, 5, 2}, 0, RgbColor(50, 60, 70), 6, {0, 1, 0, 0, 1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(c.imageWidth, c.rect.bottom + 1);
        QPainter painter(&image);
        DrawShadedButton(&painter, c.rect, c.steps, c.color);
        painter.end();
        for (int x = 0; x < c.imageWidth; ++x) {
            for (int y = 0; y <= c.rect.bottom; ++y) {
                // Only rows top to bottom - 1 are painted in the columns marked 0 or more.
                const bool inside = c.darkening[x] >= 0 && y >= c.rect.top && y < c.rect.bottom;
                EXPECT_EQ(image.pixel(x, y), inside ? Darkened(c.color, c.darkening[x]) : Sentinel)
                    << x << "," << y;
            }
        }
    }
}

TEST(DrawShadedButton, SystemColourIsARangeErrorButNoPainterDrawsNothing)
{
    QImage image = Canvas(4, 4);
    QPainter painter(&image);
    EXPECT_THROW(DrawShadedButton(&painter, {0, 0, 4, 4}, 16, SystemColorValue(SystemColor::ButtonFace)),
                 std::range_error);
    painter.end();
    EXPECT_TRUE(InkBox(image).isNull());
    // With a null painter the call returns before the system-colour check that throws
    // std::range_error.
    EXPECT_NO_THROW(DrawShadedButton(nullptr, {0, 0, 4, 4}, 16, SystemColorValue(SystemColor::ButtonFace)));
}

class RotatedTextTest : public ::testing::Test
{
protected:
    RotatedTextTest()
    {
        QFont base(QStringLiteral("Arial"));
        base.setPixelSize(13);
        base.setBold(true);
        font = CreateRotatedFont(base, 900);
    }
    TRotatedFont font;
};

TEST_F(RotatedTextTest, QuarterTurnIsCentredAndReadsUpwards)
{
    const QString text = QStringLiteral("Список предприятий");
    QImage image = Canvas(30, 300);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const TRect rect{5, 10, 25, 290};
    DrawRotatedText(&painter, font, text, rect);
    const QFontMetrics metrics(font.font, &image);
    painter.end();

    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // The text's height h is centred across the width and its advance w along the height. It
    // starts at the bottom and rises by w. The ink box allows one pixel of slack on each side.
    const int x = rect.left + (rect.right - rect.left - h + 1) / 2;
    const int y = rect.bottom - (rect.bottom - rect.top - w + 1) / 2;
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 4 * ink.width()) << "the text runs vertically";
    EXPECT_TRUE(QRect(x - 1, y - w - 1, h + 2, w + 2).contains(ink));
    // Centred: the ink's middle lies near the rectangle's middle.
    EXPECT_NEAR(ink.center().y(), (rect.top + rect.bottom) / 2, 8);
    EXPECT_NEAR(ink.center().x(), (rect.left + rect.right) / 2, 4);
}

TEST_F(RotatedTextTest, FirstLetterIsAtTheBottom)
{
    QImage image = Canvas(30, 200);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The trailing spaces push the centred string's single letter toward one end. Ink in the lower
    // half of the 200 rows shows the text starts at the bottom.
    const QString text = QStringLiteral("W") + QString(20, u' ');
    DrawRotatedText(&painter, font, text, {0, 0, 30, 200});
    painter.end();
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.top(), 100);
}

TEST_F(RotatedTextTest, ClippedToTheRectangleAndDrawnAtTheCornerWhenEmpty)
{
    {
        SCOPED_TRACE("clipped");
        QImage image = Canvas(40, 60);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const TRect rect{10, 20, 30, 40};
        DrawRotatedText(&painter, font, QStringLiteral("a long caption that does not fit"), rect);
        painter.end();
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(rect.toQRect().contains(ink));
        // The caption is longer than the 20-pixel height, so its ink is cut at the rectangle's top
        // edge.
        EXPECT_EQ(ink.top(), 20) << "the text fills the rectangle's whole height";
    }
    {
        SCOPED_TRACE("empty rectangle: the text starts at its corner and rises");
        QImage image = Canvas(40, 200);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // With a zero-size rectangle the text starts at the corner (10, 150), lies within one line
        // height to the right, and rises above 150.
        DrawRotatedText(&painter, font, QStringLiteral("Текст"), {10, 150, 10, 150});
        const QFontMetrics metrics(font.font, &image);
        painter.end();
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.left(), 10);
        EXPECT_LE(ink.right(), 10 + metrics.height());
        EXPECT_LE(ink.bottom(), 150);
        EXPECT_GT(ink.height(), ink.width());
    }
}

TEST(DrawWrappedText, MeasuresWithoutPaintingAndWrapsAtWords)
{
    QImage image = Canvas(200, 200);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::red);
    const QFontMetrics metrics(font, &image);
    const QString text = QStringLiteral("Одно два три четыре");
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral("четыре"));

    // Measuring paints nothing and returns the height. The checks subtract 5, so the returned
    // value is taken to include 5 pixels beyond the text. The brush is left as NoBrush.
    const int oneLine = DrawWrappedText(&painter, {0, 0, 200, 200}, text, true);
    // The width fits only the longest word plus 2 pixels, so the words wrap onto at least three
    // lines.
    const int narrow = DrawWrappedText(&painter, {0, 0, wordWidth + 2, 200}, text, true);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    EXPECT_TRUE(InkBox(image).isNull()) << "measuring paints nothing";
    EXPECT_GE(oneLine - 5, metrics.height());
    EXPECT_LT(oneLine - 5, 2 * metrics.height());
    EXPECT_GE(narrow - 5, 3 * metrics.lineSpacing());
    // Empty text returns 0, without the extra 5.
    EXPECT_EQ(DrawWrappedText(&painter, {0, 0, 100, 100}, QString(), true), 0);

    const TRect box{20, 30, 20 + wordWidth + 2, 30 + metrics.height() * 2};
    // Drawing returns the same height as measuring, even though the box holds only two lines and
    // the rest is clipped.
    const int drawn = DrawWrappedText(&painter, box, text, false);
    painter.end();
    EXPECT_EQ(drawn, narrow);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.toQRect().contains(ink)) << "lines below the rectangle are clipped";
    EXPECT_GT(ink.height(), metrics.height()) << "more than one line";
}

// The picture is encoded as BMP in memory, which is the byte format DrawBlobPicture reads.
QByteArray BitmapBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST(DrawBlobPicture, DrawsAtTheCornerAndCutsRightAndBottom)
{
    QImage picture(10, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgb(20 * x, 40 * y, 7));
    const QByteArray bytes = BitmapBytes(picture);

    struct Case
    {
        const char *name;
        TRect rect;
        QSize drawn;
    };
    const Case cases[] = {
        {"cut to right - left + 1 by bottom - top + 1", {2, 3, 7, 5}, {6, 3}},
        {"smaller than the rectangle", {1, 1, 30, 20}, {10, 6}},
        {"empty rectangle keeps one pixel", {4, 4, 4, 4}, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(24, 16);
        QPainter painter(&image);
        DrawBlobPicture(&painter, c.rect, bytes);
        painter.end();
        EXPECT_EQ(InkBox(image), QRect(QPoint(c.rect.left, c.rect.top), c.drawn));
        for (int y = 0; y < c.drawn.height(); ++y)
            for (int x = 0; x < c.drawn.width(); ++x)
                EXPECT_EQ(image.pixel(c.rect.left + x, c.rect.top + y), picture.pixel(x, y)) << x << "," << y;
    }
}

TEST(DrawBlobPicture, BytesThatAreNoBitmapThrow)
{
    QImage image = Canvas(4, 4);
    QPainter painter(&image);
    QImage png(3, 3, QImage::Format_RGB32);
    png.fill(Qt::white);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    // PNG bytes, a "BM" header followed by garbage, and empty bytes each throw std::runtime_error
    // and leave the canvas unpainted.
    EXPECT_THROW(DrawBlobPicture(&painter, {0, 0, 4, 4}, pngBytes), std::runtime_error);
    EXPECT_THROW(DrawBlobPicture(&painter, {0, 0, 4, 4}, QByteArray("BMgarbage")), std::runtime_error);
    EXPECT_THROW(DrawBlobPicture(&painter, {0, 0, 4, 4}, QByteArray()), std::runtime_error);
    painter.end();
    EXPECT_TRUE(InkBox(image).isNull());
}

} // namespace
