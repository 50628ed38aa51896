#include "render/GisProjectImage.h"

#include "CityScene.h"
#include "ImageCompare.h"
#include "RenderFixture.h"

#include <QPainter>
#include <QRegularExpression>

#include <cstdlib>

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

// What the rules of drawing put into the 1:5000 picture of the town, at places worked out by hand
// from the scene (1.3229 m per pixel, the centre (10000, 10000) at pixel (160, 120)), so that a
// picture that lost a kind of drawing fails even where the reference comparison lets it pass.
class CityPictureRules : public RenderTest
{
protected:
    void SetUp() override
    {
        BuildCityScene(project, reader);
        picture = RenderProjectImage(project, QSize(320, 240), MakePoint(CentreX, CentreY), 5000);
        ASSERT_EQ(picture.size(), QSize(320, 240));
    }

    static bool IsText(const QColor &c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
    static bool Near(const QColor &c, const QColor &wanted)
    {
        return std::abs(c.red() - wanted.red()) <= 16 && std::abs(c.green() - wanted.green()) <= 16 &&
               std::abs(c.blue() - wanted.blue()) <= 16;
    }
    // The smallest rectangle holding the text pixels of the area; empty when there are none.
    QRect TextBounds(const QRect &area) const
    {
        QRect bounds;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (IsText(picture.pixelColor(x, y)))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    int CountNear(const QRect &area, const QColor &wanted) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += Near(picture.pixelColor(x, y), wanted);
        return count;
    }

    QImage picture;
};

// A house number is written in black in a font 9 pixels high (12 m), centred inside its building.
TEST_F(CityPictureRules, HouseNumbersStandInTheMiddleOfTheirBuildings)
{
    const QColor buildingFill(210, 200, 165);
    const QColor selectedFill(220, 59, 50);
    const struct
    {
        const char *number;
        QRect building; // pixels from the outline, worked out from the scene's metres
        QPoint middle;  // where the label point falls
        bool selected;
    } houses[] = {
        {"1", QRect(QPoint(23, 21), QPoint(54, 44)), QPoint(39, 33), false},
        {"3", QRect(QPoint(69, 21), QPoint(107, 44)), QPoint(88, 33), false},
        {"5а", QRect(QPoint(122, 21), QPoint(148, 51)), QPoint(135, 37), false},
        {"7", QRect(QPoint(205, 120), QPoint(235, 138)), QPoint(220, 129), false},
        {"9/11", QRect(QPoint(250, 120), QPoint(296, 142)), QPoint(273, 131), false},
        // The L-shaped house, selected: red, and its number in the upper arm's corner.
        {"15", QRect(QPoint(250, 157), QPoint(296, 203)), QPoint(0, 0), true},
    };
    for (const auto &house : houses) {
        SCOPED_TRACE(house.number);
        const QRect inside = house.building.adjusted(2, 2, -2, -2);
        const QRect text = TextBounds(inside);
        ASSERT_FALSE(text.isEmpty()) << "no house number drawn";
        // Digits of a 9-pixel font: 5 to 9 rows of ink.
        EXPECT_GE(text.height(), 5);
        EXPECT_LE(text.height(), 10);
        if (!house.selected) {
            EXPECT_LE(std::abs(text.center().x() - house.middle.x()), 3) << text.center().x();
            EXPECT_LE(std::abs(text.center().y() - house.middle.y()), 3) << text.center().y();
        }
        // The rest of the building is its fill colour.
        const int fill = CountNear(inside, house.selected ? selectedFill : buildingFill);
        EXPECT_GT(fill, inside.width() * inside.height() / 2);
    }
    // A house without a number shows none.
    EXPECT_TRUE(TextBounds(QRect(QPoint(207, 159), QPoint(226, 178))).isEmpty());
    EXPECT_GT(CountNear(QRect(QPoint(207, 159), QPoint(226, 178)), buildingFill), 300);
}

// "ул. Садовая" runs east-west 20 m below the centre, at row 135: 6 pixels of lilac pen (8 m) with
// a white middle 2 pixels narrower (the street border), on the background.
TEST_F(CityPictureRules, StreetsHaveALilacBorderAndAWhiteMiddle)
{
    const QColor lilac(232, 180, 228);
    for (const int x : {305, 315}) {
        SCOPED_TRACE(x);
        QString column;
        for (int y = 124; y <= 146; ++y) {
            const QColor c = picture.pixelColor(x, y);
            column += Near(c, lilac) ? u'L' : Near(c, White) ? u'W' : Near(c, Background) ? u'.' : u'?';
        }
        // Background, lilac, white, lilac, background, with nothing else in between.
        const QRegularExpression shape(QStringLiteral("^\\.+L+W{3,5}L+\\.+$"));
        EXPECT_TRUE(shape.match(column).hasMatch()) << column.toStdString();
        const int first = static_cast<int>(column.indexOf(u'L')) + 124;
        const int last = static_cast<int>(column.lastIndexOf(u'L')) + 124;
        EXPECT_NEAR((first + last) / 2.0, 135, 1.5);
        EXPECT_NEAR(last - first + 1, 6, 1);
    }
}

// Water, park and empty ground have their colours where the scene puts them.
TEST_F(CityPictureRules, AreasAndTheBackgroundHaveTheirColours)
{
    const struct
    {
        const char *what;
        QRect area;
        QColor colour;
    } cases[] = {
        {"water", QRect(QPoint(34, 191), QPoint(72, 212)), QColor(159, 195, 229)},
        {"park", QRect(QPoint(210, 12), QPoint(230, 22)), QColor(130, 176, 121)},
        {"nothing", QRect(QPoint(240, 60), QPoint(310, 110)), Background},
        {"nothing", QRect(QPoint(190, 60), QPoint(210, 110)), Background},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountNear(c.area, c.colour), c.area.width() * c.area.height());
    }
}

