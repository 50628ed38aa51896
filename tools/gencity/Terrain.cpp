/*
 * Lays out the fixed features of a generated city: the river with its sand banks, island and
 * quays, a stream, the railway with its station, industrial zones, parks and the fields and woods
 * outside. Each feature is added as a map object to the CityModel, and its geometry is also stored
 * in the CityPlan for the later stages. Most features also mark the plan's occupancy grid as
 * water, rail, green, square or building cover. TerrainBuilder::run calls the steps in a fixed
 * order because each step reads plan data that earlier steps wrote. All random draws come from the
 * builder's own CityRandom copy, in that same order.
 */
#include "tools/gencity/CityBuilder.h"
#include "tools/gencity/CityNames.h"

#include <cmath>

namespace gencity {

// Returns the index of the new object, which is the list size minus one after the append. Callers
// keep this index and reach the object again through model.objects[index] to tag it.
int addObject(CityModel &model, int layer, const geo::Polyline &points)
{
    MapObject object;
    object.layer = layer;
    object.points = points;
    model.objects.append(object);
    return static_cast<int>(model.objects.size()) - 1;
}

// Adds a second object on Layer::NamedAreas that shares the given ring and carries the Ukrainian
// and Russian names. Prefix tags are set only for non-empty prefixes, so callers that need no
// prefix pass empty strings or omit them.
int addNamedArea(CityModel &model, const geo::Ring &ring, const QString &nameUk, const QString &nameRu,
                 const QString &prefixUk, const QString &prefixRu)
{
    const int index = addObject(model, Layer::NamedAreas, ring);
    MapObject &object = model.objects[index];
    if (!prefixUk.isEmpty())
        object.setTag(Tag::PrefixUk, prefixUk);
    object.setTag(Tag::NameUk, nameUk);
    if (!prefixRu.isEmpty())
        object.setTag(Tag::PrefixRu, prefixRu);
    object.setTag(Tag::NameRu, nameRu);
    return index;
}

// Builds an irregular ellipse with the given number of vertices around centre. At angle a the
// radius is scaled by 1 plus roughness times a sum of 2-, 3- and 5-lobe sines with random phases,
// and the shape is then rotated by a random tilt. The sine weights add up to 1.1, so the scale
// factor stays within 1 ± 1.1·roughness. For example, roughness 0.2 gives between 0.78 and 1.22 of
// radiusX and radiusY. The first vertex is not repeated at the end.
geo::Ring blob(CityRandom &random, const QPointF &centre, double radiusX, double radiusY, double roughness,
               int vertices)
{
    QList<double> phases;
    // One random phase per harmonic, so two blobs with the same radii still get different
    // outlines.
    for (int i = 0; i < 3; ++i)
        phases.append(random.uniform(0, 2 * M_PI));
    const double tilt = random.uniform(0, M_PI);
    geo::Ring ring;
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r =
            1 + roughness * (0.6 * std::sin(2 * a + phases[0]) + 0.3 * std::sin(3 * a + phases[1]) +
                             0.2 * std::sin(5 * a + phases[2]));
        const QPointF local(radiusX * r * std::cos(a), radiusY * r * std::sin(a));
        ring.append(centre + geo::rotate(local, tilt));
    }
    return ring;
}

namespace {

using names::Pair;

// Turns a UTF-8 literal into a QString, for the Ukrainian and Russian names below.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Fills the referenced plan and model in place. run is the only public entry point.
class TerrainBuilder
{
public:
    TerrainBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random)
    {}

    // The order of these calls is required. buildStream uses riverY, which needs m_meander from
    // buildRiver. buildIndustrialZones reads the railway and station set by buildRailway. Parks
    // and outskirts are placed only clear of the water, rail, industrial zones and parks that are
    // already stored.
    void run()
    {
        buildRiver();
        buildStream();
        buildRailway();
        buildIndustrialZones();
        buildParks();
        buildOutskirts();
    }

private:
    double scale() const { return m_plan.profile.scale; }
    // Gives the river's centre line as y for a given x: the centre's y plus 0.14·semiY plus the
    // meander. The meander's value at centre.x is subtracted, so at x = centre.x the river lies
    // exactly 0.14·semiY from the centre. This only works after buildRiver has set m_meander.
    double riverY(double x) const
    {
        return m_plan.centre.y() + 0.14 * m_plan.semiY + m_meander(x) - m_meander(m_plan.centre.x());
    }

