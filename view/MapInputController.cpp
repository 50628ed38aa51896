/*
 * Turns the map widget's mouse, wheel and key events into tool changes, cursor shapes and map
 * actions. The handlers share the current tool, the last pointer position, the edge band, the
 * hovered note, the zoom-box flag and the tool saved under Alt or Shift. MouseMove keeps the
 * pointer position and the hovered note current, and MouseDown depends on that, hit-testing at the
 * stored position rather than at its own argument. A left press is offered to the edge band,
 * logos, result marks, placemarks and notes in turn, and the tool acts only when none of them
 * takes it.
 */
#include "view/MapInputController.h"

#include "view/Cursors.h"
#include "view/MapOverlayStack.h"
#include "view/MapView.h"
#include "view/ViewOverlays.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// Ids in the map cursor range name the program's own cursors; any other id is a negated Qt shape,
// so -2 gives Qt::CrossCursor.
QCursor CursorOfId(int id)
{
    if (id >= kFirstMapCursor && id <= kLastMapCursor)
        return MapCursor(id);
    return QCursor(static_cast<Qt::CursorShape>(-id));
}

} // namespace

TMapInputController::TMapInputController(TMapView &view, QWidget &paintBox, TMapOverlayStack &overlays,
                                         TMapZoomBox &zoomBox)
    : m_view(view), m_paintBox(paintBox), m_overlays(overlays), m_zoomBox(zoomBox)
{
    // The measuring line shows only with its tool.
    m_overlays.SetHidden(TMapOverlaySlot::MeasureLine, m_tool != TMapTool::Measure);
}

bool TMapInputController::Accepting() const
{
    return m_view.Project() && m_view.MapHasFocus();
}

// --- Tools ---

void TMapInputController::SetTool(TMapTool tool)
{
    // Picking the current tool again changes nothing: no cursor update, repaint or signal.
    if (tool == m_tool)
        return;
    m_tool = tool;
    // Choosing the note tool unhides the notes so the new one shows; leaving the tool does not
    // hide them again.
    if (tool == TMapTool::AddNote)
        m_overlays.SetHidden(TMapOverlaySlot::Notes, false);
    m_overlays.SetHidden(TMapOverlaySlot::MeasureLine, tool != TMapTool::Measure);
    UpdateMapCursor();
    m_paintBox.update();
    Q_EMIT m_view.ToolChanged(tool);
}

bool TMapInputController::IsToolChecked(TMapTool actionTool) const
{
    // PanDrag is the held-button state of Pan, so the Pan action stays checked during a drag.
    return m_tool == actionTool || (actionTool == TMapTool::Pan && m_tool == TMapTool::PanDrag);
}

// --- State ---

void TMapInputController::UpdateMapCursor(bool nudge)
{
    // The note part matters only while a note is hovered; otherwise the choice rests on the edge
    // band and tool alone.
    const std::optional<TMapNotePart> notePart =
        m_hoveredNote.Index >= 0 ? std::optional(m_hoveredNote.Part) : std::nullopt;
    const int id = ChooseMapCursor(m_edgeZone, notePart, m_tool);
    // An unchanged id neither sets the cursor again nor nudges the pointer.
    if (id == m_cursorId)
        return;
    ApplyCursor(id);
    if (nudge)
        NudgePointer();
}

void TMapInputController::ApplyCursor(int cursorId)
{
    m_cursorId = cursorId;
    m_paintBox.setCursor(CursorOfId(cursorId));
}

void TMapInputController::NudgePointer()
{
    // Moving the pointer one pixel and back makes the new shape show at once; only where the
    // pointer is over the map.
    const QPoint pos = QCursor::pos();
    if (!m_paintBox.isVisible() || !m_paintBox.rect().contains(m_paintBox.mapFromGlobal(pos)))
        return;
    QCursor::setPos(pos + QPoint(1, 0));
    QCursor::setPos(pos);
}

TEdgeZone TMapInputController::EdgeZoneAt(QPoint p) const
{
    return ::EdgeZoneAt(p.x(), p.y(), m_paintBox.width(), m_paintBox.height());
}

