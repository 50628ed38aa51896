#pragma once

#include <QPolygon>

#include <vector>

// Map geometry in map units (metres of the database's projected grid). X is the vertical
// coordinate (northing, grows upwards), Y the horizontal one (easting, grows to the right): screen
// x comes from Y and screen y from X. The zero point and the zero rectangle mean "no geometry".

struct TGisPoint
{
    double X = 0.0; // vertical
    double Y = 0.0; // horizontal
};

// Top-left corner first (top = largest vertical, left = smallest horizontal).
struct TGisRect
{
    TGisPoint TopLeft;
    TGisPoint BottomRight;

    double Top() const { return TopLeft.X; }
    double Left() const { return TopLeft.Y; }
    double Bottom() const { return BottomRight.X; }
    double Right() const { return BottomRight.Y; }
};

// Two points taken either as a finite segment or as the infinite line through them.
struct TGisSegment
{
    TGisPoint Start;
    TGisPoint End;
};

// Rings are stored open: the last point does not repeat the first.
using TGisPointArray = std::vector<TGisPoint>;
// Screen points in pixels (x column, y row).
using TPointsArray = QPolygon;

inline constexpr double GisPointTolerance = 0.0001;
inline constexpr double GisAngleTolerance = 0.0000242406840554768; // 5 seconds of arc
inline constexpr double GisFullTurn = 6.283185307179586;
inline constexpr double GisPi = 3.141592653589793;
inline constexpr double GisLabelSegmentFactor = 0.25;

// Construction and comparison
TGisPoint MakePoint(double vertical, double horizontal);
TGisPoint ZeroPoint();
TGisRect MakeRect(const TGisPoint &corner1, const TGisPoint &corner2);
TGisRect MakeRectFromSides(double top, double left, double bottom, double right);
bool PointsEqual(const TGisPoint &a, const TGisPoint &b);
bool RectsEqual(const TGisRect &r, const TGisRect &s);
bool IsZeroPoint(const TGisPoint &p);
bool IsZeroRect(const TGisRect &r);
bool PointArraysEqual(const TGisPointArray &a, const TGisPointArray &b);

// Measures. Azimuths run clockwise from north on a north-up map, in [0, 2π).
double Distance(const TGisPoint &a, const TGisPoint &b);

// To the nearest integer, halves to the even one, independent of the floating-point environment.
double RoundHalfEven(double value);
double Azimuth(const TGisPoint &a, const TGisPoint &b);
double VertexAngle(const TGisPoint &a, const TGisPoint &v, const TGisPoint &b);
TGisPoint PointAtAzimuth(const TGisPoint &origin, double distance, double azimuth);
TGisPoint PointTowards(const TGisPoint &a, const TGisPoint &b, double distance);
TGisPoint PointAtOffsetAngle(const TGisPoint &a, const TGisPoint &b, double tilt, double distance,
                             double turn);
TGisPoint Midpoint(const TGisPoint &a, const TGisPoint &b);
TGisPoint RectCenter(const TGisRect &r);

struct TGisSize
{
    double Width = 0.0;  // right - left
    double Height = 0.0; // top - bottom
};
TGisSize RectSize(const TGisRect &r);

// Rectangles
TGisRect ExtendRect(const TGisRect &r, const TGisPoint &p);
TGisRect UnionRect(const TGisRect &r, const TGisRect &s);
TGisRect BoundsOf(const TGisPointArray &points);
// Two corners, or four clockwise from the top-left one.
TGisPointArray RectCorners(const TGisRect &r, bool two);
bool PointInBox(const TGisPoint &a, const TGisPoint &b, const TGisPoint &p);
bool BoxesIntersect(const TGisRect &r, const TGisRect &s);

// Point arrays
void AppendPoint(TGisPointArray &points, const TGisPoint &p);
int InsertPointAt(TGisPointArray &points, const TGisPoint &p, int index);
int DeletePoints(TGisPointArray &points, int index, int count);
TGisPointArray ReversePoints(const TGisPointArray &points);
void RemoveDuplicateVertices(TGisPointArray &points);

struct TGisRingOrientation
{
    bool Valid = false;
    bool Clockwise = false;
};
TGisRingOrientation RingOrientation(const TGisPointArray &points);

bool PointInPolygon(const TGisPoint &p, const TGisPointArray &ring);

// The area a ring encloses, positive when it runs counter-clockwise on a north-up map.
double SignedArea(const TGisPointArray &ring);
// The centre of gravity of the ring's area; the mean of its vertices when the area is below 1e-9
// (a ring collapsed onto a line or a point), the zero point for no vertices.
TGisPoint RingCentroid(const TGisPointArray &ring);

// Lines
enum class TGisLineForm {
    Slope = 1,            // horizontal = K × vertical + D
    ConstantVertical = 2, // vertical = Constant
};

struct TGisLineEquation
{
    TGisLineForm Form = TGisLineForm::Slope;
    double K = 0.0;
    double D = 0.0;
    double Constant = 0.0;
};
TGisLineEquation LineEquation(const TGisPoint &a, const TGisPoint &b);

// Code: negative for parallel lines (no point), 1 when the crossing lies in the boxes of both
// segments, 2 only in the first one's, 3 only in the second one's, 0 in neither.
struct TGisLineCrossing
{
    int Code = -1;
    TGisPoint Point;
};
TGisLineCrossing LineIntersection(const TGisSegment &s1, const TGisSegment &s2);

// Where two finite segments cross, as fractions along each: the point lies T of the way from the
// first one's start to its end and U of the way along the second one (ends included). Not found
// for parallel segments (cross product of the directions below 1e-12) and when the lines cross
// outside either segment.
struct TGisSegmentIntersection
{
    bool Found = false;
    double T = 0.0;
    double U = 0.0;
    TGisPoint Point;
};
TGisSegmentIntersection SegmentIntersection(const TGisSegment &s1, const TGisSegment &s2);

bool PointOnLine(const TGisPoint &p, const TGisPoint &a, const TGisPoint &b);

// Code 2: segment inside unchanged, 1: clipped, 0: no part inside (zero segment).
struct TGisClippedSegment
{
    int Code = 0;
    TGisSegment Segment;
};
TGisClippedSegment ClipSegmentToRect(const TGisRect &rect, const TGisSegment &segment);

struct TGisLineCrossings
{
    int Count = 0;
    TGisPointArray Points; // the input with the crossings inserted
};
TGisLineCrossings InsertLineCrossings(const TGisPointArray &points, const TGisSegment &line, bool open);
TGisPointArray SegmentCrossings(const TGisPointArray &ring, const TGisSegment &segment);

struct TGisSplitParts
{
    TGisPointArray Left;
    TGisPointArray Right; // to the right of the directed line on a north-up map
};
TGisSplitParts SplitByLine(const TGisPointArray &points, const TGisSegment &line, bool open);
TGisPointArray ClipToRect(const TGisRect &rect, const TGisPointArray &points, bool open);

// Pairs of points (start, end) of the segments long enough to carry a line label.
TGisPointArray LabelSegments(const TGisPointArray &points, const TGisRect &rect);
