#include "RenderFixture.h"
#include "render/GisProjectImage.h"

#include <QPainter>

#include <algorithm>

using namespace rendertest;

namespace {

const QColor BuildingFill(210, 200, 165);
const QColor BuildingPen(175, 160, 121);

// Strictly between two colours in every channel that differs, and neither of them: a pixel only an
// edge covering part of it can give.
bool Between(const QColor &c, const QColor &a, const QColor &b)
{
    if (c == a || c == b)
        return false;
    const auto inside = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return inside(c.red(), a.red(), b.red()) && inside(c.green(), a.green(), b.green()) &&
           inside(c.blue(), a.blue(), b.blue());
}

} // namespace

// A street at 1:10500 (a plain lilac pen of 2 pixels) slanted across the picture, and a triangle
// of building fill with a slanted side. Without antialiasing every pixel is one of the style's
// colours or the background; with it, the slanted edges blend into the background in between.
class AntialiasedPaint : public RenderTest
{
protected:
    void SetUp() override
    {
        View(10500);
        Add<TGisUlica>(6, StyleStreet, {At(20, 40), At(200, 260)}, 2);
        Add<TGisPoly>(101, StyleBuilding, {At(240, 40), At(380, 40), At(380, 260)}, 3);
    }

    static QRect StreetArea() { return QRect(0, 30, 220, 240); }
    static QRect BuildingArea() { return QRect(230, 30, 170, 240); }

    int CountBlends(const QRect &area, const QColor &a, const QColor &b) const
    {
        return CountPixels(area, [&](const QColor &c) { return Between(c, a, b); });
    }
    int CountOther(const QRect &area, const std::vector<QColor> &allowed) const
    {
        return CountPixels(area, [&](const QColor &c) {
            return std::find(allowed.begin(), allowed.end(), c) == allowed.end();
        });
    }
};

TEST_F(AntialiasedPaint, OffDrawsOnlyTheStylesColours)
{
    EXPECT_FALSE(painter.Antialiased());
    PaintNow();
    EXPECT_EQ(CountOther(StreetArea(), {Background, Lilac}), 0);
    EXPECT_EQ(CountOther(BuildingArea(), {Background, BuildingFill, BuildingPen}), 0);
    // The street is there: at least one lilac pixel in every row it crosses.
    for (int y = 50; y < 250; y += 10)
        EXPECT_GT(CountPixels(QRect(0, y, 220, 1), [](const QColor &c) { return c == Lilac; }), 0) << y;
}

TEST_F(AntialiasedPaint, OnBlendsTheSlantedEdgesIntoTheBackground)
{
    painter.SetAntialiased(true);
    PaintNow();
    // The street runs about 280 pixels; each of its rows has partly covered pixels on both sides.
    EXPECT_GT(CountBlends(StreetArea(), Background, Lilac), 200);
    // The street is still there, lilac in its middle.
    EXPECT_GT(CountPixels(StreetArea(), [](const QColor &c) { return c == Lilac; }), 100);
    // The building's slanted side: its outline's colour blended into the background outside (the
    // fill colour lies between the two as well, and is not a blend).
    EXPECT_GT(
        CountPixels(BuildingArea(),
                    [](const QColor &c) { return c != BuildingFill && Between(c, Background, BuildingPen); }),
        100);
    EXPECT_EQ(Pixel(340, 80), BuildingFill) << "the inside keeps its fill";
}

// The same option reaches pictures rendered off screen and pages painted through a host painter.
TEST_F(AntialiasedPaint, ReachesPicturesAndHostPainters)
{
    project.SetBusy(false);
    TGisMapPainter smooth;
    smooth.SetAntialiased(true);
    const QImage plain = RenderProjectImage(project, Viewport(), TGisLanguage::Russian);
    const QImage blended = RenderProjectImage(project, Viewport(), TGisLanguage::Russian, nullptr, smooth);
    image = plain;
    EXPECT_EQ(CountBlends(StreetArea(), Background, Lilac), 0);
    image = blended;
    EXPECT_GT(CountBlends(StreetArea(), Background, Lilac), 200);

    QImage page(Viewport().Size(), QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter host(&page);
    ASSERT_TRUE(
        PaintProjectOnto(host, QRectF(page.rect()), project, Viewport(), TGisLanguage::Russian, smooth));
    EXPECT_FALSE(host.testRenderHint(QPainter::Antialiasing)) << "the host's own hints come back";
    host.end();
    image = page;
    EXPECT_GT(CountBlends(StreetArea(), Background, Lilac), 200);
}
