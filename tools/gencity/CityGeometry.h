#pragma once

#include "map/GisGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// Plane geometry of the city model: local metres, x to the east, y to the north. What the map's own
// geometry (map/GisGeometry) offers is taken from there; the shape operations only the generator
// needs live here.
namespace gencity::geo {

using Polyline = QList<QPointF>;
using Ring = QList<QPointF>; // stored open

// The map's points put the vertical (northing) first: a point keeps its place on a north-up map.
TGisPoint toGis(const QPointF &p);
TGisPointArray toGis(const QList<QPointF> &points);
QPointF fromGis(const TGisPoint &p);

// By std::hypot, not the map's Distance: its plain square root rounds the last bit differently,
// and that is enough to change the city some seeds give.
double length(const QPointF &v);
double distance(const QPointF &a, const QPointF &b);
QPointF unit(const QPointF &v);
// The right-hand normal of a direction (x east, y north).
QPointF rightNormal(const QPointF &direction);
double cross(const QPointF &a, const QPointF &b);
double dot(const QPointF &a, const QPointF &b);
QPointF rotate(const QPointF &v, double angle); // counter-clockwise
QPointF polar(double radius, double angle);

double polylineLength(const Polyline &line);
// Arc length at every vertex (first 0, last the length).
QList<double> arcLengths(const Polyline &line);
// Point at arc length s (clamped to the line) and the direction of travel there.
QPointF pointAt(const Polyline &line, double s, QPointF *direction = nullptr);
// Part of the line from s0 to s1; runs backwards when s1 < s0.
Polyline subLine(const Polyline &line, double s0, double s1);
Polyline reversed(const Polyline &line);
// Vertices no further apart than step, the original vertices kept.
Polyline densify(const Polyline &line, double step);
// Drops vertices closer than minGap to the previous one (the last vertex is kept).
Polyline dropShortSegments(const Polyline &line, double minGap);
// Shifted sideways by d (positive to the right of travel), mitred joints capped at sharp turns.
Polyline offset(const Polyline &line, double d);
// Chaikin corner cutting: rounds the corners of a line (ends kept) or of a ring.
Polyline smoothLine(const Polyline &line, int iterations);
Ring smoothRing(const Ring &ring, int iterations);

// Inside the ring by the map's rule (PointInPolygon).
bool pointInRing(const QPointF &p, const Ring &ring);
QRectF bounds(const QList<QPointF> &points);
// The centre of gravity of the ring's area (RingCentroid).
QPointF centroid(const Ring &ring);
// Distance from a point to a polyline, and the arc length of the nearest point.
double distanceToLine(const QPointF &p, const Polyline &line, double *atS = nullptr);

// Crossing of segments ab and cd (SegmentIntersection): parameters along each (0..1).
std::optional<QPointF> segmentCrossing(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                                       double *t = nullptr, double *u = nullptr);
struct Crossing
{
    double s1 = 0; // arc length along the first line
    double s2 = 0; // arc length along the second line
    QPointF point;
};
QList<Crossing> crossings(const Polyline &first, const Polyline &second, bool firstClosed = false,
                          bool secondClosed = false);

// Pieces of the line that lie inside the region given by a membership test; the ends of each
// piece are found by bisection to about tolerance. Pieces shorter than minLength are dropped.
QList<Polyline> clipLine(const Polyline &line, const std::function<bool(const QPointF &)> &inside,
                         double step, double minLength, double tolerance = 0.5);

// An outline from a line buffered by a half width per vertex (left side then the right side back).
Ring bufferLine(const Polyline &line, const QList<double> &halfWidths);
// Rectangle centred on a point, long side along angle.
Ring orientedRect(const QPointF &centre, double angle, double length, double depth);
// Places a shape given in a local frame (x along the direction, y to the left) at origin.
Ring placeShape(const Ring &local, const QPointF &origin, double angle);
// Clips a polygon by the half-plane on the left of the directed line a->b (Sutherland-Hodgman).
Ring clipByHalfPlane(const Ring &ring, const QPointF &a, const QPointF &b);

// Smooth deterministic field: a sum of sines with fixed random phases and wavelengths.
class Wave
{
public:
    Wave() = default;
    Wave(QList<double> wavelengths, QList<double> amplitudes, QList<double> phases, QList<double> angles);
    double operator()(const QPointF &p) const;
    double operator()(double t) const; // along one axis

private:
    QList<double> m_wavelengths, m_amplitudes, m_phases, m_angles;
};

} // namespace gencity::geo
