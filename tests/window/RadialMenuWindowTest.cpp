/*
 * Opens the radial menu with a real right click on the map and checks its shape, its petal
 * highlighting, one petal's command and two ways of closing it without a command. The helpers find
 * the menu form among the main form's children and turn petal centres into screen points.
 */
#include "WindowFixture.h"
#include "view/FlowerForm.h"
#include "view/FlowerMenu.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using wintest::RealMainWindowTest;
using wintest::WaitUntil;
using wintest::Xdo;

class RadialMenuWindowTest : public RealMainWindowTest
{
protected:
    TFlowerForm *Flower() const { return form->findChild<TFlowerForm *>(); }
    bool FlowerShown() const
    {
        // Shown means visible to Qt and also mapped on the X server.
        return Flower() && Flower()->isVisible() && wintest::IsViewable(Flower()->winId());
    }
    void RightClickOnTheMap()
    {
        wintest::PointerTo(MapCentre());
        ASSERT_TRUE(WaitUntil([this] { return View()->MapHasFocus(); }));
        ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("3")}));
        ASSERT_TRUE(WaitUntil([this] { return FlowerShown(); }));
    }
    QPoint Petal(int item) const
    {
        const TFlowerCircle &c = Flower()->FlowerMenu()->Circles()[static_cast<size_t>(item)];
        return Global(Flower()->FlowerMenu(), QPoint(c.X, c.Y));
    }
};

TEST_F(RadialMenuWindowTest, ARealRightClickOpensTheMenuWhosePetalsHighlightAndRunTheirCommands)
{
    Open();
    // The screen around the map's centre before the menu opens.
    const QRect square(MapCentre() - QPoint(66, 66), QSize(132, 132));
    const auto shoot = [&square] {
        return QGuiApplication::primaryScreen()->grabWindow(0, square.x(), square.y(), 132, 132).toImage();
    };
    wintest::PointerTo(MapCentre());
    wintest::Pause(300);
    const QImage before = shoot();
    RightClickOnTheMap();
    EXPECT_EQ(Flower()->geometry(), square);

    // The window is shaped like the flower: its square's corners and the gap around the centre
    // button still show the map; the buttons cover it.
    wintest::Pause(300);
    const QImage open = shoot();
    // The square's corners and a point 19 pixels above its centre must look as before, so the
    // window is masked to the flower's shape.
    for (const QPoint p : {QPoint(1, 1), QPoint(130, 1), QPoint(1, 130), QPoint(130, 130), QPoint(66, 47)})
        EXPECT_EQ(open.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    int covered = 0;
    for (const TFlowerCircle &c : Flower()->FlowerMenu()->Circles())
        covered += open.pixel(c.X, c.Y + 10) != before.pixel(c.X, c.Y + 10) ? 1 : 0;
    EXPECT_EQ(covered, 8);

    // A point 4 pixels off petal 5's centre must still highlight that petal.
    wintest::PointerTo(Petal(5) + QPoint(4, 4));
    EXPECT_TRUE(WaitUntil([this] { return Flower()->FlowerMenu()->ActiveItem() == 5; }));
    wintest::PointerTo(Petal(2));
    EXPECT_TRUE(WaitUntil([this] { return Flower()->FlowerMenu()->ActiveItem() == 2; }));

    wintest::ClickAt(Petal(3));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
    // Clicking petal 3 closes the menu and selects the pan tool.
    EXPECT_EQ(View()->Tool(), TMapTool::Pan);

    // A click beside the flower only closes it.
    RightClickOnTheMap();
    // A point 150 pixels right of the centre lies outside the 132 pixel square.
    wintest::ClickAt(MapCentre() + QPoint(150, 40));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
    EXPECT_EQ(View()->Tool(), TMapTool::Pan);

    // So does Escape.
    RightClickOnTheMap();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
}

} // namespace
