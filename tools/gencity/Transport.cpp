/*
 * Plans public transport routes over the city's transit lines. prepareLines gives each transit
 * line a LineInfo with its length, where other lines cross it and where its stops stand, and
 * records where each radial meets each of the first three rings. planRoutes builds Paths out of
 * Legs, each a piece of one line between two arc lengths in one direction, for trams, fast trams,
 * trolleybuses, buses and fixed-route taxis. addRoute turns a path into an offset polyline on
 * Layer::Routes and a Route that lists stop object indices. Stop objects are made on first use and
 * shared between routes through m_stops, and their names are cached in m_stopNames.
 */
#include "tools/gencity/CityBuilder.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace gencity {

namespace {

// Route lines run this far to the right of the street axis, stops this far.
constexpr double kLaneOffset = 3.0;
// Stops are squares kStopSize on a side, centred kStopOffset to the right of the direction of
// travel. Each direction therefore gets its own stop on its own side of the street.
constexpr double kStopOffset = 11.0;
constexpr double kStopSize = 4.0;

// A piece of a route along one transit line, from s0 in the direction dir (+1: growing arc length).
struct Leg
{
    // Index into m_lines.
    int line = 0;
    double s0 = 0;
    double s1 = 0;
    // +1 or −1. On a closed line, s0 == s1 means a full circle, which ringLoop uses.
    int dir = 1;
};

class TransportBuilder
{
public:
    TransportBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random)
    {}

    void run()
    {
        prepareLines();
        planRoutes();
    }

private:
    double scale() const { return m_plan.profile.scale; }

    struct LineInfo
    {
        geo::Polyline line; // closed lines repeat their first point at the end
        bool closed = false;
        // Includes the closing segment on closed lines.
        double length = 0;
        QList<double> stops;     // arc lengths of the stop places
        QList<double> crossings; // arc lengths where other transit lines cross
    };

    // radialLine and ringLine index m_lines as if the radials come first in m_plan.transit,
    // followed by the rings.
    int radialLine(int radial) const { return radial; }
    int ringLine(int ring) const { return static_cast<int>(m_plan.radials.size()) + ring; }

    // Must run before planRoutes, which needs m_lines lengths, stops and m_cross.
    void prepareLines()
    {
        for (const TransitLine &t : m_plan.transit) {
            LineInfo info;
            info.line = t.line;
            info.closed = t.closed;
            if (t.closed)
                info.line.append(t.line.first());
            info.length = geo::polylineLength(info.line);
            m_lines.append(info);
        }
        const int radials = static_cast<int>(m_plan.radials.size());
        m_cross.resize(radials);
        for (int i = 0; i < radials; ++i) {
            for (int r = 0; r < 3; ++r) {
                const QList<geo::Crossing> found =
                    geo::crossings(m_plan.radials[i], m_plan.rings[r], false, true);
                // Records {−1, −1} when the radial does not meet the ring. Otherwise only the
                // first crossing is kept, and its position is added to both lines' crossings.
                if (found.isEmpty()) {
                    m_cross[i].append({-1, -1});
                    continue;
                }
                m_cross[i].append({found.first().s1, found.first().s2});
                m_lines[radialLine(i)].crossings.append(found.first().s1);
                m_lines[ringLine(r)].crossings.append(found.first().s2);
            }
        }
        // Crossings with the railway and the river are no places for stops either.
        const double spacing = (m_plan.profile.size == CitySize::Small ? 320 : 430) * std::sqrt(scale());
        for (LineInfo &info : m_lines) {
            // Candidate stops run from 160 up to 120 short of the line's end.
            for (double s = 160; s < info.length - 120; s += spacing * m_random.uniform(0.8, 1.2)) {
                bool clear = true;
                for (const double c : info.crossings) {
                    // On closed lines the distance is taken the shorter way round. Any candidate
                    // within 70 of a crossing is rejected.
                    double d = std::abs(c - s);
                    if (info.closed)
                        d = std::min(d, info.length - d);
                    if (d < 70)
                        clear = false;
                }
                // Probes 25 before and after the candidate as well. If any probe is in water,
                // within 60 of the railway, or on square cover, the candidate is rejected.
                for (const double probe : {-25.0, 0.0, 25.0}) {
                    const QPointF p = geo::pointAt(info.line, s + probe);
                    const auto cover = m_plan.grid->at(p);
                    if (m_plan.inWater(p) || m_plan.railwayDistance(p) < 60 ||
                        cover == OccupancyGrid::Cover::Square)
                        clear = false;
                }
                if (clear)
                    info.stops.append(s);
            }
        }
    }

