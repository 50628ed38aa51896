/*
 * Supplies the plane geometry of the city generator: vector arithmetic, walking along polylines by
 * arc length, cutting, offsetting, smoothing and clipping shapes, and a sum-of-sines field. Tests
 * the map already offers (point in polygon, bounds, centroid, segment crossing) are reached by
 * converting points with toGis and reading results back with fromGis. Arc lengths from arcLengths
 * drive crossings and LineWalker. clipLine samples a line through LineWalker, bisects each
 * inside/outside boundary and cuts the pieces with subLine. No state is shared between calls.
 */
#include "tools/gencity/CityGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gencity::geo {

TGisPoint toGis(const QPointF &p)
{
    // The arguments are swapped so the northing comes first; fromGis swaps the fields back.
    return MakePoint(p.y(), p.x());
}

TGisPointArray toGis(const QList<QPointF> &points)
{
    TGisPointArray result;
    result.reserve(static_cast<std::size_t>(points.size()));
    for (const QPointF &p : points)
        result.push_back(toGis(p));
    return result;
}

QPointF fromGis(const TGisPoint &p)
{
    return QPointF(p.Y, p.X);
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

double distance(const QPointF &a, const QPointF &b)
{
    return length(b - a);
}

QPointF unit(const QPointF &v)
{
    const double l = length(v);
    // A zero vector gives east (1, 0) instead of a division by zero, so callers always get a unit
    // direction.
    return l > 0 ? v / l : QPointF(1, 0);
}

QPointF rightNormal(const QPointF &direction)
{
    // Turns clockwise by a quarter: east (1, 0) gives (0, -1), south, which is on the right when
    // facing east.
    return QPointF(direction.y(), -direction.x());
}

double cross(const QPointF &a, const QPointF &b)
{
    // Positive when b lies counter-clockwise of a; clipByHalfPlane uses its sign to tell the sides
    // of a line apart.
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

QPointF rotate(const QPointF &v, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

QPointF polar(double radius, double angle)
{
    return QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

double polylineLength(const Polyline &line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += distance(line[i - 1], line[i]);
    return total;
}

QList<double> arcLengths(const Polyline &line)
{
    QList<double> result;
    result.reserve(line.size());
    double total = 0;
    // The first entry is 0 and the list never decreases, which the binary search in LineWalker
    // relies on.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i > 0)
            total += distance(line[i - 1], line[i]);
        result.append(total);
    }
    return result;
}

QPointF pointAt(const Polyline &line, double s, QPointF *direction)
{
    // An empty line gives (0, 0) and leaves direction unwritten.
    if (line.isEmpty())
        return {};
    if (line.size() == 1) {
        if (direction)
            *direction = QPointF(1, 0);
        return line.first();
    }
    double walked = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const double seg = distance(line[i - 1], line[i]);
        // The second test makes the last segment take any s past the end, and the clamp below puts
        // it at the last vertex. Example: for (0,0),(10,0),(10,10) and s = 15, the first segment
        // ends at 10, so the second gives t = 0.5, the point (10,5) and direction (0,1).
        if (walked + seg >= s || i == line.size() - 1) {
            const double t = seg > 0 ? std::clamp((s - walked) / seg, 0.0, 1.0) : 0.0;
            if (direction)
                *direction = unit(line[i] - line[i - 1]);
            return line[i - 1] + (line[i] - line[i - 1]) * t;
        }
        walked += seg;
    }
    return line.last();
}

Polyline subLine(const Polyline &line, double s0, double s1)
{
    if (s1 < s0)
        return reversed(subLine(line, s1, s0));
    Polyline out;
    // Lines of fewer than two points come back unchanged, whatever s0 and s1 are.
    if (line.size() < 2)
        return line;
    out.append(pointAt(line, s0));
    double walked = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        walked += distance(line[i - 1], line[i]);
        // Only vertices strictly between s0 and s1 are kept; a vertex exactly at either end is
        // already supplied by the interpolated end points.
        if (walked > s0 && walked < s1)
            out.append(line[i]);
    }
    const QPointF end = pointAt(line, s1);
    // The end is skipped when it repeats the last point, except when only the start is there, so
    // every result has at least two points, even when s0 equals s1.
    if (distance(out.last(), end) > 1e-6 || out.size() == 1)
        out.append(end);
    return out;
}

Polyline reversed(const Polyline &line)
{
    Polyline out(line.rbegin(), line.rend());
    return out;
}

Polyline densify(const Polyline &line, double step)
{
    Polyline out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i > 0) {
            const double seg = distance(line[i - 1], line[i]);
            // Inserts parts - 1 evenly spaced points: a 25 m segment with step 10 gives parts 3
            // and new points at 1/3 and 2/3, about 8.3 m apart. A zero-length segment gets none.
            const int parts = static_cast<int>(std::ceil(seg / step));
            for (int k = 1; k < parts; ++k)
                out.append(line[i - 1] + (line[i] - line[i - 1]) * (static_cast<double>(k) / parts));
        }
        out.append(line[i]);
    }
    return out;
}