    void buildRiver()
    {
        const double sx = m_plan.semiX, sy = m_plan.semiY;
        // The meander is a two-component wave with random phases, and riverY reads it for every
        // river and stream point.
        m_meander = geo::Wave({1.15 * sx, 0.42 * sx}, {0.09 * sy, 0.035 * sy},
                              {m_random.uniform(0, 2 * M_PI), m_random.uniform(0, 2 * M_PI)}, {0, 0});
        const geo::Wave widthWave({0.7 * sx, 0.23 * sx}, {0.25, 0.1},
                                  {m_random.uniform(0, 2 * M_PI), m_random.uniform(0, 2 * M_PI)}, {0, 0});
        // The base half width grows with scale: 120 at scale 1 and 90 at scale 0.5. widthWave then
        // varies it along the river.
        const double baseHalfWidth = 120 * (0.5 + 0.5 * scale());
        geo::Polyline axis;
        QList<double> halfWidths;
        // The axis is sampled every 40 units and runs 1500·scale past both map edges, so the river
        // leaves the map on both sides. halfWidths is kept parallel to axis, one entry per vertex.
        for (double x = -1500 * scale(); x <= m_plan.width + 1500 * scale(); x += 40) {
            axis.append(QPointF(x, riverY(x)));
            halfWidths.append(baseHalfWidth * (1 + widthWave(x)));
        }
        m_plan.riverAxis = axis;
        m_plan.riverHalfWidths = halfWidths;
        // riverLengths holds the cumulative arc length at each axis vertex. The bank and island
        // code uses it to turn a distance along the river back into a vertex index.
        m_plan.riverLengths = geo::arcLengths(axis);
        m_plan.riverArea = geo::bufferLine(axis, halfWidths);
        m_plan.waterAreas.append(m_plan.riverArea);
        addObject(m_model, Layer::Water, m_plan.riverArea);
        QList<double> margins;
        for (const double w : halfWidths)
            margins.append(w + 36); // the quay: embankment streets run just beyond it
        // The grid is marked as water over a wider band than the drawn water, using the half width
        // plus 36.
        m_plan.grid->fillRing(geo::bufferLine(axis, margins), OccupancyGrid::Cover::Water);

        // Sand banks on the inner side of the bends, and an island where the river is wide.
        const QList<double> &lengths = m_plan.riverLengths;
        const double total = lengths.last();
        // Banks start 800–2000·scale along the river and follow each other at random gaps of
        // 1500–3200·scale. No bank starts within 1500·scale of the downstream end.
        for (double s0 = m_random.uniform(800, 2000) * scale(); s0 < total - 1500 * scale();
             s0 += m_random.uniform(1500, 3200) * scale()) {
            const double len = m_random.uniform(300, 900) * scale();
            QPointF dir;
            const QPointF p = geo::pointAt(axis, s0 + len / 2, &dir);
            // A bank whose midpoint lies outside the city is skipped. Its length has already been
            // drawn, so the random sequence moves on anyway.
            if (m_plan.zoneAt(p) == Zone::Outside)
                continue;
            const geo::Polyline part = geo::subLine(axis, s0, s0 + len);
            const int side = m_random.chance(0.5) ? 1 : -1;
            const double depth = m_random.uniform(25, 55);
            geo::Polyline inner, outer;
            for (int i = 0; i < part.size(); ++i) {
                double sAt = 0;
                // Finds where this point of the sub-line lies on the whole axis. It then takes the
                // half width of the first vertex whose cumulative length reaches sAt, clamped to a
                // valid index.
                geo::distanceToLine(part[i], axis, &sAt);
                const qsizetype k = std::clamp<qsizetype>(
                    std::lower_bound(lengths.begin(), lengths.end(), sAt) - lengths.begin(), 0,
                    halfWidths.size() - 1);
                // The bank thins out towards both ends.
                const double taper = std::sin(M_PI * i / std::max<qsizetype>(1, part.size() - 1));
                // The inner edge sits 2 units inside the water edge, so the bank overlaps the
                // water. The outer edge reaches depth·(0.2 + 0.8·taper) beyond it. With depth 40,
                // that is 8 at the ends and 40 at the middle.
                inner.append(geo::offset(part, side * (halfWidths[k] - 2))[i]);
                outer.append(geo::offset(part, side * (halfWidths[k] + depth * (0.2 + 0.8 * taper)))[i]);
            }
            // The ring is the inner edge walked forward, then the outer edge walked backward.
            geo::Ring bank = inner;
            for (qsizetype i = outer.size() - 1; i >= 0; --i)
                bank.append(outer[i]);
            addObject(m_model, Layer::Beaches, bank);
            // Banks count as water cover, so streets and buildings keep off them.
            m_plan.grid->fillRing(bank, OccupancyGrid::Cover::Water);
            // Only the first bank outside the suburb zone gets the beach name and landmark.
            // m_beachNamed keeps this to one bank for the whole run.
            if (!m_beachNamed && m_plan.zoneAt(p) != Zone::Suburb) {
                addNamedArea(m_model, bank, s("Міський пляж"), s("Городской пляж"));
                m_plan.landmarks.append({p, s("Міський пляж"), s("Городской пляж")});
                m_beachNamed = true;
            }
        }
        // The island.
        int wideIndex = 0;
        // Finds the widest axis sample inside the city. The search starts at index 0, and that
        // index is kept if no in-city sample is strictly wider.
        for (qsizetype i = 0; i < halfWidths.size(); ++i) {
            const QPointF p = axis[i];
            if (m_plan.zoneAt(p) != Zone::Outside && halfWidths[i] > halfWidths[wideIndex])
                wideIndex = static_cast<int>(i);
        }
        {
            QPointF dir;
            const QPointF p = geo::pointAt(axis, lengths[wideIndex], &dir);
            // The island length is capped at 1800, so scale 3 gives 1800 rather than 2100. The
            // semi-minor axis is width/4: with a half width of 150 the width is 105, so the island
            // is about 26 units thick on each side of the axis.
            const double len = std::min(700.0 * scale(), 1800.0);
            const double width = halfWidths[wideIndex] * 0.7;
            // Long and narrow along the current.
            const double angle = std::atan2(dir.y(), dir.x());
            const double phase = m_random.uniform(0, 2 * M_PI);
            geo::Ring island;
            // 24 vertices with a 12% three-lobe wobble, rotated so the long axis follows the river
            // direction at that point.
            for (int k = 0; k < 24; ++k) {
                const double t = 2 * M_PI * k / 24;
                const double r = 1 + 0.12 * std::sin(3 * t + phase);
                island.append(
                    p + geo::rotate(QPointF(len / 2 * r * std::cos(t), width / 4 * r * std::sin(t)), angle));
            }
            addObject(m_model, Layer::Islands, island);
            addNamedArea(m_model, island, s("Зелений"), s("Зеленый"), s("о. "), s("о. "));
            m_plan.landmarks.append({p, s("острів Зелений"), s("остров Зеленый")});
        }
        // Quay walls along the old town.
        for (const int side : {1, -1}) {
            // Collects a quay point for every axis vertex within 0.3·semiX of centre.x, placed the
            // half width plus 3 away on this side.
            geo::Polyline quay;
            for (qsizetype i = 0; i < axis.size(); ++i) {
                if (std::abs(axis[i].x() - m_plan.centre.x()) < 0.3 * sx) {
                    // Offsetting a window of three points around vertex i makes the offset follow
                    // the local direction of the river. Element 1 of the result is vertex i
                    // itself, except at i = 0, where the window starts at the vertex.
                    const geo::Polyline off =
                        geo::offset(axis.mid(std::max<qsizetype>(0, i - 1), 3), side * (halfWidths[i] + 3));
                    quay.append(off[i > 0 ? 1 : 0]);
                }
            }
            // A quay needs more than two points. Segments shorter than 20 are dropped before it is
            // added.
            if (quay.size() > 2)
                addObject(m_model, Layer::Embankments, geo::dropShortSegments(quay, 20));
        }
    }

