#include "map/GisGeometry.h"

#include <algorithm>
#include <cmath>

TGisPoint MakePoint(double vertical, double horizontal)
{
    return TGisPoint{vertical, horizontal};
}

TGisPoint ZeroPoint()
{
    return TGisPoint{};
}

TGisRect MakeRect(const TGisPoint &corner1, const TGisPoint &corner2)
{
    return TGisRect{corner1, corner2};
}

TGisRect MakeRectFromSides(double top, double left, double bottom, double right)
{
    return TGisRect{MakePoint(top, left), MakePoint(bottom, right)};
}

bool PointsEqual(const TGisPoint &a, const TGisPoint &b)
{
    return std::fabs(a.X - b.X) <= GisPointTolerance && std::fabs(a.Y - b.Y) <= GisPointTolerance;
}

bool RectsEqual(const TGisRect &r, const TGisRect &s)
{
    return PointsEqual(r.TopLeft, s.TopLeft) && PointsEqual(r.BottomRight, s.BottomRight);
}

bool IsZeroPoint(const TGisPoint &p)
{
    return PointsEqual(p, ZeroPoint());
}

bool IsZeroRect(const TGisRect &r)
{
    return RectsEqual(r, TGisRect{});
}

bool PointArraysEqual(const TGisPointArray &a, const TGisPointArray &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), PointsEqual);
}

double Distance(const TGisPoint &a, const TGisPoint &b)
{
    const double dv = b.X - a.X;
    const double dh = b.Y - a.Y;
    return std::sqrt(dv * dv + dh * dh);
}

double Azimuth(const TGisPoint &a, const TGisPoint &b)
{
    double angle = std::atan2(b.Y - a.Y, b.X - a.X);
    if (angle < 0)
        angle += GisFullTurn;
    return angle;
}

double VertexAngle(const TGisPoint &a, const TGisPoint &v, const TGisPoint &b)
{
    double angle = Azimuth(v, a) - Azimuth(v, b);
    if (angle < 0)
        angle += GisFullTurn;
    return angle;
}

TGisPoint PointAtAzimuth(const TGisPoint &origin, double distance, double azimuth)
{
    if (azimuth < 0)
        azimuth += GisFullTurn;
    return MakePoint(origin.X + std::cos(azimuth) * distance, origin.Y + std::sin(azimuth) * distance);
}

TGisPoint PointTowards(const TGisPoint &a, const TGisPoint &b, double distance)
{
    return PointAtAzimuth(a, distance, Azimuth(a, b));
}

TGisPoint PointAtOffsetAngle(const TGisPoint &a, const TGisPoint &b, double tilt, double distance,
                             double turn)
{
    if (tilt != 0)
        distance = std::cos(tilt) * distance;
    return PointAtAzimuth(a, distance, Azimuth(a, b) + turn);
}

TGisPoint Midpoint(const TGisPoint &a, const TGisPoint &b)
{
    return MakePoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
}

TGisPoint RectCenter(const TGisRect &r)
{
    return MakePoint(r.Top() - (r.Top() - r.Bottom()) / 2, r.Left() + (r.Right() - r.Left()) / 2);
}

TGisSize RectSize(const TGisRect &r)
{
    return TGisSize{r.Right() - r.Left(), r.Top() - r.Bottom()};
}

TGisRect ExtendRect(const TGisRect &r, const TGisPoint &p)
{
    return MakeRectFromSides(std::max(r.Top(), p.X), std::min(r.Left(), p.Y), std::min(r.Bottom(), p.X),
                             std::max(r.Right(), p.Y));
}

TGisRect UnionRect(const TGisRect &r, const TGisRect &s)
{
    return ExtendRect(ExtendRect(r, s.TopLeft), s.BottomRight);
}

TGisRect BoundsOf(const TGisPointArray &points)
{
    if (points.empty())
        return TGisRect{};
    TGisRect bounds{points.front(), points.front()};
    for (const TGisPoint &p : points)
        bounds = ExtendRect(bounds, p);
    return bounds;
}

TGisPointArray RectCorners(const TGisRect &r, bool two)
{
    if (two)
        return {r.TopLeft, r.BottomRight};
    return {r.TopLeft, MakePoint(r.Top(), r.Right()), r.BottomRight, MakePoint(r.Bottom(), r.Left())};
}

bool PointInBox(const TGisPoint &a, const TGisPoint &b, const TGisPoint &p)
{
    return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
           p.Y <= std::max(a.Y, b.Y);
}

