/*
 * Keeps a project's objects, layers, styles, tag names, extent and found list, and keeps them
 * consistent as objects come and go. m_objects owns the objects through unique_ptr, while layers
 * and the found list hold raw pointers to them; replacing or truncating objects therefore calls
 * ForgetObjects before the owner is destroyed. Storing an object adds it to a layer, widens the
 * extent and records its tag names. A change of extent, or clearing a selection, repaints through
 * the painter unless the project is busy or already painting. Per-layer spatial grids are built
 * lazily under a lock and rebuilt when the layer's revision or the bounds revision changes.
 */
#include "map/GisProject.h"

#include "map/GisProjectPainter.h"
#include "map/GisSpatialIndex.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>

// Style 0 is a default made by InitStyle. FindStyle falls back to it, and MaxStyleCode skips it.
TGisProject::TGisProject()
{
    TGisStyle style;
    InitStyle(style);
    AddStyle(style);
}

// The found list and the layers are emptied before the objects they point to are destroyed, so
// neither holds a dangling pointer while the objects go.
TGisProject::~TGisProject()
{
    m_found.clear();
    m_layers.Clear();
    m_objects.clear();
}

// --- Objects ---

TGisObject *TGisProject::GetObject(int i) const
{
    // Returns null for an index out of range and for a slot that holds no object; growing the
    // count leaves new slots empty.
    return i >= 0 && i < ObjectCount() ? m_objects[static_cast<std::size_t>(i)].get() : nullptr;
}

void TGisProject::SetObjectCount(int n)
{
    // A negative count empties the project.
    n = std::max(n, 0);
    if (n < ObjectCount()) {
        // Objects past n are unlinked from the layers and the found list before resize destroys
        // them.
        std::vector<TGisObject *> doomed;
        for (std::size_t i = static_cast<std::size_t>(n); i < m_objects.size(); ++i) {
            if (m_objects[i])
                doomed.push_back(m_objects[i].get());
        }
        ForgetObjects(doomed);
    }
    m_objects.resize(static_cast<std::size_t>(n));
}

int TGisProject::SetObject(int i, std::unique_ptr<TGisObject> object)
{
    // -1 appends an empty slot and stores the object there.
    if (i == -1) {
        m_objects.emplace_back();
        i = ObjectCount() - 1;
    }
    TGisObject *raw = object.get();
    int stored = -1;
    if (i >= 0 && i < ObjectCount()) {
        std::unique_ptr<TGisObject> &slot = m_objects[static_cast<std::size_t>(i)];
        // A different object already in the slot is unlinked first. Storing the same pointer again
        // leaves the slot and the layers as they are.
        if (slot && slot.get() != raw)
            ForgetObjects({slot.get()});
        if (slot.get() != raw) {
            slot = std::move(object);
            m_layers.AddToLayer(raw, -1);
        }
        stored = i;
    }
    // Extent and tag names are updated even when the same object is stored again. A repeat changes
    // neither, because the union is unchanged and names are deduplicated.
    ExtendExtent(raw);
    RegisterTagNames(raw);
    return stored;
}

int TGisProject::IndexOfObjectCode(int code) const
{
    // Linear scan; when codes repeat, the first slot with the code wins.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i] && m_objects[i]->Code() == code)
            return static_cast<int>(i);
    }
    return -1;
}

void TGisProject::ForgetObjects(const std::vector<TGisObject *> &doomed)
{
    if (doomed.empty())
        return;
    // One hash set of the doomed pointers lets the layers and the found list each be filtered in a
    // single pass, not once per object.
    const std::unordered_set<const TGisObject *> set(doomed.begin(), doomed.end());
    const auto isDoomed = [&set](const TGisObject *object) { return set.contains(object); };
    m_layers.RemoveObjectsIf(isDoomed);
    std::erase_if(m_found, isDoomed);
}

// --- Spatial index of the layers ---

// The grid of one layer's object bounds as they were at one revision of the layer and of the bounds.
struct TGisProject::LayerIndex
{
    quint64 LayerRevision = 0;
    quint64 BoundsRevision = 0;
    TGisSpatialIndex Grid;
    std::vector<int> Everywhere; // one-point objects, visible wherever the view is
};

