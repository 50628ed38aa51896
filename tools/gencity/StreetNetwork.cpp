/*
 * Lays out the city's street network on a CityPlan and records named streets and their map objects
 * in a CityModel. buildStreets hands the work to a StreetBuilder, whose run lays radials, three
 * rings, squares, river embankments, local streets per quarter and industrial passages, each step
 * appending StreetLines to the plan. finish then strokes every StreetLine into the occupancy grid
 * and splits it into Streets-layer objects. A single StreetNamer serves all steps and tracks the
 * names already used per kind of street. The order of steps matters: rings and quarters are cut at
 * the radial base angles that buildRadials fills, and the quarter raster needs the radials before
 * local streets are clipped.
 */
#include "tools/gencity/CityBuilder.h"
#include "tools/gencity/CityNames.h"

#include <QSet>

#include <cmath>
#include <iterator>
#include <vector>

namespace gencity {

namespace {

using names::Adjective;
using names::Pair;

// Builds one StreetKind per row, with codes 1, 2, 3 … in row order and UTF-8 strings converted to
// QString.
QList<StreetKind> makeStreetKinds()
{
    // Ukrainian and Russian full name and abbreviation, plus the grammatical gender that adjective
    // street names must agree with.
    struct Row
    {
        const char *nameUk, *nameRu, *shortUk, *shortRu;
        Gender gender;
    };
    static const Row rows[] = {
        {"вулиця", "улица", "вул.", "ул.", Gender::Feminine},
        {"проспект", "проспект", "просп.", "просп.", Gender::Masculine},
        {"провулок", "переулок", "пров.", "пер.", Gender::Masculine},
        {"площа", "площадь", "пл.", "пл.", Gender::Feminine},
        {"бульвар", "бульвар", "бул.", "бул.", Gender::Masculine},
        {"узвіз", "спуск", "узв.", "сп.", Gender::Masculine},
        {"набережна", "набережная", "наб.", "наб.", Gender::Feminine},
        {"шосе", "шоссе", "ш.", "ш.", Gender::Neuter},
        {"проїзд", "проезд", "пр.", "пр.", Gender::Masculine},
        {"тупик", "тупик", "туп.", "туп.", Gender::Masculine},
        {"алея", "аллея", "ал.", "ал.", Gender::Feminine},
    };
    // Only the count is checked: a StreetType without its row fails to compile, but a swapped row
    // does not.
    static_assert(std::size(rows) == static_cast<size_t>(StreetType::Alley) + 1, "one row per StreetType");
    QList<StreetKind> kinds;
    int code = 1;
    for (const Row &row : rows) {
        StreetKind k;
        k.code = code++;
        k.nameUk = QString::fromUtf8(row.nameUk);
        k.nameRu = QString::fromUtf8(row.nameRu);
        k.shortUk = QString::fromUtf8(row.shortUk);
        k.shortRu = QString::fromUtf8(row.shortRu);
        k.gender = row.gender;
        kinds.append(k);
    }
    return kinds;
}

// Name pools for StreetNamer; make falls back through them in a fixed order after the preferred
// one.
enum class Source { Person, Noun, Adjective, Town };

// Hands out street names, never the same name twice for one kind of street.
class StreetNamer
{
public:
    // Copies the four pools and shuffles each once, so the cursors in make walk the names in a
    // random but fixed order.
    StreetNamer(CityModel &model, CityRandom &random) : m_model(model)
    {
        m_persons = names::persons();
        m_nouns = names::nouns();
        m_adjectives = names::adjectives();
        m_towns = names::townAdjectives();
        random.shuffle(m_persons);
        random.shuffle(m_nouns);
        random.shuffle(m_adjectives);
        random.shuffle(m_towns);
    }

    // Registers a street under the given names without checking for duplicates. The code is
    // 1-based and the return value is the 0-based index into m_model.streets: the first street
    // gets code 1 and index 0. The key is recorded so make never hands out the same name for this
    // kind.
    int add(StreetType kind, const QString &uk, const QString &ru)
    {
        Street street;
        street.code = static_cast<int>(m_model.streets.size()) + 1;
        street.kind = kind;
        street.nameUk = uk;
        street.nameRu = ru;
        m_used.insert(key(kind, ru));
        m_model.streets.append(street);
        return static_cast<int>(m_model.streets.size()) - 1;
    }