namespace {

// The four sides of a rectangle, each from one corner to the next clockwise.
std::vector<TGisSegment> RectSides(const TGisRect &r)
{
    const TGisPointArray c = RectCorners(r, false);
    return {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
}

bool AnyCornerInBox(const TGisRect &of, const TGisRect &box)
{
    // The corners as RectCorners gives them, without making an array: this runs for every object
    // of every paint.
    const TGisPoint corners[] = {of.TopLeft, MakePoint(of.Top(), of.Right()), of.BottomRight,
                                 MakePoint(of.Bottom(), of.Left())};
    for (const TGisPoint &corner : corners) {
        if (PointInBox(box.TopLeft, box.BottomRight, corner))
            return true;
    }
    return false;
}

} // namespace

bool BoxesIntersect(const TGisRect &r, const TGisRect &s)
{
    if (!(r.Top() >= s.Bottom() && r.Bottom() <= s.Top() && r.Left() <= s.Right() && r.Right() >= s.Left()))
        return false;
    if (AnyCornerInBox(s, r) || AnyCornerInBox(r, s))
        return true;
    for (const TGisSegment &side : RectSides(r)) {
        for (const TGisSegment &other : RectSides(s)) {
            if (LineIntersection(side, other).Code == 1)
                return true;
        }
    }
    return false;
}

void AppendPoint(TGisPointArray &points, const TGisPoint &p)
{
    points.push_back(p);
}

int InsertPointAt(TGisPointArray &points, const TGisPoint &p, int index)
{
    const int length = static_cast<int>(points.size());
    if (index < 0) {
        // Counting from the end: -1 is the place after the last point.
        index %= length + 1;
        if (index < 0)
            index += length + 1;
    }
    index = std::min(index, length);
    points.insert(points.begin() + index, p);
    return index;
}

int DeletePoints(TGisPointArray &points, int index, int count)
{
    const int length = static_cast<int>(points.size());
    if (length == 0 || index >= length || count <= 0)
        return 0;
    if (index < 0) {
        index %= length;
        if (index < 0)
            index += length;
    }
    count = std::min(count, length - index);
    points.erase(points.begin() + index, points.begin() + index + count);
    return count;
}

TGisPointArray ReversePoints(const TGisPointArray &points)
{
    return TGisPointArray(points.rbegin(), points.rend());
}

void RemoveDuplicateVertices(TGisPointArray &points)
{
    // The rule walks the ring from its first vertex and starts again after each spike; everything
    // before the spike is clean then, so one pass with a stack of surviving vertices gives the same
    // result. A run of equal vertices keeps its last one and stays open until the vertex after it
    // arrives: when that one equals the vertex before the run, the run was an out-and-back spike and
    // goes, and the two equal vertices around it form a new run. Before the first vertex lies the
    // last one of the ring, which the walk has not reached yet; the closing edge is settled at the
    // end, as the walk settles it when it arrives there.
    struct Survivor
    {
        std::size_t Index;
        bool Run; // stands for two or more equal vertices whose fate is open
    };
    const std::size_t n = points.size();
    if (n == 0)
        return;
    std::vector<Survivor> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TGisPoint &p = points[i];
        for (;;) {
            if (kept.empty()) {
                kept.push_back({i, false});
                break;
            }
            Survivor &top = kept.back();
            if (PointsEqual(points[top.Index], p)) {
                top = {i, true};
                break;
            }
            if (top.Run) {
                const TGisPoint &before =
                    kept.size() >= 2 ? points[kept[kept.size() - 2].Index] : points[n - 1];
                if (PointsEqual(before, p)) {
                    kept.pop_back();
                    continue; // p may now repeat the new top
                }
                top.Run = false;
            }
            kept.push_back({i, false});
            break;
        }
    }

    // The survivors from kept[first] to kept[last - 1] form the ring; both ends may still go.
    std::size_t first = 0;
    std::size_t last = kept.size();
    const auto at = [&](std::size_t k) -> const TGisPoint & { return points[kept[k].Index]; };
    for (;;) {
        if (last - first <= 1) {
            first = last; // a lone vertex is its own neighbour
            break;
        }
        if (kept[last - 1].Run) {
            // The run at the end meets the first vertex across the closing edge.
            if (PointsEqual(at(last - 2), at(first))) {
                --last;
                continue;
            }
            kept[last - 1].Run = false;
        }
        if (!PointsEqual(at(last - 1), at(first)))
            break;
        // Equal vertices on both ends of the closing edge.
        if (last - first == 2 || PointsEqual(at(last - 2), at(first + 1))) {
            --last;
            ++first;
            continue;
        }
        --last; // the first vertex stays
        break;
    }

