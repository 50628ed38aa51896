/*
 * Checks the pure helpers behind the map view, one table at a time. They cover which edge zone a
 * pixel falls in and how far that zone scrolls, which zone each navigation key stands for, how Alt
 * swaps tools and how tools, numbers and action names map onto each other, how wheel deltas become
 * notches and scale steps, which cursor wins, how measured lengths are rounded and labelled, and
 * how console-switch keysyms fold into function keys. Each table row runs under SCOPED_TRACE, so a
 * failing row names its own input.
 */
#include "view/MapViewLogic.h"

#include "view/Cursors.h"

#include <gtest/gtest.h>

namespace {

// The top and bottom bands are 20 rows deep (y < 20, y > H - 20) and the left and right bands 20
// columns wide. Inside the top or bottom band, x < W / 10 = 40 or x > W - W / 10 = 360 makes it a
// corner. Inside a side band, y < H / 10 = 30 or y > 270 does the same. Zones are numbered 1 for
// north, then clockwise to 8 for north-west.
TEST(EdgeZoneTest, BandsAndCornersOfA400By300Box)
{
    constexpr int W = 400;
    constexpr int H = 300;
    const struct
    {
        int x, y, zone;
    } cases[] = {
        {5, 5, 8},                        // corner
        {W / 2, 10, 1},                   // top band
        {W - 5, H / 2, 3},                // right band
        {W / 2, 19, 1},                   // last row of the top band
        {W / 2, 20, 0},                   // first row inside
        {W / 2, H - 20, 0},               // the bottom band starts below H - 20
        {W / 2, H - 19, 5}, {39, 10, 8},  // x < W / 10 in the top band
        {40, 10, 1},        {360, 10, 1}, // x <= W - W / 10
        {361, 10, 2},       {39, H - 1, 6},  {40, H - 1, 5},
        {361, H - 1, 4},    {19, 29, 8},  // left band: y < H / 10
        {19, 30, 7},        {19, 270, 7}, // y <= H - H / 10
        {19, 271, 6},       {20, 150, 0},    {W - 20, 150, 0},
        {W - 19, 29, 2},    {W - 19, 30, 3}, {W - 19, 271, 4},
        {W / 2, H / 2, 0},  {-3, 150, 7}, // outside the box on the left still counts as the left band
    };
    // Each row is compared through EdgeZoneNumber, so a mismatch prints as a plain number rather
    // than an enum.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(EdgeZoneNumber(EdgeZoneAt(c.x, c.y, W, H)), c.zone);
    }
}

