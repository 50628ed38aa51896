#include "RenderFixture.h"
#include "render/GisKindRules.h"
#include "render/GisStopPictures.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace rendertest;

namespace {

const QString StreetName = QStringLiteral("Садовая");

// Every kind with the layer and style it has in the city database.
struct KindCase
{
    const char *name;
    TGisKind kind;
    int layer;
    int style;
    QString caption;
    double scale;
    int drawState; // after the paint
    int drawn;
    int labels;
};

void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name << " at 1:" << c.scale;
}

class KindAtScale : public RenderTest, public ::testing::WithParamInterface<KindCase>
{
protected:
    TGisObject *AddKind(const KindCase &c)
    {
        TGisPointArray points;
        switch (c.kind) {
        case TGisKind::Line:
        case TGisKind::Ulica:
        case TGisKind::JD:
        case TGisKind::Marsh:
            points = {Offset(-300, 0), Offset(300, 0)};
            break;
        case TGisKind::Raj:
            points = Box(-1000, 1000, 2000, 2000);
            break;
        case TGisKind::Ost:
            points = {Offset(0, 0)};
            break;
        default:
            points = Box(-60, 40, 120, 80);
            break;
        }
        auto object = CreateGisObject(c.kind, &project);
        TGisObject *raw = object.get();
        raw->SetCode(1);
        raw->SetLayerCode(c.layer);
        raw->SetGpt(c.style);
        raw->SetCaption(c.caption);
        for (const TGisPoint &p : points)
            raw->AddPoint(p);
        project.SetObject(-1, std::move(object));
        return raw;
    }
};

} // namespace

