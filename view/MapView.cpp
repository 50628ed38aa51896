#include "view/MapView.h"

#include "map/GisLayers.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "render/GisMapSurface.h"
#include "render/GisProjectImage.h"
#include "view/ApplicationActivation.h"
#include "view/Cursors.h"
#include "view/MapHistory.h"
#include "view/MiniMapForm.h"
#include "view/ViewRec.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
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
    TMapPaintBox(TMapView &view, QWidget *parent) : QWidget(parent), m_view(view)
    {
        setObjectName(QStringLiteral("PaintBox_Main"));
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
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
        event->accept();
        m_view.FormMouseWheel(event->angleDelta().y());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_view.PanelMainPBResize();
    }

private:
    void Press(QMouseEvent *event)
    {
        m_view.FormMouseDown(event->button(), event->position().toPoint(), event->modifiers(),
                             event->globalPosition().toPoint());
    }

    TMapView &m_view;
};

namespace {

const QColor kMeasureColor(0, 128, 0);
constexpr int kClipboardTimerMs = 500;
// The clipboard watcher compares with objects of the user layer; a text that could hold more
// points than this is not even decoded.
constexpr qint64 kClipboardMaxPoints = 100'000;

int DotsPerMetre(int dotsPerInch)
{
    return static_cast<int>(std::lround(dotsPerInch / 0.0254));
}

// A duration as "s.z" or "n:s.z": minutes, seconds and milliseconds without leading zeros.
QString DurationText(qint64 ms, bool withMinutes)
{
    ms = std::max<qint64>(ms, 0);
    const qint64 milliseconds = ms % 1000;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 minutes = (ms / 60000) % 60;
    QString text = QString::number(seconds) + u'.' + QString::number(milliseconds);
    if (withMinutes)
        text = QString::number(minutes) + u':' + text;
    return text;
}

QCursor CursorOfId(int id)
{
    if (id >= kFirstMapCursor && id <= kLastMapCursor)
        return MapCursor(id);
    return QCursor(static_cast<Qt::CursorShape>(-id));
}

} // namespace

