/*
 * Unit tests for the planar geometry routines on points (X vertical, northward; Y horizontal,
 * eastward): azimuths and angles, tolerant equality, rectangles, insertion and deletion by index,
 * point-in-polygon, line and segment intersection, clipping, splitting, label pieces,
 * duplicate-vertex clean-up, and ring area and orientation. Most tests are tables of cases run
 * under SCOPED_TRACE, so a failure names its case. SamePoints compares arrays with the library's
 * own tolerance, and Square10 is the shared clip rectangle. Duplicate removal is also checked
 * against a literal, quadratic walk of its rule, over hand-picked patterns, every short pattern
 * over three places, and seeded random longer ones.
 */
#include "map/GisGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Pi = GisPi;

::testing::AssertionResult SamePoints(const TGisPointArray &actual, const TGisPointArray &expected)
{
    // Uses the library's tolerant comparison, so a failure means a length mismatch or some point
    // off by more than the point tolerance; only then is the message text built.
    if (PointArraysEqual(actual, expected))
        return ::testing::AssertionSuccess();
    // Prints at the stream's default precision, so two points that differ only within the
    // tolerance can print alike; IdenticalPoints below prints at 17 digits for that reason.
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

// Since X is vertical, (1, 0) is due north and gives 0; the azimuth grows clockwise, giving east
// Pi/2, south Pi and west 3Pi/2. The diagonals check that the quadrant is resolved: (-1, -1) is
// south-west, 5Pi/4, not Pi/4.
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
        // Measured from the origin, so each expected value is the azimuth of the direction vector
        // alone.
        EXPECT_NEAR(Azimuth(ZeroPoint(), c.to), c.azimuth, 1e-12);
    }
    // Interior angle at a right-angled corner, measured from the second arm to the first.
    EXPECT_NEAR(VertexAngle(MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10)), Pi / 2, 1e-12);
    // With the arms swapped the same corner gives 2Pi − Pi/2 = 3Pi/2, so VertexAngle spans a full
    // turn and is not folded into 0..Pi.
    EXPECT_NEAR(VertexAngle(MakePoint(10, 10), MakePoint(10, 0), MakePoint(0, 0)), 3 * Pi / 2, 1e-12);
}

TEST(GisGeometry, PointsEqualWithinTolerance)
{
    // The tolerance is 0.0001 on each axis, inclusive and in both directions; 0.00011 on either
    // axis alone is enough to differ.
    EXPECT_TRUE(PointsEqual(MakePoint(0, 0), MakePoint(0.0001, 0.0001)));
    EXPECT_TRUE(PointsEqual(MakePoint(0, 0), MakePoint(-0.0001, -0.0001)));
    EXPECT_FALSE(PointsEqual(MakePoint(0, 0), MakePoint(0.00011, 0)));
    EXPECT_FALSE(PointsEqual(MakePoint(0, 0), MakePoint(0, 0.00011)));
    // IsZeroPoint uses the same tolerance against the origin.
    EXPECT_TRUE(IsZeroPoint(MakePoint(0.00005, -0.00005)));
    EXPECT_FALSE(IsZeroPoint(MakePoint(0.00011, 0)));
    // Every side of the rectangle must lie within the tolerance of zero; a right side of 0.00011
    // alone makes it non-zero.
    EXPECT_TRUE(IsZeroRect(MakeRectFromSides(0.0001, 0, 0, -0.0001)));
    EXPECT_FALSE(IsZeroRect(MakeRectFromSides(0, 0, 0, 0.00011)));
    EXPECT_TRUE(RectsEqual(Square10, MakeRectFromSides(10.00009, 0, 0, 10)));
    // Arrays of different length are never equal, even when every point matches the others.
    EXPECT_FALSE(PointArraysEqual({MakePoint(1, 1)}, {MakePoint(1, 1), MakePoint(1, 1)}));
}

TEST(GisGeometry, PointsAlongAzimuths)
{
    // Azimuth Pi/2 is east, so walking 10 from (5, 5) adds 10 to the horizontal only: (5, 15).
    EXPECT_TRUE(PointsEqual(PointAtAzimuth(MakePoint(5, 5), 10, Pi / 2), MakePoint(5, 15)));
    // A negative azimuth counts from a full turn.
    EXPECT_TRUE(PointsEqual(PointAtAzimuth(MakePoint(5, 5), 10, -Pi / 2), MakePoint(5, -5)));
    // A negative distance walks backwards.
    EXPECT_TRUE(PointsEqual(PointTowards(MakePoint(0, 0), MakePoint(0, 5), -3), MakePoint(0, -3)));
    // Turned a quarter to the left of a→b, shortened by the tilt.
    EXPECT_TRUE(PointsEqual(PointAtOffsetAngle(MakePoint(0, 0), MakePoint(10, 0), Pi / 3, 4, -Pi / 2),
                            MakePoint(0, -2)));
    // A 3-4-5 triangle: the vertical difference is 3 and the horizontal 4, so the distance is
    // exactly 5.
    EXPECT_DOUBLE_EQ(Distance(MakePoint(1, 1), MakePoint(4, 5)), 5.0);
    EXPECT_TRUE(PointsEqual(Midpoint(MakePoint(0, 2), MakePoint(4, 6)), MakePoint(2, 4)));
}