// Which kinds are drawn and which ask for (and get) a label at which scale.
TEST_P(KindAtScale, DrawsAndLabelsByScale)
{
    const KindCase &c = GetParam();
    reader.SetStreet(1, QStringLiteral("Садова"), StreetName);
    reader.SetTag(1, TagNameRussian, QStringLiteral("Центральный"));
    reader.SetTag(1, TagNameUkrainian, QStringLiteral("Центральний"));
    reader.SetTag(1, TagHouseNumber, QStringLiteral("12"));
    const TGisObject *object = AddKind(c);

    const auto context = ShowInContext(c.scale);

    EXPECT_EQ(static_cast<int>(context->DrawState(*object)), c.drawState);
    EXPECT_EQ(context->Stats().Objects, 1);
    EXPECT_EQ(context->Stats().Drawn, c.drawn);
    EXPECT_EQ(context->Stats().Labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindAtScale,
    ::testing::Values(
        KindCase{"street", TGisKind::Ulica, 6, StyleStreet, {}, 5000, 3, 1, 1},
        KindCase{"street", TGisKind::Ulica, 6, StyleStreet, {}, 10000, 3, 1, 1},
        KindCase{"street", TGisKind::Ulica, 6, StyleStreet, {}, 10500, 1, 1, 0},
        KindCase{"street", TGisKind::Ulica, 6, StyleStreet, {}, 175000, 1, 1, 0},
        KindCase{"street", TGisKind::Ulica, 6, StyleStreet, {}, 180000, 0, 0, 0},
        KindCase{"route street", TGisKind::Ulica, 36, StyleStreet, {}, 50000, 1, 1, 0},
        KindCase{"route street", TGisKind::Ulica, 36, StyleStreet, {}, 50500, 0, 0, 0},
        KindCase{"line with caption", TGisKind::Line, 15, StyleRailway, QStringLiteral("Канал"), 100000, 3, 1,
                 1},
        KindCase{"line", TGisKind::Line, 15, StyleRailway, {}, 100000, 1, 1, 0},
        KindCase{"railway", TGisKind::JD, 11, StyleRailway, QStringLiteral("Южная ветка"), 100000, 3, 1, 1},
        KindCase{"route", TGisKind::Marsh, 36, 14, QStringLiteral("Трамвай 5"), 20000, 3, 1, 1},
        KindCase{"district", TGisKind::Raj, 19, StyleDistrict, {}, 24500, 2, 1, 0},
        KindCase{"district", TGisKind::Raj, 19, StyleDistrict, {}, 25000, 3, 1, 1},
        KindCase{"district", TGisKind::Raj, 19, StyleDistrict, {}, 499500, 3, 1, 1},
        KindCase{"district", TGisKind::Raj, 19, StyleDistrict, {}, 500000, 2, 1, 0},
        KindCase{"named area", TGisKind::Samo, 38, StyleArea, {}, 4500, 2, 1, 0},
        KindCase{"named area", TGisKind::Samo, 38, StyleArea, {}, 5000, 3, 1, 1},
        KindCase{"named area", TGisKind::Samo, 38, StyleArea, {}, 49500, 3, 1, 1},
        KindCase{"named area", TGisKind::Samo, 38, StyleArea, {}, 50000, 2, 1, 0},
        // House numbers of 9 pixels are written; at 1:10000 the font is too small to be read.
        KindCase{"building", TGisKind::Zdanie, 30, StyleBuilding, {}, 5000, 3, 1, 1},
        KindCase{"building", TGisKind::Zdanie, 30, StyleBuilding, {}, 10000, 3, 1, 0},
        KindCase{"building", TGisKind::Zdanie, 30, StyleBuilding, {}, 10500, 2, 1, 0},
        KindCase{"building", TGisKind::Zdanie, 30, StyleBuilding, {}, 50000, 2, 1, 0},
        // Beyond 1:50000 buildings are too small to matter: not drawn.
        KindCase{"building", TGisKind::Zdanie, 30, StyleBuilding, {}, 50500, 0, 0, 0},
        KindCase{"block building", TGisKind::Zdanie, 31, StyleBuilding, {}, 10000, 3, 1, 0},
        KindCase{"block building", TGisKind::Zdanie, 31, StyleBuilding, {}, 10500, 2, 1, 0},
        KindCase{"stop", TGisKind::Ost, 37, StyleBuilding, QStringLiteral("caption"), 16000, 2, 1, 0},
        KindCase{"stop", TGisKind::Ost, 37, StyleBuilding, {}, 16500, 0, 0, 0},
        KindCase{"area with caption", TGisKind::Poly, 40, StyleWater, QStringLiteral("Озеро"), 10000, 2, 1,
                 0}));

TEST_F(RenderTest, ObjectsOutsideTheViewOrHiddenAreNotDrawn)
{
    TGisPoly *far = Add<TGisPoly>(40, StylePark, Box(5000, 0, 100, 100));
    TGisPoly *hidden = Add<TGisPoly>(40, StylePark, Box(-50, 50, 100, 100));
    TGisPoly *shown = Add<TGisPoly>(40, StylePark, Box(-150, 50, 50, 50));
    hidden->SetHidden(true);
    const auto context = ShowInContext(10000);
    EXPECT_EQ(context->DrawState(*far), TGisDrawState::NotDrawn);
    EXPECT_EQ(context->DrawState(*hidden), TGisDrawState::NotDrawn);
    EXPECT_EQ(context->DrawState(*shown), TGisDrawState::DrawnNoLabel);
    EXPECT_EQ(context->Stats().Objects, 3);
    EXPECT_EQ(context->Stats().Drawn, 1);
    // The hidden area at the centre left the background there.
    EXPECT_EQ(Pixel(200, 150), Background);
}

// Every standard style on an area: the outline in the style's pen colour, the inside in its brush
// colour, or the background where the brush is clear.
TEST_F(RenderTest, StandardStylesColourAreas)
{
    struct Expected
    {
        QColor pen;
        QColor brush; // invalid: clear brush
    };
    const Expected styles[16] = {
        {},
        {QColor(175, 160, 121), QColor(210, 200, 165)},
        {QColor(98, 140, 178), QColor(159, 195, 229)},
        {QColor(130, 176, 121), QColor(130, 176, 121)},
        {QColor(224, 224, 224), QColor(224, 224, 224)},
        {QColor(245, 238, 209), QColor(245, 238, 209)},
        {QColor(232, 180, 228), QColor()},
        {QColor(200, 200, 208), QColor()},
        {QColor(200, 200, 208), QColor()},
        {QColor(0, 0, 0), QColor()},
        {QColor(250, 220, 240), QColor()},
        {QColor(0, 128, 0), QColor()},
        {QColor(0, 0, 0), QColor()},
        {QColor(232, 180, 228), QColor()},
        {QColor(232, 180, 228), QColor()},
        {QColor(206, 201, 6), QColor(206, 201, 6)},
    };
    View(10000);
    struct Placed
    {
        int style;
        QRect box;
    };
    std::vector<Placed> placed;
    for (int style = 1; style <= 15; ++style) {
        const int col = (style - 1) % 5;
        const int row = (style - 1) / 5;
        const QRect box(20 + col * 75, 20 + row * 95, 50, 60);
        placed.push_back({style, box});
        Add<TGisPoly>(100 + style, style, PixelBox(box.left(), box.top(), box.right(), box.bottom()));
    }
    PaintNow();

    for (const Placed &p : placed) {
        SCOPED_TRACE(p.style);
        const Expected &e = styles[p.style];
        const QColor inside = Pixel(p.box.center().x(), p.box.center().y());
        EXPECT_EQ(inside, e.brush.isValid() ? e.brush : Background);
        // Patterned pens leave gaps: look for the colour along a stretch of the left edge.
        const QRect edge(p.box.left() - 2, p.box.center().y() - 8, 5, 17);
        EXPECT_GT(CountPixels(edge, [&e](const QColor &c) { return c == e.pen; }), 0);
    }
}

// At 1:10000 the street pen is 3 pixels: the street gets a border in the style's colour around a
// line in the brush colour. At 1:10500 it is 2 pixels and plain; at 1:5000 6 pixels with a white
// line of 4.
TEST_F(RenderTest, StreetBorderFollowsPenWidth)
{
    struct Case
    {
        double scale;
        int penWidth;
        int lilacRows;
        int whiteRows;
    };
    const Case cases[] = {{5000, 6, 2, 4}, {10000, 3, 2, 1}, {10500, 2, 2, 0}, {20000, 1, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        project.SetObjectCount(0);
        View(c.scale);
        const TGisUlica *street = Add<TGisUlica>(6, StyleStreet, {At(20, 150), At(380, 150)}, 2);
        int penWidth = -1;
        painter.OnAfterDraw = [street, &penWidth](const TGisObject &object, TGisRenderContext &context) {
            if (&object == street)
                penWidth = context.Canvas().Pen().width();
        };
        PaintNow();
        painter.OnAfterDraw = nullptr;
        EXPECT_EQ(penWidth, c.penWidth);
        const QRect column(200, 140, 1, 21);
        EXPECT_EQ(CountPixels(column, [](const QColor &q) { return q == Lilac; }), c.lilacRows);
        EXPECT_EQ(CountPixels(column, [](const QColor &q) { return q == White; }), c.whiteRows);
        // The white line lies between the two border lines.
        if (c.whiteRows > 0) {
            EXPECT_EQ(Pixel(200, 150), White);
        }
    }
}

TEST_F(RenderTest, StreetNamesAreWrittenUpTo10000)
{
    reader.SetStreet(3, QStringLiteral("Садова"), StreetName);
    for (const double scale : {10000.0, 10500.0}) {
        SCOPED_TRACE(scale);
        project.SetObjectCount(0);
        View(scale);
        Add<TGisUlica>(6, StyleStreet, {At(20, 150), At(380, 150)}, 3);
        PaintNow();
        const int textPixels = CountPixels(QRect(0, 130, 400, 40), IsDark);
        if (scale <= 10000) {
            EXPECT_GT(textPixels, 10);
        } else {
            EXPECT_EQ(textPixels, 0);
        }
    }
}

// The label runs along the longest stretch, turned with it, and never upside down: a street drawn
// in the opposite direction gives the very same picture.
TEST_F(RenderTest, LineLabelsAreNeverUpsideDown)
{
    reader.SetStreet(4, QStringLiteral("Довга"), QStringLiteral("Длинная улица"));
    struct Case
    {
        const char *name;
        QPoint from;
        QPoint to;
    };
    const Case cases[] = {
        {"east to west", {380, 150}, {20, 150}},
        {"south to north", {200, 290}, {200, 10}},
        {"north-east to south-west", {330, 20}, {70, 280}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project.SetObjectCount(0);
        View(5000);
        TGisUlica *street =
            Add<TGisUlica>(6, StyleStreet, {At(c.from.x(), c.from.y()), At(c.to.x(), c.to.y())}, 4);
        PaintNow();
        ASSERT_EQ(surface.PaintStats().Labels, 1);
        const QImage reversed = image.copy();
        const QRect text = DarkBounds(image.rect());
        ASSERT_FALSE(text.isEmpty());

        street->SetPointsText(QString());
        street->AddPoint(At(c.to.x(), c.to.y()));
        street->AddPoint(At(c.from.x(), c.from.y()));
        PaintNow();
        EXPECT_EQ(image, reversed);

        const QPoint middle = (c.from + c.to) / 2;
        if (c.from.y() == c.to.y()) {
            // Horizontal, centred on the street and sitting on it.
            EXPECT_GT(text.width(), 3 * text.height());
            EXPECT_NEAR(text.center().x(), middle.x(), 6);
            EXPECT_LE(text.top(), middle.y());
            EXPECT_GE(text.bottom(), middle.y() - 2);
        } else if (c.from.x() == c.to.x()) {
            // Reading upwards, along the street.
            EXPECT_GT(text.height(), 3 * text.width());
            EXPECT_NEAR(text.center().y(), middle.y(), 6);
        } else {
            // Rising to the right, as the street does on screen.
            double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0, n = 0;
            for (int y = text.top(); y <= text.bottom(); ++y) {
                for (int x = text.left(); x <= text.right(); ++x) {
                    if (IsDark(image.pixelColor(x, y))) {
                        sumX += x;
                        sumY += y;
                        sumXY += x * y;
                        sumXX += x * x;
                        ++n;
                    }
                }
            }
            const double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
            const double streetSlope = double(c.to.y() - c.from.y()) / (c.to.x() - c.from.x());
            EXPECT_NEAR(slope, streetSlope, 0.25);
        }
    }
}

TEST_F(RenderTest, UnchangedViewIsNotPaintedAgainUnlessForced)
{
    Add<TGisPoly>(40, StylePark, Box(-100, 100, 200, 200));
    int afterPaint = 0;
    surface.OnAfterPaint = [&afterPaint] { ++afterPaint; };
    Show(10000);
    ASSERT_EQ(afterPaint, 1);
    ASSERT_EQ(Pixel(200, 150), QColor(130, 176, 121));
    EXPECT_FALSE(surface.ForceRepaint());

    // A repaint of the same view draws nothing and leaves the figures of the last paint alone.
    image.fill(Qt::black);
    surface.PaintStats().Drawn = -5;
    const TGisPaintStats before = surface.PaintStats();
    surface.Paint();
    EXPECT_EQ(Pixel(200, 150), QColor(Qt::black));
    EXPECT_EQ(afterPaint, 1);
    EXPECT_EQ(surface.PaintStats().Drawn, -5);
    EXPECT_EQ(surface.PaintStats().StartMs, before.StartMs);
    EXPECT_EQ(surface.PaintStats().EndMs, before.EndMs);

    // Forced, it runs once and clears the request.
    surface.SetForceRepaint(true);
    surface.Paint();
    EXPECT_EQ(Pixel(200, 150), QColor(130, 176, 121));
    EXPECT_EQ(afterPaint, 2);
    EXPECT_EQ(surface.PaintStats().Drawn, 1);
    EXPECT_FALSE(surface.ForceRepaint());

    // A change of view paints by itself.
    image.fill(Qt::black);
    surface.SetOrigin(Offset(-300, 300));
    EXPECT_EQ(afterPaint, 3);
    EXPECT_NE(Pixel(0, 0), QColor(Qt::black));

    // So do a change of look in the model and a change of label language.
    image.fill(Qt::black);
    project.GetObject(0)->SetSelected(true);
    surface.Paint();
    EXPECT_EQ(afterPaint, 4);
    surface.SetLanguage(TGisLanguage::Ukrainian);
    surface.Paint();
    EXPECT_EQ(afterPaint, 5);
    surface.Paint();
    EXPECT_EQ(afterPaint, 5);
}

TEST_F(RenderTest, NothingIsPaintedWhileBusyOrWhileTheDeviceIsInUse)
{
    Add<TGisPoly>(40, StylePark, Box(-100, 100, 200, 200));
    View(10000);
    surface.SetForceRepaint(true);
    surface.Paint(); // still busy
    EXPECT_EQ(Pixel(200, 150), QColor(Qt::black));

    project.SetBusy(false);
    {
        QPainter other(&image);
        surface.Paint();
    }
    EXPECT_EQ(Pixel(200, 150), QColor(Qt::black));
    // The request was not used up.
    EXPECT_TRUE(surface.ForceRepaint());
    surface.Paint();
    EXPECT_EQ(Pixel(200, 150), QColor(130, 176, 121));

    // Without a device nothing paints, and a forced repaint stays due.
    surface.SetDevice(nullptr);
    surface.SetForceRepaint(true);
    surface.Paint();
    EXPECT_TRUE(surface.ForceRepaint());
}

// A failing name lookup (a database error) reaches the caller of the paint; the picture is
// released, and the next paint runs even for the same view.
TEST_F(RenderTest, NameLookupFailuresReachTheCaller)
{
    class FailingReader : public FixedTagReader
    {
    public:
        bool fail = false;
        StreetName ReadStreetName(int objCode) override
        {
            if (fail)
                throw std::runtime_error("connection lost");
            return FixedTagReader::ReadStreetName(objCode);
        }
    } failing;
    failing.SetStreet(9, QStringLiteral("Нова"), QStringLiteral("Новая"));
    failing.SetStreet(10, QStringLiteral("Стара"), QStringLiteral("Старая"));
    project.SetTagReader(&failing);
    View(10000);
    Add<TGisUlica>(6, StyleStreet, {At(20, 100), At(380, 100)}, 9);
    PaintNow();
    ASSERT_EQ(surface.PaintStats().Labels, 1);

    // A new street's name is read at the next paint, which fails.
    Add<TGisUlica>(6, StyleStreet, {At(20, 200), At(380, 200)}, 10);
    failing.fail = true;
    surface.SetForceRepaint(true);
    EXPECT_THROW(surface.Paint(), std::runtime_error);
    {
        QPainter other(&image);
        EXPECT_TRUE(other.isActive());
    }
    failing.fail = false;
    surface.Paint();
    EXPECT_EQ(surface.PaintStats().Labels, 2);
    EXPECT_GT(CountPixels(QRect(0, 180, 400, 40), IsDark), 10);
}

TEST_F(RenderTest, CallbacksSurroundDrawingAndLabels)
{
    reader.SetTag(5, TagNameRussian, QStringLiteral("Заречный"));
    Add<TGisRaj>(19, StyleDistrict, Box(-1000, 1000, 2000, 2000), 5);
    std::vector<QString> calls;
    painter.OnBeforeDraw = [&calls](const TGisObject &o, TGisRenderContext &context) {
        calls.push_back(QStringLiteral("before %1").arg(int(context.DrawState(o))));
    };
    painter.OnAfterDraw = [&calls](const TGisObject &o, TGisRenderContext &context) {
        calls.push_back(QStringLiteral("after %1").arg(int(context.DrawState(o))));
    };
    bool couldPaint = false;
    surface.OnAfterPaint = [this, &calls, &couldPaint] {
        calls.push_back(QStringLiteral("paint"));
        // The map painter is done with the picture: overlays may draw on it.
        QPainter overlay(&image);
        couldPaint = overlay.isActive();
    };
    Show(50000);
    const std::vector<QString> expected{QStringLiteral("before 0"), QStringLiteral("after 3"),
                                        QStringLiteral("before 3"), QStringLiteral("after 3"),
                                        QStringLiteral("paint")};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(couldPaint);
}

// House numbers are written only when their text is at least 9 pixels high. With the fonts here
// the number's font of 7 pixels (1:6000) gives a text 7 pixels high, that of 8 pixels (1:5500) 9.
TEST_F(RenderTest, SmallHouseNumbersAreLeftOut)
{
    reader.SetTag(6, TagHouseNumber, QStringLiteral("№ 48"));
    int heightBelow = 0;
    int heightAbove = 0;
    for (const double scale : {6000.0, 5500.0}) {
        SCOPED_TRACE(scale);
        project.SetObjectCount(0);
        View(scale);
        const TGisZdanie *building = Add<TGisZdanie>(30, StyleBuilding, Box(-40, 25, 80, 50), 6);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(Viewport().MapUnitsToPixels(12));
        const int textHeight = QFontMetrics(font, &image).height();
        const auto context = PaintInContext();
        EXPECT_EQ(context->DrawState(*building), TGisDrawState::DrawnWithLabel);
        const int dark = CountPixels(image.rect(), IsDark);
        if (textHeight < 9) {
            heightBelow = textHeight;
            EXPECT_EQ(context->Stats().Labels, 0);
            EXPECT_EQ(dark, 0);
        } else {
            heightAbove = textHeight;
            EXPECT_EQ(context->Stats().Labels, 1);
            EXPECT_GT(dark, 5);
            // Centred on the building's label point, without the number sign.
            const QRect text = DarkBounds(image.rect());
            EXPECT_NEAR(text.center().x(), 200, 3);
            EXPECT_NEAR(text.center().y(), 150, 3);
            EXPECT_LT(text.width(), QFontMetrics(font, &image).horizontalAdvance(QStringLiteral("№ 48")));
        }
    }
    // The two scales lie on either side of the limit with this machine's fonts.
    EXPECT_GE(heightBelow, 7);
    EXPECT_EQ(heightAbove, 9);
}

// Above 1:10000 buildings of layer 31 become filled bounding rectangles; other buildings keep
// their outline.
TEST_F(RenderTest, BlockBuildingsBecomeRectanglesAbove10000)
{
    struct Case
    {
        int layer;
        double scale;
        bool cornerFilled;
    };
    const Case cases[] = {{31, 10500, true}, {31, 10000, false}, {30, 10500, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " at 1:" << c.scale);
        project.SetObjectCount(0);
        View(c.scale);
        // An L: the top-right quarter of its bounds is empty.
        Add<TGisZdanie>(c.layer, StyleBuilding,
                        {At(150, 100), At(200, 100), At(200, 150), At(250, 150), At(250, 200), At(150, 200)});
        PaintNow();
        EXPECT_EQ(Pixel(175, 175), QColor(210, 200, 165));
        EXPECT_EQ(Pixel(235, 115), c.cornerFilled ? QColor(210, 200, 165) : Background);
    }
}

TEST_F(RenderTest, SelectedObjectsAreDrawnInRed)
{
    reader.SetStreet(8, QStringLiteral("Шкільна"), QStringLiteral("Школьная"));
    View(10000);
    TGisPoly *area = Add<TGisPoly>(40, StyleWater, PixelBox(20, 20, 120, 100));
    TGisZdanie *building = Add<TGisZdanie>(30, StyleBuilding, PixelBox(250, 20, 350, 100));
    TGisUlica *street = Add<TGisUlica>(6, StyleStreet, {At(20, 200), At(380, 200)}, 8);
    area->SetSelected(true);
    building->SetSelected(true);
    street->SetSelected(true);
    PaintNow();

    EXPECT_EQ(Pixel(20, 60), PureRed);               // outline
    EXPECT_EQ(Pixel(70, 60), QColor(159, 195, 229)); // inside unchanged
    EXPECT_EQ(Pixel(250, 60), PureRed);
    EXPECT_EQ(Pixel(300, 60), QColor(220, 59, 50)); // selected building's inside
    // The street: red border, the line inside in the brush colour, the name in red.
    const QRect column(100, 190, 1, 21);
    EXPECT_EQ(CountPixels(column, [](const QColor &c) { return c == PureRed; }), 2);
    EXPECT_EQ(Pixel(100, 200), White);
    const int redOnTheWhiteLine = CountPixels(QRect(0, 200, 400, 1), [](const QColor &c) {
        return c.red() - c.green() > 60 && c.red() - c.blue() > 60;
    });
    EXPECT_GT(redOnTheWhiteLine, 6); // more than the two round ends
}

// A selected building's red is its own: the buildings drawn after it in its layer keep their
// style's colour.
TEST_F(RenderTest, TheRedOfASelectedBuildingDoesNotCarryOver)
{
    View(10000);
    TGisZdanie *selected = Add<TGisZdanie>(30, StyleBuilding, PixelBox(20, 20, 120, 100));
    Add<TGisZdanie>(30, StyleBuilding, PixelBox(150, 20, 250, 100));
    Add<TGisZdanie>(30, StyleBuilding, PixelBox(280, 20, 380, 100));
    selected->SetSelected(true);
    PaintNow();

    const QColor buildingColour = project.GetStyle(StyleBuilding).Brush.color();
    ASSERT_NE(buildingColour, QColor(220, 59, 50));
    EXPECT_EQ(Pixel(70, 60), QColor(220, 59, 50));
    EXPECT_EQ(Pixel(200, 60), buildingColour);
    EXPECT_EQ(Pixel(330, 60), buildingColour);
}

// Stops are small pictures centred on their point; the picture's place is what hit tests use, and
// it stays when stops are no longer drawn.
TEST_F(RenderTest, StopsArePicturesUpTo16000)
{
    View(16000);
    TGisOst *stop = Add<TGisOst>(37, StyleBuilding, {At(100, 100)});
    TGisOst *selected = Add<TGisOst>(37, StyleBuilding, {At(300, 200)});
    selected->SetSelected(true);
    PaintNow();

    EXPECT_EQ(surface.HitAreas().StopIcon(*stop), QRect(97, 97, 6, 6));
    EXPECT_EQ(surface.HitAreas().StopIcon(*selected), QRect(296, 196, 9, 9));
    // The pictures themselves: opaque middles in their own colours, background outside.
    EXPECT_EQ(Pixel(100, 100), painter.StopPicture().pixelColor(3, 3));
    EXPECT_EQ(Pixel(300, 200), painter.SelectedStopPicture().pixelColor(4, 4));
    EXPECT_NE(Pixel(100, 100), Background);
    EXPECT_EQ(Pixel(104, 100), Background);
    EXPECT_TRUE(stop->HitTest(At(99, 99), surface.HitAreas()));
    EXPECT_FALSE(stop->HitTest(At(104, 99), surface.HitAreas()));
    project.FindObjectsAt(At(99, 99), surface.HitAreas());
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{stop});

    // Zoomed out beyond 1:16000 the stops vanish, but their hit areas keep the last place.
    surface.SetScale(16500);
    EXPECT_EQ(CountPixels(image.rect(), [](const QColor &c) { return c.blue() > c.red() + 60; }), 0);
    EXPECT_EQ(surface.HitAreas().StopIcon(*stop), QRect(97, 97, 6, 6));
    EXPECT_EQ(PaintInContext()->DrawState(*stop), TGisDrawState::NotDrawn);
    // Until they are reset.
    surface.ResetHitArea(*stop);
    EXPECT_TRUE(surface.HitAreas().StopIcon(*stop).isEmpty());
    EXPECT_EQ(surface.HitAreas().StopIcon(*selected), QRect(296, 196, 9, 9));
}

TEST(StopPictures, HaveTheirSizesAndTransparentCorners)
{
    const QImage stop = MakeStopPicture();
    const QImage selected = MakeSelectedStopPicture();
    EXPECT_EQ(stop.size(), QSize(6, 6));
    EXPECT_EQ(selected.size(), QSize(9, 9));
    for (const QImage &picture : {stop, selected}) {
        EXPECT_LT(picture.pixelColor(0, 0).alpha(), 32);
        const int middle = picture.width() / 2;
        EXPECT_EQ(picture.pixelColor(middle, middle).alpha(), 255);
    }
    EXPECT_NE(stop.pixelColor(3, 3), selected.pixelColor(4, 2));
}

// The visibility test every kind starts from: not drawn out of view, a label wanted when the object
// has a caption, else drawn.
TEST_F(RenderTest, TheBaseDrawStateFollowsVisibilityAndCaption)
{
    View(10000);
    TGisLine *inside = Add<TGisLine>(15, StyleRailway, {Offset(-50, 0), Offset(50, 0)});
    const TGisLine *far = Add<TGisLine>(15, StyleRailway, {Offset(5000, 0), Offset(5100, 0)});
    TGisRenderContext context(project, &image, Viewport(), TGisLanguage::Russian);
    const TGisKindRules &rules = KindRules(TGisKind::Line);

    EXPECT_TRUE(rules.Draw(context, *inside));
    EXPECT_EQ(context.DrawState(*inside), TGisDrawState::Drawn);
    inside->SetCaption(QStringLiteral("label"));
    rules.Draw(context, *inside);
    EXPECT_EQ(context.DrawState(*inside), TGisDrawState::DrawnWithLabel);
    EXPECT_FALSE(rules.Draw(context, *far));
    EXPECT_EQ(context.DrawState(*far), TGisDrawState::NotDrawn);
}
