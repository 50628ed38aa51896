#include "map/GisGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr double Pi = GisPi;

::testing::AssertionResult SamePoints(const TGisPointArray &actual, const TGisPointArray &expected)
{
    if (PointArraysEqual(actual, expected))
        return ::testing::AssertionSuccess();
    auto text = [](const TGisPointArray &points) {
        std::ostringstream out;
        for (const TGisPoint &p : points)
            out << '(' << p.X << ", " << p.Y << ") ";
        return out.str();
    };
    return ::testing::AssertionFailure() << "got " << text(actual) << "expected " << text(expected);
}

// The square 0..10 on both axes.
const TGisRect Square10 = MakeRectFromSides(10, 0, 0, 10);

} // namespace

TEST(GisGeometry, AzimuthRunsClockwiseFromNorth)
{
    struct Case
    {
        TGisPoint to;
        double azimuth;
    };
    const Case cases[] = {
        {MakePoint(1, 0), 0},           {MakePoint(0, 1), Pi / 2}, {MakePoint(-1, 0), Pi},
        {MakePoint(0, -1), 3 * Pi / 2}, {MakePoint(1, 1), Pi / 4}, {MakePoint(-1, -1), 5 * Pi / 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.X << ", " << c.to.Y);
        EXPECT_NEAR(Azimuth(ZeroPoint(), c.to), c.azimuth, 1e-12);
    }
    // Interior angle at a right-angled corner, measured from the second arm to the first.
    EXPECT_NEAR(VertexAngle(MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10)), Pi / 2, 1e-12);
    EXPECT_NEAR(VertexAngle(MakePoint(10, 10), MakePoint(10, 0), MakePoint(0, 0)), 3 * Pi / 2, 1e-12);
}

TEST(GisGeometry, PointsEqualWithinTolerance)
{
    EXPECT_TRUE(PointsEqual(MakePoint(0, 0), MakePoint(0.0001, 0.0001)));
    EXPECT_TRUE(PointsEqual(MakePoint(0, 0), MakePoint(-0.0001, -0.0001)));
    EXPECT_FALSE(PointsEqual(MakePoint(0, 0), MakePoint(0.00011, 0)));
    EXPECT_FALSE(PointsEqual(MakePoint(0, 0), MakePoint(0, 0.00011)));
    EXPECT_TRUE(IsZeroPoint(MakePoint(0.00005, -0.00005)));
    EXPECT_FALSE(IsZeroPoint(MakePoint(0.00011, 0)));
    EXPECT_TRUE(IsZeroRect(MakeRectFromSides(0.0001, 0, 0, -0.0001)));
    EXPECT_FALSE(IsZeroRect(MakeRectFromSides(0, 0, 0, 0.00011)));
    EXPECT_TRUE(RectsEqual(Square10, MakeRectFromSides(10.00009, 0, 0, 10)));
    EXPECT_FALSE(PointArraysEqual({MakePoint(1, 1)}, {MakePoint(1, 1), MakePoint(1, 1)}));
}

TEST(GisGeometry, PointsAlongAzimuths)
{
    EXPECT_TRUE(PointsEqual(PointAtAzimuth(MakePoint(5, 5), 10, Pi / 2), MakePoint(5, 15)));
    // A negative azimuth counts from a full turn.
    EXPECT_TRUE(PointsEqual(PointAtAzimuth(MakePoint(5, 5), 10, -Pi / 2), MakePoint(5, -5)));
    // A negative distance walks backwards.
    EXPECT_TRUE(PointsEqual(PointTowards(MakePoint(0, 0), MakePoint(0, 5), -3), MakePoint(0, -3)));
    // Turned a quarter to the left of a→b, shortened by the tilt.
    EXPECT_TRUE(PointsEqual(PointAtOffsetAngle(MakePoint(0, 0), MakePoint(10, 0), Pi / 3, 4, -Pi / 2),
                            MakePoint(0, -2)));
    EXPECT_DOUBLE_EQ(Distance(MakePoint(1, 1), MakePoint(4, 5)), 5.0);
    EXPECT_TRUE(PointsEqual(Midpoint(MakePoint(0, 2), MakePoint(4, 6)), MakePoint(2, 4)));
}