TEST(GisGeometry, Rectangles)
{
    // Sides in the order top, left, bottom, right: centre ((8 + 2) / 2, (−2 + 4) / 2) = (5, 1);
    // width is right − left = 6, height top − bottom = 6.
    const TGisRect r = MakeRectFromSides(8, -2, 2, 4);
    EXPECT_TRUE(PointsEqual(RectCenter(r), MakePoint(5, 1)));
    EXPECT_DOUBLE_EQ(RectSize(r).Width, 6);
    EXPECT_DOUBLE_EQ(RectSize(r).Height, 6);

    // Bounds start at the first point, not at the origin.
    EXPECT_TRUE(RectsEqual(BoundsOf({MakePoint(5, 7)}), MakeRectFromSides(5, 7, 5, 7)));
    // An empty array gives the zero rectangle, the only case where the origin enters the bounds.
    EXPECT_TRUE(IsZeroRect(BoundsOf({})));
    // Top is the greatest vertical (5), left the least horizontal (−4), bottom the least vertical
    // (−1), right the greatest horizontal (9).
    EXPECT_TRUE(RectsEqual(BoundsOf({MakePoint(5, 7), MakePoint(-1, 9), MakePoint(3, -4)}),
                           MakeRectFromSides(5, -4, -1, 9)));
    // Union takes the larger top and right and the smaller left and bottom: top max(8, 20) = 20,
    // left min(−2, 0) = −2, bottom min(2, 10) = 2, right max(4, 1) = 4.
    EXPECT_TRUE(RectsEqual(UnionRect(r, MakeRectFromSides(20, 0, 10, 1)), MakeRectFromSides(20, -2, 2, 4)));
    // MakeRect keeps the corners as given.
    const TGisRect raw = MakeRect(MakePoint(0, 5), MakePoint(3, 1));
    // Top is the first point's vertical (0) although the second point lies higher at 3, and Right
    // is the second point's horizontal (1) although it is less than 5, so MakeRect does not sort
    // its corners.
    EXPECT_DOUBLE_EQ(raw.Top(), 0);
    EXPECT_DOUBLE_EQ(raw.Right(), 1);

    // The four corners in clockwise order on a north-up map, starting at top-left: top-right,
    // bottom-right, then bottom-left.
    const TGisPointArray corners = RectCorners(r, false);
    EXPECT_TRUE(SamePoints(corners, {MakePoint(8, -2), MakePoint(8, 4), MakePoint(2, 4), MakePoint(2, -2)}));
    // With the flag set only the diagonal pair top-left and bottom-right is returned.
    EXPECT_TRUE(SamePoints(RectCorners(r, true), {MakePoint(8, -2), MakePoint(2, 4)}));
}

// Each case is a rectangle checked against Square10 in both argument orders, so the answer must
// not depend on which box comes first. Rectangles are closed: shared sides or corners count, and
// so do zero-width rectangles (lines) that cross the square. The cross case has no corner of
// either box inside the other, so corner containment alone would answer it wrongly.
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
    // For three points the positions run 0..3. The index 100 lands at 3; −1 maps to 3 and −4 to 0,
    // while −5 lies beyond that range and also lands at the end. The return value is the position
    // where the point landed.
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
    // Each case is start index, count, points removed, points left. A count running past the end
    // stops there (1, 10 removes 2), an index equal to the size removes nothing, −1 is the last
    // point, the out-of-range −4 also removes the last point, and a count of 0 removes nothing.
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
        // The return value is the number actually removed, which may be less than the count asked
        // for.
        EXPECT_EQ(DeletePoints(points, c.index, c.count), c.removed);
        EXPECT_TRUE(SamePoints(points, c.left));
    }
    TGisPointArray empty;
    EXPECT_EQ(DeletePoints(empty, 0, 1), 0);
    // base is const here, so ReversePoints must return the reversed array and leave its argument
    // alone.
    EXPECT_TRUE(SamePoints(ReversePoints(base), {MakePoint(2, 2), MakePoint(1, 1), MakePoint(0, 0)}));
}

namespace {

// Outlines for the point-in-polygon cases (vertical first, as everywhere).
const TGisPointArray PipSquare{MakePoint(0, 0), MakePoint(0, 10), MakePoint(10, 10), MakePoint(10, 0)};
// Corners at the midpoints of the 0..10 square's sides; two of its vertices share vertical 5 with
// the centre and two share horizontal 5, so the vertex cases below exercise every way a vertex can
// meet the crossing test.
const TGisPointArray PipDiamond{MakePoint(0, 5), MakePoint(5, 10), MakePoint(10, 5), MakePoint(5, 0)};
// Its lowest and highest vertices lie at horizontal 5, level with the centre.
const TGisPointArray PipHexagon{MakePoint(0, 5),  MakePoint(3, 10), MakePoint(7, 10),
                                MakePoint(10, 5), MakePoint(7, 0),  MakePoint(3, 0)};
// A U open to the north: the notch between the arms is outside.
const TGisPointArray PipU{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 3),  MakePoint(3, 3),
                          MakePoint(3, 7), MakePoint(10, 7), MakePoint(10, 10), MakePoint(0, 10)};
// A dart pointing north: tip (10, 5), tail corners (0, 0) and (0, 10), reflex vertex (4, 5).
const TGisPointArray PipDart{MakePoint(0, 0), MakePoint(10, 5), MakePoint(0, 10), MakePoint(4, 5)};

// A null ring stands for an empty outline, which the loop below passes as an empty array.
struct PipCase
{
    const char *name;
    const TGisPointArray *ring;
    TGisPoint p;
    bool inside;
};

} // namespace

