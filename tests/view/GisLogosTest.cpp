// Enterprise logos on the real map view: when the table is read, where the logos show on a real
// render, where their places come from and go to, dragging with mouse events, and clicks on them.

#include "view/GisLogos.h"

#include "LogoTableBytes.h"
#include "MapViewFixture.h"
#include "base/Settings.h"
#include "view/ViewRec.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace logotest;
using viewtest::MapViewTest;
using viewtest::Near;

const QRgb Red = qRgb(255, 0, 0);

// Two logos near the middle of the test city: one north-west of the centre, one south-east.
const QImage BluePicture = Picture(QSize(48, 32), QColor(0, 0, 200));
const QImage GreenPicture = Picture(QSize(56, 36), QColor(0, 150, 0));
const TGisPoint NorthWest = MakePoint(10100, 9900);
const TGisPoint SouthEast = MakePoint(9950, 10150);

std::vector<Logo> TwoLogos()
{
    return {{11, 10100, 9900, BluePicture}, {12, 9950, 10150, GreenPicture}};
}

QString PlacementText(const TGisPoint &point)
{
    return ViewRecText(EncodeViewRec(point, 10000));
}

class LogoViewTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
    }

    void TearDown() override
    {
        // The logos write their places as the view goes.
        MapViewTest::TearDown();
        SetSettingsFilePath(QString());
    }

    // The logo collection of the view, reading this record as the logo table.
    TGisLogos *Install(const QByteArray &record)
    {
        auto logos = std::make_unique<TGisLogos>(*view, [this, record](QByteArray &out) {
            ++reads;
            out = record;
            return !out.isEmpty();
        });
        TGisLogos *raw = logos.get();
        view->SetLogos(std::move(logos));
        return raw;
    }

    // What the paint box shows now.
    QImage Render()
    {
        view->RedrawMap();
        return Box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The map picture under the overlays at that pixel.
    QRgb MapPixel(QPoint p) const { return view->MapBuffer().pixel(p); }

    QTemporaryDir dir;
    int reads = 0;
};

// The logo's picture framed in red at the rectangle.
::testing::AssertionResult LogoDrawnAt(const QImage &shown, QRect r, const QImage &picture)
{
    const QPoint corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (const QPoint corner : corners) {
        if (shown.pixel(corner) != Red)
            return ::testing::AssertionFailure()
                   << "frame corner (" << corner.x() << ", " << corner.y() << ") is not red";
    }
    const QPoint inside[] = {QPoint(2, 2), QPoint(r.width() - 3, r.height() - 3),
                             QPoint(r.width() / 2 + 1, 2)};
    for (const QPoint p : inside) {
        if (shown.pixel(r.topLeft() + p) != picture.pixel(p))
            return ::testing::AssertionFailure()
                   << "picture pixel (" << p.x() << ", " << p.y() << ") is not the logo's";
    }
    return ::testing::AssertionSuccess();
}

bool RedNear(const QImage &shown, QPoint p)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (shown.valid(p + QPoint(dx, dy)) && shown.pixel(p + QPoint(dx, dy)) == Red)
                return true;
    return false;
}

TEST_F(LogoViewTest, LogosShowAtTenThousandAndLargerAndTheTableIsReadOnlyThen)
{
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(12000);
    QImage shown = Render();
    EXPECT_EQ(reads, 0) << "the table is not read before a scale that shows logos";
    EXPECT_EQ(logos->Count(), 0);
    const QPoint northWest = view->MapToScreen(NorthWest);
    EXPECT_EQ(shown.pixel(northWest + QPoint(2, 2)), MapPixel(northWest + QPoint(2, 2)));

    for (const double scale : {10000.0, 5000.0}) {
        SCOPED_TRACE(scale);
        ShowAt(scale);
        shown = Render();
        EXPECT_EQ(reads, 1);
        ASSERT_EQ(logos->Count(), 2);
        // Placed nowhere else, each picture's top-left corner is its enterprise's location.
        const QRect blue(view->MapToScreen(NorthWest), BluePicture.size());
        const QRect green(view->MapToScreen(SouthEast), GreenPicture.size());
        EXPECT_EQ(logos->LogoRect(*logos->GetLogo(0)), blue);
        EXPECT_EQ(logos->LogoRect(*logos->GetLogo(1)), green);
        EXPECT_TRUE(LogoDrawnAt(shown, blue, BluePicture));
        EXPECT_TRUE(LogoDrawnAt(shown, green, GreenPicture));
    }

    ShowAt(12000);
    shown = Render();
    const QPoint corner = view->MapToScreen(NorthWest);
    EXPECT_EQ(shown.pixel(corner), MapPixel(corner));
    EXPECT_EQ(shown.pixel(corner + QPoint(2, 2)), MapPixel(corner + QPoint(2, 2)));
    EXPECT_EQ(reads, 1);
}