TMapView::TMapView(QWidget *parent) : QWidget(parent), m_history(std::make_unique<TMapHistory>())
{
    setObjectName(QStringLiteral("Panel_Main_PB"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_paintBox = new TMapPaintBox(*this, this);
    layout->addWidget(m_paintBox, 1);

    m_testLabel = new QLabel(m_paintBox);
    m_testLabel->setObjectName(QStringLiteral("TestLabel"));
    QFont labelFont(QStringLiteral("Courier New"));
    labelFont.setBold(true);
    m_testLabel->setFont(labelFont);
    m_testLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_testLabel->hide();

    ObjectCodePrompt = [this] { return QInputDialog::getText(this, QString(), QStringLiteral("obj_code")); };
    qApp->installEventFilter(this);
}

TMapView::~TMapView()
{
    qApp->removeEventFilter(this);
    delete m_miniMap.data();
    if (m_surface)
        m_surface->OnAfterPaint = nullptr;
    // Overlays may still look at the project while they save themselves.
    m_resultMarks.reset();
    m_logos.reset();
    m_notes.reset();
    m_placemarks.reset();
}

// --- Controls ---

void TMapView::SetTopRow(QWidget *row)
{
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
    m_testLabel->setGeometry(0, 0, width, m_testLabel->sizeHint().height());
}

// --- Project and set-up ---

TGisProject *TMapView::CreateProject()
{
    if (!m_project) {
        m_project = std::make_unique<TGisProject>();
        m_project->SetBackgroundColor(BackgroundColor);
        m_surface = std::make_unique<TGisMapSurface>(*m_project);
        m_surface->SetLanguage(m_labelLanguage);
    }
    return m_project.get();
}

// --- The view of MapBuffer ---

const TGisViewport &TMapView::Viewport() const
{
    static const TGisViewport none;
    return m_surface ? m_surface->Viewport() : none;
}

void TMapView::SetScale(double scale)
{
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
    if (!m_project)
        return;
    struct SetupFlag
    {
        bool &flag;
        explicit SetupFlag(bool &f) : flag(f) { flag = true; }
        ~SetupFlag() { flag = false; }
    } setup(m_setupRunning);

    m_loadInfo = info;
    RenderThumbnail(); // leaves the project busy until the first resize handling

    ResizeMapBuffer(m_paintBox->size() + QSize(BufferMargin, BufferMargin));
    m_surface->SetDevice(&m_mapBuffer);
    m_surface->SetPixelsPerInch(logicalDpiY(), logicalDpiX());
    m_surface->SetSize(m_mapBuffer.width(), m_mapBuffer.height());
    m_mapReady = true;

    m_surface->OnAfterPaint = [this] { AfterPaint(); };
    ShowWholeCity();
}

void TMapView::RenderThumbnail()
{
    // A picture of its own: the map view's viewport stays as it is.
    const QSize size = MiniMapThumbnailSize(m_loadInfo.BaseRect);
    const TGisRect &extent = m_project->Extent();
    m_thumbnail = RenderProjectImage(*m_project, size, Midpoint(extent.TopLeft, extent.BottomRight),
                                     WholeExtentScale(*m_project, size), m_labelLanguage);
    m_project->SetBusy(true);
}

void TMapView::ResizeMapBuffer(QSize size)
{
    if (m_mapBuffer.size() == size)
        return;
    // The same QImage object stays the surface's device; only its pixels are new.
    m_mapBuffer = QImage(size, QImage::Format_RGB32);
    m_mapBuffer.setDotsPerMeterX(DotsPerMetre(logicalDpiX()));
    m_mapBuffer.setDotsPerMeterY(DotsPerMetre(logicalDpiY()));
    m_mapBuffer.fill(BackgroundColor);
    if (m_surface)
        m_surface->ForgetLastPaint();
}

void TMapView::AfterPaint()
{
    if (m_miniMap)
        m_miniMap->PaintBoxMain()->update();
    if (m_history->RecordMapLog(Viewport()))
        Q_EMIT HistoryChanged();
    Q_EMIT MapPainted();
}

void TMapView::PanelMainPBResize()
{
    if (m_setupRunning || !m_project || !m_mapReady)
        return;
    m_project->SetBusy(true);
    ResizeMapBuffer(m_paintBox->size() + QSize(BufferMargin, BufferMargin));
    m_surface->SetSize(m_mapBuffer.width(), m_mapBuffer.height());
    m_project->SetBusy(false);
    m_surface->Paint();
    LayoutChildren();
    m_paintBox->update();
}

// --- Saved view ---

void TMapView::UpdateSavedViewText()
{
    try {
        const auto scale = static_cast<qint32>(std::trunc(Scale()));
        m_savedViewText = ViewRecText(EncodeViewRec(ViewOrigin(), scale));
    } catch (const TViewRecRangeError &) {
        // A view too far out for the record keeps the last text that could be written.
    }
}

void TMapView::RestoreSavedView()
{
    if (!m_project || m_savedViewText.isEmpty())
        return;
    const TViewRec rec = ParseViewRecText(m_savedViewText);
    m_surface->SetScale(ViewRecValue(rec));
    m_surface->SetOrigin(DecodeViewRec(rec));
}

// --- Tools ---

void TMapView::SetTool(int tool)
{
    if (tool == m_currentTool || tool < toolSelect || tool > toolAddNote)
        return;
    m_currentTool = tool;
    if (tool == toolAddNote)
        m_notesHidden = false;
    UpdateMapCursor();
    // The measuring line shows only with its tool.
    m_paintBox->update();
    Q_EMIT ToolChanged(tool);
}

bool TMapView::IsToolChecked(int actionTool) const
{
    return m_currentTool == actionTool || (actionTool == toolPan && m_currentTool == toolPanDrag);
}

void TMapView::ExecuteToolAction(const QString &actionName)
{
    const int tool = ToolNumberOfAction(actionName);
    if (tool >= 0)
        SetTool(tool);
}

// --- Controller operations ---

void TMapView::UpdateMapCursor()
{
    const int notePart = m_hoveredNote.Index >= 0 ? m_hoveredNote.Part : -1;
    const int id = ChooseMapCursor(m_edgeZone, notePart, m_currentTool);
    if (id == m_cursorId)
        return;
    ApplyCursor(id);
    NudgePointer();
}

void TMapView::ApplyCursor(int cursorId)
{
    m_cursorId = cursorId;
    m_paintBox->setCursor(CursorOfId(cursorId));
}

void TMapView::NudgePointer()
{
    // Moving the pointer one pixel and back makes the new shape show at once; only where the
    // pointer is over the map.
    const QPoint pos = QCursor::pos();
    if (!m_paintBox->isVisible() || !m_paintBox->rect().contains(m_paintBox->mapFromGlobal(pos)))
        return;
    QCursor::setPos(pos + QPoint(1, 0));
    QCursor::setPos(pos);
}

void TMapView::SyncViewSize()
{
    const QSize wanted = m_paintBox->size() + QSize(BufferMargin, BufferMargin);
    if (Viewport().Size() == wanted && m_mapBuffer.size() == wanted)
        return;
    TGisBusyGuard busy(*m_project);
    ResizeMapBuffer(wanted);
    m_surface->SetSize(wanted.width(), wanted.height());
}

void TMapView::RedrawMap()
{
    if (!m_project || !m_mapReady)
        return;
    SyncViewSize();
    m_surface->Paint();
    UpdateSavedViewText();
    m_paintBox->update();
    UpdateTestLabel();
}

void TMapView::PaintBoxPaint(QPainter &painter)
{
    if (!m_project || !m_mapReady) {
        painter.fillRect(m_paintBox->rect(), BackgroundColor);
        return;
    }
    SyncViewSize();
    m_surface->Paint();
    UpdateSavedViewText();
    painter.drawImage(0, 0, m_mapBuffer);

    if (m_placemarks && !m_signsHidden)
        m_placemarks->Draw(painter);
    DrawMeasure(painter);
    if (m_notes && m_notes->NoteCount() > 0 && !m_notesHidden)
        m_notes->Draw(painter);
    if (m_logos && !m_logosHidden)
        m_logos->Draw(painter);
    if (m_resultMarks)
        m_resultMarks->Draw(painter);
    if (!m_zoomBox.IsEmpty()) {
        painter.save();
        painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_zoomBox.Left, m_zoomBox.Top, m_zoomBox.Right - m_zoomBox.Left - 1,
                               m_zoomBox.Bottom - m_zoomBox.Top - 1));
        painter.restore();
    }
}