    void buildStream()
    {
        // Small cities (scale below 0.25) get no stream.
        if (scale() < 0.25)
            return;
        // West of the centre, away from the railway, which passes east of it.
        const double x0 = m_plan.centre.x() - 0.34 * m_plan.semiX;
        const geo::Wave wander({2600 * scale(), 900 * scale()}, {260 * scale(), 70 * scale()},
                               {m_random.uniform(0, 2 * M_PI), m_random.uniform(0, 2 * M_PI)}, {0, 0});
        geo::Polyline axis;
        // Walks down in y in steps of 30 from 800·scale above the top edge. It stops at the first
        // point past the river's centre line, so the stream's end reaches into the river.
        for (double y = -800 * scale();; y += 30) {
            const double x = x0 + wander(y);
            axis.append(QPointF(x, y));
            if (y > riverY(x))
                break;
        }
        // The half width is 14·(0.5 + 0.5·scale). The grid is marked 10 units wider than the
        // water.
        const double half = 14 * (0.5 + 0.5 * scale());
        m_plan.streamAxis = axis;
        m_plan.streamArea = geo::bufferLine(axis, {half});
        m_plan.waterAreas.append(m_plan.streamArea);
        addObject(m_model, Layer::Water, m_plan.streamArea);
        m_plan.grid->fillRing(geo::bufferLine(axis, {half + 10}), OccupancyGrid::Cover::Water);
        // A green strip follows the stream through the city.
        const geo::Polyline inside = [&] {
            geo::Polyline part;
            for (const QPointF &p : axis) {
                const Zone z = m_plan.zoneAt(p);
                if (z == Zone::Inner || z == Zone::Outer)
                    part.append(p);
            }
            return part;
        }();
        // More than 10 in-city samples are needed before a park strip is made. The strip is half +
        // 70·√scale wide on each side of the stream.
        if (inside.size() > 10) {
            const geo::Ring strip = geo::bufferLine(inside, {half + 70 * std::sqrt(scale())});
            m_plan.parks.append(strip);
            addObject(m_model, Layer::Parks, strip);
            m_plan.grid->fillRing(strip, OccupancyGrid::Cover::Green);
            addNamedArea(m_model, strip, s("Парк над Верхнянкою"), s("Парк над Верхнянкой"));
        }
    }