// The cached grid is used while both revisions still match. Otherwise a new grid is built under
// the lock and replaces the old one. Callers that already hold the old grid through shared_ptr
// keep using it undisturbed.
std::vector<int> TGisProject::LayerObjectsInView(int i, const TGisRect &view) const
{
    const TGisLayer *layer = m_layers.LayerAt(i);
    if (!layer)
        return {};
    std::shared_ptr<const LayerIndex> index;
    {
        const std::lock_guard lock(m_layerIndexLock);
        std::shared_ptr<const LayerIndex> &kept = m_layerIndexes[layer];
        // Read once under the lock, so the index is stamped with the revision it was built from.
        const quint64 boundsRevision = m_boundsRevision;
        if (!kept || kept->LayerRevision != layer->Revision() || kept->BoundsRevision != boundsRevision) {
            auto made = std::make_shared<LayerIndex>();
            made->LayerRevision = layer->Revision();
            made->BoundsRevision = boundsRevision;
            std::vector<TGisRect> boxes;
            boxes.reserve(layer->Objects().size());
            const double nan = std::numeric_limits<double>::quiet_NaN();
            for (std::size_t j = 0; j < layer->Objects().size(); ++j) {
                const TGisObject *object = layer->Objects()[j];
                if (!object) {
                    // A null entry still gets a box, so positions in the grid stay equal to
                    // positions in the layer's object list.
                    boxes.push_back(MakeRectFromSides(nan, nan, nan, nan));
                    continue;
                }
                boxes.push_back(object->Bounds());
                // Objects whose bounds collapse to one point are kept apart here and returned for
                // every view.
                if (PointsEqual(object->Bounds().TopLeft, object->Bounds().BottomRight))
                    made->Everywhere.push_back(static_cast<int>(j));
            }
            made->Grid = TGisSpatialIndex(boxes);
            kept = std::move(made);
        }
        // Copying the shared_ptr under the lock keeps this index alive for the query below, even
        // if another thread replaces it meanwhile.
        index = kept;
    }
    std::vector<int> positions = index->Grid.Query(view);
    if (!index->Everywhere.empty()) {
        std::vector<int> merged;
        merged.reserve(positions.size() + index->Everywhere.size());
        // set_union needs both lists sorted and merges equal entries. An object that is both in
        // view and one-point therefore appears once.
        std::set_union(positions.begin(), positions.end(), index->Everywhere.begin(), index->Everywhere.end(),
                       std::back_inserter(merged));
        positions = std::move(merged);
    }
    return positions;
}

// --- Extent ---

void TGisProject::SetExtent(const TGisRect &extent)
{
    // An unchanged extent returns early, so adding an object inside it causes no repaint.
    if (RectsEqual(extent, m_extent))
        return;
    m_extent = extent;
    Paint();
}

void TGisProject::ExtendExtent(const TGisObject *object)
{
    // Objects without points or with zero bounds leave the extent alone.
    if (!object || object->PointCount() == 0 || IsZeroRect(object->Bounds()))
        return;
    // A zero extent counts as unset, so the first object's bounds replace it instead of being
    // united with the zero rectangle.
    SetExtent(IsZeroRect(m_extent) ? object->Bounds() : UnionRect(m_extent, object->Bounds()));
}

// --- Tag names ---

