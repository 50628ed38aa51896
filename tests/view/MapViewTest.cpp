/*
 * Drives a real TMapView shown in a window and checks the tool, cursor, scale, centre, painting,
 * overlays, saved view text, developer chord and clipboard watcher that result. Input goes through
 * the fixture's mouse and key helpers, which call the view's handlers, or through real Qt events
 * sent to the paint box or window. Every test starts from the fixture's city fitted into a 400 x
 * 300 pane, and most first call ShowAt to fix a known scale and centre. Signal spies count emitted
 * signals. The clipboard and the pointer position are application-wide, so each test sets them up
 * itself.
 */
#include "MapViewFixture.h"
#include "map/GisPointsText.h"
#include "render/GisMapSurface.h"
#include "view/Cursors.h"
#include "view/ViewRec.h"

#include <QClipboard>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

using viewtest::MapViewTest;
using viewtest::Near;

// --- Tools ---

TEST_F(MapViewTest, SetToolChangesToolCursorAndTellsTheActions)
{
    // The spy counts ToolChanged. Each of the seven rows differs from the tool before it, the last
    // returning from AddNote to Select, so seven emissions are expected.
    QSignalSpy changed(view, &TMapView::ToolChanged);
    const struct
    {
        TMapTool tool;
        int cursor;
    } cases[] = {{TMapTool::ZoomIn, crLupaPlus},
                 {TMapTool::ZoomOut, crLupaMinus},
                 {TMapTool::Pan, crRuka},
                 {TMapTool::PanDrag, crKulak},
                 {TMapTool::Measure, -Qt::CrossCursor},
                 {TMapTool::AddNote, -Qt::IBeamCursor},
                 {TMapTool::Select, -Qt::ArrowCursor}};
    for (const auto &c : cases) {
        SCOPED_TRACE(ToolNumber(c.tool));
        view->SetTool(c.tool);
        EXPECT_EQ(view->Tool(), c.tool);
        EXPECT_EQ(view->CursorId(), c.cursor);
        // Positive ids are bitmap cursors; non-positive ids are Qt shapes stored negated, so the
        // paint box shape is -id.
        EXPECT_EQ(Box()->cursor().shape(), c.cursor > 0 ? Qt::BitmapCursor : Qt::CursorShape(-c.cursor));
    }
    EXPECT_EQ(changed.count(), 7);
    view->SetTool(TMapTool::Select); // unchanged: no signal
    view->SetTool(9);                // no such tool
    // Setting the current tool again emits nothing, and an unknown number such as 9 leaves both
    // the tool and the count alone.
    EXPECT_EQ(changed.count(), 7);
    EXPECT_EQ(view->Tool(), TMapTool::Select);
}

TEST_F(MapViewTest, ToolActionsAreCheckedForTheirToolAndPanWhileDragging)
{
    // The action name carries the tool number, so "_03" selects Pan.
    view->ExecuteToolAction(QStringLiteral("Action_Tool_03"));
    EXPECT_TRUE(view->IsToolChecked(TMapTool::Pan));
    view->SetTool(TMapTool::PanDrag);
    // While the pan drag runs, the Pan action stays checked along with PanDrag.
    EXPECT_TRUE(view->IsToolChecked(TMapTool::Pan));
    EXPECT_TRUE(view->IsToolChecked(TMapTool::PanDrag));
    EXPECT_FALSE(view->IsToolChecked(TMapTool::Select));
    view->ExecuteToolAction(QStringLiteral("Action_Tool_05"));
    EXPECT_EQ(view->Tool(), TMapTool::Measure);
    // Moving on to Measure clears the Pan check.
    EXPECT_FALSE(view->IsToolChecked(TMapTool::Pan));
}

TEST_F(MapViewTest, NoteToolShowsTheNotes)
{
    // Hiding the notes and then choosing the note tool must show them again.
    view->SetNotesHidden(true);
    view->SetTool(TMapTool::AddNote);
    EXPECT_FALSE(view->NotesHidden());
}

TEST_F(MapViewTest, AltGivesTheTemporaryToolUntilItIsReleased)
{
    // Indexed by tool number: Alt gives tool 2 for 1 and tool 1 for 2, and tool 0 (Select) for
    // every other tool. Tool 4, the pan drag, is left out of the loop.
    const int altTool[] = {0, 2, 1, 0, 0, 0, 0};
    for (int tool : {0, 1, 2, 3, 5, 6}) {
        SCOPED_TRACE(tool);
        view->SetTool(tool);
        KeyDown(Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(view->CurrentTool(), altTool[tool]);
        // A repeated Alt press while held must not swap the tool back.
        KeyDown(Qt::Key_Alt, Qt::AltModifier); // held: no second swap
        EXPECT_EQ(view->CurrentTool(), altTool[tool]);
        KeyUp(Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(view->CurrentTool(), tool);
    }
}

TEST_F(MapViewTest, TemporaryToolsNeedTheExactModifierSet)
{
    view->SetTool(TMapTool::ZoomIn);
    // Alt with Ctrl, or Shift with Alt, gives no temporary tool. Only Shift with no other modifier
    // turns the zoom tool into Pan.
    KeyDown(Qt::Key_Alt, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(view->Tool(), TMapTool::ZoomIn);
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(view->Tool(), TMapTool::ZoomIn);
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
}

TEST_F(MapViewTest, ShiftPansAndAnotherKeyReleaseKeepsThePanTool)
{
    view->SetTool(TMapTool::Select);
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
    EXPECT_EQ(view->CursorId(), crRuka);

    // The button down grabs the map; it follows the pointer.
    ShowAt(10000);
    Move(QPoint(200, 150));
    const TGisPoint grabbed = MapAt(QPoint(200, 150));
    // The press carries the Shift modifier, as a real press would while Shift is held.
    Press(QPoint(200, 150), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Tool(), TMapTool::PanDrag);
    EXPECT_EQ(view->CursorId(), crKulak);
    Move(QPoint(230, 170), Qt::LeftButton);
    // After the pointer moved by 30 x 20 pixels, the map point first grabbed must lie under it
    // again.
    EXPECT_TRUE(Near(MapAt(QPoint(230, 170)), grabbed, 1e-6));
    Release(QPoint(230, 170));
    EXPECT_EQ(view->Tool(), TMapTool::Pan);

    // Another key pressed and released while Shift is held means the later Shift release leaves
    // Pan in place.
    KeyDown(Qt::Key_A, Qt::ShiftModifier);
    KeyUp(Qt::Key_A, Qt::ShiftModifier);
    KeyUp(Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
}

TEST_F(MapViewTest, ShiftReleaseReturnsToTheFormerTool)
{
    view->SetTool(TMapTool::Measure);
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
    // With no other key in between, the Shift release restores Measure.
    KeyUp(Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(view->Tool(), TMapTool::Measure);
}

TEST_F(MapViewTest, KeysAreIgnoredWhileTheMapHasNoFocus)
{
    // Another focusable widget takes the focus, so the map no longer has it.
    auto *other = new QWidget(host.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    ASSERT_FALSE(view->MapHasFocus());
    ShowAt(10000);
    const TGisPoint origin = view->ViewOrigin();
    // A Shift press, an arrow, a plus, two wheel notches and a press are all sent. None of them
    // may change the tool, the origin (compared exactly) or the scale; two notches would otherwise
    // have made 8000.
    view->FormKeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    view->FormKeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_FALSE(view->FormKeyPress(QStringLiteral("+")));
    view->FormMouseWheel(240);
    Press(QPoint(200, 150));
    EXPECT_EQ(view->Tool(), TMapTool::Select);
    EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
    EXPECT_EQ(view->Scale(), 10000);

    // A mouse move over the map gives it the focus back.
    Move(QPoint(200, 150));
    // A mouse move over the map is the one input that takes the focus back.
    EXPECT_TRUE(view->MapHasFocus());
}

// --- Edge zones ---

TEST_F(MapViewTest, PointerZonesAndTheirCursors)
{
    // The points lie in a corner, two side bands and the bottom band 3 pixels from the edge. The
    // centre falls in no zone, so it shows the zoom-in tool's own cursor.
    const struct
    {
        QPoint at;
        TEdgeZone zone;
        int cursor;
    } cases[] = {{QPoint(5, 5), TEdgeZone::NorthWest, crScrollNW},
                 {QPoint(W / 2, 10), TEdgeZone::North, crScrollN},
                 {QPoint(W - 5, H / 2), TEdgeZone::East, crScrollE},
                 {QPoint(W / 2, H - 3), TEdgeZone::South, crScrollS},
                 {QPoint(W / 2, H / 2), TEdgeZone::None, crLupaPlus}};
    view->SetTool(TMapTool::ZoomIn);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cursor);
        Move(c.at);
        EXPECT_EQ(view->EdgeZone(), c.zone);
        EXPECT_EQ(view->CursorId(), c.cursor);
    }
}

TEST_F(MapViewTest, AClickInAnEdgeZoneScrollsOneFifthOnce)
{
    ShowAt(10000);
    view->SetTool(TMapTool::ZoomIn);
    const TGisPoint centre = view->GetCenter();
    // A click in the right band scrolls instead of zooming.
    Click(QPoint(W - 5, H / 2));
    // The map point that was (W + 4) / 5 pixels right of the centre is the centre now.
    const double moved = ((W + 4) / 5) * UnitsPerPixelH();
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(centre.X, centre.Y + moved), 1e-6));
    EXPECT_EQ(view->Scale(), 10000); // no zoom with the zoom-in tool
    // Resting in the zone scrolls no further.
    Move(QPoint(W - 6, H / 2));
    // A further move inside the same zone must not scroll again.
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(centre.X, centre.Y + moved), 1e-6));
}