// Traced on the square: the top edge point (10, 5) has the square below it and is inside, while
// the bottom edge point (0, 5) has only outside below it. The right side point (5, 10) has the
// square to its left and is inside, while the left side point (5, 0) does not. Only the top-right
// corner (10, 10) passes both rules, so it alone of the corners is inside.
TEST(GisGeometry, PointInPolygonCountsEachVertexOnce)
{
    // A point on the outline belongs to the area on its lower side (smaller vertical); on an edge
    // of constant horizontal, to the area on its left (smaller horizontal). So of two areas that
    // share an edge exactly one holds each point of it.
    const PipCase cases[] = {
        {"square centre", &PipSquare, MakePoint(5, 5), true},
        {"above the square", &PipSquare, MakePoint(15, 5), false},
        {"below the square", &PipSquare, MakePoint(-1, 5), false},
        {"square top edge", &PipSquare, MakePoint(10, 5), true},
        {"square bottom edge", &PipSquare, MakePoint(0, 5), false},
        {"square right side", &PipSquare, MakePoint(5, 10), true},
        {"square left side", &PipSquare, MakePoint(5, 0), false},
        {"square top-right corner", &PipSquare, MakePoint(10, 10), true},
        {"square bottom-left corner", &PipSquare, MakePoint(0, 0), false},

        {"diamond centre, level with two vertices", &PipDiamond, MakePoint(5, 5), true},
        {"diamond, below the centre", &PipDiamond, MakePoint(2, 5), true},
        {"diamond, above the centre", &PipDiamond, MakePoint(8, 5), true},
        {"diamond, beside the centre", &PipDiamond, MakePoint(5, 2), true},
        {"diamond, bounding corner", &PipDiamond, MakePoint(9, 9), false},
        {"diamond top vertex", &PipDiamond, MakePoint(10, 5), true},
        {"diamond bottom vertex", &PipDiamond, MakePoint(0, 5), false},
        {"diamond right vertex", &PipDiamond, MakePoint(5, 10), false},
        {"diamond left vertex", &PipDiamond, MakePoint(5, 0), false},
        {"diamond upper-right edge", &PipDiamond, MakePoint(7.5, 7.5), true},
        {"diamond lower-right edge", &PipDiamond, MakePoint(2.5, 7.5), false},
        {"diamond upper-left edge", &PipDiamond, MakePoint(7.5, 2.5), true},
        {"diamond lower-left edge", &PipDiamond, MakePoint(2.5, 2.5), false},

        {"hexagon centre, level with two vertices", &PipHexagon, MakePoint(5, 5), true},
        {"hexagon, just above the lowest vertex", &PipHexagon, MakePoint(0.5, 5), true},
        {"hexagon, below the lowest vertex", &PipHexagon, MakePoint(-0.5, 5), false},
        {"hexagon right side", &PipHexagon, MakePoint(5, 10), true},
        {"hexagon left side", &PipHexagon, MakePoint(5, 0), false},
        {"hexagon, lower vertex of its right side", &PipHexagon, MakePoint(3, 10), false},
        {"hexagon, upper vertex of its right side", &PipHexagon, MakePoint(7, 10), true},

        {"U, left arm", &PipU, MakePoint(8, 1.5), true},
        {"U, base", &PipU, MakePoint(1.5, 5), true},
        {"U, notch", &PipU, MakePoint(8, 5), false},
        {"U, left wall of the notch", &PipU, MakePoint(5, 3), true},
        {"U, right wall of the notch", &PipU, MakePoint(5, 7), false},
        {"U, below the notch, level with its corners", &PipU, MakePoint(2, 3), true},
        {"U, bottom of the notch", &PipU, MakePoint(3, 5), true},

        {"dart, level with tip and reflex vertex, between them", &PipDart, MakePoint(6, 5), true},
        {"dart, in the notch below the reflex vertex", &PipDart, MakePoint(2, 5), false},
        {"dart, reflex vertex", &PipDart, MakePoint(4, 5), false},
        {"dart, tip", &PipDart, MakePoint(10, 5), true},
        {"dart, wing", &PipDart, MakePoint(1, 1), true},

        {"no outline", nullptr, MakePoint(5, 5), false},
    };
    for (const PipCase &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty outline holds no point.
        EXPECT_EQ(PointInPolygon(c.p, c.ring ? *c.ring : TGisPointArray{}), c.inside);
    }
}