void TMapView::ZoomBy(int steps, double delta)
{
    if (!m_project)
        return;
    {
        TGisBusyGuard busy(*m_project);
        TGisPoint centre;
        if (delta != 0) {
            centre = GetCenter();
            m_surface->SetScale(Scale() + delta);
        } else {
            centre = ScreenToMap(m_lastMousePos.x(), m_lastMousePos.y());
            m_surface->ZoomSteps(steps);
        }
        m_surface->SetCenter(centre);
    }
    RedrawMap();
}

void TMapView::ZoomToBox(const TPixelBox &box)
{
    if (box.IsEmpty() || !m_project || m_paintBox->width() <= 0 || m_paintBox->height() <= 0)
        return;
    const double w = box.Right - box.Left + 1;
    const double h = box.Bottom - box.Top + 1;
    const double f = std::max(h / m_paintBox->height(), w / m_paintBox->width());
    const double scale = Scale();
    {
        TGisBusyGuard busy(*m_project);
        const TGisPoint centre = Midpoint(ScreenToMap(box.Left, box.Top), ScreenToMap(box.Right, box.Bottom));
        m_surface->SetCenter(centre);
        m_surface->SetScale(f * scale);
    }
    CancelZoomBox();
    RedrawMap();
}

bool TMapView::DragMap(QPoint from, QPoint to)
{
    if (from == to || !m_project)
        return false;
    const TGisPoint a = ScreenToMap(from.x(), from.y());
    const TGisPoint b = ScreenToMap(to.x(), to.y());
    const TGisPoint origin = ViewOrigin();
    m_surface->SetOrigin(MakePoint(origin.X + a.X - b.X, origin.Y + a.Y - b.Y));
    RedrawMap();
    return true;
}

