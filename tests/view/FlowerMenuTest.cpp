/*
 * Tests the flower-shaped pop-up menu, a centre circle ringed by petal circles, and the frameless
 * window that shows it. TFlowerMenu is checked on its own for its circle list, how its properties
 * are clamped, its pixel hit test and the window region built from the circles. TFlowerForm is
 * opened through a fixture that resolves named QActions by object name, and is driven with
 * synthetic mouse and key events while grabbed images check the colours. Item 0 is the centre and
 * items 1 and up are the petals, so an item number is also its index into Circles().
 */
#include "view/FlowerMenu.h"

#include "view/FlowerForm.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// --- Geometry ---

TEST(FlowerMenuGeometryTest, DefaultsGiveTheFlowerOfSevenPetalsInA132PixelSquare)
{
    TFlowerMenu menu;
    EXPECT_EQ(menu.ItemsCount(), 7);
    EXPECT_EQ(menu.CenterRadius(), 14);
    EXPECT_EQ(menu.ItemRadius(), 21);
    EXPECT_EQ(menu.ActiveItem(), -1);
    EXPECT_EQ(menu.AllRegWidth(), 132);
    EXPECT_EQ(menu.AllRegHeight(), 132);

    // The centre, then petal 1 straight above it and the others clockwise.
    const int expected[8][3] = {{66, 66, 14},  {66, 21, 21},  {101, 38, 21}, {110, 76, 21},
                                {86, 107, 21}, {46, 107, 21}, {22, 76, 21},  {31, 38, 21}};
    // Circles() holds the centre first and then one circle per petal, so its size is ItemsCount()
    // + 1.
    ASSERT_EQ(menu.Circles().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.Circles()[i].X, expected[i][0]);
        EXPECT_EQ(menu.Circles()[i].Y, expected[i][1]);
        EXPECT_EQ(menu.Circles()[i].Radius, expected[i][2]);
    }
}

// Each setter clamps its value to a minimum and then rebuilds the circles, so the circle list and
// the square follow at once.
TEST(FlowerMenuGeometryTest, PropertiesBelowTheirMinimaAreRaisedAndRebuildTheFlower)
{
    TFlowerMenu menu;
    // Three petals are raised to four, which gives five circles: the centre plus four.
    menu.SetItemsCount(3);
    EXPECT_EQ(menu.ItemsCount(), 4);
    EXPECT_EQ(menu.Circles().size(), 5u);
    menu.SetCenterRadius(5);
    EXPECT_EQ(menu.CenterRadius(), 10);
    EXPECT_EQ(menu.Circles()[0].Radius, 10);
    menu.SetItemRadius(2);
    EXPECT_EQ(menu.ItemRadius(), 10);
    // Both zero and a negative value end at 1.
    menu.SetFirstItemNum(0);
    EXPECT_EQ(menu.FirstItemNum(), 1);
    menu.SetFirstItemNum(-5);
    EXPECT_EQ(menu.FirstItemNum(), 1);

    // Four petals of radius 10: ring = 10 / sin(45°) - 3 = 11.14, centre round(21.14) = 21, square
    // int(42.28) = 42; the petals sit on the axes.
    EXPECT_EQ(menu.AllRegWidth(), 42);
    // The petals are at 21 ± 11, the rounded ring of 11.14, and run clockwise from the top: top,
    // right, bottom, left.
    const int petals[4][2] = {{21, 10}, {32, 21}, {21, 32}, {10, 21}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.Circles()[i + 1].X, petals[i][0]);
        EXPECT_EQ(menu.Circles()[i + 1].Y, petals[i][1]);
    }
}

// A point and the item expected under it, with a label that is printed when the case fails.
struct HitCase
{
    const char *What;
    QPoint Point;
    int Item;
};

class FlowerMenuHitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(FlowerMenuHitTest, ItemUnderPos)
{
    TFlowerMenu menu;
    // Each case builds a fresh default menu, so the points refer to the default layout checked in
    // the first test.
    EXPECT_EQ(menu.ItemUnderPos(GetParam().Point), GetParam().Item) << GetParam().What;
}

