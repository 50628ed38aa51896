/*
 * Splits the city outline into named districts, then adds named places and service marks, all
 * drawn from the builder's CityRandom member in a fixed order. run calls buildDistricts,
 * buildNamedPlaces and buildServiceMarks in that sequence, so each step uses the random stream
 * where the previous one left it, and reordering them changes every later result for the same
 * seed. Districts are power-diagram cells of seeds clipped from a sampled outline, warped by two
 * position-only waves, and added to the Districts layer with both name tags. buildNamedPlaces
 * reads the plan's grid, parks, industrial zones and landmarks, and appends each new place to the
 * landmarks so that later places keep their distance.
 */
#include "tools/gencity/CityBuilder.h"
#include "tools/gencity/CityNames.h"

#include <cmath>
#include <functional>

namespace gencity {

namespace {

class DistrictBuilder
{
public:
    DistrictBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random)
    {}

    void run()
    {
        buildDistricts();
        buildNamedPlaces();
        buildServiceMarks();
    }

private:
    // Plan distances below are multiplied by this profile factor, and estate sizes by its square
    // root.
    double scale() const { return m_plan.profile.scale; }

    // Across the river from the centre?
    bool acrossRiver(const QPointF &p) const
    {
        // Projects p onto the river axis to get its position s, then reads p's side from the sign
        // of the cross product of the local axis direction with the offset from the axis.
        double s = 0;
        geo::distanceToLine(p, m_plan.riverAxis, &s);
        QPointF dir;
        const QPointF axis = geo::pointAt(m_plan.riverAxis, s, &dir);
        double sc = 0;
        geo::distanceToLine(m_plan.centre, m_plan.riverAxis, &sc);
        QPointF dirC;
        const QPointF axisC = geo::pointAt(m_plan.riverAxis, sc, &dirC);
        // The centre's side is found the same way, and p is across when the two signs differ; a
        // zero cross product counts as the non-positive side.
        return (geo::cross(dir, p - axis) > 0) != (geo::cross(dirC, m_plan.centre - axisC) > 0);
    }

