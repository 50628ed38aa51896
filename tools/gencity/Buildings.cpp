/*
 * Places generated buildings along the street lines of a city plan and gives them house numbers
 * and street tags. buildBuildings runs one BuildingBuilder in a fixed order: first the laid-out
 * station and stadium stands, then the front row of both sides of every street, then each back
 * row, and last the numbering. choose draws a footprint in a street frame by zone and use.
 * fillStreetSide walks a street side, turns each footprint into map position and claims it on the
 * plan's occupancy grid. Every building is added to the model objects and to the plan's building
 * list, which the building cap counts. Each is also kept as a Placed record that number() later
 * sorts and numbers.
 */
#include "tools/gencity/CityBuilder.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace gencity {

namespace {

// A footprint in the frame of its street: x along the street from the start of the frontage,
// y away from the street from the building line.
struct Footprint
{
    // Outline in the street frame. choose keeps every y at 0 or above, so the footprint lies on
    // the far side of the building line.
    geo::Ring shape;
    double frontage = 0; // length along the street
    // Stays residential unless choose picks another layer.
    int layer = Layer::Residential;
};

// The plan of a works building: one block, an L, a comb of halls, or a T.
enum class WorksPlan { Block, LShape, Halls, TShape };

// l runs along the street and d away from it. rect(d, l) therefore gives a block standing across
// the street.
geo::Ring rect(double l, double d)
{
    return {{0, 0}, {l, 0}, {l, d}, {0, d}};
}

// One building as placed along a street side, before numbering.
struct Placed
{
    // Index into the model's objects.
    int object = -1;
    int street = -1;
    // -1 or 1, the same sign fillStreetSide uses for the side of the line.
    int side = 1;
    // For street buildings this is the middle of the frontage. For laid-out buildings it is the
    // projection of the centroid.
    double s = 0; // position along the street line
    int row = 0;  // 0 the street front, 1.. rows behind
    // Only small front buildings can take a letter after the previous number.
    bool small = false;
};

class BuildingBuilder
{
public:
    BuildingBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random)
    {}

    void run()
    {
        // Special buildings come first, so they are in the plan's building list and count towards
        // the cap before any street is filled.
        addSpecialBuildings();
        QList<int> order;
        for (qsizetype i = 0; i < m_plan.streetLines.size(); ++i)
            order.append(static_cast<int>(i));
        // Only a capped city shuffles. Otherwise the streets first in the plan would always take
        // the whole cap.
        if (m_plan.profile.maxBuildings > 0)
            m_random.shuffle(order);
        for (const int i : order) {
            // The side -1 of each street is filled before side 1.
            for (const int side : {-1, 1}) {
                if (full())
                    break;
                fillStreetSide(m_plan.streetLines[i], side, 0);
            }
        }
        // Back rows start only after every front is done. m_row tells full() to allow the whole
        // cap.
        for (int row = 1; row <= m_plan.profile.backRows; ++row) {
            m_row = row;
            for (const int i : order) {
                for (const int side : {-1, 1}) {
                    if (full())
                        break;
                    fillStreetSide(m_plan.streetLines[i], side, row);
                }
            }
        }
        // Numbering needs every Placed record, because it sorts and groups them all together.
        number();
    }

private:
    // A capped city keeps some of its buildings for the rows behind the street fronts.
    bool full() const
    {
        // A cap of 0 or below means no limit.
        const int cap = m_plan.profile.maxBuildings;
        if (cap <= 0)
            return false;
        const bool front = m_row == 0 && m_plan.profile.backRows > 0;
        // With cap 1000 and back rows, fronts stop at 850 buildings and back rows fill up to 1000.
        // Without back rows, the fronts may use all 1000.
        return m_plan.buildings.size() >= (front ? cap * 85 / 100 : cap);
    }

    // The street line nearest to a point (index in the plan's street lines).
    int nearestStreetLine(const QPointF &p) const
    {
        // A plain search over every line. On a tie the earlier line is kept.
        double best = 1e12;
        int found = 0;
        for (qsizetype i = 0; i < m_plan.streetLines.size(); ++i) {
            const double d = geo::distanceToLine(p, m_plan.streetLines[i].line);
            if (d < best) {
                best = d;
                found = static_cast<int>(i);
            }
        }
        return found;
    }