    // Survivors keep their order; the array is compacted in place.
    std::size_t out = 0;
    for (std::size_t k = first; k < last; ++k)
        points[out++] = points[kept[k].Index];
    points.resize(out);
}

TGisRingOrientation RingOrientation(const TGisPointArray &points)
{
    TGisRingOrientation result;
    if (points.size() < 3)
        return result;
    TGisPointArray ring = points;
    RemoveDuplicateVertices(ring);
    const std::size_t n = ring.size();
    // A ring that collapsed to fewer than three distinct vertices has no orientation.
    if (n < 3)
        return result;
    double sum1 = 0;
    double sum2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TGisPoint &prev = ring[i == 0 ? n - 1 : i - 1];
        const TGisPoint &next = ring[i + 1 == n ? 0 : i + 1];
        const double angle = VertexAngle(prev, ring[i], next);
        sum1 += angle;
        sum2 += GisFullTurn - angle;
    }
    const double expected = static_cast<double>(n - 2) * GisPi;
    result.Clockwise = std::fabs(sum1 - expected) <= GisAngleTolerance;
    result.Valid = result.Clockwise || std::fabs(sum2 - expected) <= GisAngleTolerance;
    return result;
}

bool PointInPolygon(const TGisPoint &p, const TGisPointArray &ring)
{
    // Crossings of the ray from p towards larger vertical values. Each edge is half-open in the
    // horizontal: an end level with p counts as lying beyond it, so a vertex on the ray is counted
    // once where the outline passes through it and not at all (or twice) where it only touches.
    const std::size_t n = ring.size();
    int crossings = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TGisPoint &a = ring[i];
        const TGisPoint &b = ring[i + 1 == n ? 0 : i + 1];
        if ((a.Y >= p.Y) == (b.Y >= p.Y))
            continue; // level edges and edges wholly on one side
        // The end level with p is where the edge meets the ray; elsewhere the crossing is computed.
        double vertical;
        if (a.Y == p.Y)
            vertical = a.X;
        else if (b.Y == p.Y)
            vertical = b.X;
        else
            vertical = a.X + (p.Y - a.Y) / (b.Y - a.Y) * (b.X - a.X);
        if (vertical >= p.X)
            ++crossings;
    }
    const TGisRect bounds = BoundsOf(ring);
    if (!PointInBox(bounds.TopLeft, bounds.BottomRight, p))
        return false;
    return crossings % 2 == 1;
}

double SignedArea(const TGisPointArray &ring)
{
    // The shoelace sum with the horizontal as the first axis, so that counter-clockwise counts positive.
    const std::size_t n = ring.size();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TGisPoint &a = ring[i];
        const TGisPoint &b = ring[i + 1 == n ? 0 : i + 1];
        sum += a.Y * b.X - b.Y * a.X;
    }
    return sum / 2;
}

TGisPoint RingCentroid(const TGisPointArray &ring)
{
    const std::size_t n = ring.size();
    if (n == 0)
        return ZeroPoint();
    const double area = SignedArea(ring);
    if (std::fabs(area) < 1e-9) {
        double vertical = 0;
        double horizontal = 0;
        for (const TGisPoint &p : ring) {
            vertical += p.X;
            horizontal += p.Y;
        }
        return MakePoint(vertical / static_cast<double>(n), horizontal / static_cast<double>(n));
    }
    double vertical = 0;
    double horizontal = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TGisPoint &p = ring[i];
        const TGisPoint &q = ring[i + 1 == n ? 0 : i + 1];
        const double f = p.Y * q.X - q.Y * p.X;
        horizontal += (p.Y + q.Y) * f;
        vertical += (p.X + q.X) * f;
    }
    return MakePoint(vertical / (6 * area), horizontal / (6 * area));
}

TGisLineEquation LineEquation(const TGisPoint &a, const TGisPoint &b)
{
    TGisLineEquation line;
    if (std::fabs(a.X - b.X) < GisPointTolerance) {
        line.Form = TGisLineForm::ConstantVertical;
        line.Constant = b.X;
    } else {
        line.Form = TGisLineForm::Slope;
        line.K = (a.Y - b.Y) / (a.X - b.X);
        line.D = b.Y - line.K * b.X;
    }
    return line;
}