TEST(GisGeometry, PointInPolygonGivesEveryPointOfATilingToOneTile)
{
    // The square 0..16 cut into tiles that meet at shared vertices in every way the crossing rule
    // has to count: a diamond with four corner triangles, four triangles around one centre, a U
    // with its notch, and a dart with the three triangles around it. Sizes are powers of two, so
    // every crossing of the sample points is computed exactly.
    const std::vector<TGisPointArray> tiles{
        // 0..8 × 0..8
        {MakePoint(0, 4), MakePoint(4, 8), MakePoint(8, 4), MakePoint(4, 0)},
        {MakePoint(0, 0), MakePoint(0, 4), MakePoint(4, 0)},
        {MakePoint(0, 4), MakePoint(0, 8), MakePoint(4, 8)},
        {MakePoint(4, 8), MakePoint(8, 8), MakePoint(8, 4)},
        {MakePoint(8, 4), MakePoint(8, 0), MakePoint(4, 0)},
        // 0..8 × 8..16
        {MakePoint(0, 8), MakePoint(0, 16), MakePoint(4, 12)},
        {MakePoint(0, 16), MakePoint(8, 16), MakePoint(4, 12)},
        {MakePoint(8, 16), MakePoint(8, 8), MakePoint(4, 12)},
        {MakePoint(8, 8), MakePoint(0, 8), MakePoint(4, 12)},
        // 8..16 × 0..8
        {MakePoint(8, 0), MakePoint(16, 0), MakePoint(16, 2), MakePoint(10, 2), MakePoint(10, 6),
         MakePoint(16, 6), MakePoint(16, 8), MakePoint(8, 8)},
        {MakePoint(10, 2), MakePoint(16, 2), MakePoint(16, 6), MakePoint(10, 6)},
        // 8..16 × 8..16
        {MakePoint(8, 8), MakePoint(16, 12), MakePoint(8, 16), MakePoint(10, 12)},
        {MakePoint(8, 8), MakePoint(16, 8), MakePoint(16, 12)},
        {MakePoint(16, 12), MakePoint(16, 16), MakePoint(8, 16)},
        {MakePoint(8, 8), MakePoint(10, 12), MakePoint(8, 16)},
    };
    // Samples run from 0.5 to 15.5 in steps of 0.5, so they hit every shared edge and vertex of
    // the tiles (for example (4, 12), where four triangles meet) but not the outer square's own
    // boundary. A count of 2 would mean a shared boundary counted twice, and 0 a gap.
    for (int v = 1; v < 32; ++v) {
        for (int h = 1; h < 32; ++h) {
            // Halves of small integers are exact in binary, so no sample is nudged off an edge by
            // rounding.
            const TGisPoint p = MakePoint(v / 2.0, h / 2.0);
            int holders = 0;
            for (const TGisPointArray &tile : tiles)
                holders += PointInPolygon(p, tile) ? 1 : 0;
            EXPECT_EQ(holders, 1) << "(" << p.X << ", " << p.Y << ")";
        }
    }
}

// The cases give the codes' meaning: 1 when the crossing of the two infinite lines lies on both
// segments, 2 when it lies on the first only, 3 on the second only, 0 on neither, and a negative
// code when the lines are parallel.
TEST(GisGeometry, LineIntersectionCodes)
{
    const TGisSegment diagonal{MakePoint(0, 0), MakePoint(10, 10)};
    const TGisSegment anti{MakePoint(0, 10), MakePoint(10, 0)};
    const TGisSegment shortDiagonal{MakePoint(0, 0), MakePoint(2, 2)};
    const TGisSegment shortAnti{MakePoint(0, 10), MakePoint(2, 8)};

    TGisLineCrossing c = LineIntersection(diagonal, anti);
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Point, MakePoint(5, 5)));
    // The lines cross at (5, 5), beyond the end (2, 2) of shortDiagonal but on anti; swapping the
    // arguments swaps codes 3 and 2.
    EXPECT_EQ(LineIntersection(shortDiagonal, anti).Code, 3);
    EXPECT_EQ(LineIntersection(anti, shortDiagonal).Code, 2);
    // The crossing (5, 5) lies beyond both short segments.
    EXPECT_EQ(LineIntersection(shortDiagonal, shortAnti).Code, 0);

    // Parallel lines never cross, also identical ones.
    EXPECT_LT(LineIntersection(diagonal, TGisSegment{MakePoint(0, 1), MakePoint(5, 6)}).Code, 0);
    // Identical lines have no single crossing point and count as parallel.
    EXPECT_LT(LineIntersection(diagonal, diagonal).Code, 0);
    // Two lines of constant vertical 1 and 2: parallel.
    EXPECT_LT(LineIntersection(TGisSegment{MakePoint(1, 0), MakePoint(1, 5)},
                               TGisSegment{MakePoint(2, 0), MakePoint(2, 5)})
                  .Code,
              0);

    // A constant-vertical line against a slope one.
    c = LineIntersection(TGisSegment{MakePoint(4, -10), MakePoint(4, 10)}, diagonal);
    // A line of constant vertical 4 meets the diagonal where the horizontal equals the vertical:
    // (4, 4).
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Point, MakePoint(4, 4)));

    // The distance from the line may be 0.00005 but not 0.001.
    EXPECT_TRUE(PointOnLine(MakePoint(7, 7.00005), MakePoint(0, 0), MakePoint(10, 10)));
    EXPECT_FALSE(PointOnLine(MakePoint(7, 7.001), MakePoint(0, 0), MakePoint(10, 10)));
    // The line is infinite: horizontal 99 lies far past the segment (3, 0)–(3, 1) and still
    // counts.
    EXPECT_TRUE(PointOnLine(MakePoint(3.00005, 99), MakePoint(3, 0), MakePoint(3, 1)));
}

// t and u are fractions along the first and second segment; they and the point are checked only
// when found is set.
struct SegmentIntersectionCase
{
    const char *what;
    TGisSegment first;
    TGisSegment second;
    bool found;
    double t;
    double u;
    TGisPoint point;
};