    // Arc length on a radial where it meets a ring; -1 when it does not.
    double radialAt(int radial, int ring) const { return m_cross[radial][ring].first; }
    // Arc length on the ring where the radial meets it, or −1.
    double ringAt(int radial, int ring) const { return m_cross[radial][ring].second; }

    // Arc positions passed from s0 to s1 on a line in the direction dir, in the order of travel.
    QList<double> passed(const LineInfo &info, const Leg &leg) const
    {
        QList<double> out;
        // A stop is kept only if it is more than 60 from both ends of the leg. On closed lines the
        // test uses the travelled distance modulo the length. For example, with length 1000, s0
        // 900, s1 100 and dir +1 the span is 200: a stop at 950 has travelled 50 and is dropped,
        // while one at 20 has travelled 120 and is kept.
        auto between = [&](double s) {
            if (!info.closed)
                return leg.dir > 0 ? (s > leg.s0 + 60 && s < leg.s1 - 60)
                                   : (s < leg.s0 - 60 && s > leg.s1 + 60);
            const double span = std::fmod((leg.s1 - leg.s0) * leg.dir + 2 * info.length, info.length);
            const double at = std::fmod((s - leg.s0) * leg.dir + 2 * info.length, info.length);
            // A span of 0 is a full circle, so the whole length is used.
            return at > 60 && at < (span == 0 ? info.length : span) - 60;
        };
        for (const double s : info.stops) {
            if (between(s))
                out.append(s);
        }
        auto travelled = [&](double s) {
            return info.closed ? std::fmod((s - leg.s0) * leg.dir + 2 * info.length, info.length)
                               : (s - leg.s0) * leg.dir;
        };
        // Sorted by distance travelled from s0, so the stops come in the order of travel even when
        // the leg wraps past the line's start.
        std::sort(out.begin(), out.end(), [&](double a, double b) { return travelled(a) < travelled(b); });
        return out;
    }

    // The axis of a leg in the direction of travel, with a vertex at every stop it passes.
    geo::Polyline legAxis(const Leg &leg, QList<QPair<double, QPointF>> &stopsOut) const
    {
        const LineInfo &info = m_lines[leg.line];
        QList<double> marks = passed(info, leg);
        // Walk the line from s0 in steps, inserting the stop positions exactly.
        geo::Polyline axis;
        // Length of the leg: the modular travelled distance on a closed line, and the plain
        // difference otherwise.
        const double span = info.closed
                                ? std::fmod((leg.s1 - leg.s0) * leg.dir + 2 * info.length, info.length)
                                : std::abs(leg.s1 - leg.s0);
        const double total = (info.closed && span == 0) ? info.length : span;
        const QList<double> vertices = geo::arcLengths(info.line);
        QList<double> positions; // travelled distances
        for (const double v : vertices) {
            const double t = info.closed ? std::fmod((v - leg.s0) * leg.dir + 2 * info.length, info.length)
                                         : (v - leg.s0) * leg.dir;
            // Line vertices within 0.5 of either end are dropped, because the ends 0 and total are
            // added exactly below.
            if (t > 0.5 && t < total - 0.5)
                positions.append(t);
        }
        for (const double s : marks) {
            positions.append(info.closed ? std::fmod((s - leg.s0) * leg.dir + 2 * info.length, info.length)
                                         : (s - leg.s0) * leg.dir);
        }
        positions.append(0);
        positions.append(total);
        std::sort(positions.begin(), positions.end());
        // Positions less than 0.3 apart are merged, so a stop falling on a line vertex does not
        // produce a zero-length segment.
        positions.erase(std::unique(positions.begin(), positions.end(),
                                    [](double a, double b) { return std::abs(a - b) < 0.3; }),
                        positions.end());
        for (const double t : positions) {
            // Converts each travelled distance back to an arc length on the line, wrapping on
            // closed lines.
            double s = leg.s0 + t * leg.dir;
            if (info.closed)
                s = std::fmod(s + 2 * info.length, info.length);
            axis.append(geo::pointAt(info.line, s));
        }
        for (qsizetype k = 0; k < marks.size(); ++k)
            stopsOut.append({marks[k], geo::pointAt(info.line, marks[k])});
        return axis;
    }

