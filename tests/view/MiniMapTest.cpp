#include "MapViewFixture.h"
#include "view/MiniMapForm.h"

#include <QScreen>
#include <QSignalSpy>

#include <tuple>

namespace {

using viewtest::MapViewTest;
using viewtest::Near;

TEST(MiniMapArithmeticTest, ThumbnailIs160HighAndAsWideAsTheBaseRectangleAsks)
{
    const struct
    {
        TGisBaseRect base;
        QSize size;
    } cases[] = {
        {{8000, 11000, 12000, 9000}, QSize(320, 160)}, // twice as wide as high
        {{0, 3000, 1000, 0}, QSize(53, 160)},          // 53.33 cut to 53
        {{-500, 500, 500, -500}, QSize(160, 160)},
        {{0, 0, 1000, 0}, QSize(160, 160)}, // no height: square rather than a division by zero
        {{0, 1, 1000000, 0}, QSize(2560, 160)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width());
        EXPECT_EQ(MiniMapThumbnailSize(c.base), c.size);
    }
}

TEST(MiniMapArithmeticTest, ViewBoxScalesTheViewToTheThumbnail)
{
    const TGisRect extent = MakeRectFromSides(11000, 8000, 9000, 12000);
    // The whole extent, and more.
    EXPECT_EQ(MiniMapViewBox(extent, MakePoint(11000, 8000), MakePoint(9000, 12000), 320, 160),
              (TPixelBox{0, 0, 320, 160}));
    EXPECT_EQ(MiniMapViewBox(extent, MakePoint(11500, 7000), MakePoint(8500, 13000), 320, 160),
              (TPixelBox{-80, -40, 400, 200}));
    // A quarter in the middle; 12.5 m per pixel, halves to even.
    EXPECT_EQ(MiniMapViewBox(extent, MakePoint(10500, 9000), MakePoint(9500, 11000), 320, 160),
              (TPixelBox{80, 40, 240, 120}));
    EXPECT_EQ(MiniMapViewBox(extent, MakePoint(10993.75, 8006.25), MakePoint(9000, 12000), 320, 160),
              (TPixelBox{0, 0, 320, 160})); // 0.5 pixel rounds to 0
    EXPECT_EQ(MiniMapViewBox(extent, MakePoint(10981.25, 8018.75), MakePoint(9000, 12000), 320, 160),
              (TPixelBox{2, 2, 320, 160})); // 1.5 pixels round to 2
    // Edges beyond 32 bits end the drawing.
    EXPECT_FALSE(MiniMapViewBox(extent, MakePoint(1e12, 8000), MakePoint(9000, 12000), 320, 160));
    EXPECT_FALSE(MiniMapViewBox(MakeRectFromSides(10000, 8000, 10000, 12000), MakePoint(11000, 8000),
                                MakePoint(9000, 12000), 320, 160));
}

TEST(MiniMapArithmeticTest, ClickPointUsesIntegerDivisionOfTheBaseRectangle)
{
    const TGisBaseRect base{8000, 11000, 12000, 9000};
    const struct
    {
        QPoint click;
        double vertical, horizontal;
    } cases[] = {
        {QPoint(0, 0), 11000, 8000},     {QPoint(160, 80), 10000, 10000},
        {QPoint(320, 160), 9000, 12000}, {QPoint(1, 1), 10988, 8012}, // 2000 / 160 = 12.5 cut to 12
        {QPoint(3, 3), 10963, 8037},                                  // 37.5 cut to 37
        {QPoint(-3, -3), 11037, 7963}, // truncated toward zero on the other side too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x() << "," << c.click.y());
        const TGisPoint p = MiniMapClickPoint(base, c.click.x(), c.click.y(), 320, 160);
        EXPECT_EQ(p.X, c.vertical);
        EXPECT_EQ(p.Y, c.horizontal);
    }
}

class MiniMapTest : public MapViewTest
{
protected:
    TMiniMapForm *Shown()
    {
        view->ShowMiniMap();
        TMiniMapForm *form = view->MiniMap();
        if (form) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
            QApplication::processEvents();
        }
        return form;
    }
};

TEST_F(MiniMapTest, WindowFitsTheThumbnailAndCannotBeResized)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(view->Thumbnail().size(), QSize(320, 160));
    EXPECT_EQ(form->PaintBoxMain()->size(), QSize(320, 160));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Мини-карта"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->ButtonMin()->isVisible());
    EXPECT_FALSE(form->ButtonMax()->isVisible());
    EXPECT_TRUE(form->ButtonClose()->isVisible());
    const QSize size = form->size();
    form->resize(size + QSize(50, 50));
    EXPECT_EQ(form->size(), size);
    EXPECT_EQ(form->HitTest(QPoint(size.width() - 1, size.height() / 2)), forms::FrameZone::Border);
}