TGisLineCrossing LineIntersection(const TGisSegment &s1, const TGisSegment &s2)
{
    const TGisLineEquation e1 = LineEquation(s1.Start, s1.End);
    const TGisLineEquation e2 = LineEquation(s2.Start, s2.End);
    const bool constant1 = e1.Form == TGisLineForm::ConstantVertical;
    const bool constant2 = e2.Form == TGisLineForm::ConstantVertical;
    TGisLineCrossing crossing;
    if ((constant1 && constant2) || (!constant1 && !constant2 && e1.K == e2.K))
        return crossing;
    if (constant1) {
        crossing.Point.X = e1.Constant;
        crossing.Point.Y = e2.K * crossing.Point.X + e2.D;
    } else if (constant2) {
        crossing.Point.X = e2.Constant;
        crossing.Point.Y = e1.K * crossing.Point.X + e1.D;
    } else {
        crossing.Point.X = (e2.D - e1.D) / (e1.K - e2.K);
        crossing.Point.Y = e1.K * crossing.Point.X + e1.D;
    }
    const bool on1 = PointInBox(s1.Start, s1.End, crossing.Point);
    const bool on2 = PointInBox(s2.Start, s2.End, crossing.Point);
    crossing.Code = on1 && on2 ? 1 : on1 ? 2 : on2 ? 3 : 0;
    return crossing;
}

TGisSegmentIntersection SegmentIntersection(const TGisSegment &s1, const TGisSegment &s2)
{
    const double rv = s1.End.X - s1.Start.X;
    const double rh = s1.End.Y - s1.Start.Y;
    const double sv = s2.End.X - s2.Start.X;
    const double sh = s2.End.Y - s2.Start.Y;
    const double denominator = rv * sh - rh * sv;
    if (std::fabs(denominator) < 1e-12)
        return {};
    const double qv = s2.Start.X - s1.Start.X;
    const double qh = s2.Start.Y - s1.Start.Y;
    const double t = (qv * sh - qh * sv) / denominator;
    const double u = (qv * rh - qh * rv) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return {};
    return {true, t, u, MakePoint(s1.Start.X + rv * t, s1.Start.Y + rh * t)};
}

bool PointOnLine(const TGisPoint &p, const TGisPoint &a, const TGisPoint &b)
{
    const TGisLineEquation line = LineEquation(a, b);
    if (line.Form == TGisLineForm::ConstantVertical)
        return std::fabs(p.X - line.Constant) <= GisPointTolerance;
    return std::fabs(p.Y - (line.K * p.X + line.D)) <= GisPointTolerance;
}

TGisClippedSegment ClipSegmentToRect(const TGisRect &rect, const TGisSegment &segment)
{
    const bool startInside = PointInBox(rect.TopLeft, rect.BottomRight, segment.Start);
    const bool endInside = PointInBox(rect.TopLeft, rect.BottomRight, segment.End);
    if (startInside && endInside)
        return TGisClippedSegment{2, segment};

    const TGisPointArray c = RectCorners(rect, false); // TL, TR, BR, BL
    const TGisSegment sides[] = {{c[0], c[3]}, {c[3], c[2]}, {c[2], c[1]}, {c[1], c[0]}};
    TGisPointArray crossings;
    for (const TGisSegment &side : sides) {
        const TGisLineCrossing crossing = LineIntersection(segment, side);
        if (crossing.Code == 1)
            crossings.push_back(crossing.Point);
    }
    if (crossings.empty())
        return TGisClippedSegment{};

    TGisSegment clipped{crossings.front(), crossings.front()};
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        if (!PointsEqual(crossings[i], clipped.Start)) {
            clipped.End = crossings[i];
            break;
        }
    }
    if (startInside)
        clipped.Start = segment.Start;
    if (endInside)
        clipped.End = segment.End;
    return TGisClippedSegment{1, clipped};
}

TGisLineCrossings InsertLineCrossings(const TGisPointArray &points, const TGisSegment &line, bool open)
{
    TGisLineCrossings result;
    const std::size_t n = points.size();
    result.Points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        result.Points.push_back(points[i]);
        if (open && i + 1 == n)
            break;
        const TGisSegment edge{points[i], points[i + 1 == n ? 0 : i + 1]};
        const TGisLineCrossing crossing = LineIntersection(edge, line);
        if (crossing.Code == 1 || crossing.Code == 2) {
            ++result.Count;
            if (!PointsEqual(crossing.Point, edge.Start) && !PointsEqual(crossing.Point, edge.End))
                result.Points.push_back(crossing.Point);
        }
    }
    return result;
}

TGisPointArray SegmentCrossings(const TGisPointArray &ring, const TGisSegment &segment)
{
    TGisPointArray result;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TGisSegment edge{ring[i], ring[i + 1 == n ? 0 : i + 1]};
        const TGisLineCrossing crossing = LineIntersection(edge, segment);
        if (crossing.Code == 1)
            result.push_back(crossing.Point);
    }
    return result;
}