    void buildRailway()
    {
        const double sx = m_plan.semiX, sy = m_plan.semiY;
        // The line passes through a point offset from the centre by (0.26·semiX, −0.36·semiY),
        // heading 52° ± 4°.
        const QPointF origin = m_plan.centre + QPointF(0.26 * sx, -0.36 * sy);
        const double angle = (52 + m_random.uniform(-4, 4)) * M_PI / 180;
        const QPointF dir(std::cos(angle), std::sin(angle));
        const QPointF normal = geo::rightNormal(dir);
        // A single-component bend shifts the straight line sideways along its normal.
        const geo::Wave bend({1.3 * sx}, {0.025 * sx}, {m_random.uniform(0, 2 * M_PI)}, {0});
        const QRectF frame(-1500 * scale(), -1500 * scale(), m_plan.width + 3000 * scale(),
                           m_plan.height + 3000 * scale());
        geo::Polyline line;
        // Samples every 50 units over ±2·semiX and keeps only the points inside the map grown by
        // 1500·scale on each side.
        for (double t = -2 * sx; t <= 2 * sx; t += 50) {
            const QPointF p = origin + dir * t + normal * bend(t);
            if (frame.contains(p))
                line.append(p);
        }
        m_plan.railway = line;
        addObject(m_model, Layer::Railway, line);
        m_plan.grid->strokeLine(line, 16, OccupancyGrid::Cover::Rail);

        // The station lies where the line comes closest to the centre.
        double sStation = 0;
        // The station is the point of the line nearest the centre. Its tangent there sets
        // stationAngle, which orients the building and square.
        geo::distanceToLine(m_plan.centre, line, &sStation);
        QPointF tangent;
        m_plan.station = geo::pointAt(line, sStation, &tangent);
        m_plan.stationAngle = std::atan2(tangent.y(), tangent.x());
        // The yard extends 700·√scale each way from the station and is 55 wide on each side. Three
        // siding tracks at offsets −14, 14 and 26 cover 80% of its length.
        const double yard = 700 * std::sqrt(scale());
        const geo::Polyline yardLine = geo::subLine(line, sStation - yard, sStation + yard);
        const geo::Ring land = geo::bufferLine(yardLine, {55});
        addObject(m_model, Layer::RailwayLand, land);
        m_plan.grid->fillRing(land, OccupancyGrid::Cover::Rail);
        for (const double off : {-14.0, 14.0, 26.0}) {
            const geo::Polyline track =
                geo::subLine(geo::offset(line, off), sStation - yard * 0.8, sStation + yard * 0.8);
            addObject(m_model, Layer::Sidings, track);
        }
        // Station building and square on the side of the centre.
        const QPointF towardsCentre = geo::unit(m_plan.centre - m_plan.station);
        // side is +1 when the right normal points towards the centre and −1 otherwise, so the
        // building and square always face the town.
        const double side = geo::dot(towardsCentre, geo::rightNormal(tangent)) > 0 ? 1 : -1;
        const QPointF sideDir = geo::rightNormal(tangent) * side;
        const QPointF buildingCentre = m_plan.station + sideDir * 80;
        // The building outline is 150 long and 28 deep, in local coordinates, with a 40-wide
        // middle part that projects 8 further on one side. placeShape moves it to buildingCentre,
        // 80 from the track, and turns it by stationAngle.
        const geo::Ring building = geo::placeShape(
            {{-75, -14}, {-20, -14}, {-20, -22}, {20, -22}, {20, -14}, {75, -14}, {75, 14}, {-75, 14}},
            buildingCentre, m_plan.stationAngle);
        m_plan.reservedAreas.append(building);
        const QPointF squareCentre = m_plan.station + sideDir * 175;
        m_plan.stationSquare = geo::orientedRect(squareCentre, m_plan.stationAngle, 190, 110);
        m_plan.squares.append(m_plan.stationSquare);
        addObject(m_model, Layer::Squares, m_plan.stationSquare);
        m_plan.grid->fillRing(m_plan.stationSquare, OccupancyGrid::Cover::Square);
        m_plan.grid->fillRing(building, OccupancyGrid::Cover::Building);
        m_plan.landmarks.append(
            {m_plan.station + sideDir * 120, s("Залізничний вокзал"), s("Железнодорожный вокзал")});
        // The named area is a 260 × 260 square around the landmark point, 120 from the track, so
        // it covers the building and the square.
        geo::Ring stationArea =
            geo::orientedRect(m_plan.station + sideDir * 120, m_plan.stationAngle, 260, 260);
        addNamedArea(m_model, stationArea, s("Залізничний вокзал"), s("Железнодорожный вокзал"));
        m_plan.stationBuilding = building;
    }

