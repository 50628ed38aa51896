/*
 * Builds the city's shared polar frame and answers position queries against it. The constructor
 * sizes the city from the profile, draws the random waves that bend its outline, rings and suburb
 * patches, and creates the occupancy grid. `at` and `rhoOf` convert between metres and (rho,
 * angle); `zoneAt` compares rho with the ring radii and the outline. The water and railway queries
 * read axes and areas that stay empty until another step fills them.
 */
#include "tools/gencity/CityPlan.h"

#include <algorithm>
#include <cmath>

namespace gencity {

namespace {

// Term i gets between 2+i and 4+i periods per turn, a random phase, and the amplitude
// `amplitude`/(1+i). With 0.06 and three terms the amplitudes are 0.06, 0.03 and 0.02.
geo::Wave angleWave(CityRandom &random, double amplitude, int terms)
{
    QList<double> wavelengths, amplitudes, phases, angles;
    for (int i = 0; i < terms; ++i) {
        // Whole periods per turn, so that the wave closes on itself.
        const int periods = 2 + i + random.uniformInt(0, 2);
        wavelengths.append(2 * M_PI / periods);
        amplitudes.append(amplitude / (1 + i));
        phases.append(random.uniform(0, 2 * M_PI));
        angles.append(0);
    }
    return geo::Wave(wavelengths, amplitudes, phases, angles);
}

} // namespace

double streetHalfWidth(StreetClass cls)
{
    switch (cls) {
    case StreetClass::Radial:
    case StreetClass::Ring:
        return 16;
    case StreetClass::Highway:
        return 13;
    case StreetClass::Embankment:
        return 9;
    case StreetClass::Central:
    case StreetClass::Square:
    case StreetClass::Local:
    case StreetClass::Industrial:
        return 8;
    case StreetClass::Lane:
        return 6;
    }
    // Fallback for a value outside the enumerators.
    return 8;
}

CityPlan::CityPlan(const SizeProfile &p, CityRandom &random) : profile(p)
{
    width = 20000 * p.scale;
    height = 15000 * p.scale;
    centre = QPointF(width * 0.48, height * 0.47);
    semiX = 9500 * p.scale;
    semiY = 7000 * p.scale;
    shapeWave = angleWave(random, 0.06, 3);
    outlineWave = angleWave(random, 0.05, 3);
    for (int i = 0; i < 3; ++i)
        ringWaves.append(angleWave(random, 0.035, 2));
    {
        QList<double> wavelengths, amplitudes, phases, angles;
        for (int i = 0; i < 4; ++i) {
            // Suburb terms use wavelengths of 2500–5000 m times scale and amplitudes 0.5, 0.333,
            // 0.25 and 0.2. Each term has a random direction in [0, π), so the built-up patches
            // have no common orientation.
            wavelengths.append(random.uniform(2500, 5000) * p.scale);
            amplitudes.append(0.5 / (1 + i * 0.5));
            phases.append(random.uniform(0, 2 * M_PI));
            angles.append(random.uniform(0, M_PI));
        }
        suburbWave = geo::Wave(wavelengths, amplitudes, phases, angles);
    }
    // The grid reaches 2000 m times scale past every edge. `Default` covers (-2000, -2000) with
    // size 24000 x 19000 m in 4 m cells.
    grid = std::make_unique<OccupancyGrid>(
        QRectF(-2000 * p.scale, -2000 * p.scale, width + 4000 * p.scale, height + 4000 * p.scale),
        p.gridCell);
}

CityPlan::~CityPlan() = default;

QPointF CityPlan::at(double rho, double angle) const
{
    const double s = 1 + shapeWave(angle);
    return centre + QPointF(rho * s * semiX * std::cos(angle), rho * s * semiY * std::sin(angle));
}

// Exact inverse of `at`. It normalises by the semi-axes, wraps the angle into [0, 2π) and divides
// out the same shape factor. With `shapeWave(0)` = 0.02, a point semiX/2 east of the centre gives
// rho 0.5/1.02 ≈ 0.49.
double CityPlan::rhoOf(const QPointF &p, double *angle) const
{
    const double dx = (p.x() - centre.x()) / semiX;
    const double dy = (p.y() - centre.y()) / semiY;
    double a = std::atan2(dy, dx);
    if (a < 0)
        a += 2 * M_PI;
    if (angle)
        *angle = a;
    return std::hypot(dx, dy) / (1 + shapeWave(a));
}

// `ring` must be 0, 1 or 2, because `ringRho` and `ringWaves` each hold three entries.
double CityPlan::ringRadius(int ring, double angle) const
{
    return ringRho[ring] * (1 + ringWaves[ring](angle));
}

double CityPlan::outlineRho(double angle) const
{
    return 0.95 + outlineWave(angle);
}

Zone CityPlan::zoneAt(const QPointF &p) const
{
    double a = 0;
    const double rho = rhoOf(p, &a);
    if (rho < ringRadius(0, a))
        return Zone::Centre;
    if (rho < ringRadius(1, a))
        return Zone::Inner;
    if (rho < ringRadius(2, a))
        return Zone::Outer;
    if (rho < outlineRho(a))
        return Zone::Suburb;
    return Zone::Outside;
}

bool CityPlan::inAny(const QList<geo::Ring> &rings, const QPointF &p) const
{
    for (const geo::Ring &ring : rings) {
        // The bounding box test is a cheap reject before the full point-in-ring test.
        if (geo::bounds(ring).contains(p) && geo::pointInRing(p, ring))
            return true;
    }
    return false;
}

bool CityPlan::inWater(const QPointF &p, double margin) const
{
    if (margin <= 0)
        return inAny(waterAreas, p);
    // With a positive margin, points inside the river also count, because `riverDistance` is
    // negative there.
    return riverDistance(p) < margin || inAny(waterAreas, p);
}

// 1e12 stands for "no water" when neither axis exists.
double CityPlan::riverDistance(const QPointF &p) const
{
    double best = 1e12;
    if (!riverAxis.isEmpty()) {
        double s = 0;
        const double d = geo::distanceToLine(p, riverAxis, &s);
        // Half width where the nearest point lies.
        qsizetype i = std::lower_bound(riverLengths.begin(), riverLengths.end(), s) - riverLengths.begin();
        i = std::clamp<qsizetype>(i, 0, riverHalfWidths.size() - 1);
        best = d - riverHalfWidths[i];
    }
    if (!streamAxis.isEmpty())
        best = std::min(best, geo::distanceToLine(p, streamAxis) - 18 * profile.scale - 6);
    return best;
}

double CityPlan::railwayDistance(const QPointF &p) const
{
    return railway.isEmpty() ? 1e12 : geo::distanceToLine(p, railway);
}

} // namespace gencity