TEST_F(MapViewTest, NavigationKeysMoveTheViewOneFifthPerPress)
{
    const struct
    {
        int key, dx, dy;
    } cases[] = {{Qt::Key_Up, 0, -1},      {Qt::Key_PageUp, 1, -1}, {Qt::Key_Right, 1, 0},
                 {Qt::Key_PageDown, 1, 1}, {Qt::Key_Down, 0, 1},    {Qt::Key_End, -1, 1},
                 {Qt::Key_Left, -1, 0},    {Qt::Key_Home, -1, -1}};
    // The pointer is first put in the middle so that no edge zone is active while the keys are
    // tried.
    Move(QPoint(W / 2, H / 2));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ShowAt(10000);
        const TGisPoint centre = view->GetCenter();
        KeyDown(c.key);
        KeyUp(c.key);
        // North shows what lies north: the centre moves up by a fifth of the height.
        const TGisPoint expected = MakePoint(centre.X - c.dy * ((H + 4) / 5) * UnitsPerPixelV(),
                                             centre.Y + c.dx * ((W + 4) / 5) * UnitsPerPixelH());
        EXPECT_TRUE(Near(view->GetCenter(), expected, 1e-6));
        // Scrolling by key leaves no edge zone set.
        EXPECT_EQ(view->EdgeZone(), TEdgeZone::None);
    }
}

TEST_F(MapViewTest, EveryLeftReleaseEndsAPanDrag)
{
    const struct
    {
        const char *where;
        QPoint release;
    } cases[] = {
        {"inside the map", QPoint(250, 160)},
        {"in the left edge band", QPoint(5, 150)},
        {"in the bottom-right corner zone", QPoint(W - 3, H - 3)},
        {"left of the map", QPoint(-40, 150)},
        {"below the map", QPoint(200, H + 60)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        view->SetTool(TMapTool::Pan);
        ShowAt(10000);
        Move(QPoint(200, 150));
        Press(QPoint(200, 150));
        // The press with the Pan tool starts the drag and turns the tool into PanDrag.
        ASSERT_EQ(view->Tool(), TMapTool::PanDrag);
        Move(c.release, Qt::LeftButton);
        Release(c.release);
        // Wherever the left button is released, even outside the box, the drag ends and Pan
        // returns with its own cursor.
        EXPECT_EQ(view->Tool(), TMapTool::Pan);
        EXPECT_NE(view->CursorId(), int(crKulak));
        // Back over the map without a button the map stays where it is.
        const TGisPoint origin = view->ViewOrigin();
        Move(QPoint(150, 120));
        Move(QPoint(300, 200));
        // Button-less moves after the release must not drag the map, so the origin is compared
        // exactly.
        EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
    }
}

TEST_F(MapViewTest, APanDragWhoseReleaseWentElsewhereEndsAtTheNextMoveWithoutTheButton)
{
    view->SetTool(TMapTool::Pan);
    ShowAt(10000);
    Move(QPoint(200, 150));
    Press(QPoint(200, 150));
    Move(QPoint(220, 160), Qt::LeftButton);
    const TGisPoint origin = view->ViewOrigin();
    // This move comes without the left button, as if the release had gone to another window. It
    // ends the drag and must not move the map itself.
    Move(QPoint(320, 260)); // the release reached another window
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
    EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
}

TEST_F(MapViewTest, ADragThroughTheEdgeBandAndBackKeepsTheGrabbedPointUnderThePointer)
{
    view->SetTool(TMapTool::Pan);
    ShowAt(10000);
    Move(QPoint(200, 150));
    const TGisPoint grabbed = MapAt(QPoint(200, 150));
    Press(QPoint(200, 150));
    // The path crosses the left band, leaves the box and comes back. During a drag the edge band
    // neither scrolls the map nor shows a scroll cursor.
    for (const QPoint p :
         {QPoint(100, 150), QPoint(10, 140), QPoint(-30, 130), QPoint(8, 100), QPoint(150, 200)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        Move(p, Qt::LeftButton);
        EXPECT_TRUE(Near(MapAt(p), grabbed, 1e-6));
        EXPECT_EQ(view->CursorId(), int(crKulak)) << "no edge-scroll pointer during a drag";
    }
    Release(QPoint(150, 200));
    EXPECT_EQ(view->Tool(), TMapTool::Pan);
}

TEST_F(MapViewTest, AZoomBoxReleasedInAnEdgeZoneOrOutsideTheMapZoomsToTheBox)
{
    const struct
    {
        const char *where;
        QPoint release;
        // The box keeps the raw release point, but the fit uses the corner clamped to the last map
        // pixel, (W - 1, H - 1).
        QPoint corner; // where the box ends: on the map
    } cases[] = {
        {"in the bottom-right corner zone", QPoint(W - 5, H - 5), QPoint(W - 5, H - 5)},
        {"in the right band", QPoint(W - 10, 200), QPoint(W - 10, 200)},
        {"outside the map", QPoint(W + 50, H + 80), QPoint(W - 1, H - 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        view->SetTool(TMapTool::ZoomIn);
        ShowAt(40000);
        Move(QPoint(100, 80));
        Press(QPoint(100, 80));
        Move(QPoint(250, 150), Qt::LeftButton);
        Move(c.release, Qt::LeftButton);
        // Even outside the map the box records the pointer as it is.
        EXPECT_EQ(view->ZoomBox(), (TPixelBox{100, 80, c.release.x(), c.release.y()}));
        const TGisPoint middle = Midpoint(MapAt(QPoint(100, 80)), MapAt(c.corner));
        // The larger of the box's share of the width and of the height, times the scale, to 500.
        const double share =
            std::max((c.corner.x() - 100 + 1) / double(W), (c.corner.y() - 80 + 1) / double(H));
        const double expected = std::round(share * 40000 / 500) * 500;
        Release(c.release);
        EXPECT_EQ(view->Scale(), expected);
        EXPECT_TRUE(Near(view->GetCenter(), middle, 1e-6));
        // After the fit the zoom box is no longer active.
        EXPECT_FALSE(view->ZoomBoxActive());
    }
}

// --- Zoom ---

TEST_F(MapViewTest, WheelNotchesChangeTheScaleAroundTheCentre)
{
    const struct
    {
        int delta;
        double scale;
    } cases[] = {{60, 10000}, {-60, 10000}, {120, 9000}, {240, 8000}, {-240, 12000}, {-360, 13000}};
    Move(QPoint(50, 60)); // the wheel keeps the centre, wherever the pointer is
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delta);
        ShowAt(10000);
        const TGisPoint centre = view->GetCenter();
        // A real wheel event is sent to the paint box, so the box's own event path is used. It
        // must accept the event.
        QWheelEvent wheel(QPointF(50, 60), Box()->mapToGlobal(QPointF(50, 60)), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Box(), &wheel);
        EXPECT_TRUE(wheel.isAccepted());
        EXPECT_EQ(view->Scale(), c.scale);
        EXPECT_TRUE(Near(view->GetCenter(), centre, 1e-6));
    }
}

TEST_F(MapViewTest, ProportionalStepsDivideOrMultiplyTheScaleBy1Point25WithinTheLimits)
{
    // Proportional steps snap the scale to a multiple of 500 and keep it between the near limit
    // 2000 and the far limit 5000000, as the rows show.
    view->SetZoomStepMode(TZoomStepMode::Proportional);
    const struct
    {
        double before;
        int delta;       // wheel delta; 0: the key below
        const char *key; // "+" or "-"
        double after;
    } cases[] = {
        {10000, 120, nullptr, 8000},
        {10000, -120, nullptr, 12500},
        {10000, 240, nullptr, 6500}, // 6400 to the nearest 500
        {10000, 0, "+", 8000},
        {10000, 0, "-", 12500},
        {2500, 120, nullptr, 2000},
        {2000, 120, nullptr, 2000},        // the nearest limit
        {4500000, -120, nullptr, 5000000}, // 5 625 000 is beyond the far limit
        {5000000, -360, nullptr, 5000000},
    };
    Move(QPoint(50, 60));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.delta << (c.key ? c.key : ""));
        ShowAt(c.before);
        const TGisPoint centre = view->GetCenter();
        if (c.key) {
            // The plus and minus keys step the same way as one wheel notch, so they too give 8000
            // and 12500 here.
            KeyDown(c.key[0] == '+' ? Qt::Key_Plus : Qt::Key_Minus, {}, QString::fromLatin1(c.key));
        } else {
            QWheelEvent wheel(QPointF(50, 60), Box()->mapToGlobal(QPointF(50, 60)), QPoint(),
                              QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Box(), &wheel);
        }
        EXPECT_EQ(view->Scale(), c.after);
        EXPECT_TRUE(Near(view->GetCenter(), centre, 1e-6));
    }
}