    void buildIndustrialZones()
    {
        // Reads the railway and station that buildRailway stored.
        const geo::Polyline &line = m_plan.railway;
        const double total = geo::polylineLength(line);
        double sStation = 0;
        // Finds the station's arc position on the line, which the zone offsets below are measured
        // from.
        geo::distanceToLine(m_plan.station, line, &sStation);
        // Cities below scale 0.5 get two zones, the others three. The positions are offsets from
        // the station along the line in units of semiX, and zones are used in order.
        const int zones = scale() < 0.5 ? 2 : 3;
        const QList<double> positions{-0.42, 0.33, 0.62};
        static const Pair zoneNames[] = {
            {"Східна", "Восточная"}, {"Південна", "Южная"}, {"Заводська", "Заводская"}};
        for (int z = 0; z < zones; ++z) {
            // The arc position is clamped to 500 from either end of the line. For example, with
            // the station at 3000 and semiX 4000, zone 0 sits at 3000 − 0.42·4000 = 1320.
            const double sAt = std::clamp(sStation + positions[z] * m_plan.semiX, 500.0, total - 500.0);
            QPointF tangent;
            const QPointF p = geo::pointAt(line, sAt, &tangent);
            const QPointF away = geo::unit(p - m_plan.centre);
            // Places the zone on the side of the line facing away from the centre. Its centre is
            // depth/2 + 40 off the track, leaving a 40-unit gap.
            const double side = geo::dot(away, geo::rightNormal(tangent)) > 0 ? 1 : -1;
            const double length = m_random.uniform(1600, 2600) * scale();
            const double depth = m_random.uniform(800, 1200) * scale();
            const QPointF centre = p + geo::rightNormal(tangent) * side * (depth / 2 + 40);
            geo::Ring zone = geo::orientedRect(centre, std::atan2(tangent.y(), tangent.x()), length, depth);
            // Densifying to vertices at most 150 apart and jittering each by up to 25 gives the
            // rectangle a ragged edge.
            zone = geo::densify(zone, 150);
            for (QPointF &q : zone)
                q += QPointF(m_random.jitter(25), m_random.jitter(25));
            m_plan.industrialZones.append(zone);
            addObject(m_model, Layer::Industrial, zone);
            addNamedArea(m_model, zone, names::uk(zoneNames[z]), names::ru(zoneNames[z]), s("Промзона "),
                         s("Промзона "));
            // A siding from the main line into the zone.
            const QPointF inner = centre + geo::rightNormal(tangent) * side * (depth * 0.1);
            geo::Polyline siding{geo::pointAt(line, sAt - 300), p + geo::rightNormal(tangent) * side * 30,
                                 inner, inner + tangent * (length * 0.35)};
            siding = geo::smoothLine(siding, 3);
            addObject(m_model, Layer::Sidings, siding);
            m_plan.grid->strokeLine(siding, 6, OccupancyGrid::Cover::Rail);
            // Only the first zone gets the narrow-gauge line, which is 80% of the zone length and
            // 35% of the depth off its centre.
            if (z == 0) {
                // The works' own narrow-gauge line along the far side of the zone.
                const QPointF far = centre + geo::rightNormal(tangent) * side * (depth * 0.35);
                const geo::Polyline narrow{far - tangent * (length * 0.4), far + tangent * (length * 0.4)};
                addObject(m_model, Layer::NarrowGauge, narrow);
                m_plan.grid->strokeLine(narrow, 4, OccupancyGrid::Cover::Rail);
            }
        }
    }

    // Registers the ring in plan.parks, so later clearOf checks avoid it, adds it on the given
    // layer and marks it green. A name is added only when name.uk is non-null, and a landmark at
    // its centroid only if landmark is also set.
    void addPark(const geo::Ring &ring, const Pair &name, bool landmark, int layer = Layer::Parks)
    {
        m_plan.parks.append(ring);
        addObject(m_model, layer, ring);
        m_plan.grid->fillRing(ring, OccupancyGrid::Cover::Green);
        if (name.uk) {
            addNamedArea(m_model, ring, names::uk(name), names::ru(name));
            if (landmark)
                m_plan.landmarks.append({geo::centroid(ring), names::uk(name), names::ru(name)});
        }
    }

