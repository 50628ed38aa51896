/*
 * Watches the clipboard for the point text of an object in the view's user layer. A timer made by
 * Start calls Watch every half second with the time of day. Watch reads the clipboard only once
 * per minute, during that minute's first second. It then decodes the text and compares it with
 * each object of the user layer. On a match it selects only that object, centres it, redraws the
 * map and empties the clipboard, so the next look no longer finds that text.
 */
#include "view/ClipboardWatcher.h"

#include "map/GisLayers.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "render/GisMapSurface.h"
#include "view/MapView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTime>
#include <QTimer>

namespace {

// At half a second, at least one tick normally falls within each minute's first second, the only
// second Watch acts in.
constexpr int kClipboardTimerMs = 500;
// The watcher compares with objects of the user layer; a text that could hold more points than
// this is not even decoded.
constexpr qint64 kClipboardMaxPoints = 100'000;

} // namespace

TClipboardWatcher::TClipboardWatcher(TMapView &view) : m_view(view) {}

TClipboardWatcher::~TClipboardWatcher() = default;

void TClipboardWatcher::Start()
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kClipboardTimerMs);
        // The timer is the connection's context, so the connection ends when the timer, owned
        // here, is destroyed.
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(),
                         [this] { Watch(QTime::currentTime()); });
    }
    m_timer->start();
}

void TClipboardWatcher::Watch(const QTime &now)
{
    // One look in the first second of each minute, however often the timer fires within it.
    if (now.second() != 0) {
        // Clearing this outside second 0 means the check below only blocks the second tick of the
        // same first second: at 10:15:00.2 and 10:15:00.7 both give minute 615.
        m_minute = -1;
        return;
    }
    const int minute = now.hour() * 60 + now.minute();
    if (minute == m_minute)
        return;
    m_minute = minute;
    TGisProject *project = m_view.Project();
    TGisMapSurface *surface = m_view.MapSurface();
    if (!project || !surface)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (!LooksLikePointsText(text, kClipboardMaxPoints))
        return;
    TGisPointArray points;
    // A text that fails to decode counts as no match.
    try {
        points = DecodePointsText(text, kClipboardMaxPoints);
    } catch (const std::exception &) {
        return;
    }
    if (points.empty())
        return;
    // UserLayerCode is tested before it is called because it may be empty; -1 is then looked up
    // instead.
    const TGisLayer *layer = project->Layers().FindLayer(m_view.UserLayerCode ? m_view.UserLayerCode() : -1);
    if (!layer)
        return;
    // The first matching object wins; null entries are skipped.
    for (TGisObject *object : layer->Objects()) {
        if (!object || !PointArraysEqual(object->Points(), points))
            continue;
        project->ClearSelection();
        object->SetSelected(true);
        surface->ShowRect(object, TGisShowMode::Centre);
        surface->SetForceRepaint(true);
        m_view.RedrawMap();
        clipboard->clear();
        return;
    }
}