// A point is on a circle when the integer part of its distance is below the radius. For example,
// (86, 15) is sqrt(20² + 6²) = 20.88 from petal 1, and 20 < 21 puts it on the petal. (66, 80) is
// exactly 14 from the centre, so it is off. (86, 25) is 20.4 from petal 1 and 19.8 from petal 2;
// it is on both, and the lower number is reported.
INSTANTIATE_TEST_SUITE_P(
    Defaults, FlowerMenuHitTest,
    ::testing::Values(HitCase{"centre", {66, 66}, 0}, HitCase{"centre, 13 px right", {79, 66}, 0},
                      HitCase{"14 px below the centre: its radius, so not on it", {66, 80}, -1},
                      HitCase{"petal 1 centre", {66, 21}, 1},
                      HitCase{"exactly 21 above petal 1: not on it", {66, 0}, -1},
                      HitCase{"20.88 from petal 1 (integer part 20): on it", {86, 15}, 1},
                      HitCase{"21.2 from petal 1: beside it", {81, 6}, -1},
                      HitCase{"petal 3 centre", {110, 76}, 3}, HitCase{"petal 7 centre", {31, 38}, 7},
                      HitCase{"on petals 1 and 2 at once: the lower wins", {86, 25}, 1},
                      HitCase{"on petals 6 and 7 at once: the lower wins", {25, 56}, 6},
                      HitCase{"the gap between the centre and petal 1", {66, 47}, -1},
                      HitCase{"top-left corner of the square", {0, 0}, -1},
                      HitCase{"bottom-right corner of the square", {131, 131}, -1},
                      HitCase{"far outside", {-50, 300}, -1}));

TEST(FlowerMenuGeometryTest, WhereTheCentreOverlapsAPetalTheCentreWins)
{
    TFlowerMenu menu;
    // With radius 30 both the centre and petal 1 cover (66, 40), and item 0 is reported. With the
    // radius back at 14, only petal 1 covers the point.
    menu.SetCenterRadius(30);
    // 19 below petal 1's centre and 26 above the flower's centre.
    EXPECT_EQ(menu.ItemUnderPos(QPoint(66, 40)), 0);
    menu.SetCenterRadius(14);
    EXPECT_EQ(menu.ItemUnderPos(QPoint(66, 40)), 1);
}

TEST(FlowerMenuGeometryTest, TheWindowRegionIsTheUnionOfTheButtonCircles)
{
    TFlowerMenu menu;
    const QRegion &region = menu.AllRegions();
    EXPECT_TRUE(QRect(0, 0, 132, 132).contains(region.boundingRect()));
    for (const TFlowerCircle &circle : menu.Circles()) {
        SCOPED_TRACE(testing::Message() << circle.X << "," << circle.Y);
        // The test points sit 2 px inside each rim, on the four axes and at the middle, so that
        // pixel rounding at the edge cannot decide the result.
        const int inner = circle.Radius - 2;
        for (const QPoint d :
             {QPoint(0, 0), QPoint(inner, 0), QPoint(-inner, 0), QPoint(0, inner), QPoint(0, -inner)})
            EXPECT_TRUE(region.contains(QPoint(circle.X, circle.Y) + d)) << d.x() << "," << d.y();
    }
    // The corners of the square, the ring of gap around the centre button, beyond the petals.
    for (const QPoint p : {QPoint(0, 0), QPoint(131, 0), QPoint(0, 131), QPoint(131, 131), QPoint(66, 47),
                           QPoint(66, 85), QPoint(47, 66), QPoint(85, 66), QPoint(66, 131), QPoint(0, 66)})
        EXPECT_FALSE(region.contains(p)) << p.x() << "," << p.y();
    // Well inside and well outside, the region and the hit test agree.
    for (int y = 0; y < 132; ++y)
        for (int x = 0; x < 132; ++x) {
            const QPoint p(x, y);
            // clearlyIn is ORed over the circles and clearlyOut is ANDed. A 1.5 px band around
            // every rim is left unchecked, because the rasterised region and the integer hit test
            // may disagree there.
            bool clearlyIn = false;
            bool clearlyOut = true;
            for (const TFlowerCircle &c : menu.Circles()) {
                const double d = std::hypot(x - c.X, y - c.Y);
                clearlyIn = clearlyIn || d < c.Radius - 1.5;
                clearlyOut = clearlyOut && d > c.Radius + 1.5;
            }
            if (clearlyIn) {
                // ASSERT stops at the first mismatch rather than reporting up to 132 × 132 = 17424
                // failures.
                ASSERT_TRUE(region.contains(p) && menu.ItemUnderPos(p) >= 0) << x << "," << y;
            }
            if (clearlyOut) {
                ASSERT_TRUE(!region.contains(p) && menu.ItemUnderPos(p) == -1) << x << "," << y;
            }
        }
}

