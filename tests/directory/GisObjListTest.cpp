/*
 * Tests the result list widget TGisObjList on its own: layout of visible rows, selection and
 * scrolling, keys and wheel, the result history, kind names, area fonts, button pictures and
 * painting. ListTest sizes the list 200 x 100 and lays rows out through the OnCalcItem callback,
 * which gives each row the height stored in its LayerCode. Load fills the list the way the panel's
 * loaders do: clear, set results, relayout, select row 0. Layout works downwards from TopIndex and
 * stops at the first row that reaches past the bottom, which becomes BottomIndex; rows outside
 * that range keep empty rectangles, and selection and scrolling expectations follow from that
 * rule.
 */
#include "directory/GisObjList.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Rows whose heights (in pixel lines) the test chooses: row i spans heights[i] lines.
class ListTest : public ::testing::Test
{
protected:
    // 200 pixels wide; the shading expectations are counted from both edges.
    static constexpr int W = 200;
    static constexpr int H = 100;

    void SetUp() override
    {
        list = std::make_unique<TGisObjList>();
        list->resize(W, H);
        // The list sets a row's top before calling this; the callback completes the rectangle and
        // counts the calls.
        list->OnCalcItem = [this](TGisObjList &l, int item) {
            ++calcs;
            TGisResultRec &row = *l.GetItem(item);
            row.Rects[rrtAll].left = 0;
            row.Rects[rrtAll].right = l.width() - 1;
            // Bottom is inclusive: a row of 18 at top 0 ends at 17, and the next starts at 18.
            row.Rects[rrtAll].bottom = row.Rects[rrtAll].top + row.LayerCode - 1;
        };
    }

    // A set of rows of those heights (the height is kept in LayerCode), named by number.
    static TGisResultArray Rows(const std::vector<int> &heights, int kind = rkUlica)
    {
        TGisResultArray rows;
        for (size_t i = 0; i < heights.size(); ++i) {
            TGisResultRec row;
            row.Kind = static_cast<quint8>(kind);
            row.Name = QStringLiteral("row %1").arg(i);
            row.LayerCode = heights[i];
            row.ObjCode = static_cast<int>(i) + 1;
            rows.push_back(row);
        }
        return rows;
    }

    // Fills the list as the loaders do.
    void Load(const std::vector<int> &heights)
    {
        // Cleared first, as the loaders do, then laid out and row 0 selected.
        list->ClearResults();
        list->SetResults(Rows(heights));
        list->Relayout();
        list->SelectItem(0);
    }

    void Key(QEvent::Type type, int key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(list.get(), &event);
    }

    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.get(), &event);
    }

    // Tops of the laid-out rows only, from TopIndex to BottomIndex inclusive.
    std::vector<int> Tops() const
    {
        std::vector<int> tops;
        for (int i = list->TopIndex(); i <= list->BottomIndex(); ++i)
            tops.push_back(list->Items()[static_cast<size_t>(i)].Rects[rrtAll].top);
        return tops;
    }

    std::unique_ptr<TGisObjList> list;
    int calcs = 0;
};

// Ten rows of 18 lines, 180 in all, more than the list shows.
const std::vector<int> kTenRows(10, 18);

// --- Layout ---