    // Tries the preferred pool first, then the others. The preferred source appears twice in the
    // order, which only costs a repeated scan. When every pool is exhausted for this kind, the
    // next round appends an ordinal for round 2, 3 … to each base name. The only way out of the
    // loop is a return.
    int make(StreetType kind, Source preferred)
    {
        // The street kind's gender inflects the adjective and town names in nameAt.
        const Gender gender = m_model.streetKind(kind).gender;
        QList<Source> order{preferred, Source::Person, Source::Adjective, Source::Noun, Source::Town};
        for (int round = 1;; ++round) {
            for (const Source source : order) {
                // A cursor per (kind, source) pair, created as 0 on first use. Later calls resume
                // after the last name taken instead of rescanning from the start.
                int &cursor = m_cursor[{static_cast<int>(kind), static_cast<int>(source)}];
                const int size = poolSize(source);
                for (int tried = 0; tried < size; ++tried) {
                    QString uk, ru;
                    // Wraps round the shuffled pool: with size 10, cursor 8 and tried 3, index 1
                    // is tried.
                    nameAt(source, (cursor + tried) % size, gender, uk, ru);
                    if (round > 1) {
                        uk += u' ' + names::ordinalUk(round, gender);
                        ru += u' ' + names::ordinalRu(round, gender);
                    }
                    if (!m_used.contains(key(kind, ru))) {
                        // Moves the cursor just past the chosen entry.
                        cursor = (cursor + tried + 1) % size;
                        return add(kind, uk, ru);
                    }
                }
            }
        }
    }

private:
    // Only the Russian form enters the key. Two names that differ in Ukrainian but agree in
    // Russian count as the same name for one kind.
    static QString key(StreetType kind, const QString &ru)
    {
        return QString::number(static_cast<int>(kind)) + u'|' + ru;
    }

    int poolSize(Source source) const
    {
        switch (source) {
        case Source::Person:
            return static_cast<int>(m_persons.size());
        case Source::Noun:
            return static_cast<int>(m_nouns.size());
        case Source::Adjective:
            return static_cast<int>(m_adjectives.size());
        case Source::Town:
            return static_cast<int>(m_towns.size());
        }
        // Unreachable for the four enumerators; the return keeps every path returning a value.
        return 1;
    }

    // Person and noun pairs are taken as they are; adjective and town entries are inflected for
    // the street kind's gender.
    void nameAt(Source source, int i, Gender gender, QString &uk, QString &ru) const
    {
        switch (source) {
        case Source::Person:
            uk = names::uk(m_persons[i]);
            ru = names::ru(m_persons[i]);
            return;
        case Source::Noun:
            uk = names::uk(m_nouns[i]);
            ru = names::ru(m_nouns[i]);
            return;
        case Source::Adjective:
            uk = names::adjectiveUk(m_adjectives[i], gender);
            ru = names::adjectiveRu(m_adjectives[i], gender);
            return;
        case Source::Town:
            uk = names::adjectiveUk(m_towns[i], gender);
            ru = names::adjectiveRu(m_towns[i], gender);
            return;
        }
    }

    CityModel &m_model;
    QList<Pair> m_persons, m_nouns;
    QList<Adjective> m_adjectives, m_towns;
    QSet<QString> m_used;
    // Maps (kind, source) as ints to the next pool index to try.
    QHash<QPair<int, int>, int> m_cursor;
};

// Maps any angle into [0, 2π): for example, −0.5 becomes about 5.78.
double normAngle(double a)
{
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
}

class StreetBuilder
{
public:
    // The random generator is taken by value, so the builder draws from its own copy. m_namer is
    // built from m_random, which works only because m_random is declared before m_namer.
    StreetBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random), m_namer(model, m_random)
    {}

    // The order is required: rings use m_radialBase from buildRadials, and buildLocalStreets
    // builds the quarter raster from radials and rings.
    void run()
    {
        m_model.streetKinds = makeStreetKinds();
        buildRadials();
        buildRings();
        buildSquares();
        buildEmbankments();
        buildLocalStreets();
        buildIndustrialStreets();
        finish();
    }

private:
    double scale() const { return m_plan.profile.scale; }

    // Angle of radial i at relative radius rho.
    double radialAngle(int i, double rho) const
    {
        // Each radial bends by its own amplitude (0.03–0.09 rad) and phase. On top of that comes a
        // fixed 0.04 rad ripple of higher frequency, so no radial is a straight ray.
        return m_radialBase[i] + m_radialBendA[i] * std::sin(rho * 7 + m_radialPhase[i]) +
               0.04 * std::sin(rho * 17 + 2 * m_radialPhase[i]);
    }

    // closed marks a ring-shaped line whose first point must be repeated at the end when it is
    // stroked or split.
    void addLine(const geo::Polyline &line, int street, StreetClass cls, bool closed = false)
    {
        StreetLine s;
        s.line = line;
        s.street = street;
        s.cls = cls;
        s.closed = closed;
        m_plan.streetLines.append(s);
    }