TEST_F(MiniMapTest, OpensAtTheMapsTopLeftCorner)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pos(), QPoint(host->x(), host->y() + Box()->mapTo(host.get(), QPoint(0, 0)).y()));
}

// The main view at 1:10000 (2.6458 m per pixel, 404 x 304 pixels with the buffer's margin) with its
// top-left corner at (10493.75, 9018.75). On the 320 x 160 thumbnail of the 4000 x 2000 m extent
// (0.08 pixels per metre), worked out by hand:
//   top    = round((11000 - 10493.75) x 0.08)            = round(40.5)     = 40 (half to even)
//   left   = round((9018.75 - 8000) x 0.08)              = round(81.5)     = 82 (half to even)
//   bottom = round((11000 - (10493.75 - 804.33)) x 0.08) = round(104.847)  = 105
//   right  = round((9018.75 + 1068.92 - 8000) x 0.08)    = round(167.013)  = 167
// The rectangle's outline takes the columns 82 and 166 and the rows 40 and 104; the guide lines
// start from its middle, column 82 + 85 / 2 = 124 and row 40 + 65 / 2 = 72.
TEST_F(MiniMapTest, ShowsTheThumbnailAndTheRedViewRectangle)
{
    project->SetBusy(true);
    view->SetScale(10000);
    view->SetOrigin(MakePoint(10493.75, 9018.75));
    project->SetBusy(false);
    view->RedrawMap();
    ASSERT_EQ(view->Viewport().Width(), 404);
    ASSERT_EQ(view->Viewport().Height(), 304);
    ASSERT_NEAR(UnitsPerPixelH(), 2.6458333, 1e-6);

    EXPECT_EQ(MiniMapViewBox(project->Extent(), view->ViewOrigin(), view->ViewFarCorner(), 320, 160),
              (TPixelBox{82, 40, 167, 105}));

    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    const QImage picture = form->PaintBoxMain()->grab().toImage();
    const QColor red(255, 0, 0);
    const auto isRed = [&picture, &red](int x, int y) { return picture.pixelColor(x, y) == red; };
    for (int y = 41; y <= 103; ++y) {
        if (y == 72)
            continue; // the guide lines leave the rectangle here
        EXPECT_TRUE(isRed(82, y) && isRed(166, y)) << "row " << y;
        EXPECT_FALSE(isRed(81, y) || isRed(83, y) || isRed(165, y) || isRed(167, y)) << "row " << y;
    }
    for (int x = 83; x <= 165; ++x) {
        if (x == 124)
            continue;
        EXPECT_TRUE(isRed(x, 40) && isRed(x, 104)) << "column " << x;
        EXPECT_FALSE(isRed(x, 39) || isRed(x, 41) || isRed(x, 103) || isRed(x, 105)) << "column " << x;
    }
    // Dotted guide lines from the rectangle's middle to the picture's edges: some red, not all.
    const auto guide = [&isRed](QPoint from, QPoint step, int length) {
        int count = 0;
        for (int i = 0; i < length; ++i, from += step)
            count += isRed(from.x(), from.y());
        return count;
    };
    for (const auto &[from, step, length] :
         {std::tuple{QPoint(124, 0), QPoint(0, 1), 40}, std::tuple{QPoint(124, 105), QPoint(0, 1), 55},
          std::tuple{QPoint(0, 72), QPoint(1, 0), 82}, std::tuple{QPoint(167, 72), QPoint(1, 0), 153}}) {
        SCOPED_TRACE(testing::Message() << from.x() << "," << from.y());
        const int count = guide(from, step, length);
        EXPECT_GT(count, length / 4);
        EXPECT_LT(count, length);
    }
    // Elsewhere the thumbnail.
    EXPECT_EQ(picture.pixelColor(5, 150), view->Thumbnail().pixelColor(5, 150));
    EXPECT_EQ(picture.pixelColor(100, 60), view->Thumbnail().pixelColor(100, 60));

    // The rectangle follows the main map: 1000 m further east is 80 pixels further right.
    view->SetOrigin(MakePoint(10493.75, 10018.75));
    view->RedrawMap();
    const QImage moved = form->PaintBoxMain()->grab().toImage();
    EXPECT_EQ(moved.pixelColor(162, 60), red);
    EXPECT_EQ(moved.pixelColor(246, 60), red);
    EXPECT_NE(moved.pixelColor(82, 60), red);
}