// The direction has screen sense: east is +1 in x and south is +1 in y. The scroll target moves
// the point the opposite way by a fifth of the box, rounded up through integer division.
TEST(EdgeZoneTest, ScrollTargetIsOneFifthAgainstTheZoneDirection)
{
    // Each zone's name, its number from north clockwise and its direction agree.
    const struct
    {
        TEdgeZone zone;
        int number, dx, dy;
    } cases[] = {
        {TEdgeZone::North, 1, 0, -1},    {TEdgeZone::NorthEast, 2, 1, -1},  {TEdgeZone::East, 3, 1, 0},
        {TEdgeZone::SouthEast, 4, 1, 1}, {TEdgeZone::South, 5, 0, 1},       {TEdgeZone::SouthWest, 6, -1, 1},
        {TEdgeZone::West, 7, -1, 0},     {TEdgeZone::NorthWest, 8, -1, -1}, {TEdgeZone::None, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(EdgeZoneNumber(c.zone), c.number);
        const TEdgeDirection d = EdgeZoneDirection(c.zone);
        EXPECT_EQ(d.Dx, c.dx);
        EXPECT_EQ(d.Dy, c.dy);
        // (401 + 4) / 5 = 81, (299 + 4) / 5 = 60
        EXPECT_EQ(EdgeScrollTarget(QPoint(100, 100), c.zone, 401, 299),
                  QPoint(100 - 81 * c.dx, 100 - 60 * c.dy));
    }
    // Without a zone the point comes back unchanged, whatever the box size.
    EXPECT_EQ(EdgeScrollTarget(QPoint(7, 9), TEdgeZone::None, 400, 300), QPoint(7, 9));
}

// PageUp, PageDown, End and Home stand for the four corners, from north-east clockwise, and the
// arrows for their sides. Any other key, here A and Plus, gives no zone.
TEST(KeyboardTest, NavigationKeysScrollTowardsTheirZone)
{
    const struct
    {
        int key, zone;
    } cases[] = {{Qt::Key_PageUp, 2}, {Qt::Key_PageDown, 4}, {Qt::Key_End, 6},   {Qt::Key_Home, 8},
                 {Qt::Key_Left, 7},   {Qt::Key_Up, 1},       {Qt::Key_Right, 3}, {Qt::Key_Down, 5},
                 {Qt::Key_A, 0},      {Qt::Key_Plus, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(EdgeZoneNumber(KeyEdgeZone(c.key)), c.zone);
    }
}

// Only the two zoom tools have a partner. Every other tool, Select included, gives Select under
// Alt.
TEST(ToolTest, AltSwapsTheZoomToolsAndTurnsOthersIntoSelect)
{
    const struct
    {
        TMapTool tool, alt;
    } cases[] = {
        {TMapTool::Select, TMapTool::Select},  {TMapTool::ZoomIn, TMapTool::ZoomOut},
        {TMapTool::ZoomOut, TMapTool::ZoomIn}, {TMapTool::Pan, TMapTool::Select},
        {TMapTool::PanDrag, TMapTool::Select}, {TMapTool::Measure, TMapTool::Select},
        {TMapTool::AddNote, TMapTool::Select},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ToolNumber(c.tool));
        EXPECT_EQ(AltToolOf(c.tool), c.alt);
    }
}

// The numbers 0 to 6 are the only valid ones. Negative or larger numbers give no tool, and the
// round trip back to a number is checked only for the valid rows.
TEST(ToolTest, ToolsAreFoundByTheirNumbersOnly)
{
    const struct
    {
        int number;
        std::optional<TMapTool> tool;
    } cases[] = {
        {-1, std::nullopt}, {0, TMapTool::Select},  {1, TMapTool::ZoomIn},  {2, TMapTool::ZoomOut},
        {3, TMapTool::Pan}, {4, TMapTool::PanDrag}, {5, TMapTool::Measure}, {6, TMapTool::AddNote},
        {7, std::nullopt},  {12, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ToolOfNumber(c.number), c.tool);
        if (c.tool) {
            EXPECT_EQ(ToolNumber(*c.tool), c.number);
        }
    }
}

// The digits after "Action_Tool_" are parsed even when no tool has that number, as 12 shows. A
// non-numeric suffix, or a bare number without the prefix, gives -1.
TEST(ToolTest, ActionNamesCarryTheToolNumber)
{
    EXPECT_EQ(ToolNumberOfAction(QStringLiteral("Action_Tool_00")), 0);
    EXPECT_EQ(ToolNumberOfAction(QStringLiteral("Action_Tool_05")), 5);
    EXPECT_EQ(ToolNumberOfAction(QStringLiteral("Action_Tool_12")), 12);
    EXPECT_EQ(ToolNumberOfAction(QStringLiteral("Action_Tool_x")), -1);
    EXPECT_EQ(ToolNumberOfAction(QStringLiteral("5")), -1);
}

// A notch is 120 units of delta, and partial notches are dropped toward zero: 359 gives 2 and -250
// gives -2, while 119 and -60 give 0.
TEST(WheelTest, StepsAreWholeNotchesTruncatedTowardZero)
{
    const struct
    {
        int delta, steps;
    } cases[] = {{60, 0}, {119, 0}, {120, 1}, {240, 2}, {359, 2}, {-60, 0}, {-120, -1}, {-250, -2}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(WheelSteps(c.delta), c.steps);
    }
}

// The edge zone wins even over a note's wedge, then any note part, then the tool. Negative ids are
// Qt cursor shapes negated and positive ones are the cursors named cr.... A note part of None
// still gives the text pointer, unlike having no note at all.
TEST(CursorChoiceTest, EdgeZoneThenNoteThenTool)
{
    using P = TMapNotePart;
    using Z = TEdgeZone;
    // The empty optional means the pointer is over no note, which is not the same as a note
    // reporting TMapNotePart::None.
    const std::optional<TMapNotePart> noNote;
    const struct
    {
        TEdgeZone zone;
        std::optional<TMapNotePart> notePart;
        TMapTool tool;
        int cursor;
    } cases[] = {
        {Z::None, noNote, TMapTool::Select, -Qt::ArrowCursor},
        {Z::None, noNote, TMapTool::ZoomIn, crLupaPlus},
        {Z::None, noNote, TMapTool::ZoomOut, crLupaMinus},
        {Z::None, noNote, TMapTool::Pan, crRuka},
        {Z::None, noNote, TMapTool::PanDrag, crKulak},
        {Z::None, noNote, TMapTool::Measure, -Qt::CrossCursor},
        {Z::None, noNote, TMapTool::AddNote, -Qt::IBeamCursor},
        // The three buttons show the hand, the wedge the move arrows, every other part the text pointer.
        {Z::None, P::HideButton, TMapTool::Pan, -Qt::PointingHandCursor},
        {Z::None, P::PlainButton, TMapTool::Pan, -Qt::PointingHandCursor},
        {Z::None, P::DeleteButton, TMapTool::Pan, -Qt::PointingHandCursor},
        {Z::None, P::ButtonTab, TMapTool::Pan, -Qt::IBeamCursor},
        {Z::None, P::Text, TMapTool::Pan, -Qt::IBeamCursor},
        {Z::None, P::Caption, TMapTool::Pan, -Qt::IBeamCursor},
        {Z::None, P::Box, TMapTool::Pan, -Qt::IBeamCursor},
        {Z::None, P::Wedge, TMapTool::Pan, -Qt::SizeAllCursor},
        {Z::None, P::None, TMapTool::ZoomIn, -Qt::IBeamCursor},
        {Z::North, P::Wedge, TMapTool::Pan, crScrollN},
        {Z::South, noNote, TMapTool::ZoomIn, crScrollS},
        {Z::NorthWest, noNote, TMapTool::Select, crScrollNW},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << EdgeZoneNumber(c.zone) << "/" << (c.notePart ? static_cast<int>(*c.notePart) : -1)
                     << "/" << ToolNumber(c.tool));
        EXPECT_EQ(ChooseMapCursor(c.zone, c.notePart, c.tool), c.cursor);
    }
}