    // Spreads n radials evenly from a random start angle and jitters each by up to ±15% of a
    // sector. With n = 8, a sector is about 0.785 rad and the jitter at most about ±0.118 rad.
    void buildRadials()
    {
        const int n = m_plan.profile.radials;
        const double start = m_random.uniform(0, 2 * M_PI);
        for (int i = 0; i < n; ++i) {
            m_radialBase.append(start + 2 * M_PI * i / n + m_random.uniform(-0.15, 0.15) * 2 * M_PI / n);
            m_radialBendA.append(m_random.uniform(0.03, 0.09));
            m_radialPhase.append(m_random.uniform(0, 2 * M_PI));
        }
        // A frame 500 × scale wider than the plan on each side, so radials may run well past the
        // plan edge before stopping.
        const QRectF frame(-500 * scale(), -500 * scale(), m_plan.width + 1000 * scale(),
                           m_plan.height + 1000 * scale());
        // A step in relative radius worth about 40 units along the x semi-axis.
        const double stepRho = 40.0 / m_plan.semiX;
        for (int i = 0; i < n; ++i) {
            geo::Polyline line;
            double ringCut = -1;
            // Starting at 0.025 rather than 0 keeps the radials from all passing through the exact
            // centre point. Each radial ends once it leaves the frame or runs 0.06 past the city
            // outline at its angle.
            for (double rho = 0.025;; rho += stepRho) {
                const double a = radialAngle(i, rho);
                const QPointF p = m_plan.at(rho, a);
                if (!frame.contains(p) || rho > m_plan.outlineRho(normAngle(a)) + 0.06)
                    break;
                // Records the length of the line so far at the first sample beyond ring 2 (the
                // outer ring). Since p is not yet appended, this is the length up to the last
                // point inside.
                if (ringCut < 0 && rho >= m_plan.ringRadius(2, normAngle(a)))
                    ringCut = geo::polylineLength(line);
                line.append(p);
            }
            m_plan.radials.append(line);
            m_plan.radialAngles.append(normAngle(m_radialBase[i]));
            TransitLine t;
            t.line = line;
            t.radial = i;
            m_plan.transit.append(t);
            // The avenue up to the outer ring, a highway beyond it.
            const bool avenue = i % 2 == 0 || m_random.chance(0.3);
            const int inner = m_namer.make(avenue ? StreetType::Avenue : StreetType::Street,
                                           avenue ? Source::Noun : Source::Person);
            // The highway is split off only when the crossing lies past the line's start and at
            // least 300 units of line follow it; otherwise the whole radial keeps one name.
            if (ringCut > 0 && ringCut < geo::polylineLength(line) - 300) {
                addLine(geo::subLine(line, 0, ringCut), inner, StreetClass::Radial);
                const int outer = m_namer.make(StreetType::Highway, Source::Town);
                addLine(geo::subLine(line, ringCut, geo::polylineLength(line)), outer, StreetClass::Highway);
            } else {
                addLine(line, inner, StreetClass::Radial);
            }
        }
    }

    // Samples each ring at 360 angles at its own, possibly non-circular, radius. Each ring also
    // becomes a closed transit line.
    void buildRings()
    {
        const int n = m_plan.profile.radials;
        for (int r = 0; r < 3; ++r) {
            geo::Polyline ring;
            const int samples = 360;
            for (int k = 0; k < samples; ++k) {
                const double a = 2 * M_PI * k / samples;
                ring.append(m_plan.at(m_plan.ringRadius(r, a), a));
            }
            m_plan.rings.append(ring);
            TransitLine t;
            t.line = ring;
            t.closed = true;
            t.ring = r;
            m_plan.transit.append(t);
            // Named in arcs of two or three sectors between radials.
            QList<double> cuts;
            // Cut points at every second radial on the inner ring, and every second or third on
            // the others. With n = 8 and r = 0, the cuts fall at radials 0, 2, 4 and 6. The last
            // step may overshoot n, which simply ends the loop.
            for (int i = 0; i < n;) {
                cuts.append(m_radialBase[i]);
                i += (r == 0) ? 2 : m_random.uniformInt(2, 3);
            }
            // Repeats the first point, so lengths and sub-lines can cover the full loop.
            geo::Polyline closed = ring;
            closed.append(ring.first());
            const double total = geo::polylineLength(closed);
            for (qsizetype c = 0; c < cuts.size(); ++c) {
                // An angle is turned into a distance along the ring as the angle's share of the
                // total length, counted from the sample at angle 0.
                double s0 = normAngle(cuts[c]) / (2 * M_PI) * total;
                double s1 = normAngle(cuts[(c + 1) % cuts.size()]) / (2 * M_PI) * total;
                geo::Polyline arc;
                // When the next cut lies past angle 0, the arc wraps: the tail of the loop is
                // joined to its head, and mid(1) drops the repeated joint point. With a single
                // cut, s1 equals s0 and the arc is the whole ring.
                if (s1 > s0) {
                    arc = geo::subLine(closed, s0, s1);
                } else {
                    arc = geo::subLine(closed, s0, total);
                    arc += geo::subLine(closed, 0, s1).mid(1);
                }
                StreetType kind = StreetType::Street;
                Source source = Source::Person;
                // Inner-ring arcs are boulevards 60% of the time, outer-ring arcs are avenues half
                // the time with noun names, and middle-ring arcs stay streets named after persons.
                if (r == 0) {
                    kind = m_random.chance(0.6) ? StreetType::Boulevard : StreetType::Street;
                } else if (r == 2) {
                    kind = m_random.chance(0.5) ? StreetType::Avenue : StreetType::Street;
                    source = Source::Noun;
                }
                addLine(arc, m_namer.make(kind, source), StreetClass::Ring);
            }
        }
    }