TEST_F(MiniMapTest, ClickingCentresTheMainMap)
{
    ShowAt(10000, MakePoint(9500, 8500));
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    QSignalSpy painted(view, &TMapView::MapPainted);
    QTest::mouseClick(form->PaintBoxMain(), Qt::LeftButton, {}, QPoint(160, 80));
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(10000, 10000), 1e-6));
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(view->Scale(), 10000);
    QTest::mouseClick(form->PaintBoxMain(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(10000, 10000), 1e-6));
}

// The whole 4000 x 2000 m city in the 404 x 304 pixel view: 4000 m / (404 / 96 inches) gives
// 1:37421, which the scale rounds to 1:37500, 9.921875 m per pixel. Centred on (10000, 10000) the
// view reaches from 7995.78 to 12004.22 across and from 11508.13 down to 8491.88, so on the
// thumbnail left = round(-0.34) = 0, top = round(-40.65) = -41, right = round(320.34) = 320 and
// bottom = round(200.65) = 201: the sides fall on the picture's first and last columns, the top
// and bottom outside it.
TEST_F(MiniMapTest, WholeCityRectangleCoversTheWholeThumbnail)
{
    view->ShowAll();
    ASSERT_EQ(view->Scale(), 37500);
    EXPECT_EQ(MiniMapViewBox(project->Extent(), view->ViewOrigin(), view->ViewFarCorner(), 320, 160),
              (TPixelBox{0, -41, 320, 201}));

    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    const QImage picture = form->PaintBoxMain()->grab().toImage();
    const QColor red(255, 0, 0);
    for (const int y : {0, 30, 159}) {
        EXPECT_EQ(picture.pixelColor(0, y), red) << y;
        EXPECT_EQ(picture.pixelColor(319, y), red) << y;
    }
    for (const int x : {1, 100, 318})
        EXPECT_NE(picture.pixelColor(x, 0), red) << x;
}

TEST_F(MiniMapTest, DeactivationHidesItAndActivationShowsItWhereItWas)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    form->move(form->pos() + QPoint(30, 20));
    const QPoint placed = form->pos();
    EXPECT_EQ(TMapView::MiniMapActionCaption(view->MiniMapVisible()), QStringLiteral("Скрыть миникарту"));
    view->ApplicationDeactivated();
    EXPECT_FALSE(view->MiniMapVisible());
    EXPECT_EQ(view->MiniMap(), form);
    view->ApplicationActivated();
    EXPECT_TRUE(view->MiniMapVisible());
    EXPECT_EQ(view->MiniMap(), form);
    EXPECT_EQ(form->pos(), placed);

    // Hidden by the user: switching applications does not bring it back.
    view->ToggleMiniMap();
    QApplication::processEvents();
    EXPECT_EQ(view->MiniMap(), nullptr);
    EXPECT_EQ(TMapView::MiniMapActionCaption(view->MiniMapVisible()), QStringLiteral("Показать миникарту"));
    view->ApplicationDeactivated();
    view->ApplicationActivated();
    EXPECT_EQ(view->MiniMap(), nullptr);
}

TEST_F(MiniMapTest, ItMovesWithTheMainWindowAndStaysOnTheScreen)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    const QPoint start = form->pos();
    const QPoint offset = start - host->pos();
    const struct
    {
        QPoint by;
    } cases[] = {{QPoint(40, 30)}, {QPoint(-25, 60)}, {QPoint(-15, -90)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x() << "," << c.by.y());
        host->move(host->pos() + c.by);
        QApplication::processEvents();
        EXPECT_EQ(form->pos() - host->pos(), offset) << "the mini-map keeps its place on the main window";
    }

    // Moved far off the screen, the main window leaves the mini-map on the screen.
    const QRect area = host->screen()->availableGeometry();
    host->move(area.left() - 5000, area.top() - 5000);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(form->frameGeometry()));
}

TEST_F(MiniMapTest, ShownAgainAfterTheApplicationWasMinimisedItIsNotMinimised)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    form->setWindowState(form->windowState() | Qt::WindowMinimized);
    view->ApplicationDeactivated();
    EXPECT_FALSE(view->MiniMapVisible());
    view->ApplicationActivated();
    EXPECT_TRUE(view->MiniMapVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(MiniMapTest, ClosingFreesItAndShowingAgainCreatesItAtTheStart)
{
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    const QPoint start = form->pos();
    form->move(start + QPoint(40, 40));
    QSignalSpy destroyed(form, &QObject::destroyed);
    form->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(view->MiniMap(), nullptr);
    view->ToggleMiniMap();
    ASSERT_NE(view->MiniMap(), nullptr);
    EXPECT_TRUE(view->MiniMapVisible());
    EXPECT_EQ(view->MiniMap()->pos(), start);
}

} // namespace