TEST_F(ListTest, RelayoutMeasuresFromTheFirstVisibleRowUntilOneReachesPastTheBottom)
{
    const struct
    {
        const char *name;
        std::vector<int> heights;
        int top;
        int bottomIndex;
        std::vector<int> tops;
    } cases[] = {
        // Row 5 spans lines 90..107: past the bottom, the last laid out.
        {"rows of 18", kTenRows, 0, 5, {0, 18, 36, 54, 72, 90}},
        // Row 4 ends at line 99, inside: every row is laid out.
        {"rows that fit exactly", {20, 20, 20, 20, 20}, 0, 4, {0, 20, 40, 60, 80}},
        {"from row 3", kTenRows, 3, 8, {0, 18, 36, 54, 72, 90}},
        {"a tall first row", {150, 18}, 0, 0, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->SetResults(Rows(c.heights));
        list->SetTopIndex(c.top);
        list->Relayout();
        EXPECT_EQ(list->TopIndex(), c.top);
        EXPECT_EQ(list->BottomIndex(), c.bottomIndex);
        EXPECT_EQ(Tops(), c.tops);
        for (int i = 0; i < list->ItemCount(); ++i) {
            // Rows outside the laid-out range keep empty rectangles.
            if (i < list->TopIndex() || i > list->BottomIndex()) {
                EXPECT_EQ(list->Items()[static_cast<size_t>(i)].Rects[rrtAll], TRect{}) << "row " << i;
            }
        }
        // Each case starts again from row 0.
        list->SetTopIndex(0);
    }
}

TEST_F(ListTest, SelectItemKeepsTheSelectedRowFullyVisibleAndNotTheLastLaidOut)
{
    const struct
    {
        const char *name;
        std::vector<int> heights;
        int select;
        int item, top;
    } cases[] = {
        {"a visible row", kTenRows, 4, 4, 0},
        // Row 5 is the last laid-out row: one step down.
        {"the partly visible row", kTenRows, 5, 5, 1},
        // The last row may be the last laid-out one, but whole: rows 5..9 end at line 89.
        {"the last row", kTenRows, 9, 9, 5},
        {"beyond the last row", kTenRows, 50, 9, 5},
        {"a negative row", kTenRows, -3, 0, 0},
        {"a last row taller than the list", {18, 18, 18, 150}, 3, 3, 3},
        {"a middle row taller than the list", {18, 150, 18, 18}, 1, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.heights);
        list->SelectItem(c.select);
        EXPECT_EQ(list->ItemIndex(), c.item);
        EXPECT_EQ(list->TopIndex(), c.top);
        const TRect &selected = list->Items()[static_cast<size_t>(c.item)].Rects[rrtAll];
        EXPECT_LE(list->TopIndex(), c.item);
        EXPECT_LE(c.item, list->BottomIndex());
        // Only rows shorter than the list must end inside it; a taller one can only start at the
        // top.
        if (selected.bottom - selected.top < H) {
            EXPECT_LE(selected.bottom, H) << "the selected row is cut off";
        }
    }
}

TEST_F(ListTest, SelectionOfAnEmptyListIsRowZero)
{
    // With no rows any selection becomes row 0, and layout still reports bottom index 0.
    list->SelectItem(3);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->Relayout();
    EXPECT_EQ(list->BottomIndex(), 0);
}

TEST_F(ListTest, SetTopIndexScrollsAndKeepsTheSelectionAmongTheVisibleRows)
{
    Load(kTenRows);
    // Row 3 above the new view: the selection moves to the first visible row.
    list->SetTopIndex(3);
    EXPECT_EQ(list->TopIndex(), 3);
    EXPECT_EQ(list->ItemIndex(), 3) << "the selection above the view moves to the first visible row";
    EXPECT_EQ(list->BottomIndex(), 8);

    // Neither a top past the last row nor a negative one changes the view.
    list->SetTopIndex(10); // not a row
    list->SetTopIndex(-1);
    EXPECT_EQ(list->TopIndex(), 3);
}

TEST_F(ListTest, PageDownAndPageUpFollowTheirSteps)
{
    Load(kTenRows);
    // Page Down: the last laid-out row is selected (one step down), then it becomes the first.
    Key(QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(list->TopIndex(), 5);
    Key(QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_EQ(list->ItemIndex(), 9);
    EXPECT_EQ(list->TopIndex(), 9);
    // Alone in the view, the last row is also the last laid-out one: Page Up does nothing.
    Key(QEvent::KeyPress, Qt::Key_PageUp);
    EXPECT_EQ(list->TopIndex(), 9);
    EXPECT_EQ(list->ItemIndex(), 9);

    list->SelectItem(5);
    list->SetTopIndex(5);
    ASSERT_EQ(list->BottomIndex(), 9);
    // Back to row 0 (rows above the view are not measured), then the last laid-out row is selected.
    Key(QEvent::KeyPress, Qt::Key_PageUp);
    // After the step back, the last laid-out row from top 0 is 5; selecting it scrolls to top 1.
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(list->TopIndex(), 1);
}

TEST_F(ListTest, PageUpLeavesARowTallerThanTheListInPlace)
{
    Load({18, 18, 150, 18});
    list->SelectItem(2);
    ASSERT_EQ(list->TopIndex(), 2);
    // A 150-line row fills the list, and Page Up leaves both the top and the selection on it.
    Key(QEvent::KeyPress, Qt::Key_PageUp);
    EXPECT_EQ(list->TopIndex(), 2);
    EXPECT_EQ(list->ItemIndex(), 2);
}

// --- Keys and wheel ---

TEST_F(ListTest, ArrowsActWhenReleasedAndOnceWhileHeld)
{
    Load(kTenRows);
    const struct
    {
        int key;
        int step;
    } arrows[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 1}, {Qt::Key_Up, -1}, {Qt::Key_Left, -1}};
    list->SelectItem(4);
    for (const auto &arrow : arrows) {
        SCOPED_TRACE(arrow.key);
        const int before = list->ItemIndex();
        Key(QEvent::KeyPress, arrow.key);
        // Arrows move the selection on release, not on press.
        EXPECT_EQ(list->ItemIndex(), before) << "a press alone moves nothing";
        // Held: the repeats come as pairs of presses and releases marked as repeats.
        for (int i = 0; i < 3; ++i) {
            // Repeat releases are ignored, so holding a key moves one row in all.
            Key(QEvent::KeyRelease, arrow.key, true);
            Key(QEvent::KeyPress, arrow.key, true);
        }
        EXPECT_EQ(list->ItemIndex(), before);
        Key(QEvent::KeyRelease, arrow.key);
        EXPECT_EQ(list->ItemIndex(), before + arrow.step);
    }
}

TEST_F(ListTest, EnterGoesToTheRowAndOpensOrClosesItsCard)
{
    Load(kTenRows);
    list->SelectItem(2);
    std::vector<int> goTo;
    list->OnGoTo = [&](TGisObjList &, int item) {
        goTo.push_back(item);
        // Checked inside the callback: OnGoTo runs before the card is toggled.
        EXPECT_FALSE(list->Items()[2].Expanded) << "the key goes to the map before its character toggles";
    };
    Key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(goTo, std::vector<int>{2});
    EXPECT_TRUE(list->Items()[2].Expanded);
    list->OnGoTo = [&](TGisObjList &, int item) { goTo.push_back(item); };
    // Keypad Enter does the same and toggles the card closed again.
    Key(QEvent::KeyPress, Qt::Key_Enter);
    EXPECT_EQ(goTo, (std::vector<int>{2, 2}));
    EXPECT_FALSE(list->Items()[2].Expanded);
}

TEST_F(ListTest, WheelStepsTheSelection)
{
    Load(kTenRows);
    // Wheel up on row 0 has no row above it.
    Wheel(120);
    EXPECT_EQ(list->ItemIndex(), 0) << "the first row stays selected";
    Wheel(-120);
    Wheel(-120);
    EXPECT_EQ(list->ItemIndex(), 2);
    Wheel(120);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListTest, EventsFireOnlyForValidRows)
{
    int goTo = 0;
    list->OnGoTo = [&](TGisObjList &, int) { ++goTo; };
    // On an empty list neither Return nor ToggleItem calls OnGoTo.
    Key(QEvent::KeyPress, Qt::Key_Return);
    list->ToggleItem();
    EXPECT_EQ(goTo, 0);
}

// --- History ---

TEST_F(ListTest, ANewSetAfterStepsBackDropsTheLaterEntries)
{
    for (int search = 0; search < 3; ++search)
        list->SetResults(Rows(std::vector<int>(static_cast<size_t>(search + 1), 18)));
    ASSERT_EQ(list->History().size(), 3u);
    ASSERT_EQ(list->HistoryPos(), 2);
    list->ShowHistory(list->HistoryPos() - 1);
    list->ShowHistory(list->HistoryPos() - 1);
    EXPECT_EQ(list->HistoryPos(), 0);
    EXPECT_EQ(list->ItemCount(), 1);

    // A new set while showing entry 0 drops entries 1 and 2, then adds itself as entry 1.
    list->SetResults(Rows({18, 18, 18, 18, 18}));
    ASSERT_EQ(list->History().size(), 2u);
    EXPECT_EQ(list->HistoryPos(), 1);
    EXPECT_EQ(list->History()[0].size(), 1u);
    EXPECT_EQ(list->History()[1].size(), 5u);
}

TEST_F(ListTest, ShowHistoryClampsAndIgnoresNegativeEntries)
{
    list->ShowHistory(0);
    EXPECT_EQ(list->HistoryPos(), -1) << "no history: nothing to show";
    list->SetResults(Rows({18}));
    list->SetResults(Rows({18, 18}));
    // A negative entry is ignored and the shown set stays.
    list->ShowHistory(-1);
    EXPECT_EQ(list->HistoryPos(), 1);
    EXPECT_EQ(list->ItemCount(), 2);
    list->ShowHistory(0);
    // A position past the end shows the last entry.
    list->ShowHistory(7);
    EXPECT_EQ(list->HistoryPos(), 1) << "beyond the last entry shows the last one again";
    EXPECT_EQ(list->ItemCount(), 2);
}

TEST_F(ListTest, ShowHistoryKeepsTheFirstVisibleAndTheSelectedRow)
{
    list->SetResults(Rows({18, 18}));
    Load(kTenRows);
    list->SelectItem(9);
    ASSERT_EQ(list->TopIndex(), 5);
    // Showing an entry keeps TopIndex 5 and selection 9 even though the entry has only two rows.
    list->ShowHistory(0);
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(list->TopIndex(), 5);
    EXPECT_EQ(list->ItemIndex(), 9);
    // Nothing is laid out until the selection moves.
    for (const TGisResultRec &row : list->Items())
        EXPECT_EQ(row.Rects[rrtAll], TRect{});
    // Moving the selection re-lays out from row 0.
    list->SelectItem(0);
    EXPECT_EQ(list->TopIndex(), 0);
    EXPECT_EQ(Tops(), (std::vector<int>{0, 18}));
}

TEST_F(ListTest, EmptySetsLeaveTheHistoryAlone)
{
    list->SetResults(Rows({18, 18}));
    // An empty set empties the list but adds no entry and keeps the position.
    list->SetResults({});
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->History().size(), 1u);
    EXPECT_EQ(list->HistoryPos(), 0);

    list->ShowHistory(0);
    // Clearing also leaves the history unchanged.
    list->ClearResults();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->History().size(), 1u);
}