TGisSplitParts SplitByLine(const TGisPointArray &points, const TGisSegment &line, bool open)
{
    TGisSplitParts parts;
    const TGisLineCrossings withCrossings = InsertLineCrossings(points, line, open);
    auto isRight = [&line](const TGisPoint &p) {
        const double angle = VertexAngle(line.Start, line.End, p);
        return angle > 0 && angle < GisPi;
    };
    if (withCrossings.Count > 0) {
        for (const TGisPoint &p : withCrossings.Points) {
            if (PointOnLine(p, line.Start, line.End)) {
                parts.Left.push_back(p);
                parts.Right.push_back(p);
            } else if (isRight(p)) {
                parts.Right.push_back(p);
            } else {
                parts.Left.push_back(p);
            }
        }
        return parts;
    }
    for (const TGisPoint &p : points) {
        if (PointOnLine(p, line.Start, line.End))
            continue;
        if (isRight(p))
            parts.Right = points;
        else
            parts.Left = points;
        break;
    }
    return parts;
}

namespace {

constexpr double Clearance = 10; // map units, far beyond the point tolerance and rounding

// Every point lies on the inner side of side k of the rectangle (0 top, 1 right, 2 bottom, 3 left),
// clear of its line by more than the point tolerance. The side's line then crosses no edge within
// the edge's box (a crossing lies on the line in the coordinate across it) and no point lies on
// it, so cutting at that side leaves the points as they are.
bool ClearOfSide(const TGisRect &rect, const TGisPointArray &points, int k)
{
    switch (k) {
    case 0:
        return std::all_of(points.begin(), points.end(),
                           [limit = rect.Top() - Clearance](const TGisPoint &p) { return p.X < limit; });
    case 1:
        return std::all_of(points.begin(), points.end(),
                           [limit = rect.Right() - Clearance](const TGisPoint &p) { return p.Y < limit; });
    case 2:
        return std::all_of(points.begin(), points.end(),
                           [limit = rect.Bottom() + Clearance](const TGisPoint &p) { return p.X > limit; });
    default:
        return std::all_of(points.begin(), points.end(),
                           [limit = rect.Left() + Clearance](const TGisPoint &p) { return p.Y > limit; });
    }
}

} // namespace

TGisPointArray ClipToRect(const TGisRect &rect, const TGisPointArray &points, bool open)
{
    const TGisPointArray c = RectCorners(rect, false); // TL, TR, BR, BL
    // Each directed side has the inside on its right.
    const TGisSegment sides[] = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
    // The inner side of each side is known only for a rectangle with its corners the right way round.
    const bool proper = rect.Top() > rect.Bottom() && rect.Right() > rect.Left();
    TGisPointArray result = points;
    for (int k = 0; k < 4; ++k) {
        if (proper && ClearOfSide(rect, result, k))
            continue;
        result = SplitByLine(result, sides[k], open).Right;
        if (result.empty())
            break;
    }
    return result;
}

namespace {

double MeanSegmentLength(const TGisPointArray &points)
{
    double sum = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        sum += Distance(points[i], points[i + 1]);
    return sum / static_cast<double>(points.size() - 1);
}

} // namespace

TGisPointArray LabelSegments(const TGisPointArray &points, const TGisRect &rect)
{
    if (points.size() < 2)
        return {};

    TGisPointArray line = points;
    if (!IsZeroRect(rect)) {
        TGisPointArray clipped;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const TGisClippedSegment part = ClipSegmentToRect(rect, TGisSegment{line[i], line[i + 1]});
            if (part.Code == 0)
                continue;
            if (clipped.empty() || !PointsEqual(clipped.back(), part.Segment.Start))
                clipped.push_back(part.Segment.Start);
            clipped.push_back(part.Segment.End);
        }
        line = std::move(clipped);
    }

    if (line.size() >= 2) {
        // Thin out runs of short segments.
        const double threshold = GisLabelSegmentFactor * MeanSegmentLength(line);
        TGisPointArray thinned{line.front()};
        bool previousShort = false;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const bool isShort = Distance(line[i], line[i + 1]) < threshold;
            if (!isShort) {
                if (previousShort)
                    thinned.push_back(line[i]);
                thinned.push_back(line[i + 1]);
            }
            previousShort = isShort;
        }
        line = std::move(thinned);
    }

    TGisPointArray result;
    if (line.size() >= 2) {
        const double threshold = GisLabelSegmentFactor * MeanSegmentLength(line);
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            if (Distance(line[i], line[i + 1]) >= threshold) {
                result.push_back(line[i]);
                result.push_back(line[i + 1]);
            }
        }
    }
    return result;
}

double RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction != 0.5)
        return fraction < 0.5 ? floor : floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}