    // A building laid out by an earlier step joins the numbering of the street line given.
    void addLaidOut(const geo::Ring &ring, int lineIndex)
    {
        const StreetLine &line = m_plan.streetLines[lineIndex];
        const QPointF c = geo::centroid(ring);
        double s = 0;
        // The projection gives s, the position along the line nearest the centroid.
        geo::distanceToLine(c, line.line, &s);
        QPointF dir;
        const QPointF axis = geo::pointAt(line.line, s, &dir);
        const int index =
            addBuilding(ring, Layer::PublicBuildings, line.street, m_plan.zoneAt(c), false, true);
        Placed placed;
        placed.object = index;
        placed.street = line.street;
        // A positive cross product puts the centroid on the side numbered with odd numbers (side
        // -1) by number().
        placed.side = geo::cross(dir, c - axis) > 0 ? -1 : 1;
        placed.s = s;
        m_placed.append(placed);
    }

    int addBuilding(const geo::Ring &ring, int layer, int street, Zone zone, bool industrial, bool mainRoad)
    {
        // The plan entry is what full() counts, so every building added through here moves towards
        // the cap.
        const int index = addObject(m_model, layer, ring);
        m_model.objects[index].street = street;
        CityPlan::BuildingInfo info;
        info.object = index;
        info.zone = zone;
        info.industrial = industrial;
        info.onMainRoad = mainRoad;
        info.centre = geo::centroid(ring);
        m_plan.buildings.append(info);
        return index;
    }

    // The station, the stands of the stadium: buildings laid out with the terrain.
    void addSpecialBuildings()
    {
        if (!m_plan.stationBuilding.isEmpty()) {
            // The nearest line is only a fallback. Any line of square street 1 replaces it, and
            // the last such line wins.
            int line = nearestStreetLine(geo::centroid(m_plan.stationBuilding));
            // Without an entry 1 among the square streets, -1 is searched for.
            const int squareStreet = m_plan.squareStreets.value(1, -1);
            for (qsizetype i = 0; i < m_plan.streetLines.size(); ++i) {
                if (m_plan.streetLines[i].street == squareStreet)
                    line = static_cast<int>(i);
            }
            addLaidOut(m_plan.stationBuilding, line);
        }
        for (const geo::Ring &ground : m_plan.reservedAreas) {
            // A station ground listed among the reserved areas gets no stands.
            if (ground == m_plan.stationBuilding)
                continue;
            const QRectF box = geo::bounds(ground);
            const QPointF c = box.center();
            for (const int side : {-1, 1}) {
                // The two stands sit at the top and bottom of the ground. For a 200x120 box, the
                // stands are centred 35 above and below the centre, 120 wide and 24 deep.
                const geo::Ring stand = geo::orientedRect(c + QPointF(0, side * (box.height() / 2 - 25)), 0,
                                                          box.width() * 0.6, 24);
                addLaidOut(stand, nearestStreetLine(geo::centroid(stand)));
                // Marking the stands on the grid keeps street buildings from being placed over
                // them.
                m_plan.grid->fillRing(stand, OccupancyGrid::Cover::Building);
            }
        }
    }

