/*
 * Checks that painting a map in horizontal bands gives the same result as one paint of the whole
 * frame. For each case a dense scene is built, then painted twice through the same viewport: once
 * with one band and once with the case's band count. The two paints are compared on every pixel,
 * each object's draw state, the stop icon rectangles and the drawn and label counts. A second test
 * asks PlannedBands for four bands and expects only one in three cases: a paint placed onto a host
 * painter, a painter with an OnAfterDraw callback, and a frame 200 pixels high.
 */
#include "CityScene.h"
#include "RenderFixture.h"

#include <QPainter>
#include <QRandomGenerator>

#include <map>

using namespace rendertest;

namespace {

// The town of the city scene with a dense net around it: diagonal streets, routes and railways
// that cross every band border, houses, a selected stop and long areas, so that a band that misses
// an object, cuts it in the wrong place or merges a draw state wrongly changes pixels.
void BuildDenseScene(TGisProject &project, FixedTagReader &reader)
{
    BuildCityScene(project, reader);
    // A fixed seed gives the same scene on every run, so a failing case can be repeated exactly.
    QRandomGenerator random(20261217);
    int code = 1000;
    // Each coordinate lies within half the spread of 10000; for example, a spread of 3000 gives
    // values from 8500 up to, but not including, 11500.
    const auto point = [&random](double spread) {
        return MakePoint(10000 + (random.generateDouble() - 0.5) * spread,
                         10000 + (random.generateDouble() - 0.5) * spread);
    };
    // The code is incremented before use, so added objects get 1001, 1002 and so on, one code per
    // object.
    const auto add = [&project, &code](TGisKind kind, int layer, int style, const TGisPointArray &points) {
        return AddSceneObject(project, kind, ++code, layer, style, points);
    };
    for (int i = 0; i < 40; ++i) {
        TGisObject *street = add(TGisKind::Ulica, 6, StyleStreet, {point(3000), point(3000), point(3000)});
        reader.SetStreet(street->Code(), QStringLiteral("вул. Нова %1").arg(i),
                         QStringLiteral("ул. Новая %1").arg(i));
    }
    // The layer cycles through 11 to 14 as i % 4 runs from 0 to 3.
    for (int i = 0; i < 12; ++i)
        add(TGisKind::JD, 11 + i % 4, StyleRailway, {point(4000), point(4000)});
    for (int i = 0; i < 12; ++i)
        add(TGisKind::Marsh, 36, 14, {point(3000), point(3000), point(3000), point(3000)})
            ->SetCaption(QStringLiteral("Автобус %1").arg(i));
    // Each house is a rectangle w units along Y and h units along X, each from 10 to 69, since
    // bounded(60) yields 0 to 59. Houses alternate between layers 30 and 31.
    for (int i = 0; i < 300; ++i) {
        const TGisPoint c = point(2500);
        const double w = 10 + random.bounded(60);
        const double h = 10 + random.bounded(60);
        TGisObject *house = add(TGisKind::Zdanie, 30 + i % 2, StyleBuilding,
                                {MakePoint(c.X, c.Y), MakePoint(c.X, c.Y + w), MakePoint(c.X - h, c.Y + w),
                                 MakePoint(c.X - h, c.Y)});
        reader.SetTag(house->Code(), TagHouseNumber, QString::number(i));
    }
    // i % 7 == 0 selects stops 0, 7, 14, 21 and 28, which is 5 of the 30.
    for (int i = 0; i < 30; ++i)
        add(TGisKind::Ost, 37, StyleBuilding, {point(2500)})->SetSelected(i % 7 == 0);
    add(TGisKind::Poly, 3, StylePark, {point(3000), point(3000), point(3000), point(3000), point(3000)});
    add(TGisKind::Poly, 2, StyleWater, {point(3000), point(3000), point(3000), point(3000)});
}

struct BandCase
{
    const char *name;
    double scale;
    int width;
    int height;
    int bands;
    // SetCenter adds up to CentreX and right to CentreY.
    double up = 37.5; // centre offset from the scene's middle, metres
    double right = -12.25;
    bool antialiased = false;
};

void PrintTo(const BandCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaintInBands : public RenderTest, public ::testing::WithParamInterface<BandCase>
{
protected:
    struct Result
    {
        QImage picture;
        // The value is the TGisDrawState cast to int, so the maps of two paints compare with ==.
        std::map<int, int> states; // by code
        std::map<int, QRect> stopIcons;
        int drawn = 0;
        int labels = 0;
    };

    // Each call uses a new painter and a black image, so nothing from the first paint can reach
    // the second.
    Result Paint(const TGisViewport &viewport, int bands, bool antialiased)
    {
        Result result;
        result.picture = QImage(viewport.Size(), QImage::Format_RGB32);
        result.picture.fill(Qt::black);
        TGisMapPainter mapPainter;
        mapPainter.SetBands(bands);
        mapPainter.SetAntialiased(antialiased);
        TGisRenderContext context(project, &result.picture, viewport, TGisLanguage::Russian);
        // If the painter planned fewer bands than asked, the banded paint would run as one piece
        // and the comparison would prove nothing.
        EXPECT_EQ(mapPainter.PlannedBands(context), bands);
        EXPECT_TRUE(mapPainter.Paint(context));
        for (int i = 0; i < project.ObjectCount(); ++i) {
            const TGisObject *object = project.GetObject(i);
            result.states[object->Code()] = static_cast<int>(context.DrawState(*object));
        }
        // The stop icons are copied into an ordered map, so two paints compare entry by entry.
        result.stopIcons = {context.StopIcons().begin(), context.StopIcons().end()};
        result.drawn = context.Stats().Drawn;
        result.labels = context.Stats().Labels;
        return result;
    }
};

} // namespace

// A paint in bands gives the very picture, draw states, stop places and figures of a paint in one
// piece.
TEST_P(PaintInBands, GivesThePictureOfAPaintInOnePiece)
{
    const BandCase c = GetParam();
    BuildDenseScene(project, reader);
    project.SetBusy(false);
    TGisViewport viewport;
    viewport.SetPixelsPerInch(96, 96);
    viewport.SetSize(c.width, c.height);
    viewport.SetScale(c.scale);
    viewport.SetCenter(MakePoint(CentreX + c.up, CentreY + c.right));

    const Result whole = Paint(viewport, 1, c.antialiased);
    const Result banded = Paint(viewport, c.bands, c.antialiased);
    // At least 50 drawn objects keeps a nearly empty view from passing trivially.
    EXPECT_GT(whole.drawn, 50);
    EXPECT_EQ(banded.drawn, whole.drawn);
    EXPECT_EQ(banded.labels, whole.labels);
    EXPECT_EQ(banded.states, whole.states);
    EXPECT_EQ(banded.stopIcons, whole.stopIcons);
    ASSERT_EQ(banded.picture.size(), whole.picture.size());
    int differing = 0;
    for (int y = 0; y < whole.picture.height(); ++y)
        for (int x = 0; x < whole.picture.width(); ++x)
            differing += whole.picture.pixel(x, y) != banded.picture.pixel(x, y);
    // Any differing pixel fails the case. With ORIENTIR_KEEP_PICTURES set, both pictures are also
    // saved under /tmp, named after the case.
    EXPECT_EQ(differing, 0);
    if (differing && qEnvironmentVariableIsSet("ORIENTIR_KEEP_PICTURES")) {
        whole.picture.save(QStringLiteral("/tmp/band-%1-whole.png").arg(QString::fromUtf8(c.name)));
        banded.picture.save(QStringLiteral("/tmp/band-%1-banded.png").arg(QString::fromUtf8(c.name)));
    }
}

// The case name becomes the test name. The frame of 333 by 401 has 401 rows, which do not divide
// by 3. The last three cases move the centre far from the middle, and the two smooth cases turn on
// antialiasing.
INSTANTIATE_TEST_SUITE_P(Views, PaintInBands,
                         ::testing::Values(BandCase{"street_2000_in_2", 2000, 900, 700, 2},
                                           BandCase{"houses_5000_in_3", 5000, 800, 640, 3},
                                           BandCase{"city_10000_in_4", 10000, 1024, 768, 4},
                                           BandCase{"overview_25000_in_2", 25000, 640, 521, 2},
                                           BandCase{"odd_rows_7000_in_3", 7000, 333, 401, 3},
                                           BandCase{"north_east_3000_in_4", 3000, 700, 900, 4, 610, 455},
                                           BandCase{"south_west_4000_in_3", 4000, 900, 600, 3, -530, -720},
                                           BandCase{"edge_12000_in_2", 12000, 1000, 700, 2, 1400, -1300},
                                           BandCase{"smooth_5000_in_3", 5000, 800, 640, 3, 80, 95, true},
                                           BandCase{"smooth_12000_in_2", 12000, 1000, 700, 2, -300, 250,
                                                    true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Paints in one piece whatever is asked: a printer's page, a watched paint, a frame too low for
// two bands.
TEST_F(RenderTest, SomePaintsAreNeverSplit)
{
    TGisMapPainter mapPainter;
    mapPainter.SetBands(4);
    QImage picture(800, 600, QImage::Format_RGB32);
    TGisViewport viewport;
    viewport.SetPixelsPerInch(96, 96);
    viewport.SetSize(800, 600);
    viewport.SetScale(5000);
    {
        TGisRenderContext context(project, &picture, viewport, TGisLanguage::Russian);
        // The plain 800 by 600 frame plans all four bands, so each block below differs from it by
        // one change.
        EXPECT_EQ(mapPainter.PlannedBands(context), 4);
    }
    {
        QImage page(800, 600, QImage::Format_RGB32);
        QPainter host(&page);
        TGisRenderContext context(project, &page, viewport, TGisLanguage::Russian);
        // Placing the context onto a host painter's rectangle is enough to get a single band.
        context.PlaceOnto(host, QRectF(0, 0, 800, 600));
        EXPECT_EQ(mapPainter.PlannedBands(context), 1);
    }
    {
        TGisMapPainter watched;
        watched.SetBands(4);
        // An empty callback is enough: its presence alone makes the plan one band.
        watched.OnAfterDraw = [](const TGisObject &, TGisRenderContext &) {};
        TGisRenderContext context(project, &picture, viewport, TGisLanguage::Russian);
        EXPECT_EQ(watched.PlannedBands(context), 1);
    }
    {
        // The width is the same as before, and only the height drops to 200.
        QImage low(800, 200, QImage::Format_RGB32);
        TGisViewport lowView = viewport;
        lowView.SetSize(800, 200);
        TGisRenderContext context(project, &low, lowView, TGisLanguage::Russian);
        EXPECT_EQ(mapPainter.PlannedBands(context), 1);
    }
}