TEST_F(ListTest, AddedRowsMakeOneNewEntryOfTheWholeList)
{
    list->SetResults(Rows({18, 18}));
    // Added rows make a new entry of all three rows, and entry 0 keeps the earlier two.
    list->AddResults(Rows({18}));
    EXPECT_EQ(list->ItemCount(), 3);
    ASSERT_EQ(list->History().size(), 2u);
    EXPECT_EQ(list->History()[1].size(), 3u);
    list->ShowHistory(0);
    EXPECT_EQ(list->ItemCount(), 2);
}

TEST_F(ListTest, HistoryEntriesAreCopiesThatLaterChangesDoNotReach)
{
    list->SetResults(Rows({18, 18}));
    list->Relayout();
    // Layout and toggling change the shown rows only; entry 0 keeps the rows as they were set.
    list->SelectItem(1);
    list->ToggleItem();
    ASSERT_TRUE(list->Items()[1].Expanded);
    EXPECT_FALSE(list->History()[0][1].Expanded);
    EXPECT_EQ(list->History()[0][1].Rects[rrtAll], TRect{}) << "the history holds no layout";
}

// --- Kinds, fonts, pictures, painting ---

TEST_F(ListTest, ListKindsAreSortedNamesOfTheKindsShownEachOnce)
{
    TGisResultArray rows = Rows({18, 18, 18, 18, 18}, rkUlica);
    rows[1].Kind = rkPred;
    rows[2].Kind = rkOst;
    rows[3].Kind = rkPred;
    rows[4].Kind = rkDom;
    list->SetResults(rows);
    // Four kinds among five rows: duplicates appear once and the names come sorted.
    EXPECT_EQ(list->ListKinds(), (QStringList{QStringLiteral("домов"), QStringLiteral("остановок"),
                                              QStringLiteral("предприятий"), QStringLiteral("улиц")}));
    list->ClearResults();
    EXPECT_TRUE(list->ListKinds().isEmpty());

    const struct
    {
        int kind;
        const char16_t *name;
    } names[] = {{rkNone, u""},     {rkPred, u"предприятий"}, {rkMarsh, u"маршрутов"}, {rkUlica, u"улиц"},
                 {rkDom, u"домов"}, {rkOst, u"остановок"},    {rkRaj, u"районов"}};
    for (const auto &n : names)
        EXPECT_EQ(TGisObjList::KindListName(n.kind), QString::fromUtf16(n.name)) << n.kind;
}