    void buildDistricts()
    {
        // Small plans get 8 districts, Large 10 and any other size 9, with the centre included in
        // the count.
        const int count =
            m_plan.profile.size == CitySize::Small ? 8 : (m_plan.profile.size == CitySize::Large ? 10 : 9);
        // Seed 0 is the centre, with weight -(0.12·semiX)^2 (-14400 for semiX 1000), which adds to
        // its power distance and so shrinks its cell. The other seeds have weight 0.
        QList<QPointF> seeds{m_plan.centre};
        QList<double> weights{-std::pow(0.12 * m_plan.semiX, 2)};
        const double base = m_random.uniform(0, 2 * M_PI);
        for (int k = 1; k < count; ++k) {
            // Outer seeds are spread evenly from a random base angle and jittered by up to 0.2
            // rad; with count 9 there are 8 of them, 45° apart, each placed by m_plan.at with a
            // first argument drawn from 0.42 to 0.68.
            const double a = base + 2 * M_PI * (k - 1) / (count - 1) + m_random.uniform(-0.2, 0.2);
            seeds.append(m_plan.at(m_random.uniform(0.42, 0.68), a));
            weights.append(0);
        }
        geo::Ring outline;
        // Every cell is clipped from these 120 samples, which are taken 0.02 beyond the value
        // outlineRho gives at each angle.
        for (int k = 0; k < 120; ++k) {
            const double a = 2 * M_PI * k / 120;
            outline.append(m_plan.at(m_plan.outlineRho(a) + 0.02, a));
        }
        // A smooth displacement shared by all boundaries keeps neighbouring cells tiled.
        const double amp = 110 * scale();
        // Each wave gets two components whose amplitudes are amp and 0.4·amp, which is 110 and 44
        // at scale 1, and each has its own random phases.
        const geo::Wave dx({1700 * scale(), 700 * scale()}, {amp, amp * 0.4},
                           {m_random.uniform(0, 6.3), m_random.uniform(0, 6.3)}, {0.4, 2.1});
        const geo::Wave dy({1500 * scale(), 650 * scale()}, {amp, amp * 0.4},
                           {m_random.uniform(0, 6.3), m_random.uniform(0, 6.3)}, {1.3, 2.9});

        // Pool entries 0 to 7 are the placed names: 0 goes to the centre and 1 to 7 are handed out
        // by give. Entries from 8 onward are shuffled and fill the remaining seeds.
        const QList<names::Pair> &pool = names::districts();
        // Names that say where a district lies go to districts that lie there.
        QList<names::Pair> others = pool.mid(8);
        m_random.shuffle(others);
        // Every slot starts as pool[0]. Slot 0 is marked named, so the centre keeps that name and
        // give never considers it.
        QList<names::Pair> assigned(count, pool[0]);
        QList<bool> named(count, false);
        named[0] = true;
        // Assigns name to the first unnamed outer seed, in seed order, for which fits holds; if no
        // seed fits, the name is dropped.
        auto give = [&](const names::Pair &name, const std::function<bool(int)> &fits) {
            for (int k = 1; k < count; ++k) {
                if (!named[k] && fits(k)) {
                    assigned[k] = name;
                    named[k] = true;
                    return;
                }
            }
        };
        // A seed counts as industrial when the centroid of some industrial zone lies within
        // 0.3·semiX of it.
        auto industrial = [&](int k) {
            for (const geo::Ring &zone : m_plan.industrialZones) {
                if (geo::distance(geo::centroid(zone), seeds[k]) < 0.3 * m_plan.semiX)
                    return true;
            }
            return false;
        };
        // Brings the bearing difference into [-180, 180): a bearing of 350° against 90° gives 260,
        // (260+540) mod 360 − 180 = −100, so that seed does not face 90°. A fit needs less than
        // 45° and the centre's side of the river.
        auto facing = [&](int k, double degrees) {
            const QPointF d = seeds[k] - m_plan.centre;
            double a = std::atan2(d.y(), d.x()) * 180 / M_PI - degrees;
            a = std::fmod(a + 540, 360) - 180;
            return std::abs(a) < 45 && !acrossRiver(seeds[k]);
        };
        // The order of these calls matters: river names go first, so a seed that is both across
        // the river and industrial takes a river name.
        give(pool[1], [&](int k) { return acrossRiver(seeds[k]); });
        give(pool[2], [&](int k) { return acrossRiver(seeds[k]); });
        give(pool[3], industrial);
        give(pool[4], industrial);
        give(pool[5], [&](int k) { return m_plan.railwayDistance(seeds[k]) < 0.2 * m_plan.semiX; });
        give(pool[6], [&](int k) { return facing(k, 90); });
        give(pool[7], [&](int k) { return facing(k, 270); });
        // Seeds still unnamed take the shuffled names in turn; if those run out, the seed keeps
        // pool[0].
        for (int k = 1; k < count; ++k) {
            if (!named[k] && !others.isEmpty())
                assigned[k] = others.takeFirst();
        }

        // Each cell starts as the whole outline and is cut by one half-plane per other seed.
        // Cutting stops early once fewer than 3 points remain.
        for (int k = 0; k < count; ++k) {
            geo::Ring cell = outline;
            for (int j = 0; j < count && cell.size() >= 3; ++j) {
                if (j == k)
                    continue;
                const QPointF pk = seeds[k], pj = seeds[j];
                const QPointF d = pj - pk;
                const double len = geo::length(d);
                const QPointF n = d / len;
                // Power diagram: |p-k|^2 - wk < |p-j|^2 - wj.
                const double c = (weights[k] - weights[j] - geo::dot(pk, pk) + geo::dot(pj, pj)) / (2 * len);
                // c is the bisector's offset along n from the origin: with both weights 0,
                // pk=(0,0) and pj=(2,0), c=(0−0−0+4)/4=1, which is the midpoint. a and b are two
                // points on that line, one unit apart.
                const QPointF a = n * c;
                const QPointF b = a + QPointF(-n.y(), n.x());
                cell = geo::clipByHalfPlane(cell, a, b);
            }
            // A cell that is clipped away gets no object, and its assigned name goes unused.
            if (cell.size() < 3)
                continue;
            // Closing the ring before densify and removing the repeated end point afterwards lets
            // the closing edge be densified along with the others.
            cell = geo::densify(cell + geo::Ring{cell.first()}, 120);
            cell.removeLast();
            for (QPointF &p : cell)
                p += QPointF(dx(p), dy(p));
            // This runs after the warp, because the displacement can move densified points closer
            // together than 10.
            cell = geo::dropShortSegments(cell, 10);

            const names::Pair &name = assigned[k];
            const int index = addObject(m_model, Layer::Districts, cell);
            m_model.objects[index].setTag(Tag::NameUk, names::uk(name));
            m_model.objects[index].setTag(Tag::NameRu, names::ru(name));
        }
    }