TEST_F(MapViewTest, PlusAndMinusKeysZoomByOneThousand)
{
    ShowAt(10000);
    // The key text goes with the key code, since the zoom keys are given as characters.
    KeyDown(Qt::Key_Plus, {}, QStringLiteral("+"));
    EXPECT_EQ(view->Scale(), 9000);
    KeyDown(Qt::Key_Minus, {}, QStringLiteral("-"));
    KeyDown(Qt::Key_Minus, {}, QStringLiteral("-"));
    EXPECT_EQ(view->Scale(), 11000);
}

TEST_F(MapViewTest, ClickZoomMakesTheClickedPointTheCentre)
{
    const struct
    {
        TMapTool tool;
        double before, after;
    } cases[] = {{TMapTool::ZoomIn, 10000, 5000},
                 {TMapTool::ZoomOut, 10000, 15000},
                 {TMapTool::ZoomOut, 5000000, 5000000}, // at the limit only the centre changes
                 {TMapTool::ZoomIn, 2000, 2000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << ToolNumber(c.tool) << " at " << c.before);
        view->SetTool(c.tool);
        ShowAt(c.before);
        const QPoint at(300, 80);
        const TGisPoint clicked = MapAt(at);
        Click(at);
        EXPECT_EQ(view->Scale(), c.after);
        EXPECT_TRUE(Near(view->GetCenter(), clicked, 1e-6));
        EXPECT_FALSE(view->ZoomBoxActive());
    }
}

TEST_F(MapViewTest, ABoxDraggedUpOrLeftIsEmptyAndZoomsInOneStepAtTheRelease)
{
    view->SetTool(TMapTool::ZoomIn);
    ShowAt(10000);
    Move(QPoint(200, 150));
    Press(QPoint(200, 150));
    // The press with the zoom tool starts a zoom box at once.
    EXPECT_TRUE(view->ZoomBoxActive());
    Move(QPoint(120, 100), Qt::LeftButton);
    // Moving up and to the left puts the right edge before the left and the bottom above the top,
    // so the box counts as empty.
    EXPECT_TRUE(view->ZoomBox().IsEmpty());
    // Nothing red is drawn for an empty box.
    const QImage shown = Box()->grab().toImage();
    EXPECT_NE(shown.pixelColor(120, 120), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(160, 100), QColor(255, 0, 0));
    const TGisPoint released = MapAt(QPoint(120, 100));
    Release(QPoint(120, 100));
    // Releasing an empty box acts as a zoom-in click at the release point: the scale halves from
    // 10000 to 5000 and that point becomes the centre.
    EXPECT_EQ(view->Scale(), 5000);
    EXPECT_TRUE(Near(view->GetCenter(), released, 1e-6));
}

TEST_F(MapViewTest, AZoomBoxIsDrawnRedAndFitsTheViewToIt)
{
    view->SetTool(TMapTool::ZoomIn);
    ShowAt(20000);
    Move(QPoint(100, 100));
    Press(QPoint(100, 100));
    Move(QPoint(199, 149), Qt::LeftButton);
    // The box runs from the press to the current pointer, corners included.
    EXPECT_EQ(view->ZoomBox(), (TPixelBox{100, 100, 199, 149}));
    const QImage shown = Box()->grab().toImage();
    // These points lie on the left, top and right edges of the box and must be pure red; the box's
    // inside must not be.
    EXPECT_EQ(shown.pixelColor(100, 120), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(150, 100), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(198, 120), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(150, 120), QColor(255, 0, 0)); // no fill

    const TGisPoint middle = Midpoint(MapAt(QPoint(100, 100)), MapAt(QPoint(199, 149)));
    Release(QPoint(199, 149));
    // 100 x 50 pixels of 400 x 300: the width decides, a quarter of the scale.
    EXPECT_EQ(view->Scale(), 5000);
    EXPECT_TRUE(Near(view->GetCenter(), middle, 1e-6));
    EXPECT_FALSE(view->ZoomBoxActive());
    // After the fit the zoom box is inactive and empty again.
    EXPECT_TRUE(view->ZoomBox().IsEmpty());
}

TEST_F(MapViewTest, DragMapPutsTheGrabbedPointUnderThePointer)
{
    ShowAt(10000);
    const QPoint from(100, 100);
    const struct
    {
        QPoint to;
    } cases[] = {{QPoint(150, 120)}, {QPoint(90, 40)}, {QPoint(-20, 400)}};
    for (const auto &c : cases) {
        const TGisPoint grabbed = MapAt(from);
        // A real move returns true and keeps the scale.
        EXPECT_TRUE(view->DragMap(from, c.to));
        EXPECT_TRUE(Near(MapAt(c.to), grabbed, 1e-6));
        EXPECT_EQ(view->Scale(), 10000);
    }
    const TGisPoint origin = view->ViewOrigin();
    // Dragging from a point to itself returns false and leaves the origin exactly as it was.
    EXPECT_FALSE(view->DragMap(QPoint(7, 7), QPoint(7, 7)));
    EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0));
}

// --- Repainting ---