// At 1:200000 buildings and streets are gone and each district's name stands, red, over the middle
// of its district: Заречный left of the border at pixel 160, Центральный right of it.
TEST_F(RenderTest, OverviewPictureShowsDistrictNamesAndNoBuildings)
{
    BuildCityScene(project, reader);
    const QImage picture = RenderProjectImage(project, QSize(320, 240), MakePoint(CentreX, CentreY), 200000);
    const QColor districtRed(220, 59, 50);
    const auto countNear = [&picture](const QRect &area, const QColor &wanted, int tolerance) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                count += std::abs(c.red() - wanted.red()) <= tolerance &&
                         std::abs(c.green() - wanted.green()) <= tolerance &&
                         std::abs(c.blue() - wanted.blue()) <= tolerance;
            }
        return count;
    };
    EXPECT_GT(countNear(QRect(QPoint(50, 105), QPoint(115, 135)), districtRed, 40), 40) << "Заречный";
    EXPECT_GT(countNear(QRect(QPoint(200, 105), QPoint(275, 135)), districtRed, 40), 40) << "Центральный";
    EXPECT_EQ(countNear(picture.rect(), QColor(210, 200, 165), 8), 0) << "buildings above 1:50000";
    EXPECT_EQ(countNear(QRect(QPoint(0, 0), QPoint(319, 60)), Background, 0), 320 * 61)
        << "the top of the picture is empty ground";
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

// Rendering a picture leaves the project, its busy flag and the view of its own device alone.
TEST_F(RenderTest, RenderingAPictureLeavesTheViewAlone)
{
    Add<TGisPoly>(40, StylePark, Box(-20, 20, 40, 40));
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        View(10000);
        project.SetBusy(busy);
        image.fill(Qt::black);
        const TGisViewport viewport = Viewport();
        const std::optional<TGisViewSignature> lastPaint = surface.LastPaintSignature();

        const QImage picture = RenderProjectImage(project, QSize(100, 80), Offset(0, 0), 2000);

        ASSERT_EQ(picture.size(), QSize(100, 80));
        EXPECT_EQ(picture.pixelColor(50, 40), QColor(130, 176, 121));
        // 40 m at 1:2000 are 75.6 pixels: the park's edge lies 38 pixels left of the middle.
        EXPECT_EQ(picture.pixelColor(14, 40), QColor(130, 176, 121));
        EXPECT_EQ(picture.pixelColor(10, 40), Background);

        EXPECT_EQ(surface.Device(), &image);
        EXPECT_EQ(Viewport(), viewport);
        EXPECT_DOUBLE_EQ(surface.Scale(), 10000);
        EXPECT_DOUBLE_EQ(Viewport().UnitsPerPixelV(), UnitsPerPixelAt(10000));
        EXPECT_EQ(surface.LastPaintSignature(), lastPaint);
        EXPECT_EQ(project.Busy(), busy);
        // Nothing was painted on the project's own device meanwhile.
        EXPECT_EQ(Pixel(200, 150), QColor(Qt::black));
        // Its own paints go on as before.
        PaintNow();
        EXPECT_EQ(Pixel(200, 150), QColor(130, 176, 121));
    }
}