// The length is rounded to the nearest ten, with exact halves going to the even ten. So 5 gives 0,
// 15 gives 20, 25 gives 20 and 55 gives 60. 1234.5 is no half of ten, so it goes to the nearer
// 1230.
TEST(MeasureTest, LengthsRoundToTensHalvesToTheEvenTen)
{
    const struct
    {
        double length;
        int rounded;
    } cases[] = {{0, 0},   {4.9, 0}, {5, 0},   {5.1, 10},  {15, 20},
                 {25, 20}, {45, 40}, {55, 60}, {100, 100}, {1234.5, 1230}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(RoundedMeasureLength(c.length), c.rounded);
    }
}

// Each label reads "segment / running total", with both numbers rounded. The 45 m segment gives 40
// and the 145 m total gives 140, since both halves go to the even ten. The zero-length last
// segment still gets its own label, and a single point gives none.
TEST(MeasureTest, LabelsCarryTheSegmentAndTheRunningTotal)
{
    // 100 m east, then 45 m north, then the moving vertex resting on the last one.
    const TGisPointArray points = {MakePoint(5000, 5000), MakePoint(5000, 5100), MakePoint(5045, 5100),
                                   MakePoint(5045, 5100)};
    const std::vector<TMeasureLabel> labels = MeasureLabels(points);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].Text, QStringLiteral("100 / 100"));
    EXPECT_EQ(labels[1].Text, QStringLiteral("40 / 140"));
    EXPECT_EQ(labels[2].Text, QStringLiteral("0 / 140"));
    EXPECT_TRUE(MeasureLabels({MakePoint(1, 1)}).empty());
}