bool TMapInputController::EdgeScrollStep()
{
    if (m_edgeZone == TEdgeZone::None)
        return false;
    const QPoint target =
        EdgeScrollTarget(m_lastMousePos, m_edgeZone, m_paintBox.width(), m_paintBox.height());
    // Drags the map from the last pointer position to the band's target, as a drag by hand would,
    // and passes on DragMap's result.
    return m_view.DragMap(m_lastMousePos, target);
}

void TMapInputController::CancelZoomBox()
{
    // An empty box clears the drawn rectangle, and the flag stops MouseMove and MouseUp from
    // treating it as live.
    m_zoomBox.SetBox(TPixelBox{});
    m_zoomBoxActive = false;
}

// --- Events ---

void TMapInputController::MouseDown(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers,
                                    QPoint globalPos)
{
    if (!Accepting())
        return;
    // Any right press clears the measurement; Ctrl keeps the radial menu from opening.
    if (button == Qt::RightButton) {
        m_view.ClearMeasure();
        if (!(modifiers & Qt::ControlModifier))
            Q_EMIT m_view.RadialMenuRequested(globalPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A press in an edge band scrolls one step and does nothing else.
    if (m_edgeZone != TEdgeZone::None) {
        EdgeScrollStep();
        return;
    }
    TMapLogoOverlay *logos = m_view.Logos();
    if (logos && logos->ItemAt(m_lastMousePos) >= 0)
        return; // the press belongs to the logo, which the mouse now drags
    if (const TMapOverlay *marks = m_view.ResultMarks()) {
        const int mark = marks->ItemAt(m_lastMousePos);
        if (mark >= 0) {
            Q_EMIT m_view.ResultMarkClicked(mark);
            return;
        }
    }
    TMapSignOverlay *placemarks = m_view.Placemarks();
    if (placemarks && !m_view.SignsHidden()) {
        const int sign = placemarks->ItemAt(m_lastMousePos);
        if (sign >= 0) {
            placemarks->ShowSignNote(sign);
            return;
        }
    }
    TMapNoteOverlay *notes = m_view.Notes();
    // A press on a hovered note ends here whatever its part; the wedge and caption do nothing on
    // press, since dragging by the wedge is done in MouseMove.
    if (notes && !m_view.NotesHidden() && m_hoveredNote.Index >= 0) {
        const int note = m_hoveredNote.Index;
        switch (m_hoveredNote.Part) {
        case TMapNotePart::HideButton:
            notes->HideNote(note);
            m_view.RedrawMap();
            break;
        case TMapNotePart::DeleteButton:
            // The hover is cleared before deleting because its index would otherwise point at the
            // note that takes the deleted one's place.
            m_hoveredNote = TMapNoteHover{};
            notes->DeleteNote(note);
            m_view.RedrawMap();
            break;
        case TMapNotePart::Text:
            // Temporary notes cannot be edited; a press on their text is swallowed.
            if (!notes->IsTemporary(note))
                notes->EditNoteAtPointer(m_lastMousePos);
            break;
        default:
            break;
        }
        return;
    }
    switch (m_tool) {
    case TMapTool::Select:
        m_view.InfoClick(modifiers);
        break;
    case TMapTool::ZoomIn:
        m_zoomBoxActive = true;
        // The box starts as the single pressed pixel; MouseMove then drags its right-bottom
        // corner.
        m_zoomBox.SetBox(TPixelBox{pos.x(), pos.y(), pos.x(), pos.y()});
        break;
    case TMapTool::ZoomOut:
        m_view.ZoomBy(1, 0);
        break;
    case TMapTool::Pan:
        // Pressing with Pan starts a drag: MouseMove moves the map while in PanDrag, and the
        // release switches back to Pan.
        SetTool(TMapTool::PanDrag);
        break;
    case TMapTool::Measure:
        m_view.AddMeasurePoint();
        break;
    case TMapTool::AddNote:
        if (notes)
            notes->EditNoteAtPointer(m_lastMousePos);
        break;
    case TMapTool::PanDrag:
        break;
    }
}

void TMapInputController::MouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    if (!m_view.Project())
        return;
    // Taking focus on every move lets key and wheel events pass Accepting, which needs the map to
    // have focus.
    m_view.setFocus(Qt::MouseFocusReason);
    // The previous position is kept for the pan, logo and note drags, which all move by the step
    // from old to new.
    const QPoint old = m_lastMousePos;
    m_lastMousePos = pos;
    const bool leftHeld = buttons.testFlag(Qt::LeftButton);
    // A pan drag whose release went elsewhere (another window took the pointer) ends here rather
    // than dragging the map with no button held.
    if (m_tool == TMapTool::PanDrag && !leftHeld)
        SetTool(TMapTool::Pan);
    // A drag owns the pointer until its release, in the edge bands and outside the map too: the map
    // keeps under the pointer and the zoom box keeps its corner there.
    const bool dragging = leftHeld && (m_tool == TMapTool::PanDrag || m_zoomBoxActive);
    m_edgeZone = dragging ? TEdgeZone::None : EdgeZoneAt(m_lastMousePos);
    UpdateMapCursor(false);
    if (m_edgeZone == TEdgeZone::None) {
        TMapLogoOverlay *logos = m_view.Logos();
        // A logo is dragged only when no pan drag or zoom box owns the pointer.
        if (logos && leftHeld && !m_zoomBoxActive && !dragging) {
            const int logo = logos->ItemAt(m_lastMousePos);
            if (logo >= 0)
                logos->MoveLogoBy(old, m_lastMousePos, logo);
        }
        TMapNoteOverlay *notes = m_view.Notes();
        // A note dragged by its wedge stays the hovered one while the button is held, however fast
        // the pointer leaves the wedge.
        const bool noteDrag =
            leftHeld && m_hoveredNote.Index >= 0 && m_hoveredNote.Part == TMapNotePart::Wedge;
        if (!dragging && !noteDrag) {
            m_hoveredNote = notes ? notes->HoverNote(m_lastMousePos) : TMapNoteHover{};
            // The shape follows the note under the pointer now, not one move later.
            UpdateMapCursor(false);
        }
        // The tool acts when a drag owns the pointer, notes are hidden or no note is hovered;
        // otherwise the hovered note takes the move.
        if (dragging || m_view.NotesHidden() || m_hoveredNote.Index < 0) {
            switch (m_tool) {
            case TMapTool::ZoomIn:
                if (leftHeld && m_zoomBoxActive) {
                    TPixelBox box = m_zoomBox.Box();
                    box.Right = pos.x();
                    box.Bottom = pos.y();
                    m_zoomBox.SetBox(box);
                    m_view.RedrawMap();
                } else {
                    // A move with the zoom tool but no box being drawn clears any leftover box.
                    CancelZoomBox();
                }
                break;
            case TMapTool::PanDrag:
                m_view.DragMap(old, m_lastMousePos);
                break;
            case TMapTool::Measure:
                m_view.TrackMeasurePoint();
                break;
            default:
                break;
            }
        } else {
            // The hovered note is raised and its index set to the last place, where BringToTop
            // puts it, so later moves and clicks address the same note.
            if (m_hoveredNote.Index != notes->NoteCount() - 1) {
                notes->BringToTop(m_hoveredNote.Index);
                m_hoveredNote.Index = notes->NoteCount() - 1;
                m_view.RedrawMap();
            }
            if (m_hoveredNote.Part == TMapNotePart::Wedge && leftHeld)
                notes->MoveNoteBy(old, m_lastMousePos, m_hoveredNote.Index);
            // Over a button, the caption or the wedge the handler ends before the test label is
            // updated; over the text it goes on.
            if (m_hoveredNote.Part != TMapNotePart::Text)
                return;
        }
    }
    m_view.UpdateTestLabel();
}

void TMapInputController::MouseUp(Qt::MouseButton button, QPoint pos)
{
    if (!m_view.Project() || button != Qt::LeftButton)
        return;
    // Every release ends a drag, wherever it happens; a release outside the map counts at the
    // nearest pixel of the map.
    const QRect map = m_paintBox.rect();
    // max keeps the bounds ordered for an empty map: with width 0, right is -1, and x is clamped
    // to 0 instead of an inverted range.
    const auto inside = [&map](QPoint p) {
        return QPoint(std::clamp(p.x(), map.left(), std::max(map.left(), map.right())),
                      std::clamp(p.y(), map.top(), std::max(map.top(), map.bottom())));
    };
    // Only a press that started a zoom box zooms on release: a click on a logo, a mark or a note
    // button with the zoom-in tool does nothing.
    if (m_tool == TMapTool::ZoomIn && m_zoomBoxActive) {
        m_lastMousePos = inside(m_lastMousePos);
        TPixelBox box = m_zoomBox.Box();
        // The corner is clamped into the map first, so a release outside it still zooms to a box
        // within the map.
        const QPoint corner = inside(QPoint(box.Right, box.Bottom));
        box.Right = corner.x();
        box.Bottom = corner.y();
        if (box.IsEmpty())
            m_view.ZoomBy(-1, 0);
        else
            m_view.ZoomToBox(box);
    } else if (m_tool == TMapTool::PanDrag) {
        SetTool(TMapTool::Pan);
    }
    // Cancelled after every left release, with any tool, so no stale box survives.
    CancelZoomBox();
    // The edge band under the pointer counts again, now that no drag owns it.
    m_edgeZone = map.contains(pos) ? EdgeZoneAt(pos) : TEdgeZone::None;
    UpdateMapCursor();
}

void TMapInputController::MouseWheel(int delta)
{
    if (!Accepting())
        return;
    // Nothing happens when the delta yields no whole step.
    const int steps = WheelSteps(delta);
    if (steps != 0)
        m_view.ZoomBy(0, NotchScaleDelta(m_view.Scale(), steps, m_zoomStepMode));
}

void TMapInputController::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!Accepting())
        return;
    const Qt::KeyboardModifiers exact = ExactModifiers(modifiers);
    if (key == Qt::Key_Alt && exact == Qt::AltModifier) {
        // Auto-repeated Alt presses keep the first saved tool instead of saving the Alt tool over
        // it.
        if (!m_altToolActive) {
            m_savedTool = m_tool;
            m_altToolActive = true;
            SetTool(AltToolOf(m_tool));
        }
        return;
    }
    if (key == Qt::Key_Shift && exact == Qt::ShiftModifier) {
        if (!m_shiftToolActive) {
            m_savedTool = m_tool;
            m_shiftToolActive = true;
            SetTool(TMapTool::Pan);
        }
        return;
    }
    // Keys that map to an edge band scroll one step as the band would, showing its cursor only for
    // that step before the band is cleared again.
    const TEdgeZone zone = KeyEdgeZone(key);
    if (zone == TEdgeZone::None)
        return;
    m_edgeZone = zone;
    UpdateMapCursor();
    EdgeScrollStep();
    m_edgeZone = TEdgeZone::None;
    UpdateMapCursor();
}

void TMapInputController::KeyUp(int key)
{
    if (!Accepting())
        return;
    // Releasing any key clears both flags; the saved tool is restored only on release of the key
    // that set it.
    if ((m_altToolActive && key == Qt::Key_Alt) || (m_shiftToolActive && key == Qt::Key_Shift))
        SetTool(m_savedTool);
    m_altToolActive = false;
    m_shiftToolActive = false;
}

bool TMapInputController::KeyPress(const QString &text)
{
    if (!Accepting())
        return false;
    // Typed "+" and "-" zoom one notch in or out; any other text returns false and is left to the
    // caller.
    if (text == u"+")
        m_view.ZoomBy(0, NotchScaleDelta(m_view.Scale(), 1, m_zoomStepMode));
    else if (text == u"-")
        m_view.ZoomBy(0, NotchScaleDelta(m_view.Scale(), -1, m_zoomStepMode));
    else
        return false;
    return true;
}