// --- The window ---

class FlowerFormTest : public ::testing::Test
{
protected:
    // The three actions are children of actionOwner, so findChild finds them and they are deleted
    // with it. The form gets a lookup lambda; a name with no matching child gives nullptr.
    void SetUp() override
    {
        for (const char16_t *name : {u"Action_Tool_00", u"Action_Tool_03", u"Action_Main_File_Print"}) {
            auto *action = new QAction(&actionOwner);
            action->setObjectName(QString::fromUtf16(name));
        }
        form = std::make_unique<TFlowerForm>(
            [this](const QString &name) { return actionOwner.findChild<QAction *>(name); });
    }
    // The form is destroyed here, while actionOwner and its actions still exist.
    void TearDown() override { form.reset(); }

    void Open()
    {
        // The form is placed with its centre at (400, 300). Waiting for the expose is needed
        // before grabs and clicks work on a real window. The ASSERT only returns from this helper.
        form->ShowAt(QPoint(400, 300));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TFlowerMenu *Menu() const { return form->FlowerMenu(); }
    QPoint Centre(int item) const
    {
        const TFlowerCircle &c = Menu()->Circles()[static_cast<size_t>(item)];
        return QPoint(c.X, c.Y);
    }
    void MoveTo(QPoint p)
    {
        // The move event is sent straight to the menu with no buttons held. This exercises hover
        // tracking without moving the real cursor.
        QMouseEvent move(QEvent::MouseMove, p, Menu()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Menu(), &move);
    }
    // The background of a button below its picture: 16 px below its centre.
    QColor BackPixel(const QImage &shot, int item) const
    {
        // For the centre button the offset is 16 - 5 = 11 px, which stays inside its radius of 14.
        // Sixteen pixels would fall outside it.
        return shot.pixelColor(Centre(item) + QPoint(0, 16 - (item == 0 ? 5 : 0)));
    }

    QObject actionOwner;
    std::unique_ptr<TFlowerForm> form;
};

TEST_F(FlowerFormTest, TheWindowIsTheFlowerCentredOnThePointShapedByItsRegion)
{
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("FlowerMenu"));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    // The frame's top-left is 400 - 66 = 334 and 300 - 66 = 234, so the centre circle's middle
    // lies on the given point.
    EXPECT_EQ(form->frameGeometry(), QRect(400 - 66, 300 - 66, 132, 132));
    EXPECT_EQ(Menu()->geometry(), QRect(0, 0, 132, 132));
    // The mask equals the union of circles, so the corners of the square are not part of the
    // window.
    EXPECT_EQ(form->mask(), Menu()->AllRegions());
}

TEST_F(FlowerFormTest, EveryPetalShowsItsPictureOnAPlainBackground)
{
    Open();
    const QImage shot = Menu()->grab().toImage();
    for (int item = 1; item <= 7; ++item) {
        SCOPED_TRACE(item);
        // Somewhere in the 24 x 24 picture there is dark ink; the background below it is light.
        int darkest = 255;
        // The scan covers the 24 × 24 square from -12 to +11 around each petal centre.
        for (int dy = -12; dy < 12; ++dy)
            for (int dx = -12; dx < 12; ++dx)
                darkest = std::min(darkest, shot.pixelColor(Centre(item) + QPoint(dx, dy)).lightness());
        EXPECT_LT(darkest, 110);
        EXPECT_GT(BackPixel(shot, item).lightness(), 140);
    }
}

