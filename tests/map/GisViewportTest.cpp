/*
 * Exercises the viewport that maps between map coordinates and pixels: map Y runs along screen x
 * and map X runs upward against screen y, with the origin at pixel (0, 0). Map units per inch are
 * the scale times 0.0254, and each axis divides that by its own pixels per inch, the first
 * argument of SetPixelsPerInch serving the vertical axis. Scale is rounded to a multiple of 500
 * and held between 2000 and 5000000, and setters answer whether anything changed. Most tests use
 * the fixture's 800 × 600 view at 96 pixels per inch; the last two build bare viewports.
 */
#include "map/GisViewport.h"

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// An 800 × 600 view at 96 pixels per inch.
class GisViewportTest : public ::testing::Test
{
protected:
    GisViewportTest()
    {
        // Scale is not set here, so each test picks its own; until then Scale() reports 500.
        viewport.SetPixelsPerInch(96, 96);
        viewport.SetSize(800, 600);
    }

    // Map Y runs along the horizontal pixels, so tests use this factor for steps along Y; with
    // equal resolutions it equals the vertical one.
    double UnitsPerPixel() const { return viewport.UnitsPerPixelH(); }

    TGisViewport viewport;
};

} // namespace

TEST_F(GisViewportTest, ScaleRoundsHalfToEvenWithinLimits)
{
    EXPECT_DOUBLE_EQ(viewport.Scale(), 500); // below the minimum until the first SetScale
    struct Case
    {
        double requested;
        double expected;
    };
    // Requests round to the nearest multiple of 500 with ties to the even multiple: 2250 is 4.5
    // steps and goes down to 2000, 2750 is 5.5 and goes up to 3000, and 123456 is 246.9 and
    // becomes 123500. The result is then clamped, so 0 and negatives give 2000, and 4999999 and
    // larger give 5000000.
    const Case cases[] = {
        {2249, 2000},   {2250, 2000},   {2750, 3000},   {3250, 3000},          {3750, 4000},
        {1e7, 5000000}, {0, 2000},      {-40000, 2000}, {123456, 123500},      {4999999, 5000000},
        {2e9, 5000000}, {12250, 12000}, {12750, 13000}, {std::nan(""), 13000}, // NaN changes nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        viewport.SetScale(c.requested);
        EXPECT_DOUBLE_EQ(viewport.Scale(), c.expected);
    }
}

TEST_F(GisViewportTest, FactorsFollowScaleAndDeviceMetrics)
{
    viewport.SetScale(2000);
    // 2000 × 0.0254 is 50.8 units per inch, and 50.8 / 96 is 0.5291666 units per pixel.
    EXPECT_NEAR(viewport.UnitsPerInch(), 50.8, 1e-12);
    EXPECT_NEAR(viewport.UnitsPerPixelV(), 0.529166666666, 1e-9);
    EXPECT_NEAR(viewport.UnitsPerPixelH(), 0.529166666666, 1e-9);

    // Different resolutions per axis.
    viewport.SetPixelsPerInch(96, 192);
    // The horizontal factor follows the second argument: 50.8 / 192 is 0.2645833.
    EXPECT_NEAR(viewport.UnitsPerPixelH(), 0.264583333333, 1e-9);
    EXPECT_NEAR(viewport.UnitsPerPixelV(), 0.529166666666, 1e-9);

    // Zero pixels per inch leave the former factor in place.
    viewport.SetPixelsPerInch(0, 192);
    viewport.SetScale(4000);
    // The vertical factor keeps its value from scale 2000 at 96 pixels, 50.8 / 96. The horizontal
    // one is recomputed at scale 4000 as 101.6 / 192, which happens to be the same number.
    EXPECT_NEAR(viewport.UnitsPerPixelV(), 0.529166666666, 1e-9);
    EXPECT_NEAR(viewport.UnitsPerPixelH(), 0.529166666666, 1e-9);

    // The far corner is the map point at pixel (width, height).
    viewport.SetPixelsPerInch(96, 192);
    const TGisPoint far = viewport.FarCorner();
    // Going down 600 pixels lowers X, and going right 800 pixels raises Y.
    EXPECT_NEAR(far.X, viewport.Origin().X - 600 * viewport.UnitsPerPixelV(), 1e-6);
    EXPECT_NEAR(far.Y, viewport.Origin().Y + 800 * viewport.UnitsPerPixelH(), 1e-6);
    viewport.SetSize(640, 480);
    EXPECT_TRUE(PointsEqual(viewport.FarCorner(), viewport.ScreenToMap(640, 480)));
}