Polyline dropShortSegments(const Polyline &line, double minGap)
{
    if (line.size() < 3)
        return line;
    Polyline out{line.first()};
    for (qsizetype i = 1; i + 1 < line.size(); ++i) {
        // Distances are measured to the last kept vertex, so a run of tiny steps collapses until
        // the gap reaches minGap.
        if (distance(out.last(), line[i]) >= minGap)
            out.append(line[i]);
    }
    // An interior vertex too close to the end is removed instead of the end. The first vertex is
    // never removed, because of the size check.
    if (out.size() > 1 && distance(out.last(), line.last()) < minGap)
        out.removeLast();
    out.append(line.last());
    return out;
}

Polyline offset(const Polyline &line, double d)
{
    Polyline out;
    const qsizetype n = line.size();
    if (n < 2)
        return line;
    for (qsizetype i = 0; i < n; ++i) {
        QPointF normal;
        // At the ends only the single adjacent segment gives the normal.
        if (i == 0) {
            normal = rightNormal(unit(line[1] - line[0]));
        } else if (i == n - 1) {
            normal = rightNormal(unit(line[n - 1] - line[n - 2]));
        } else {
            const QPointF n1 = rightNormal(unit(line[i] - line[i - 1]));
            const QPointF n2 = rightNormal(unit(line[i + 1] - line[i]));
            QPointF mid = n1 + n2;
            const double l = length(mid);
            // On a full reversal the two normals cancel, and the first one is used alone.
            if (l < 1e-9) {
                normal = n1;
            } else {
                mid /= l;
                // Mitre length 1/cos(half angle), capped so that sharp turns do not spike.
                const double c = std::max(dot(mid, n1), 0.5);
                normal = mid / c;
            }
        }
        out.append(line[i] + normal * d);
    }
    return out;
}

Polyline smoothLine(const Polyline &line, int iterations)
{
    Polyline current = line;
    for (int it = 0; it < iterations && current.size() > 2; ++it) {
        Polyline next{current.first()};
        for (qsizetype i = 0; i + 1 < current.size(); ++i) {
            const QPointF a = current[i], b = current[i + 1];
            // The first segment skips its quarter point and the last segment its three-quarter
            // point, so both ends stay fixed. Each pass turns n points into 2n - 2.
            if (i > 0)
                next.append(a * 0.75 + b * 0.25);
            if (i + 2 < current.size())
                next.append(a * 0.25 + b * 0.75);
        }
        next.append(current.last());
        current = next;
    }
    return current;
}

Ring smoothRing(const Ring &ring, int iterations)
{
    Ring current = ring;
    for (int it = 0; it < iterations && current.size() > 2; ++it) {
        Ring next;
        for (qsizetype i = 0; i < current.size(); ++i) {
            // The modulo closes the ring over its stored-open last edge. Each pass doubles the
            // vertex count.
            const QPointF a = current[i], b = current[(i + 1) % current.size()];
            next.append(a * 0.75 + b * 0.25);
            next.append(a * 0.25 + b * 0.75);
        }
        current = next;
    }
    return current;
}

bool pointInRing(const QPointF &p, const Ring &ring)
{
    // The whole ring is converted on every call.
    return PointInPolygon(toGis(p), toGis(ring));
}

QRectF bounds(const QList<QPointF> &points)
{
    // An empty list gives a null rectangle without asking the map.
    if (points.isEmpty())
        return {};
    const TGisRect box = BoundsOf(toGis(points));
    return QRectF(QPointF(box.Left(), box.Bottom()), QPointF(box.Right(), box.Top()));
}

QPointF centroid(const Ring &ring)
{
    return fromGis(RingCentroid(toGis(ring)));
}

double distanceToLine(const QPointF &p, const Polyline &line, double *atS)
{
    // The maximum start lets the first segment always win. A one-point line is measured directly.
    // An empty line returns the maximum with atS 0.
    double best = std::numeric_limits<double>::max();
    double walked = 0;
    double bestS = 0;
    if (line.size() == 1) {
        best = distance(p, line[0]);
    }
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const QPointF ab = b - a;
        const double l2 = dot(ab, ab);
        const double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
        const double d = distance(p, a + ab * t);
        if (d < best) {
            best = d;
            // Strict less-than keeps the earlier segment on a tie, such as a point nearest a
            // shared vertex.
            bestS = walked + t * std::sqrt(l2);
        }
        walked += std::sqrt(l2);
    }
    if (atS)
        *atS = bestS;
    return best;
}