    // A square with a street around it.
    void addSquare(const geo::Ring &square, const QString &uk, const QString &ru, bool named)
    {
        // The station square is not added to the Squares layer here; its grid cells are still
        // marked as Square.
        m_plan.squares.append(square);
        if (square != m_plan.stationSquare)
            addObject(m_model, Layer::Squares, square);
        m_plan.grid->fillRing(square, OccupancyGrid::Cover::Square);
        // Offset the ring outwards (to the right of a counter-clockwise ring), mitred at every corner.
        const geo::Polyline around = geo::offset(square + geo::Polyline{square.first(), square[1]},
                                                 SignedArea(geo::toGis(square)) > 0 ? 9 : -9)
                                         .mid(1, square.size());
        // Square names are fixed, so add is used instead of make; the Russian name is still
        // recorded against reuse.
        const int street = m_namer.add(StreetType::Square, uk, ru);
        addLine(around, street, StreetClass::Square, true);
        m_plan.squareStreets.append(street);
        if (named) {
            addNamedArea(m_model, square, QString::fromUtf8("площа ") + uk,
                         QString::fromUtf8("площадь ") + ru);
            m_plan.landmarks.append({geo::centroid(square), QString::fromUtf8("площа ") + uk,
                                     QString::fromUtf8("площадь ") + ru});
        }
    }

    void buildSquares()
    {
        const QPointF c = m_plan.centre;
        // Grows with the square root of scale: at scale 1 the rectangle is 300 × 190, at scale 4
        // it is 540 × 340, before the corners are jittered.
        geo::Ring main = geo::orientedRect(c, m_random.uniform(-0.4, 0.4), 240 * std::sqrt(scale()) + 60,
                                           150 * std::sqrt(scale()) + 40);
        for (QPointF &p : main)
            p += QPointF(m_random.jitter(10), m_random.jitter(10));
        m_plan.mainSquare = main;
        addSquare(main, QString::fromUtf8("Свободи"), QString::fromUtf8("Свободы"), true);
        // The station square was laid out with the railway; the station forecourt gets its street.
        m_plan.squares.removeOne(m_plan.stationSquare);
        addSquare(m_plan.stationSquare, QString::fromUtf8("Вокзальна"), QString::fromUtf8("Привокзальная"),
                  false);
        // The market square near the middle ring.
        for (int tries = 0; tries < 20; ++tries) {
            const int i = m_random.uniformInt(0, static_cast<int>(m_plan.radials.size()) - 1);
            const double a = radialAngle(i, m_plan.ringRho[1]);
            // Just inside the middle ring and 0.035 rad off the radial, so the square sits beside
            // the radial street rather than on it.
            const double rho = m_plan.ringRadius(1, normAngle(a)) - 0.025;
            const QPointF at = m_plan.at(rho, a + 0.035);
            const geo::Ring square = geo::orientedRect(at, a, 130, 100);
            bool clear = true;
            // Only the four corners are tested, so ground that is taken between corners does not
            // block the square.
            for (const QPointF &p : square) {
                const auto cover = m_plan.grid->at(p);
                if (cover != OccupancyGrid::Cover::Free)
                    clear = false;
            }
            if (!clear)
                continue;
            m_plan.marketSquare = square;
            addSquare(square, QString::fromUtf8("Ринкова"), QString::fromUtf8("Рыночная"), false);
            m_plan.landmarks.append(
                {at, QString::fromUtf8("Центральний ринок"), QString::fromUtf8("Центральный рынок")});
            // The named area is about twice the square's size, so the market name covers its
            // surroundings too.
            addNamedArea(m_model, geo::orientedRect(at, a, 260, 220), QString::fromUtf8("Центральний ринок"),
                         QString::fromUtf8("Центральный рынок"));
            break;
        }
    }