    // The stop object of a place on a line for one direction, made on first use.
    int stopFor(int line, double s, int dir)
    {
        const QString key =
            QString::number(line) + u'|' + QString::number(qRound(s)) + u'|' + QString::number(dir);
        if (const auto it = m_stops.find(key); it != m_stops.end())
            return *it;
        const LineInfo &info = m_lines[line];
        QPointF tangent;
        const QPointF axis = geo::pointAt(info.line, s, &tangent);
        const QPointF travel = tangent * dir;
        const QPointF centre = axis + geo::rightNormal(travel) * kStopOffset;
        const double angle = std::atan2(travel.y(), travel.x());
        const int index =
            addObject(m_model, Layer::Stops, geo::orientedRect(centre, angle, kStopSize, kStopSize));
        // The name is looked up without the direction, so both stops at one place share a name.
        const auto [uk, ru] = stopName(line, s, axis);
        m_model.objects[index].setTag(Tag::NameUk, uk);
        m_model.objects[index].setTag(Tag::NameRu, ru);
        m_stops.insert(key, index);
        return index;
    }

    // Names a stop after the nearest landmark within 260·√scale. Otherwise it uses a nearby street
    // other than the one the stop stands on. The result, even an empty one, is cached per line and
    // rounded position.
    QPair<QString, QString> stopName(int line, double s, const QPointF &p)
    {
        const QString key = QString::number(line) + u'|' + QString::number(qRound(s));
        if (const auto it = m_stopNames.find(key); it != m_stopNames.end())
            return *it;
        QPair<QString, QString> name;
        double best = 260 * std::sqrt(scale());
        for (const CityPlan::Landmark &l : m_plan.landmarks) {
            const double d = geo::distance(l.point, p);
            if (d < best) {
                best = d;
                name = {l.nameUk, l.nameRu};
            }
        }
        if (name.first.isEmpty()) {
            // The street that crosses or comes nearest, other than the one the stop stands on.
            int own = -1;
            double ownDistance = 1e12;
            // The stop's own street is taken to be the nearest radial, ring or highway line.
            for (const StreetLine &sl : m_plan.streetLines) {
                if (sl.cls != StreetClass::Radial && sl.cls != StreetClass::Ring &&
                    sl.cls != StreetClass::Highway)
                    continue;
                const double d = geo::distanceToLine(p, sl.line);
                if (d < ownDistance) {
                    ownDistance = d;
                    own = sl.street;
                }
            }
            double nearest = 220;
            int street = -1;
            for (const StreetLine &sl : m_plan.streetLines) {
                if (sl.street == own)
                    continue;
                // The bounding box, grown by the current best distance, skips far lines cheaply.
                // It shrinks as closer streets are found.
                const QRectF box = geo::bounds(sl.line).adjusted(-nearest, -nearest, nearest, nearest);
                if (!box.contains(p))
                    continue;
                const double d = geo::distanceToLine(p, sl.line);
                if (d < nearest) {
                    nearest = d;
                    street = sl.street;
                }
            }
            // Falls back to the stop's own street. If there are no street lines at all, the name
            // stays empty.
            if (street < 0)
                street = own;
            if (street >= 0)
                name = {m_model.streetTitleUk(street), m_model.streetTitleRu(street)};
        }
        m_stopNames.insert(key, name);
        return name;
    }

    struct Path
    {
        QList<Leg> legs;
    };

    // The direction follows from the order of the arc positions.
    Leg radialLeg(int radial, double from, double to) const
    {
        return Leg{radialLine(radial), from, to, to >= from ? 1 : -1};
    }

    // Along a ring from one radial to another the shorter way.
    Leg ringLeg(int ring, int fromRadial, int toRadial) const
    {
        const int line = ringLine(ring);
        const double total = m_lines[line].length;
        const double a = ringAt(fromRadial, ring), b = ringAt(toRadial, ring);
        // Forward distance from a to b modulo the ring length, and ties go forward. For example,
        // with total 1000, a 900 and b 200 the forward distance is 300, which is below 700, so dir
        // is +1.
        const double forward = std::fmod(b - a + 2 * total, total);
        return Leg{line, a, b, forward <= total - forward ? 1 : -1};
    }