std::optional<QPointF> segmentCrossing(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                                       double *t, double *u)
{
    const TGisSegmentIntersection crossing =
        SegmentIntersection(TGisSegment{toGis(a), toGis(b)}, TGisSegment{toGis(c), toGis(d)});
    // With no crossing, t and u are left unwritten.
    if (!crossing.Found)
        return std::nullopt;
    if (t)
        *t = crossing.T;
    if (u)
        *u = crossing.U;
    return fromGis(crossing.Point);
}

QList<Crossing> crossings(const Polyline &first, const Polyline &second, bool firstClosed, bool secondClosed)
{
    QList<Crossing> result;
    Polyline a = first, b = second;
    // Repeating the first point adds the closing edge of a ring.
    if (firstClosed && !a.isEmpty())
        a.append(a.first());
    if (secondClosed && !b.isEmpty())
        b.append(b.first());
    const QList<double> sa = arcLengths(a), sb = arcLengths(b);
    // The bounds of the second line, padded by a metre, only skip segments of the first line that
    // cannot reach it. They do not change which crossings are found.
    const QRectF bb = bounds(b).adjusted(-1, -1, 1, 1);
    for (qsizetype i = 1; i < a.size(); ++i) {
        const QRectF segBox = QRectF(a[i - 1], a[i]).normalized().adjusted(-1, -1, 1, 1);
        if (!segBox.intersects(bb))
            continue;
        for (qsizetype j = 1; j < b.size(); ++j) {
            double t = 0, u = 0;
            if (const auto p = segmentCrossing(a[i - 1], a[i], b[j - 1], b[j], &t, &u)) {
                Crossing c;
                c.point = *p;
                // Arc lengths are interpolated between the vertex lengths by the segment
                // parameters.
                c.s1 = sa[i - 1] + t * (sa[i] - sa[i - 1]);
                c.s2 = sb[j - 1] + u * (sb[j] - sb[j - 1]);
                // A crossing exactly at a shared vertex is found twice.
                bool dup = false;
                for (const Crossing &o : result) {
                    // Any crossing within 0.01 m of one already kept is dropped, including a
                    // distinct one that close.
                    if (distance(o.point, c.point) < 0.01)
                        dup = true;
                }
                if (!dup)
                    result.append(c);
            }
        }
    }
    // Ordered along the first line; std::sort is not stable, so crossings with equal s1 have no
    // fixed order.
    std::sort(result.begin(), result.end(), [](const Crossing &x, const Crossing &y) { return x.s1 < y.s1; });
    return result;
}

namespace {

// Points along a line by arc length, found by binary search over the vertices.
class LineWalker
{
public:
    // Holds a reference to the line, so the walker must not outlive it. In clipLine both live in
    // the same scope.
    explicit LineWalker(const Polyline &line) : m_line(line), m_lengths(arcLengths(line)) {}
    double total() const { return m_lengths.isEmpty() ? 0 : m_lengths.last(); }
    QPointF at(double s) const
    {
        if (m_line.size() < 2)
            return m_line.value(0);
        // lower_bound finds the first vertex at or past s. The clamp to 1..size-1 sends s <= 0 to
        // the first segment and s past the end to the last. Example: lengths 0, 10, 20 and s = 15
        // give i = 2 and t = 0.5.
        const auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), s);
        qsizetype i = std::clamp<qsizetype>(it - m_lengths.begin(), 1, m_line.size() - 1);
        const double seg = m_lengths[i] - m_lengths[i - 1];
        const double t = seg > 0 ? std::clamp((s - m_lengths[i - 1]) / seg, 0.0, 1.0) : 0.0;
        return m_line[i - 1] + (m_line[i] - m_line[i - 1]) * t;
    }

private:
    const Polyline &m_line;
    QList<double> m_lengths;
};

} // namespace

