#include "MapViewFixture.h"
#include "view/MiniMapForm.h"

#include <QScreen>
#include <QSignalSpy>

namespace {

using viewtest::MapViewTest;
using viewtest::Near;

TEST(MiniMapArithmeticTest, ThumbnailIs160HighAndAsWideAsTheBaseRectangleAsks)
{
    const struct
    {
        TMapBaseRect base;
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
    const TMapBaseRect base{8000, 11000, 12000, 9000};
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

TEST_F(MiniMapTest, ShowsTheThumbnailAndTheRedViewRectangle)
{
    ShowAt(10000, MakePoint(10000, 10000));
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    const QImage picture = form->PaintBoxMain()->grab().toImage();
    const std::optional<TPixelBox> box =
        MiniMapViewBox(project->Extent(), project->ViewOrigin(), project->ViewFarCorner(), 320, 160);
    ASSERT_TRUE(box);
    const QColor red(255, 0, 0);
    EXPECT_EQ(picture.pixelColor(box->Left, (box->Top + box->Bottom) / 2), red);
    EXPECT_EQ(picture.pixelColor((box->Left + box->Right) / 2, box->Top), red);
    // Dotted guide lines from the rectangle to the edges: some red pixels, not all.
    const int cx = box->Left + (box->Right - box->Left) / 2;
    int guide = 0;
    for (int y = 0; y < box->Top; ++y)
        guide += picture.pixelColor(cx, y) == red;
    EXPECT_GT(guide, 0);
    EXPECT_LT(guide, box->Top);
    // Elsewhere the thumbnail.
    EXPECT_EQ(picture.pixelColor(5, 150), view->Thumbnail().pixelColor(5, 150));

    // The rectangle follows the main map.
    ShowAt(10000, MakePoint(10500, 11000));
    const QImage moved = form->PaintBoxMain()->grab().toImage();
    EXPECT_NE(moved, picture);
}

TEST_F(MiniMapTest, ClickingCentresTheMainMap)
{
    ShowAt(10000, MakePoint(9500, 8500));
    TMiniMapForm *form = Shown();
    ASSERT_NE(form, nullptr);
    QSignalSpy painted(view, &TMapView::MapPainted);
    QTest::mouseClick(form->PaintBoxMain(), Qt::LeftButton, {}, QPoint(160, 80));
    EXPECT_TRUE(Near(project->GetCenter(), MakePoint(10000, 10000), 1e-6));
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(project->Scale(), 10000);
    QTest::mouseClick(form->PaintBoxMain(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(Near(project->GetCenter(), MakePoint(10000, 10000), 1e-6));
}

TEST_F(MiniMapTest, WholeCityRectangleCoversTheWholeThumbnail)
{
    view->ShowAll();
    const std::optional<TPixelBox> box =
        MiniMapViewBox(project->Extent(), project->ViewOrigin(), project->ViewFarCorner(), 320, 160);
    ASSERT_TRUE(box);
    EXPECT_LE(box->Left, 0);
    EXPECT_LE(box->Top, 0);
    EXPECT_GE(box->Right, 320);
    EXPECT_GE(box->Bottom, 160);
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