    // Ground already marked Street or Building still counts as open; other covers, such as Green,
    // Rail or Square, block new streets.
    bool isOpenGround(const QPointF &p) const
    {
        const auto cover = m_plan.grid->at(p);
        return cover == OccupancyGrid::Cover::Free || cover == OccupancyGrid::Cover::Street ||
               cover == OccupancyGrid::Cover::Building;
    }

    void buildEmbankments()
    {
        // Side 1 is the bank on the right of the river axis's direction, side −1 the left one.
        for (const int side : {1, -1}) {
            QList<double> offsets;
            const geo::Polyline &axis = m_plan.riverAxis;
            geo::Polyline bank;
            for (qsizetype i = 0; i < axis.size(); ++i) {
                // Central difference for the direction at inner points, one-sided at the two ends.
                const qsizetype lo = std::max<qsizetype>(0, i - 1),
                                hi = std::min<qsizetype>(axis.size() - 1, i + 1);
                const QPointF normal = geo::rightNormal(geo::unit(axis[hi] - axis[lo]));
                // Each bank line runs 44 units beyond the river's local half-width.
                bank.append(axis[i] + normal * side * (m_plan.riverHalfWidths[i] + 44));
            }
            bank = geo::smoothLine(bank, 1);
            // Embankments exist only inside the middle ring and stop where the bank runs through
            // green land or rail.
            const auto inside = [this](const QPointF &p) {
                double a = 0;
                const double rho = m_plan.rhoOf(p, &a);
                return rho < m_plan.ringRadius(1, a) && m_plan.grid->at(p) != OccupancyGrid::Cover::Green &&
                       m_plan.grid->at(p) != OccupancyGrid::Cover::Rail;
            };
            // Each clipped piece becomes a separately named embankment. The last argument plays
            // the role that buildQuarter names minLength.
            for (const geo::Polyline &piece : geo::clipLine(bank, inside, 20, 400)) {
                const int street =
                    m_namer.make(StreetType::Embankment, side > 0 ? Source::Adjective : Source::Town);
                addLine(geo::dropShortSegments(piece, 15), street, StreetClass::Embankment);
            }
        }
    }

    // Lines of one family: rotated straight lines with a gentle wave.
    QList<geo::Polyline> gridFamily(const QRectF &box, double angle, double spacing, double waveAmplitude)
    {
        QList<geo::Polyline> lines;
        const QPointF centre = box.center();
        // Half the box diagonal plus one spacing, so the parallel lines cover the box at any
        // angle.
        const double half = std::hypot(box.width(), box.height()) / 2 + spacing;
        const QPointF along = geo::polar(1, angle);
        const QPointF across = geo::polar(1, angle + M_PI / 2);
        const double phase = m_random.uniform(0, 2 * M_PI);
        // The first line starts at a random offset within one spacing; later ones follow at
        // 0.75–1.3 spacings.
        double offset = -half + m_random.uniform(0, spacing);
        while (offset < half) {
            geo::Polyline line;
            const double amplitude = waveAmplitude * m_random.uniform(0, 1);
            const double wavelength = m_random.uniform(600, 1400);
            for (double t = -half; t <= half; t += 40) {
                // All lines share one phase, but the offset/300 term shifts it per line, so
                // neighbouring lines do not wave in step.
                const double lateral = amplitude * std::sin(2 * M_PI * t / wavelength + phase + offset / 300);
                line.append(centre + along * t + across * (offset + lateral));
            }
            lines.append(line);
            offset += spacing * m_random.uniform(0.75, 1.3);
        }
        return lines;
    }

