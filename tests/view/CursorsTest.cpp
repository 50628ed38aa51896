/*
 * Checks the map cursors from view/Cursors. Every number from kFirstMapCursor to kLastMapCursor
 * must give its own bitmap cursor of kMapCursorSize square, with dark and light ink and a hot spot
 * on the drawing, and any other number gives the plain arrow. Loading the table again must keep
 * the same pixmaps. Names must map to numbers both ways, ignoring case. The eight edge-zone
 * cursors must have hot spots that lie from the centre in the direction their zone scrolls.
 */
#include "view/Cursors.h"

#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes the largest alpha in the 3×3 block around centre, clipped to the image, so a hot spot on a
// border pixel is still checked. A result of 0 means nothing is drawn within one pixel of it.
int MaxAlphaAround(const QImage &image, QPoint centre)
{
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p))
                best = std::max(best, qAlpha(image.pixel(p)));
        }
    return best;
}

TEST(CursorsTest, EveryTableNumberGivesItsOwnDrawnCursor)
{
    QList<QImage> pictures;
    for (int number = kFirstMapCursor; number <= kLastMapCursor; ++number) {
        SCOPED_TRACE(MapCursorName(number).toStdString());
        const QCursor cursor = MapCursor(number);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        // Converting to ARGB32 makes qAlpha meaningful whatever format the pixmap came in.
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(kMapCursorSize, kMapCursorSize));

        int opaque = 0;
        int dark = 0;
        int light = 0;
        int clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Alpha below 200 counts as not opaque. Among opaque pixels, grey under 96 counts
                // as dark and grey over 200 counts as light, so mid-grey pixels count as neither.
                clear += qAlpha(px) == 0;
                if (qAlpha(px) < 200)
                    continue;
                ++opaque;
                dark += qGray(px) < 96;
                light += qGray(px) > 200;
            }
        EXPECT_GT(opaque, 100);
        EXPECT_GT(clear, 200); // a shape, not a filled square
        // Dark ink and a light rim or body, so the pointer shows on any map colour.
        EXPECT_GT(dark, 20);
        EXPECT_GT(light, 20);

        const QPoint hot = cursor.hotSpot();
        EXPECT_TRUE(image.rect().contains(hot)) << hot.x() << "," << hot.y();
        EXPECT_GT(MaxAlphaAround(image, hot), 0) << "hot spot off the drawing";
        pictures.append(image);
    }
    // Every pair is compared, so two numbers that share one picture fail under both names.
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << MapCursorName(kFirstMapCursor + i).toStdString() << " vs "
                                                << MapCursorName(kFirstMapCursor + j).toStdString();
}

TEST(CursorsTest, NumbersOutsideTheTableGiveTheDefaultArrow)
{
    // 5 and 18 lie just outside the numbers 6 to 17 that the name table below covers; -1, 0, 1 and
    // 100 lie further out.
    for (int number : {-1, 0, 1, 5, 18, 100}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(MapCursor(number).shape(), Qt::ArrowCursor);
        EXPECT_TRUE(MapCursorName(number).isEmpty());
    }
}

// The cursors are drawn and registered once: the map view asks for them on every tool change and
// every move through an edge zone, and a later load (a second main window, say) keeps the table.
TEST(CursorsTest, TheTableIsBuiltOnce)
{
    LoadMapCursors();
    std::vector<qint64> first;
    for (int number = kFirstMapCursor; number <= kLastMapCursor; ++number)
        first.push_back(MapCursor(number).pixmap().cacheKey());
    LoadMapCursors();
    LoadMapCursors();
    for (int number = kFirstMapCursor; number <= kLastMapCursor; ++number) {
        SCOPED_TRACE(MapCursorName(number).toStdString());
        const qint64 key = MapCursor(number).pixmap().cacheKey();
        EXPECT_EQ(key, first[static_cast<std::size_t>(number - kFirstMapCursor)]) << "drawn again";
    }
}

TEST(CursorsTest, NamesAndNumbersMatchTheResourceNames)
{
    const struct
    {
        int number;
        const char16_t *name;
    } table[] = {{6, u"LUPAPLUS"}, {7, u"LUPAMINUS"}, {8, u"RUKA"},     {9, u"KULAK"},
                 {10, u"SCROLLN"}, {11, u"SCROLLNE"}, {12, u"SCROLLE"}, {13, u"SCROLLSE"},
                 {14, u"SCROLLS"}, {15, u"SCROLLSW"}, {16, u"SCROLLW"}, {17, u"SCROLLNW"}};
    for (const auto &entry : table) {
        const QString name = QString::fromUtf16(entry.name);
        EXPECT_EQ(MapCursorName(entry.number), name);
        EXPECT_EQ(MapCursorByName(name), entry.number);
        // Lookup ignores case. A prefix such as LUPA and the empty string both give -1.
        EXPECT_EQ(MapCursorByName(name.toLower()), entry.number);
    }
    EXPECT_EQ(MapCursorByName(QStringLiteral("LUPA")), -1);
    EXPECT_EQ(MapCursorByName(QString()), -1);
}

TEST(CursorsTest, EdgeArrowsPointTheWayTheirZoneScrolls)
{
    // Zones from north clockwise, their cursors 10..17 and their scroll direction (dx, dy).
    const struct
    {
        TEdgeZone zone;
        int cursor, dx, dy;
    } zones[] = {{TEdgeZone::North, 10, 0, -1}, {TEdgeZone::NorthEast, 11, 1, -1},
                 {TEdgeZone::East, 12, 1, 0},   {TEdgeZone::SouthEast, 13, 1, 1},
                 {TEdgeZone::South, 14, 0, 1},  {TEdgeZone::SouthWest, 15, -1, 1},
                 {TEdgeZone::West, 16, -1, 0},  {TEdgeZone::NorthWest, 17, -1, -1}};
    // Offsets within ±2 pixels count as 0. For example, a hot spot at (17, 2) gives the offset (1,
    // -14) and the signs (0, -1), which is North.
    const auto sign = [](int v) { return v > 2 ? 1 : (v < -2 ? -1 : 0); };
    for (const auto &z : zones) {
        SCOPED_TRACE(z.cursor);
        const int number = EdgeZoneCursorNumber(z.zone);
        ASSERT_EQ(number, z.cursor);
        // The tip (hot spot) lies from the centre in the scroll direction.
        const QPoint fromCentre = MapCursor(number).hotSpot() - QPoint(16, 16);
        EXPECT_EQ(sign(fromCentre.x()), z.dx);
        EXPECT_EQ(sign(fromCentre.y()), z.dy);
        // The hot spot must lie at least 12 pixels from the centre, summed over both axes, so an
        // arrow with its hot spot near the middle fails even if the signs match.
        EXPECT_GE(std::abs(fromCentre.x()) + std::abs(fromCentre.y()), 12) << "hot spot not at the tip";
    }
    EXPECT_EQ(EdgeZoneCursorNumber(TEdgeZone::None), 0);
    EXPECT_EQ(EdgeZoneCursorNumber(static_cast<TEdgeZone>(9)), 0); // a number no zone has
}

} // namespace