TEST(GisGeometry, SegmentIntersectionGivesTheFractionsAlongBoth)
{
    const TGisSegment diagonal{MakePoint(0, 0), MakePoint(10, 10)};
    const TGisSegment anti{MakePoint(0, 10), MakePoint(10, 0)};
    // In the second case the first segment runs (0, 0)–(8, 0) and meets (2, 0) at 2 / 8 = 0.25,
    // and the second runs from −1 to 3 in horizontal and meets 0 at 1 / 4 = 0.25. Reversed, both
    // become 0.75. Ends that only touch give 1 and 0, so the fractions are closed at both ends.
    // Overlapping collinear segments and a segment of zero length report no intersection.
    const SegmentIntersectionCase cases[] = {
        {"middles", diagonal, anti, true, 0.5, 0.5, MakePoint(5, 5)},
        {"north line, east line",
         {MakePoint(0, 0), MakePoint(8, 0)},
         {MakePoint(2, -1), MakePoint(2, 3)},
         true,
         0.25,
         0.25,
         MakePoint(2, 0)},
        {"the other way round",
         {MakePoint(2, 3), MakePoint(2, -1)},
         {MakePoint(8, 0), MakePoint(0, 0)},
         true,
         0.75,
         0.75,
         MakePoint(2, 0)},
        {"ends touch",
         {MakePoint(0, 0), MakePoint(10, 0)},
         {MakePoint(10, 0), MakePoint(10, 5)},
         true,
         1,
         0,
         MakePoint(10, 0)},
        {"beyond the first", {MakePoint(0, 0), MakePoint(2, 2)}, anti, false, 0, 0, ZeroPoint()},
        {"beyond the second", anti, {MakePoint(0, 0), MakePoint(2, 2)}, false, 0, 0, ZeroPoint()},
        {"parallel", diagonal, {MakePoint(0, 1), MakePoint(5, 6)}, false, 0, 0, ZeroPoint()},
        {"on one line", diagonal, {MakePoint(2, 2), MakePoint(20, 20)}, false, 0, 0, ZeroPoint()},
        {"a point is no segment", diagonal, {MakePoint(3, 3), MakePoint(3, 3)}, false, 0, 0, ZeroPoint()},
    };
    for (const SegmentIntersectionCase &c : cases) {
        SCOPED_TRACE(c.what);
        const TGisSegmentIntersection got = SegmentIntersection(c.first, c.second);
        EXPECT_EQ(got.Found, c.found);
        // Fractions and point carry no meaning when nothing is found.
        if (!c.found)
            continue;
        EXPECT_DOUBLE_EQ(got.T, c.t);
        EXPECT_DOUBLE_EQ(got.U, c.u);
        EXPECT_TRUE(PointsEqual(got.Point, c.point)) << got.Point.X << ", " << got.Point.Y;
    }
}

TEST(GisGeometry, ClipSegmentToRect)
{
    // Crossing completely from east to west: the crossings come in side order, left side first.
    TGisClippedSegment c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(5, 15), MakePoint(5, -5)});
    // Code 1 means clipped. The segment enters at (5, 10), yet Start is (5, 0) on the left side:
    // with both ends outside the crossings come in side order, so travel direction can be
    // reversed.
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
    // Code 2 means the segment lay wholly inside and is returned as it was.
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
    // Code 0 means outside, and both ends come back as the zero point.
    EXPECT_EQ(c.Code, 0);
    EXPECT_TRUE(IsZeroPoint(c.Segment.Start) && IsZeroPoint(c.Segment.End));

    // Through a corner only: one crossing, both ends on it.
    c = ClipSegmentToRect(Square10, TGisSegment{MakePoint(-5, 5), MakePoint(5, -5)});
    // Touching only the corner (0, 0) still counts as a crossing, and the clipped segment has zero
    // length.
    EXPECT_EQ(c.Code, 1);
    EXPECT_TRUE(PointsEqual(c.Segment.Start, MakePoint(0, 0)));
    EXPECT_TRUE(PointsEqual(c.Segment.End, MakePoint(0, 0)));
}

TEST(GisGeometry, CrossingsWithLinesAndSegments)
{
    const TGisPointArray square{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};
    const TGisSegment across{MakePoint(5, -5), MakePoint(5, 15)};
    // The crossings come in ring order: the edge (0, 0)–(10, 0) before the edge (10, 10)–(0, 10).
    EXPECT_TRUE(SamePoints(SegmentCrossings(square, across), {MakePoint(5, 0), MakePoint(5, 10)}));
    // A segment wholly inside the ring crosses no edge, so the crossings are those of the segment,
    // not of its line.
    EXPECT_TRUE(SegmentCrossings(square, TGisSegment{MakePoint(5, 1), MakePoint(5, 9)}).empty());

    // The infinite line through a short segment still splits the ring.
    const TGisSegment northSouth{MakePoint(4, 5), MakePoint(6, 5)};
    // The segment lies on horizontal 5, a north-south line. Its crossings (10, 5) and (0, 5) are
    // inserted into the ring after the vertices whose edges they split, the second on the closing
    // edge (0, 10)–(0, 0).
    const TGisLineCrossings ring = InsertLineCrossings(square, northSouth, false);
    EXPECT_EQ(ring.Count, 2);
    EXPECT_TRUE(SamePoints(ring.Points, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 5),
                                         MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 5)}));
    // As an open line the closing edge is not crossed.
    const TGisLineCrossings line = InsertLineCrossings(square, northSouth, true);
    // The closing edge is not an edge of an open line, so only (10, 5) is inserted.
    EXPECT_EQ(line.Count, 1);
    EXPECT_TRUE(SamePoints(line.Points, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 5),
                                         MakePoint(10, 10), MakePoint(0, 10)}));
    // A vertex on the line counts but is not repeated.
    const TGisLineCrossings touching =
        InsertLineCrossings(square, TGisSegment{MakePoint(10, -20), MakePoint(10, 20)}, false);
    // The line at horizontal 10 passes through the vertices (10, 10) and (0, 10) and along the
    // edge between them; both count as crossings, yet the array keeps its 4 points.
    EXPECT_EQ(touching.Count, 2);
    EXPECT_EQ(touching.Points.size(), 4u);
}