TEST(GisGeometry, Rectangles)
{
    const TGisRect r = MakeRectFromSides(8, -2, 2, 4);
    EXPECT_TRUE(PointsEqual(RectCenter(r), MakePoint(5, 1)));
    EXPECT_DOUBLE_EQ(RectSize(r).Width, 6);
    EXPECT_DOUBLE_EQ(RectSize(r).Height, 6);

    // Bounds start at the first point, not at the origin.
    EXPECT_TRUE(RectsEqual(BoundsOf({MakePoint(5, 7)}), MakeRectFromSides(5, 7, 5, 7)));
    EXPECT_TRUE(IsZeroRect(BoundsOf({})));
    EXPECT_TRUE(RectsEqual(BoundsOf({MakePoint(5, 7), MakePoint(-1, 9), MakePoint(3, -4)}),
                           MakeRectFromSides(5, -4, -1, 9)));
    EXPECT_TRUE(RectsEqual(UnionRect(r, MakeRectFromSides(20, 0, 10, 1)), MakeRectFromSides(20, -2, 2, 4)));
    // MakeRect keeps the corners as given.
    const TGisRect raw = MakeRect(MakePoint(0, 5), MakePoint(3, 1));
    EXPECT_DOUBLE_EQ(raw.Top(), 0);
    EXPECT_DOUBLE_EQ(raw.Right(), 1);

    const TGisPointArray corners = RectCorners(r, false);
    EXPECT_TRUE(SamePoints(corners, {MakePoint(8, -2), MakePoint(8, 4), MakePoint(2, 4), MakePoint(2, -2)}));
    EXPECT_TRUE(SamePoints(RectCorners(r, true), {MakePoint(8, -2), MakePoint(2, 4)}));
}

TEST(GisGeometry, BoxesIntersectAsClosedRectangles)
{
    struct Case
    {
        const char *name;
        TGisRect other;
        bool expected;
    };
    const Case cases[] = {
        {"overlapping corner", MakeRectFromSides(15, 5, 5, 15), true},
        {"inside", MakeRectFromSides(6, 4, 4, 6), true},
        {"containing", MakeRectFromSides(20, -10, -10, 20), true},
        {"cross without corners inside", MakeRectFromSides(12, 4, -2, 6), true},
        {"touching side", MakeRectFromSides(10, 10, 0, 20), true},
        {"touching corner", MakeRectFromSides(20, 10, 10, 20), true},
        {"left of it", MakeRectFromSides(10, -5, 0, -0.5), false},
        {"above it", MakeRectFromSides(20, 0, 10.5, 10), false},
        {"north-south line through it", MakeRectFromSides(20, 5, -20, 5), true},
        {"east-west line through it", MakeRectFromSides(5, -20, 5, 20), true},
        {"line beside it", MakeRectFromSides(20, 11, -20, 11), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxesIntersect(Square10, c.other), c.expected);
        EXPECT_EQ(BoxesIntersect(c.other, Square10), c.expected);
    }
}

TEST(GisGeometry, InsertAndDeleteIndices)
{
    const TGisPointArray base{MakePoint(0, 0), MakePoint(1, 1), MakePoint(2, 2)};
    const TGisPoint p = MakePoint(9, 9);
    struct InsertCase
    {
        int index;
        int expected;
    };
    // Negative indices count from the place after the last point.
    const InsertCase inserts[] = {{0, 0}, {2, 2}, {3, 3}, {100, 3}, {-1, 3}, {-2, 2}, {-4, 0}, {-5, 3}};
    for (const InsertCase &c : inserts) {
        SCOPED_TRACE(c.index);
        TGisPointArray points = base;
        EXPECT_EQ(InsertPointAt(points, p, c.index), c.expected);
        ASSERT_EQ(points.size(), 4u);
        EXPECT_TRUE(PointsEqual(points[static_cast<std::size_t>(c.expected)], p));
    }

    struct DeleteCase
    {
        int index;
        int count;
        int removed;
        TGisPointArray left;
    };
    const DeleteCase deletes[] = {
        {0, 1, 1, {MakePoint(1, 1), MakePoint(2, 2)}},
        {1, 10, 2, {MakePoint(0, 0)}},
        {3, 1, 0, base},
        {-1, 1, 1, {MakePoint(0, 0), MakePoint(1, 1)}},
        {-4, 1, 1, {MakePoint(0, 0), MakePoint(1, 1)}},
        {0, 0, 0, base},
    };
    for (const DeleteCase &c : deletes) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.count);
        TGisPointArray points = base;
        EXPECT_EQ(DeletePoints(points, c.index, c.count), c.removed);
        EXPECT_TRUE(SamePoints(points, c.left));
    }
    TGisPointArray empty;
    EXPECT_EQ(DeletePoints(empty, 0, 1), 0);
    EXPECT_TRUE(SamePoints(ReversePoints(base), {MakePoint(2, 2), MakePoint(1, 1), MakePoint(0, 0)}));
}

