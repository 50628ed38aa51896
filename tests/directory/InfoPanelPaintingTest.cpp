/*
 * Tests the info panel's drawing helpers by painting onto magenta-filled images and checking exact
 * pixels. The tab strip is checked for its rectangles, names, grey edge lines, gradient tab edges
 * and the shaded shown tab. The caption strip is checked for its colour fill, white edges and an
 * upright caption centred on the strip. The navigation bar is checked against its line-by-line
 * colour rule. Each paint test ends its QPainter before reading pixels, so everything drawn is in
 * the image when it is checked.
 */
#include "directory/InfoPanelPainting.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace infopanel;

// None of the expected colours is magenta, so any pixel the helper under test leaves unpainted
// fails its equality check.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// The tab strip test uses this bold 11-pixel font; the caption test raises it to 13 pixels.
QFont PanelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// QRect's right() and bottom() are inclusive (left + width - 1), so a QRect(x, y, w, h) counts
// exactly w * h pixels.
int CountColor(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

TEST(TabStrip, TabRectanglesSplitTheWidthInThirds)
{
    // A width of 240 splits into thirds of 80, and each tab starts one pixel right of the previous
    // one's end: 1..80, then 81..160. With a width of 241, tab 2 still ends at 240, which is width
    // - 1. For H 25, the top is 2 and the bottom is 22.
    EXPECT_EQ(TabRect(0, 240, 25), (TRect{1, 2, 80, 22}));
    EXPECT_EQ(TabRect(1, 240, 25), (TRect{81, 2, 160, 22}));
    EXPECT_EQ(TabRect(2, 241, 25), (TRect{161, 2, 240, 22}));
    EXPECT_EQ(TabNames()[0], QStringLiteral("Рубрики"));
    EXPECT_EQ(TabNames()[1], QStringLiteral("Транспорт"));
    EXPECT_EQ(TabNames()[2], QStringLiteral("Поиск"));
}

TEST(TabStrip, PaintsEdgesTabLinesAndTheShownTab)
{
    constexpr int W = 240;
    constexpr int H = 25;
    const QColor grey(135, 135, 135);
    const QColor shown(238, 238, 238);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        QImage image = Canvas(W, H);
        QPainter painter(&image);
        painter.setFont(PanelFont());
        painter.setPen(Qt::black);
        TabsPaint(painter, W, H, tab);
        // Ending the painter before the pixel reads flushes all drawing into the image.
        painter.end();

        // Grey lines along the top and one above the bottom, from x 1; white elsewhere on the edges.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(W - 1, 0), QColor(Qt::white)) << "a line leaves its end point out";
        for (int x : {1, 100, W - 2}) {
            EXPECT_EQ(image.pixelColor(x, 0), grey) << x;
            EXPECT_EQ(image.pixelColor(x, H - 2), grey) << x;
            EXPECT_EQ(image.pixelColor(x, H - 1), QColor(Qt::white)) << x;
            EXPECT_EQ(image.pixelColor(x, 1), QColor(Qt::white)) << x;
        }
        for (int i = 0; i < 3; ++i) {
            const TRect r = TabRect(i, W, H);
            // The left edge steps from white towards grey by (135 - 255) div 23 = -5 per pixel,
            // lines 1 .. 23, its first and last pixels left out.
            EXPECT_EQ(image.pixelColor(r.left, 1), QColor(Qt::white));
            for (int y = 2; y <= 22; ++y) {
                // For example, y 2 gives 255 - 5 = 250 and y 22 gives 255 - 105 = 150.
                const int level = 255 - 5 * (y - 1);
                EXPECT_EQ(image.pixelColor(r.left, y), QColor(level, level, level)) << i << " y " << y;
            }
            // The shown tab is filled, less its left column, from line 2 to H - 4.
            const QColor inside = i == tab ? shown : QColor(Qt::white);
            EXPECT_EQ(image.pixelColor(r.left + 1, 2), inside);
            EXPECT_EQ(image.pixelColor(r.right - 1, H - 4), inside);
            EXPECT_EQ(image.pixelColor(r.right - 1, H - 3), QColor(Qt::white));
            // The name is written inside the tab.
            EXPECT_GT(CountColor(image, QRect(r.left + 1, 3, r.right - r.left - 2, H - 7), Qt::black), 10);
        }
    }
}

