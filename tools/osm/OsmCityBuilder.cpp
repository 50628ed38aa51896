/*
 * Converts an OpenStreetMap extract into a gencity CityModel of streets, map objects, routes,
 * rubrics and enterprises, projected around the extract's centre. buildCity creates a Builder that
 * keeps references to the extract, options and counts. Its build method runs passes in a fixed
 * order: streets, areas (with buildings indexed by address and by grid cell), other lines, nodes,
 * routes, and enterprises last, because that pass needs the street, house and cell indexes already
 * filled. Hashes keyed by normalised text keep streets, stops and rubrics from being made twice.
 * Each text bound for a database column is cut to its length by fit, and counts are added to the
 * caller's ImportCounts as objects are made.
 */
#include "tools/osm/OsmCityBuilder.h"

#include "base/Cp1251.h"
#include "tools/gencity/CityGeometry.h"
#include "tools/gencity/CityRandom.h"
#include "tools/gencity/DataRecords.h"

#include <QHash>
#include <QLineF>
#include <QSet>

#include <cmath>

namespace osm {

namespace {

using gencity::CityModel;
using gencity::MapObject;
namespace Layer = gencity::Layer;
namespace Tag = gencity::Tag;

// A text as its column keeps it: in the connection's code page, at most length characters.
QString fit(const QString &text, int length)
{
    // The text is passed through windows-1251 and back, so it holds only what that code page
    // keeps. Whitespace is collapsed before cutting and trimmed after it, e.g. "a  b" with length
    // 2 gives "a".
    return DecodeCp1251(EncodeCp1251(text.simplified())).left(length).trimmed();
}

constexpr int NameLength = 80;  // UL_NAME, PHONE, FAX, WEB_SITE, E_MAIL
constexpr int TextLength = 255; // TA_VALUE, PRED_NAME, ADRESS, RUB_NAME
constexpr int HouseLength = 10; // DOM, KORP, KV
constexpr int CommentLength = 250;
constexpr double StopSide = 4.0; // metres, as the demo city's stops
// Side of the square drawn for a place node, in the same units as StopSide.
constexpr double PlaceSide = 40.0;
// Edge of the square grid cells that buildings are indexed in, so a point lookup tests only the
// buildings of one cell.
constexpr double CellSize = 200.0;

// Lookup key with whitespace collapsed and letters lower-cased, so "Main  St" and "main st" give
// the same key.
QString key(const QString &text)
{
    return text.simplified().toLower();
}

QString firstOf(const Tags &tags, std::initializer_list<const char *> keys)
{
    // Keys are tried in the given order, so the first one sets precedence (e.g. ref before name);
    // the result is empty when every value is blank.
    for (const char *k : keys) {
        const QString value = tags.value(QString::fromLatin1(k)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool isStopTags(const Tags &tags)
{
    // stop_position nodes also pass this test; addNodes leaves them out, and they become stops
    // only as route members.
    const QString pt = tags.value(QStringLiteral("public_transport"));
    return pt == u"platform" || pt == u"stop_position" ||
           tags.value(QStringLiteral("highway")) == u"bus_stop" ||
           tags.value(QStringLiteral("railway")) == u"tram_stop";
}

// A named object the rubric table (or the exporter's own rubric tag) gives a rubric.
bool isPoi(const Tags &tags)
{
    // At least one of the three name tags must be non-blank; an unnamed object is never a POI,
    // whatever its rubric.
    if (tags.value(QStringLiteral("name")).trimmed().isEmpty() &&
        tags.value(QStringLiteral("name:uk")).isEmpty() && tags.value(QStringLiteral("name:ru")).isEmpty())
        return false;
    return !splitRubrics(tags.value(RubricsKey)).isEmpty() || rubricOfTags(tags).has_value();
}

gencity::geo::Ring square(const QPointF &centre, double side)
{
    // The four corners of an axis-aligned square of the given side around centre, as an open ring.
    const double h = side / 2;
    return {centre + QPointF(-h, -h), centre + QPointF(h, -h), centre + QPointF(h, h),
            centre + QPointF(-h, h)};
}

double ringArea(const gencity::geo::Ring &ring)
{
    // Shoelace formula; the absolute value makes the result independent of the ring's winding,
    // e.g. a square of side 4 gives 16.
    double sum = 0;
    for (qsizetype i = 0, n = ring.size(); i < n; ++i) {
        const QPointF &a = ring[i];
        const QPointF &b = ring[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(sum) / 2;
}

class Builder
{
public:
    // The projection is fixed at construction from the extract's centre. The builder holds
    // references, so the extract, options and counts must outlive it.
    Builder(const Extract &extract, const ImportOptions &options, ImportCounts &counts)
        : m_extract(extract), m_options(options), m_counts(counts), m_projection(referenceOf(extract))
    {}

    CityModel build()
    {
        m_model.gridOrigin = QPoint(0, 0); // the projection gives whole map coordinates
        const QList<StreetKindWords> &words = streetKindWords();
        // Street kind codes are the 1-based positions in streetKindWords.
        for (qsizetype i = 0; i < words.size(); ++i) {
            gencity::StreetKind k;
            k.code = static_cast<int>(i) + 1;
            k.nameUk = QString::fromUtf8(words[i].nameUk);
            k.nameRu = QString::fromUtf8(words[i].nameRu);
            k.shortUk = QString::fromUtf8(words[i].shortUk);
            k.shortRu = QString::fromUtf8(words[i].shortRu);
            m_model.streetKinds.append(k);
        }
        // Streets come first so that addr:street texts in later passes find the map's streets.
        // Areas come before enterprises so that buildings and their indexes exist when enterprises
        // are placed.
        addStreets();
        addAreas();
        addLines();
        addNodes();
        addRoutes();
        addEnterprises();
        // The projection's reference is stored as UTF-8 text under its own record.
        m_model.moreRecords.insert(GeoReferenceRecord, m_projection.reference().toText().toUtf8());
        return std::move(m_model);
    }

private:
    QPointF toMap(const QPointF &geo) const { return m_projection.toMap(geo.x(), geo.y()); }

    // Each point goes through the projection, in order.
    gencity::geo::Polyline mapLine(const GeoLine &line) const
    {
        gencity::geo::Polyline out;
        out.reserve(line.size());
        for (const QPointF &p : line)
            out.append(toMap(p));
        return out;
    }

    // Areas are stored open.
    gencity::geo::Ring mapRing(const GeoLine &ring) const
    {
        gencity::geo::Ring out = mapLine(ring);
        // The closing point is dropped only when it repeats the first, e.g. a closed ring of 5
        // points becomes 4.
        if (out.size() > 1 && ring.first() == ring.last())
            out.removeLast();
        return out;
    }

    LabelNames names(const Tags &tags) const { return labelNames(tags, m_options.primaryLanguage); }

    // Returns the index of the new object in m_model.objects; streets, routes and stops store that
    // index.
    int addObject(int layer, const gencity::geo::Polyline &points)
    {
        MapObject o;
        o.layer = layer;
        o.points = points;
        m_model.objects.append(std::move(o));
        return static_cast<int>(m_model.objects.size()) - 1;
    }

    // The names of an area or a place, with their heads apart when the file says what they are.
    void setNames(MapObject &o, const Tags &tags)
    {
        LabelNames n = names(tags);
        // When the prefix tag's value begins the name and is followed by a space, the prefix is
        // stored under its own tag and cut from the name, e.g. prefix "Park" with name "Park Lane"
        // leaves "Lane".
        auto split = [&](QString &name, const QString &prefixKey, int prefixTag) {
            const QString prefix = tags.value(prefixKey).trimmed();
            if (!prefix.isEmpty() && name.startsWith(prefix + u' ')) {
                o.setTag(prefixTag, fit(prefix, TextLength));
                name = name.mid(prefix.size() + 1);
            }
        };
        split(n.uk, PrefixUkKey, Tag::PrefixUk);
        split(n.ru, PrefixRuKey, Tag::PrefixRu);
        if (!n.uk.isEmpty())
            o.setTag(Tag::NameUk, fit(n.uk, TextLength));
        if (!n.ru.isEmpty())
            o.setTag(Tag::NameRu, fit(n.ru, TextLength));
    }

    // --- streets ---------------------------------------------------------------------------

    static QString kindKey(gencity::StreetType kind, const QString &name)
    {
        // Joins the street type number with the normalised bare name, so a full name can match a
        // street stored as its kind plus name.
        return QString::number(static_cast<int>(kind)) + u'|' + key(name);
    }

    int findStreet(const QString &fullName) const
    {
        // The whole text is tried first, then the text split into kind and bare name and matched
        // through kindKey.
        if (const auto it = m_streetIndex.find(key(fullName)); it != m_streetIndex.end())
            return *it;
        const StreetName split = splitStreetName(fullName);
        if (split.kind) {
            if (const auto it = m_streetIndex.find(kindKey(*split.kind, split.name));
                it != m_streetIndex.end())
                return *it;
        }
        return -1;
    }

    // The street of a set of names, made on first use; -1 when there is no name.
    int streetFor(const LabelNames &n, const QString &plainName, const QString &highway)
    {
        if (n.uk.trimmed().isEmpty() && n.ru.trimmed().isEmpty())
            return -1;
        // If any form of the name is already known, that street is reused, so ways sharing a name
        // become one street with several objects.
        for (const QString &name : {n.uk, n.ru, plainName}) {
            if (name.isEmpty())
                continue;
            if (const int found = findStreet(name); found >= 0)
                return found;
        }
        const StreetName uk = splitStreetName(n.uk);
        const StreetName ru = splitStreetName(n.ru);
        gencity::Street street;
        // The code is 1-based, always the street's index plus one.
        street.code = static_cast<int>(m_model.streets.size()) + 1;
        // The kind comes from the Ukrainian name, else the Russian name, else the highway tag.
        street.kind = uk.kind ? *uk.kind : ru.kind ? *ru.kind : streetKindOfHighway(highway);
        street.nameUk = fit(uk.name, NameLength);
        street.nameRu = fit(ru.name, NameLength);
        m_model.streets.append(street);
        const int index = static_cast<int>(m_model.streets.size()) - 1;
        // Every text form and both kind keys are registered, so a later lookup by any of them
        // finds this street.
        for (const QString &name : {n.uk, n.ru, plainName}) {
            if (!name.isEmpty())
                m_streetIndex.insert(key(name), index);
        }
        m_streetIndex.insert(kindKey(street.kind, uk.name), index);
        m_streetIndex.insert(kindKey(street.kind, ru.name), index);
        ++m_counts.streets;
        return index;
    }

    // The street an addr:street text names: a street of the map, or a new one without objects.
    int streetOfAddress(const QString &text)
    {
        if (text.trimmed().isEmpty())
            return -1;
        if (const int found = findStreet(text); found >= 0)
            return found;
        // The text serves as both language names, and the empty highway leaves the kind to
        // splitStreetName or streetKindOfHighway.
        return streetFor({text, text}, text, {});
    }

    void addStreets()
    {
        // Only the first part of each highway way becomes a street object; unnamed highways are
        // dropped.
        for (const Feature &way : m_extract.ways) {
            if (!way.tags.contains(QStringLiteral("highway")))
                continue;
            const int street = streetFor(names(way.tags), way.tags.value(QStringLiteral("name")),
                                         way.tags.value(QStringLiteral("highway")));
            if (street < 0)
                continue;
            const int index = addObject(Layer::Streets, mapLine(way.parts.first()));
            m_model.objects[index].street = street;
            m_model.streets[street].objects.append(index);
            ++m_counts.streetObjects;
        }
    }

    // --- areas, lines and places -----------------------------------------------------------

    void addBuilding(const Feature &area, const gencity::geo::Ring &ring)
    {
        // The building layer is chosen from the tags and the ring's area.
        const int index = addObject(buildingLayer(area.tags, ringArea(ring)), ring);
        ++m_counts.buildings;
        const QString number = fit(area.tags.value(QStringLiteral("addr:housenumber")), TextLength);
        const int street = streetOfAddress(area.tags.value(QStringLiteral("addr:street")));
        MapObject &o = m_model.objects[index];
        if (!number.isEmpty())
            o.setTag(Tag::HouseNumber, number);
        if (street >= 0) {
            o.street = street;
            o.setTag(Tag::PrefixUk, fit(m_model.streetTitleUk(street), TextLength));
        }
        // Only buildings with both a number and a street enter the house index, keyed
        // street|number; several buildings may share one key.
        if (!number.isEmpty() && street >= 0) {
            m_houses[houseKey(street, number)].append(index);
            ++m_counts.houses;
        }
        // The building is listed in every cell its bounding box touches, e.g. x from 150 to 450
        // covers cells 0 to 2, so buildingAt needs only the cell holding the point.
        const QRectF box = gencity::geo::bounds(ring);
        for (int cx = cell(box.left()); cx <= cell(box.right()); ++cx) {
            for (int cy = cell(box.top()); cy <= cell(box.bottom()); ++cy)
                m_buildingCells[cellKey(cx, cy)].append(index);
        }
    }

    void addAreas()
    {
        for (const Feature &area : m_extract.areas) {
            // An area counts as a building when it has a building tag whose value is anything but
            // "no".
            const bool building = area.tags.contains(QStringLiteral("building")) &&
                                  area.tags.value(QStringLiteral("building")) != u"no";
            // Layer 0 means neither a building nor a known area kind; such areas add nothing.
            const int layer = building ? 0 : areaLayer(area.tags).value_or(0);
            // Each part becomes its own object, and rings with fewer than 3 points are skipped.
            for (const GeoLine &part : area.parts) {
                const gencity::geo::Ring ring = mapRing(part);
                if (ring.size() < 3)
                    continue;
                if (building) {
                    addBuilding(area, ring);
                } else if (layer != 0) {
                    const int index = addObject(layer, ring);
                    setNames(m_model.objects[index], area.tags);
                    // Districts and named areas are counted as places; every other layer counts as
                    // an area.
                    ++(layer == Layer::Districts || layer == Layer::NamedAreas ? m_counts.places
                                                                               : m_counts.areas);
                }
            }
        }
    }

    void addLines()
    {
        for (const Feature &way : m_extract.ways) {
            // Highways belong to addStreets, so they are skipped here even when unnamed.
            if (way.tags.contains(QStringLiteral("highway")))
                continue;
            if (const std::optional<int> layer = lineLayer(way.tags)) {
                addObject(*layer, mapLine(way.parts.first()));
                ++m_counts.lines;
            }
        }
    }

    // The stop object of a node or a way, made on first use; -1 when the file lacks it.
    int stopFor(Feature::Type type, qint64 id)
    {
        // Keyed by type and id, so a node and a way with the same id stay apart.
        const QString k = QString::number(static_cast<int>(type)) + u':' + QString::number(id);
        if (const auto it = m_stops.find(k); it != m_stops.end())
            return *it;
        // Only members carried in the extract's member maps can become stops.
        const QHash<qint64, Feature> &members =
            type == Feature::Type::Node ? m_extract.memberNodes : m_extract.memberWays;
        const auto it = members.find(id);
        if (it == members.end())
            return -1;
        return makeStop(*it);
    }

    int makeStop(const Feature &f)
    {
        // Same key as stopFor, so stops made in addNodes are reused by routes.
        const QString k = QString::number(static_cast<int>(f.type)) + u':' + QString::number(f.id);
        if (const auto it = m_stops.find(k); it != m_stops.end())
            return *it;
        gencity::geo::Ring ring;
        const GeoLine &part = f.parts.first();
        // A closed way of at least 4 points (a triangle plus its closing point) keeps its outline.
        // Any other feature gets a StopSide square at its centroid.
        if (f.type == Feature::Type::Way && part.size() >= 4 && part.first() == part.last())
            ring = mapRing(part);
        else
            ring = square(gencity::geo::centroid(mapLine(part)), StopSide);
        const int index = addObject(Layer::Stops, ring);
        setNames(m_model.objects[index], f.tags);
        m_stops.insert(k, index);
        ++m_counts.stops;
        return index;
    }

    void addNodes()
    {
        for (const Feature &node : m_extract.nodes) {
            const QString place = node.tags.value(QStringLiteral("place"));
            if (isStopTags(node.tags)) {
                // Stop positions on the road only count as members of a route.
                if (node.tags.value(QStringLiteral("public_transport")) != u"stop_position")
                    makeStop(node);
            } else if (!place.isEmpty() && !isPoi(node.tags)) {
                // Only these place kinds are kept; any other place value is skipped.
                static const QStringList kept{QStringLiteral("suburb"), QStringLiteral("quarter"),
                                              QStringLiteral("neighbourhood"), QStringLiteral("locality"),
                                              QStringLiteral("square")};
                if (!kept.contains(place))
                    continue;
                // A place node is drawn as a PlaceSide square around its first point.
                const int index =
                    addObject(Layer::NamedAreas, square(toMap(node.parts.first().first()), PlaceSide));
                setNames(m_model.objects[index], node.tags);
                ++m_counts.places;
            }
        }
    }

    // --- routes ------------------------------------------------------------------------------

    // Joins the ways of a route into one line; a way may run against the travel, and so may the
    // first one, which only the second shows.
    static void appendLine(gencity::geo::Polyline &line, gencity::geo::Polyline part, bool firstPartOnly)
    {
        if (part.isEmpty())
            return;
        if (line.isEmpty()) {
            line = part;
            return;
        }
        // End points closer than 0.01 count as joined.
        auto near = [](const QPointF &a, const QPointF &b) { return QLineF(a, b).length() < 0.01; };
        // If the next way touches only with its end, it is reversed; e.g. a line ending at B and a
        // way C-B gives B-C. If only the second way touches the first way's start, the first way
        // ran backwards, so the line is reversed and the part turned to fit.
        if (!near(line.last(), part.first())) {
            if (near(line.last(), part.last())) {
                part = gencity::geo::reversed(part);
            } else if (firstPartOnly &&
                       (near(line.first(), part.first()) || near(line.first(), part.last()))) {
                line = gencity::geo::reversed(line);
                if (near(line.last(), part.last()))
                    part = gencity::geo::reversed(part);
            }
        }
        // The shared joint point is kept once.
        if (near(line.last(), part.first()))
            part.removeFirst();
        line += part;
    }

    void addRoutes()
    {
        for (const RouteRelation &relation : m_extract.routes) {
            const QString kind = transportKindOfRoute(relation.tags.value(QStringLiteral("route")));
            // If any member has a platform role, stops are taken only from platform members;
            // otherwise they come from stop members. This keeps a stop from being listed twice.
            bool platforms = false;
            for (const RouteMember &m : relation.members)
                platforms = platforms || m.role.startsWith(u"platform");
            gencity::Route route;
            route.kind = kind;
            route.number = fit(firstOf(relation.tags, {"ref", "name"}), TextLength);
            gencity::geo::Polyline line;
            int parts = 0;
            for (const RouteMember &m : relation.members) {
                const bool stopRole = m.role.startsWith(u"platform") || m.role.startsWith(u"stop");
                if (stopRole) {
                    if (m.role.startsWith(u"platform") != platforms)
                        continue;
                    const int stop = stopFor(m.type, m.ref);
                    // Missing stops (-1) are skipped, and a stop repeated right after itself is
                    // added once.
                    if (stop >= 0 && (route.stops.isEmpty() || route.stops.last() != stop))
                        route.stops.append(stop);
                } else if (m.type == Feature::Type::Way) {
                    if (const auto it = m_extract.memberWays.find(m.ref); it != m_extract.memberWays.end())
                        appendLine(line, mapLine(it->parts.first()), ++parts == 2);
                }
            }
            // Without a usable track, the route runs straight through its stops' centroids; a
            // route with fewer than 2 points after that is dropped.
            if (line.size() < 2) {
                line.clear();
                for (const int stop : route.stops)
                    line.append(gencity::geo::centroid(m_model.objects[stop].points));
            }
            if (line.size() < 2)
                continue;
            // The route object also carries the number and kind as tags.
            route.object = addObject(Layer::Routes, line);
            MapObject &o = m_model.objects[route.object];
            o.setTag(Tag::RouteNumber, route.number);
            o.setTag(Tag::TransportKind, route.kind);
            m_model.routes.append(route);
            ++m_counts.routes;
        }
    }

    // --- enterprises -------------------------------------------------------------------------

    static int cell(double v) { return static_cast<int>(std::floor(v / CellSize)); }
    // x fills the high 32 bits and y the low 32, e.g. cells (2, -1) give (2 << 32) ^ 0xFFFFFFFF,
    // so negative cells do not collide.
    static qint64 cellKey(int x, int y) { return (static_cast<qint64>(x) << 32) ^ static_cast<quint32>(y); }
    static QString houseKey(int street, const QString &number)
    {
        return QString::number(street) + u'|' + key(number);
    }

    int buildingAt(const QPointF &p) const
    {
        // Only buildings indexed in the point's cell are tested, and the first one containing the
        // point wins.
        for (const int index : m_buildingCells.value(cellKey(cell(p.x()), cell(p.y())))) {
            if (gencity::geo::pointInRing(p, m_model.objects[index].points))
                return index;
        }
        return -1;
    }

    int rubricCode(const QString &name, int owner)
    {
        // Keyed by owner and name, so the same sub-rubric name under two top rubrics gives two
        // codes.
        const QString k = QString::number(owner) + u'|' + name;
        if (const auto it = m_rubrics.find(k); it != m_rubrics.end())
            return *it;
        // Codes are 1-based, in order of first use.
        const int code = static_cast<int>(m_model.rubrics.size()) + 1;
        m_model.rubrics.append({code, owner, name});
        m_rubrics.insert(k, code);
        ++m_counts.rubrics;
        return code;
    }

    void addEnterprise(const Feature &f, const QPointF &at)
    {
        gencity::Enterprise e;
        e.code = static_cast<int>(m_model.enterprises.size()) + 1;
        const LabelNames n = names(f.tags);
        // name holds the Russian label and nameUk the Ukrainian one.
        e.name = fit(n.ru, TextLength);
        e.nameUk = fit(n.uk, TextLength);

        // The building the point lies in, or -1.
        const int container = buildingAt(at);
        QString number = fit(f.tags.value(QStringLiteral("addr:housenumber")), TextLength);
        int street = streetOfAddress(f.tags.value(QStringLiteral("addr:street")));
        int building = -1;
        if (street >= 0 && !number.isEmpty()) {
            // The building of that address: the one it stands in, or else the nearest one.
            const QList<int> houses = m_houses.value(houseKey(street, number));
            double best = std::numeric_limits<double>::max();
            for (const int h : houses) {
                // The containing building scores -1, so it beats any distance; otherwise the
                // nearest centroid among the address's houses wins.
                const double d = h == container
                                     ? -1
                                     : QLineF(at, gencity::geo::centroid(m_model.objects[h].points)).length();
                if (d < best) {
                    best = d;
                    building = h;
                }
            }
        }
        // With no address match, the containing building is used; its street and number are
        // borrowed only when the feature gave neither.
        if (building < 0 && container >= 0) {
            building = container;
            if (street < 0 && number.isEmpty()) {
                street = m_model.objects[container].street;
                number = m_model.objects[container].tag(Tag::HouseNumber);
            }
        }
        e.street = street;
        e.building = building;
        e.dom = fit(number, HouseLength);
        e.korp = fit(f.tags.value(QStringLiteral("addr:block")), HouseLength);
        e.kv = fit(f.tags.value(QStringLiteral("addr:unit")), HouseLength);
        bool postOk = false;
        const int post = f.tags.value(QStringLiteral("addr:postcode")).trimmed().toInt(&postOk);
        // A postcode that is not a positive whole number is stored as 0.
        e.postIndex = postOk && post > 0 ? post : 0;
        if (street >= 0) {
            // Builds e.g. "title, 12, корп. 3, оф. 4", leaving out the empty parts.
            auto address = [&](const QString &title) {
                QString a = title;
                if (!e.dom.isEmpty())
                    a += QStringLiteral(", ") + e.dom;
                if (!e.korp.isEmpty())
                    a += QStringLiteral(", корп. ") + e.korp;
                if (!e.kv.isEmpty())
                    a += QStringLiteral(", оф. ") + e.kv;
                return fit(a, TextLength);
            };
            e.address = address(m_model.streetTitleRu(street));
            e.addressUk = address(m_model.streetTitleUk(street));
        }
        e.phone = fit(firstOf(f.tags, {"phone", "contact:phone"}), NameLength);
        e.fax = fit(firstOf(f.tags, {"fax", "contact:fax"}), NameLength);
        // phoneFax is set when the fax equals the first comma-separated phone number.
        if (!e.fax.isEmpty() && e.fax == e.phone.section(u',', 0, 0))
            e.phoneFax = e.fax;
        e.email = fit(firstOf(f.tags, {"email", "contact:email"}), NameLength);
        e.web = fit(firstOf(f.tags, {"website", "contact:website", "url"}), NameLength);

        // The exporter's rubric tag takes precedence, and the rubric derived from other tags is
        // used only when that tag is absent.
        QList<RubricPath> paths = splitRubrics(f.tags.value(RubricsKey));
        if (paths.isEmpty()) {
            if (const auto path = rubricOfTags(f.tags))
                paths.append(*path);
        }
        for (const RubricPath &path : paths) {
            // Top rubrics have owner 0, and sub-rubrics are owned by their top; a path without a
            // sub gives the enterprise the top code itself.
            const int top = rubricCode(fit(path.top, TextLength), 0);
            const int code = path.sub.isEmpty() ? top : rubricCode(fit(path.sub, TextLength), top);
            if (!e.rubrics.contains(code))
                e.rubrics.append(code);
        }
        const QString hours = fit(f.tags.value(QStringLiteral("opening_hours")), CommentLength);
        // Opening hours are kept as the comment of an extras record.
        if (!hours.isEmpty()) {
            gencity::EnterpriseExtras x;
            x.enterprise = e.code;
            x.comment = hours;
            m_model.extras.append(x);
        }
        // Only enterprises with some contact go into the contacts table.
        if (!e.phone.isEmpty() || !e.fax.isEmpty() || !e.email.isEmpty() || !e.web.isEmpty())
            m_contacts.append({e.code, e.phone, e.fax, e.email, e.web});
        m_model.enterprises.append(e);
        ++m_counts.enterprises;
    }

    void addEnterprises()
    {
        for (const Feature &node : m_extract.nodes) {
            // Stops are left out. Place nodes that are POIs were skipped by addNodes and become
            // enterprises here; areas are placed at the centroid of their first ring.
            if (isPoi(node.tags) && !isStopTags(node.tags))
                addEnterprise(node, toMap(node.parts.first().first()));
        }
        for (const Feature &area : m_extract.areas) {
            if (isPoi(area.tags))
                addEnterprise(area, gencity::geo::centroid(mapRing(area.parts.first())));
        }
        gencity::CityRandom random(1);
        // The contacts table is built with a CityRandom of fixed seed 1.
        m_model.contactsTable = gencity::records::contactsTable(m_contacts, random);
    }

    const Extract &m_extract;
    const ImportOptions &m_options;
    ImportCounts &m_counts;
    LocalProjection m_projection;
    CityModel m_model;
    // Normalised full names and kind keys, each mapped to a street index.
    QHash<QString, int> m_streetIndex;
    // street|number mapped to the indexes of the building objects at that address.
    QHash<QString, QList<int>> m_houses;
    // Cell key mapped to the indexes of the buildings whose bounding box touches that cell.
    QHash<qint64, QList<int>> m_buildingCells;
    // type:id mapped to the index of the stop object.
    QHash<QString, int> m_stops;
    // owner|name mapped to the rubric code.
    QHash<QString, int> m_rubrics;
    // Contacts gathered for the contacts table, which is built after all enterprises.
    QList<gencity::records::ContactEntry> m_contacts;
};

} // namespace

GeoReference referenceOf(const Extract &extract)
{
    // Declared bounds describe the extract as it was cut; the data may lie off-centre in them.
    const QRectF box = extract.bounds && extract.bounds->isValid() ? *extract.bounds : extract.dataBounds;
    const QPointF centre = box.center();
    // Latitude comes from y and longitude from x, anchored at the centre both ways.
    return GeoReference{centre.y(), centre.x(), GeoReference::CentreHorizontal, GeoReference::CentreVertical};
}

gencity::CityModel buildCity(const Extract &extract, const ImportOptions &options, GeoReference &reference,
                             ImportCounts &counts)
{
    Builder builder(extract, options, counts);
    // Counts are filled during build; the reference handed back matches the builder's own
    // projection, since both come from referenceOf.
    gencity::CityModel model = builder.build();
    reference = referenceOf(extract);
    return model;
}

} // namespace osm
