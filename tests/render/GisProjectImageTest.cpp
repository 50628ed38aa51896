#include "render/GisProjectImage.h"

#include "CityScene.h"
#include "ImageCompare.h"
#include "RenderFixture.h"

using namespace rendertest;

namespace {

constexpr double UnitsPerPixelAt(double scale)
{
    return scale * 25.4 / 1000 / 96;
}

} // namespace

// Whole pictures of a small town against stored references: the detailed view with every kind
// and its labels, and the overview with districts and routes only.
TEST_F(RenderTest, CityPicturesMatchTheReferences)
{
    BuildCityScene(project, reader);
    struct Case
    {
        const char *name;
        double scale;
        TGisPoint centre;
    };
    const Case cases[] = {
        {"city-1-5000", 5000, MakePoint(CentreX, CentreY)},
        {"city-1-200000", 200000, MakePoint(CentreX, CentreY)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = RenderProjectImage(project, QSize(320, 240), c.centre, c.scale);
        EXPECT_TRUE(MatchesReference(picture, QString::fromUtf8(c.name), 48, 160));
    }
}

TEST(ImageCompare, CountsPixelsBeyondTheTolerance)
{
    QImage a(4, 3, QImage::Format_RGB32);
    a.fill(QColor(100, 100, 100));
    QImage b = a.copy();
    b.setPixelColor(0, 0, QColor(110, 100, 100));
    b.setPixelColor(1, 0, QColor(100, 100, 131));
    b.setPixelColor(2, 2, QColor(0, 100, 100));
    const ImageDifference d = CompareImages(a, b, 30);
    EXPECT_TRUE(d.sizesMatch);
    EXPECT_EQ(d.differingPixels, 2);
    EXPECT_EQ(d.largestDelta, 100);
    EXPECT_FALSE(CompareImages(a, QImage(4, 4, QImage::Format_RGB32), 30).sizesMatch);
}

// Rendering into a picture leaves the project's own device, view and busy flag as they were.
TEST_F(RenderTest, RenderingAPictureRestoresTheFormerView)
{
    Add<TGisPoly>(40, StylePark, Box(-20, 20, 40, 40));
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        View(10000);
        project.SetBusy(busy);
        image.fill(Qt::black);
        const TGisPoint origin = project.ViewOrigin();
        const TGisPoint farCorner = project.ViewFarCorner();

        const QImage picture = RenderProjectImage(project, QSize(100, 80), Offset(0, 0), 2000);

        ASSERT_EQ(picture.size(), QSize(100, 80));
        EXPECT_EQ(picture.pixelColor(50, 40), QColor(130, 176, 121));
        // 40 m at 1:2000 are 75.6 pixels: the park's edge lies 38 pixels left of the middle.
        EXPECT_EQ(picture.pixelColor(14, 40), QColor(130, 176, 121));
        EXPECT_EQ(picture.pixelColor(10, 40), Background);

        EXPECT_EQ(project.ActiveView(), 0);
        EXPECT_EQ(project.CurrentCanvas(), &image);
        EXPECT_DOUBLE_EQ(project.Scale(), 10000);
        EXPECT_DOUBLE_EQ(project.GetViewFactor(GisFactorUnitsPerPixelV), UnitsPerPixelAt(10000));
        EXPECT_TRUE(PointsEqual(project.ViewOrigin(), origin));
        EXPECT_TRUE(PointsEqual(project.ViewFarCorner(), farCorner));
        EXPECT_EQ(project.Busy(), busy);
        // Nothing was painted on the project's own device meanwhile.
        EXPECT_EQ(Pixel(200, 150), QColor(Qt::black));
        // Its next paint runs, the last one having been of another device.
        project.SetBusy(false);
        project.Paint();
        EXPECT_EQ(Pixel(200, 150), QColor(130, 176, 121));
    }
}

TEST(RenderProjectImage, UsesATemporaryPainterWhenTheProjectHasNone)
{
    TGisProject project;
    AddStandardStyles(project);
    auto area = std::make_unique<TGisPoly>(&project);
    area->SetLayerCode(40);
    area->SetGpt(StyleWater);
    for (const TGisPoint &p : {MakePoint(100, 0), MakePoint(100, 100), MakePoint(0, 100), MakePoint(0, 0)})
        area->AddPoint(p);
    project.SetObject(-1, std::move(area));

    const QSize size(120, 90);
    const double scale = WholeExtentScale(project, size);
    // 100 m into 90 pixels at 96 pixels per inch.
    EXPECT_NEAR(scale, 100 / (90 / 96.0 / 39.37007874015748), 1e-6);
    const QImage picture = RenderProjectImage(project, size, MakePoint(50, 50), scale);
    EXPECT_EQ(picture.pixelColor(60, 45), QColor(159, 195, 229));
    EXPECT_EQ(picture.pixelColor(2, 45), QColor(Qt::white));
    EXPECT_EQ(project.Painter(), nullptr);
    // The project had no device of its own: later paints find nothing to paint on.
    TGisMapPainter painter(project);
    project.SetForceRepaint(true);
    project.Paint();
    EXPECT_TRUE(project.ForceRepaint());
    EXPECT_TRUE(RenderProjectImage(project, QSize(0, 10), MakePoint(50, 50), scale).isNull());
}