TEST(CaptionStrip, CaptionNamesTheKindsOfTheList)
{
    // With no kinds the caption is the bare word; kinds are joined by a comma with no space.
    EXPECT_EQ(ListCaption({}), QStringLiteral("Список"));
    EXPECT_EQ(ListCaption({QStringLiteral("улиц")}), QStringLiteral("Список улиц"));
    EXPECT_EQ(ListCaption({QStringLiteral("домов"), QStringLiteral("предприятий")}),
              QStringLiteral("Список домов,предприятий"));
}

TEST(CaptionStrip, FillsWithItsColourWithWhiteEdgesAndAnUprightCaption)
{
    constexpr int W = 15;
    constexpr int H = 200;
    // Each entry pairs a caption colour constant with the QColor it must paint, checked at the
    // strip's middle column near its top and bottom.
    const struct
    {
        TColor color;
        QColor expected;
    } strips[] = {{kRubCaptionColor, QColor(225, 86, 78)}, {kPredsCaptionColor, QColor(29, 154, 61)}};
    QFont font = PanelFont();
    font.setPixelSize(13);
    // The rotated font is made once and shared by both the short and the long caption of every
    // strip.
    const TRotatedFont rotated = CreateRotatedFont(font, 900);
    for (const auto &strip : strips) {
        QImage shortCaption = Canvas(W, H);
        QImage longCaption = Canvas(W, H);
        for (auto [image, text] : {std::pair{&shortCaption, QStringLiteral("Список")},
                                   std::pair{&longCaption, QStringLiteral("Список улиц,домов")}}) {
            QPainter painter(image);
            PaintCaptionStrip(painter, W, H, strip.color, rotated, text);
        }
        for (int y : {0, 50, H - 1}) {
            EXPECT_EQ(shortCaption.pixelColor(0, y), QColor(Qt::white));
            EXPECT_EQ(shortCaption.pixelColor(W - 1, y), QColor(Qt::white));
        }
        EXPECT_EQ(shortCaption.pixelColor(7, 2), strip.expected);
        EXPECT_EQ(shortCaption.pixelColor(7, H - 3), strip.expected);
        // The caption reads upwards, centred: white letters around the middle, a longer text spans
        // more lines.
        const auto inkLines = [](const QImage &image) {
            int top = -1, bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 1; x < image.width() - 1; ++x)
                    if (image.pixelColor(x, y) == QColor(Qt::white)) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                    }
            return std::pair{top, bottom};
        };
        const auto [shortTop, shortBottom] = inkLines(shortCaption);
        const auto [longTop, longBottom] = inkLines(longCaption);
        ASSERT_GE(shortTop, 0);
        // Centred means the ink's midpoint lies within 3 lines of H / 2 = 100, whatever the text
        // length.
        EXPECT_NEAR((shortTop + shortBottom) / 2, H / 2, 3);
        EXPECT_NEAR((longTop + longBottom) / 2, H / 2, 3);
        // The longer text has to span at least 40 more lines, which shows the text runs along the
        // strip's height.
        EXPECT_GT(longBottom - longTop, shortBottom - shortTop + 40);
    }
}

TEST(NavigationBar, LinesFollowTheirPattern)
{
    constexpr int H = 34;
    const QColor panel(227, 227, 227);
    const QColor light(232, 232, 232);
    const struct
    {
        int y;
        QColor color;
    } lines[] = {{0, Qt::white},
                 {1, QColor(135, 135, 135)},
                 {2, panel},
                 {3, panel},
                 {4, light},
                 {5, light},
                 {6, panel},
                 {7, panel},
                 {8, light},
                 {31, panel},
                 {32, QColor(123, 123, 123)},
                 {33, Qt::white}};
    QImage image = Canvas(200, H);
    QPainter painter(&image);
    PaintNavigationBar(painter, 200, H, kNavigationBarColor);
    painter.end();
    for (const auto &line : lines) {
        // This checks both the colour rule and the painted pixels at both ends of each line, so
        // the bar is painted by that rule across its whole width.
        EXPECT_EQ(NavigationBarLineColor(line.y, H, kNavigationBarColor), line.color) << line.y;
        EXPECT_EQ(image.pixelColor(0, line.y), line.color) << line.y;
        EXPECT_EQ(image.pixelColor(199, line.y), line.color) << line.y;
    }
}

} // namespace