int TMapView::EdgeZoneAt(QPoint p) const
{
    return ::EdgeZoneAt(p.x(), p.y(), m_paintBox->width(), m_paintBox->height());
}

bool TMapView::EdgeScrollStep()
{
    if (m_edgeZone == 0)
        return false;
    const QPoint target =
        EdgeScrollTarget(m_lastMousePos, m_edgeZone, m_paintBox->width(), m_paintBox->height());
    return DragMap(m_lastMousePos, target);
}

void TMapView::CancelZoomBox()
{
    m_zoomBox = TPixelBox{};
    m_zoomBoxActive = false;
}

// --- Overlays ---

void TMapView::SetPlacemarks(std::unique_ptr<TMapSignOverlay> overlay)
{
    m_placemarks = std::move(overlay);
    m_paintBox->update();
}

void TMapView::SetNotes(std::unique_ptr<TMapNoteOverlay> overlay)
{
    m_notes = std::move(overlay);
    m_hoveredNote = TMapNoteHover{};
    m_paintBox->update();
}

void TMapView::SetLogos(std::unique_ptr<TMapLogoOverlay> overlay)
{
    m_logos = std::move(overlay);
    m_paintBox->update();
}

void TMapView::SetResultMarks(std::unique_ptr<TMapOverlay> overlay)
{
    m_resultMarks = std::move(overlay);
    m_paintBox->update();
}

// --- Commands on the map ---

void TMapView::InfoClick(Qt::KeyboardModifiers modifiers)
{
    if (!m_project)
        return;
    const TGisPoint point = ScreenToMap(m_lastMousePos.x(), m_lastMousePos.y());
    m_project->FindObjectsAt(point, m_surface->HitAreas());
    Q_EMIT InfoClicked(point, modifiers);
}

void TMapView::AddMeasurePoint()
{
    if (!m_project)
        return;
    const TGisPoint here = ScreenToMap(m_lastMousePos.x(), m_lastMousePos.y());
    if (m_measurePoints.empty())
        m_measurePoints.push_back(here);
    m_measurePoints.push_back(here);
    TrackMeasurePoint();
}

void TMapView::TrackMeasurePoint()
{
    if (m_measurePoints.empty() || !m_project)
        return;
    m_measurePoints.back() = ScreenToMap(m_lastMousePos.x(), m_lastMousePos.y());
    RedrawMap();
}

void TMapView::ClearMeasure()
{
    m_measurePoints.clear();
    RedrawMap();
}

void TMapView::DrawMeasure(QPainter &painter) const
{
    if (m_currentTool != toolMeasure || m_measurePoints.empty() || !m_project)
        return;
    painter.save();
    QPolygon line;
    for (const TGisPoint &p : m_measurePoints)
        line.append(MapToScreen(p));
    painter.setPen(QPen(kMeasureColor, 3, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);

    const QPen thin(kMeasureColor, 1, Qt::SolidLine);
    painter.setPen(thin);
    painter.setBrush(Qt::white);
    for (const QPoint &p : line)
        painter.drawEllipse(QRect(p.x() - 3, p.y() - 3, 7, 7));

    painter.setFont(m_paintBox->font());
    const QFontMetrics metrics(painter.font());
    const std::vector<TMeasureLabel> labels = MeasureLabels(m_measurePoints);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QPoint at = line[static_cast<int>(i) + 1];
        const int w = metrics.horizontalAdvance(labels[i].Text) + 4;
        const int h = metrics.height() + 4;
        const TPixelBox box = MeasureLabelBox(at.x(), at.y(), w, h);
        const QRect rect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
        painter.setPen(thin);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2.5, 2.5);
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(box.Left + 2, box.Top + 2 + metrics.ascent()), labels[i].Text);
        painter.restore();
    }
    painter.restore();
}