    // A green strip along a bank, from the offset nearOffset (negative: left of the axis) and
    // width wide, narrowing towards both ends.
    static geo::Ring bankStrip(const geo::Polyline &bank, double nearOffset, double width)
    {
        // The near edge is offset by nearOffset and the far edge by nearOffset + width. Both keep
        // bank's vertex count, so they can be paired by index.
        const geo::Polyline near = geo::offset(bank, nearOffset);
        const geo::Polyline full = geo::offset(bank, nearOffset + width);
        geo::Ring strip = near;
        const qsizetype n = full.size();
        for (qsizetype i = n - 1; i >= 0; --i) {
            const double t = static_cast<double>(i) / std::max<qsizetype>(1, n - 1);
            // ramp rises linearly over the first and last 20% of the strip, and a smoothstep turns
            // it into f between 0.15 and 1. For example, t = 0.1 gives ramp 0.5 and f = 0.575, so
            // the strip keeps 15% of its width at the very ends.
            const double ramp = std::min(1.0, std::min(t, 1 - t) * 5);
            const double f = 0.15 + 0.85 * ramp * ramp * (3 - 2 * ramp);
            strip.append(near[i] + (full[i] - near[i]) * f);
        }
        return strip;
    }

    // Checks every vertex: it must not be in water, must be at least 60 from the railway, and must
    // be outside industrial zones and existing parks. The centroid is also tested for water, which
    // catches rings drawn around a pond or river. Only vertices and the centroid are tested.
    bool clearOf(const geo::Ring &ring) const
    {
        for (const QPointF &p : ring) {
            if (m_plan.inWater(p) || m_plan.railwayDistance(p) < 60 || m_plan.inIndustrial(p) ||
                m_plan.inAny(m_plan.parks, p))
                return false;
        }
        return !m_plan.inWater(geo::centroid(ring));
    }

