/*
 * Checks the view arithmetic of TGisProject on a fixed 800 × 600 device at 96 pixels per inch. The
 * scale is rounded and clamped; from it and each axis's pixels per inch the project derives map
 * units per inch and per pixel. MapToScreen and ScreenToMap use those factors around the view
 * origin: screen x grows with the horizontal Y, and screen y grows as the vertical X falls. Other
 * tests cover keeping the centre, zoom steps, fitting an object or the whole extent, clipping to
 * the view, when changes paint, and the separate view state each canvas gets.
 */
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisProjectPainter.h"

#include <QImage>

#include <cmath>
#include <gtest/gtest.h>

namespace {

class CountingPainter : public TGisProjectPainter
{
public:
    int paints = 0;
    void PaintProject(TGisProject &) override { ++paints; }
};

// An 800 × 600 device at 96 pixels per inch.
class GisProjectView : public ::testing::Test
{
protected:
    // The image becomes the project's first canvas. Its metrics are then set by hand, so every
    // factor below follows from 96 pixels per inch and 800 × 600.
    GisProjectView() : device(800, 600, QImage::Format_RGB32), project(&device)
    {
        project.SetViewInt(GisViewPixelsPerInchV, 96);
        project.SetViewInt(GisViewPixelsPerInchH, 96);
        project.SetViewInt(GisViewWidth, 800);
        project.SetViewInt(GisViewHeight, 600);
    }

    // The horizontal map units per pixel; the same as the vertical while both axes are at 96
    // pixels per inch.
    double UnitsPerPixel() const { return project.GetViewFactor(GisFactorUnitsPerPixelH); }

    QImage device;
    TGisProject project;
};

} // namespace

TEST_F(GisProjectView, ScaleRoundsHalfToEvenWithinLimits)
{
    EXPECT_DOUBLE_EQ(project.Scale(), 500); // below the minimum until the first SetScale
    struct Case
    {
        double requested;
        double expected;
    };
    const Case cases[] = {
        {2249, 2000},   {2250, 2000},   {2750, 3000},   {3250, 3000},          {3750, 4000},
        {1e7, 5000000}, {0, 2000},      {-40000, 2000}, {123456, 123500},      {4999999, 5000000},
        {2e9, 5000000}, {12250, 12000}, {12750, 13000}, {std::nan(""), 13000}, // NaN changes nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        project.SetScale(c.requested);
        EXPECT_DOUBLE_EQ(project.Scale(), c.expected);
    }
}

TEST_F(GisProjectView, FactorsFollowScaleAndDeviceMetrics)
{
    project.SetScale(2000);
    // Units per inch are the scale times 0.0254, so 2000 gives 50.8; per pixel that is 50.8 / 96 =
    // 0.5291666.
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerInch), 50.8, 1e-12);
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelV), 0.529166666666, 1e-9);
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelH), 0.529166666666, 1e-9);

    // Different resolutions per axis.
    project.SetViewInt(GisViewPixelsPerInchH, 192);
    // At 192 pixels per inch, 50.8 / 192 = 0.2645833.
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelH), 0.264583333333, 1e-9);
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelV), 0.529166666666, 1e-9);

    // Zero pixels per inch leave the former factor in place.
    project.SetViewInt(GisViewPixelsPerInchV, 0);
    project.SetScale(4000);
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelV), 0.529166666666, 1e-9);
    // The horizontal factor does follow the new scale: 4000 × 0.0254 / 192 is again 0.5291666. The
    // vertical one keeps its value from scale 2000 because its pixels per inch are 0.
    EXPECT_NEAR(project.GetViewFactor(GisFactorUnitsPerPixelH), 0.529166666666, 1e-9);

    // The far corner is the map point at pixel (width, height).
    project.SetViewInt(GisViewPixelsPerInchV, 96);
    const TGisPoint far = project.ViewFarCorner();
    // The vertical uses the height of 600 and falls; the horizontal uses the width of 800 and
    // grows.
    EXPECT_NEAR(far.X, project.ViewOrigin().X - 600 * project.GetViewFactor(GisFactorUnitsPerPixelV), 1e-6);
    EXPECT_NEAR(far.Y, project.ViewOrigin().Y + 800 * project.GetViewFactor(GisFactorUnitsPerPixelH), 1e-6);
}

