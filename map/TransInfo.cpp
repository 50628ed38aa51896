/*
 * Keeps the public-transport index: normalised route kind names without repeats, stops appended in
 * load order and routes inserted in order of kind bytes and number. OstIdx and the returned
 * indices are positions in Osts and Marshes, and the records hold plain pointers into the loaded
 * project, so Clear must precede a reload. MatchRouteStops derives each route's stops from
 * geometry: it walks the route's vertices, lays a small five-point ring at each, and takes the
 * first stop object whose points fall inside.
 */
#include "map/TransInfo.h"

#include "base/Cp1251.h"
#include "map/GisGeometry.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"

#include <algorithm>
#include <array>

namespace {

// Kind names are 8-bit texts: they sort by their Windows-1251 bytes.
int CompareKindTexts(const QString &a, const QString &b)
{
    // Compared byte by byte as unsigned values; when one text is a prefix of the other, the
    // shorter sorts first, so "AB" comes before "ABC".
    const QByteArray left = EncodeCp1251(a);
    const QByteArray right = EncodeCp1251(b);
    const int n = static_cast<int>(std::min(left.size(), right.size()));
    for (int i = 0; i < n; ++i) {
        const auto l = static_cast<quint8>(left.at(i));
        const auto r = static_cast<quint8>(right.at(i));
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

bool Precedes(const QString &kind, int number, const TGisMarsh &other)
{
    // True when the existing route's kind sorts after the new kind, or the kinds match and its
    // number is greater.
    const int order = CompareKindTexts(other.GetKindText(), kind);
    if (order != 0)
        return order > 0;
    return number < other.GetNumber();
}

// A stop object with the box around its points, in the project's object order.
struct StopCandidate
{
    const TGisObject *Object;
    TGisRect Bounds;
};

std::vector<StopCandidate> StopCandidates(const TGisProject &project)
{
    std::vector<StopCandidate> stops;
    for (int i = 0; i < project.ObjectCount(); ++i) {
        const TGisObject *object = project.GetObject(i);
        // Boxes are computed once here and reused for every vertex of every route.
        if (object && object->IsKindOf(TGisKind::Ost) && !object->Points().empty())
            stops.push_back({object, BoundsOf(object->Points())});
    }
    return stops;
}

bool BoxesOverlap(const TGisRect &a, const TGisRect &b)
{
    // Boxes that only touch at an edge still count as overlapping, so stops on the ring box's
    // border are not passed over.
    return a.Bottom() <= b.Top() && b.Bottom() <= a.Top() && a.Left() <= b.Right() && b.Left() <= a.Right();
}

// The first stop, in object order, with a point inside the ring: what the project's search of
// objects in a polygon finds first. A point outside the ring's box is never inside it, so the
// stops whose boxes miss the ring's box are passed over without looking at their points; a map
// has tens of thousands of objects and routes as many vertices.
const TGisObject *FirstStopInRing(const std::vector<StopCandidate> &stops, const TGisPointArray &ring)
{
    const TGisRect box = BoundsOf(ring);
    for (const StopCandidate &stop : stops) {
        if (!BoxesOverlap(box, stop.Bounds))
            continue;
        const TGisPointArray &points = stop.Object->Points();
        if (std::any_of(points.begin(), points.end(),
                        [&ring](const TGisPoint &p) { return PointInPolygon(p, ring); }))
            return stop.Object;
    }
    return nullptr;
}

} // namespace

QString NormalizedKindName(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    // For example, "  тРАМВАЙ " becomes "Трамвай"; blank text gives an empty name.
    return trimmed.left(1).toUpper() + trimmed.mid(1).toLower();
}

TTransInfo &TTransInfo::Instance()
{
    // Built on the first call and kept until the program exits.
    static TTransInfo instance;
    return instance;
}

int TTransInfo::AddOst(TGisOst *ost)
{
    Osts.push_back(OstRec{ost});
    // Stops are only ever appended, so the new stop is the last one.
    return OstCount() - 1;
}

int TTransInfo::AddMarsh(TGisMarsh *marsh)
{
    MarshRec record;
    record.Marsh = marsh;
    // A null route is appended at the end with KindIndex left at -1.
    std::size_t at = Marshes.size();
    if (marsh) {
        const QString kind = marsh->GetKindText();
        const int number = marsh->GetNumber();
        record.KindIndex = AddKind(kind);
        for (std::size_t i = 0; i < Marshes.size(); ++i) {
            // Entries without a route are stepped over. With routes [Автобус 5, Автобус 12],
            // adding Автобус 7 inserts it at 1, while another Автобус 12 goes after the existing
            // one.
            if (Marshes[i].Marsh && Precedes(kind, number, *Marshes[i].Marsh)) {
                at = i;
                break;
            }
        }
    }
    // Every route after the insertion point moves up by one, so indices returned earlier can go
    // stale.
    Marshes.insert(Marshes.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    return static_cast<int>(at);
}

int TTransInfo::AddKind(const QString &text)
{
    const QString name = NormalizedKindName(text);
    // Exact match after normalising, so " трамвай" and "Трамвай" share one index.
    const int found = static_cast<int>(Kinds.indexOf(name));
    if (found >= 0)
        return found;
    Kinds.append(name);
    return static_cast<int>(Kinds.size()) - 1;
}

int TTransInfo::IndexOfOst(const TGisObject *ost) const
{
    if (!ost)
        return -1;
    for (std::size_t i = 0; i < Osts.size(); ++i) {
        // Matches by pointer identity, not by object code.
        if (Osts[i].Ost == ost)
            return static_cast<int>(i);
    }
    return -1;
}

int TTransInfo::IndexOfOstCode(int objCode) const
{
    for (std::size_t i = 0; i < Osts.size(); ++i) {
        // With repeated codes the first stop in load order wins.
        if (Osts[i].Ost && Osts[i].Ost->Code() == objCode)
            return static_cast<int>(i);
    }
    return -1;
}

MarshRec *TTransInfo::GetMarsh(int i)
{
    return i >= 0 && i < MarshCount() ? &Marshes[static_cast<std::size_t>(i)] : nullptr;
}

const MarshRec *TTransInfo::GetMarsh(int i) const
{
    return i >= 0 && i < MarshCount() ? &Marshes[static_cast<std::size_t>(i)] : nullptr;
}

const OstRec *TTransInfo::GetOst(int i) const
{
    return i >= 0 && i < OstCount() ? &Osts[static_cast<std::size_t>(i)] : nullptr;
}

void TTransInfo::Clear()
{
    // Only the records are dropped; the objects stay with the project.
    Kinds.clear();
    Osts.clear();
    Marshes.clear();
}

bool TTransInfo::IsExceptionRoute(const QString &kindText, int number)
{
    static const std::array<int, 8> taxiNumbers{12, 15, 202, 204, 217, 295, 300, 306};
    // Kind texts are compared exactly, so a text differing in case or spaces is not treated as an
    // exception.
    if (kindText == u"Трамвай")
        return number == 4 || number == 16;
    if (kindText == u"Швидкісний трамвай")
        return true;
    if (kindText == u"Маршрутне таксі")
        return std::find(taxiNumbers.begin(), taxiNumbers.end(), number) != taxiNumbers.end();
    return false;
}

void TTransInfo::MatchRouteStops(const TGisProject &project)
{
    // Half the side of the search box laid beside each vertex, and its depth, in map units.
    constexpr double Reach = 10;
    constexpr double Depth = 20;
    const std::vector<StopCandidate> stops = StopCandidates(project);

    for (MarshRec &route : Marshes) {
        route.OstIdx.clear();
        if (!route.Marsh)
            continue;
        TGisPointArray points = route.Marsh->GetPoints();
        // Exception routes skip the orientation test, so their points are never reversed.
        const bool asDrawn = IsExceptionRoute(route.Marsh->GetKindText(), route.Marsh->GetNumber());
        bool clockwise = false;
        if (!asDrawn) {
            const TGisRingOrientation orientation = RingOrientation(points);
            // An orientation that cannot be determined counts as not clockwise and keeps the
            // points as they are.
            clockwise = orientation.Valid && orientation.Clockwise;
        }
        // Duplicates are removed before the size check, so a route of four points with one
        // repeated is skipped.
        RemoveDuplicateVertices(points);
        if (clockwise)
            points = ReversePoints(points);
        // Short routes keep the empty stop list from the clear above.
        if (points.size() <= 3)
            continue;

        int last = static_cast<int>(points.size()) - 1;
        // A closing point equal to the first is left out of the walk, so the first vertex's
        // previous neighbour is the real last vertex; six points with last equal to first give
        // last = 4.
        if (PointsEqual(points[static_cast<std::size_t>(last)], points.front()))
            --last;
        for (int k = 0; k <= last; ++k) {
            const TGisPoint &c = points[static_cast<std::size_t>(k)];
            const TGisPoint &previous = points[static_cast<std::size_t>(k == 0 ? last : k - 1)];
            const TGisPoint &next = points[static_cast<std::size_t>(k == last ? 0 : k + 1)];
            // a and d lie Reach units from c toward its next and previous vertices; b1 and b2 are
            // built from them with Depth and a quarter turn each way, closing the ring c, a, b2,
            // b1, d around the corner at c.
            const TGisPoint a = PointTowards(c, next, Reach);
            const TGisPoint d = PointTowards(c, previous, Reach);
            const TGisPoint b1 = PointAtOffsetAngle(d, a, 0, Depth, GisPi / 2);
            const TGisPoint b2 = PointAtOffsetAngle(a, d, 0, Depth, -GisPi / 2);
            const TGisObject *found = FirstStopInRing(stops, {c, a, b2, b1, d});
            if (!found)
                continue;
            const int stop = IndexOfOst(found);
            // A stop missing from Osts is ignored, and one found again at the next vertex is
            // listed once; it can still reappear after another stop.
            if (stop < 0 || (!route.OstIdx.empty() && route.OstIdx.back() == stop))
                continue;
            route.OstIdx.push_back(stop);
        }
    }
}
