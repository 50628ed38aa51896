#pragma once

#include "map/GisBaseRect.h"
#include "map/GisGeometry.h"
#include "map/GisLanguage.h"
#include "map/GisViewport.h"
#include "view/DeveloperChord.h"
#include "view/EdgeZone.h"
#include "view/MapHistory.h"
#include "view/MapInputController.h"
#include "view/MapOverlayStack.h"
#include "view/MapOverlays.h"
#include "view/MapTool.h"
#include "view/MapViewLogic.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTime;
class TGisObject;
class TGisProject;
class TGisMapSurface;
struct TGisPaintStats;
class TApplicationActivation;
class TClipboardWatcher;
class TMapDiagnosticLabel;
class TMapMeasureLine;
class TMapZoomBox;
class TMiniMapForm;

// What the map set-up needs from the load of the map.
struct TMapLoadInfo
{
    TGisBaseRect BaseRect;
    qint64 LoadStartMs = 0; // milliseconds since the epoch
    qint64 LoadEndMs = 0;
};

// The map pane (Panel_Main_PB) with the map paint box PaintBox_Main. It owns the project, the
// off-screen map picture MapBuffer with the surface that paints it (its viewport and label
// language), the overlay stack, the view history and the mini-map, and offers the operations on the
// view (zooming, panning, measuring, showing objects). Its parts: the input controller
// (TMapInputController: tools, temporary tools, the press/move/release chain), the overlay stack
// (TMapOverlayStack: painted over the copied MapBuffer in slot order), the clipboard watcher
// (TClipboardWatcher) and the developer chord (TDeveloperChord); the names below that belong to
// them are front-ends.
//
// Start-up order (main window): SetSetupRunning(true), CreateProject, load the map into it,
// SetupMap (with the base rectangle and the load times), build the transport tree,
// SetSetupRunning(false); RestoreSavedView; PanelMainPBResize (the first paint); the overlays;
// ShowMiniMap; StartClipboardWatcher; HookApplicationEvents. The main window keeps the tool actions
// in step through ToolChanged and IsToolChecked, and closes the radial menu after a tool action.
class TMapView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BufferMargin = 4; // MapBuffer is this much larger than the paint box
    static inline const QColor BackgroundColor{240, 255, 243};

    explicit TMapView(QWidget *parent = nullptr);
    ~TMapView() override;

    // --- Controls ---
    QWidget *PaintBoxMain() const { return m_paintBox; }
    QLabel *TestLabel() const;
    // A row docked at the top of the pane (the strip with the menu bar and the tool bars).
    void SetTopRow(QWidget *row);
    // A strip kept along the bottom edge of the map on every resize (the ticker line).
    void SetBottomStrip(QWidget *strip, int height);

    // --- Project and set-up ---
    // Creates the project with the map background and the surface that paints it into MapBuffer;
    // the view owns both. Returns the existing one when called again.
    TGisProject *CreateProject();
    TGisProject *Project() const { return m_project.get(); }
    // None before CreateProject.
    TGisMapSurface *MapSurface() const { return m_surface.get(); }
    // The map set-up after the load: thumbnail, MapBuffer as the surface's device, the after-paint
    // handler, the whole city in view (not painted). Leaves the project busy until the first
    // PanelMainPBResize. Resize handling is off while it runs.
    void SetupMap(const TMapLoadInfo &info);
    const TMapLoadInfo &LoadInfo() const { return m_loadInfo; }
    // Switches the resize handling off (the main window's creation around the map set-up).
    void SetSetupRunning(bool running) { m_setupRunning = running; }
    bool SetupRunning() const { return m_setupRunning; }
    const QImage &MapBuffer() const { return m_mapBuffer; }
    const QImage &Thumbnail() const { return m_thumbnail; }

    // --- The view of MapBuffer (nothing happens, and a default viewport shows, before
    // CreateProject). Changes paint at once unless the project is busy. ---
    const TGisViewport &Viewport() const;
    double Scale() const { return Viewport().Scale(); }
    const TGisPoint &ViewOrigin() const { return Viewport().Origin(); }
    const TGisPoint &ViewFarCorner() const { return Viewport().FarCorner(); }
    TGisPoint GetCenter() const { return Viewport().GetCenter(); }
    QPoint MapToScreen(const TGisPoint &p) const { return Viewport().MapToScreen(p); }
    TGisPoint ScreenToMap(int x, int y) const { return Viewport().ScreenToMap(x, y); }
    void SetScale(double scale);
    void ZoomSteps(int n);
    void SetOrigin(const TGisPoint &origin);
    void SetCenter(const TGisPoint &centre);
    void ShowRect(const TGisObject *object, TGisShowMode mode);
    // The project's busy flag.
    bool Busy() const;
    // Paints MapBuffer when the view changed since its last paint or a repaint is forced.
    void Paint();
    void Repaint() { Paint(); }
    bool ForceRepaint() const;
    void SetForceRepaint(bool force);
    // The figures of the last paint of MapBuffer.
    const TGisPaintStats &PaintStats() const;

    // --- Saved view ---
    // The view record text of the last view, refreshed by every RedrawMap.
    QString SavedViewText() const { return m_savedViewText; }
    void SetSavedViewText(const QString &text) { m_savedViewText = text; }
    // Scale and origin from the saved view text; nothing for an empty text.
    void RestoreSavedView();

    // --- Tools ---
    TMapTool Tool() const { return m_input->Tool(); }
    void SetTool(TMapTool tool) { m_input->SetTool(tool); }
    // The tool by its number, as the tool actions carry it; a number no tool has changes nothing.
    int CurrentTool() const { return ToolNumber(Tool()); }
    void SetTool(int number);
    // A tool action is checked when its tool is current; the pan action also while dragging.
    bool IsToolChecked(TMapTool actionTool) const { return m_input->IsToolChecked(actionTool); }
    // ActionTool_Execute: the number from the action's name, then SetTool.
    void ExecuteToolAction(const QString &actionName);

    // --- Controller operations ---
    void RedrawMap();
    void UpdateMapCursor() { m_input->UpdateMapCursor(); }
    // Zooms by steps around the pointer, or (delta not 0) changes the scale denominator by delta
    // around the centre.
    void ZoomBy(int steps, double delta);
    // Wheel and "+"/"-" steps: 1000 per notch, or proportional.
    TZoomStepMode ZoomStepMode() const { return m_input->ZoomStepMode(); }
    void SetZoomStepMode(TZoomStepMode mode) { m_input->SetZoomStepMode(mode); }
    void ZoomToBox(const TPixelBox &box);
    bool DragMap(QPoint from, QPoint to);
    TEdgeZone EdgeZoneAt(QPoint p) const { return m_input->EdgeZoneAt(p); }
    bool EdgeScrollStep() { return m_input->EdgeScrollStep(); }
    void CancelZoomBox() { m_input->CancelZoomBox(); }
    // The resize handling of the map pane; also run once by the main window at the end of its
    // creation, which makes the first paint.
    void PanelMainPBResize();

    QPoint LastMousePos() const { return m_input->LastMousePos(); }
    TEdgeZone EdgeZone() const { return m_input->EdgeZone(); }
    TPixelBox ZoomBox() const;
    bool ZoomBoxActive() const { return m_input->ZoomBoxActive(); }
    // The cursor shape chosen last: a map cursor number (6..17) or minus a Qt::CursorShape.
    int CursorId() const { return m_input->CursorId(); }

    // --- Overlays (owned by the stack, painted in the order of TMapOverlaySlot) ---
    void SetPlacemarks(std::unique_ptr<TMapSignOverlay> overlay);
    void SetNotes(std::unique_ptr<TMapNoteOverlay> overlay);
    void SetLogos(std::unique_ptr<TMapLogoOverlay> overlay);
    void SetResultMarks(std::unique_ptr<TMapOverlay> overlay);
    TMapSignOverlay *Placemarks() const
    {
        return m_overlays.As<TMapSignOverlay>(TMapOverlaySlot::Placemarks);
    }
    TMapNoteOverlay *Notes() const { return m_overlays.As<TMapNoteOverlay>(TMapOverlaySlot::Notes); }
    TMapLogoOverlay *Logos() const { return m_overlays.As<TMapLogoOverlay>(TMapOverlaySlot::Logos); }
    TMapOverlay *ResultMarks() const { return m_overlays.At(TMapOverlaySlot::ResultMarks); }
    bool SignsHidden() const { return m_overlays.Hidden(TMapOverlaySlot::Placemarks); }
    void SetSignsHidden(bool hidden) { m_overlays.SetHidden(TMapOverlaySlot::Placemarks, hidden); }
    bool NotesHidden() const { return m_overlays.Hidden(TMapOverlaySlot::Notes); }
    void SetNotesHidden(bool hidden) { m_overlays.SetHidden(TMapOverlaySlot::Notes, hidden); }
    bool LogosHidden() const { return m_overlays.Hidden(TMapOverlaySlot::Logos); }
    void SetLogosHidden(bool hidden) { m_overlays.SetHidden(TMapOverlaySlot::Logos, hidden); }
    TMapNoteHover HoveredNote() const { return m_input->HoveredNote(); }
    void SetHoveredNote(const TMapNoteHover &hover) { m_input->SetHoveredNote(hover); }

    // --- Commands on the map ---
    // The select tool's click: finds the objects under the pointer, then InfoClicked.
    void InfoClick(Qt::KeyboardModifiers modifiers);
    void AddMeasurePoint();
    void TrackMeasurePoint();
    const TGisPointArray &MeasurePoints() const;
    void ClearMeasure();
    void ShowObjectByCode(int code, bool fit);
    // A result row on the map: its object and the extra objects are selected and the object is
    // brought into view; residential and other buildings at 1:10000 and stops at 1:16000 when the
    // map shows less detail, centred; anything else fitted with a margin. A route is handed to
    // showRoute (when given) before it is fitted, while the map is still busy. The map is
    // repainted also when the object is missing or a step fails.
    void ShowResultOnMap(int objCode, const std::vector<int> &extraObjs,
                         const std::function<void(TGisObject &route)> &showRoute = {});
    // Fits the whole map into the view (no repaint of its own).
    void ShowWholeCity();
    // Action_Show_All.
    void ShowAll();
    // Action_GoTo_Map: the pointer jumps to the centre of the map.
    void GoToMap();
    // The language of the map's labels; Russian at first.
    TGisLanguage LabelLanguage() const { return m_labelLanguage; }
    // Action_Map_Lang_Set: the other label language, repainted.
    void SwitchLabelLanguage();
    // "Язык надписей " and the language a switch goes to.
    QString LabelLanguageCaption() const;
    // Smooth drawing of the map, mini-map and printed map; off at first. A change repaints them.
    bool Antialiased() const { return m_antialiased; }
    void SetAntialiased(bool on);
    // The developer key chord; true when the key belonged to it.
    bool HandleDeveloperChord(int key, Qt::KeyboardModifiers modifiers);
    bool DeveloperChordArmed() const { return m_chord.Armed(); }
    // Asks for an object code (F4 of the chord); replaceable for tests.
    std::function<QString()> ObjectCodePrompt;
    // The diagnostic label's text now.
    QString DiagnosticText() const;
    void UpdateTestLabel();

    // --- View history ---
    TMapHistory &History() const { return *m_history; }
    void HistoryBack();    // Action_MapLog_Prev
    void HistoryForward(); // Action_MapLog_Next
    bool CanGoBack() const;
    bool CanGoForward() const;

    // --- Mini-map ---
    void ShowMiniMap();
    // Action_MiniMap_Show: closes a visible mini-map, else shows it.
    void ToggleMiniMap();
    bool MiniMapVisible() const;
    TMiniMapForm *MiniMap() const;
    static QString MiniMapActionCaption(bool visible);
    void ApplicationDeactivated();
    void ApplicationActivated();
    // Hides the mini-map while another application is active (not while the window manager only
    // borrows the keyboard, as it does to move a window).
    void HookApplicationEvents();
    // The main window moved from one place to another: a visible mini-map moves with it, kept on
    // the screen.
    void FollowMainWindow(QPoint from, QPoint to);
    void RestoreMiniMapBesideMainWindow();

    // --- Clipboard watcher ---
    // The layer of the user data file (-1 while none was loaded).
    std::function<int()> UserLayerCode;
    void StartClipboardWatcher();
    // One look at the clipboard (TClipboardWatcher::Watch).
    void WatchClipboard(const QTime &now);

    // --- Input handlers (the paint box forwards its events to the input controller) ---
    bool MapHasFocus() const;
    void FormMouseDown(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers, QPoint globalPos)
    {
        m_input->MouseDown(button, pos, modifiers, globalPos);
    }
    void FormMouseMove(QPoint pos, Qt::MouseButtons buttons) { m_input->MouseMove(pos, buttons); }
    void FormMouseUp(Qt::MouseButton button, QPoint pos) { m_input->MouseUp(button, pos); }
    void FormMouseWheel(int delta) { m_input->MouseWheel(delta); }
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers) { m_input->KeyDown(key, modifiers); }
    void FormKeyUp(int key) { m_input->KeyUp(key); }
    bool FormKeyPress(const QString &text) { return m_input->KeyPress(text); }

