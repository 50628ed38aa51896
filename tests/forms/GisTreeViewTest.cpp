/*
 * Tests TGisTreeView: a tree of TGisTreeItem nodes under a root that is laid out into on-screen
 * rows of a fixed height, with a focus row index, keyboard, wheel and mouse navigation, OnFocus
 * and OnDblClick callbacks, and painting. The fixture builds five top nodes with state images,
 * each with three children, between BeginUpdate and EndUpdate, then calls LayoutRows and
 * UpdateLevels. It records each OnFocus call and the text focused at that moment. Tests cover
 * layout, visible order, table-driven navigation, rebuilds that free or keep nodes, and pixels
 * read from a grab of the view.
 */
#include "forms/GisTreeView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

constexpr int W = 200;
// From the layout cases this is 15 pixels: four rows fill a height of 60, and the last bottom is
// 59.
constexpr int Row = TGisTreeItem::DefaultItemHeight;

// State images of distinct colours, so that a pixel tells which one was drawn.
const QColor kClosed(255, 0, 0);
const QColor kOpen(0, 160, 0);
const QColor kClosedFocused(0, 0, 255);
const QColor kOpenFocused(200, 0, 200);

// Images 0 and 1 are closed and open, images 4 and 5 the same for a focused row, and 2 and 3 are
// unused grey; the painting tests check that the right one is drawn.
forms::ImageList StateImages()
{
    forms::ImageList images(8, 8);
    const QColor unused(Qt::gray);
    for (const QColor &color : {kClosed, kOpen, unused, unused, kClosedFocused, kOpenFocused}) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(color);
        images.Add(picture);
    }
    return images;
}

bool IsInk(QRgb pixel)
{
    // A pixel is ink if it is darker than mid grey.
    return qGray(pixel) < 128;
}