    // Lines of the polar family: arcs at constant relative radius, or spokes at constant angle.
    QList<geo::Polyline> polarFamily(double a0, double a1, double rho0, double rho1, double spacing,
                                     bool arcs)
    {
        QList<geo::Polyline> lines;
        // Mid-band radius in plan units, averaging both semi-axes.
        const double meanRadius = (rho0 + rho1) / 2 * (m_plan.semiX + m_plan.semiY) / 2;
        if (arcs) {
            // Arcs are a spacing apart, turned into relative radius. Each arc is sampled about
            // every 40 units and runs 0.05 rad past both ends of the sector. The 200 floor keeps
            // the angular step small near the centre.
            const double step = spacing / ((m_plan.semiX + m_plan.semiY) / 2);
            for (double rho = rho0 + step * m_random.uniform(0.3, 0.9); rho < rho1;
                 rho += step * m_random.uniform(0.8, 1.2)) {
                geo::Polyline line;
                for (double a = a0 - 0.05; a <= a1 + 0.05; a += 40.0 / std::max(200.0, meanRadius))
                    line.append(m_plan.at(rho, a));
                lines.append(line);
            }
        } else {
            // Spokes are a spacing apart measured at the mid-band radius. Each runs 0.02 past both
            // radial limits and wobbles by up to 0.03 rad.
            const double step = spacing / std::max(200.0, meanRadius);
            for (double a = a0 + step * m_random.uniform(0.3, 0.9); a < a1;
                 a += step * m_random.uniform(0.8, 1.2)) {
                geo::Polyline line;
                for (double rho = rho0 - 0.02; rho <= rho1 + 0.02; rho += 40.0 / m_plan.semiX)
                    line.append(m_plan.at(rho, a + 0.03 * std::sin(rho * 20)));
                lines.append(line);
            }
        }
        return lines;
    }

    // Which band (0 centre .. 3 suburb) and sector a point lies in; -1 when outside the city.
    int bandOf(const QPointF &p, double *rhoOut = nullptr, double *angleOut = nullptr) const
    {
        double a = 0;
        const double rho = m_plan.rhoOf(p, &a);
        if (rhoOut)
            *rhoOut = rho;
        if (angleOut)
            *angleOut = a;
        // Bands 0–2 lie inside rings 0–2, band 3 lies inside the outline, and −1 is outside.
        for (int r = 0; r < 3; ++r) {
            if (rho < m_plan.ringRadius(r, a))
                return r;
        }
        return rho < m_plan.outlineRho(a) ? 3 : -1;
    }

    int sectorOf(double rho, double a) const
    {
        const int n = static_cast<int>(m_radialBase.size());
        for (int i = 0; i < n; ++i) {
            // A sector runs from radial i to radial i + 1 at this radius, measured
            // counter-clockwise. normAngle lets the last sector wrap past 2π.
            const double from = normAngle(radialAngle(i, rho));
            const double to = normAngle(radialAngle((i + 1) % n, rho));
            const double width = normAngle(to - from);
            if (normAngle(a - from) < width)
                return i;
        }
        // Returned when no sector claims the angle.
        return 0;
    }

    // Quarter of a point: band * 32 + sector, 255 outside the city.
    int exactQuarter(const QPointF &p) const
    {
        double rho = 0, a = 0;
        const int band = bandOf(p, &rho, &a);
        // Band 3 with sector 31 gives 127, so values fit an unsigned char and stay distinct as
        // long as there are at most 32 radials.
        return band < 0 ? 255 : band * 32 + sectorOf(rho, a);
    }

    // The quarter from a raster of cells, computed exactly only near the borders of quarters.
    int quarterAt(const QPointF &p) const
    {
        // The raster nodes lie kLabelCell apart. For fx = 3.4 and fy = 7.9, the cell's corner
        // nodes are (3,7), (4,7), (3,8) and (4,8).
        const double fx = (p.x() - m_labelArea.left()) / kLabelCell;
        const double fy = (p.y() - m_labelArea.top()) / kLabelCell;
        const int c = static_cast<int>(std::floor(fx)), r = static_cast<int>(std::floor(fy));
        // Points beyond the raster fall back to the exact computation.
        if (c < 0 || r < 0 || c + 1 >= m_labelCols || r + 1 >= m_labelRows)
            return exactQuarter(p);
        const auto at = [this](int col, int row) {
            return m_labels[static_cast<size_t>(row) * m_labelCols + col];
        };
        const int label = at(c, r);
        // When all four corner nodes agree, the point is taken to lie in that quarter; cells on a
        // border are computed exactly.
        if (at(c + 1, r) == label && at(c, r + 1) == label && at(c + 1, r + 1) == label)
            return label;
        return exactQuarter(p);
    }

    void buildLabels()
    {
        // Covers the plan plus a margin of 1000 × scale, enough for the frame that radials may
        // reach. The +1 gives a node on the far edge.
        const double margin = 1000 * scale();
        m_labelArea = QRectF(-margin, -margin, m_plan.width + 2 * margin, m_plan.height + 2 * margin);
        m_labelCols = static_cast<int>(std::ceil(m_labelArea.width() / kLabelCell)) + 1;
        m_labelRows = static_cast<int>(std::ceil(m_labelArea.height() / kLabelCell)) + 1;
        // Row-major, one byte per node, each filled by an exact quarter computation.
        m_labels.assign(static_cast<size_t>(m_labelCols) * m_labelRows, 255);
        for (int r = 0; r < m_labelRows; ++r) {
            for (int c = 0; c < m_labelCols; ++c) {
                const QPointF p(m_labelArea.left() + c * kLabelCell, m_labelArea.top() + r * kLabelCell);
                m_labels[static_cast<size_t>(r) * m_labelCols + c] =
                    static_cast<unsigned char>(exactQuarter(p));
            }
        }
    }