TEST_F(MapViewTest, RepaintsWithoutAViewChangePaintTheMapOnce)
{
    ShowAt(10000);
    QSignalSpy painted(view, &TMapView::MapPainted);
    // StartMs marks the last real map paint; it must not change while the view stays the same.
    const qint64 started = view->PaintStats().StartMs;
    view->RedrawMap();
    view->RedrawMap();
    Box()->repaint();
    Box()->repaint();
    Move(QPoint(200, 150));
    Move(QPoint(210, 150));
    // Redraw requests, widget repaints and pointer moves without a change of view must all reuse
    // the painted map.
    EXPECT_EQ(painted.count(), 0);
    EXPECT_EQ(view->PaintStats().StartMs, started);

    ASSERT_TRUE(view->DragMap(QPoint(10, 10), QPoint(20, 20)));
    Box()->repaint();
    view->RedrawMap();
    // After an actual change of view, the repaint and the redraw together give exactly one map
    // paint.
    EXPECT_EQ(painted.count(), 1);
}

TEST_F(MapViewTest, TheScreenShowsMapBufferAndMapBufferFollowsThePaintBox)
{
    // The map buffer and the viewport are 4 pixels wider and higher than the paint box, and the
    // map surface paints into that buffer.
    EXPECT_EQ(view->MapBuffer().size(), QSize(W + 4, H + 4));
    EXPECT_EQ(view->MapSurface()->Device(), &view->MapBuffer());
    EXPECT_EQ(view->Viewport().Width(), W + 4);
    EXPECT_EQ(view->Viewport().Height(), H + 4);
    ShowAt(10000);
    const QImage shown = Box()->grab().toImage();
    const QImage buffer = view->MapBuffer();
    // Box pixel (x, y) shows buffer pixel (x, y), so the buffer is not offset by its extra margin.
    for (const QPoint p : {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299), QPoint(123, 45)})
        EXPECT_EQ(shown.pixelColor(p), buffer.pixelColor(p)) << p.x() << "," << p.y();

    QSignalSpy painted(view, &TMapView::MapPainted);
    host->resize(300, 200);
    // Processing events lets the resize reach the paint box. The buffer then follows at 4 pixels
    // larger again, and the map is painted at least once.
    QApplication::processEvents();
    EXPECT_EQ(view->MapBuffer().size(), QSize(304, 204));
    EXPECT_EQ(view->Viewport().Width(), 304);
    EXPECT_EQ(view->Viewport().Height(), 204);
    EXPECT_GE(painted.count(), 1);
}

TEST_F(MapViewTest, SetupLeavesTheProjectBusyUntilTheFirstResizeHandling)
{
    TMapView fresh(host.get());
    fresh.resize(200, 100);
    TGisProject *other = fresh.CreateProject();
    // A fresh project gets this background colour. A second CreateProject returns the same project
    // instead of a new one.
    EXPECT_EQ(other->BackgroundColor(), QColor(240, 255, 243));
    EXPECT_EQ(fresh.CreateProject(), other);
    AddStandardStyles(*other);
    viewtest::AddArea(*other, TGisKind::Poly, viewtest::kParkLayer, 1, 11000, 8000, 9000, 12000);
    QSignalSpy painted(&fresh, &TMapView::MapPainted);
    TMapLoadInfo info;
    info.BaseRect = viewtest::kBase;
    fresh.SetupMap(info);
    // SetupMap leaves the project busy and paints nothing.
    EXPECT_TRUE(other->Busy());
    EXPECT_FALSE(fresh.SetupRunning());
    EXPECT_EQ(fresh.Thumbnail().size(), QSize(320, 160));
    fresh.SetSavedViewText(QStringLiteral("x"));
    // A saved view restored before the first resize handling paints nothing and records no
    // history.
    fresh.RestoreSavedView();
    EXPECT_TRUE(other->Busy());
    EXPECT_EQ(painted.count(), 0);
    EXPECT_EQ(fresh.History().Count(), 0);
    fresh.PanelMainPBResize();
    // The first PanelMainPBResize clears the busy state, paints once and records the first history
    // entry.
    EXPECT_FALSE(other->Busy());
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(fresh.History().Count(), 1);
}

TEST_F(MapViewTest, SetupFitsTheWholeCity)
{
    TMapView fresh(host.get());
    fresh.resize(400, 300);
    fresh.show();
    fresh.layout()->activate();
    ASSERT_EQ(fresh.PaintBoxMain()->size(), QSize(400, 300));
    TGisProject *other = fresh.CreateProject();
    viewtest::AddArea(*other, TGisKind::Poly, viewtest::kParkLayer, 1, 11000, 8000, 9000, 12000);
    fresh.SetupMap(TMapLoadInfo{viewtest::kBase, 0, 0});
    fresh.PanelMainPBResize();
    // 4000 m on 404 pixels at 96 per inch is the wider demand.
    const double wanted = 4000 / (404.0 / fresh.logicalDpiX() / 39.37007874015748);
    EXPECT_EQ(fresh.Scale(), std::round(wanted / 500) * 500);
    EXPECT_TRUE(Near(fresh.GetCenter(), MakePoint(10000, 10000), 1e-6));
}

// --- Saved view ---

TEST_F(MapViewTest, SavedViewTextFollowsEveryRedrawAndRestoresTheView)
{
    ShowAt(25000, MakePoint(10100.4, 9800.7));
    const QString text = view->SavedViewText();
    // The saved text parses into a record whose value is the scale and whose decoded point is the
    // view origin rounded to whole units.
    const TViewRec rec = ParseViewRecText(text);
    EXPECT_EQ(ViewRecValue(rec), 25000);
    const TGisPoint origin = view->ViewOrigin();
    EXPECT_EQ(DecodeViewRec(rec).X, std::round(origin.X));
    EXPECT_EQ(DecodeViewRec(rec).Y, std::round(origin.Y));

    ShowAt(4000, MakePoint(9000, 11000));
    view->SetSavedViewText(text);
    view->RestoreSavedView();
    EXPECT_EQ(view->Scale(), 25000);
    // The origin comes back within 0.5, because the record keeps it rounded.
    EXPECT_TRUE(Near(view->ViewOrigin(), origin, 0.5));
}

TEST_F(MapViewTest, ASavedViewThatIsNoRecordRestoresScale2000AtTheZeroOrigin)
{
    // Text that does not parse as a record restores scale 2000 at the zero origin instead of
    // keeping the current view.
    for (const QString &text :
         {QStringLiteral("abc"), QStringLiteral("1;2;3;4;5;6;"), QStringLiteral("*;")}) {
        SCOPED_TRACE(text.toStdString());
        ShowAt(10000);
        view->SetSavedViewText(text);
        view->RestoreSavedView();
        EXPECT_EQ(view->Scale(), 2000);
        EXPECT_TRUE(IsZeroPoint(view->ViewOrigin()));
    }
    // An empty text restores nothing.
    ShowAt(10000);
    view->SetSavedViewText(QString());
    // An empty text is the one case that keeps the current view.
    view->RestoreSavedView();
    EXPECT_EQ(view->Scale(), 10000);
}

// --- Measuring ---