TEST(GisGeometry, SplitByLineKeepsSidesOfTheDirectedLine)
{
    // The line from (0, 4) to (1, 4) heads north along horizontal 4, so left is west (horizontal
    // below 4) and right is east. Each part is closed off along the line through the crossings
    // (10, 4) and (0, 4).
    const TGisPointArray square{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};
    // Heading north along horizontal 4: east is the right side.
    const TGisSplitParts parts = SplitByLine(square, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, false);
    EXPECT_TRUE(
        SamePoints(parts.Left, {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 4), MakePoint(0, 4)}));
    EXPECT_TRUE(
        SamePoints(parts.Right, {MakePoint(10, 4), MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 4)}));

    // No crossing: the first point off the line decides for all of them.
    const TGisPointArray east{MakePoint(0, 20), MakePoint(0, 6), MakePoint(5, 30)};
    // Every point here lies east of the line, so the whole array goes to the right part unchanged.
    const TGisSplitParts whole = SplitByLine(east, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, true);
    EXPECT_TRUE(whole.Left.empty());
    EXPECT_TRUE(SamePoints(whole.Right, east));

    const TGisPointArray onLine{MakePoint(0, 4), MakePoint(7, 4)};
    // With every point on the line there is no first point off it, and both parts are empty.
    const TGisSplitParts none = SplitByLine(onLine, TGisSegment{MakePoint(0, 4), MakePoint(1, 4)}, true);
    EXPECT_TRUE(none.Left.empty());
    EXPECT_TRUE(none.Right.empty());
}