    void buildLocalStreets()
    {
        // Must come first: the clip predicate in buildQuarter reads the labels through quarterAt.
        buildLabels();
        const int n = static_cast<int>(m_radialBase.size());
        for (int band = 0; band < 4; ++band) {
            for (int sector = 0; sector < n; ++sector) {
                // Each band and sector pair is a quarter, built with the profile's localStreets
                // probability.
                if (!m_random.chance(m_plan.profile.localStreets))
                    continue;
                buildQuarter(band, sector);
            }
        }
    }

    void buildQuarter(int band, int sector)
    {
        const int n = static_cast<int>(m_radialBase.size());
        // The polar limits reach 0.04 into neighbouring bands and 0.15 rad into neighbouring
        // sectors, so the line families fully cover the quarter. Clipping by label then keeps only
        // the quarter's own ground.
        const double rho0 = band == 0 ? 0.0 : m_plan.ringRho[band - 1] - 0.04;
        const double rho1 = band == 3 ? 1.08 : m_plan.ringRho[band] + 0.04;
        double a0 = m_radialBase[sector] - 0.15;
        double a1 = m_radialBase[(sector + 1) % n] + 0.15;
        // Unwraps a sector that crosses angle 0 so that a0 < a1.
        if (a1 < a0)
            a1 += 2 * M_PI;
        const int wanted = band * 32 + sector;
        const auto inside = [this, wanted, band](const QPointF &p) {
            if (quarterAt(p) != wanted || !isOpenGround(p) || m_plan.inIndustrial(p))
                return false;
            // The outskirts are built up in patches, with open land between them.
            return band != 3 || m_plan.suburbBuiltUp(p);
        };
        // The bounding box of the quarter from its polar outline.
        QList<QPointF> outline;
        // Thirteen angles at the inner and outer radius give the box that gridFamily has to fill.
        for (int k = 0; k <= 12; ++k) {
            const double a = a0 + (a1 - a0) * k / 12;
            outline.append(m_plan.at(std::max(rho0, 0.0), a));
            outline.append(m_plan.at(rho1, a));
        }
        const QRectF box = geo::bounds(outline);

        double spacingA = 0, spacingB = 0, wave = 0;
        const double f = m_plan.profile.blockSpacing;
        switch (band) {
        case 0:
            spacingA = m_random.uniform(130, 180) * f;
            spacingB = m_random.uniform(120, 170) * f;
            wave = 25;
            break;
        case 1:
            spacingA = m_random.uniform(180, 260) * f;
            spacingB = m_random.uniform(200, 300) * f;
            wave = 40;
            break;
        case 2:
            spacingA = m_random.uniform(260, 380) * f;
            spacingB = m_random.uniform(280, 420) * f;
            wave = 60;
            break;
        // The suburbs get narrow spacing one way and wide spacing the other, so blocks come out
        // long and thin.
        default:
            spacingA = m_random.uniform(120, 165) * f;
            spacingB = m_random.uniform(260, 380) * f;
            wave = 50;
            break;
        }
        QList<geo::Polyline> family1, family2;
        // Outside the centre, 30% of quarters follow the polar layout of arcs and spokes instead
        // of a rotated grid.
        if (band != 0 && m_random.chance(0.3)) {
            family1 = polarFamily(a0, a1, rho0, rho1, spacingA, true);
            family2 = polarFamily(a0, a1, rho0, rho1, spacingB, false);
        } else {
            const double bisector = (a0 + a1) / 2;
            double angle = band == 0 ? m_centreGridAngle : bisector + m_random.uniform(-0.25, 0.25);
            // The first central quarter picks the grid angle and later central quarters reuse it,
            // so the centre shares one grid. Zero means not chosen yet, which the 0.1–0.5 range
            // can never produce.
            if (band == 0 && m_centreGridAngle == 0) {
                m_centreGridAngle = m_random.uniform(0.1, 0.5);
                angle = m_centreGridAngle;
            }
            family1 = gridFamily(box, angle, spacingA, wave);
            // The second family is roughly perpendicular, within ±0.12 rad.
            family2 = gridFamily(box, angle + M_PI / 2 + m_random.uniform(-0.12, 0.12), spacingB, wave);
        }
        const double minLength = band == 0 ? 70 : 110;
        for (int fam = 0; fam < 2; ++fam) {
            for (const geo::Polyline &line : fam == 0 ? family1 : family2) {
                for (geo::Polyline piece : geo::clipLine(line, inside, 12, minLength)) {
                    piece = geo::dropShortSegments(piece, 8);
                    const double len = geo::polylineLength(piece);
                    StreetType kind = StreetType::Street;
                    Source source = m_random.chance(0.5) ? Source::Adjective : Source::Person;
                    StreetClass cls = band == 0 ? StreetClass::Central : StreetClass::Local;
                    // The conditions draw from the shared generator in order, so reordering them
                    // changes every later random result. Descents keep the Central class and occur
                    // only in the centre, where an end lies within 80 units of the river.
                    if ((len < 350 && m_random.chance(0.65)) ||
                        (band == 3 && len < 700 && m_random.chance(0.3))) {
                        kind = StreetType::Lane;
                        cls = StreetClass::Lane;
                    } else if (band == 0 && m_random.chance(0.35) &&
                               (m_plan.riverDistance(piece.last()) < 80 ||
                                m_plan.riverDistance(piece.first()) < 80)) {
                        kind = StreetType::Descent;
                    } else if (len < 400 && m_random.chance(0.06)) {
                        kind = StreetType::DeadEnd;
                        cls = StreetClass::Lane;
                    } else if (band == 2 && len > 900 && m_random.chance(0.25)) {
                        kind = StreetType::Boulevard;
                    } else if (m_random.chance(0.15)) {
                        source = Source::Noun;
                    }
                    addLine(piece, m_namer.make(kind, source), cls);
                }
            }
        }
    }