    Footprint choose(Zone zone, bool industrial, bool mainRoad, int row)
    {
        Footprint f;
        CityRandom &r = m_random;
        if (industrial) {
            f.layer = Layer::IndustrialBuildings;
            // Works are 40–170 along the street and 30–90 deep, with the plan drawn from 0 up to
            // TShape's value.
            const double l = r.uniform(40, 170), d = r.uniform(30, 90);
            switch (static_cast<WorksPlan>(r.uniformInt(0, static_cast<int>(WorksPlan::TShape)))) {
            case WorksPlan::Block:
                f.shape = rect(l, d);
                break;
            case WorksPlan::LShape: {
                // A full-width front strip 0.45 deep, with a wing of width w going back on the x=0
                // side.
                const double w = l * r.uniform(0.3, 0.5);
                f.shape = {{0, 0}, {l, 0}, {l, d * 0.45}, {w, d * 0.45}, {w, d}, {0, d}};
                break;
            }
            case WorksPlan::Halls: {
                const int halls = r.uniformInt(2, 4);
                // Halls and the gaps between them are equally wide. For l=140 and 4 halls, hw=20
                // and the halls span x 0–20, 40–60, 80–100 and 120–140, joined by a front strip
                // 0.3 deep.
                const double hw = l / (2 * halls - 1);
                f.shape = {{0, 0}, {l, 0}, {l, d * 0.3}};
                // The outline runs from the rightmost hall to the leftmost. The last hall ends at
                // (0, d), and the ring closes to (0, 0) without a point at (0, d*0.3).
                for (int h = halls - 1; h >= 0; --h) {
                    const double x0 = h * 2 * hw;
                    f.shape.append({x0 + hw, d * 0.3});
                    f.shape.append({x0 + hw, d});
                    f.shape.append({x0, d});
                    if (h > 0)
                        f.shape.append({x0, d * 0.3});
                }
                break;
            }
            case WorksPlan::TShape: {
                // A front bar 0.4 deep with a centred stem 0.3 of the length wide.
                const double w = l * 0.3;
                f.shape = {{0, 0},           {l, 0},           {l, d * 0.4},           {(l + w) / 2, d * 0.4},
                           {(l + w) / 2, d}, {(l - w) / 2, d}, {(l - w) / 2, d * 0.4}, {0, d * 0.4}};
                break;
            }
            }
            f.frontage = l;
            return f;
        }
        switch (zone) {
        case Zone::Centre: {
            // About 7% of centre plots become a public building, half of them with two wings
            // reaching back.
            if (r.chance(0.07)) {
                f.layer = Layer::PublicBuildings;
                const double l = r.uniform(45, 90), d = r.uniform(28, 45);
                if (r.chance(0.5)) {
                    const double w = l * 0.28;
                    f.shape = {{0, 0},           {l, 0},       {l, d}, {l - w, d},
                               {l - w, d * 0.4}, {w, d * 0.4}, {w, d}, {0, d}};
                } else {
                    f.shape = rect(l, d);
                }
                f.frontage = l;
                return f;
            }
            const double l = r.uniform(18, 60), d = r.uniform(12, 17);
            if (r.chance(0.25)) { // wing into the yard
                const double w = r.uniform(10, 14);
                // The two back corners draw their depths separately, so the wing's far edge is
                // usually not square to the street.
                f.shape = {{0, 0},     {l, 0}, {l, d + r.uniform(10, 25)}, {l - w, d + r.uniform(10, 25)},
                           {l - w, d}, {0, d}};
            } else {
                f.shape = rect(l, d);
            }
            f.frontage = l;
            return f;
        }
        case Zone::Inner: {
            const double p = r.uniform();
            // On a main road the chance of a public building rises from 4% to 9%.
            if (p < 0.04 || (mainRoad && p < 0.09)) {
                f.layer = Layer::PublicBuildings;
                const double l = r.uniform(40, 110), d = r.uniform(25, 60);
                f.shape = rect(l, d);
                f.frontage = l;
            } else if (p < 0.55 || row > 0) {
                // Five-storey blocks along or across the street.
                const double l = r.uniform(45, 95), d = r.uniform(11, 13);
                // Back rows always set the block across the street. The frontage is then its 11–13
                // m depth.
                if (row > 0 || r.chance(0.35)) {
                    f.shape = rect(d, l);
                    f.frontage = d;
                } else {
                    f.shape = rect(l, d);
                    f.frontage = l;
                }
            } else if (p < 0.7) {
                const double l = r.uniform(50, 80), d = r.uniform(12, 14), w = r.uniform(12, 14);
                // Two separate draws give the back wing a slanted end, as in the centre's yard
                // wing.
                f.shape = {{0, 0}, {l, 0}, {l, d}, {w, d}, {w, r.uniform(40, 60)}, {0, r.uniform(40, 60)}};
                f.frontage = l;
            } else {
                const double a = r.uniform(18, 26);
                f.shape = rect(a, a);
                f.frontage = a;
            }
            return f;
        }
        case Zone::Outer: {
            const double p = r.uniform();
            // Schools appear only in back rows.
            if (p < 0.06 && row > 0) {
                // A school: two wings and a link.
                f.layer = Layer::PublicBuildings;
                const double l = r.uniform(60, 80), d = r.uniform(45, 60), w = 14;
                f.shape = {{0, 0}, {w, 0},     {w, d * 0.4},     {l - w, d * 0.4}, {l - w, 0}, {l, 0},
                           {l, d}, {l - w, d}, {l - w, d * 0.6}, {w, d * 0.6},     {w, d},     {0, d}};
                f.frontage = l;
            } else if (p < 0.12 && mainRoad && row == 0) {
                // Large public buildings appear only at the front of a main road.
                f.layer = Layer::PublicBuildings;
                const double l = r.uniform(70, 160), d = r.uniform(50, 90);
                f.shape = {{0, 0}, {l, 0}, {l, d}, {l * 0.6, d}, {l * 0.6, d * 0.7}, {0, d * 0.7}};
                f.frontage = l;
            } else if (p < 0.45) {
                // Sectional nine-storey slab, sections slightly staggered.
                const int sections = r.uniformInt(3, 7);
                const double w = r.uniform(18, 24), d = 13;
                f.shape.clear();
                QList<double> shifts;
                for (int k = 0; k < sections; ++k)
                    shifts.append(k % 2 ? r.uniform(0, 3) : 0);
                // The front edge is traced left to right and the back edge right to left. For 3
                // sections of 20, the front runs (0,0),(20,0),(20,s1),(40,s1),(40,0),(60,0).
                for (int k = 0; k < sections; ++k) {
                    f.shape.append({k * w, shifts[k]});
                    f.shape.append({(k + 1) * w, shifts[k]});
                }
                for (int k = sections - 1; k >= 0; --k) {
                    f.shape.append({(k + 1) * w, shifts[k] + d});
                    f.shape.append({k * w, shifts[k] + d});
                }
                // Swapping x and y turns the slab to run away from the street. The frontage d+3
                // covers the depth of 13 plus the largest stagger.
                if (row > 0 && r.chance(0.5)) {
                    for (QPointF &q : f.shape)
                        q = QPointF(q.y(), q.x());
                    f.frontage = d + 3;
                } else {
                    f.frontage = sections * w;
                }
            } else if (p < 0.7) {
                const double l = r.uniform(60, 110);
                // A slab 13 wide along the street and 60–110 deep.
                f.shape = rect(13, l);
                f.frontage = 13;
            } else {
                // Towers, some cross-shaped.
                const double a = r.uniform(20, 28);
                if (r.chance(0.4)) {
                    // The arms are a third of the tower side wide, forming a plus sign.
                    const double t = a / 3;
                    f.shape = {{t, 0},     {2 * t, 0}, {2 * t, t}, {a, t},     {a, 2 * t}, {2 * t, 2 * t},
                               {2 * t, a}, {t, a},     {t, 2 * t}, {0, 2 * t}, {0, t},     {t, t}};
                } else {
                    f.shape = rect(a, a);
                }
                f.frontage = a;
            }
            return f;
        }
        case Zone::Suburb:
        case Zone::Outside:
            break;
        }
        // Suburb and outside plots end here: 3% small public buildings, otherwise private houses.
        if (r.chance(0.03)) {
            f.layer = Layer::PublicBuildings;
            const double l = r.uniform(14, 30), d = r.uniform(10, 18);
            f.shape = rect(l, d);
            f.frontage = l;
            return f;
        }
        f.layer = Layer::SmallBuildings;
        const double l = r.uniform(8, 14), d = r.uniform(8, 12);
        if (r.chance(0.3)) {
            const double w = l * 0.5;
            // 30% of houses get a narrower extension behind half their width.
            f.shape = {{0, 0}, {l, 0}, {l, d}, {w, d}, {w, d + r.uniform(3, 6)}, {0, d + r.uniform(3, 6)}};
        } else {
            f.shape = rect(l, d);
        }
        f.frontage = l;
        return f;
    }