TEST(GisGeometry, PointInPolygonCountsCrossingsUpwards)
{
    const TGisPointArray square{MakePoint(0, 0), MakePoint(0, 10), MakePoint(10, 10), MakePoint(10, 0)};
    struct Case
    {
        TGisPoint p;
        bool inside;
    };
    const Case cases[] = {
        {MakePoint(5, 5), true},
        {MakePoint(15, 5), false},
        {MakePoint(-1, 5), false},
        // On the bounding rectangle: the crossing count decides.
        {MakePoint(10, 5), true}, // only the top edge is at or above it
        {MakePoint(0, 5), false}, // both edges count
        // At a vertex's horizontal coordinate: the larger end counts, the smaller one does not.
        {MakePoint(5, 10), false},
        {MakePoint(5, 0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.X << ", " << c.p.Y);
        EXPECT_EQ(PointInPolygon(c.p, square), c.inside);
    }

    // A U shape: the notch between the arms is outside.
    const TGisPointArray u{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 3),  MakePoint(3, 3),
                           MakePoint(3, 7), MakePoint(10, 7), MakePoint(10, 10), MakePoint(0, 10)};
    EXPECT_TRUE(PointInPolygon(MakePoint(8, 1.5), u));
    EXPECT_TRUE(PointInPolygon(MakePoint(1.5, 5), u));
    EXPECT_FALSE(PointInPolygon(MakePoint(8, 5), u));
    EXPECT_FALSE(PointInPolygon(MakePoint(5, 5), {}));
}

TEST(GisGeometry, LineIntersectionCodes)
{
    const TGisSegment diagonal{MakePoint(0, 0), MakePoint(10, 10)};
    const TGisSegment anti{MakePoint(0, 10), MakePoint(10, 0)};
    const TGisSegment shortDiagonal{MakePoint(0, 0), MakePoint(2, 2)};
    const TGisSegment shortAnti{MakePoint(0, 10), MakePoint(2, 8)};

    TGisLineCrossing c = LineIntersection(diagonal, anti);
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Point, MakePoint(5, 5)));
    EXPECT_EQ(LineIntersection(shortDiagonal, anti).Code, 3);
    EXPECT_EQ(LineIntersection(anti, shortDiagonal).Code, 2);
    EXPECT_EQ(LineIntersection(shortDiagonal, shortAnti).Code, 0);

    // Parallel lines never cross, also identical ones.
    EXPECT_LT(LineIntersection(diagonal, TGisSegment{MakePoint(0, 1), MakePoint(5, 6)}).Code, 0);
    EXPECT_LT(LineIntersection(diagonal, diagonal).Code, 0);
    EXPECT_LT(LineIntersection(TGisSegment{MakePoint(1, 0), MakePoint(1, 5)},
                               TGisSegment{MakePoint(2, 0), MakePoint(2, 5)})
                  .Code,
              0);

    // A constant-vertical line against a slope one.
    c = LineIntersection(TGisSegment{MakePoint(4, -10), MakePoint(4, 10)}, diagonal);
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Point, MakePoint(4, 4)));

    EXPECT_TRUE(PointOnLine(MakePoint(7, 7.00005), MakePoint(0, 0), MakePoint(10, 10)));
    EXPECT_FALSE(PointOnLine(MakePoint(7, 7.001), MakePoint(0, 0), MakePoint(10, 10)));
    EXPECT_TRUE(PointOnLine(MakePoint(3.00005, 99), MakePoint(3, 0), MakePoint(3, 1)));
}

TEST(GisGeometry, ClipSegmentToRect)
{
    // Crossing completely from east to west: the crossings come in side order, left side first.
    TGisClippedSegment c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(5, 15), MakePoint(5, -5)});
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(5, 0)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(5, 10)));

    // From south to north: bottom side first, then top.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(-5, 3), MakePoint(15, 3)});
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(0, 3)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(10, 3)));

    // Inside: unchanged.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(2, 3), MakePoint(8, 9)});
    EXPECT_EQ(c.Code, 2);
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(8, 9)));

    // One end inside: that end is kept.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(5, 5), MakePoint(5, 15)});
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(5, 5)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(5, 10)));
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(5, 15), MakePoint(5, 5)});
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(5, 10)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(5, 5)));

    // Outside.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(20, 0), MakePoint(20, 10)});
    EXPECT_EQ(c.Code, 0);
    EXPECT_TRUE(IsZeroPoint(c.Segment.Start) && IsZeroPoint(c.Segment.End));

    // Through a corner only: one crossing, both ends on it.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(-5, 5), MakePoint(5, -5)});
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(0, 0)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(0, 0)));
}