    void buildParks()
    {
        const double sx = m_plan.semiX, sy = m_plan.semiY;
        const QPointF c = m_plan.centre;
        // Central park between the old town and the river.
        {
            // The central park sits 0.07·semiX left of the centre, halfway in y between a point
            // 0.05·semiY below the centre and one 200·scale short of the river. It is placed
            // without a clearOf check.
            const QPointF at(c.x() - 0.07 * sx,
                             (c.y() + 0.05 * sy + riverY(c.x() - 0.07 * sx) - 200 * scale()) / 2);
            geo::Ring park = blob(m_random, at, 0.045 * sx, 0.03 * sy, 0.12);
            addPark(park, {"Центральний парк імені Шевченка", "Центральный парк имени Шевченко"}, true);
            // The pond is added to waterAreas and the model, but the grid is not marked for it.
            const geo::Ring pond =
                blob(m_random, geo::centroid(park) + QPointF(0.01 * sx, 0), 0.008 * sx, 0.005 * sy, 0.15);
            m_plan.waterAreas.append(pond);
            addObject(m_model, Layer::Water, pond);
        }
        // Riverside park on the old-town bank, upstream of the centre.
        {
            geo::Polyline bank;
            // Uses the river axis samples whose x lies between 0.5 and 0.17·semiX left of the
            // centre.
            for (qsizetype i = 0; i < m_plan.riverAxis.size(); ++i) {
                const double x = m_plan.riverAxis[i].x();
                if (x > c.x() - 0.5 * sx && x < c.x() - 0.17 * sx)
                    bank.append(m_plan.riverAxis[i]);
            }
            if (bank.size() > 4) {
                // Takes the half width at the first bank sample, or 120 if that point cannot be
                // found in the axis. The strip then starts 30 beyond the water edge.
                const double hw = m_plan.riverHalfWidths.value(m_plan.riverAxis.indexOf(bank.first()), 120);
                addPark(bankStrip(bank, hw + 30, m_random.uniform(160, 260) * std::sqrt(scale())),
                        {"Прибережний парк", "Прибрежный парк"}, true);
            }
        }
        // Hydropark on the far bank opposite the centre.
        {
            geo::Polyline bank;
            for (const QPointF &p : m_plan.riverAxis) {
                if (p.x() > c.x() + 0.02 * sx && p.x() < c.x() + 0.22 * sx)
                    bank.append(p);
            }
            if (bank.size() > 4) {
                // Negative offsets put the Hydropark on the opposite bank, starting a fixed
                // 170·(0.5 + 0.5·scale) from the axis and extending 300·√scale further out.
                addPark(bankStrip(bank, -170 * (0.5 + 0.5 * scale()), -300 * std::sqrt(scale())),
                        {"Гідропарк", "Гидропарк"}, true);
            }
        }
        // Forests at the edge of the city, one with the children's railway.
        const int forests = scale() < 0.5 ? 1 : 3;
        static const Pair forestNames[] = {{"Лісопарк Соснівка", "Лесопарк Сосновка"},
                                           {"Дубовий гай", "Дубовая роща"},
                                           {"Лісопарк Зелений Гай", "Лесопарк Зеленый Гай"}};
        // Up to 60 attempts in total. A rejected blob does not advance f, so the names are given
        // in the order of successful placements, and fewer forests appear if the attempts run out.
        for (int f = 0, tries = 0; f < forests && tries < 60; ++tries) {
            const double a = m_random.uniform(0, 2 * M_PI);
            // m_plan.at takes a relative radius and an angle. 0.72–0.92 keeps the forests near the
            // city edge.
            const QPointF at = m_plan.at(m_random.uniform(0.72, 0.92), a);
            const geo::Ring forest = blob(m_random, at, m_random.uniform(0.1, 0.16) * sx,
                                          m_random.uniform(0.1, 0.16) * sy, 0.2, 40);
            if (!clearOf(forest))
                continue;
            addPark(forest, forestNames[f], true);
            if (f == 0) {
                // The loop is smoothed and then closed by repeating its first point, since it is
                // stored as an open polyline.
                const geo::Ring loop = geo::smoothRing(
                    blob(m_random, geo::centroid(forest), 0.045 * sx, 0.035 * sy, 0.15, 12), 2);
                geo::Polyline track = loop;
                track.append(loop.first());
                addObject(m_model, Layer::ChildrensRailway, track);
            }
            ++f;
        }
        // Botanical garden, cemetery and small squares.
        for (int tries = 0; tries < 40; ++tries) {
            const geo::Ring garden =
                blob(m_random, m_plan.at(m_random.uniform(0.45, 0.6), m_random.uniform(0, 2 * M_PI)),
                     0.035 * sx, 0.03 * sy, 0.15);
            if (clearOf(garden)) {
                addPark(garden, {"Ботанічний сад", "Ботанический сад"}, true);
                break;
            }
        }
        for (int tries = 0; tries < 40; ++tries) {
            const geo::Ring cemetery =
                blob(m_random, m_plan.at(m_random.uniform(0.7, 0.85), m_random.uniform(0, 2 * M_PI)),
                     0.03 * sx, 0.025 * sy, 0.08, 12);
            if (clearOf(cemetery)) {
                addPark(cemetery, {"Міське кладовище", "Городское кладбище"}, true, Layer::Cemeteries);
                break;
            }
        }
        // Shuffled once, so parks and squares take their patrons in a random order.
        QList<Pair> patrons = names::parkPatrons();
        m_random.shuffle(patrons);
        // Neighbourhood parks between the rings.
        const int parks = static_cast<int>(std::round(6 * scale())) + 1;
        for (int i = 0, tries = 0; i < parks && tries < parks * 30; ++tries) {
            const QPointF at = m_plan.at(m_random.uniform(0.22, 0.6), m_random.uniform(0, 2 * M_PI));
            const double r = m_random.uniform(160, 380) * std::sqrt(scale());
            const geo::Ring park = blob(m_random, at, r, r * m_random.uniform(0.6, 0.9), 0.18, 22);
            if (!clearOf(park))
                continue;
            // takeFirst removes the patron, so each park gets a different one.
            const Pair &patron = patrons.takeFirst();
            // Added without a name, because the park's name is built from "парк" and the patron
            // and is set just below. Its landmark uses the blob's centre rather than the centroid.
            addPark(park, {nullptr, nullptr}, false);
            addNamedArea(m_model, park, s("парк ") + names::uk(patron), s("парк ") + names::ru(patron));
            m_plan.landmarks.append({at, s("парк ") + names::uk(patron), s("парк ") + names::ru(patron)});
            // A 40% chance of a pond inside the park. The pond is not tested with clearOf.
            if (m_random.chance(0.4)) {
                const geo::Ring pond = blob(m_random, at, r * 0.25, r * 0.18, 0.2, 14);
                m_plan.waterAreas.append(pond);
                addObject(m_model, Layer::Water, pond);
            }
            ++i;
        }
        // int(14·scale²) + 3 squares: 17 at scale 1 and 6 at scale 0.5, with up to 20 attempts
        // each.
        const int squares = static_cast<int>(14 * scale() * scale()) + 3;
        for (int i = 0, tries = 0; i < squares && tries < squares * 20; ++tries) {
            const QPointF at = m_plan.at(m_random.uniform(0.12, 0.7), m_random.uniform(0, 2 * M_PI));
            const geo::Ring green =
                blob(m_random, at, m_random.uniform(60, 150), m_random.uniform(50, 110), 0.15, 14);
            if (!clearOf(green))
                continue;
            // Squares reuse the patrons that are left after the parks, cycling through them by
            // square number.
            const Pair &patron = patrons[i % patrons.size()];
            addPark(green, {nullptr, nullptr}, false);
            addNamedArea(m_model, green, s("сквер ") + names::uk(patron), s("сквер ") + names::ru(patron));
            ++i;
        }
        // The stadium.
        for (int tries = 0; tries < 40; ++tries) {
            const QPointF at = m_plan.at(m_random.uniform(0.2, 0.34), m_random.uniform(0, 2 * M_PI));
            // Roughness 0 makes the ground a plain ellipse, 210·√scale by 150·√scale. Only the
            // first clear spot within 40 attempts is used.
            const geo::Ring ground =
                blob(m_random, at, 210 * std::sqrt(scale()), 150 * std::sqrt(scale()), 0.0, 24);
            if (!clearOf(ground))
                continue;
            addObject(m_model, Layer::SportGrounds, ground);
            m_plan.grid->fillRing(ground, OccupancyGrid::Cover::Square);
            // Added to reservedAreas and marked as square cover, so buildings keep off it.
            m_plan.reservedAreas.append(ground);
            addNamedArea(m_model, ground, s("Стадіон «Металург»"), s("Стадион «Металлург»"));
            m_plan.landmarks.append({at, s("Стадіон «Металург»"), s("Стадион «Металлург»")});
            break;
        }
    }

