#pragma once

#include "map/GisGeometry.h"
#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisStyle.h"

#include <QColor>
#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class TGisProjectPainter;
class TGisTagReader;

// Metric slots of a view state (GetViewInt/SetViewInt); slot 0 is not used.
enum TGisViewInt {
    GisViewPixelsPerInchV = 1,
    GisViewPixelsPerInchH = 2,
    GisViewWidth = 3,
    GisViewHeight = 4,
};

// Factor slots of a view state (GetViewFactor); slot 0 is not used.
enum TGisViewFactor {
    GisFactorUnitsPerInch = 1,
    GisFactorUnitsPerPixelV = 2,
    GisFactorUnitsPerPixelH = 3,
};

// Device metrics and map-to-pixel factors of one paint device the project paints on.
struct TGisViewState
{
    QPaintDevice *Canvas = nullptr;
    std::array<int, 5> Metrics{};
    std::array<double, 4> Factors{};

    bool operator==(const TGisViewState &) const = default;
};

// What a paint depends on: a paint with an unchanged signature is skipped unless forced.
struct TGisViewSignature
{
    double Scale = 0;
    TGisPoint Origin;
    TGisViewState State;

    bool operator==(const TGisViewSignature &other) const
    {
        return Scale == other.Scale && Origin.X == other.Origin.X && Origin.Y == other.Origin.Y &&
               State == other.State;
    }
};

// Figures of the last paint, kept by the renderer for the diagnostic label of the map view.
struct TGisPaintStats
{
    int Objects = 0;
    int Drawn = 0;
    int Labels = 0;
    qint64 StartMs = 0; // milliseconds since the epoch
    qint64 EndMs = 0;
};

struct TGisNearestPoint
{
    TGisObject *Object = nullptr;
    int PointIndex = -1;
};

// The loaded map: owns every object, files them into layers, keeps the style table, the tag
// names, the extent, the found objects and the view (one scale and origin shared by the view
// states of all paint devices). Painting is delegated to an installed TGisProjectPainter.
class TGisProject
{
public:
    static constexpr double MinScale = 2000;
    static constexpr double MaxScale = 5000000;

    // The screen device becomes view state 0 and the current one (none for a null device).
    explicit TGisProject(QPaintDevice *screen = nullptr);
    ~TGisProject();
    TGisProject(const TGisProject &) = delete;
    TGisProject &operator=(const TGisProject &) = delete;

    // --- Objects (index = place in load order) ---
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    // None when i is out of range.
    TGisObject *GetObject(int i) const;
    // Frees the objects at n and above; new slots are empty.
    void SetObjectCount(int n);
    // Index -1 appends a slot. A valid index stores the object there (freeing the one it
    // replaces) and files it into its layer. In every case the extent and the tag names take the
    // object. Returns the index stored at, or -1 when the object was not stored (it is then freed).
    int SetObject(int i, std::unique_ptr<TGisObject> object);
    // First object with that code, or -1.
    int IndexOfObjectCode(int code) const;

    // --- Extent ---
    const TGisRect &Extent() const { return m_extent; }
    void SetExtent(const TGisRect &extent);
    void ExtendExtent(const TGisObject *object);

    // --- Tag names (sorted, no duplicates) ---
    const QStringList &TagNames() const { return m_tagNames; }
    void AddTagName(const QString &name);
    void RegisterTagNames(const TGisObject *object);
    QStringList GetLayerTagNames(int layerCode) const;

    // --- Styles ---
    // Fills a style from the drawing state (pen, brush) with the font Arial 12.
    void InitStyle(TGisStyle &style) const;
    int AddStyle(const TGisStyle &style);
    // A default record (code 0) when i is out of range.
    TGisStyle GetStyle(int i) const;
    int StyleCount() const { return static_cast<int>(m_styles.size()); }
    // Index of the first style from index 1 on with that code; 0 when code is 0 or unknown.
    int FindStyle(int code) const;
    int MaxStyleCode() const;
    // Pen, brush and font of style i (style 0 when out of range) into the drawing state.
    void ApplyStyle(int i);
    // Pen colour: red for a selected object, else that of the style indexed by its Gpt.
    void ApplyObjectPen(const TGisObject *object);
    // Makes the object current and applies its pen; the renderer then sets up the kind's look.
    void PrepareObject(TGisObject *object);
    TGisDrawingState &DrawingState() { return m_drawing; }
    const TGisDrawingState &DrawingState() const { return m_drawing; }

    // --- Finding and selection (each find clears FoundObjects first, fills it in index order) ---
    void FindObjectsAt(const TGisPoint &point);
    // Objects of that kind or a descendant with at least one point inside the polygon.
    void FindObjectsInPolygon(TGisKind kind, const TGisPointArray &polygon);
    // The nearest vertex over all objects (layer code -1) or those of one layer code; on equal
    // distances the first in index and point order.
    TGisNearestPoint FindNearestPoint(const TGisPoint &point, int layerCode) const;
    std::vector<TGisObject *> &FoundObjects() { return m_found; }
    const std::vector<TGisObject *> &FoundObjects() const { return m_found; }
    void ClearSelection();