namespace {

bool LessIgnoringCase(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void InsertSorted(QStringList &list, const QString &name)
{
    // Binary search, which needs the list kept sorted case-insensitively. A name equal to one
    // already present, ignoring case, is not added, so of "Name" and "name" the one that came
    // first stays.
    const auto at = std::lower_bound(list.begin(), list.end(), name, LessIgnoringCase);
    if (at == list.end() || QString::compare(*at, name, Qt::CaseInsensitive) != 0)
        list.insert(at, name);
}

} // namespace

void TGisProject::AddTagName(const QString &name)
{
    InsertSorted(m_tagNames, name);
}

void TGisProject::RegisterTagNames(const TGisObject *object)
{
    if (!object)
        return;
    for (const QString &name : object->Tags().Names())
        AddTagName(name);
}

QStringList TGisProject::GetLayerTagNames(int layerCode) const
{
    // Built fresh on each call from this layer's objects alone.
    QStringList names;
    if (const TGisLayer *layer = m_layers.FindLayer(layerCode)) {
        for (const TGisObject *object : layer->Objects()) {
            for (const QString &name : object->Tags().Names())
                InsertSorted(names, name);
        }
    }
    return names;
}

// --- Styles ---

void TGisProject::InitStyle(TGisStyle &style) const
{
    // The font is reset first, so no earlier setting of the style's font survives.
    style.Font = QFont();
    style.Font.setFamily(QStringLiteral("Arial"));
    style.Font.setPointSize(12);
    style.Brush = QBrush(QColor(255, 255, 255), Qt::SolidPattern);
    style.Pen = QPen(QColor(0, 0, 0), 1, Qt::SolidLine);
}

int TGisProject::AddStyle(const TGisStyle &style)
{
    m_styles.push_back(style);
    // Returns the index of the new style. Codes are not checked here; when two styles share a
    // code, FindStyle returns the earlier one.
    return StyleCount() - 1;
}

TGisStyle TGisProject::GetStyle(int i) const
{
    // An index out of range gives a default-constructed style, not style 0.
    return i >= 0 && i < StyleCount() ? m_styles[static_cast<std::size_t>(i)] : TGisStyle{};
}

int TGisProject::FindStyle(int code) const
{
    // Style 0 is never searched: code 0 and any unknown code both map to it.
    if (code == 0)
        return 0;
    for (int i = 1; i < StyleCount(); ++i) {
        if (m_styles[static_cast<std::size_t>(i)].Code == code)
            return i;
    }
    return 0;
}

int TGisProject::MaxStyleCode() const
{
    // With only the default style the result is 0. Otherwise it is the largest code among styles
    // from 1 on, which may be negative.
    if (StyleCount() < 2)
        return 0;
    int result = std::numeric_limits<int>::min();
    for (int i = 1; i < StyleCount(); ++i)
        result = std::max(result, m_styles[static_cast<std::size_t>(i)].Code);
    return result;
}

// --- Finding and selection ---

void TGisProject::FindObjectsAt(const TGisPoint &point, const TGisHitAreas &areas)
{
    // The found list is replaced, not extended, and keeps project order.
    m_found.clear();
    for (const auto &object : m_objects) {
        if (object && object->HitTest(point, areas))
            m_found.push_back(object.get());
    }
}

void TGisProject::FindObjectsInPolygon(TGisKind kind, const TGisPointArray &polygon)
{
    m_found.clear();
    for (const auto &object : m_objects) {
        if (!object || !object->IsKindOf(kind))
            continue;
        const TGisPointArray &points = object->Points();
        // An object counts as inside when any one of its points lies in the polygon. An object
        // without points never matches.
        if (std::any_of(points.begin(), points.end(),
                        [&polygon](const TGisPoint &p) { return PointInPolygon(p, polygon); }))
            m_found.push_back(object.get());
    }
}

TGisNearestPoint TGisProject::FindNearestPoint(const TGisPoint &point, int layerCode) const
{
    TGisNearestPoint nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const auto &object : m_objects) {
        if (!object || (layerCode != -1 && object->LayerCode() != layerCode))
            continue;
        for (int i = 0; i < object->PointCount(); ++i) {
            const double distance = Distance(point, object->GetPoint(i));
            // The !nearest.Object test lets the first point win even when its distance is NaN.
            // Ties keep the earlier point.
            if (distance < best || !nearest.Object) {
                best = distance;
                nearest = TGisNearestPoint{object.get(), i};
            }
        }
    }
    return nearest;
}

void TGisProject::ClearSelection()
{
    bool deselected = false;
    bool wasBusy = false;
    {
        // Paint is held off while the guard lives. One paint follows at the end, only if something
        // was deselected and no outer caller was already busy.
        TGisBusyGuard busy(*this);
        wasBusy = busy.WasBusy();
        for (const auto &object : m_objects) {
            if (object && object->Selected()) {
                object->SetSelected(false);
                deselected = true;
            }
        }
    }
    if (deselected && !wasBusy)
        Paint();
}

bool TGisProject::LayerCodeAt(int i) const
{
    // True only for an existing layer whose code is positive.
    const TGisLayer *layer = m_layers.LayerAt(i);
    return layer && layer->Code() > 0;
}

// --- Painting ---

void TGisProject::Paint()
{
    // Does nothing when the project is busy, has no painter, or is already painting; the last case
    // refuses re-entry from inside the painter.
    if (m_busy || m_painting || !m_painter)
        return;
    m_painting = true;
    // Clears m_painting on every exit, including an exception from the painter, so later paints
    // are not blocked for good.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_painting};
    m_painter->PaintProject(*this);
}