// Five top nodes A..E with images, each with three children (A1..A3, ...) without images, under a
// root; the view W pixels wide and `height` high, shown in an active window.
class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(60); }

    // Each call makes a new view, so parameterised tests can choose the height. The counters are
    // reset after the window becomes active, so focus events from showing the view do not count.
    void Make(int height)
    {
        view = std::make_unique<TGisTreeView>();
        QFont font(u"Arial"_s);
        font.setPixelSize(11);
        view->setFont(font);
        view->resize(W, height);
        Build(*view, u"ABCDE"_s);
        // Each call records the focused node's text, or "-" when nothing is focused.
        view->OnFocus = [this](TGisTreeView &v) {
            ++focusEvents;
            focusedTexts.push_back(v.FocusedItem() ? v.FocusedItem()->Text().toStdString() : "-");
        };
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        focusEvents = 0;
        focusedTexts.clear();
    }

    // The nodes named by the letters, rebuilt as an owner does.
    static void Build(TGisTreeView &tree, const QString &letters)
    {
        // An existing root is reused and emptied, which frees its old nodes; otherwise one is
        // created. Top nodes carry images and their letter as data, and their children carry data
        // 1 to 3 and no images.
        tree.BeginUpdate();
        TGisTreeItem *root = tree.Root() ? tree.Root() : tree.CreateRoot(u"Корень"_s);
        root->ClearChildren();
        for (QChar letter : letters) {
            auto node = std::make_unique<TGisTreeItem>(QString(letter), &tree, root);
            node->SetImages(StateImages());
            node->SetData(QString(letter));
            node->AddChildren({QString(letter) + u'1', QString(letter) + u'2', QString(letter) + u'3'},
                              {1, 2, 3});
            root->AddChild(std::move(node));
        }
        // The view is unlocked before LayoutRows, which does nothing while an update is in
        // progress. Levels are refreshed last.
        tree.EndUpdate();
        tree.LayoutRows();
        root->UpdateLevels();
    }

    TGisTreeItem *Node(const QString &text) const
    {
        // Depth-first search including the root. The first node whose text matches is returned, or
        // null if none does; the fixture's texts are unique.
        std::vector<TGisTreeItem *> stack{view->Root()};
        while (!stack.empty()) {
            TGisTreeItem *node = stack.back();
            stack.pop_back();
            if (node->Text() == text)
                return node;
            for (const auto &child : node->Items())
                stack.push_back(child.get());
        }
        return nullptr;
    }

    QString RowTexts() const
    {
        QStringList texts;
        for (const TGisTreeItem *node : view->Rows())
            texts << node->Text();
        return texts.join(u' ');
    }

    QString Focused() const { return view->FocusedItem() ? view->FocusedItem()->Text() : u"-"_s; }

    void Key(Qt::Key key) { QTest::keyClick(view.get(), key); }

    void Wheel(int delta)
    {
        // (20, 5) lies inside the first row. A delta of 120 is one wheel notch, and negative
        // values scroll down.
        const QPointF at(20, 5);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Releases and moves carry no held buttons, and a move also has no triggering button.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }

    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    // As the window system delivers a double click: the second press comes as the double click.
    void DoubleClick(QPoint at)
    {
        Click(at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    // RGB32 drops alpha, so pixels compare directly with qRgb and QColor values.
    QImage Grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Dark pixels of one row between two columns.
    static int InkIn(const QImage &image, int row, int fromX, int toX)
    {
        int ink = 0;
        // The pixel rows of one tree row, clipped to the image height because the last row may be
        // cut; x runs from fromX up to but not including toX.
        for (int y = row * Row; y < (row + 1) * Row && y < image.height(); ++y) {
            for (int x = fromX; x < toX; ++x)
                ink += IsInk(image.pixel(x, y)) ? 1 : 0;
        }
        return ink;
    }

    std::unique_ptr<TGisTreeView> view;
    int focusEvents = 0;
    std::vector<std::string> focusedTexts;
};

// --- Layout ---

struct LayoutCase
{
    const char *name;
    int height;
    const char *rows;
    // Inclusive, so it can lie past the view's height when the last row is cut.
    int lastBottom; // bottom of the last row's rectangle
};

class TreeLayoutTest : public TreeViewTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(TreeLayoutTest, RowsFillTheHeightFromTheFirstRowAndTheLastMayBeCut)
{
    const LayoutCase &c = GetParam();
    Make(c.height);
    EXPECT_EQ(RowTexts(), QString::fromUtf8(c.rows));
    for (int i = 0; i < view->RowCount(); ++i) {
        // Each row starts at y = i × Row and spans the full width, right = W − 1, with inclusive
        // edges.
        const TRect expected{0, i * Row, W - 1, i * Row + Row - 1};
        EXPECT_EQ(view->Rows()[i]->ItemRect(), expected) << "row " << i;
        // The 8 x 8 image of a top node: centred in the first 15 columns and in the row.
        const TRect image{3, i * Row + 3, 10, i * Row + 10};
        EXPECT_EQ(view->Rows()[i]->ImgRect(), image) << "row " << i;
    }
    EXPECT_EQ(view->Rows().back()->ItemRect().bottom, c.lastBottom);
    // Nodes not on screen have no place.
    EXPECT_TRUE(Node(u"E"_s)->ItemRect().isEmpty() || view->Rows().contains(Node(u"E"_s)));
    EXPECT_TRUE(Node(u"A1"_s)->ItemRect().isEmpty());
}

// Height 60 holds exactly 4 rows; 70 holds 4 and a cut fifth ending at 74; 9 and 15 still show one
// row ending at 14; 200 shows all five, with room left below.
INSTANTIATE_TEST_SUITE_P(Heights, TreeLayoutTest,
                         ::testing::Values(LayoutCase{"exact", 60, "A B C D", 59},
                                           LayoutCase{"cut", 70, "A B C D E", 74},
                                           LayoutCase{"oneRow", 15, "A", 14},
                                           LayoutCase{"lessThanARow", 9, "A", 14},
                                           LayoutCase{"allAndRoomLeft", 200, "A B C D E", 74}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TreeViewTest, ExpandingShowsTheChildrenThatFitAndCollapsingHidesThem)
{
    // Expanding A pushes B onward off the four rows.
    Node(u"A"_s)->SetExpanded(true);
    EXPECT_EQ(RowTexts(), u"A A1 A2 A3"_s);
    EXPECT_EQ(Node(u"A2"_s)->Level(), 2);
    EXPECT_TRUE(Node(u"A2"_s)->ImgRect().isEmpty()); // children have no images
    Node(u"A"_s)->SetExpanded(false);
    EXPECT_EQ(RowTexts(), u"A B C D"_s);
    EXPECT_TRUE(Node(u"A2"_s)->ItemRect().isEmpty());

    // ExpandAll expands every top node, yet the rows still start at A.
    view->ExpandAll();
    EXPECT_EQ(RowTexts(), u"A A1 A2 A3"_s);
    for (const QString &top : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})
        EXPECT_TRUE(Node(top)->Expanded()) << top.toStdString();
}

TEST_F(TreeViewTest, CollapsingTheParentOfTheFirstRowShowsTheParentInstead)
{
    // ScrollToItem expands A and makes A2 the first row.
    view->ScrollToItem(Node(u"A2"_s));
    ASSERT_EQ(RowTexts(), u"A2 A3 B C"_s);
    // When the first row's parent collapses, the parent becomes the first row.
    Node(u"A"_s)->SetExpanded(false);
    EXPECT_EQ(RowTexts(), u"A B C D"_s);
    EXPECT_TRUE(Node(u"A2"_s)->ItemRect().isEmpty());
}

TEST_F(TreeViewTest, DisplayOrderWalksExpandedNodesOnlyOnBothSides)
{
    // A third level: B2 gets children, B stays expanded while B3 (a leaf) is last.
    TGisTreeItem *b2 = Node(u"B2"_s);
    // B2 and B3 get children of their own but start collapsed.
    b2->AddChildren({u"B2a"_s, u"B2b"_s});
    TGisTreeItem *b3 = Node(u"B3"_s);
    b3->AddChildren({u"B3a"_s});
    Node(u"B"_s)->SetExpanded(true);

    // B3 collapsed: the row above C is B3, not its hidden child.
    EXPECT_EQ(Node(u"C"_s)->PrevVisible(), b3);
    EXPECT_EQ(b2->NextVisible(), b3);
    b3->SetExpanded(true);
    EXPECT_EQ(Node(u"C"_s)->PrevVisible()->Text(), u"B3a"_s);
    b2->SetExpanded(true);
    EXPECT_EQ(b2->NextVisible()->Text(), u"B2a"_s);
    EXPECT_EQ(Node(u"B2b"_s)->NextVisible(), b3);
    EXPECT_EQ(b3->PrevVisible()->Text(), u"B2b"_s);
    EXPECT_EQ(Node(u"B3a"_s)->NextVisible(), Node(u"C"_s));
    // A first child's row above is its parent, the first top node's the root; the last has none.
    EXPECT_EQ(Node(u"B1"_s)->PrevVisible(), Node(u"B"_s));
    // The root counts as visible order's start: the first top node's previous is the root, and the
    // root has none.
    EXPECT_EQ(Node(u"A"_s)->PrevVisible(), view->Root());
    EXPECT_EQ(view->Root()->PrevVisible(), nullptr);
    EXPECT_EQ(Node(u"E"_s)->NextVisible(), nullptr);
    // Levels of the new grandchildren.
    EXPECT_EQ(Node(u"B2a"_s)->Level(), 3);
}

// --- Keyboard, wheel and focus ---

enum class Input { Down, Up, PageDown, PageUp, WheelDown, WheelUp, Left, Right };

struct NavCase
{
    const char *name;
    int height;
    // Letters of the top nodes expanded before the inputs.
    const char *expand;   // top nodes expanded first
    const char *scrollTo; // node made the first row first (empty: none)
    std::vector<Input> inputs;
    const char *rows; // rows afterwards
    const char *focused;
    // How many OnFocus calls the inputs must cause.
    int focusEvents;
};

class TreeNavigationTest : public TreeViewTest, public ::testing::WithParamInterface<NavCase>
{
};

TEST_P(TreeNavigationTest, InputMovesTheFocusAndTheRowsFollow)
{
    const NavCase &c = GetParam();
    Make(c.height);
    for (QChar letter : QString::fromUtf8(c.expand))
        Node(QString(letter))->SetExpanded(true);
    // An empty scrollTo string means no scrolling.
    if (*c.scrollTo)
        view->ScrollToItem(Node(QString::fromUtf8(c.scrollTo)));
    // Expanding and scrolling must not count; only the inputs do.
    focusEvents = 0;
    for (Input input : c.inputs) {
        switch (input) {
        case Input::Down:
            Key(Qt::Key_Down);
            break;
        case Input::Up:
            Key(Qt::Key_Up);
            break;
        case Input::PageDown:
            Key(Qt::Key_PageDown);
            break;
        case Input::PageUp:
            Key(Qt::Key_PageUp);
            break;
        case Input::WheelDown:
            Wheel(-120);
            break;
        case Input::WheelUp:
            Wheel(120);
            break;
        case Input::Left:
            Key(Qt::Key_Left);
            break;
        case Input::Right:
            Key(Qt::Key_Right);
            break;
        }
    }
    EXPECT_EQ(RowTexts(), QString::fromUtf8(c.rows));
    EXPECT_EQ(Focused(), QString::fromUtf8(c.focused));
    EXPECT_EQ(focusEvents, c.focusEvents);
}

using I = Input;
// With height 60, four rows fit. Down past the last row scrolls by one; at the very end, or Up at
// the very top, the focus stays but still fires OnFocus. With one row on screen, Down neither
// moves nor fires. PageDown first goes to the last row and then scrolls so that row is first, as
// in A A1 A2 A3 becoming A3 B C D; PageUp mirrors this. Wheel notches act like Down and Up. Right
// and Left on a top node fire nothing; Left on a child collapses its parent and focuses it with
// one event.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TreeNavigationTest,
    ::testing::Values(
        NavCase{"downWithinThePage", 60, "", "", {I::Down, I::Down}, "A B C D", "C", 2},
        NavCase{"downPastTheLastRowScrollsOne",
                60,
                "",
                "",
                {I::Down, I::Down, I::Down, I::Down},
                "B C D E",
                "E",
                4},
        NavCase{"downAtTheEndStays", 60, "", "", {I::PageDown, I::PageDown, I::Down}, "B C D E", "E", 3},
        NavCase{"pageDownOnTheLastPageStopsAtTheLastRow",
                60,
                "",
                "",
                {I::PageDown, I::PageDown},
                "B C D E",
                "E",
                2},
        NavCase{"pageDownScrollsByAPage", 60, "A", "", {I::PageDown, I::PageDown}, "A3 B C D", "D", 2},
        NavCase{"pageUpGoesToTheFirstRowThenAPageBack",
                60,
                "A",
                "",
                {I::PageDown, I::PageDown, I::PageUp},
                "A3 B C D",
                "A3",
                3},
        NavCase{"pageUpTwice",
                60,
                "A",
                "",
                {I::PageDown, I::PageDown, I::PageUp, I::PageUp},
                "A A1 A2 A3",
                "A",
                4},
        NavCase{"upAboveTheFirstRowScrollsUpOne", 60, "A", "A3", {I::Up}, "A2 A3 B C", "A2", 1},
        NavCase{"upAtTheTopStaysButCountsAsAMove", 60, "", "", {I::Up}, "A B C D", "A", 1},
        NavCase{"wheelStepsLikeTheArrows",
                60,
                "",
                "",
                {I::WheelDown, I::WheelDown, I::WheelUp},
                "A B C D",
                "B",
                3},
        NavCase{
            "wheelBelowScrolls", 60, "", "C", {I::WheelDown, I::WheelDown, I::WheelDown}, "C D E", "E", 3},
        NavCase{"oneRowOnScreenDoesNotScroll", 15, "", "", {I::Down, I::Down}, "A", "A", 0},
        NavCase{"rightExpandsTheFocusedNode", 60, "", "", {I::Down, I::Right}, "A B B1 B2", "B", 1},
        NavCase{"leftOnATopNodeDoesNothing", 60, "A", "", {I::Left}, "A A1 A2 A3", "A", 0},
        NavCase{"leftOnAChildCollapsesAndFocusesTheParent",
                60,
                "B",
                "B",
                {I::Down, I::Down, I::Left},
                "B C D E",
                "B",
                3},
        NavCase{"leftOnAChildOnTheFirstRow", 60, "B", "B2", {I::Left}, "B C D E", "B", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TreeViewTest, FocusedItemIsTheRowAtTheFocusIndex)
{
    // OnFocus fires once with the newly focused text.
    view->SetFocusRow(2);
    EXPECT_EQ(view->FocusRow(), 2);
    EXPECT_EQ(Focused(), u"C"_s);
    EXPECT_EQ(focusedTexts, std::vector<std::string>{"C"});
    // The same row again: nothing happens.
    view->SetFocusRow(2);
    EXPECT_EQ(focusEvents, 1);
}

TEST_F(TreeViewTest, ScrollToItemExpandsThePathAndMakesTheNodeTheFocusedFirstRow)
{
    view->SetFocusRow(3);
    focusEvents = 0;
    // Scrolling makes C2 the first row and the focused row 0 without firing OnFocus.
    view->ScrollToItem(Node(u"C2"_s));
    EXPECT_TRUE(Node(u"C"_s)->Expanded());
    EXPECT_EQ(RowTexts(), u"C2 C3 D E"_s);
    EXPECT_EQ(view->FocusRow(), 0);
    EXPECT_EQ(Focused(), u"C2"_s);
    EXPECT_EQ(focusEvents, 0);

    // A node of another view, the root, or no node: ignored.
    TGisTreeView other;
    Build(other, u"XY"_s);
    // A node of another view, the root, and null leave the rows as they were.
    view->ScrollToItem(other.Root()->Item(1));
    view->ScrollToItem(view->Root());
    view->ScrollToItem(nullptr);
    EXPECT_EQ(RowTexts(), u"C2 C3 D E"_s);
}

TEST_F(TreeViewTest, FindByObjectSearchesDepthFirstFromTheRoot)
{
    const int route = 7;
    const int other = 8;
    Node(u"D2"_s)->SetObj(&route);
    Node(u"B3"_s)->SetObj(&other);
    Node(u"C"_s)->SetObj(&route);
    // C is reached before D2 and before its own children, because the search goes depth-first in
    // display order from the root.
    EXPECT_EQ(view->FindByObject(&route), Node(u"C"_s));
    EXPECT_EQ(view->FindByObject(&other), Node(u"B3"_s));
    const int missing = 9;
    EXPECT_EQ(view->FindByObject(&missing), nullptr);
    // Every node without an object matches none: the root comes first.
    EXPECT_EQ(view->FindByObject(nullptr), view->Root());
}

// --- Mouse ---

TEST_F(TreeViewTest, AClickFocusesTheRowAndTogglesOnlyOnTheImage)
{
    // Row + 5 is inside row 1, and x = 60 is on its text, so the click focuses without toggling.
    Click(QPoint(60, Row + 5)); // text of B
    EXPECT_EQ(Focused(), u"B"_s);
    EXPECT_FALSE(Node(u"B"_s)->Expanded());
    EXPECT_EQ(focusEvents, 1);

    const TRect image = Node(u"B"_s)->ImgRect();
    // A click on the focused row's image toggles it and fires no new focus event.
    Click(QPoint(image.left + 4, image.top + 4));
    EXPECT_TRUE(Node(u"B"_s)->Expanded());
    EXPECT_EQ(RowTexts(), u"A B B1 B2"_s);
    EXPECT_EQ(focusEvents, 1); // the focus stayed on B

    // The image of another row: that row is focused and toggled.
    Click(QPoint(image.left + 4, 4));
    EXPECT_EQ(Focused(), u"A"_s);
    EXPECT_TRUE(Node(u"A"_s)->Expanded());

    // Other buttons do nothing.
    Mouse(QEvent::MouseButtonPress, QPoint(60, 2 * Row + 5), Qt::RightButton);
    EXPECT_EQ(Focused(), u"A"_s);
}

TEST_F(TreeViewTest, ADoubleClickTogglesOnceAndReportsIt)
{
    int doubleClicks = 0;
    view->OnDblClick = [&](TGisTreeView &) { ++doubleClicks; };
    // The first click of the pair focuses C without toggling; only the double click toggles, and
    // it reports once.
    DoubleClick(QPoint(60, 2 * Row + 5)); // text of C
    EXPECT_TRUE(Node(u"C"_s)->Expanded());
    EXPECT_EQ(Focused(), u"C"_s);
    EXPECT_EQ(doubleClicks, 1);
    DoubleClick(QPoint(60, 2 * Row + 5));
    EXPECT_FALSE(Node(u"C"_s)->Expanded());
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(TreeViewTest, TheMouseOverARowShowsItsTextAsHintAndTakesTheKeyboard)
{
    view->clearFocus();
    // The view loses the keyboard first, so the move is what gives it back.
    Mouse(QEvent::MouseMove, QPoint(60, 3 * Row + 2));
    EXPECT_EQ(view->toolTip(), u"D"_s);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->RowAt(QPoint(60, 3 * Row + 2)), 3);
    EXPECT_EQ(view->RowAt(QPoint(60, 3 * Row + 14)), 3); // the row's last line
    // 4 × Row is past the fourth row, which is the last at height 60, so RowAt returns −1.
    EXPECT_EQ(view->RowAt(QPoint(60, 4 * Row)), -1);     // below the rows
    Make(70);
    // At height 70, y = 65 falls in the cut fifth row.
    EXPECT_EQ(view->RowAt(QPoint(60, 65)), 4); // the cut row
}

// --- Rebuilds ---

TEST_F(TreeViewTest, ARebuildThatFreesTheNodesStartsAgainAtTheTopAndKeepsTheFocusIndex)
{
    // Rows become B B1? No: B is collapsed, so rows are B C D E and focus row 2 is D.
    view->ScrollToItem(Node(u"B"_s));
    view->SetFocusRow(2);
    ASSERT_EQ(Focused(), u"D"_s);
    focusEvents = 0;
    // The rebuild frees all nodes, so the rows start again at X, and focus row 2 now names Z
    // without firing OnFocus.
    Build(*view, u"XYZ"_s);
    EXPECT_EQ(RowTexts(), u"X Y Z"_s);
    EXPECT_EQ(view->FocusRow(), 2);
    EXPECT_EQ(Focused(), u"Z"_s);
    EXPECT_EQ(focusEvents, 0);
    EXPECT_EQ(view->Root()->Item(0)->Level(), 1);
    EXPECT_EQ(view->Root()->Item(0)->Item(0)->Level(), 2);
}

TEST_F(TreeViewTest, ARebuildThatKeepsTheNodesKeepsTheFirstRow)
{
    view->ScrollToItem(Node(u"C"_s));
    view->BeginUpdate();
    view->Root()->AddChildren({u"F"_s, u"G"_s});
    // While the view is locked, the new nodes stay off the rows.
    view->LayoutRows(); // nothing while locked
    EXPECT_EQ(RowTexts(), u"C D E"_s);
    view->EndUpdate();
    // After unlocking, the first row stays C and the freed space at the bottom takes F.
    view->LayoutRows();
    view->Root()->UpdateLevels();
    EXPECT_EQ(RowTexts(), u"C D E F"_s);
}

TEST_F(TreeViewTest, FreedNodesLeaveTheRows)
{
    view->ScrollToItem(Node(u"A2"_s));
    ASSERT_EQ(RowTexts(), u"A2 A3 B C"_s);
    // Freed rows leave at once, before any layout; the next LayoutRows fills the space from B
    // onward.
    Node(u"A"_s)->ClearChildren();
    EXPECT_EQ(RowTexts(), u"B C"_s);
    view->LayoutRows();
    EXPECT_EQ(RowTexts(), u"B C D E"_s);
    // A whole new root frees the old tree; with no children only the background is left.
    view->CreateRoot(u"Пусто"_s);
    EXPECT_TRUE(view->Rows().isEmpty());
    view->LayoutRows();
    EXPECT_TRUE(view->Rows().isEmpty());
    EXPECT_EQ(view->FocusedItem(), nullptr);
    // With no rows, keys and the wheel fire no focus events.
    Key(Qt::Key_Down);
    Wheel(-120);
    EXPECT_EQ(focusEvents, 0);
}

TEST_F(TreeViewTest, AddChildrenTakesTheValuesThatExist)
{
    TGisTreeItem *e = Node(u"E"_s);
    const int one = 1;
    // Data and object lists may be shorter than the texts: x gets 41 and &one, while y gets
    // invalid data and a null object, along with parent and view.
    e->AddChildren({u"x"_s, u"y"_s}, {QVariant(41)}, {&one});
    ASSERT_EQ(e->Count(), 5);
    EXPECT_EQ(e->Item(3)->Data().toInt(), 41);
    EXPECT_EQ(e->Item(3)->Obj(), &one);
    EXPECT_FALSE(e->Item(4)->Data().isValid());
    EXPECT_EQ(e->Item(4)->Obj(), nullptr);
    EXPECT_EQ(e->Item(4)->Parent(), e);
    EXPECT_EQ(e->Item(4)->View(), view.get());
    // An empty text list adds no children; E keeps 3 + 2 = 5.
    e->AddChildren({});
    EXPECT_EQ(e->Count(), 5);
}

// --- Painting ---

TEST_F(TreeViewTest, ATreeWithoutNodesPaintsOnlyTheShadedBackground)
{
    view->CreateRoot(u"Корень"_s);
    view->LayoutRows();
    const QImage image = Grab();
    for (int y = 0; y < image.height(); ++y) {
        // The middle of each line is pure white; only near the left and right edges is it shaded.
        for (int x = 20; x < W - 20; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        // The shading darkens towards the edges.
        EXPECT_LT(qRed(image.pixel(1, y)), qRed(image.pixel(10, y)));
        EXPECT_LT(qRed(image.pixel(W - 1, y)), qRed(image.pixel(W - 10, y)));
    }
}

TEST_F(TreeViewTest, RowsShowTheirStateImageIndentedTextAndTheFocusedRowBold)
{
    Node(u"B"_s)->SetExpanded(true);
    // The rows are B B1 B2 B3 with focus on B; the children then get the same wide text, so their
    // ink can be compared.
    view->ScrollToItem(Node(u"B"_s)); // rows B B1 B2 B3, focus on B
    Node(u"B1"_s)->SetText(u"ШШШ"_s);
    Node(u"B2"_s)->SetText(u"ШШШ"_s);
    // Row 1, B1, is focused from here on.
    view->SetFocusRow(1);
    const auto at = [](const QImage &image, const TRect &r) {
        return QColor(image.pixel(r.left + 4, r.top + 4));
    };
    QImage image = Grab();
    // B is open and not focused: image 1.
    EXPECT_EQ(at(image, Node(u"B"_s)->ImgRect()), kOpen);
    // Children: no image, text from x = 2 * 15.
    EXPECT_EQ(InkIn(image, 1, 0, 30), 0);
    EXPECT_GT(InkIn(image, 1, 30, 80), 0);
    EXPECT_EQ(InkIn(image, 2, 0, 30), 0);
    // The focused child is bold: more ink than the same text plain.
    EXPECT_GT(InkIn(image, 1, 30, 80), InkIn(image, 2, 30, 80));
    // A top node's text starts at x = 15, right of its image.
    EXPECT_EQ(InkIn(image, 0, 11, 15), 0);
    EXPECT_GT(InkIn(image, 0, 15, 40), 0);

    view->SetFocusRow(0);
    Node(u"B"_s)->SetExpanded(false); // rows B C D E
    image = Grab();
    // Focused and closed draws image 4, and the unfocused closed C draws image 0.
    EXPECT_EQ(at(image, Node(u"B"_s)->ImgRect()), kClosedFocused);
    EXPECT_EQ(at(image, Node(u"C"_s)->ImgRect()), kClosed);
    Node(u"B"_s)->SetExpanded(true);
    image = Grab();
    // Focused and open draws image 5.
    EXPECT_EQ(at(image, Node(u"B"_s)->ImgRect()), kOpenFocused);
}

TEST_F(TreeViewTest, AnInvalidFocusIndexIsPulledBackWhenPainting)
{
    view->SetFocusRow(3);
    // A's children are freed and the root is replaced, so Build then reuses root R with only X and
    // Y while the focus index is still 3.
    Node(u"A"_s)->ClearChildren();
    view->CreateRoot(u"R"_s);
    Build(*view, u"XY"_s); // two rows, focus index 3
    ASSERT_EQ(view->FocusRow(), 3);
    // Painting pulls the focus index back to the last row, 1, and draws Y as focused.
    const QImage image = Grab();
    EXPECT_EQ(view->FocusRow(), 1);
    EXPECT_EQ(QColor(image.pixel(Node(u"Y"_s)->ImgRect().left + 4, Node(u"Y"_s)->ImgRect().top + 4)),
              kClosedFocused);
}

TEST_F(TreeViewTest, ARowWithItsOwnDrawingIsDrawnByIt)
{
    // The handler fills the whole row rectangle, so nothing of the default drawing stays visible.
    Node(u"C"_s)->OnDrawItem = [](TGisTreeItem &item, QPainter &painter) {
        const TRect &r = item.ItemRect();
        painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)), QColor(0, 200, 200));
    };
    const QImage image = Grab();
    EXPECT_EQ(QColor(image.pixel(100, 2 * Row + 7)), QColor(0, 200, 200));
    // The handler's fill covers where C's state image would be, so the image is not drawn over it.
    EXPECT_EQ(QColor(image.pixel(4 + 3, 2 * Row + 3 + 4)), QColor(0, 200, 200)); // no image on top
    // The next row is not affected and shows the white background.
    EXPECT_EQ(QColor(image.pixel(100, 3 * Row + 7)), QColor(Qt::white));
}

} // namespace
