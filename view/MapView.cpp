/*
 * Builds the map view: a paint box that hands painting and mouse events to the view, an off-screen
 * map buffer the map surface draws into, the overlay stack and the input controller. A project
 * must be created and SetupMap run before the buffer, the surface size and painting come alive;
 * until then paints only fill the background. Changes of scale, centre or viewport are grouped
 * under a busy guard and followed by RedrawMap, which syncs sizes, paints, refreshes the saved
 * view text and the diagnostic label. Each surface paint ends in AfterPaint, which records the
 * view history. An application-wide event filter lets the view claim Alt and Shift, keep the
 * mini-map beside the main window and count the developer chord.
 */
#include "view/MapView.h"

#include "map/GisProject.h"
#include "render/GisMapSurface.h"
#include "render/GisProjectImage.h"
#include "view/ApplicationActivation.h"
#include "view/ClipboardWatcher.h"
#include "view/MapHistory.h"
#include "view/MiniMapForm.h"
#include "view/ViewOverlays.h"
#include "view/ViewRec.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The map paint box: paints through the view and hands its mouse events to it.
class TMapPaintBox : public QWidget
{
public:
    // The paint box owns no state of its own: every paint, mouse and resize event goes straight to
    // the view it was built with.
    TMapPaintBox(TMapView &view, QWidget *parent) : QWidget(parent), m_view(view)
    {
        setObjectName(QStringLiteral("PaintBox_Main"));
        // Moves arrive with no button held too, so the input controller sees every pointer move.
        setMouseTracking(true);
        // The keys go to the view, which takes the focus; MapHasFocus therefore compares the
        // window's focus widget with the view, not with the paint box.
        setFocusPolicy(Qt::NoFocus);
        // Each paint either draws the map buffer from the corner or fills the whole box, so Qt
        // need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_view.PaintBoxPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override { Press(event); }
    // A double click is a second press, as the window system reports it.
    void mouseDoubleClickEvent(QMouseEvent *event) override { Press(event); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_view.FormMouseMove(event->position().toPoint(), event->buttons());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_view.FormMouseUp(event->button(), event->position().toPoint());
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // Accepted so the wheel never passes on to a parent; only the vertical angle delta goes
        // on, usually 120 per notch.
        event->accept();
        m_view.FormMouseWheel(event->angleDelta().y());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Runs after the base class so the view sees the new size when it resizes the map buffer.
        m_view.PanelMainPBResize();
    }

private:
    // Serves both the press and the double click, with the pointer in paint-box pixels and on the
    // screen.
    void Press(QMouseEvent *event)
    {
        m_view.FormMouseDown(event->button(), event->position().toPoint(), event->modifiers(),
                             event->globalPosition().toPoint());
    }

    TMapView &m_view;
};

namespace {

int DotsPerMetre(int dotsPerInch)
{
    // Inches to metres: 96 dpi / 0.0254 = 3779.53, rounded to 3780.
    return static_cast<int>(std::lround(dotsPerInch / 0.0254));
}

// A duration as "s.z" or "n:s.z": minutes, seconds and milliseconds without leading zeros.
QString DurationText(qint64 ms, bool withMinutes)
{
    // A negative span, from an end time before its start, shows as zero.
    ms = std::max<qint64>(ms, 0);
    // 83456 ms gives 456 ms, 23 s and 1 min, so "23.456", or "1:23.456" with minutes; 1005 ms
    // gives "1.5", not "1.005".
    const qint64 milliseconds = ms % 1000;
    const qint64 seconds = (ms / 1000) % 60;
    // Minutes wrap each hour and hours are dropped: 3723000 ms gives "2:3.0".
    const qint64 minutes = (ms / 60000) % 60;
    QString text = QString::number(seconds) + u'.' + QString::number(milliseconds);
    if (withMinutes)
        text = QString::number(minutes) + u':' + text;
    return text;
}

} // namespace

// The history exists from the start, so AfterPaint and the history commands never meet a null
// history.
TMapView::TMapView(QWidget *parent) : QWidget(parent), m_history(std::make_unique<TMapHistory>())
{
    setObjectName(QStringLiteral("Panel_Main_PB"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_paintBox = new TMapPaintBox(*this, this);
    layout->addWidget(m_paintBox, 1);

    // The view keeps plain pointers to three overlays the stack owns; they stay valid until the
    // stack replaces or clears those slots, which only the destructor does.
    auto measure = std::make_unique<TMapMeasureLine>();
    m_measure = measure.get();
    m_overlays.Set(TMapOverlaySlot::MeasureLine, std::move(measure));
    auto zoomBox = std::make_unique<TMapZoomBox>();
    m_zoomBox = zoomBox.get();
    m_overlays.Set(TMapOverlaySlot::ZoomBox, std::move(zoomBox));
    auto diagnostic = std::make_unique<TMapDiagnosticLabel>(m_paintBox);
    m_diagnostic = diagnostic.get();
    m_overlays.Set(TMapOverlaySlot::DiagnosticLabel, std::move(diagnostic));
    // Built after the zoom box exists, since the controller holds references to the paint box, the
    // stack and the zoom box.
    m_input = std::make_unique<TMapInputController>(*this, *m_paintBox, m_overlays, *m_zoomBox);
    m_clipboard = std::make_unique<TClipboardWatcher>(*this);

    // The default prompt of the show-by-code chord; a cancelled dialog gives empty text, which the
    // chord drops since it parses as no number.
    ObjectCodePrompt = [this] { return QInputDialog::getText(this, QString(), QStringLiteral("obj_code")); };
    // Application-wide, so the filter sees the main window's moves and state changes, the
    // mini-map's, and keys at the window handle; removed first thing in the destructor.
    qApp->installEventFilter(this);
}

TMapView::~TMapView()
{
    // Removed first, so no event reaches a view that is being torn down.
    qApp->removeEventFilter(this);
    // The mini-map was built with a reference to this view and goes while the view is still whole.
    delete m_miniMap.data();
    if (m_surface)
        m_surface->OnAfterPaint = nullptr;
    // Overlays may still look at the project while they save themselves.
    m_measure = nullptr;
    m_zoomBox = nullptr;
    m_diagnostic = nullptr;
    // Cleared in the body, while every member of the view, the project included, still exists.
    m_overlays.Clear();
}

QLabel *TMapView::TestLabel() const
{
    return m_diagnostic->Label();
}

// --- Controls ---

void TMapView::SetTopRow(QWidget *row)
{
    // Giving the same row again changes nothing; a row taken out leaves the layout but is neither
    // deleted nor reparented.
    if (m_topRow == row)
        return;
    if (m_topRow)
        layout()->removeWidget(m_topRow);
    m_topRow = row;
    if (row)
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, row);
}

void TMapView::SetBottomStrip(QWidget *strip, int height)
{
    m_bottomStrip = strip;
    m_bottomStripHeight = height;
    if (strip) {
        // A child of the paint box, so the strip lies over the map's lower edge instead of taking
        // a place in the layout.
        strip->setParent(m_paintBox);
        strip->show();
    }
    LayoutChildren();
}

void TMapView::LayoutChildren()
{
    const int width = m_paintBox->width();
    if (m_bottomStrip)
        m_bottomStrip->setGeometry(0, m_paintBox->height() - m_bottomStripHeight, width, m_bottomStripHeight);
    m_diagnostic->Place(width);
}

// --- Project and set-up ---

TGisProject *TMapView::CreateProject()
{
    // Made once; later calls return the same project. Language, antialiasing and background set
    // earlier are handed on here.
    if (!m_project) {
        m_project = std::make_unique<TGisProject>();
        m_project->SetBackgroundColor(BackgroundColor);
        m_surface = std::make_unique<TGisMapSurface>(*m_project);
        m_surface->SetLanguage(m_labelLanguage);
        m_surface->Painter().SetAntialiased(m_antialiased);
    }
    return m_project.get();
}

// --- The view of MapBuffer ---

const TGisViewport &TMapView::Viewport() const
{
    // Before CreateProject there is no surface, and a default viewport stands in.
    static const TGisViewport none;
    return m_surface ? m_surface->Viewport() : none;
}

void TMapView::SetScale(double scale)
{
    // These pass-throughs do nothing until CreateProject has made the surface.
    if (m_surface)
        m_surface->SetScale(scale);
}

void TMapView::ZoomSteps(int n)
{
    if (m_surface)
        m_surface->ZoomSteps(n);
}

void TMapView::SetOrigin(const TGisPoint &origin)
{
    if (m_surface)
        m_surface->SetOrigin(origin);
}

void TMapView::SetCenter(const TGisPoint &centre)
{
    if (m_surface)
        m_surface->SetCenter(centre);
}

void TMapView::ShowRect(const TGisObject *object, TGisShowMode mode)
{
    if (m_surface)
        m_surface->ShowRect(object, mode);
}

bool TMapView::Busy() const
{
    // False without a project.
    return m_project && m_project->Busy();
}

void TMapView::Paint()
{
    if (m_surface)
        m_surface->Paint();
}

bool TMapView::ForceRepaint() const
{
    return m_surface && m_surface->ForceRepaint();
}

void TMapView::SetForceRepaint(bool force)
{
    if (m_surface)
        m_surface->SetForceRepaint(force);
}

const TGisPaintStats &TMapView::PaintStats() const
{
    static const TGisPaintStats none;
    return m_surface ? m_surface->PaintStats() : none;
}

void TMapView::SetupMap(const TMapLoadInfo &info)
{
    // SetupMap needs CreateProject first; without a project it does nothing.
    if (!m_project)
        return;
    // Holds m_setupRunning true for the rest of SetupMap and resets it on every exit, an exception
    // included, so resizes during setup are ignored.
    struct SetupFlag
    {
        bool &flag;
        explicit SetupFlag(bool &f) : flag(f) { flag = true; }
        ~SetupFlag() { flag = false; }
    } setup(m_setupRunning);

    m_loadInfo = info;
    RenderThumbnail(); // leaves the project busy until the first resize handling

    // The buffer is larger than the paint box by BufferMargin in each direction.
    ResizeMapBuffer(m_paintBox->size() + QSize(BufferMargin, BufferMargin));
    m_surface->SetDevice(&m_mapBuffer);
    m_surface->SetPixelsPerInch(logicalDpiY(), logicalDpiX());
    // The surface takes its size from the buffer, not the box, so both keep the same size.
    m_surface->SetSize(m_mapBuffer.width(), m_mapBuffer.height());
    // From here on PaintBoxPaint, RedrawMap and PanelMainPBResize work instead of returning early.
    m_mapReady = true;

    // Set once the buffer is in place; every later surface paint then updates the mini-map and the
    // history.
    m_surface->OnAfterPaint = [this] { AfterPaint(); };
    // Only moves the view to the whole extent; the paint comes with the next resize or redraw.
    ShowWholeCity();
}

void TMapView::RenderThumbnail()
{
    m_thumbnail = ThumbnailPicture();
    // Busy stays on until PanelMainPBResize turns it off.
    m_project->SetBusy(true);
}

QImage TMapView::ThumbnailPicture() const
{
    // A picture of its own: the map view's viewport stays as it is.
    const QSize size = MiniMapThumbnailSize(m_loadInfo.BaseRect);
    const TGisRect &extent = m_project->Extent();
    // Centred on the midpoint of the project's extent at the scale that fits the whole extent into
    // the thumbnail, with the surface's painter, so its antialiasing matches the map.
    return RenderProjectImage(*m_project, size, Midpoint(extent.TopLeft, extent.BottomRight),
                              WholeExtentScale(*m_project, size), m_labelLanguage, m_surface->Painter());
}

void TMapView::ResizeMapBuffer(QSize size)
{
    // An unchanged size keeps the pixels already drawn.
    if (m_mapBuffer.size() == size)
        return;
    // The same QImage object stays the surface's device; only its pixels are new.
    m_mapBuffer = QImage(size, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, so the logical dpi is converted.
    m_mapBuffer.setDotsPerMeterX(DotsPerMetre(logicalDpiX()));
    m_mapBuffer.setDotsPerMeterY(DotsPerMetre(logicalDpiY()));
    // Parts not painted yet show the background rather than undefined pixels.
    m_mapBuffer.fill(BackgroundColor);
    if (m_surface)
        m_surface->ForgetLastPaint();
}

void TMapView::AfterPaint()
{
    if (m_miniMap)
        m_miniMap->PaintBoxMain()->update();
    // RecordMapLog is true only when the history changed, and only then is the signal raised;
    // MapPainted follows every paint.
    if (m_history->RecordMapLog(Viewport()))
        Q_EMIT HistoryChanged();
    Q_EMIT MapPainted();
}

void TMapView::PanelMainPBResize()
{
    // Resizes during setup, before a project or before the map is ready are ignored; setup sizes
    // the buffer itself.
    if (m_setupRunning || !m_project || !m_mapReady)
        return;
    // Busy around the size change, then one explicit paint of the new size.
    m_project->SetBusy(true);
    ResizeMapBuffer(m_paintBox->size() + QSize(BufferMargin, BufferMargin));
    m_surface->SetSize(m_mapBuffer.width(), m_mapBuffer.height());
    m_project->SetBusy(false);
    m_surface->Paint();
    // Children are placed after the paint, against the paint box's new width and height.
    LayoutChildren();
    m_paintBox->update();
}

// --- Saved view ---

void TMapView::UpdateSavedViewText()
{
    try {
        // The scale is truncated to a whole number: 2500.9 is stored as 2500.
        const auto scale = static_cast<qint32>(std::trunc(Scale()));
        m_savedViewText = ViewRecText(EncodeViewRec(ViewOrigin(), scale));
    } catch (const TViewRecRangeError &) {
        // A view too far out for the record keeps the last text that could be written.
    }
}

void TMapView::RestoreSavedView()
{
    // Empty text means no view has been saved yet.
    if (!m_project || m_savedViewText.isEmpty())
        return;
    const TViewRec rec = ParseViewRecText(m_savedViewText);
    // Sets scale and origin without a busy guard and without a redraw.
    m_surface->SetScale(ViewRecValue(rec));
    m_surface->SetOrigin(DecodeViewRec(rec));
}

// --- Tools ---

void TMapView::SetTool(int number)
{
    // A number outside 0..6 matches no tool and changes nothing.
    if (const std::optional<TMapTool> tool = ToolOfNumber(number))
        SetTool(*tool);
}

void TMapView::ExecuteToolAction(const QString &actionName)
{
    // The action's number goes through the same range check, so one that matches no tool is
    // ignored.
    SetTool(ToolNumberOfAction(actionName));
}

// --- Controller operations ---

void TMapView::SyncViewSize()
{
    // Needs a project: both callers return earlier without one.
    const QSize wanted = m_paintBox->size() + QSize(BufferMargin, BufferMargin);
    // Nothing to do when the viewport and the buffer both already have the wanted size.
    if (Viewport().Size() == wanted && m_mapBuffer.size() == wanted)
        return;
    // The busy guard spans the buffer and surface resize; the paint comes from the caller.
    TGisBusyGuard busy(*m_project);
    ResizeMapBuffer(wanted);
    m_surface->SetSize(wanted.width(), wanted.height());
}

void TMapView::RedrawMap()
{
    if (!m_project || !m_mapReady)
        return;
    // Size first, so the surface paints at the paint box's current size.
    SyncViewSize();
    m_surface->Paint();
    UpdateSavedViewText();
    // Only schedules a paint event; PaintBoxPaint then copies the buffer and draws the overlays.
    m_paintBox->update();
    UpdateTestLabel();
}

void TMapView::PaintBoxPaint(QPainter &painter)
{
    // Until the map is set up only the background is painted.
    if (!m_project || !m_mapReady) {
        painter.fillRect(m_paintBox->rect(), BackgroundColor);
        return;
    }
    SyncViewSize();
    m_surface->Paint();
    UpdateSavedViewText();
    // Drawn from the corner; the margin beyond the box's right and bottom edges is cut off.
    painter.drawImage(0, 0, m_mapBuffer);
    // The overlays write in the paint box's font unless they choose another.
    painter.setFont(m_paintBox->font());
    // The overlays go over the copied map in slot order, with the same viewport as the buffer.
    m_overlays.Paint(painter, Viewport());
}

// A non-zero delta adds to the scale around the current centre; a zero delta zooms by steps and
// centres on the point under the pointer.
void TMapView::ZoomBy(int steps, double delta)
{
    if (!m_project)
        return;
    {
        TGisBusyGuard busy(*m_project);
        TGisPoint centre;
        if (delta != 0) {
            centre = GetCenter();
            // A scale of 5000 with delta 1000 becomes 6000.
            m_surface->SetScale(Scale() + delta);
        } else {
            const QPoint pointer = LastMousePos();
            // The map point under the pointer, read before the zoom changes the mapping, becomes
            // the new centre.
            centre = ScreenToMap(pointer.x(), pointer.y());
            m_surface->ZoomSteps(steps);
        }
        m_surface->SetCenter(centre);
    }
    // The guard has ended, so this is the single paint.
    RedrawMap();
}

void TMapView::ZoomToBox(const TPixelBox &box)
{
    // An empty box, no project or a paint box of zero size would leave no ratio to zoom by.
    if (box.IsEmpty() || !m_project || m_paintBox->width() <= 0 || m_paintBox->height() <= 0)
        return;
    // Pixel edges are inclusive: Left 10 and Right 109 make 100 pixels.
    const double w = box.Right - box.Left + 1;
    const double h = box.Bottom - box.Top + 1;
    // The larger ratio keeps the whole box in view: 100 by 50 in an 800 by 600 box gives
    // max(0.083, 0.125) = 0.125, and a scale of 8000 becomes 1000.
    const double f = std::max(h / m_paintBox->height(), w / m_paintBox->width());
    const double scale = Scale();
    {
        TGisBusyGuard busy(*m_project);
        // The corners are turned into map points before SetCenter and SetScale change the mapping.
        const TGisPoint centre = Midpoint(ScreenToMap(box.Left, box.Top), ScreenToMap(box.Right, box.Bottom));
        m_surface->SetCenter(centre);
        m_surface->SetScale(f * scale);
    }
    // The box is taken down before the redraw so it does not paint over the new view.
    CancelZoomBox();
    RedrawMap();
}

TPixelBox TMapView::ZoomBox() const
{
    return m_zoomBox->Box();
}

bool TMapView::DragMap(QPoint from, QPoint to)
{
    // No movement or no project: nothing is redrawn and false is returned.
    if (from == to || !m_project)
        return false;
    const TGisPoint a = ScreenToMap(from.x(), from.y());
    const TGisPoint b = ScreenToMap(to.x(), to.y());
    const TGisPoint origin = ViewOrigin();
    // Shifting the origin by a − b leaves the map point that was under from lying under to, so the
    // map follows the pointer.
    m_surface->SetOrigin(MakePoint(origin.X + a.X - b.X, origin.Y + a.Y - b.Y));
    RedrawMap();
    return true;
}

// --- Overlays ---

void TMapView::SetPlacemarks(std::unique_ptr<TMapSignOverlay> overlay)
{
    m_overlays.Set(TMapOverlaySlot::Placemarks, std::move(overlay));
    m_paintBox->update();
}

void TMapView::SetNotes(std::unique_ptr<TMapNoteOverlay> overlay)
{
    m_overlays.Set(TMapOverlaySlot::Notes, std::move(overlay));
    // Hover indexes belong to the old collection and mean nothing in the new one.
    m_input->SetHoveredNote(TMapNoteHover{});
    m_paintBox->update();
}

void TMapView::SetLogos(std::unique_ptr<TMapLogoOverlay> overlay)
{
    m_overlays.Set(TMapOverlaySlot::Logos, std::move(overlay));
    m_paintBox->update();
}

void TMapView::SetResultMarks(std::unique_ptr<TMapOverlay> overlay)
{
    m_overlays.Set(TMapOverlaySlot::ResultMarks, std::move(overlay));
    m_paintBox->update();
}

// --- Commands on the map ---

void TMapView::InfoClick(Qt::KeyboardModifiers modifiers)
{
    if (!m_project)
        return;
    // Uses the position last seen by the input controller, not the event that called this.
    const QPoint pointer = LastMousePos();
    const TGisPoint point = ScreenToMap(pointer.x(), pointer.y());
    // The project finds the objects at the map point within the surface's hit areas before the
    // signal is raised.
    m_project->FindObjectsAt(point, m_surface->HitAreas());
    Q_EMIT InfoClicked(point, modifiers);
}

void TMapView::AddMeasurePoint()
{
    if (!m_project)
        return;
    const QPoint pointer = LastMousePos();
    const TGisPoint here = ScreenToMap(pointer.x(), pointer.y());
    TGisPointArray &points = m_measure->Points();
    // The first click adds the point twice, one fixed and one that follows the pointer: empty
    // becomes [p, p], a click at q then gives [p, q, q].
    if (points.empty())
        points.push_back(here);
    points.push_back(here);
    TrackMeasurePoint();
}

void TMapView::TrackMeasurePoint()
{
    TGisPointArray &points = m_measure->Points();
    // Nothing follows the pointer until measuring has started.
    if (points.empty() || !m_project)
        return;
    const QPoint pointer = LastMousePos();
    // Only the last point moves; earlier ones stay where they were clicked.
    points.back() = ScreenToMap(pointer.x(), pointer.y());
    RedrawMap();
}

const TGisPointArray &TMapView::MeasurePoints() const
{
    return m_measure->Points();
}

void TMapView::ClearMeasure()
{
    m_measure->Points().clear();
    RedrawMap();
}

void TMapView::ShowObjectByCode(int code, bool fit)
{
    if (!m_project)
        return;
    try {
        TGisBusyGuard busy(*m_project);
        // The selection is always cleared; a code of 0 or one that finds no object leaves nothing
        // selected.
        m_project->ClearSelection();
        if (code != 0) {
            if (TGisObject *object = m_project->GetObject(m_project->IndexOfObjectCode(code))) {
                object->SetSelected(true);
                m_surface->ShowRect(object, fit ? TGisShowMode::Fit : TGisShowMode::Centre);
            }
        }
    } catch (...) {
        RedrawMap();
        throw;
    }
    RedrawMap();
}

void TMapView::ShowResultOnMap(int objCode, const std::vector<int> &extraObjs,
                               const std::function<void(TGisObject &route)> &showRoute)
{
    if (!m_project)
        return;
    try {
        TGisBusyGuard busy(*m_project);
        m_project->ClearSelection();
        TGisObject *object =
            objCode != 0 ? m_project->GetObject(m_project->IndexOfObjectCode(objCode)) : nullptr;
        if (object) {
            object->SetSelected(true);
            for (int code : extraObjs) {
                if (TGisObject *extra = m_project->GetObject(m_project->IndexOfObjectCode(code)))
                    extra->SetSelected(true);
            }
            // Buildings and stops keep a scale at which they can be read; anything else is fitted.
            bool fit = true;
            switch (object->LayerCode()) {
            case 31: // residential buildings
            case 32:
            case 33: // non-residential buildings
                // Only lowers the scale value: 25000 becomes 10000, 5000 stays as it is.
                if (Scale() > 10000)
                    SetScale(10000);
                fit = false;
                break;
            case 36: // routes
                // Route display is optional; the route is still fitted afterwards.
                if (showRoute)
                    showRoute(*object);
                break;
            case 37: // stops
                if (Scale() > 16000)
                    SetScale(16000);
                fit = false;
                break;
            default:
                break;
            }
            // Fitted for any other layer; centred where the scale was kept.
            ShowRect(object, fit ? TGisShowMode::Fit : TGisShowMode::Centre);
        }
    } catch (...) {
        RedrawMap();
        throw;
    }
    RedrawMap();
}

void TMapView::ShowWholeCity()
{
    if (m_surface)
        m_surface->ShowWholeExtent();
}

void TMapView::ShowAll()
{
    // Without a project there is no extent to show.
    if (!m_project)
        return;
    {
        // Scale and centre change together: one paint, one history entry.
        TGisBusyGuard busy(*m_project);
        ShowWholeCity();
    }
    RedrawMap();
}

void TMapView::GoToMap()
{
    // Moves the system pointer to the paint box's middle: an 800 by 600 box gives (400, 300),
    // mapped to the screen.
    QCursor::setPos(m_paintBox->mapToGlobal(QPoint(m_paintBox->width() / 2, m_paintBox->height() / 2)));
}

void TMapView::SwitchLabelLanguage()
{
    // Switched even without a surface; CreateProject applies it later.
    m_labelLanguage =
        m_labelLanguage == TGisLanguage::Ukrainian ? TGisLanguage::Russian : TGisLanguage::Ukrainian;
    if (!m_surface)
        return;
    m_surface->SetLanguage(m_labelLanguage);
    // Forced because the buffer holds labels in the other language.
    m_surface->SetForceRepaint(true);
    RedrawMap();
}

void TMapView::SetAntialiased(bool on)
{
    // The same setting again causes no repaint.
    if (m_antialiased == on)
        return;
    m_antialiased = on;
    if (!m_surface)
        return;
    m_surface->Painter().SetAntialiased(on);
    // The pixels kept so far were drawn the other way.
    m_surface->SetForceRepaint(true);
    // The thumbnail needs the load info and the project, so it is redrawn only once the map is set
    // up.
    if (m_mapReady) {
        m_thumbnail = ThumbnailPicture();
        if (m_miniMap)
            m_miniMap->PaintBoxMain()->update();
    }
    RedrawMap();
}

QString TMapView::LabelLanguageCaption() const
{
    // The caption names the other language, the one SwitchLabelLanguage would choose.
    return QStringLiteral("Язык надписей ") + (m_labelLanguage == TGisLanguage::Ukrainian
                                                   ? QStringLiteral("Русский")
                                                   : QStringLiteral("Украинский"));
}

bool TMapView::HandleDeveloperChord(int key, Qt::KeyboardModifiers modifiers)
{
    const TChordCommand command = m_chord.Key(key, modifiers);
    RunChordCommand(command);
    // True for any command, Taken included, so the key counts as used although Taken runs nothing.
    return command != TChordCommand::None;
}

void TMapView::RunChordCommand(TChordCommand command)
{
    switch (command) {
    case TChordCommand::RebuildRouteStops:
        Q_EMIT RebuildRouteStopsRequested();
        break;
    case TChordCommand::ShowObjectByCode: {
        // Without a prompt the text is empty and nothing is shown.
        const QString text = ObjectCodePrompt ? ObjectCodePrompt() : QString();
        bool ok = false;
        // Parsed in base 10 after trimming; text that is not a number, or 0, is dropped.
        const int code = text.trimmed().toInt(&ok, 10);
        if (ok && code != 0)
            ShowObjectByCode(code, false);
        break;
    }
    case TChordCommand::ToggleDiagnostics:
        m_diagnostic->Toggle();
        // The label is refreshed only when the toggle left it shown.
        UpdateTestLabel();
        break;
    case TChordCommand::SelectionDiagnostics:
        Q_EMIT SelectionDiagnosticsRequested();
        break;
    case TChordCommand::Redraw:
        RedrawMap();
        break;
    case TChordCommand::None:
    case TChordCommand::Taken:
        break;
    }
}

QString TMapView::DiagnosticText() const
{
    if (!m_project)
        return QString();
    const TGisPaintStats &stats = PaintStats();
    // The map point under the pointer last seen.
    const QPoint pointer = LastMousePos();
    const TGisPoint here = ScreenToMap(pointer.x(), pointer.y());
    // Scale 12500.7, 3400 objects, 1200 drawn, 300 labels, pointer at (12.5, 3.25), a paint of
    // 1234 ms and a load of 83456 ms give "1:12500/3400/1200/300|12.50- 3.25-1.234-<1:23.456".
    return QString::asprintf("1:%d/%d/%d/%d|%5.2f-%5.2f-", static_cast<int>(std::trunc(Scale())),
                             stats.Objects, stats.Drawn, stats.Labels, here.X, here.Y) +
           DurationText(stats.EndMs - stats.StartMs, false) + QStringLiteral("-<") +
           DurationText(m_loadInfo.LoadEndMs - m_loadInfo.LoadStartMs, true);
}

void TMapView::UpdateTestLabel()
{
    // A hidden label is not recomputed.
    if (m_diagnostic->Shown())
        m_diagnostic->Update(DiagnosticText(), m_paintBox->width());
}

// --- View history ---

void TMapView::HistoryBack()
{
    if (!m_project)
        return;
    // GoToHistoryEntry checks the index; the redraw and the signal follow either way.
    GoToHistoryEntry(m_history->Position() - 1);
    RedrawMap();
    Q_EMIT HistoryChanged();
}

void TMapView::HistoryForward()
{
    if (!m_project)
        return;
    GoToHistoryEntry(m_history->Position() + 1);
    RedrawMap();
    Q_EMIT HistoryChanged();
}

void TMapView::GoToHistoryEntry(int i)
{
    TGisViewport viewport = Viewport();
    // Starts from the current viewport, which GoToMapLog fills in; false leaves the view as it is.
    if (!m_history->GoToMapLog(i, viewport))
        return;
    // One paint, in RedrawMap.
    TGisBusyGuard busy(*m_project);
    m_surface->SetViewport(viewport);
}

bool TMapView::CanGoBack() const
{
    return m_history->CanGoBack();
}

bool TMapView::CanGoForward() const
{
    return m_history->CanGoForward();
}

// --- Mini-map ---

TMiniMapForm *TMapView::MiniMap() const
{
    // Null until ShowMiniMap first makes the form.
    return m_miniMap.data();
}

void TMapView::ShowMiniMap()
{
    // Made once, as a child of the view.
    if (!m_miniMap) {
        m_miniMap = new TMiniMapForm(*this, this);
        const QWidget *main = window();
        // Placed at the main window's left edge, level with the paint box: a window at (100, 50)
        // with the box 40 down puts it at (100, 90).
        m_miniMap->move(main->x(), main->y() + m_paintBox->mapTo(main, QPoint(0, 0)).y());
    }
    // Minimising the application minimised the mini-map too. Shown again in that state, a window
    // manager would minimise it at once, and the main window with it.
    if (m_miniMap->isMinimized())
        m_miniMap->setWindowState(m_miniMap->windowState() & ~Qt::WindowMinimized);
    m_miniMap->show();
}

void TMapView::RestoreMiniMapBesideMainWindow()
{
    const QWidget *main = window();
    // Only a shown but minimised mini-map comes back, and only while the main window is shown and
    // not minimised.
    if (m_miniMap && m_miniMap->isVisible() && m_miniMap->isMinimized() && main->isVisible() &&
        !main->isMinimized())
        ShowMiniMap();
}

void TMapView::FollowMainWindow(QPoint from, QPoint to)
{
    if (!MiniMapVisible() || from == to)
        return;
    // The mini-map keeps its place relative to the main window, on the screen.
    QPoint target = m_miniMap->pos() + (to - from);
    if (const QScreen *screen = window()->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = m_miniMap->frameGeometry().size();
        // Kept within the screen's available area: area right 1919 and width 300 allow x up to
        // 1620; the max keeps the bounds in order when the mini-map is wider, pinning it to the
        // left edge.
        target.setX(
            std::clamp(target.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        target.setY(
            std::clamp(target.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    m_miniMap->move(target);
}

void TMapView::ToggleMiniMap()
{
    // Closing hides the form; ShowMiniMap shows the same form again.
    if (MiniMapVisible())
        m_miniMap->close();
    else
        ShowMiniMap();
}

bool TMapView::MiniMapVisible() const
{
    return m_miniMap && m_miniMap->isVisible();
}

QString TMapView::MiniMapActionCaption(bool visible)
{
    return visible ? QStringLiteral("Скрыть миникарту") : QStringLiteral("Показать миникарту");
}

void TMapView::ApplicationDeactivated()
{
    // Reset on every deactivation, so a mini-map closed by the user is not brought back on
    // activation.
    m_miniMapWasVisible = false;
    if (MiniMapVisible()) {
        m_miniMap->hide();
        m_miniMapWasVisible = true;
    }
}

void TMapView::ApplicationActivated()
{
    if (m_miniMapWasVisible)
        ShowMiniMap();
}

void TMapView::HookApplicationEvents()
{
    // Hooked once; later calls do nothing.
    if (m_activation)
        return;
    m_activation = new TApplicationActivation(this);
    connect(m_activation, &TApplicationActivation::Deactivated, this, &TMapView::ApplicationDeactivated);
    connect(m_activation, &TApplicationActivation::Activated, this, &TMapView::ApplicationActivated);
}

// --- Clipboard watcher ---

void TMapView::StartClipboardWatcher()
{
    m_clipboard->Start();
}

void TMapView::WatchClipboard(const QTime &now)
{
    m_clipboard->Watch(now);
}

// --- Input ---

bool TMapView::MapHasFocus() const
{
    // True only when the view itself, not the paint box or another control, holds the window's
    // focus.
    return window()->focusWidget() == this;
}

void TMapView::keyPressEvent(QKeyEvent *event)
{
    // Every press reaches FormKeyDown, then FormKeyPress for "+" and "-".
    FormKeyDown(event->key(), event->modifiers());
    const bool consumed = FormKeyPress(event->text());
    // Map keys are "+" and "-", edge-zone keys, Alt and Shift.
    const bool mapKey = consumed || KeyEdgeZone(event->key()) != TEdgeZone::None ||
                        event->key() == Qt::Key_Alt || event->key() == Qt::Key_Shift;
    // Without a project the key goes to the base class, which ignores it and lets the parent have
    // it.
    if (mapKey && m_project)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TMapView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats its press only; the window system's repeated releases are not releases.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // The controller sees the release before the base class handles it.
    FormKeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

bool TMapView::eventFilter(QObject *watched, QEvent *event)
{
    // Alt and Shift over the map are its temporary tools. The menu bar in the map's top row
    // watches the map for Alt to start its keyboard navigation, which would take the release and
    // the focus away from the map; claimed here, before any widget's own filters, it never sees
    // them while the map has the focus.
    if (event->type() == QEvent::ShortcutOverride && watched == this && m_project && MapHasFocus()) {
        // ShortcutOverride events carry the key as a QKeyEvent.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Shift) {
            // An accepted ShortcutOverride makes the key arrive as a key press instead of a
            // shortcut; returning true stops the event here.
            event->accept();
            return true;
        }
    }
    // The window manager minimises the mini-map with the main window, and under load it may do so
    // after the main window has come back. Whenever either changes state, a mini-map left
    // minimised beside a shown main window comes back (checked once the queued changes are in).
    if (event->type() == QEvent::WindowStateChange && m_miniMap &&
        (watched == window() || watched == m_miniMap.data()) && window() != this)
        QTimer::singleShot(0, this, &TMapView::RestoreMiniMapBesideMainWindow);
    // Only when the view sits inside another window, whose moves the mini-map follows.
    if (event->type() == QEvent::Move && watched == window() && window() != this) {
        const auto *move = static_cast<QMoveEvent *>(event);
        FollowMainWindow(move->oldPos(), move->pos());
    }
    // The developer chord counts whatever control of the window has the focus; the window itself
    // sees each key once, before its controls.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched == window()->windowHandle()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Each key at the window handle goes to the chord with its press or release, native
        // virtual key, modifiers and repeat flag.
        RunChordCommand(m_chord.WindowKey(event->type() == QEvent::KeyPress, key->key(),
                                          key->nativeVirtualKey(), key->modifiers(), key->isAutoRepeat()));
    }
    // Apart from Alt and Shift above, nothing is consumed here; every event goes on to its target.
    return QWidget::eventFilter(watched, event);
}