TEST_F(LogoViewTest, TheLeaderLineRunsFromThePictureToTheEnterprise)
{
    // The blue logo 120 metres east and 80 north of its enterprise.
    const TGisPoint placed = MakePoint(NorthWest.X + 80, NorthWest.Y + 120);
    WriteSetting(QStringLiteral("L11"), PlacementText(placed));
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(10000);
    const QImage shown = Render();
    ASSERT_EQ(logos->Count(), 2);
    const QRect r = logos->LogoRect(*logos->GetLogo(0));
    EXPECT_EQ(r.topLeft(), view->MapToScreen(placed));
    EXPECT_TRUE(LogoDrawnAt(shown, r, BluePicture));
    const QPoint anchor = view->MapToScreen(NorthWest);
    const QPoint centre = r.center();
    ASSERT_FALSE(r.contains(anchor));
    EXPECT_TRUE(RedNear(shown, anchor));
    for (const double t : {0.1, 0.3, 0.5}) {
        const QPoint on = anchor + (centre - anchor) * t;
        if (!r.adjusted(-2, -2, 2, 2).contains(on)) {
            EXPECT_TRUE(RedNear(shown, on)) << "the line at " << t;
        }
    }
    // Off the line, the map.
    const QPoint off(anchor.x(), r.top() - 5);
    EXPECT_EQ(shown.pixel(off), MapPixel(off));
}

TEST_F(LogoViewTest, ATableThatGivesNoLogosIsAskedForAgainAtEveryDrawing)
{
    TGisLogos *logos = Install(QByteArray());
    ShowAt(10000);
    Render();
    Render();
    EXPECT_EQ(logos->Count(), 0);
    EXPECT_GE(reads, 2);

    // A table damaged at its second entry keeps its first logo and is read once.
    QByteArray damaged = OwnPictures(TwoLogos());
    damaged.truncate(damaged.size() - 10);
    reads = 0;
    logos = Install(damaged);
    Render();
    Render();
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(logos->Count(), 1);
    EXPECT_EQ(logos->GetLogo(0)->LogoCode, 11);
    EXPECT_TRUE(LogoDrawnAt(Render(), logos->LogoRect(*logos->GetLogo(0)), BluePicture));
}

TEST_F(LogoViewTest, AnAtlasTileShowsWithoutItsLastColumnAndRow)
{
    const QImage first = Picture(QSize(40, 20), QColor(200, 100, 0));
    const QImage second = Picture(QSize(48, 32), QColor(0, 0, 200));
    const std::vector<Logo> table = {{21, 10100, 9900, first}, {22, 9950, 10150, second}};
    TGisLogos *logos = Install(Atlas(table));
    ShowAt(10000);
    const QImage shown = Render();
    ASSERT_EQ(logos->Count(), 2);
    EXPECT_FALSE(logos->Atlas().isNull());
    EXPECT_TRUE(logos->GetLogo(0)->Picture.isNull());
    EXPECT_EQ(logos->GetLogo(1)->TileRect, (TPixelBox{0, 20, 47, 51}));

    const QRect r = logos->LogoRect(*logos->GetLogo(0));
    EXPECT_EQ(r.size(), QSize(39, 19));
    EXPECT_TRUE(LogoDrawnAt(shown, r, first));
    // The tile's last column and row are not shown: the map is there.
    const QPoint column(r.left() + 39, r.top() + 12), row(r.left() + 30, r.top() + 19);
    EXPECT_EQ(shown.pixel(column), MapPixel(column));
    EXPECT_EQ(shown.pixel(row), MapPixel(row));
    // The second tile comes from the atlas rows below the first.
    const QRect s = logos->LogoRect(*logos->GetLogo(1));
    EXPECT_EQ(s.size(), QSize(47, 31));
    EXPECT_TRUE(LogoDrawnAt(shown, s, second));
}

struct PlacementCase
{
    const char *name;
    QString setting; // "L11" in the settings file; empty: none
    QString builtIn; // a line of the built-in list; empty: none
    TGisPoint expected;
};