TEST(MeasureTest, LabelBoxSitsAboveTheVertex)
{
    // k = 1.5 × 20 = 30: top 30 above the vertex, bottom h - k - 1 below it.
    EXPECT_EQ(MeasureLabelBox(100, 200, 41, 20), (TPixelBox{80, 170, 120, 189}));
    // 1.5 × 17 = 25.5 truncates to k = 25, so the top is at -25 and the bottom at top + h - 1 =
    // -9. The sides lie w / 2 = 5 to either side of x.
    EXPECT_EQ(MeasureLabelBox(0, 0, 10, 17), (TPixelBox{-5, -25, 5, -9}));
}

// A box is empty when its right edge is at or left of its left edge, or its bottom at or above its
// top. A box with equal corners therefore counts as empty, and {10, 10, 11, 11} does not.
TEST(PixelBoxTest, EmptyUnlessRightAndBottomLieBeyondLeftAndTop)
{
    EXPECT_TRUE((TPixelBox{10, 10, 10, 10}).IsEmpty());
    EXPECT_TRUE((TPixelBox{10, 10, 5, 20}).IsEmpty());
    EXPECT_TRUE((TPixelBox{10, 10, 20, 5}).IsEmpty());
    EXPECT_FALSE((TPixelBox{10, 10, 11, 11}).IsEmpty());
}

// In fixed mode every notch is worth 1000, whatever the scale. A positive notch count lowers the
// scale, which zooms in. In proportional mode n notches divide the scale by 1.25^n, or multiply by
// it for negative n. For example 10000 / 1.5625 = 6400 gives a delta of -3600.
TEST(ZoomStepTest, NotchDeltaFixedOrProportional)
{
    const struct
    {
        double scale;
        int notches;
        TZoomStepMode mode;
        double delta;
    } cases[] = {
        {10000, 1, TZoomStepMode::Fixed, -1000},
        {10000, -3, TZoomStepMode::Fixed, 3000},
        {2000, 2, TZoomStepMode::Fixed, -2000},
        {10000, 1, TZoomStepMode::Proportional, -2000},  // 10000 / 1.25
        {10000, -1, TZoomStepMode::Proportional, 2500},  // 10000 * 1.25
        {10000, 2, TZoomStepMode::Proportional, -3600},  // 10000 / 1.5625
        {64000, -2, TZoomStepMode::Proportional, 36000}, // 64000 * 1.5625
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.notches);
        EXPECT_NEAR(NotchScaleDelta(c.scale, c.notches, c.mode), c.delta, 1e-9);
    }
}

// With a Qt key of 0, a keysym from the first to the last console-switch code listed becomes F1 to
// F12, and one past the last gives 0. A non-zero Qt key is returned as it is.
TEST(ChordKeyTest, ConsoleSwitchKeysymsCountAsFunctionKeys)
{
    const struct
    {
        int qtKey;
        quint32 keysym;
        int key;
    } cases[] = {
        {Qt::Key_F5, 0xFFC2, Qt::Key_F5}, // an ordinary F5
        {0, 0x1008FE05, Qt::Key_F5},      // XF86Switch_VT_5
        {0, 0x1008FE01, Qt::Key_F1},      // the first
        {0, 0x1008FE0C, Qt::Key_F12},     // the last
        {0, 0x1008FE0D, 0},               // past them: nothing
        {Qt::Key_A, 0x61, Qt::Key_A},     // other keys as they are
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.keysym);
        EXPECT_EQ(ChordKeyOf(c.qtKey, c.keysym), c.key);
    }
}

} // namespace