    void buildIndustrialStreets()
    {
        for (const geo::Ring &zone : m_plan.industrialZones) {
            const QRectF box = geo::bounds(zone);
            const double angle = m_plan.stationAngle;
            // The zone is captured by reference; it outlives the lambda within this loop pass.
            const auto inside = [this, &zone](const QPointF &p) {
                return geo::pointInRing(p, zone) && isOpenGround(p);
            };
            // Both families are built before the loop, left to right, as a braced list is
            // evaluated. Both are aligned with the station angle and have almost no wave.
            for (const auto &family : {gridFamily(box, angle, m_random.uniform(330, 480), 10),
                                       gridFamily(box, angle + M_PI / 2, m_random.uniform(380, 520), 10)}) {
                for (const geo::Polyline &line : family) {
                    for (const geo::Polyline &piece : geo::clipLine(line, inside, 15, 150))
                        addLine(geo::dropShortSegments(piece, 8),
                                m_namer.make(StreetType::Passage, Source::Adjective),
                                StreetClass::Industrial);
                }
            }
        }
    }

    // Street lines become map objects of at most about 1.5 km each, and cover the grid.
    void finish()
    {
        for (const StreetLine &s : m_plan.streetLines) {
            geo::Polyline line = s.line;
            // Closes ring-shaped lines so the last side is stroked and measured too.
            if (s.closed)
                line.append(line.first());
            m_plan.grid->strokeLine(line, streetHalfWidth(s.cls), OccupancyGrid::Cover::Street);
            const double total = geo::polylineLength(line);
            // Rounds to the nearest number of parts: a 3700-unit line gives 2 parts of 1850, and a
            // 2200-unit line stays whole, since 1.47 rounds to 1.
            const int parts = std::max(1, static_cast<int>(std::round(total / 1500)));
            for (int k = 0; k < parts; ++k) {
                geo::Polyline piece = geo::subLine(line, total * k / parts, total * (k + 1) / parts);
                piece = geo::dropShortSegments(piece, 3);
                // Pieces left with fewer than two points after dropping short segments are
                // skipped.
                if (piece.size() < 2)
                    continue;
                const int index = addObject(m_model, Layer::Streets, piece);
                // Links both ways: the object to the street index, and the street to the object
                // index.
                m_model.objects[index].street = s.street;
                m_model.streets[s.street].objects.append(index);
            }
        }
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
    StreetNamer m_namer;
    QList<double> m_radialBase, m_radialBendA, m_radialPhase;
    // 0 while no central quarter has chosen the grid angle.
    double m_centreGridAngle = 0;
    static constexpr double kLabelCell = 20;
    QRectF m_labelArea;
    int m_labelCols = 0, m_labelRows = 0;
    // Quarter label per raster node, 255 outside the city.
    std::vector<unsigned char> m_labels;
};

} // namespace

// The caller's generator is passed by value, so it is not advanced by street building.
void buildStreets(CityPlan &plan, CityModel &model, CityRandom random)
{
    StreetBuilder(plan, model, random).run();
}

} // namespace gencity