TEST_F(GisViewportTest, MapToScreenTruncatesTowardZero)
{
    viewport.SetScale(2000);
    viewport.SetOrigin(MakePoint(5000, 1000));
    const double f = UnitsPerPixel();
    struct Case
    {
        TGisPoint p;
        QPoint pixel;
    };
    // Each pixel is the offset from the origin divided by the factor and cut toward zero: 10.5
    // along Y becomes x 10, 2.5 along X becomes y 2, and -1.5 becomes -1, not -2. Offsets too
    // large for an int clamp to INT_MAX or INT_MIN.
    const Case cases[] = {
        {MakePoint(5000, 1000 - 1.5 * f), QPoint(-1, 0)},
        {MakePoint(5000, 1000 + 1.5 * f), QPoint(1, 0)},
        {MakePoint(5000 + 1.5 * f, 1000), QPoint(0, -1)},
        {MakePoint(5000 - 2.5 * f, 1000 + 10.5 * f), QPoint(10, 2)},
        {MakePoint(5000 - 0.4 * f, 1000 - 0.4 * f), QPoint(0, 0)},
        {MakePoint(-1e300, 1e300), QPoint(INT_MAX, INT_MAX)},
        {MakePoint(1e300, -1e300), QPoint(INT_MIN, INT_MIN)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << ", " << c.pixel.y());
        EXPECT_EQ(viewport.MapToScreen(c.p), c.pixel);
    }
    const TGisPoint corner = viewport.ScreenToMap(800, 600);
    EXPECT_TRUE(PointsEqual(corner, viewport.FarCorner()));
    EXPECT_TRUE(PointsEqual(viewport.ScreenToMap(0, 0), viewport.Origin()));
    // Pixel (10, -4) lies 10 factors along Y and, being above the origin row, 4 factors up in X.
    EXPECT_TRUE(PointsEqual(viewport.ScreenToMap(10, -4), MakePoint(5000 + 4 * f, 1000 + 10 * f)));
}

TEST_F(GisViewportTest, SetScaleKeepsTheCentre)
{
    viewport.SetScale(10000);
    const TGisPoint centre = MakePoint(5432100, 1234500);
    viewport.SetCenter(centre);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), centre));
    for (double scale : {2000.0, 75000.0, 5000000.0}) {
        SCOPED_TRACE(scale);
        viewport.SetScale(scale);
        EXPECT_NEAR(viewport.GetCenter().X, centre.X, 1e-6);
        EXPECT_NEAR(viewport.GetCenter().Y, centre.Y, 1e-6);
    }
    // The map point at the centre pixel stays there.
    EXPECT_EQ(viewport.MapToScreen(MakePoint(centre.X - 1e-3, centre.Y + 1e-3)), QPoint(400, 300));
}

TEST_F(GisViewportTest, ZoomSteps)
{
    struct Case
    {
        double from;
        int steps;
        double expected;
    };
    // From both 100000 and 5000000, three steps down reach the 2000 minimum. Four steps either way
    // leave 10000 unchanged.
    const Case cases[] = {
        {100000, -3, 2000}, {5000000, -3, 2000}, {10000, -1, 5000},  {10000, 2, 20000},
        {10000, 3, 25000},  {10000, 4, 10000},   {10000, -4, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.steps);
        viewport.SetScale(c.from);
        viewport.ZoomSteps(c.steps);
        EXPECT_DOUBLE_EQ(viewport.Scale(), c.expected);
    }
}

// The setters answer whether the view changed; a view that paints uses the answer to paint once.
TEST_F(GisViewportTest, SettersAnswerWhetherSomethingChanged)
{
    viewport.SetScale(10000);
    EXPECT_TRUE(viewport.SetScale(20000));
    // 20100 rounds back to 20000, the current scale, so nothing changes.
    EXPECT_FALSE(viewport.SetScale(20100)); // rounds to the same scale
    EXPECT_FALSE(viewport.SetScale(std::nan("")));
    EXPECT_FALSE(viewport.ZoomSteps(4));

    const TGisPoint origin = viewport.Origin();
    // A shift of 0.00005 units does not count as a change, while 10 units does.
    EXPECT_FALSE(viewport.SetOrigin(MakePoint(origin.X + 0.00005, origin.Y)));
    EXPECT_TRUE(viewport.SetOrigin(MakePoint(origin.X + 10, origin.Y)));
    EXPECT_FALSE(viewport.SetCenter(viewport.GetCenter()));
    EXPECT_FALSE(viewport.SetSize(800, 600));
    EXPECT_TRUE(viewport.SetSize(640, 600));
    EXPECT_FALSE(viewport.SetPixelsPerInch(96, 96));
    EXPECT_TRUE(viewport.SetPixelsPerInch(96, 120));

    // Equal viewports compare equal bit for bit; any change of view tells them apart.
    TGisViewport copy = viewport;
    EXPECT_EQ(copy, viewport);
    copy.SetOrigin(MakePoint(origin.X + 20, origin.Y));
    // After the copy's origin moves 20 units, the two viewports no longer compare equal.
    EXPECT_FALSE(copy == viewport);
}

