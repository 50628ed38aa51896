#include "render/GisMapSurface.h"

#include "RenderFixture.h"

using namespace rendertest;

namespace {

// The surface of an 800 × 600 picture at 96 pixels per inch, counting its paints.
class GisMapSurfaceTest : public ::testing::Test
{
protected:
    GisMapSurfaceTest() : device(800, 600, QImage::Format_RGB32), surface(project)
    {
        TGisBusyGuard busy(project);
        surface.SetDevice(&device);
        surface.SetPixelsPerInch(96, 96);
        surface.SetSize(800, 600);
        surface.SetScale(10000);
        surface.OnAfterPaint = [this] { ++paints; };
    }

    QImage device;
    TGisProject project;
    TGisMapSurface surface;
    int paints = 0;
};

} // namespace

TEST_F(GisMapSurfaceTest, ChangesPaintOnceAndOnlyWhenSomethingChanged)
{
    surface.SetScale(20000);
    EXPECT_EQ(paints, 1);    // not again for the factors and the centre
    surface.SetScale(20100); // rounds to the same scale
    EXPECT_EQ(paints, 1);

    const TGisPoint origin = surface.ViewOrigin();
    surface.SetOrigin(MakePoint(origin.X + 0.00005, origin.Y));
    EXPECT_EQ(paints, 1);
    surface.SetOrigin(MakePoint(origin.X + 10, origin.Y));
    EXPECT_EQ(paints, 2);
    surface.SetSize(800, 600);
    EXPECT_EQ(paints, 2);
    surface.SetSize(640, 600);
    EXPECT_EQ(paints, 3);
    surface.ShowRect(nullptr, TGisShowMode::Fit);
    EXPECT_EQ(paints, 3);

    {
        TGisBusyGuard busy(project);
        surface.SetScale(40000);
        surface.SetCenter(MakePoint(1, 1));
    }
    EXPECT_EQ(paints, 3);
    EXPECT_DOUBLE_EQ(surface.Scale(), 40000);
    surface.Paint();
    EXPECT_EQ(paints, 4);
}

// The model's repaint requests come to the surface while it lives, and paint when the look changed.
TEST_F(GisMapSurfaceTest, IsThePainterOfItsProjectWhileItLives)
{
    EXPECT_EQ(project.Painter(), &surface);
    surface.Paint();
    ASSERT_EQ(paints, 1);
    auto object = std::make_unique<TGisPoly>(&project);
    TGisPoly *raw = object.get();
    project.SetObject(-1, std::move(object));
    raw->SetSelected(true);
    project.ClearSelection();
    EXPECT_EQ(paints, 2);
    project.Paint(); // nothing changed since
    EXPECT_EQ(paints, 2);
    {
        TGisMapSurface other(project);
        EXPECT_EQ(project.Painter(), &other);
    }
    EXPECT_EQ(project.Painter(), nullptr);
}