class LogoPlacementTest : public LogoViewTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(LogoPlacementTest, TheSettingThenTheBuiltInListThenTheLocation)
{
    const PlacementCase &c = GetParam();
    if (!c.setting.isEmpty())
        WriteSetting(QStringLiteral("L11"), c.setting);
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    logos->SetBuiltInPlacements({QStringLiteral("L4742=*;1;2;3;4;5;"), c.builtIn, QStringLiteral("L12")});
    ShowAt(10000);
    Render();
    ASSERT_EQ(logos->Count(), 2);
    EXPECT_TRUE(Near(logos->GetLogo(0)->Position, c.expected, 0));
    EXPECT_TRUE(Near(logos->GetLogo(0)->Anchor, NorthWest, 0));
    // The other logo has neither: at its location.
    EXPECT_TRUE(Near(logos->GetLogo(1)->Position, SouthEast, 0));
    EXPECT_EQ(logos->LogoRect(*logos->GetLogo(0)).topLeft(), view->MapToScreen(c.expected));
}

const TGisPoint FromSetting = MakePoint(10150, 9950);
const TGisPoint FromList = MakePoint(10050, 9850);

INSTANTIATE_TEST_SUITE_P(
    Sources, LogoPlacementTest,
    ::testing::Values(
        PlacementCase{"neither", QString(), QString(), NorthWest},
        PlacementCase{"setting", PlacementText(FromSetting), QString(), FromSetting},
        PlacementCase{"built_in_list", QString(), QStringLiteral("L11=") + PlacementText(FromList), FromList},
        PlacementCase{"key_of_another_case", QString(), QStringLiteral("l11=") + PlacementText(FromList),
                      FromList},
        PlacementCase{"setting_before_list", PlacementText(FromSetting),
                      QStringLiteral("L11=") + PlacementText(FromList), FromSetting},
        PlacementCase{"list_line_of_another_logo", QString(),
                      QStringLiteral("L111=") + PlacementText(FromList), NorthWest},
        // A text that is not a view record puts the logo at the map's zero point.
        PlacementCase{"not_a_view_record", QStringLiteral("10150;9950"), QString(), MakePoint(0, 0)}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

TEST_F(LogoViewTest, EveryPlaceIsWrittenWhenTheLogosGoAndReadBackByTheNextOnes)
{
    const TGisPoint placed = MakePoint(NorthWest.X + 50, NorthWest.Y - 70);
    WriteSetting(QStringLiteral("L11"), PlacementText(placed));
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(5000);
    Render();
    ASSERT_EQ(logos->Count(), 2);
    view->SetLogos(nullptr);

    // Moved or not, every logo's key holds its place, with the scale as the record's value.
    for (const auto &[key, point] :
         {std::pair{QStringLiteral("L11"), placed}, std::pair{QStringLiteral("L12"), SouthEast}}) {
        SCOPED_TRACE(key.toStdString());
        const QString text = ReadSetting(key);
        ASSERT_TRUE(text.startsWith(QStringLiteral("*;"))) << text.toStdString();
        EXPECT_TRUE(Near(DecodeViewRec(ParseViewRecText(text)), point, 0));
        EXPECT_EQ(ViewRecValue(ParseViewRecText(text)), 5000);
    }

    logos = Install(OwnPictures(TwoLogos()));
    Render();
    ASSERT_EQ(logos->Count(), 2);
    EXPECT_TRUE(Near(logos->GetLogo(0)->Position, placed, 0));
    EXPECT_TRUE(Near(logos->GetLogo(1)->Position, SouthEast, 0));
}

TEST_F(LogoViewTest, ASettingsFileThatCannotBeWrittenLosesOnlyThePlaces)
{
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(10000);
    Render();
    ASSERT_EQ(logos->Count(), 2);
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder/orientir.ini"));
    SetSettingsFilePath(unwritable);
    EXPECT_NO_THROW(view->SetLogos(nullptr));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    // The view goes on.
    EXPECT_EQ(view->Logos(), nullptr);
    Render();
}

TEST_F(LogoViewTest, NotLoadLogosKeepsTheOverlayEmpty)
{
    WriteSetting(SettingKey::NotLoadLogos, QStringLiteral("1"));
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(10000);
    const QImage shown = Render();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(logos->Count(), 0);
    const QPoint corner = view->MapToScreen(NorthWest);
    EXPECT_EQ(shown.pixel(corner + QPoint(2, 2)), MapPixel(corner + QPoint(2, 2)));
    view->SetLogos(nullptr);
    EXPECT_TRUE(ReadSetting(QStringLiteral("L11")).isEmpty());

    // Any other text than "1" loads them.
    WriteSetting(SettingKey::NotLoadLogos, QStringLiteral("yes"));
    logos = Install(OwnPictures(TwoLogos()));
    Render();
    EXPECT_EQ(logos->Count(), 2);
}

TEST_F(LogoViewTest, DraggedWithTheMouseALogoFollowsWithinTwoHundredMetres)
{
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(10000);
    Render();
    ASSERT_EQ(logos->Count(), 2);
    view->SetTool(TMapTool::Select);
    QSignalSpy info(view, &TMapView::InfoClicked);
    const TGisPoint origin = view->ViewOrigin();

    QPoint at = logos->LogoRect(*logos->GetLogo(0)).topLeft() + QPoint(10, 10);
    QTest::mouseMove(Box(), at);
    QTest::mousePress(Box(), Qt::LeftButton, {}, at);
    // 40 pixels east in steps of 4, then 8 south: the logo follows by the map distance.
    for (int step = 0; step < 10; ++step) {
        at += QPoint(4, 0);
        QTest::mouseMove(Box(), at);
    }
    at += QPoint(0, 8);
    QTest::mouseMove(Box(), at);
    const TGisPoint expected =
        MakePoint(NorthWest.X - 8 * UnitsPerPixelV(), NorthWest.Y + 40 * UnitsPerPixelH());
    ASSERT_LT(Distance(expected, NorthWest), TGisLogos::MaxDistance);
    EXPECT_TRUE(Near(logos->GetLogo(0)->Position, expected, 1e-6));
    QImage shown = Box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(LogoDrawnAt(shown, logos->LogoRect(*logos->GetLogo(0)), BluePicture));

    // On eastwards: the logo stops where it was last within 200 metres, and the pointer leaves it.
    for (int step = 0; step < 40; ++step) {
        at += QPoint(4, 0);
        QTest::mouseMove(Box(), at);
    }
    QTest::mouseRelease(Box(), Qt::LeftButton, {}, at);
    const TGisPoint stopped = logos->GetLogo(0)->Position;
    const double distance = Distance(stopped, NorthWest);
    EXPECT_LE(distance, TGisLogos::MaxDistance);
    EXPECT_GT(distance, TGisLogos::MaxDistance - 4 * UnitsPerPixelH());
    EXPECT_FALSE(logos->LogoRect(*logos->GetLogo(0)).contains(at));
    // The other logo, the view and the tool stayed.
    EXPECT_TRUE(Near(logos->GetLogo(1)->Position, SouthEast, 0));
    EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
    EXPECT_EQ(info.count(), 0);
    shown = Render();
    EXPECT_TRUE(LogoDrawnAt(shown, logos->LogoRect(*logos->GetLogo(0)), BluePicture));

    // The next start finds it where it was left, to the map unit.
    view->SetLogos(nullptr);
    logos = Install(OwnPictures(TwoLogos()));
    Render();
    ASSERT_EQ(logos->Count(), 2);
    // A half rounds either way, after the record's random part.
    const TGisPoint restored = logos->GetLogo(0)->Position;
    EXPECT_TRUE(Near(restored, stopped, 0.5));
    EXPECT_EQ(restored.X, std::round(restored.X));
    EXPECT_EQ(restored.Y, std::round(restored.Y));
}

TEST_F(LogoViewTest, AClickOnALogoDoesNothingWhateverTheTool)
{
    TGisLogos *logos = Install(OwnPictures(TwoLogos()));
    ShowAt(10000);
    Render();
    ASSERT_EQ(logos->Count(), 2);
    const QPoint on = logos->LogoRect(*logos->GetLogo(1)).center();
    const TGisPoint origin = view->ViewOrigin();
    QSignalSpy info(view, &TMapView::InfoClicked);
    for (TMapTool tool : {TMapTool::Select, TMapTool::ZoomIn, TMapTool::ZoomOut, TMapTool::Pan,
                          TMapTool::Measure, TMapTool::AddNote}) {
        SCOPED_TRACE(ToolNumber(tool));
        view->SetTool(tool);
        QTest::mouseMove(Box(), on);
        QTest::mouseClick(Box(), Qt::LeftButton, {}, on);
        EXPECT_EQ(view->Scale(), 10000);
        EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_TRUE(view->MeasurePoints().empty());
        EXPECT_TRUE(Near(logos->GetLogo(1)->Position, SouthEast, 0));
    }
    EXPECT_EQ(info.count(), 0);

    // A logo that is not drawn takes no click: hidden, or at a smaller scale.
    view->SetTool(TMapTool::Select);
    view->SetLogosHidden(true);
    QTest::mouseMove(Box(), on + QPoint(1, 0));
    QTest::mouseClick(Box(), Qt::LeftButton, {}, on + QPoint(1, 0));
    EXPECT_EQ(info.count(), 1);
    view->SetLogosHidden(false);
    ShowAt(12000);
    const QPoint small = logos->LogoRect(*logos->GetLogo(1)).center();
    ASSERT_GE(logos->LogoAt(small), 0) << "where it would be";
    QTest::mouseMove(Box(), small);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, small);
    EXPECT_EQ(info.count(), 2);
}

} // namespace