TEST_F(GisProjectView, MapToScreenTruncatesTowardZero)
{
    project.SetScale(2000);
    project.SetOrigin(MakePoint(5000, 1000));
    const double f = UnitsPerPixel();
    struct Case
    {
        TGisPoint p;
        QPoint pixel;
    };
    const Case cases[] = {
        {MakePoint(5000, 1000 - 1.5 * f), QPoint(-1, 0)},
        {MakePoint(5000, 1000 + 1.5 * f), QPoint(1, 0)},
        {MakePoint(5000 + 1.5 * f, 1000), QPoint(0, -1)},
        {MakePoint(5000 - 2.5 * f, 1000 + 10.5 * f), QPoint(10, 2)},
        {MakePoint(5000 - 0.4 * f, 1000 - 0.4 * f), QPoint(0, 0)},
        {MakePoint(-1e300, 1e300), QPoint(INT_MAX, INT_MAX)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << ", " << c.pixel.y());
        EXPECT_EQ(project.MapToScreen(c.p), c.pixel);
    }
    const TGisPoint corner = project.ScreenToMap(800, 600);
    EXPECT_TRUE(PointsEqual(corner, project.ViewFarCorner()));
    EXPECT_TRUE(PointsEqual(project.ScreenToMap(0, 0), project.ViewOrigin()));
    // ScreenToMap does not truncate: y = -4 lies four pixels up, at vertical 5000 + 4f.
    EXPECT_TRUE(PointsEqual(project.ScreenToMap(10, -4), MakePoint(5000 + 4 * f, 1000 + 10 * f)));
}

TEST_F(GisProjectView, SetScaleKeepsTheCentre)
{
    project.SetScale(10000);
    const TGisPoint centre = MakePoint(5432100, 1234500);
    project.SetCenter(centre);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), centre));
    for (double scale : {2000.0, 75000.0, 5000000.0}) {
        SCOPED_TRACE(scale);
        project.SetScale(scale);
        EXPECT_NEAR(project.GetCenter().X, centre.X, 1e-6);
        EXPECT_NEAR(project.GetCenter().Y, centre.Y, 1e-6);
    }
    // The map point at the centre pixel stays there.
    EXPECT_EQ(project.MapToScreen(MakePoint(centre.X - 1e-3, centre.Y + 1e-3)), QPoint(400, 300));
}

TEST_F(GisProjectView, ZoomSteps)
{
    struct Case
    {
        double from;
        int steps;
        double expected;
    };
    const Case cases[] = {
        {100000, -3, 2000}, {5000000, -3, 2000}, {10000, -1, 5000},  {10000, 2, 20000},
        {10000, 3, 25000},  {10000, 4, 10000},   {10000, -4, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.steps);
        project.SetScale(c.from);
        project.ZoomSteps(c.steps);
        EXPECT_DOUBLE_EQ(project.Scale(), c.expected);
    }
}

TEST_F(GisProjectView, ChangesPaintOnceAndOnlyWhenSomethingChanged)
{
    project.SetScale(10000);
    CountingPainter painter;
    project.SetPainter(&painter);

    project.SetScale(20000);
    // The new scale also changes the factors and the centre, yet only one paint reaches the
    // painter.
    EXPECT_EQ(painter.paints, 1); // not again for the factors and the centre
    project.SetScale(20100);      // rounds to the same scale
    EXPECT_EQ(painter.paints, 1);

    const TGisPoint origin = project.ViewOrigin();
    // An offset of 0.00005 counts as no move; an offset of 10 repaints.
    project.SetOrigin(MakePoint(origin.X + 0.00005, origin.Y));
    EXPECT_EQ(painter.paints, 1);
    project.SetOrigin(MakePoint(origin.X + 10, origin.Y));
    EXPECT_EQ(painter.paints, 2);
    project.SetViewInt(GisViewWidth, 800);
    EXPECT_EQ(painter.paints, 2);
    project.SetViewInt(GisViewWidth, 640);
    EXPECT_EQ(painter.paints, 3);

    {
        TGisBusyGuard busy(project);
        project.SetScale(40000);
        project.SetCenter(MakePoint(1, 1));
    }
    // The changes made while busy still apply, but neither they nor the end of the guard paint.
    EXPECT_EQ(painter.paints, 3);
    EXPECT_DOUBLE_EQ(project.Scale(), 40000);
}