    void fillStreetSide(const StreetLine &street, int side, int row)
    {
        geo::Polyline line = street.line;
        // Repeating the first point makes the walk cover the closing segment of a ring street.
        if (street.closed)
            line.append(line.first());
        const double total = geo::polylineLength(line);
        const bool mainRoad = street.cls == StreetClass::Radial || street.cls == StreetClass::Ring ||
                              street.cls == StreetClass::Highway;
        // Buildings start 1.5 beyond the half width of the carriageway before any zone setback.
        const double baseSetback = streetHalfWidth(street.cls) + 1.5;
        // The first plot starts 8–25 along, so corners are not all aligned.
        double s = m_random.uniform(8, 25);
        // The walk stops 10 short of the end, or when the cap is reached.
        while (s < total - 10 && !full()) {
            QPointF dir;
            const QPointF axis = geo::pointAt(line, s, &dir);
            const QPointF away = geo::rightNormal(dir) * side;
            // The zone is sampled where the building will stand: 10 past the base setback plus 60
            // per row. For row 2 that is baseSetback+130 out.
            const QPointF probe = axis + away * (baseSetback + 10 + row * 60);
            const Zone zone = m_plan.zoneAt(probe);
            const bool industrial = m_plan.inIndustrial(probe);
            // Places outside the city, back rows in the centre and non-industrial suburb back rows
            // are skipped 40 at a time.
            if (zone == Zone::Outside || (row > 0 && zone == Zone::Centre) ||
                (row > 0 && zone == Zone::Suburb && !industrial)) {
                s += 40;
                continue;
            }
            Footprint f = choose(zone, industrial, mainRoad, row);
            double setback = baseSetback;
            double gap = 4;
            switch (zone) {
            case Zone::Centre:
                setback += m_random.uniform(0, 2);
                // In the centre, 60% of gaps are 0.5, which makes mostly closed frontages.
                gap = m_random.chance(0.6) ? 0.5 : m_random.uniform(3, 10);
                break;
            case Zone::Inner:
                setback += m_random.uniform(6, 14);
                gap = m_random.uniform(12, 30);
                break;
            case Zone::Outer:
                setback += m_random.uniform(10, 25);
                gap = m_random.uniform(18, 45);
                break;
            default:
                setback += m_random.uniform(3, 8);
                gap = m_random.uniform(6, 14);
                break;
            }
            if (industrial) {
                // Industrial plots replace the zone's setback and gap entirely.
                setback = baseSetback + m_random.uniform(15, 40);
                gap = m_random.uniform(20, 60);
            }
            // Each back row moves the building 55–75 further out.
            setback += row * m_random.uniform(55, 75);
            // Private houses leave more gaps: gardens, sheds and empty plots.
            const double fill = m_plan.profile.frontageFill *
                                (zone == Zone::Suburb && !industrial ? m_plan.profile.suburbFill : 1.0);
            // A skipped plot still advances by the drawn frontage and gap, leaving an empty plot
            // of that size.
            if (!m_random.chance(fill)) {
                s += f.frontage + gap;
                continue;
            }
            // Into the street frame: x along the direction of the line, y away from it.
            const QPointF origin = axis + away * setback;
            // Footprint x is rotated onto the street direction. Its y is flipped by -side, so side
            // 1 builds on the right-normal side.
            const double angle = std::atan2(dir.y(), dir.x());
            geo::Ring ring;
            for (const QPointF &q : f.shape)
                ring.append(origin + geo::rotate(QPointF(q.x(), -side * q.y()), angle));
            if (side > 0) // mirrored: keep the outline counter-clockwise
                std::reverse(ring.begin(), ring.end());
            // The far end must still lie along the street.
            if (s + f.frontage > total - 5 || !m_plan.grid->claim(ring, OccupancyGrid::Cover::Building)) {
                // When the frontage would run past the end, or the grid refuses the outline, the
                // walk steps 6 on and draws a new footprint.
                s += 6;
                continue;
            }
            const int index = addBuilding(ring, f.layer, street.street, zone, industrial, mainRoad);
            Placed placed;
            placed.object = index;
            placed.street = street.street;
            placed.side = side;
            // Numbering compares back buildings with this middle point.
            placed.s = s + f.frontage / 2;
            placed.row = row;
            // Houses, and any footprint narrower than 12 along the street, count as small.
            placed.small = f.layer == Layer::SmallBuildings || f.frontage < 12;
            m_placed.append(placed);
            s += f.frontage + gap;
        }
    }