Q_SIGNALS:
    void ToolChanged(TMapTool tool);
    // The select tool's click after FindObjectsAt filled the project's found objects: the
    // directory shows the place note, the result rows or the selection window.
    void InfoClicked(const TGisPoint &point, Qt::KeyboardModifiers modifiers);
    // A left click on the result mark with this index.
    void ResultMarkClicked(int index);
    // A right click without Ctrl: the radial menu at this screen position.
    void RadialMenuRequested(QPoint globalPos);
    // After every paint of the map that ran (the history has recorded it).
    void MapPainted();
    void HistoryChanged();
    // Developer chord F3 and F6.
    void RebuildRouteStopsRequested();
    void SelectionDiagnosticsRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TMapPaintBox;
    void PaintBoxPaint(QPainter &painter);
    void AfterPaint();
    void RenderThumbnail();
    QImage ThumbnailPicture() const;
    void GoToHistoryEntry(int i);
    void RunChordCommand(TChordCommand command);
    void SyncViewSize();
    void UpdateSavedViewText();
    void ResizeMapBuffer(QSize size);
    void LayoutChildren();

    // The surface goes before the project it paints.
    std::unique_ptr<TGisProject> m_project;
    std::unique_ptr<TGisMapSurface> m_surface;
    bool m_mapReady = false; // MapBuffer is the surface's device
    TGisLanguage m_labelLanguage = TGisLanguage::Russian;
    bool m_antialiased = false;
    TMapLoadInfo m_loadInfo;
    QImage m_mapBuffer;
    QImage m_thumbnail;
    QString m_savedViewText;
    bool m_setupRunning = false;

    QWidget *m_topRow = nullptr;
    QWidget *m_paintBox = nullptr;
    QWidget *m_bottomStrip = nullptr;
    int m_bottomStripHeight = 0;

    // The view's own overlays live in the stack; these point at them there.
    TMapOverlayStack m_overlays;
    TMapMeasureLine *m_measure = nullptr;
    TMapZoomBox *m_zoomBox = nullptr;
    TMapDiagnosticLabel *m_diagnostic = nullptr;
    std::unique_ptr<TMapInputController> m_input;
    TDeveloperChord m_chord;
    std::unique_ptr<TClipboardWatcher> m_clipboard;

    std::unique_ptr<TMapHistory> m_history;
    QPointer<TMiniMapForm> m_miniMap;
    bool m_miniMapWasVisible = false;
    TApplicationActivation *m_activation = nullptr;
};