    // --- Layers ---
    TGisLayers &Layers() { return m_layers; }
    const TGisLayers &Layers() const { return m_layers; }
    // Entry i exists and its code is greater than 0.
    bool LayerCodeAt(int i) const;

    // --- Busy: while set nothing paints and no object is visible ---
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

    // --- Outside collaborators (not owned) ---
    TGisTagReader *TagReader() const { return m_tagReader; }
    void SetTagReader(TGisTagReader *reader) { m_tagReader = reader; }
    TGisProjectPainter *Painter() const { return m_painter; }
    void SetPainter(TGisProjectPainter *painter) { m_painter = painter; }

    // --- Painting ---
    // Hands over to the painter unless busy, without a current view, or already painting.
    void Paint();
    void Repaint() { Paint(); }
    bool ForceRepaint() const { return m_forceRepaint; }
    void SetForceRepaint(bool force) { m_forceRepaint = force; }
    QColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const QColor &colour) { m_background = colour; }
    std::function<void(TGisProject &)> OnAfterPaint;
    TGisPaintStats &PaintStats() { return m_paintStats; }
    const TGisPaintStats &PaintStats() const { return m_paintStats; }
    TGisViewSignature ViewSignature() const;
    const std::optional<TGisViewSignature> &LastPaintSignature() const { return m_lastPaintSignature; }
    void SetLastPaintSignature(const std::optional<TGisViewSignature> &signature)
    {
        m_lastPaintSignature = signature;
    }

    // --- View (GisProjectView.cpp) ---
    // Finds the view state of a device (making it current when activate is set); when missing
    // and add is set, appends one. Index of the state, or -1.
    int SelectCanvas(QPaintDevice *canvas, bool add, bool activate);
    void SetActiveView(int i);
    bool HasActiveView() const;
    int ActiveView() const { return m_currentView; }
    int ViewCount() const { return static_cast<int>(m_views.size()); }
    QPaintDevice *CurrentCanvas() const;
    const TGisViewState *CurrentViewState() const;
    int GetViewInt(int slot) const;
    void SetViewInt(int slot, int value);
    double GetViewFactor(int slot) const;
    void UpdateViewFactors();

    double Scale() const { return m_scale; }
    const TGisPoint &ViewOrigin() const { return m_origin; }
    const TGisPoint &ViewFarCorner() const { return m_farCorner; }
    TGisRect ViewRect() const { return MakeRect(m_origin, m_farCorner); }

    // Pixel of a map point, truncated toward zero (0 on an axis whose factor is 0).
    QPoint MapToScreen(const TGisPoint &p) const;
    TGisPoint ScreenToMap(int x, int y) const;
    // With clip the points are first cut to the view rectangle (as a line or a ring).
    TPointsArray ObjectToScreen(const TGisObject *object, bool clip) const;

    // Rounded half to even to a multiple of 500 and kept in 2000..5000000; keeps the centre.
    void SetScale(double scale);
    // n from -3 to 3 half-scale steps; other values do nothing.
    void ZoomSteps(int n);
    void SetOrigin(const TGisPoint &origin);
    void SetCenter(const TGisPoint &centre);
    TGisPoint GetCenter() const;
    // Mode 0 centres the object's bounds, mode 1 also fits them with a 20 % margin.
    void ShowRect(const TGisObject *object, int mode);
    void CenterOnExtent();
    // Fits the whole extent into the current view state and centres it.
    void ShowWholeExtent();

private:
    void ForgetObjects(const std::vector<TGisObject *> &doomed);
    TGisViewState *ActiveState();

    std::vector<TGisStyle> m_styles;
    TGisDrawingState m_drawing;
    TGisLayers m_layers;
    std::vector<std::unique_ptr<TGisObject>> m_objects;
    TGisRect m_extent;
    bool m_busy = false;
    QStringList m_tagNames;
    std::vector<TGisObject *> m_found;
    QColor m_background{255, 255, 255};
    bool m_forceRepaint = false;
    bool m_painting = false;
    TGisPaintStats m_paintStats;
    std::optional<TGisViewSignature> m_lastPaintSignature;
    TGisTagReader *m_tagReader = nullptr;
    TGisProjectPainter *m_painter = nullptr;

    double m_scale = 500;
    TGisPoint m_origin;
    TGisPoint m_farCorner;
    std::vector<TGisViewState> m_views;
    int m_currentView = -1;
};

// Sets the project's busy flag for a scope and restores the former value afterwards.
class TGisBusyGuard
{
public:
    explicit TGisBusyGuard(TGisProject &project) : m_project(project), m_wasBusy(project.Busy())
    {
        project.SetBusy(true);
    }
    ~TGisBusyGuard() { m_project.SetBusy(m_wasBusy); }
    TGisBusyGuard(const TGisBusyGuard &) = delete;
    TGisBusyGuard &operator=(const TGisBusyGuard &) = delete;
    bool WasBusy() const { return m_wasBusy; }

private:
    TGisProject &m_project;
    bool m_wasBusy;
};