    // House numbers: odd on the left of the line's direction, even on the right, growing along it;
    // buildings behind the front share the number of the front building with a slash or a letter.
    void number()
    {
        // Sorting by street, then side (-1 first), then row, puts every front building of a group
        // before its back buildings, and each row in order along the street.
        std::stable_sort(m_placed.begin(), m_placed.end(), [](const Placed &a, const Placed &b) {
            if (a.street != b.street)
                return a.street < b.street;
            if (a.side != b.side)
                return a.side < b.side;
            if (a.row != b.row)
                return a.row < b.row;
            return a.s < b.s;
        });
        // Five letter suffixes. Back buildings use index up to 4, and small front buildings use at
        // most the first three.
        static const char16_t letters[] = u"абвгд";
        qsizetype i = 0;
        while (i < m_placed.size()) {
            qsizetype j = i;
            // j ends the group of the same street and side, across all rows.
            while (j < m_placed.size() && m_placed[j].street == m_placed[i].street &&
                   m_placed[j].side == m_placed[i].side)
                ++j;
            // Side -1 counts 1, 3, 5… and side 1 counts 2, 4, 6….
            int next = m_placed[i].side < 0 ? 1 : 2;
            QList<QPair<double, QString>> front; // position and number of the front buildings
            int lettersUsed = 0;
            for (qsizetype k = i; k < j; ++k) {
                Placed &p = m_placed[k];
                QString number;
                if (p.row == 0) {
                    // A small front building has a 12% chance to take the previous front number
                    // plus a letter, at most three per number.
                    if (p.small && !front.isEmpty() && lettersUsed < 3 && m_random.chance(0.12)) {
                        number = front.last().second + letters[lettersUsed++];
                    } else {
                        // 6% of numbers skip one, for example 1, 3, 7.
                        if (m_random.chance(0.06))
                            next += 2;
                        number = QString::number(next);
                        next += 2;
                        lettersUsed = 0;
                    }
                    // Front buildings of the whole group are collected here before any back
                    // building of the group is reached.
                    front.append({p.s, number});
                } else {
                    // The front building nearest along the street.
                    QString base = QString::number(next);
                    // The back building takes the number of the front building nearest in s. With
                    // no front at all, it keeps the next unused number.
                    double best = 1e12;
                    for (const auto &f : front) {
                        if (std::abs(f.first - p.s) < best) {
                            best = std::abs(f.first - p.s);
                            base = f.second;
                        }
                    }
                    // The count runs per front number, street and side, so it continues across
                    // back rows.
                    int &count = m_backCount[base + QString::number(p.street) + QString::number(p.side)];
                    ++count;
                    // 70% get a slash such as "12/3". The rest get a letter, with count 7 or above
                    // still using the fifth letter.
                    number = m_random.chance(0.7) ? base + u'/' + QString::number(count)
                                                  : base + letters[std::min(count - 1, 4)];
                }
                setAddress(p.object, p.street, number);
            }
            i = j;
        }
    }

    void setAddress(int object, int street, QString number)
    {
        MapObject &o = m_model.objects[object];
        // Some house numbers are stored with a number sign in front.
        if (m_random.chance(0.04))
            number = (m_random.chance(0.5) ? QStringLiteral("№ ") : QStringLiteral("№")) + number;
        // Every numbered building is also tagged with the street's Ukrainian title.
        o.setTag(Tag::HouseNumber, number);
        o.setTag(Tag::PrefixUk, m_model.streetTitleUk(street));
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
    // One entry per building, from addLaidOut and fillStreetSide, numbered together at the end.
    QList<Placed> m_placed;
    // Back building counts per front number, street and side key.
    QHash<QString, int> m_backCount;
    // The row being filled, read by full(). It stays 0 through the fronts.
    int m_row = 0;
};

} // namespace

// Builds once per call: a fresh builder runs every stage and is discarded.
void buildBuildings(CityPlan &plan, CityModel &model, CityRandom random)
{
    BuildingBuilder(plan, model, random).run();
}

} // namespace gencity