TEST_F(FlowerFormTest, HoverHighlightsOneButtonAtATimeAndLeavingClearsIt)
{
    Open();
    // This point lies in the gap inside the ring of petals, so the baseline image has no
    // highlight.
    MoveTo(QPoint(66, 47)); // the gap inside the ring of petals
    ASSERT_EQ(Menu()->ActiveItem(), -1);
    const QImage before = Menu()->grab().toImage();
    for (int item = 0; item <= 7; ++item) {
        SCOPED_TRACE(item);
        // Not highlighted: a cool blue-grey, blue above red.
        EXPECT_GT(BackPixel(before, item).blue(), BackPixel(before, item).red()) << "item " << item;
    }
    // Going from petal 3 to the centre and then to petal 6 checks that each move clears the
    // previous highlight. Only the hovered background may differ from the baseline.
    for (const int hovered : {3, 0, 6}) {
        SCOPED_TRACE(hovered);
        // An offset of (5, 5) is 7.07 px from the centre, inside every button's radius.
        MoveTo(Centre(hovered) + QPoint(5, 5));
        EXPECT_EQ(Menu()->ActiveItem(), hovered);
        const QImage shot = Menu()->grab().toImage();
        for (int item = 0; item <= 7; ++item) {
            const QColor pixel = BackPixel(shot, item);
            if (item == hovered)
                EXPECT_GT(pixel.red(), pixel.blue() + 60) << "item " << item << " is warm";
            else
                EXPECT_EQ(pixel, BackPixel(before, item)) << "item " << item << " is as before";
        }
    }
    MoveTo(QPoint(2, 2)); // beside the flower
    EXPECT_EQ(Menu()->ActiveItem(), -1);
    // After the pointer leaves, the whole image must match the baseline pixel for pixel.
    EXPECT_EQ(Menu()->grab().toImage(), before);
}

TEST_F(FlowerFormTest, AClickOnAButtonReportsItAndClosesTheWindow)
{
    // Both spies are set up before Open, so nothing emitted during opening is missed.
    QSignalSpy clicked(Menu(), &TFlowerMenu::ItemClicked);
    QSignalSpy printed(actionOwner.findChild<QAction *>(QStringLiteral("Action_Main_File_Print")),
                       &QAction::triggered);
    Open();
    QTest::mouseClick(Menu(), Qt::LeftButton, {}, Centre(7));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 7);
    // A click on petal 7 also triggers the print action, which the form resolved through the
    // lookup.
    EXPECT_EQ(printed.count(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Menu()->ActiveItem(), -1) << "no highlight is left for the next opening";
}

TEST_F(FlowerFormTest, EscapeAClickBesideTheFlowerOrAToolActionCloseIt)
{
    // Each section reopens the form, because the one before it closed it.
    Open();
    QTest::keyClick(Menu(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    // Inside the square but outside every circle: the window's corner the user cannot see.
    Open();
    QSignalSpy clicked(Menu(), &TFlowerMenu::ItemClicked);
    QTest::mouseClick(Menu(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(clicked.count(), 0);

    // Outside the window: a pop-up gets the press and closes.
    Open();
    // (200, 60) lies beyond the 132 px square in form coordinates, so the press falls outside the
    // window.
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_FALSE(form->isVisible());

    // A tool chosen elsewhere, from the menu bar or a tool bar.
    Open();
    actionOwner.findChild<QAction *>(QStringLiteral("Action_Tool_03"))->trigger();
    EXPECT_FALSE(form->isVisible());

    // A right click on the flower leaves it open.
    Open();
    // Only the left button acts. The right click keeps the window open and emits nothing.
    QTest::mouseClick(Menu(), Qt::RightButton, {}, Centre(2));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(FlowerFormTest, OpensWithTheCentreUnderThePointerHighlighted)
{
    Open();
    // Opening places the centre button under the point, so item 0 is active without any pointer
    // movement.
    EXPECT_EQ(Menu()->ActiveItem(), 0);
}

} // namespace