TEST_F(GisViewportTest, ShowRectCentresAndFits)
{
    TGisProject project;
    viewport.SetScale(10000);
    TGisPoly area(&project);
    area.AddPoint(MakePoint(10000, 20000));
    // In map terms this box is 500 high along X and 1000 wide along Y, centred on (10250, 20500).
    area.AddPoint(MakePoint(10500, 21000)); // 1000 wide, 500 high
    const TGisPoint centre = MakePoint(10250, 20500);

    viewport.ShowRect(area.Bounds(), TGisShowMode::Centre);
    // Centre mode moves the view onto the box's middle and keeps the scale.
    EXPECT_DOUBLE_EQ(viewport.Scale(), 10000);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), centre));

    // 1200 of 1000 units need 453 pixels at 2.6458 units per pixel: 453 / 800 of 10000 is 5662.5,
    // which rounds to 5500.
    viewport.ShowRect(area.Bounds(), TGisShowMode::Fit);
    EXPECT_DOUBLE_EQ(viewport.Scale(), 5500);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), centre));
    const TGisRect view = viewport.ViewRect();
    EXPECT_TRUE(PointInBox(view.TopLeft, view.BottomRight, area.Bounds().TopLeft));
    EXPECT_TRUE(PointInBox(view.TopLeft, view.BottomRight, area.Bounds().BottomRight));

    // Other modes change nothing.
    viewport.SetScale(30000);
    const TGisPoint before = viewport.GetCenter();
    // Any mode value besides Centre and Fit returns false and leaves scale and centre untouched.
    EXPECT_FALSE(viewport.ShowRect(area.Bounds(), static_cast<TGisShowMode>(2)));
    EXPECT_DOUBLE_EQ(viewport.Scale(), 30000);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), before));

    // A one-point object zooms in as far as allowed.
    TGisOst stop(&project);
    stop.AddPoint(MakePoint(7000, 8000));
    viewport.ShowRect(stop.Bounds(), TGisShowMode::Fit);
    // A single point has no size to fit, so Fit drives the scale down to its 2000 minimum while
    // centring on the point.
    EXPECT_DOUBLE_EQ(viewport.Scale(), 2000);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), MakePoint(7000, 8000)));
}

TEST_F(GisViewportTest, WholeExtentFitsTheView)
{
    // 10000 units wide and 5000 high: the width decides, 10000 / (800 / 96 / 39.37) = 47244,
    // rounded to 47000.
    TGisProject project;
    TGisLine diagonal(&project);
    diagonal.AddPoint(MakePoint(5000000, 300000));
    diagonal.AddPoint(MakePoint(5005000, 310000));
    // The line counts toward the project's extent once it is built with the project and given
    // points.
    ASSERT_TRUE(RectsEqual(project.Extent(), MakeRectFromSides(5005000, 300000, 5000000, 310000)));
    viewport.ShowWholeExtent(project.Extent());
    EXPECT_DOUBLE_EQ(viewport.Scale(), 47000);
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), MakePoint(5002500, 305000)));

    // A tall extent: the height decides.
    const TGisRect tall = MakeRectFromSides(60000, 0, 0, 1000);
    viewport.ShowWholeExtent(tall);
    // 377952.76 is 755.9 steps of 500 and rounds to 756, giving 378000.
    EXPECT_DOUBLE_EQ(viewport.Scale(), 378000); // 60000 / (600 / 96 / 39.37) = 377952.76
    viewport.SetCenter(MakePoint(0, 0));
    viewport.CenterOnExtent(tall);
    // CenterOnExtent puts the centre at the middle of the box, halfway along both 60000 and 1000.
    EXPECT_TRUE(PointsEqual(viewport.GetCenter(), MakePoint(30000, 500)));
}

