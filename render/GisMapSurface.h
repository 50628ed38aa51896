#pragma once

#include "map/GisHitAreas.h"
#include "map/GisLanguage.h"
#include "map/GisProjectPainter.h"
#include "map/GisViewport.h"
#include "render/GisMapPainter.h"
#include "render/GisRenderContext.h"

#include <functional>
#include <optional>

class QPaintDevice;
class TGisObject;
class TGisProject;

// What a paint depends on: a paint with an unchanged signature is skipped unless forced.
struct TGisViewSignature
{
    TGisViewport Viewport;
    TGisLanguage Language = TGisLanguage::Russian;
    quint64 LookRevision = 0; // the project's count of changes of look

    bool operator==(const TGisViewSignature &) const = default;
};

// The map as shown on one paint device, such as the map view's MapBuffer: the device, its
// viewport and label language, and what the last paint did. Every change of view made through it
// paints at once, unless the project is busy; a paint of an unchanged view is skipped unless a
// repaint is forced. It is the project's painter for its lifetime, so the repaints the model asks
// for come here.
class TGisMapSurface : public TGisProjectPainter
{
public:
    explicit TGisMapSurface(TGisProject &project);
    ~TGisMapSurface() override;
    TGisMapSurface(const TGisMapSurface &) = delete;
    TGisMapSurface &operator=(const TGisMapSurface &) = delete;

    TGisProject &Project() const { return m_project; }
    TGisMapPainter &Painter() { return m_painter; }
    const TGisMapPainter &Painter() const { return m_painter; }

    // None: nothing paints. A new device forgets the last paint.
    QPaintDevice *Device() const { return m_device; }
    void SetDevice(QPaintDevice *device);

    // --- The view ---
    const TGisViewport &Viewport() const { return m_viewport; }
    double Scale() const { return m_viewport.Scale(); }
    const TGisPoint &ViewOrigin() const { return m_viewport.Origin(); }
    const TGisPoint &ViewFarCorner() const { return m_viewport.FarCorner(); }
    TGisRect ViewRect() const { return m_viewport.ViewRect(); }
    QPoint MapToScreen(const TGisPoint &p) const { return m_viewport.MapToScreen(p); }
    TGisPoint ScreenToMap(int x, int y) const { return m_viewport.ScreenToMap(x, y); }
    TGisPoint GetCenter() const { return m_viewport.GetCenter(); }

    // The changes of view, as TGisViewport has them; each paints after a change.
    void SetViewport(const TGisViewport &viewport);
    void SetPixelsPerInch(int vertical, int horizontal);
    void SetSize(int width, int height);
    void SetScale(double scale);
    void ZoomSteps(int n);
    void SetOrigin(const TGisPoint &origin);
    void SetCenter(const TGisPoint &centre);
    // Nothing for no object.
    void ShowRect(const TGisObject *object, TGisShowMode mode);
    void CenterOnExtent();
    // Fits the project's whole extent into the view and centres it.
    void ShowWholeExtent();

    TGisLanguage Language() const { return m_language; }
    // The next paint runs (the signature holds the language); no paint of its own.
    void SetLanguage(TGisLanguage language) { m_language = language; }

    // --- Painting ---
    // Paints the project on the device unless the project is busy, there is no device, a paint is
    // running, or the view is the one painted last (unless a repaint is forced). A device that
    // cannot be painted now (another painter is active on it, a widget outside its paint event)
    // leaves a forced repaint due. Name lookups that fail propagate, and the next paint runs even
    // for the same view.
    void Paint();
    void Repaint() { Paint(); }
    void PaintProject(TGisProject &project) override;
    bool ForceRepaint() const { return m_forceRepaint; }
    void SetForceRepaint(bool force) { m_forceRepaint = force; }
    // After every paint that ran, with the device free again.
    std::function<void()> OnAfterPaint;
    TGisPaintStats &PaintStats() { return m_paintStats; }
    const TGisPaintStats &PaintStats() const { return m_paintStats; }
    TGisViewSignature ViewSignature() const;
    const std::optional<TGisViewSignature> &LastPaintSignature() const { return m_lastPaintSignature; }
    // The device's pixels are gone: the next paint runs.
    void ForgetLastPaint() { m_lastPaintSignature.reset(); }

    // The current viewport with the stop pictures of every paint so far, for hit tests.
    TGisHitAreas HitAreas() const;
    // The stop is hit nowhere until it is drawn again.
    void ResetHitArea(const TGisObject &stop);

private:
    void Changed(bool changed);

    TGisProject &m_project;
    TGisMapPainter m_painter;
    QPaintDevice *m_device = nullptr;
    TGisViewport m_viewport;
    TGisLanguage m_language = TGisLanguage::Russian;
    bool m_forceRepaint = false;
    bool m_painting = false;
    TGisPaintStats m_paintStats;
    std::optional<TGisViewSignature> m_lastPaintSignature;
    TGisHitAreas m_hitAreas; // the stop pictures; the viewport is filled in when asked for
};