TEST_F(ListTest, AreaFontsCopyTheFontAtConstructionAndMarkLinksAndBoldParts)
{
    QFont original(QStringLiteral("Liberation Serif"));
    original.setPixelSize(17);
    QWidget parent;
    parent.setFont(original);
    TGisObjList fonts(&parent);
    // Both the parent's and the list's fonts change after construction, and the area fonts must
    // keep the one copied when the list was built.
    parent.setFont(QFont(QStringLiteral("Liberation Mono")));
    fonts.setFont(QFont(QStringLiteral("Liberation Sans")));

    const QColor link(0, 51, 255); // $FF3300 with red in the lowest byte
    for (int part = 0; part < GisResultRectCount; ++part) {
        SCOPED_TRACE(part);
        const TAreaFont &area = fonts.AreaFont(static_cast<GisResultRectType>(part));
        EXPECT_EQ(area.Font.family(), original.family()) << "later font changes are not followed";
        EXPECT_EQ(area.Font.pixelSize(), 17);
        // Web, mail and rubric areas are links: underlined and in the link colour; the address and
        // the heading are bold.
        const bool isLink = part == rrtWeb || part == rrtMail || part == rrtRubs;
        const bool isBold = part == rrtAdr || part == rrtHead;
        EXPECT_EQ(area.Font.underline(), isLink);
        EXPECT_EQ(area.Color, isLink ? link : QColor(Qt::black));
        EXPECT_EQ(area.Font.bold(), isBold);
    }
    // The plain font follows the list's own font, unlike the area fonts.
    EXPECT_EQ(fonts.PlainFont().Font.family(), QStringLiteral("Liberation Sans"));
}