void TMapView::ShowObjectByCode(int code, bool fit)
{
    if (!m_project)
        return;
    try {
        TGisBusyGuard busy(*m_project);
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

void TMapView::ShowResultOnMap(int objCode, const std::vector<int> &extraObjs)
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
                if (Scale() > 10000)
                    SetScale(10000);
                fit = false;
                break;
            case 37: // stops
                if (Scale() > 16000)
                    SetScale(16000);
                fit = false;
                break;
            default:
                break;
            }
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
    QCursor::setPos(m_paintBox->mapToGlobal(QPoint(m_paintBox->width() / 2, m_paintBox->height() / 2)));
}

void TMapView::SwitchLabelLanguage()
{
    m_labelLanguage =
        m_labelLanguage == TGisLanguage::Ukrainian ? TGisLanguage::Russian : TGisLanguage::Ukrainian;
    if (!m_surface)
        return;
    m_surface->SetLanguage(m_labelLanguage);
    m_surface->SetForceRepaint(true);
    RedrawMap();
}

QString TMapView::LabelLanguageCaption() const
{
    return QStringLiteral("Язык надписей ") + (m_labelLanguage == TGisLanguage::Ukrainian
                                                   ? QStringLiteral("Русский")
                                                   : QStringLiteral("Украинский"));
}