QList<Polyline> clipLine(const Polyline &line, const std::function<bool(const QPointF &)> &inside,
                         double step, double minLength, double tolerance)
{
    QList<Polyline> pieces;
    const LineWalker walker(line);
    const double total = walker.total();
    if (total <= 0)
        return pieces;
    // At least two samples, so both ends are tested. A total of 25 with step 10 gives ceil(2.5) +
    // 1 = 4 samples, at 0, 8.3, 16.7 and 25.
    const int samples = std::max(2, static_cast<int>(std::ceil(total / step)) + 1);
    QList<double> positions;
    QList<bool> states;
    for (int i = 0; i < samples; ++i) {
        const double s = total * i / (samples - 1);
        positions.append(s);
        states.append(inside(walker.at(s)));
    }
    auto refine = [&](double lo, double hi, bool loInside) {
        // Finds the boundary between lo and hi, lo having state loInside.
        while (hi - lo > tolerance) {
            const double mid = (lo + hi) / 2;
            if (inside(walker.at(mid)) == loInside)
                lo = mid;
            else
                hi = mid;
        }
        // Bisection keeps lo on the loInside side. Returning whichever bound is inside puts each
        // piece end just inside the region, within tolerance.
        return loInside ? lo : hi;
    };
    int i = 0;
    while (i < samples) {
        if (!states[i]) {
            ++i;
            continue;
        }
        double start = positions[i];
        // A piece starting at the first sample keeps start 0 with no refining; likewise one
        // reaching the last sample ends at the total.
        if (i > 0)
            start = refine(positions[i - 1], positions[i], false);
        int j = i;
        while (j + 1 < samples && states[j + 1])
            ++j;
        double end = positions[j];
        if (j + 1 < samples)
            end = refine(positions[j], positions[j + 1], true);
        // An outside stretch shorter than the sample spacing can lie between two inside samples
        // and is then missed.
        if (end - start >= minLength)
            pieces.append(subLine(line, start, end));
        i = j + 1;
    }
    return pieces;
}

Ring bufferLine(const Polyline &line, const QList<double> &halfWidths)
{
    Ring left, right;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        QPointF dir;
        if (i == 0)
            dir = line[1] - line[0];
        else if (i == n - 1)
            dir = line[n - 1] - line[n - 2];
        else
            dir = unit(line[i + 1] - line[i]) + unit(line[i] - line[i - 1]);
        const QPointF normal = rightNormal(unit(dir));
        // Vertices beyond the list reuse the last half width; an empty list means 1.
        const double w = halfWidths.value(i, halfWidths.isEmpty() ? 1.0 : halfWidths.last());
        right.append(line[i] + normal * w);
        left.append(line[i] - normal * w);
    }
    // Left side forward, then right side backward, so for an eastbound line the outline runs
    // clockwise.
    Ring out = left;
    for (qsizetype i = n - 1; i >= 0; --i)
        out.append(right[i]);
    return out;
}

Ring orientedRect(const QPointF &centre, double angle, double length, double depth)
{
    // Corners run counter-clockwise in the local frame, and rotation keeps that order.
    const Ring local{{-length / 2, -depth / 2},
                     {length / 2, -depth / 2},
                     {length / 2, depth / 2},
                     {-length / 2, depth / 2}};
    return placeShape(local, centre, angle);
}

Ring placeShape(const Ring &local, const QPointF &origin, double angle)
{
    Ring out;
    out.reserve(local.size());
    for (const QPointF &p : local)
        out.append(origin + rotate(p, angle));
    return out;
}

Ring clipByHalfPlane(const Ring &ring, const QPointF &a, const QPointF &b)
{
    Ring out;
    const QPointF dir = b - a;
    auto side = [&](const QPointF &p) { return cross(dir, p - a); };
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF &p = ring[i];
        const QPointF &q = ring[(i + 1) % ring.size()];
        const double sp = side(p), sq = side(q);
        // Points with a non-negative cross product lie left of a->b or on it, and are kept.
        if (sp >= 0)
            out.append(p);
        if ((sp >= 0) != (sq >= 0)) {
            // The parameter where the side value reaches zero. Example: sp = 2 and sq = -1 give t
            // = 2/3. A ring entirely on the right gives an empty result.
            const double t = sp / (sp - sq);
            out.append(p + (q - p) * t);
        }
    }
    return out;
}

Wave::Wave(QList<double> wavelengths, QList<double> amplitudes, QList<double> phases, QList<double> angles)
    : m_wavelengths(std::move(wavelengths)), m_amplitudes(std::move(amplitudes)), m_phases(std::move(phases)),
      m_angles(std::move(angles))
{}

double Wave::operator()(const QPointF &p) const
{
    double sum = 0;
    for (qsizetype i = 0; i < m_wavelengths.size(); ++i) {
        // Projects the point onto the direction angle, so each term is a plane wave with crests
        // across that direction.
        const double along = p.x() * std::cos(m_angles[i]) + p.y() * std::sin(m_angles[i]);
        // The loop runs over the wavelengths, and the other lists are indexed the same way. A
        // default-constructed wave is 0 everywhere.
        sum += m_amplitudes[i] * std::sin(2 * M_PI * along / m_wavelengths[i] + m_phases[i]);
    }
    return sum;
}

double Wave::operator()(double t) const
{
    double sum = 0;
    for (qsizetype i = 0; i < m_wavelengths.size(); ++i)
        sum += m_amplitudes[i] * std::sin(2 * M_PI * t / m_wavelengths[i] + m_phases[i]);
    return sum;
}

} // namespace gencity::geo