    void buildNamedPlaces()
    {
        {
            // Off the main square, so that the two names do not cover each other.
            const QPointF at = m_plan.centre + QPointF(0.05 * m_plan.semiX, -0.05 * m_plan.semiY);
            const geo::Ring oldTown = blob(m_random, at, 0.07 * m_plan.semiX, 0.05 * m_plan.semiY, 0.12);
            addNamedArea(m_model, oldTown, QString::fromUtf8("Старе місто"),
                         QString::fromUtf8("Старый город"));
        }
        // Small plans get 3 estates, Large 14 and any other size 8.
        const int estates =
            m_plan.profile.size == CitySize::Small ? 3 : 8 + (m_plan.profile.size == CitySize::Large ? 6 : 0);
        QList<names::Pair> pool = names::microdistricts();
        m_random.shuffle(pool);
        // Each try picks a random spot. The 200-try cap lets a crowded plan end with fewer
        // estates, and i < pool.size() stops the loop when names run out.
        for (int i = 0, tries = 0; i < estates && i < pool.size() && tries < 200; ++tries) {
            const double a = m_random.uniform(0, 2 * M_PI);
            const QPointF at = m_plan.at(m_random.uniform(m_plan.ringRho[1] + 0.03, 0.8), a);
            // Spots on water cells, in parks or on industrial land are rejected.
            if (m_plan.grid->at(at) == OccupancyGrid::Cover::Water || m_plan.inAny(m_plan.parks, at) ||
                m_plan.inIndustrial(at))
                continue;
            // A spot within 900·scale of any landmark is rejected. Each accepted estate is
            // appended to landmarks, so estates also keep that distance from one another.
            bool crowded = false;
            for (const CityPlan::Landmark &l : m_plan.landmarks) {
                if (geo::distance(l.point, at) < 900 * scale())
                    crowded = true;
            }
            if (crowded)
                continue;
            const geo::Ring area =
                blob(m_random, at, 450 * std::sqrt(scale()), 350 * std::sqrt(scale()), 0.2);
            const names::Pair &name = pool[i++];
            // Housing estates carry their kind as a prefix ("мкр. "), which labels leave out.
            const bool estate = m_random.chance(0.7);
            addNamedArea(m_model, area, names::uk(name), names::ru(name),
                         QString::fromUtf8(estate ? "мкр. " : "ж/м "),
                         QString::fromUtf8(estate ? "мкр. " : "ж/м "));
            m_plan.landmarks.append({at, QString::fromUtf8(estate ? "мкр. " : "ж/м ") + names::uk(name),
                                     QString::fromUtf8(estate ? "мкр. " : "ж/м ") + names::ru(name)});
        }
    }

    // Survey marks on a service layer that the program never loads.
    void buildServiceMarks()
    {
        // Places five 3 by 3 rectangles at random spots.
        for (int i = 0; i < 5; ++i) {
            const QPointF at = m_plan.at(m_random.uniform(0.1, 0.8), m_random.uniform(0, 2 * M_PI));
            addObject(m_model, Layer::ServiceObjects, geo::orientedRect(at, 0, 3, 3));
        }
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
};

} // namespace

void buildDistricts(CityPlan &plan, CityModel &model, CityRandom random)
{
    DistrictBuilder(plan, model, random).run();
}

} // namespace gencity