bool TMapView::HandleDeveloperChord(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers exact = ExactModifiers(modifiers);
    if (key == Qt::Key_F9 && exact == (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
        m_chordArmed = true;
        return true;
    }
    if (exact != (Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
        break;
    default:
        return false;
    }
    const bool armed = m_chordArmed;
    m_chordArmed = false;
    if (!armed)
        return true;
    switch (key) {
    case Qt::Key_F3:
        Q_EMIT RebuildRouteStopsRequested();
        break;
    case Qt::Key_F4: {
        const QString text = ObjectCodePrompt ? ObjectCodePrompt() : QString();
        bool ok = false;
        const int code = text.trimmed().toInt(&ok, 10);
        if (ok && code != 0)
            ShowObjectByCode(code, false);
        break;
    }
    case Qt::Key_F5:
        m_testLabel->setHidden(!m_testLabel->isHidden());
        UpdateTestLabel();
        break;
    case Qt::Key_F6:
        Q_EMIT SelectionDiagnosticsRequested();
        break;
    case Qt::Key_F7:
        RedrawMap();
        break;
    default:
        break;
    }
    return true;
}

QString TMapView::DiagnosticText() const
{
    if (!m_project)
        return QString();
    const TGisPaintStats &stats = PaintStats();
    const TGisPoint here = ScreenToMap(m_lastMousePos.x(), m_lastMousePos.y());
    return QString::asprintf("1:%d/%d/%d/%d|%5.2f-%5.2f-", static_cast<int>(std::trunc(Scale())),
                             stats.Objects, stats.Drawn, stats.Labels, here.X, here.Y) +
           DurationText(stats.EndMs - stats.StartMs, false) + QStringLiteral("-<") +
           DurationText(m_loadInfo.LoadEndMs - m_loadInfo.LoadStartMs, true);
}

void TMapView::UpdateTestLabel()
{
    if (m_testLabel->isHidden())
        return;
    m_testLabel->setText(DiagnosticText());
    m_testLabel->setGeometry(0, 0, m_paintBox->width(), m_testLabel->sizeHint().height());
}

// --- View history ---

void TMapView::HistoryBack()
{
    if (!m_project)
        return;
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
    return m_miniMap.data();
}

void TMapView::ShowMiniMap()
{
    if (!m_miniMap) {
        m_miniMap = new TMiniMapForm(*this, this);
        const QWidget *main = window();
        m_miniMap->move(main->x(), main->y() + m_paintBox->mapTo(main, QPoint(0, 0)).y());
    }
    // Minimising the application minimised the mini-map too. Shown again in that state, a window
    // manager would minimise it at once, and the main window with it.
    if (m_miniMap->isMinimized())
        m_miniMap->setWindowState(m_miniMap->windowState() & ~Qt::WindowMinimized);
    m_miniMap->show();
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
        target.setX(
            std::clamp(target.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        target.setY(
            std::clamp(target.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    m_miniMap->move(target);
}

void TMapView::ToggleMiniMap()
{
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
    if (m_activation)
        return;
    m_activation = new TApplicationActivation(this);
    connect(m_activation, &TApplicationActivation::Deactivated, this, &TMapView::ApplicationDeactivated);
    connect(m_activation, &TApplicationActivation::Activated, this, &TMapView::ApplicationActivated);
}

// --- Clipboard watcher ---

void TMapView::StartClipboardWatcher()
{
    if (!m_clipboardTimer) {
        m_clipboardTimer = new QTimer(this);
        m_clipboardTimer->setInterval(kClipboardTimerMs);
        connect(m_clipboardTimer, &QTimer::timeout, this, [this] { WatchClipboard(QTime::currentTime()); });
    }
    m_clipboardTimer->start();
}

void TMapView::WatchClipboard(const QTime &now)
{
    // One look in the first second of each minute, however often the timer fires within it.
    if (now.second() != 0) {
        m_clipboardMinute = -1;
        return;
    }
    const int minute = now.hour() * 60 + now.minute();
    if (minute == m_clipboardMinute)
        return;
    m_clipboardMinute = minute;
    if (!m_project)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (!LooksLikePointsText(text, kClipboardMaxPoints))
        return;
    TGisPointArray points;
    try {
        points = DecodePointsText(text, kClipboardMaxPoints);
    } catch (const std::exception &) {
        return;
    }
    if (points.empty())
        return;
    const TGisLayer *layer = m_project->Layers().FindLayer(UserLayerCode ? UserLayerCode() : -1);
    if (!layer)
        return;
    for (TGisObject *object : layer->Objects()) {
        if (!object || !PointArraysEqual(object->Points(), points))
            continue;
        m_project->ClearSelection();
        object->SetSelected(true);
        m_surface->ShowRect(object, TGisShowMode::Centre);
        m_surface->SetForceRepaint(true);
        RedrawMap();
        clipboard->clear();
        return;
    }
}

// --- Input ---

bool TMapView::MapHasFocus() const
{
    return window()->focusWidget() == this;
}

void TMapView::FormMouseDown(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers,
                             QPoint globalPos)
{
    if (!m_project || !MapHasFocus())
        return;
    if (button == Qt::RightButton) {
        ClearMeasure();
        if (!(modifiers & Qt::ControlModifier))
            Q_EMIT RadialMenuRequested(globalPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (m_edgeZone != 0) {
        EdgeScrollStep();
        return;
    }
    if (m_logos && m_logos->ItemAt(m_lastMousePos) >= 0)
        return; // the press belongs to the logo, which the mouse now drags
    if (m_resultMarks) {
        const int mark = m_resultMarks->ItemAt(m_lastMousePos);
        if (mark >= 0) {
            Q_EMIT ResultMarkClicked(mark);
            return;
        }
    }
    if (m_placemarks && !m_signsHidden) {
        const int sign = m_placemarks->ItemAt(m_lastMousePos);
        if (sign >= 0) {
            m_placemarks->ShowSignNote(sign);
            return;
        }
    }
    if (m_notes && !m_notesHidden && m_hoveredNote.Index >= 0) {
        const int note = m_hoveredNote.Index;
        switch (m_hoveredNote.Part) {
        case NotePartHide:
            m_notes->HideNote(note);
            RedrawMap();
            break;
        case NotePartDelete:
            m_hoveredNote = TMapNoteHover{};
            m_notes->DeleteNote(note);
            RedrawMap();
            break;
        case NotePartText:
            if (!m_notes->IsTemporary(note))
                m_notes->EditNoteAtPointer(m_lastMousePos);
            break;
        default:
            break;
        }
        return;
    }
    switch (m_currentTool) {
    case toolSelect:
        InfoClick(modifiers);
        break;
    case toolZoomIn:
        m_zoomBoxActive = true;
        m_zoomBox = TPixelBox{pos.x(), pos.y(), pos.x(), pos.y()};
        break;
    case toolZoomOut:
        ZoomBy(1, 0);
        break;
    case toolPan:
        SetTool(toolPanDrag);
        break;
    case toolMeasure:
        AddMeasurePoint();
        break;
    case toolAddNote:
        if (m_notes)
            m_notes->EditNoteAtPointer(m_lastMousePos);
        break;
    default:
        break;
    }
}

void TMapView::FormMouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    if (!m_project)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint old = m_lastMousePos;
    m_lastMousePos = pos;
    const bool leftHeld = buttons.testFlag(Qt::LeftButton);
    // A pan drag whose release went elsewhere (another window took the pointer) ends here rather
    // than dragging the map with no button held.
    if (m_currentTool == toolPanDrag && !leftHeld)
        SetTool(toolPan);
    // A drag owns the pointer until its release, in the edge bands and outside the map too: the map
    // keeps under the pointer and the zoom box keeps its corner there.
    const bool dragging = leftHeld && (m_currentTool == toolPanDrag || m_zoomBoxActive);
    m_edgeZone = dragging ? 0 : EdgeZoneAt(m_lastMousePos);
    UpdateMapCursor();
    if (m_edgeZone == 0) {
        if (m_logos && leftHeld && !m_zoomBoxActive && !dragging) {
            const int logo = m_logos->ItemAt(m_lastMousePos);
            if (logo >= 0)
                m_logos->MoveLogoBy(old, m_lastMousePos, logo);
        }
        if (!dragging) {
            m_hoveredNote = m_notes ? m_notes->HoverNote(m_lastMousePos) : TMapNoteHover{};
            // The shape follows the note under the pointer now, not one move later.
            UpdateMapCursor();
        }
        if (dragging || m_notesHidden || m_hoveredNote.Index < 0) {
            switch (m_currentTool) {
            case toolZoomIn:
                if (leftHeld && m_zoomBoxActive) {
                    m_zoomBox.Right = pos.x();
                    m_zoomBox.Bottom = pos.y();
                    RedrawMap();
                } else {
                    CancelZoomBox();
                }
                break;
            case toolPanDrag:
                DragMap(old, m_lastMousePos);
                break;
            case toolMeasure:
                TrackMeasurePoint();
                break;
            default:
                break;
            }
        } else {
            if (m_hoveredNote.Index != m_notes->NoteCount() - 1) {
                m_notes->BringToTop(m_hoveredNote.Index);
                m_hoveredNote.Index = m_notes->NoteCount() - 1;
                RedrawMap();
            }
            if (m_hoveredNote.Part == NotePartWedge && leftHeld)
                m_notes->MoveNoteBy(old, m_lastMousePos, m_hoveredNote.Index);
            if (m_hoveredNote.Part != NotePartText)
                return;
        }
    }
    UpdateTestLabel();
}

void TMapView::FormMouseUp(Qt::MouseButton button, QPoint pos)
{
    if (!m_project || button != Qt::LeftButton)
        return;
    // Every release ends a drag, wherever it happens; a release outside the map counts at the
    // nearest pixel of the map.
    const QRect map = m_paintBox->rect();
    const auto inside = [&map](QPoint p) {
        return QPoint(std::clamp(p.x(), map.left(), std::max(map.left(), map.right())),
                      std::clamp(p.y(), map.top(), std::max(map.top(), map.bottom())));
    };
    // Only a press that started a zoom box zooms on release: a click on a logo, a mark or a note
    // button with the zoom-in tool does nothing.
    if (m_currentTool == toolZoomIn && m_zoomBoxActive) {
        m_lastMousePos = inside(m_lastMousePos);
        TPixelBox box = m_zoomBox;
        const QPoint corner = inside(QPoint(box.Right, box.Bottom));
        box.Right = corner.x();
        box.Bottom = corner.y();
        if (box.IsEmpty())
            ZoomBy(-1, 0);
        else
            ZoomToBox(box);
    } else if (m_currentTool == toolPanDrag) {
        SetTool(toolPan);
    }
    CancelZoomBox();
    // The edge band under the pointer counts again, now that no drag owns it.
    m_edgeZone = map.contains(pos) ? EdgeZoneAt(pos) : 0;
    UpdateMapCursor();
}

void TMapView::FormMouseWheel(int delta)
{
    if (!m_project || !MapHasFocus())
        return;
    const int steps = WheelSteps(delta);
    if (steps != 0)
        ZoomBy(0, NotchScaleDelta(Scale(), steps, m_zoomStepMode));
}

void TMapView::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_project || !MapHasFocus())
        return;
    const Qt::KeyboardModifiers exact = ExactModifiers(modifiers);
    if (key == Qt::Key_Alt && exact == Qt::AltModifier) {
        if (!m_altToolActive) {
            m_savedTool = m_currentTool;
            m_altToolActive = true;
            SetTool(AltToolOf(m_currentTool));
        }
        return;
    }
    if (key == Qt::Key_Shift && exact == Qt::ShiftModifier) {
        if (!m_shiftToolActive) {
            m_savedTool = m_currentTool;
            m_shiftToolActive = true;
            SetTool(toolPan);
        }
        return;
    }
    const int zone = KeyEdgeZone(key);
    if (zone == 0)
        return;
    m_edgeZone = zone;
    UpdateMapCursor();
    EdgeScrollStep();
    m_edgeZone = 0;
    UpdateMapCursor();
}

void TMapView::FormKeyUp(int key)
{
    if (!m_project || !MapHasFocus())
        return;
    if ((m_altToolActive && key == Qt::Key_Alt) || (m_shiftToolActive && key == Qt::Key_Shift))
        SetTool(m_savedTool);
    m_altToolActive = false;
    m_shiftToolActive = false;
}

bool TMapView::FormKeyPress(const QString &text)
{
    if (!m_project || !MapHasFocus())
        return false;
    if (text == u"+")
        ZoomBy(0, NotchScaleDelta(Scale(), 1, m_zoomStepMode));
    else if (text == u"-")
        ZoomBy(0, NotchScaleDelta(Scale(), -1, m_zoomStepMode));
    else
        return false;
    return true;
}

void TMapView::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event->key(), event->modifiers());
    const bool consumed = FormKeyPress(event->text());
    const bool mapKey = consumed || KeyEdgeZone(event->key()) != 0 || event->key() == Qt::Key_Alt ||
                        event->key() == Qt::Key_Shift;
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
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Shift) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::Move && watched == window() && window() != this) {
        const auto *move = static_cast<QMoveEvent *>(event);
        FollowMainWindow(move->oldPos(), move->pos());
    }
    // The developer chord counts whatever control of the window has the focus; the window itself
    // sees each key once, before its controls.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched == window()->windowHandle()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int chordKey = ChordKeyOf(key->key(), key->nativeVirtualKey());
        const bool functionKey = chordKey >= Qt::Key_F1 && chordKey <= Qt::Key_F12;
        if (event->type() == QEvent::KeyPress) {
            if (functionKey)
                m_functionKeysDown.insert(chordKey);
            HandleDeveloperChord(chordKey, key->modifiers());
        } else if (functionKey && !key->isAutoRepeat() && !m_functionKeysDown.remove(chordKey)) {
            // The X server takes the press of Ctrl+Alt+F1..F12 for itself (console switching) and
            // hands on only the release: that release stands for the press.
            HandleDeveloperChord(chordKey, key->modifiers());
        }
    }
    return QWidget::eventFilter(watched, event);
}