TEST(RenderProjectImage, NeedsNoPainterOfTheProject)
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
    TGisPaintStats stats;
    const QImage picture = RenderProjectImage(project, ImageViewport(size, MakePoint(50, 50), scale),
                                              TGisLanguage::Russian, &stats);
    EXPECT_EQ(picture.pixelColor(60, 45), QColor(159, 195, 229));
    EXPECT_EQ(picture.pixelColor(2, 45), QColor(Qt::white));
    EXPECT_EQ(picture.dotsPerMeterX(), 3780);
    EXPECT_EQ(stats.Objects, 1);
    EXPECT_EQ(stats.Drawn, 1);
    EXPECT_EQ(project.Painter(), nullptr);
    // A surface without a device of its own finds nothing to paint on.
    TGisMapSurface surface(project);
    surface.SetForceRepaint(true);
    surface.Paint();
    EXPECT_TRUE(surface.ForceRepaint());
    EXPECT_TRUE(RenderProjectImage(project, QSize(0, 10), MakePoint(50, 50), scale).isNull());
}

// A picture rendered while the view's own paint is under way (from its drawing callback) is the
// same as one rendered on its own, and the view's paint goes on undisturbed.
TEST_F(RenderTest, APictureCanBeRenderedInTheMiddleOfAPaint)
{
    BuildCityScene(project, reader);
    const QImage alone = RenderProjectImage(project, QSize(320, 240), MakePoint(CentreX, CentreY), 5000);
    QImage during;
    painter.OnAfterDraw = [this, &during](const TGisObject &, TGisRenderContext &) {
        if (during.isNull())
            during = RenderProjectImage(project, QSize(320, 240), MakePoint(CentreX, CentreY), 5000);
    };
    Show(5000);
    painter.OnAfterDraw = nullptr;
    EXPECT_EQ(during, alone);
    const QImage shown = image.copy();
    PaintNow();
    EXPECT_EQ(image, shown);
}

// The map painted afresh through a painter someone else holds, at twice the picture's pixels: the
// same drawing as the picture, laid onto the target, nothing outside it, the host's state back.
TEST_F(RenderTest, APaintOntoAHostPainterLaysThePictureOntoTheTarget)
{
    BuildCityScene(project, reader);
    project.SetBusy(false);
    const TGisViewport viewport = ImageViewport(QSize(200, 150), MakePoint(CentreX, CentreY), 5000);
    const QImage picture = RenderProjectImage(project, viewport, TGisLanguage::Russian);
    ASSERT_FALSE(picture.isNull());

    const QRgb marker = qRgb(255, 0, 255);
    QImage host(700, 500, QImage::Format_RGB32);
    host.fill(marker);
    const QRect target(100, 60, 400, 300);
    QPainter painter(&host);
    const QPen hostPen(QColor(0, 200, 0), 3);
    painter.setPen(hostPen);
    ASSERT_TRUE(PaintProjectOnto(painter, QRectF(target), project, viewport, TGisLanguage::Russian));
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.pen(), hostPen);
    painter.end();

    // Nothing beyond the target.
    for (const QPoint p :
         {QPoint(99, 200), QPoint(500, 200), QPoint(300, 59), QPoint(300, 360), QPoint(5, 5)})
        EXPECT_EQ(host.pixel(p), marker) << p.x() << "," << p.y();
    // Inside, each plain pixel of the picture is a 2 x 2 block of the same colour.
    int compared = 0;
    int differing = 0;
    for (int y = 2; y < picture.height() - 2; ++y) {
        for (int x = 2; x < picture.width() - 2; ++x) {
            const QRgb want = picture.pixel(x, y);
            if (picture.pixel(x - 1, y) != want || picture.pixel(x + 1, y) != want ||
                picture.pixel(x, y - 1) != want || picture.pixel(x, y + 1) != want)
                continue;
            ++compared;
            const QRgb got = host.pixel(target.left() + 2 * x + 1, target.top() + 2 * y + 1);
            if (std::abs(qRed(got) - qRed(want)) > 40 || std::abs(qGreen(got) - qGreen(want)) > 40 ||
                std::abs(qBlue(got) - qBlue(want)) > 40)
                ++differing;
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_LT(differing, compared / 100) << "of " << compared;
}

TEST_F(RenderTest, APaintOntoAnInactivePainterDoesNothing)
{
    BuildCityScene(project, reader);
    project.SetBusy(false);
    const TGisViewport viewport = ImageViewport(QSize(200, 150), MakePoint(CentreX, CentreY), 5000);
    QPainter idle;
    EXPECT_FALSE(PaintProjectOnto(idle, QRectF(0, 0, 400, 300), project, viewport, TGisLanguage::Russian));
}
