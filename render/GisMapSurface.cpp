/*
 * Keeps one paint device in step with the project's view. Each change of view goes through
 * SetViewport or Changed and paints at once when the viewport reports a change. Paint builds a
 * fresh render context, hands it to the painter, then copies the figures and stop-icon rectangles
 * out of it before the context ends. A signature of viewport, language and the project's look
 * revision lets a repeat of the last painted view skip painting unless m_forceRepaint is set.
 */
#include "render/GisMapSurface.h"

#include "map/GisObject.h"
#include "map/GisProject.h"

#include <QDateTime>

TGisMapSurface::TGisMapSurface(TGisProject &project) : m_project(project)
{
    m_project.SetPainter(this);
}

TGisMapSurface::~TGisMapSurface()
{
    // Another surface may have taken the project's painter role since; only this surface's own
    // registration is cleared.
    if (m_project.Painter() == this)
        m_project.SetPainter(nullptr);
}

void TGisMapSurface::SetDevice(QPaintDevice *device)
{
    if (device == m_device)
        return;
    m_device = device;
    // Otherwise the signature would still match the last paint and the new device's first paint
    // would be skipped.
    ForgetLastPaint();
}

void TGisMapSurface::Changed(bool changed)
{
    if (changed)
        Paint();
}

void TGisMapSurface::SetViewport(const TGisViewport &viewport)
{
    if (viewport == m_viewport)
        return;
    m_viewport = viewport;
    Paint();
}

void TGisMapSurface::SetPixelsPerInch(int vertical, int horizontal)
{
    Changed(m_viewport.SetPixelsPerInch(vertical, horizontal));
}

void TGisMapSurface::SetSize(int width, int height)
{
    Changed(m_viewport.SetSize(width, height));
}

void TGisMapSurface::SetScale(double scale)
{
    Changed(m_viewport.SetScale(scale));
}

void TGisMapSurface::ZoomSteps(int n)
{
    Changed(m_viewport.ZoomSteps(n));
}

void TGisMapSurface::SetOrigin(const TGisPoint &origin)
{
    Changed(m_viewport.SetOrigin(origin));
}

void TGisMapSurface::SetCenter(const TGisPoint &centre)
{
    Changed(m_viewport.SetCenter(centre));
}

void TGisMapSurface::ShowRect(const TGisObject *object, TGisShowMode mode)
{
    if (object)
        Changed(m_viewport.ShowRect(object->Bounds(), mode));
}

void TGisMapSurface::CenterOnExtent()
{
    Changed(m_viewport.CenterOnExtent(m_project.Extent()));
}

void TGisMapSurface::ShowWholeExtent()
{
    Changed(m_viewport.ShowWholeExtent(m_project.Extent()));
}

TGisViewSignature TGisMapSurface::ViewSignature() const
{
    return TGisViewSignature{m_viewport, m_language, m_project.LookRevision()};
}

void TGisMapSurface::PaintProject(TGisProject &project)
{
    if (&project == &m_project)
        Paint();
}

void TGisMapSurface::Paint()
{
    // m_painting stops a nested paint, such as a repaint the project asks for while this one runs,
    // from starting.
    if (m_painting || m_project.Busy() || !m_device)
        return;
    const TGisViewSignature signature = ViewSignature();
    if (!m_forceRepaint && m_lastPaintSignature == signature)
        return;
    m_painting = true;
    // Clears m_painting on every way out: the early return, a rethrow and the normal end.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_painting};
    {
        TGisRenderContext context(m_project, m_device, m_viewport, m_language);
        const auto keep = [this, &context] {
            m_paintStats = context.Stats();
            // Icons merge by serial, so stops drawn in earlier paints stay hit-testable; a stop
            // drawn again gets its new rectangle.
            for (const auto &[serial, rect] : context.StopIcons())
                m_hitAreas.StopIcons[serial] = rect;
        };
        bool painted = false;
        try {
            painted = m_painter.Paint(context);
        } catch (...) {
            // The picture is incomplete: the next paint must run even for this view.
            m_forceRepaint = true;
            keep();
            throw;
        }
        // The device cannot be painted now: a forced repaint stays due.
        if (!painted)
            return;
        m_forceRepaint = false;
        keep();
    }
    // The device is free again, so the callback may paint on it.
    if (OnAfterPaint)
        OnAfterPaint();
    // What was painted; a view changed by the callback is painted next time.
    m_lastPaintSignature = signature;
    // Overwrites the end time the painter set, so the figure includes the time OnAfterPaint took.
    m_paintStats.EndMs = QDateTime::currentMSecsSinceEpoch();
}

TGisHitAreas TGisMapSurface::HitAreas() const
{
    TGisHitAreas areas = m_hitAreas;
    areas.Viewport = m_viewport;
    return areas;
}

void TGisMapSurface::ResetHitArea(const TGisObject &stop)
{
    m_hitAreas.ResetHitArea(stop);
}
