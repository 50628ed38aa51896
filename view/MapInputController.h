#pragma once

#include "view/EdgeZone.h"
#include "view/MapOverlays.h"
#include "view/MapTool.h"
#include "view/MapViewLogic.h"

#include <QPoint>
#include <QString>

class QWidget;
class TMapView;
class TMapOverlayStack;
class TMapZoomBox;

// The input side of the map view: the current tool and the temporary tools (Alt, Shift), the
// pointer shape, the edge bands, and the chain a press, a move and a release go through: an edge
// band, then the logos, result marks, placemarks and notes, then the tool (zoom box, pan drag,
// measuring, a note). It acts through the view's operations and raises the view's signals.
class TMapInputController
{
public:
    TMapInputController(TMapView &view, QWidget &paintBox, TMapOverlayStack &overlays, TMapZoomBox &zoomBox);

    // --- Tools ---
    TMapTool Tool() const { return m_tool; }
    void SetTool(TMapTool tool);
    // A tool action is checked when its tool is current; the pan action also while dragging.
    bool IsToolChecked(TMapTool actionTool) const;

    // --- State ---
    // A shape chosen on a pointer move shows without the nudge: the nudge's own moves could flip the
    // shape back and forth for ever on the border between two parts of a note.
    void UpdateMapCursor(bool nudge = true);
    // The cursor shape chosen last: a map cursor number (6..17) or minus a Qt::CursorShape.
    int CursorId() const { return m_cursorId; }
    QPoint LastMousePos() const { return m_lastMousePos; }
    TEdgeZone EdgeZone() const { return m_edgeZone; }
    TEdgeZone EdgeZoneAt(QPoint p) const;
    // One step of scrolling toward the current edge zone; false when there is none or nothing moved.
    bool EdgeScrollStep();
    bool ZoomBoxActive() const { return m_zoomBoxActive; }
    void CancelZoomBox();
    TMapNoteHover HoveredNote() const { return m_hoveredNote; }
    void SetHoveredNote(const TMapNoteHover &hover) { m_hoveredNote = hover; }
    TZoomStepMode ZoomStepMode() const { return m_zoomStepMode; }
    void SetZoomStepMode(TZoomStepMode mode) { m_zoomStepMode = mode; }

    // --- Events of the paint box and the view ---
    void MouseDown(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void MouseMove(QPoint pos, Qt::MouseButtons buttons);
    void MouseUp(Qt::MouseButton button, QPoint pos);
    void MouseWheel(int delta);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyUp(int key);
    // "+" and "-"; true when the text was one of them.
    bool KeyPress(const QString &text);

private:
    // The view takes input only with a project and the focus.
    bool Accepting() const;
    void ApplyCursor(int cursorId);
    void NudgePointer();

    TMapView &m_view;
    QWidget &m_paintBox;
    TMapOverlayStack &m_overlays;
    TMapZoomBox &m_zoomBox;

    TMapTool m_tool = TMapTool::Select;
    TMapTool m_savedTool = TMapTool::Select; // the tool to go back to after a temporary one
    bool m_altToolActive = false;
    bool m_shiftToolActive = false;
    TEdgeZone m_edgeZone = TEdgeZone::None;
    bool m_zoomBoxActive = false;
    QPoint m_lastMousePos;
    int m_cursorId = 0;
    TMapNoteHover m_hoveredNote;
    TZoomStepMode m_zoomStepMode = TZoomStepMode::Fixed;
};