TEST(GisGeometry, ClipToRect)
{
    // A ring around the whole rectangle becomes the rectangle.
    const TGisPointArray big{MakePoint(-5, -5), MakePoint(15, -5), MakePoint(15, 15), MakePoint(-5, 15)};
    // The result is returned as a new array; here the four corners of the square.
    TGisPointArray clipped = ClipToRect(Square10, big, false);
    EXPECT_EQ(clipped.size(), 4u);
    EXPECT_TRUE(RectsEqual(BoundsOf(clipped), Square10));

    // A triangle sticking out of the top side loses its tip.
    const TGisPointArray triangle{MakePoint(5, 2), MakePoint(15, 5), MakePoint(5, 8)};
    // Each edge out to the tip (15, 5) meets the top side at its midway fraction 0.5: (5, 2)–(15,
    // 5) at horizontal 3.5 and (15, 5)–(5, 8) at 6.5.
    clipped = ClipToRect(Square10, triangle, false);
    EXPECT_TRUE(
        SamePoints(clipped, {MakePoint(5, 2), MakePoint(10, 3.5), MakePoint(10, 6.5), MakePoint(5, 8)}));

    // An open line that leaves across the top side and comes back is joined along that side.
    const TGisPointArray line{MakePoint(5, 2), MakePoint(15, 4), MakePoint(5, 8)};
    // The crossings are (10, 3) and (10, 6); the part beyond the top side is replaced by the
    // straight run between them along that side.
    clipped = ClipToRect(Square10, line, true);
    EXPECT_TRUE(SamePoints(clipped, {MakePoint(5, 2), MakePoint(10, 3), MakePoint(10, 6), MakePoint(5, 8)}));

    // Entering from the west and leaving to the north.
    const TGisPointArray path{MakePoint(5, -5), MakePoint(5, 5), MakePoint(15, 5)};
    // Enters across the left side at (5, 0), turns at (5, 5), and leaves across the top at (10,
    // 5).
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
    // A single point makes no piece.
    EXPECT_TRUE(LabelSegments({MakePoint(1, 1)}, TGisRect{}).empty());

    const TGisPointArray two{MakePoint(0, 0), MakePoint(0, 100)};
    // The result is a list of start-end pairs; an empty rectangle here leaves the points
    // unclipped, as these cases show.
    EXPECT_TRUE(SamePoints(LabelSegments(two, TGisRect{}), two));

    // The 1-unit piece between two long ones carries no label.
    const TGisPointArray street{MakePoint(0, 0), MakePoint(0, 100), MakePoint(0, 101), MakePoint(0, 200)};
    // The pairs are (0, 0)–(0, 100) and (0, 101)–(0, 200); the 1-unit piece between them belongs
    // to neither.
    EXPECT_TRUE(SamePoints(LabelSegments(street, TGisRect{}),
                           {MakePoint(0, 0), MakePoint(0, 100), MakePoint(0, 101), MakePoint(0, 200)}));

    // A run of short pieces is thinned away before the final choice.
    const TGisPointArray wiggly{MakePoint(0, 0),   MakePoint(0, 100), MakePoint(1, 101),
                                MakePoint(0, 102), MakePoint(1, 103), MakePoint(0, 200)};
    const TGisPointArray segments = LabelSegments(wiggly, TGisRect{});
    ASSERT_EQ(segments.size(), 4u);
    // Steps by two because each label piece is a pair of points.
    for (std::size_t i = 0; i < segments.size(); i += 2)
        EXPECT_GT(Distance(segments[i], segments[i + 1]), 50);

    // Clipped to a rectangle first.
    const TGisPointArray through{MakePoint(5, -10), MakePoint(5, 20)};
    EXPECT_TRUE(SamePoints(LabelSegments(through, Square10), {MakePoint(5, 0), MakePoint(5, 10)}));
    // A line wholly outside the rectangle yields no piece.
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
    // Spike: the doubled c sits between two b's, so both c's go, then the doubled b, which is not
    // between equal points, loses its first copy, leaving a, b, d. The ring wraps, so in A B B A
    // the last a is the first a's predecessor and everything collapses. Within tolerance, the
    // later of two equal points is the one kept.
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

namespace {

// The rule for ring clean-up as written, walked literally: start again from the first vertex after
// every spike. Quadratic, but plainly the rule.
void RemoveDuplicateVerticesByTheRule(TGisPointArray &points)
{
    // The rule: compare each vertex with its cyclic successor. If they are equal and the vertices
    // on either side of the pair are also equal, the pair is the tip of a spike and both go;
    // otherwise only the earlier copy goes. A lone point equals its own successor and neighbours,
    // so "A" and "AA" end empty.
    std::size_t i = 0;
    while (i < points.size()) {
        const std::size_t n = points.size();
        // prev and next wrap around the ring, so the last vertex is compared with the first.
        const std::size_t prev = i == 0 ? n - 1 : i - 1;
        const std::size_t next = i + 1 == n ? 0 : i + 1;
        if (!PointsEqual(points[i], points[next])) {
            ++i;
            continue;
        }
        const std::size_t afterNext = next + 1 == n ? 0 : next + 1;
        if (PointsEqual(points[prev], points[afterNext])) {
            // Erasing the higher index first keeps the lower index valid; low equals high only for
            // a one-point ring, where i is its own successor.
            const std::size_t high = std::max(i, next);
            const std::size_t low = std::min(i, next);
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(high));
            if (low != high)
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(low));
            // Removing a spike can make the vertices around it new duplicates anywhere, so the
            // walk starts over.
            i = 0;
        } else {
            // i is not advanced, so the vertex that moves into place i is compared with its new
            // successor next.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Exact coordinates, so that it shows which of several equal vertices survived.
::testing::AssertionResult IdenticalPoints(const TGisPointArray &actual, const TGisPointArray &expected)
{
    // Exact comparison, unlike SamePoints, so which copy of a repeated place survived is part of
    // the check.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = actual[i].X == expected[i].X && actual[i].Y == expected[i].Y;
    if (same)
        return ::testing::AssertionSuccess();
    auto text = [](const TGisPointArray &points) {
        std::ostringstream out;
        // 17 digits are enough to show the 0.00001 nudges that the default precision would hide.
        out.precision(17);
        for (const TGisPoint &p : points)
            out << '(' << p.X << ", " << p.Y << ") ";
        return out.str();
    };
    return ::testing::AssertionFailure() << "got " << text(actual) << "expected " << text(expected);
}

// A ring from a pattern: each letter one of four well separated places, each occurrence nudged by
// a different amount well inside the point tolerance, so that the survivor of a run can be told.
TGisPointArray RingOf(const std::string &pattern)
{
    TGisPointArray ring;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Letters A to D give places 0, 10, 20 and 30 along the diagonal (place, 100 − place), at
        // least 10 apart on each axis.
        const double place = (pattern[i] - 'A') * 10.0;
        // The nudge cycles 0 to 0.00004 by position, always within the 0.0001 tolerance, so
        // repeats of a letter are equal to the routine but differ exactly.
        const double nudge = static_cast<double>(i % 5) * 0.00001;
        ring.push_back(MakePoint(place + nudge, 100 - place));
    }
    return ring;
}

} // namespace

TEST(GisGeometry, RemoveDuplicateVerticesAgreesWithTheRuleAsWritten)
{
    const char *const patterns[] = {
        "",         "A",       "AA",         "AB",       "ABA",      "ABB",      "AAB",      "ABBA",
        "ABBB",     "ABBC",    "ABCB",       "ABCCBA",   "ABCCBD",   "ABCCBAD",  "AABCCBAA", "ABCDDCBA",
        "ABCDDCBE", "BAABCDC", "CABBAC",     "ABBACDDC", "ABBCBBA",  "AAAA",     "AABBCC",   "ABCABC",
        "ABBBBA",   "ABCCCBD", "BBABCDDCBA", "DABCCBAD", "ABACADAE", "ABCDABCD", "AABBAA",   "ABCCBAABCD",
        "ABCBBCBA", "CBAABCD", "ABCDDCBAE",  "ADBBDCAA",
    };
    for (const char *pattern : patterns) {
        SCOPED_TRACE(pattern);
        TGisPointArray ring = RingOf(pattern);
        TGisPointArray expected = ring;
        RemoveDuplicateVerticesByTheRule(expected);
        RemoveDuplicateVertices(ring);
        EXPECT_TRUE(IdenticalPoints(ring, expected));
    }

    // Every ring of up to eight vertices over three places, and some longer ones over four.
    const auto check = [](const std::string &pattern) {
        TGisPointArray ring = RingOf(pattern);
        TGisPointArray expected = ring;
        RemoveDuplicateVerticesByTheRule(expected);
        RemoveDuplicateVertices(ring);
        EXPECT_TRUE(IdenticalPoints(ring, expected)) << pattern;
    };
    // All patterns of length 1 to 8 over A, B and C: 3 + 9 + … + 6561 = 9840 rings.
    for (int length = 1; length <= 8; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 3;
        for (int code = 0; code < combinations; ++code) {
            std::string pattern;
            // Reads code as base-3 digits, least significant first, one letter per digit.
            for (int i = 0, rest = code; i < length; ++i, rest /= 3)
                pattern += static_cast<char>('A' + rest % 3);
            check(pattern);
        }
    }
    // A fixed-seed linear congruential generator, so the 2000 random patterns are the same on
    // every run.
    std::uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        state = state * 1664525u + 1013904223u;
        std::string pattern;
        // The top four bits give lengths 9 to 24; each letter then takes the top two bits, A to D.
        for (std::uint32_t length = 9 + (state >> 28); pattern.size() < length;) {
            state = state * 1664525u + 1013904223u;
            pattern += static_cast<char>('A' + (state >> 30));
        }
        check(pattern);
    }
}