TEST(GisGeometry, CrossingsWithLinesAndSegments)
{
    const TGisPointArray square{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};
    const TGisSegment across{MakePoint(5, -5), MakePoint(5, 15)};
    EXPECT_TRUE(SamePoints(SegmentCrossings(square, across), {MakePoint(5, 0), MakePoint(5, 10)}));
    EXPECT_TRUE(SegmentCrossings(square, TGisSegment{MakePoint(5, 1), MakePoint(5, 9)}).empty());

    // The infinite line through a short segment still splits the ring.
    const TGisSegment northSouth{MakePoint(4, 5), MakePoint(6, 5)};
    const TGisLineCrossings ring = InsertLineCrossings(square, northSouth, false);
    EXPECT_EQ(ring.Count, 2);
    EXPECT_TRUE(SamePoints(ring.Points, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 5),
                                         MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 5)}));
    // As an open line the closing edge is not crossed.
    const TGisLineCrossings line = InsertLineCrossings(square, northSouth, true);
    EXPECT_EQ(line.Count, 1);
    EXPECT_TRUE(SamePoints(line.Points, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 5),
                                         MakePoint(10, 10), MakePoint(0, 10)}));
    // A vertex on the line counts but is not repeated.
    const TGisLineCrossings touching =
        InsertLineCrossings(square, TGisSegment{MakePoint(10, -20), MakePoint(10, 20)}, false);
    EXPECT_EQ(touching.Count, 2);
    EXPECT_EQ(touching.Points.size(), 4u);
}

TEST(GisGeometry, SplitByLineKeepsSidesOfTheDirectedLine)
{
    const TGisPointArray square{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};
    // Heading north along horizontal 4: east is the right side.
    const TGisSplitParts parts = SplitByLine(square, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, false);
    EXPECT_TRUE(
        SamePoints(parts.Left, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 4), MakePoint(0, 4)}));
    EXPECT_TRUE(
        SamePoints(parts.Right, {MakePoint(10, 4), MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 4)}));

    // No crossing: the first point off the line decides for all of them.
    const TGisPointArray east{MakePoint(0, 20), MakePoint(0, 6), MakePoint(5, 30)};
    const TGisSplitParts whole = SplitByLine(east, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, true);
    EXPECT_TRUE(whole.Left.empty());
    EXPECT_TRUE(SamePoints(whole.Right, east));

    const TGisPointArray onLine{MakePoint(0, 4), MakePoint(7, 4)};
    const TGisSplitParts none = SplitByLine(onLine, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, true);
    EXPECT_TRUE(none.Left.empty());
    EXPECT_TRUE(none.Right.empty());
}

TEST(GisGeometry, ClipToRect)
{
    // A ring around the whole rectangle becomes the rectangle.
    const TGisPointArray big{MakePoint(-5, -5), MakePoint(15, -5), MakePoint(15, 15), MakePoint(-5, 15)};
    TGisPointArray clipped = ClipToRect(Square10, big, false);
    EXPECT_EQ(clipped.size(), 4u);
    EXPECT_TRUE(RectsEqual(BoundsOf(clipped), Square10));

    // A triangle sticking out of the top side loses its tip.
    const TGisPointArray triangle{MakePoint(5, 2), MakePoint(15, 5), MakePoint(5, 8)};
    clipped = ClipToRect(Square10, triangle, false);
    EXPECT_TRUE(
        SamePoints(clipped, {MakePoint(5, 2), MakePoint(10, 3.5), MakePoint(10, 6.5), MakePoint(5, 8)}));

    // An open line that leaves across the top side and comes back is joined along that side.
    const TGisPointArray line{MakePoint(5, 2), MakePoint(15, 4), MakePoint(5, 8)};
    clipped = ClipToRect(Square10, line, true);
    EXPECT_TRUE(SamePoints(clipped, {MakePoint(5, 2), MakePoint(10, 3), MakePoint(10, 6), MakePoint(5, 8)}));

    // Entering from the west and leaving to the north.
    const TGisPointArray path{MakePoint(5, -5), MakePoint(5, 5), MakePoint(15, 5)};
    EXPECT_TRUE(
        SamePoints(ClipToRect(Square10, path, true), {MakePoint(5, 0), MakePoint(5, 5), MakePoint(10, 5)}));

    // Outside: nothing.
    EXPECT_TRUE(
        ClipToRect(Square10, {MakePoint(20, 20), MakePoint(30, 25), MakePoint(25, 30)}, false).empty());
    // Inside: unchanged.
    const TGisPointArray inner{MakePoint(1, 1), MakePoint(9, 1), MakePoint(5, 9)};
    EXPECT_TRUE(SamePoints(ClipToRect(Square10, inner, false), inner));
}