    // Fields and woods around the city and in the open land between the built-up outskirts.
    bool openLand(const QPointF &p) const
    {
        double a = 0;
        // rhoOf returns the point's relative radius and fills a with its angle. The point is open
        // land if it lies 0.03 beyond the city outline at that angle.
        const double rho = m_plan.rhoOf(p, &a);
        if (rho > m_plan.outlineRho(a) + 0.03)
            return true;
        // Between ring 2 (plus 0.03) and the outline, land is open only where the suburb is not
        // built up.
        return rho > m_plan.ringRadius(2, a) + 0.03 && !m_plan.suburbBuiltUp(p);
    }

    void buildOutskirts()
    {
        // The grid step is 700·max(0.45, scale), so 315 at scale 0.3 and 700 at scale 1. Each
        // cell's point is jittered by up to 40% of the step.
        const double step = 700 * std::max(0.45, scale());
        for (double y = -1000 * scale(); y < m_plan.height + 1000 * scale(); y += step) {
            for (double x = -1000 * scale(); x < m_plan.width + 1000 * scale(); x += step) {
                const QPointF at(x + m_random.uniform(-0.4, 0.4) * step,
                                 y + m_random.uniform(-0.4, 0.4) * step);
                // A quarter of the open cells are left empty.
                if (!openLand(at) || m_random.chance(0.25))
                    continue;
                // 30% of the rest get a wood. A wood is added on the Parks layer only, not to
                // plan.parks or the grid, so clearOf does not see it later.
                if (m_random.chance(0.3)) {
                    const geo::Ring wood = blob(m_random, at, step * m_random.uniform(0.25, 0.5),
                                                step * m_random.uniform(0.2, 0.4), 0.3, 18);
                    if (clearOf(wood) && openLand(geo::centroid(wood)))
                        addObject(m_model, Layer::Parks, wood);
                    continue;
                }
                // A group of strips with one direction, as fields are ploughed.
                const double tilt = m_random.uniform(0, M_PI);
                const int strips = m_random.uniformInt(2, 5);
                const double length = step * m_random.uniform(0.4, 0.8);
                const double width = step * m_random.uniform(0.1, 0.2);
                const QPointF across = geo::polar(1, tilt + M_PI / 2);
                for (int k = 0; k < strips; ++k) {
                    // Strips are spaced width + 12 apart across the tilt. With 3 strips the
                    // offsets are −1.5, −0.5 and 0.5 times that spacing.
                    const QPointF centre = at + across * ((k - strips / 2.0) * (width + 12));
                    const geo::Ring field =
                        geo::orientedRect(centre, tilt, length * m_random.uniform(0.8, 1.1),
                                          width * m_random.uniform(0.8, 1.1));
                    // Besides clearOf, vertices 0 and 2 of each strip must also be on open land.
                    if (clearOf(field) && openLand(field[0]) && openLand(field[2]))
                        addObject(m_model, Layer::Fields, field);
                }
            }
        }
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
    // Set by buildRiver and read by riverY, including from buildStream and buildParks.
    geo::Wave m_meander;
    // Set once a bank has taken the beach name.
    bool m_beachNamed = false;
};

} // namespace

// Creates a TerrainBuilder over the plan and model and runs all terrain steps once.
void buildTerrain(CityPlan &plan, CityModel &model, CityRandom random)
{
    TerrainBuilder(plan, model, random).run();
}

} // namespace gencity