    // From the far end of radial a in to ring r, along it to radial b, and out to the far end.
    std::optional<Path> through(int a, int b, int ring)
    {
        // Needs two different radials that both meet the ring.
        if (a == b || radialAt(a, ring) < 0 || radialAt(b, ring) < 0)
            return std::nullopt;
        // Routes turn 40 short of each radial's far end.
        const double endA = m_lines[radialLine(a)].length - 40;
        const double endB = m_lines[radialLine(b)].length - 40;
        Path p;
        p.legs = {radialLeg(a, endA, radialAt(a, ring)), ringLeg(ring, a, b),
                  radialLeg(b, radialAt(b, ring), endB)};
        return p;
    }

    // From the far end of a radial to the centre.
    Path toCentre(int a)
    {
        Path p;
        // Runs from 40 short of the far end down to 60 from the radial's start.
        p.legs = {radialLeg(a, m_lines[radialLine(a)].length - 40, 60)};
        return p;
    }

    // A clockwise loop round the quarter between two neighbouring radials and two rings.
    std::optional<Path> sectorLoop(int a, int innerRing, int outerRing)
    {
        // Radials are sorted by angle on each call, and b is the one before a in that order,
        // wrapping round.
        const int n = static_cast<int>(m_plan.radials.size());
        // Radials by growing angle; the neighbour clockwise has the smaller angle.
        QList<int> byAngle;
        for (int i = 0; i < n; ++i)
            byAngle.append(i);
        std::sort(byAngle.begin(), byAngle.end(),
                  [&](int x, int y) { return m_plan.radialAngles[x] < m_plan.radialAngles[y]; });
        const int pos = static_cast<int>(byAngle.indexOf(a));
        const int b = byAngle[(pos + n - 1) % n];
        // Both radials must meet both rings, otherwise there is no loop.
        for (const int r : {innerRing, outerRing}) {
            if (radialAt(a, r) < 0 || radialAt(b, r) < 0)
                return std::nullopt;
        }
        const int outerLine = ringLine(outerRing), innerLine = ringLine(innerRing);
        Path p;
        // The legs go out along a, along the outer ring with dir −1, in along b, and back along
        // the inner ring with dir +1. The ring directions are fixed rather than chosen as the
        // shorter way.
        p.legs = {radialLeg(a, radialAt(a, innerRing), radialAt(a, outerRing)),
                  Leg{outerLine, ringAt(a, outerRing), ringAt(b, outerRing), -1},
                  radialLeg(b, radialAt(b, outerRing), radialAt(b, innerRing)),
                  Leg{innerLine, ringAt(b, innerRing), ringAt(a, innerRing), 1}};
        return p;
    }

    // A full clockwise circle of a ring.
    Path ringLoop(int ring, int startRadial)
    {
        const LineInfo &info = m_lines[ringLine(ring)];
        const double total = info.length;
        // The circle has no terminus: it starts half way between two stops, so that no stop lies
        // where the line closes on itself.
        double s = std::fmod(ringAt(startRadial, ring) + 120 + total, total);
        const qsizetype n = info.stops.size();
        if (n >= 2) {
            qsizetype next = 0;
            while (next < n && info.stops[next] <= s)
                ++next;
            next %= n;
            const double before = info.stops[(next + n - 1) % n];
            const double gap = std::fmod(info.stops[next] - before + total, total);
            s = std::fmod(before + gap / 2, total);
        }
        Path p;
        // s0 == s1 with a closed line makes the leg a full circle.
        p.legs = {Leg{ringLine(ring), s, s, -1}};
        return p;
    }

    // Swaps the ends and flips the direction, so the leg covers the same stretch the other way.
    static Leg reversedLeg(const Leg &leg) { return Leg{leg.line, leg.s1, leg.s0, -leg.dir}; }

