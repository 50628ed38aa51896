#pragma once

#include "map/GisGeometry.h"
#include "map/GisHitAreas.h"
#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisStyle.h"

#include <QColor>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TGisProjectPainter;
class TGisTagReader;

struct TGisNearestPoint
{
    TGisObject *Object = nullptr;
    int PointIndex = -1;
};

// The loaded map: owns every object, files them into layers, keeps the style table, the tag
// names, the extent and the found objects. It holds no view: the views and pictures keep their
// own viewports and paint through the renderer. Wherever the model changes in a way that needs a
// new picture it calls Paint, which hands over to the installed painter (the view that shows it).
class TGisProject
{
public:
    TGisProject();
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
    // The serial number of the next object made for the project; the count of serials given.
    int NewObjectSerial() { return m_objectSerials++; }
    int ObjectSerialCount() const { return m_objectSerials; }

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
    // Fills a style with the default pen (black, 1 pixel, solid), brush (white, solid) and the
    // font Arial 12.
    void InitStyle(TGisStyle &style) const;
    int AddStyle(const TGisStyle &style);
    // A default record (code 0) when i is out of range.
    TGisStyle GetStyle(int i) const;
    // Style i without a copy; i must be in range.
    const TGisStyle &StyleAt(int i) const { return m_styles[static_cast<std::size_t>(i)]; }
    int StyleCount() const { return static_cast<int>(m_styles.size()); }
    // Index of the first style from index 1 on with that code; 0 when code is 0 or unknown.
    int FindStyle(int code) const;
    int MaxStyleCode() const;
    QColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const QColor &colour) { m_background = colour; }

    // --- Finding and selection (each find clears FoundObjects first, fills it in index order) ---
    // Stops are hit where the view that painted last put their pictures.
    void FindObjectsAt(const TGisPoint &point, const TGisHitAreas &areas = TGisHitAreas{});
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
    // Positions in layer i, ascending, of the objects that may be visible in the view rectangle:
    // those whose bounds meet it (see TGisSpatialIndex) and every one-point object; none for an index
    // out of range. A spatial index of the layer is made on first use and made again after the layer
    // or any object's bounds changed; several paints may ask at once.
    std::vector<int> LayerObjectsInView(int i, const TGisRect &view) const;
    // Counts the changes of object bounds (see TGisObject::SetBounds).
    void BoundsChanged() { ++m_boundsRevision; }
    // Entry i exists and its code is greater than 0.
    bool LayerCodeAt(int i) const;

    // --- Busy: while set, a batch of changes is under way and nothing paints ---
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

    // --- Outside collaborators (not owned) ---
    TGisTagReader *TagReader() const { return m_tagReader; }
    void SetTagReader(TGisTagReader *reader) { m_tagReader = reader; }
    TGisProjectPainter *Painter() const { return m_painter; }
    void SetPainter(TGisProjectPainter *painter) { m_painter = painter; }

    // --- Repaint requests ---
    // Hands over to the painter unless busy or already painting.
    void Paint();
    void Repaint() { Paint(); }
    // Counts the changes of look (a style code, a selection): a view whose last paint saw another
    // count paints again.
    quint64 LookRevision() const { return m_lookRevision; }
    void LookChanged() { ++m_lookRevision; }
    // Held while an object's text cache is read or filled (see TGisObject::TextCacheLock).
    std::mutex &TextCacheLock() const { return m_textCacheLock; }

private:
    void ForgetObjects(const std::vector<TGisObject *> &doomed);

    std::vector<TGisStyle> m_styles;
    TGisLayers m_layers;
    std::vector<std::unique_ptr<TGisObject>> m_objects;
    int m_objectSerials = 0;
    TGisRect m_extent;
    bool m_busy = false;
    QStringList m_tagNames;
    std::vector<TGisObject *> m_found;
    QColor m_background{255, 255, 255};
    bool m_painting = false;
    quint64 m_lookRevision = 0;
    mutable std::mutex m_textCacheLock;
    std::atomic<quint64> m_boundsRevision{0};
    struct LayerIndex;
    mutable std::mutex m_layerIndexLock;
    mutable std::unordered_map<const TGisLayer *, std::shared_ptr<const LayerIndex>> m_layerIndexes;
    TGisTagReader *m_tagReader = nullptr;
    TGisProjectPainter *m_painter = nullptr;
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
