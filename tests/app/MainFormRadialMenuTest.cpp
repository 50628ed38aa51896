/*
 * Tests the radial menu that a right click on the map's paint box opens. The menu is a TFlowerForm
 * centred on the pointer, made at the first right click and reused after that. A left click at one
 * of its circle centres runs that button's command and hides the window. The parameterized suite
 * pairs each button index with the effect it must have, and it sets up a different tool and a
 * silenced print command first, so that each effect can be seen. The second suite checks that the
 * window is reused, that Ctrl with a right click opens nothing, and how Escape and the tool bar
 * close the menu.
 */
#include "MainFormFixture.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisPanels.h"
#include "view/FlowerForm.h"
#include "view/FlowerMenu.h"

#include <QSignalSpy>
#include <QToolButton>

namespace {

using apptest::MainFormTest;

// What a button of the radial menu must do in the main window.
enum class Effect {
    Tool,         // the map tool becomes Tool
    MiniMap,      // the mini-map is shown when it was hidden and hidden when it was shown
    SearchField,  // the search field of the information panel has the focus
    PrintCommand, // the print command runs
};

// Tool matters only for Effect::Tool cases. It also picks the tool set before the click, so that
// the button has to change it.
struct RadialItemCase
{
    int Item;
    Effect What;
    TMapTool Tool = TMapTool::Select;
};

// Lets GoogleTest print a failing parameter by its button index alone.
void PrintTo(const RadialItemCase &c, std::ostream *os)
{
    *os << "button " << c.Item;
}

class MainFormRadialMenuTest : public MainFormTest, public ::testing::WithParamInterface<RadialItemCase>
{
protected:
    void Start()
    {
        CreateForm();
        ShowAtDesignSize();
        // The map gets the focus before the right click, as after ordinary use.
        View()->setFocus();
    }
    QWidget *Box() const { return View()->PaintBoxMain(); }
    // Returns null until the first right click has made the window.
    TFlowerForm *Flower() const { return form->findChild<TFlowerForm *>(); }
    void RightClick(QPoint p)
    {
        // The pointer moves to the point first, so the map has seen it there when the click
        // arrives.
        QTest::mouseMove(Box(), p);
        QTest::mouseClick(Box(), Qt::RightButton, {}, p);
    }
    QPoint Centre(int item) const
    {
        // Circles() is indexed by button. Its X and Y are used as a point inside the FlowerMenu
        // widget, where the click at the test's end is sent.
        const TFlowerCircle &c = Flower()->FlowerMenu()->Circles()[static_cast<size_t>(item)];
        return QPoint(c.X, c.Y);
    }
};

TEST_P(MainFormRadialMenuTest, AClickOnTheButtonRunsItsCommandAndClosesTheMenu)
{
    const RadialItemCase &c = GetParam();
    Start();
    // A tool other than the expected one first, so that the button must change it.
    const char16_t *otherTool = c.Tool == TMapTool::Measure ? u"Action_Tool_03" : u"Action_Tool_05";
    Action(otherTool)->trigger();
    ASSERT_NE(View()->Tool(), c.Tool);
    const bool miniMapBefore = View()->MiniMapVisible();
    QAction *print = Action(u"Action_Main_File_Print");
    // The print command's own work (a dialog) is not this test's business: only that it runs.
    print->setEnabled(true);
    // All of the print command's connections are dropped, so triggering it opens no dialog. The
    // spy still counts triggered.
    QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
    QSignalSpy printed(print, &QAction::triggered);

    RightClick(QPoint(200, 150));
    ASSERT_NE(Flower(), nullptr);
    ASSERT_TRUE(Flower()->isVisible());
    // The window is centred on the pointer. With an even width of 132, QRect::center rounds down:
    // the left edge at x - 66 gives a centre at x - 1. For x = 200 the left edge is 134, the right
    // edge is 265, and (134 + 265) / 2 = 199.
    EXPECT_EQ(Flower()->geometry().center(), Box()->mapToGlobal(QPoint(200, 150)) - QPoint(1, 1))
        << "the 132 px window is centred on the pointer";
    QTest::mouseClick(Flower()->FlowerMenu(), Qt::LeftButton, {}, Centre(c.Item));

    EXPECT_FALSE(Flower()->isVisible());
    switch (c.What) {
    case Effect::Tool:
        EXPECT_EQ(View()->Tool(), c.Tool);
        // Action_Tool_00 is checked only when the Select tool is the expected result.
        EXPECT_TRUE(Action(u"Action_Tool_00")->isChecked() == (c.Tool == TMapTool::Select));
        EXPECT_EQ(printed.count(), 0);
        break;
    case Effect::MiniMap:
        EXPECT_EQ(View()->MiniMapVisible(), !miniMapBefore);
        break;
    case Effect::SearchField:
        EXPECT_EQ(form->focusWidget(), form->DirectoryPanel()->SearchTextEdit());
        break;
    case Effect::PrintCommand:
        EXPECT_EQ(printed.count(), 1);
        EXPECT_EQ(View()->Tool(), TMapTool::Measure) << "nothing else changed";
        break;
    }
    // No button other than the print button may run the print command.
    if (c.What != Effect::PrintCommand) {
        EXPECT_EQ(printed.count(), 0);
    }
    // errors collects every error the window reports during the test.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Eight buttons, indices 0 to 7. Both 0 and 1 lead to the Select tool.
INSTANTIATE_TEST_SUITE_P(Buttons, MainFormRadialMenuTest,
                         ::testing::Values(RadialItemCase{0, Effect::Tool, TMapTool::Select},
                                           RadialItemCase{1, Effect::Tool, TMapTool::Select},
                                           RadialItemCase{2, Effect::Tool, TMapTool::ZoomIn},
                                           RadialItemCase{3, Effect::Tool, TMapTool::Pan},
                                           RadialItemCase{4, Effect::Tool, TMapTool::Measure},
                                           RadialItemCase{5, Effect::MiniMap},
                                           RadialItemCase{6, Effect::SearchField},
                                           RadialItemCase{7, Effect::PrintCommand}));

using MainFormRadialMenuOpenTest = MainFormTest;

TEST_F(MainFormRadialMenuOpenTest, OneWindowServesEveryRightClickAndCtrlRightClickOpensNone)
{
    CreateForm();
    ShowAtDesignSize();
    View()->setFocus();
    QWidget *box = View()->PaintBoxMain();
    // No window exists before the first plain right click.
    EXPECT_EQ(form->findChild<TFlowerForm *>(), nullptr) << "made at the first right click";

    // A right click with Ctrl held makes no window at all.
    QTest::mouseClick(box, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(form->findChild<TFlowerForm *>(), nullptr);

    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(100, 100));
    TFlowerForm *first = form->findChild<TFlowerForm *>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Escape is sent to the menu widget. It hides the window and gives the focus back to the map
    // view.
    QTest::keyClick(first->FlowerMenu(), Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(form->focusWidget(), View()) << "the map has the keys again";

    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(300, 200));
    // The second right click reuses the first window, still a single child, and centres it on the
    // new point.
    EXPECT_EQ(form->findChildren<TFlowerForm *>().size(), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry().center(), box->mapToGlobal(QPoint(300, 200)) - QPoint(1, 1));

    // A tool chosen from the tool bar closes it.
    form->ToolButton(QStringLiteral("ToolButton_03"))->click();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(View()->Tool(), TMapTool::Pan);
}

} // namespace