    // One direction of travel: axis points and the stops in order.
    void direction(const QList<Leg> &legs, geo::Polyline &axis, QList<int> &stops)
    {
        // Joins the legs' axes, skipping any point within 0.3 of the last one so shared leg ends
        // appear once. Each leg's stops are added with that leg's direction.
        for (const Leg &leg : legs) {
            QList<QPair<double, QPointF>> marks;
            const geo::Polyline part = legAxis(leg, marks);
            for (const QPointF &p : part) {
                if (axis.isEmpty() || geo::distance(axis.last(), p) > 0.3)
                    axis.append(p);
            }
            for (const auto &mark : marks)
                stops.append(stopFor(leg.line, mark.first, leg.dir));
        }
    }

    void addRoute(const QString &kind, const QString &number, const Path &path, bool loop)
    {
        geo::Polyline axisOut, axisBack;
        QList<int> stopsOut, stopsBack;
        direction(path.legs, axisOut, stopsOut);
        // The route is drawn kLaneOffset to the right of the axis in the direction of travel.
        geo::Polyline points = geo::offset(axisOut, kLaneOffset);
        QList<int> stops = stopsOut;
        // A loop runs one way only and is closed if its ends are more than 0.5 apart. Any other
        // route adds the return trip, built from the reversed legs in reverse order and offset to
        // its own right, so one polyline holds both directions.
        if (loop) {
            if (geo::distance(points.last(), points.first()) > 0.5)
                points.append(points.first());
        } else {
            QList<Leg> back;
            for (qsizetype i = path.legs.size() - 1; i >= 0; --i)
                back.append(reversedLeg(path.legs[i]));
            direction(back, axisBack, stopsBack);
            points += geo::offset(axisBack, kLaneOffset);
            stops += stopsBack;
        }
        const int index = addObject(m_model, Layer::Routes, points);
        m_model.objects[index].setTag(Tag::RouteNumber, number);
        m_model.objects[index].setTag(Tag::TransportKind, kind);
        Route route;
        route.object = index;
        route.kind = kind;
        route.number = number;
        // A stop passed twice in a row (both ends of a short leg) is listed once.
        for (const int s : stops) {
            if (route.stops.isEmpty() || route.stops.last() != s)
                route.stops.append(s);
        }
        m_model.routes.append(route);
    }

    int randomRadial() { return m_random.uniformInt(0, static_cast<int>(m_plan.radials.size()) - 1); }

    // Tries up to 30 random pairs of radials and returns nothing if none works.
    std::optional<Path> randomThrough(int ring)
    {
        for (int tries = 0; tries < 30; ++tries) {
            const int a = randomRadial(), b = randomRadial();
            if (const auto p = through(a, b, ring))
                return p;
        }
        return std::nullopt;
    }

    std::optional<Path> randomLoop(int inner, int outer)
    {
        // Tries up to 30 random start radials.
        for (int tries = 0; tries < 30; ++tries) {
            if (const auto p = sectorLoop(randomRadial(), inner, outer))
                return p;
        }
        return std::nullopt;
    }

    // Numbers from a list, skipping the excluded ones.
    QStringList numbers(int count, int first, int spread, const QSet<int> &excluded)
    {
        QStringList out;
        QSet<int> used = excluded;
        // Draws first + uniformInt(0, spread) until count distinct numbers are found, skipping
        // excluded and already used ones. 12% of them get a letter suffix.
        while (out.size() < count) {
            int n = first + m_random.uniformInt(0, spread);
            if (used.contains(n))
                continue;
            used.insert(n);
            QString text = QString::number(n);
            if (m_random.chance(0.12))
                text += m_random.chance(0.5) ? QStringLiteral("а") : QStringLiteral("к");
            out.append(text);
        }
        return out;
    }