TEST(GisGeometry, LabelSegmentsSkipShortPieces)
{
    EXPECT_TRUE(LabelSegments({MakePoint(1, 1)}, TGisRect{}).empty());

    const TGisPointArray two{MakePoint(0, 0), MakePoint(0, 100)};
    EXPECT_TRUE(SamePoints(LabelSegments(two, TGisRect{}), two));

    // The 1-unit piece between two long ones carries no label.
    const TGisPointArray street{MakePoint(0, 0), MakePoint(0, 100), MakePoint(0, 101), MakePoint(0, 200)};
    EXPECT_TRUE(SamePoints(LabelSegments(street, TGisRect{}),
                           {MakePoint(0, 0), MakePoint(0, 100), MakePoint(0, 101), MakePoint(0, 200)}));

    // A run of short pieces is thinned away before the final choice.
    const TGisPointArray wiggly{MakePoint(0, 0),   MakePoint(0, 100), MakePoint(1, 101),
                                MakePoint(0, 102), MakePoint(1, 103), MakePoint(0, 200)};
    const TGisPointArray segments = LabelSegments(wiggly, TGisRect{});
    ASSERT_EQ(segments.size(), 4u);
    for (std::size_t i = 0; i < segments.size(); i += 2)
        EXPECT_GT(Distance(segments[i], segments[i + 1]), 50);

    // Clipped to a rectangle first.
    const TGisPointArray through{MakePoint(5, -10), MakePoint(5, 20)};
    EXPECT_TRUE(SamePoints(LabelSegments(through, Square10), {MakePoint(5, 0), MakePoint(5, 10)}));
    EXPECT_TRUE(LabelSegments({MakePoint(50, 50), MakePoint(60, 60)}, Square10).empty());
}

TEST(GisGeometry, RemoveDuplicateVertices)
{
    const TGisPoint a = MakePoint(0, 0), b = MakePoint(0, 10), c = MakePoint(10, 10), d = MakePoint(10, 0);
    struct Case
    {
        const char *name;
        TGisPointArray ring;
        TGisPointArray expected;
    };
    const Case cases[] = {
        {"A B B A collapses completely", {a, b, b, a}, {}},
        {"doubled vertex", {a, b, b, c}, {a, b, c}},
        {"doubled first vertex", {a, a, b, c}, {a, b, c}},
        {"closed ring", {a, b, c, a}, {a, b, c}},
        {"spike", {a, b, c, c, b, d}, {a, b, d}},
        {"within tolerance", {a, b, MakePoint(0, 10.00005), c}, {a, MakePoint(0, 10.00005), c}},
        {"clean", {a, b, c, d}, {a, b, c, d}},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        TGisPointArray ring = cs.ring;
        RemoveDuplicateVertices(ring);
        EXPECT_TRUE(SamePoints(ring, cs.expected));
    }
}

TEST(GisGeometry, RingOrientation)
{
    // North, then south-east: clockwise on a north-up map.
    const TGisPointArray triangle{MakePoint(0, 0), MakePoint(10, 0), MakePoint(0, 10)};
    TGisRingOrientation o = RingOrientation(triangle);
    EXPECT_TRUE(o.Valid);
    EXPECT_TRUE(o.Clockwise);
    o = RingOrientation(ReversePoints(triangle));
    EXPECT_TRUE(o.Valid);
    EXPECT_FALSE(o.Clockwise);

    const TGisPointArray square{MakePoint(0, 0),   MakePoint(10, 0), MakePoint(10, 10),
                                MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 0)};
    o = RingOrientation(square);
    EXPECT_TRUE(o.Valid);
    EXPECT_TRUE(o.Clockwise);

    // A bow tie has no orientation.
    EXPECT_FALSE(
        RingOrientation({MakePoint(0, 0), MakePoint(10, 10), MakePoint(10, 0), MakePoint(0, 10)}).Valid);
    EXPECT_FALSE(RingOrientation({MakePoint(0, 0), MakePoint(10, 0)}).Valid);
    // Three points of which two are the same leave no ring.
    EXPECT_FALSE(RingOrientation({MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 0)}).Valid);
    EXPECT_FALSE(
        RingOrientation({MakePoint(0, 0), MakePoint(10, 0), MakePoint(0, 0), MakePoint(10, 0)}).Valid);
}