TEST_F(MapViewTest, MeasuringAddsAFixedAndAMovingVertex)
{
    ShowAt(10000);
    view->SetTool(TMapTool::Measure);
    Move(QPoint(100, 100));
    Press(QPoint(100, 100));
    // The first press adds two vertices: a fixed one and a moving one that starts on top of it.
    ASSERT_EQ(view->MeasurePoints().size(), 2u);
    EXPECT_TRUE(Near(view->MeasurePoints()[0], view->MeasurePoints()[1], 0));
    Move(QPoint(200, 100));
    // Moving the pointer moves only the last vertex.
    EXPECT_TRUE(Near(view->MeasurePoints()[1], MapAt(QPoint(200, 100)), 1e-9));
    Press(QPoint(200, 100));
    Move(QPoint(200, 180));
    // The second press fixes the moving vertex where it is, and the following move drives a new
    // moving vertex.
    ASSERT_EQ(view->MeasurePoints().size(), 3u);
    EXPECT_TRUE(Near(view->MeasurePoints()[1], MapAt(QPoint(200, 100)), 1e-9));
    EXPECT_TRUE(Near(view->MeasurePoints()[2], MapAt(QPoint(200, 180)), 1e-9));

    // Drawn in green with the measuring tool only.
    QImage shown = Box()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(150, 100), QColor(0, 128, 0));
    view->SetTool(TMapTool::Select);
    shown = Box()->grab().toImage();
    // Switching tools hides the green line but keeps the measured points.
    EXPECT_NE(shown.pixelColor(150, 100), QColor(0, 128, 0));
    EXPECT_EQ(view->MeasurePoints().size(), 3u);
}

TEST_F(MapViewTest, MeasureLabelsSitOverEachSegmentEnd)
{
    ShowAt(10000);
    view->SetTool(TMapTool::Measure);
    Move(QPoint(100, 200));
    Press(QPoint(100, 200));
    Move(QPoint(300, 200));
    const QImage shown = Box()->grab().toImage();
    // The white label box lies above the moving vertex: 1.5 label heights up.
    // Just inside its top edge, above the text.
    const int h = QFontMetrics(Box()->font()).height() + 4;
    EXPECT_EQ(shown.pixelColor(300, 200 - (3 * h) / 2 + 1), QColor(255, 255, 255));
    // One label height below the vertex is outside the label box.
    EXPECT_NE(shown.pixelColor(300, 200 + h), QColor(255, 255, 255));
}

TEST_F(MapViewTest, RightClickClearsTheMeasurementAndAsksForTheRadialMenuWithoutCtrl)
{
    QSignalSpy radial(view, &TMapView::RadialMenuRequested);
    view->SetTool(TMapTool::Measure);
    // The right press clears the measurement both with and without Ctrl.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
        Click(QPoint(100, 100));
        Click(QPoint(150, 100));
        ASSERT_FALSE(view->MeasurePoints().empty());
        Press(QPoint(150, 100), Qt::RightButton, modifiers);
        EXPECT_TRUE(view->MeasurePoints().empty());
    }
    // Only the press without Ctrl asks for the radial menu, with the global position of the
    // pointer.
    ASSERT_EQ(radial.count(), 1);
    EXPECT_EQ(radial[0][0].toPoint(), Box()->mapToGlobal(QPoint(150, 100)));
}

// --- Commands ---

TEST_F(MapViewTest, SelectToolClickFindsTheObjectsUnderThePointer)
{
    ShowAt(10000);
    QSignalSpy info(view, &TMapView::InfoClicked);
    // The point (10000, 10000) lies in both the park and building 201.
    const QPoint building = view->MapToScreen(MakePoint(10000, 10000));
    Click(building, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(info.count(), 1);
    // The second signal argument carries the keyboard modifiers of the click.
    EXPECT_EQ(info[0][1].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
    std::vector<int> codes;
    for (const TGisObject *object : project->FoundObjects())
        codes.push_back(object->Code());
    // Both objects under the pointer are found, in this order.
    EXPECT_EQ(codes, (std::vector<int>{101, 201}));
}

TEST_F(MapViewTest, ShowObjectByCodeSelectsAndCentresOrFits)
{
    ShowAt(50000, MakePoint(9000, 9000));
    // Without fitting, the scale stays and the view centres on the object's middle. Building 202
    // spans 10500..10600 in X and 10900..11100 in Y, so the centre becomes (10550, 11000).
    view->ShowObjectByCode(202, false);
    const TGisObject *house = project->GetObject(project->IndexOfObjectCode(202));
    EXPECT_TRUE(house->Selected());
    EXPECT_EQ(view->Scale(), 50000);
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(10550, 11000), 1e-6));

    view->ShowObjectByCode(201, true);
    // Showing another object replaces the selection rather than adding to it.
    EXPECT_FALSE(house->Selected());
    EXPECT_TRUE(project->GetObject(project->IndexOfObjectCode(201))->Selected());
    // With fitting, the view zooms in to the building, and the project is left not busy.
    EXPECT_LT(view->Scale(), 50000);
    EXPECT_FALSE(project->Busy());

    // An unknown code clears the selection and leaves the view.
    const TGisPoint centre = view->GetCenter();
    const double scale = view->Scale();
    view->ShowObjectByCode(999, true);
    // An unknown code clears the selection and leaves both the centre and the scale exactly as
    // they were.
    EXPECT_FALSE(project->GetObject(project->IndexOfObjectCode(201))->Selected());
    EXPECT_TRUE(Near(view->GetCenter(), centre, 0));
    EXPECT_EQ(view->Scale(), scale);
}

// A result row: buildings come to 1:10000 and stops to 1:16000 when the map shows less, centred;
// anything else is fitted; the row's extra objects are selected with it; one paint always.
TEST_F(MapViewTest, ShowResultOnMapSelectsTheRowsObjectsAndBringsThemIntoView)
{
    constexpr int kStopLayer = 37;
    constexpr int kStreetLayer = 6;
    project->SetBusy(true);
    // Stop 401 spans 9590..9610 by 8990..9010, so its middle is (9600, 9000). Street 501 spans
    // 10380..10420 by 8600..9800, so its middle is (10400, 9200).
    viewtest::AddArea(*project, TGisKind::Poly, kStopLayer, 401, 9610, 8990, 9590, 9010);
    viewtest::AddArea(*project, TGisKind::Poly, kStreetLayer, 501, 10420, 8600, 10380, 9800);
    project->SetBusy(false);
    const TGisPoint start = MakePoint(9000, 9500);
    const struct
    {
        const char *name;
        double scale;
        int code;
        std::vector<int> extra;
        double expectedScale; // 0: fitted, smaller than before
        TGisPoint centre;
    } cases[] = {
        {"building at 1:50000", 50000, 202, {}, 10000, MakePoint(10550, 11000)},
        {"building at 1:4000", 4000, 202, {}, 4000, MakePoint(10550, 11000)},
        {"stop at 1:25000", 25000, 401, {202}, 16000, MakePoint(9600, 9000)},
        {"stop at 1:12000", 12000, 401, {}, 12000, MakePoint(9600, 9000)},
        {"street", 50000, 501, {}, 0, MakePoint(10400, 9200)},
        {"park", 50000, 101, {}, 0, MakePoint(10000, 10000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowAt(c.scale, start);
        QSignalSpy painted(view, &TMapView::MapPainted);
        view->ShowResultOnMap(c.code, c.extra);
        // Each call paints the map exactly once, whether the view changes or not.
        EXPECT_EQ(painted.count(), 1);
        EXPECT_FALSE(project->Busy());
        if (c.expectedScale > 0) {
            EXPECT_EQ(view->Scale(), c.expectedScale);
        } else {
            EXPECT_LT(view->Scale(), c.scale);
        }
        EXPECT_TRUE(Near(view->GetCenter(), c.centre, 1e-6));
        const TGisObject *object = project->GetObject(project->IndexOfObjectCode(c.code));
        EXPECT_TRUE(object->Selected());
        // Every object of the city is checked, so anything selected outside the row's codes fails.
        for (int code : {101, 201, 202, 401, 501}) {
            const bool wanted = code == c.code || std::count(c.extra.begin(), c.extra.end(), code) > 0;
            EXPECT_EQ(project->GetObject(project->IndexOfObjectCode(code))->Selected(), wanted) << code;
        }
    }

    // A row without an object on the map clears the selection, keeps the view and repaints.
    for (int code : {0, 999}) {
        SCOPED_TRACE(code);
        // Building 202 is selected first, so that clearing the selection can be seen.
        view->ShowResultOnMap(202, {});
        ShowAt(30000, start);
        QSignalSpy painted(view, &TMapView::MapPainted);
        view->ShowResultOnMap(code, {202});
        EXPECT_EQ(painted.count(), 1);
        EXPECT_FALSE(project->GetObject(project->IndexOfObjectCode(202))->Selected());
        EXPECT_EQ(view->Scale(), 30000);
        EXPECT_TRUE(Near(view->GetCenter(), start, 1e-6));
    }
}

TEST_F(MapViewTest, ShowAllFitsTheCityWithOnePaint)
{
    ShowAt(3000, MakePoint(9100, 8100));
    QSignalSpy painted(view, &TMapView::MapPainted);
    // ShowAll adds one history entry and one paint, and gives the same fit as the setup.
    const int count = view->History().Count();
    view->ShowAll();
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(view->History().Count(), count + 1);
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(10000, 10000), 1e-6));
    const double wanted = 4000 / (404.0 / view->logicalDpiX() / 39.37007874015748);
    EXPECT_EQ(view->Scale(), std::round(wanted / 500) * 500);
}