    void planRoutes()
    {
        // Route counts come from the size profile. A route whose path cannot be found is skipped,
        // so fewer routes than the profile asks for may be added.
        const SizeProfile &p = m_plan.profile;
        const QString tram = QStringLiteral("Трамвай"), fastTram = QStringLiteral("Швидкісний трамвай"),
                      trolley = QStringLiteral("Тролейбус"), bus = QStringLiteral("Автобус"),
                      taxi = QStringLiteral("Маршрутне таксі");
        // Trams: two circle routes run clockwise as drawn, the others through the centre.
        {
            struct Item
            {
                QString number;
                Path path;
                bool loop;
            };
            QList<Item> items;
            // Tram 4 is a full circle of ring 0. Tram 16 is a sector loop between rings 0 and 1,
            // if one can be found.
            items.append({QStringLiteral("4"), ringLoop(0, randomRadial()), true});
            if (const auto loop = randomLoop(0, 1))
                items.append({QStringLiteral("16"), *loop, true});
            // The other trams draw from about 1 to 21, never 4, 16 or 13. 30% of them run to the
            // centre and the rest cross over ring 0.
            const QStringList others =
                numbers(p.tramRoutes - static_cast<int>(items.size()), 1, 20, {4, 16, 13});
            for (const QString &number : others) {
                if (m_random.chance(0.3)) {
                    items.append({number, toCentre(randomRadial()), false});
                } else if (const auto path = randomThrough(0)) {
                    items.append({number, *path, false});
                }
            }
            // Shuffling sets the order in which route objects are added to the model.
            m_random.shuffle(items);
            for (const Item &item : items)
                addRoute(tram, item.number, item.path, item.loop);
        }
        // Fast tram: all its routes keep their drawn order.
        for (int i = 1; i <= (p.size == CitySize::Small ? 1 : 2); ++i) {
            if (const auto path = randomThrough(1))
                addRoute(fastTram, QString::number(i), *path, false);
        }
        for (const QString &number : numbers(p.trolleybusRoutes, 1, p.trolleybusRoutes + 10, {})) {
            // Each trolleybus crosses over ring 0 or ring 1, with even odds.
            if (const auto path = randomThrough(m_random.chance(0.5) ? 0 : 1))
                addRoute(trolley, number, *path, false);
        }
        for (const QString &number : numbers(p.busRoutes, 2, p.busRoutes * 3 + 20, {})) {
            std::optional<Path> path;
            // A quarter of the buses run to the centre. The rest cross over ring 1 or ring 2.
            if (m_random.chance(0.25))
                path = toCentre(randomRadial());
            else
                path = randomThrough(m_random.uniformInt(1, 2));
            if (path)
                addRoute(bus, number, *path, false);
        }
        // Fixed-route taxis: some run one-way loops, clockwise as drawn.
        {
            static const int loopNumbers[] = {12, 15, 202, 204, 217, 295, 300, 306};
            // One loop per five taxi routes, clamped to between 1 and 8, e.g. 4 loops for 23
            // routes.
            const int loops = std::clamp(p.taxiRoutes / 5, 1, 8);
            QSet<int> reserved;
            for (const int n : loopNumbers)
                reserved.insert(n);
            struct Item
            {
                QString number;
                Path path;
                bool loop;
            };
            QList<Item> items;
            for (int i = 0; i < loops; ++i) {
                // Cycles through ring pairs (0, 2), (0, 1) and (1, 2). A loop that cannot be found
                // leaves its fixed number unused.
                const int inner = i % 3 == 2 ? 1 : 0;
                const int outer = i % 3 == 1 ? 1 : 2;
                if (const auto loop = randomLoop(inner, inner == outer ? outer + 1 : outer))
                    items.append({QString::number(loopNumbers[i]), *loop, true});
            }
            // The remaining taxi numbers avoid all fixed loop numbers. 20% run to the centre and
            // the rest cross over any of rings 0–2.
            for (const QString &number : numbers(p.taxiRoutes - loops, 2, 300, reserved)) {
                std::optional<Path> path;
                if (m_random.chance(0.2))
                    path = toCentre(randomRadial());
                else
                    path = randomThrough(m_random.uniformInt(0, 2));
                if (path)
                    items.append({number, *path, false});
            }
            m_random.shuffle(items);
            for (const Item &item : items)
                addRoute(taxi, item.number, item.path, item.loop);
        }
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
    QList<LineInfo> m_lines;
    QList<QList<QPair<double, double>>> m_cross; // per radial, per ring: (s on radial, s on ring)
    // Maps a line|position|direction key to the stop object's index in the model.
    QHash<QString, int> m_stops;
    // Stop names keyed by line|position, shared by both directions.
    QHash<QString, QPair<QString, QString>> m_stopNames;
};

} // namespace

// Creates a TransportBuilder over the plan and model and runs it once.
void buildTransport(CityPlan &plan, CityModel &model, CityRandom random)
{
    TransportBuilder(plan, model, random).run();
}

} // namespace gencity