TEST_F(GisProjectView, ShowRectCentresAndFits)
{
    project.SetScale(10000);
    TGisPoly area(&project);
    area.AddPoint(MakePoint(10000, 20000));
    // The bounds run from vertical 10000 to 10500 and from horizontal 20000 to 21000.
    area.AddPoint(MakePoint(10500, 21000)); // 1000 wide, 500 high
    const TGisPoint centre = MakePoint(10250, 20500);

    // Mode 0 only centres on the bounds and keeps the scale.
    project.ShowRect(&area, 0);
    EXPECT_DOUBLE_EQ(project.Scale(), 10000);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), centre));

    // 1200 of 1000 units need 453 pixels at 2.6458 units per pixel: 453 / 800 of 10000 is 5662.5,
    // which rounds to 5500.
    project.ShowRect(&area, 1);
    EXPECT_DOUBLE_EQ(project.Scale(), 5500);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), centre));
    const TGisRect view = project.ViewRect();
    // The fitted view holds both corners of the object's bounds.
    EXPECT_TRUE(PointInBox(view.TopLeft, view.BottomRight, area.Bounds().TopLeft));
    EXPECT_TRUE(PointInBox(view.TopLeft, view.BottomRight, area.Bounds().BottomRight));

    // Other modes and no object change nothing.
    project.SetScale(30000);
    const TGisPoint before = project.GetCenter();
    // Only modes 0 and 1 act, and a null object does nothing.
    project.ShowRect(&area, 2);
    project.ShowRect(nullptr, 1);
    EXPECT_DOUBLE_EQ(project.Scale(), 30000);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), before));

    // A one-point object zooms in as far as allowed.
    TGisOst stop(&project);
    stop.AddPoint(MakePoint(7000, 8000));
    // A single point has no size, so fitting goes to the smallest scale, 2000.
    project.ShowRect(&stop, 1);
    EXPECT_DOUBLE_EQ(project.Scale(), 2000);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), MakePoint(7000, 8000)));
}

TEST_F(GisProjectView, WholeExtentFitsTheView)
{
    // 10000 units wide and 5000 high: the width decides, 10000 / (800 / 96 / 39.37) = 47244,
    // rounded to 47000.
    TGisLine diagonal(&project);
    diagonal.AddPoint(MakePoint(5000000, 300000));
    diagonal.AddPoint(MakePoint(5005000, 310000));
    // Points added to an object made with this project grow the project's extent, even though
    // SetObject never took the object.
    ASSERT_TRUE(RectsEqual(project.Extent(), MakeRectFromSides(5005000, 300000, 5000000, 310000)));
    project.ShowWholeExtent();
    EXPECT_DOUBLE_EQ(project.Scale(), 47000);
    EXPECT_TRUE(PointsEqual(project.GetCenter(), MakePoint(5002500, 305000)));

    // A tall extent: the height decides.
    project.SetExtent(MakeRectFromSides(60000, 0, 0, 1000));
    project.ShowWholeExtent();
    EXPECT_DOUBLE_EQ(project.Scale(), 378000); // 60000 / (600 / 96 / 39.37) = 377952.76
    // CenterOnExtent moves the centre to the middle of the extent without changing the scale.
    project.CenterOnExtent();
    EXPECT_TRUE(PointsEqual(project.GetCenter(), MakePoint(30000, 500)));
}