TEST_F(MapViewTest, LabelLanguageSwitchesAndNamesTheOtherLanguage)
{
    ASSERT_EQ(view->LabelLanguage(), TGisLanguage::Russian);
    // The caption names the language that a switch would give, not the current one.
    EXPECT_EQ(view->LabelLanguageCaption(), QStringLiteral("Язык надписей Украинский"));
    QSignalSpy painted(view, &TMapView::MapPainted);
    view->SwitchLabelLanguage();
    EXPECT_EQ(view->LabelLanguage(), TGisLanguage::Ukrainian);
    EXPECT_EQ(view->MapSurface()->Language(), TGisLanguage::Ukrainian);
    EXPECT_EQ(view->LabelLanguageCaption(), QStringLiteral("Язык надписей Русский"));
    // The switch repaints once even though the view stays the same, and the map surface takes the
    // new language.
    EXPECT_EQ(painted.count(), 1); // the view being the same
    view->SwitchLabelLanguage();
    EXPECT_EQ(view->LabelLanguage(), TGisLanguage::Russian);
}

TEST_F(MapViewTest, GoToMapPutsThePointerOnTheMapCentre)
{
    view->GoToMap();
    // GoToMap moves the global pointer to the middle of the paint box.
    EXPECT_EQ(QCursor::pos(), Box()->mapToGlobal(QPoint(W / 2, H / 2)));
}