TEST_F(ListTest, ButtonPicturesAreOwnedCopies)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    list->SetButtonPic(0, picture);
    // Refilling the caller's image after SetButtonPic leaves the stored picture red.
    picture.fill(Qt::blue);
    EXPECT_EQ(list->ButtonPic(0).pixelColor(1, 1), QColor(Qt::red));
    // A null image clears the picture; button 1 was never set.
    list->SetButtonPic(0, QImage());
    EXPECT_TRUE(list->ButtonPic(0).isNull());
    EXPECT_TRUE(list->ButtonPic(1).isNull());
    list->SetButtonPic(2, picture); // no such button
    EXPECT_TRUE(list->ButtonPic(2).isNull());
}

TEST_F(ListTest, PaintingShadesTheBackgroundAndPaintsEachVisibleRow)
{
    Load(kTenRows);
    // Selecting row 9 scrolls to top 5, so rows 5 to 9 are the visible ones painted.
    list->SelectItem(9);
    std::vector<int> painted;
    list->OnPaintItem = [&](TGisObjList &, QPainter &, int item) { painted.push_back(item); };
    QImage image(W, H, QImage::Format_RGB32);
    list->render(&image);
    EXPECT_EQ(painted, (std::vector<int>{5, 6, 7, 8, 9}));
    // White, darkened by one step per column over 17 columns at each edge; the last column and
    // row are outside the shaded rectangle.
    const struct
    {
        int x, level;
    } columns[] = {{0, 255},      {1, 238},      {17, 254},    {18, 255},
                   {W - 19, 255}, {W - 18, 254}, {W - 2, 238}, {W - 1, 255}};
    // From 238 at x 1, 17 below white, each column to the right is one level lighter up to 254 at
    // x 17; the right edge mirrors this from x W - 2 to x W - 18.
    for (const auto &c : columns)
        EXPECT_EQ(image.pixelColor(c.x, 40), QColor(c.level, c.level, c.level)) << "x " << c.x;
    // The last line is outside the shaded area and stays white.
    EXPECT_EQ(image.pixelColor(100, H - 1), QColor(Qt::white));
}

} // namespace