TEST_F(GisViewportTest, ObjectToScreenClipsToTheView)
{
    TGisProject project;
    viewport.SetScale(2000);
    viewport.SetOrigin(MakePoint(1000, 0));
    const double f = UnitsPerPixel();
    TGisLine line(&project);
    // From the middle of the view eastwards far beyond its right side.
    line.AddPoint(MakePoint(1000 - 300.5 * f, 400.5 * f));
    line.AddPoint(MakePoint(1000 - 300.5 * f, 5000.5 * f));
    const TPointsArray unclipped = viewport.ObjectToScreen(&line, false);
    ASSERT_EQ(unclipped.size(), 2);
    // Without clipping, the far point keeps its x of 5000, well outside the 800-pixel width.
    EXPECT_EQ(unclipped[1].x(), 5000);
    const TPointsArray clipped = viewport.ObjectToScreen(&line, true);
    ASSERT_EQ(clipped.size(), 2);
    EXPECT_EQ(clipped[0], QPoint(400, 300));
    // The clipped end lands on the right edge; a pixel of tolerance allows for truncating the cut
    // point.
    EXPECT_NEAR(clipped[1].x(), 800, 1);
    EXPECT_NEAR(clipped[1].y(), 300, 1);

    // Areas are clipped as rings.
    TGisPoly big(&project);
    for (const TGisPoint &p :
         {MakePoint(5000, -5000), MakePoint(5000, 5000), MakePoint(-5000, 5000), MakePoint(-5000, -5000)})
        big.AddPoint(p);
    const TPointsArray ring = viewport.ObjectToScreen(&big, true);
    // A square covering the whole view is cut down to the four view corners, so its bounds are the
    // view itself.
    EXPECT_EQ(ring.size(), 4);
    const QRect bounds = ring.boundingRect();
    EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(bounds.right(), 800, 1);
    EXPECT_NEAR(bounds.bottom(), 600, 1);
    EXPECT_TRUE(viewport.ObjectToScreen(nullptr, true).isEmpty());
}

// Each device keeps a viewport of its own: a new one has no metrics and no factors, so every point
// maps to pixel (0, 0), and changing one leaves the others alone.
TEST(GisViewportStates, EveryViewKeepsItsOwn)
{
    TGisViewport screen;
    screen.SetPixelsPerInch(96, 96);
    screen.SetSize(10, 10);
    screen.SetScale(10000);
    TGisViewport miniMap;
    EXPECT_EQ(miniMap.PixelsPerInchV(), 0);
    EXPECT_FALSE(miniMap.HasPixels());
    // With no pixels per inch, both factors are zero and every map point lands on pixel (0, 0).
    EXPECT_EQ(miniMap.MapToScreen(MakePoint(123, 456)), QPoint(0, 0));

    miniMap.SetPixelsPerInch(300, 300);
    miniMap.SetScale(50000);
    EXPECT_EQ(screen.PixelsPerInchV(), 96);
    EXPECT_DOUBLE_EQ(screen.Scale(), 10000);
    EXPECT_DOUBLE_EQ(miniMap.Scale(), 50000);
    // Setting the mini map's metrics and scale leaves the screen's untouched, and its factor is
    // 50000 × 0.0254 / 300.
    EXPECT_NEAR(miniMap.UnitsPerPixelV(), 50000 * 0.0254 / 300, 1e-12);
}

TEST(GisViewportStates, MapUnitsToPixelsTruncatesTheMeanFactor)
{
    TGisViewport viewport;
    EXPECT_EQ(viewport.MapUnitsToPixels(100), 0); // no factors yet
    viewport.SetPixelsPerInch(96, 96);
    viewport.SetScale(10000); // 2.6458 units per pixel
    // 18 / 2.6458 is 6.8 and truncates to 6; 8 / 2.6458 is 3.02 and gives 3.
    EXPECT_EQ(viewport.MapUnitsToPixels(18), 6);
    EXPECT_EQ(viewport.MapUnitsToPixels(8), 3);
    // 1e12 units would be about 3.8e11 pixels; the result is capped at 1000000000.
    EXPECT_EQ(viewport.MapUnitsToPixels(1e12), 1000000000);
    viewport.SetPixelsPerInch(96, 192); // 2.6458 and 1.3229: the mean is 1.9844
    // At the mean factor of 1.9844, 18 units are 9.07 pixels and truncate to 9.
    EXPECT_EQ(viewport.MapUnitsToPixels(18), 9);
}