struct RingAreaCase
{
    const char *what;
    TGisPointArray ring;
    double area;
    TGisPoint centroid;
};

TEST(GisGeometry, SignedAreaAndCentroidOfARing)
{
    // The rectangle runs east, north, then west, counter-clockwise on a north-up map, so its area
    // is +6 × 4 = 24. The far copy must give exactly 24 as well, so large coordinates may not cost
    // precision. With no area the centroid falls back to the mean of the points, and to the zero
    // point when there are none.
    const RingAreaCase cases[] = {
        // North, then south-east: clockwise on a north-up map; a triangle's centroid is its vertices' mean.
        {"clockwise triangle",
         {MakePoint(0, 0), MakePoint(10, 0), MakePoint(0, 10)},
         -50,
         MakePoint(10.0 / 3, 10.0 / 3)},
        {"the same counter-clockwise",
         {MakePoint(0, 10), MakePoint(10, 0), MakePoint(0, 0)},
         50,
         MakePoint(10.0 / 3, 10.0 / 3)},
        {"rectangle 6 wide and 4 high",
         {MakePoint(0, 0), MakePoint(0, 6), MakePoint(4, 6), MakePoint(4, 0)},
         24,
         MakePoint(2, 3)},
        {"the same far from the origin",
         {MakePoint(2000, 1000), MakePoint(2000, 1006), MakePoint(2004, 1006), MakePoint(2004, 1000)},
         24,
         MakePoint(2002, 1003)},
        // The 4 × 4 square without its north-east quarter: (16 × 2 − 4 × 3) / 12 on both axes, not the
        // vertices' mean of 2.
        {"L shape",
         {MakePoint(0, 0), MakePoint(0, 4), MakePoint(2, 4), MakePoint(2, 2), MakePoint(4, 2),
          MakePoint(4, 0)},
         12,
         MakePoint(5.0 / 3, 5.0 / 3)},
        {"points on one line give their mean",
         {MakePoint(0, 0), MakePoint(0, 5), MakePoint(0, 10)},
         0,
         MakePoint(0, 5)},
        {"two points", {MakePoint(2, 4), MakePoint(6, 8)}, 0, MakePoint(4, 6)},
        {"one point", {MakePoint(3, 7)}, 0, MakePoint(3, 7)},
        {"no points", {}, 0, ZeroPoint()},
    };
    for (const RingAreaCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The area is compared to within a few units in the last place; the centroid to 1e-9.
        EXPECT_DOUBLE_EQ(SignedArea(c.ring), c.area);
        const TGisPoint centroid = RingCentroid(c.ring);
        EXPECT_NEAR(centroid.X, c.centroid.X, 1e-9);
        EXPECT_NEAR(centroid.Y, c.centroid.Y, 1e-9);
    }
}

TEST(GisGeometry, RingOrientation)
{
    // North, then south-east: clockwise on a north-up map.
    const TGisPointArray triangle{MakePoint(0, 0), MakePoint(10, 0), MakePoint(0, 10)};
    // North to (10, 0), then south-east to (0, 10), then back to the origin.
    TGisRingOrientation o = RingOrientation(triangle);
    EXPECT_TRUE(o.Valid);
    EXPECT_TRUE(o.Clockwise);
    o = RingOrientation(ReversePoints(triangle));
    EXPECT_TRUE(o.Valid);
    EXPECT_FALSE(o.Clockwise);

    const TGisPointArray square{MakePoint(0, 0),   MakePoint(10, 0), MakePoint(10, 10),
                                MakePoint(10, 10), MakePoint(0, 10), MakePoint(0, 0)};
    // The repeated (10, 10) and the closing copy of (0, 0) do not spoil the orientation: north,
    // east, then south is clockwise.
    o = RingOrientation(square);
    EXPECT_TRUE(o.Valid);
    EXPECT_TRUE(o.Clockwise);

    // A bow tie has no orientation.
    EXPECT_FALSE(
        RingOrientation({MakePoint(0, 0), MakePoint(10, 10), MakePoint(10, 0), MakePoint(0, 10)}).Valid);
    // Two points enclose nothing.
    EXPECT_FALSE(RingOrientation({MakePoint(0, 0), MakePoint(10, 0)}).Valid);
    // Three points of which two are the same leave no ring.
    EXPECT_FALSE(RingOrientation({MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 0)}).Valid);
    // The ring alternates between two places and so encloses no area.
    EXPECT_FALSE(
        RingOrientation({MakePoint(0, 0), MakePoint(10, 0), MakePoint(0, 0), MakePoint(10, 0)}).Valid);
}
