#include "WindowFixture.h"
#include "view/FlowerForm.h"
#include "view/FlowerMenu.h"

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
    RightClickOnTheMap();
    EXPECT_EQ(Flower()->geometry().center(), MapCentre() - QPoint(1, 1));

    wintest::PointerTo(Petal(5) + QPoint(4, 4));
    EXPECT_TRUE(WaitUntil([this] { return Flower()->FlowerMenu()->ActiveItem() == 5; }));
    wintest::PointerTo(Petal(2));
    EXPECT_TRUE(WaitUntil([this] { return Flower()->FlowerMenu()->ActiveItem() == 2; }));

    wintest::ClickAt(Petal(3));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
    EXPECT_EQ(View()->Tool(), TMapTool::Pan);

    // A click beside the flower only closes it.
    RightClickOnTheMap();
    wintest::ClickAt(MapCentre() + QPoint(150, 40));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
    EXPECT_EQ(View()->Tool(), TMapTool::Pan);

    // So does Escape.
    RightClickOnTheMap();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(WaitUntil([this] { return !Flower()->isVisible(); }));
}

} // namespace