TEST_F(MapViewTest, DeveloperChordNeedsArmingForEveryCommand)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_TRUE(view->TestLabel()->isHidden());
    view->HandleDeveloperChord(Qt::Key_F5, ctrlAlt);
    // Without arming, Ctrl+Alt+F5 does nothing.
    EXPECT_TRUE(view->TestLabel()->isHidden());

    // Ctrl+Alt+Shift+F9 arms the chord for one command.
    view->HandleDeveloperChord(Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    EXPECT_TRUE(view->DeveloperChordArmed());
    view->HandleDeveloperChord(Qt::Key_F5, ctrlAlt | Qt::ShiftModifier); // not the exact set: still armed
    EXPECT_TRUE(view->DeveloperChordArmed());
    view->HandleDeveloperChord(Qt::Key_F5, ctrlAlt);
    // Armed, Ctrl+Alt+F5 shows the test label and disarms the chord.
    EXPECT_FALSE(view->TestLabel()->isHidden());
    EXPECT_FALSE(view->DeveloperChordArmed());
    view->HandleDeveloperChord(Qt::Key_F5, ctrlAlt);
    // The next F5 finds the chord disarmed, so the label stays shown.
    EXPECT_FALSE(view->TestLabel()->isHidden());

    // F1 disarms and does nothing.
    view->HandleDeveloperChord(Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    // F1 spends the arming without a command, so the F5 after it cannot change the label.
    view->HandleDeveloperChord(Qt::Key_F1, ctrlAlt);
    view->HandleDeveloperChord(Qt::Key_F5, ctrlAlt);
    EXPECT_FALSE(view->TestLabel()->isHidden());
}

TEST_F(MapViewTest, DeveloperChordReachesTheWindowWhateverHasTheFocus)
{
    auto *other = new QWidget(host.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    host->activateWindow();
    // The focus is on another widget. The key clicks go to the window, not to the map.
    other->setFocus();
    QTest::keyClick(host->windowHandle(), Qt::Key_F9,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->DeveloperChordArmed());
    QTest::keyClick(host->windowHandle(), Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(view->TestLabel()->isHidden());
    EXPECT_FALSE(view->DeveloperChordArmed());
}

TEST_F(MapViewTest, DeveloperChordCountsAReleaseWhosePressTheServerKept)
{
    // X servers keep the press of Ctrl+Alt+F1..F12 (console switching) and hand on the release,
    // with the console-switch keysym, for which Qt has no key of its own.
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keysym) {
        // The keysym is passed as the native virtual key, the scan code and native modifiers being
        // 0.
        QKeyEvent event(type, key, modifiers, 0, keysym, 0);
        QApplication::sendEvent(host->windowHandle(), &event);
    };
    const quint32 switchVt5 = 0x1008FE05;
    QTest::keyClick(host->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    ASSERT_TRUE(view->DeveloperChordArmed());
    // A release with Qt key 0 and only the console-switch keysym acts as the F5 command itself.
    send(QEvent::KeyRelease, 0, ctrlAlt, switchVt5);
    EXPECT_FALSE(view->TestLabel()->isHidden());
    EXPECT_FALSE(view->DeveloperChordArmed());

    // A press the window saw counts once: its release does not count again.
    QTest::keyClick(host->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    // This armed F5 press runs the command again and hides the label, so F5 toggles it.
    send(QEvent::KeyPress, Qt::Key_F5, ctrlAlt, 0xFFC2); // F5
    EXPECT_TRUE(view->TestLabel()->isHidden());
    QTest::keyClick(host->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_F5, ctrlAlt, 0xFFC2);
    // The release of the same F5 does not act again: the fresh arming is still there and the label
    // stays hidden.
    EXPECT_TRUE(view->DeveloperChordArmed());
    EXPECT_TRUE(view->TestLabel()->isHidden());
}

TEST_F(MapViewTest, DeveloperChordF4ShowsTheObjectOfTheCodeEntered)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    ShowAt(50000, MakePoint(9000, 9000));
    const struct
    {
        const char16_t *entered;
        bool shown;
    } cases[] = {{u"abc", false}, {u"0", false}, {u"", false}, {u" 202 ", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.entered).toStdString());
        int asked = 0;
        // The prompt is replaced so that the test can count the calls and supply the text.
        view->ObjectCodePrompt = [&asked, &c] {
            ++asked;
            return QString::fromUtf16(c.entered);
        };
        view->HandleDeveloperChord(Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
        view->HandleDeveloperChord(Qt::Key_F4, ctrlAlt);
        // Each F4 command asks exactly once.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(project->GetObject(project->IndexOfObjectCode(202))->Selected(), c.shown);
    }
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(10550, 11000), 1e-6));
    // The single successful entry centres on building 202 and keeps the scale, as a show without
    // fitting would.
    EXPECT_EQ(view->Scale(), 50000);
}

// At 1:10000 around (10000, 10000) the 404 x 304 pixel view starts at vertical 10402.17 and
// horizontal 9465.54, 2.6458 m per pixel: the pointer at (200, 150) stands on (10005.29, 9994.71).
// Of the four objects the park and the building 201 lie in the view; nothing carries a label. The
// load took 1 minute 2.045 seconds, written "n:s.z" with the milliseconds as they are; the paint's
// own duration is whatever the machine took.
TEST_F(MapViewTest, DiagnosticLabelShowsScaleStatisticsPointerAndTimes)
{
    ShowAt(10000);
    view->HandleDeveloperChord(Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    view->HandleDeveloperChord(Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    Move(QPoint(200, 150));
    const QString text = view->TestLabel()->text();
    // After the scale and the counts come the pointer coordinates with two decimals, then the
    // paint time with one or two digits, a dot and one to three digits, and last the load time.
    const QRegularExpression expected(
        QStringLiteral("^1:10000/4/2/0\\|10005\\.29-9994\\.71-[0-9]{1,2}\\.[0-9]{1,3}-<1:2\\.45$"));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
    // The label sits at the top-left corner of the view.
    EXPECT_EQ(view->TestLabel()->geometry().topLeft(), QPoint(0, 0));

    // At 1:50000 around (9000, 9000), 13.2292 m per pixel, the view starts at (11010.83, 6327.71)
    // and holds all four objects, unlabelled; the pointer at (120, 90) stands on (9820.21, 7915.21).
    ShowAt(50000, MakePoint(9000, 9000));
    Move(QPoint(120, 90));
    const QString farther = view->TestLabel()->text();
    EXPECT_TRUE(farther.startsWith(QStringLiteral("1:50000/4/4/0|9820.21-7915.21-")))
        << farther.toStdString();
}

// --- Clipboard ---

TEST_F(MapViewTest, ClipboardPointsSelectTheUserObjectInTheFirstSecondOfAMinute)
{
    ShowAt(10000);
    // The callback tells the watcher which layer holds user objects.
    view->UserLayerCode = [] { return viewtest::kUserLayer; };
    const TGisObject *user = project->GetObject(project->IndexOfObjectCode(301));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(EncodePointsText(user->Points()));

    view->WatchClipboard(QTime(12, 30, 5));
    // Five seconds into a minute the watcher does not look: nothing is selected and the clipboard
    // keeps its text.
    EXPECT_FALSE(user->Selected());
    EXPECT_FALSE(clipboard->text().isEmpty());

    view->WatchClipboard(QTime(12, 31, 0, 400));
    EXPECT_TRUE(user->Selected());
    // Within the first second the object's points are found. It is selected and centred on its
    // middle, 9400..9500 by 8500..8700 giving (9450, 8600), and the clipboard is emptied.
    EXPECT_TRUE(Near(view->GetCenter(), MakePoint(9450, 8600), 1e-6));
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(MapViewTest, ClipboardWatcherIgnoresOtherTextsAndLayers)
{
    ShowAt(10000);
    const TGisObject *building = project->GetObject(project->IndexOfObjectCode(201));
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Each look in a minute of its own, since the watcher looks once per minute.
    int minute = 0;
    // Each look happens at second 0 of a new minute, so every look is allowed.
    const auto look = [&] { view->WatchClipboard(QTime(8, minute++, 0)); };
    // The building is not on the user layer.
    view->UserLayerCode = [] { return viewtest::kUserLayer; };
    clipboard->setText(EncodePointsText(building->Points()));
    look();
    EXPECT_FALSE(building->Selected());
    // No user layer loaded.
    view->UserLayerCode = [] { return -1; };
    look();
    EXPECT_FALSE(building->Selected());
    // Text that is no point text, or a broken stream.
    view->UserLayerCode = [] { return viewtest::kBuildingLayer; };
    for (const QString &text : {QStringLiteral("hello"), QStringLiteral("78DA0000"), QString()}) {
        clipboard->setText(text);
        look();
        EXPECT_FALSE(building->Selected());
        // Text that is not point text, or that does not decode, leaves the clipboard untouched.
        EXPECT_EQ(clipboard->text(), text);
    }
    // The same watcher does find the building once its text is there.
    clipboard->setText(EncodePointsText(building->Points()));
    look();
    // With the building's layer as the user layer, the same text now selects it.
    EXPECT_TRUE(building->Selected());
}

TEST_F(MapViewTest, ClipboardWatcherLooksOncePerMinute)
{
    ShowAt(10000);
    view->UserLayerCode = [] { return viewtest::kUserLayer; };
    TGisObject *user = project->GetObject(project->IndexOfObjectCode(301));
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = EncodePointsText(user->Points());

    clipboard->setText(text);
    view->WatchClipboard(QTime(12, 31, 0, 100));
    ASSERT_TRUE(user->Selected());
    // The first look in the minute selects the object and empties the clipboard.
    EXPECT_TRUE(clipboard->text().isEmpty());

    // The timer fires again within the same second: no second look.
    project->ClearSelection();
    clipboard->setText(text);
    // A second look within the same first second is skipped, even with the text put back.
    view->WatchClipboard(QTime(12, 31, 0, 600));
    EXPECT_FALSE(user->Selected());
    EXPECT_EQ(clipboard->text(), text);
    view->WatchClipboard(QTime(12, 31, 0, 999));
    EXPECT_FALSE(user->Selected());

    // Second 1 falls outside the window, and only the next minute's first second looks again.
    view->WatchClipboard(QTime(12, 31, 1, 100));
    EXPECT_FALSE(user->Selected());
    view->WatchClipboard(QTime(12, 32, 0, 50));
    EXPECT_TRUE(user->Selected());
}

// A point text padded with empty stored blocks: the same points, in as long a text as wanted.
QString PaddedPointsText(const TGisPointArray &points, int emptyBlocks)
{
    // The hex text is turned into bytes. The first two bytes are kept in front and the empty
    // blocks go between them and the rest. Each five-byte block adds ten hex characters, so 400000
    // blocks make four million characters.
    const QByteArray compressed = QByteArray::fromHex(EncodePointsText(points).toLatin1());
    QByteArray padded = compressed.left(2);
    for (int i = 0; i < emptyBlocks; ++i)
        padded.append(QByteArray("\x00\x00\x00\xFF\xFF", 5));
    padded.append(compressed.mid(2));
    return QString::fromLatin1(padded.toHex());
}

TEST_F(MapViewTest, ClipboardWatcherSkipsTextsTooLongForAUserObject)
{
    ShowAt(10000);
    view->UserLayerCode = [] { return viewtest::kUserLayer; };
    TGisObject *user = project->GetObject(project->IndexOfObjectCode(301));
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Padding alone does not change what the text says.
    const QString shortPadded = PaddedPointsText(user->Points(), 10);
    // Ten padding blocks still decode to the same points, and the watcher accepts that text.
    ASSERT_TRUE(PointArraysEqual(DecodePointsText(shortPadded), user->Points()));
    clipboard->setText(shortPadded);
    view->WatchClipboard(QTime(9, 0, 0));
    ASSERT_TRUE(user->Selected());

    // Four megabytes of text could hold far more points than any user object: not decoded.
    project->ClearSelection();
    const QString longPadded = PaddedPointsText(user->Points(), 400'000);
    ASSERT_TRUE(PointArraysEqual(DecodePointsText(longPadded), user->Points()));
    clipboard->setText(longPadded);
    view->WatchClipboard(QTime(9, 1, 0));
    // The long text also decodes to the same points, yet the watcher selects nothing and leaves
    // the clipboard alone, so it goes by the length alone.
    EXPECT_FALSE(user->Selected());
    EXPECT_FALSE(clipboard->text().isEmpty());
}

// --- Overlays ---

// Collections that record what the view asks of them.
struct OverlayLog
{
    // The names appended by the overlays, in the order the view called them.
    QStringList calls;
};

class RecordingOverlay : public TMapOverlay
{
public:
    RecordingOverlay(OverlayLog &log, QString name, QRect area)
        : m_log(log), m_name(std::move(name)), m_area(area)
    {}
    void Paint(QPainter &, const TGisViewport &) override { m_log.calls.append(m_name); }
    // Item 0 inside the rectangle and -1 outside it.
    int ItemAt(QPoint pixel) const override { return m_area.contains(pixel) ? 0 : -1; }

protected:
    OverlayLog &m_log;
    QString m_name;
    QRect m_area;
};

class RecordingLogos : public TMapLogoOverlay
{
public:
    RecordingLogos(OverlayLog &log, QRect area) : m_log(log), m_area(area) {}
    void Paint(QPainter &, const TGisViewport &) override { m_log.calls.append(QStringLiteral("logos")); }
    // Item 3 inside the logo area, so moves are logged as "move 3".
    int ItemAt(QPoint pixel) const override { return m_area.contains(pixel) ? 3 : -1; }
    void MoveLogoBy(QPoint from, QPoint to, int index) override
    {
        // The area moves with the logo, so later hit tests find it at its new place.
        m_area.translate(to - from);
        m_log.calls.append(QStringLiteral("move %1").arg(index));
    }

private:
    OverlayLog &m_log;
    QRect m_area;
};

class RecordingSigns : public TMapSignOverlay
{
public:
    RecordingSigns(OverlayLog &log, QRect area) : m_log(log), m_area(area) {}
    void Paint(QPainter &, const TGisViewport &) override { m_log.calls.append(QStringLiteral("signs")); }
    // Item 1 inside the area, so a click logs "sign 1".
    int ItemAt(QPoint pixel) const override { return m_area.contains(pixel) ? 1 : -1; }
    void ShowSignNote(int index) override { m_log.calls.append(QStringLiteral("sign %1").arg(index)); }

private:
    OverlayLog &m_log;
    QRect m_area;
};

class RecordingNotes : public TMapNoteOverlay
{
public:
    explicit RecordingNotes(OverlayLog &log) : m_log(log) {}
    void Paint(QPainter &, const TGisViewport &) override { m_log.calls.append(QStringLiteral("notes")); }
    int NoteCount() const override { return 2; }
    TMapNoteHover HoverNote(QPoint pixel) override
    {
        // Note 0 covers 300..339 by 200..239. Its left half, x < 320, is the hide button and the
        // rest is text.
        if (QRect(300, 200, 40, 40).contains(pixel))
            return TMapNoteHover{0, pixel.x() < 320 ? TMapNotePart::HideButton : TMapNotePart::Text};
        return TMapNoteHover{};
    }
    bool IsTemporary(int) const override { return false; }
    void HideNote(int index) override { m_log.calls.append(QStringLiteral("hide %1").arg(index)); }
    void DeleteNote(int index) override { m_log.calls.append(QStringLiteral("delete %1").arg(index)); }
    void BringToTop(int index) override { m_log.calls.append(QStringLiteral("top %1").arg(index)); }
    void MoveNoteBy(QPoint, QPoint, int) override { m_log.calls.append(QStringLiteral("move note")); }
    void EditNoteAtPointer(QPoint pixel) override
    {
        m_log.calls.append(QStringLiteral("edit %1,%2").arg(pixel.x()).arg(pixel.y()));
    }

private:
    OverlayLog &m_log;
};

class MapOverlayTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        // Recording overlays fill the placemark, note, logo and result-mark slots. The setup's own
        // paints are then cleared from the log.
        MapViewTest::SetUp();
        view->SetPlacemarks(std::make_unique<RecordingSigns>(log, QRect(50, 50, 20, 20)));
        view->SetNotes(std::make_unique<RecordingNotes>(log));
        view->SetLogos(std::make_unique<RecordingLogos>(log, QRect(100, 50, 40, 20)));
        view->SetResultMarks(
            std::make_unique<RecordingOverlay>(log, QStringLiteral("marks"), QRect(150, 50, 20, 20)));
        ShowAt(10000);
        log.calls.clear();
    }

    OverlayLog log;
};

TEST_F(MapOverlayTest, OverlaysAreDrawnInTheFixedOrderUnlessHidden)
{
    Box()->repaint();
    // The painting order is signs, notes, logos, then marks.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("signs"), QStringLiteral("notes"),
                                      QStringLiteral("logos"), QStringLiteral("marks")}));
    log.calls.clear();
    view->SetSignsHidden(true);
    view->SetNotesHidden(true);
    view->SetLogosHidden(true);
    Box()->repaint();
    // Hidden slots are not painted at all. The marks have no hide switch here, so they still
    // paint.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("marks")});
}