TEST_F(GisProjectView, ObjectToScreenClipsToTheView)
{
    project.SetScale(2000);
    project.SetOrigin(MakePoint(1000, 0));
    const double f = UnitsPerPixel();
    TGisLine line(&project);
    // From the middle of the view eastwards far beyond its right side.
    line.AddPoint(MakePoint(1000 - 300.5 * f, 400.5 * f));
    line.AddPoint(MakePoint(1000 - 300.5 * f, 5000.5 * f));
    const TPointsArray unclipped = project.ObjectToScreen(&line, false);
    ASSERT_EQ(unclipped.size(), 2);
    // Without clipping the end keeps its pixel x of 5000, far beyond the width of 800.
    EXPECT_EQ(unclipped[1].x(), 5000);
    const TPointsArray clipped = project.ObjectToScreen(&line, true);
    ASSERT_EQ(clipped.size(), 2);
    EXPECT_EQ(clipped[0], QPoint(400, 300));
    // The clipped end lies where the line leaves the view, at its right side.
    EXPECT_NEAR(clipped[1].x(), 800, 1);
    EXPECT_NEAR(clipped[1].y(), 300, 1);

    // Areas are clipped as rings.
    TGisPoly big(&project);
    // ±5000 units at about 0.53 units per pixel reach far past the view on every side.
    for (const TGisPoint &p :
         {MakePoint(5000, -5000), MakePoint(5000, 5000), MakePoint(-5000, 5000), MakePoint(-5000, -5000)})
        big.AddPoint(p);
    const TPointsArray ring = project.ObjectToScreen(&big, true);
    // The ring is cut to the view's four corners.
    EXPECT_EQ(ring.size(), 4);
    const QRect bounds = ring.boundingRect();
    EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(bounds.right(), 800, 1);
    EXPECT_NEAR(bounds.bottom(), 600, 1);
    // A null object gives an empty array.
    EXPECT_TRUE(project.ObjectToScreen(nullptr, true).isEmpty());
}

TEST(GisProjectViewStates, OneStatePerDevice)
{
    QImage screen(10, 10, QImage::Format_RGB32);
    QImage buffer(10, 10, QImage::Format_RGB32);
    QImage miniMap(10, 10, QImage::Format_RGB32);
    TGisProject project(&screen);
    EXPECT_EQ(project.ViewCount(), 1);
    EXPECT_EQ(project.ActiveView(), 0);
    EXPECT_EQ(project.CurrentCanvas(), &screen);
    project.SetViewInt(GisViewPixelsPerInchV, 96);

    // Without the second flag an unknown canvas gets no state, and the call gives -1.
    EXPECT_EQ(project.SelectCanvas(&buffer, false, true), -1);
    // With the second flag a state is added at index 1, but it stays inactive unless the third
    // flag is also set.
    EXPECT_EQ(project.SelectCanvas(&buffer, true, false), 1);
    EXPECT_EQ(project.ActiveView(), 0);
    EXPECT_EQ(project.SelectCanvas(&miniMap, true, true), 2);
    EXPECT_EQ(project.CurrentCanvas(), &miniMap);
    // A new state has no metrics and no factors: every point maps to pixel (0, 0).
    EXPECT_EQ(project.GetViewInt(GisViewPixelsPerInchV), 0);
    EXPECT_EQ(project.MapToScreen(MakePoint(123, 456)), QPoint(0, 0));

    // Metrics belong to the state; scale and origin are shared.
    project.SetViewInt(GisViewPixelsPerInchV, 300);
    project.SetScale(10000);
    EXPECT_EQ(project.SelectCanvas(&screen, true, true), 0);
    // Selecting the screen again returns its existing state 0, with its 96 pixels per inch.
    EXPECT_EQ(project.GetViewInt(GisViewPixelsPerInchV), 96);
    EXPECT_DOUBLE_EQ(project.Scale(), 10000);
    project.SetActiveView(7);
    // An index with no state is ignored.
    EXPECT_EQ(project.ActiveView(), 0);
    project.SetActiveView(2);
    EXPECT_EQ(project.GetViewInt(GisViewPixelsPerInchV), 300);
    // Unknown slots, such as 5 and -1, read back as 0.
    EXPECT_EQ(project.GetViewInt(5), 0);
    EXPECT_EQ(project.GetViewInt(-1), 0);
    project.SetViewInt(9, 5); // ignored

    TGisProject headless;
    // A project made without a canvas has no view state: writes are dropped, reads give 0, and
    // every point maps to (0, 0).
    EXPECT_FALSE(headless.HasActiveView());
    EXPECT_EQ(headless.CurrentCanvas(), nullptr);
    headless.SetViewInt(GisViewWidth, 100);
    EXPECT_EQ(headless.GetViewInt(GisViewWidth), 0);
    EXPECT_EQ(headless.MapToScreen(MakePoint(1, 1)), QPoint(0, 0));
}