TEST_F(MapOverlayTest, AClickOnALogoDoesNothingWhateverTheTool)
{
    QSignalSpy info(view, &TMapView::InfoClicked);
    for (TMapTool tool : {TMapTool::Select, TMapTool::ZoomIn, TMapTool::ZoomOut, TMapTool::Pan,
                          TMapTool::Measure, TMapTool::AddNote}) {
        SCOPED_TRACE(ToolNumber(tool));
        view->SetTool(tool);
        // (110, 60) lies inside the logo area.
        Click(QPoint(110, 60));
        EXPECT_EQ(view->Scale(), 10000);
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_TRUE(view->MeasurePoints().empty());
    }
    EXPECT_EQ(info.count(), 0);
    // For every tool, the logo click zooms nothing, changes no tool, adds no measure points, emits
    // no info click and starts no note edit.
    EXPECT_TRUE(log.calls.filter(QStringLiteral("edit")).isEmpty());
}

TEST_F(MapOverlayTest, DraggingALogoMovesIt)
{
    view->SetTool(TMapTool::Pan);
    Move(QPoint(110, 60));
    Press(QPoint(110, 60));
    Move(QPoint(115, 62), Qt::LeftButton);
    Move(QPoint(125, 64), Qt::LeftButton);
    // Both moves of the drag reach the logo, and the map is not zoomed.
    EXPECT_EQ(log.calls.filter(QStringLiteral("move 3")).size(), 2);
    EXPECT_EQ(view->Scale(), 10000);
}

TEST_F(MapOverlayTest, MarksAndPlacemarksTakeTheirClicks)
{
    QSignalSpy marks(view, &TMapView::ResultMarkClicked);
    Click(QPoint(155, 55));
    ASSERT_EQ(marks.count(), 1);
    // The mark's click reports the item index from ItemAt, here 0.
    EXPECT_EQ(marks[0][0].toInt(), 0);

    Click(QPoint(55, 55));
    EXPECT_TRUE(log.calls.contains(QStringLiteral("sign 1")));
    // Hidden placemarks take no clicks: the select tool's click runs.
    QSignalSpy info(view, &TMapView::InfoClicked);
    view->SetSignsHidden(true);
    Click(QPoint(55, 55));
    // With the signs hidden, the same click goes to the select tool and emits one info click.
    EXPECT_EQ(info.count(), 1);
}

TEST_F(MapOverlayTest, NoteButtonsAndTextTakeTheClick)
{
    view->SetTool(TMapTool::ZoomIn);
    Click(QPoint(305, 205)); // hide button of note 0, which is first brought to the top
    EXPECT_TRUE(log.calls.contains(QStringLiteral("top 0")));
    // The hide is logged for index 1, the upper of the two notes, where note 0 stands once it is
    // brought to the top.
    EXPECT_TRUE(log.calls.contains(QStringLiteral("hide 1")));
    EXPECT_EQ(view->Scale(), 10000);
    // The zoom click is not run, and the pointer shows the hand over the button.
    EXPECT_EQ(view->CursorId(), -Qt::PointingHandCursor);
    log.calls.clear();
    Click(QPoint(330, 205));
    // A click on the note's text edits at the pointer's pixel instead of zooming.
    EXPECT_TRUE(log.calls.contains(QStringLiteral("edit 330,205")));
    EXPECT_EQ(view->Scale(), 10000);
}

TEST_F(MapOverlayTest, NoteToolEditsAtThePointer)
{
    view->SetTool(TMapTool::AddNote);
    Click(QPoint(200, 150));
    // With the note tool, a click on bare map gives exactly one edit, at the clicked pixel.
    EXPECT_EQ(log.calls.filter(QStringLiteral("edit")), QStringList{QStringLiteral("edit 200,150")});
}

} // namespace
