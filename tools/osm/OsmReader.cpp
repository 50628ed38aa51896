// The only file that includes libosmium: it is header-only and slow to compile.
#include "tools/osm/OsmExtract.h"

#include <QSet>

#include <algorithm>
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

namespace osm {

namespace {

Tags tagsOf(const osmium::TagList &list)
{
    Tags tags;
    for (const osmium::Tag &tag : list)
        tags.insert(QString::fromUtf8(tag.key()), QString::fromUtf8(tag.value()));
    return tags;
}

// A stop is a public transport platform or stop position, or a node tagged by the older bus stop
// or tram stop tags.
bool isStopNode(const osmium::TagList &tags)
{
    const char *pt = tags.get_value_by_key("public_transport");
    if (pt && (!std::strcmp(pt, "platform") || !std::strcmp(pt, "stop_position")))
        return true;
    return tags.has_tag("highway", "bus_stop") || tags.has_tag("railway", "tram_stop");
}

bool isRoute(const osmium::TagList &tags)
{
    const char *route = tags.get_value_by_key("route");
    // Only routes whose route value transportKindOfRoute maps to a non-empty kind are kept.
    return tags.has_tag("type", "route") && route &&
           !transportKindOfRoute(QString::fromUtf8(route)).isEmpty();
}

// Handler for the first pass, over relations only: it appends routes to the extract and notes
// which nodes and ways they need, and for each multipolygon its first outer way, so that the
// second pass knows what to keep.
class RouteCollector : public osmium::handler::Handler
{
public:
    explicit RouteCollector(Extract &extract) : m_extract(extract) {}

    void relation(const osmium::Relation &relation)
    {
        if (relation.tags().has_tag("type", "multipolygon")) {
            for (const osmium::RelationMember &m : relation.members()) {
                // Only the first outer way is noted; its first two points later fix where a single
                // assembled ring starts and which way it runs.
                if (m.type() == osmium::item_type::way && !std::strcmp(m.role(), "outer")) {
                    firstOuterWay.insert(relation.id(), m.ref());
                    wantedStarts.insert(m.ref());
                    break;
                }
            }
        }
        if (!isRoute(relation.tags()))
            return;
        RouteRelation route;
        route.id = relation.id();
        route.tags = tagsOf(relation.tags());
        // Members that are relations are skipped; only nodes and ways are listed and wanted.
        for (const osmium::RelationMember &m : relation.members()) {
            if (m.type() == osmium::item_type::node) {
                route.members.append({Feature::Type::Node, m.ref(), QString::fromUtf8(m.role())});
                wantedNodes.insert(m.ref());
            } else if (m.type() == osmium::item_type::way) {
                route.members.append({Feature::Type::Way, m.ref(), QString::fromUtf8(m.role())});
                wantedWays.insert(m.ref());
            }
        }
        m_extract.routes.append(route);
    }

    QSet<qint64> wantedNodes, wantedWays;
    QHash<qint64, qint64> firstOuterWay; // multipolygon -> its first outer way
    QSet<qint64> wantedStarts;

private:
    Extract &m_extract;
};

// Handler for the second pass over nodes, ways and the areas the multipolygon manager assembles.
// It reads RouteCollector's sets, so it must run after the relations pass has filled them.
class FeatureCollector : public osmium::handler::Handler
{
public:
    FeatureCollector(Extract &extract, const RouteCollector &routes) : m_extract(extract), m_routes(routes) {}

    void node(const osmium::Node &node)
    {
        ++m_extract.objectsRead;
        // A node without a valid location is counted as read but never kept, even when a route
        // wants it.
        if (!node.location().valid())
            return;
        const bool member = m_routes.wantedNodes.contains(node.id());
        const osmium::TagList &tags = node.tags();
        // Route members are kept whatever their tags, as are stops and named places or points of
        // interest.
        const bool wanted = member || isStopNode(tags) ||
                            (tags.has_key("name") && (tags.has_key("place") || hasPoiKey(tags)));
        if (!wanted)
            return;
        Feature f{Feature::Type::Node, node.id(), tagsOf(tags), {GeoLine{point(node.location())}}};
        // A member node lands both in memberNodes and in nodes.
        if (member)
            m_extract.memberNodes.insert(node.id(), f);
        m_extract.nodes.append(std::move(f));
    }

    void way(const osmium::Way &way)
    {
        ++m_extract.objectsRead;
        const bool member = m_routes.wantedWays.contains(way.id());
        const osmium::TagList &tags = way.tags();
        // Both first points must have locations, since startedAt needs the start and the
        // direction.
        if (m_routes.wantedStarts.contains(way.id()) && way.nodes().size() >= 2 &&
            way.nodes()[0].location().valid() && way.nodes()[1].location().valid())
            m_starts.insert(way.id(), {point(way.nodes()[0].location()), point(way.nodes()[1].location())});
        // Named highways are lines. Other tagged ways are lines only when lineLayer gives them a
        // layer, so converted stays empty for untagged ways and for streets.
        const bool street = tags.has_key("highway") && tags.has_key("name") && !tags.has_tag("area", "yes");
        Tags converted;
        bool line = street;
        if (!line && !tags.empty()) {
            converted = tagsOf(tags);
            line = lineLayer(converted).has_value();
        }
        // Features is applied before the multipolygon handler, so a closed way's ring is stored
        // before the area built from it reaches area().
        if (!line && !member && way.ends_have_same_id() && !tags.empty() && way.nodes().size() >= 4)
            m_closedWays.insert(way.id(), wayPoints(way));
        if (!line && !member) {
            // A way tagged as an area whose ends do not meet cannot become one.
            if (!tags.empty() && !way.nodes().empty() && !way.ends_have_same_id() &&
                (tags.has_key("building") || areaLayer(converted)))
                ++m_extract.unclosedAreas;
            return;
        }
        const GeoLine points = wayPoints(way);
        // A kept way with fewer than two located nodes cannot be drawn and is counted as missing.
        if (points.size() < 2) {
            ++m_extract.missingMembers;
            return;
        }
        if (converted.isEmpty())
            converted = tagsOf(tags);
        Feature f{Feature::Type::Way, way.id(), converted, {points}};
        if (member)
            m_extract.memberWays.insert(way.id(), f);
        // A member way that is no line goes only to memberWays.
        if (line)
            m_extract.ways.append(std::move(f));
    }

    void relation(const osmium::Relation &) { ++m_extract.objectsRead; }

    void area(const osmium::Area &area)
    {
        const osmium::TagList &tags = area.tags();
        if (tags.empty())
            return;
        Tags converted = tagsOf(tags);
        const bool wanted =
            tags.has_key("building") || areaLayer(converted) || (tags.has_key("name") && hasPoiKey(tags));
        if (!wanted)
            return;
        // orig_id is the id of the way or relation the area was built from.
        Feature f{Feature::Type::Area, area.orig_id(), std::move(converted), {}};
        // The ring of a single way as the way runs (the assembler may start it elsewhere).
        if (area.from_way()) {
            // Each stored ring is used once and then dropped; an area from a way that was not
            // stored falls through to the assembled rings.
            if (const auto it = m_closedWays.find(area.orig_id()); it != m_closedWays.end()) {
                f.parts.append(*it);
                m_closedWays.erase(it);
                m_extract.areas.append(std::move(f));
                return;
            }
        }
        for (const osmium::OuterRing &ring : area.outer_rings()) {
            GeoLine points;
            for (const osmium::NodeRef &ref : ring)
                points.append(point(ref.location()));
            // Rings of fewer than four points (three corners plus the closing repeat) are dropped.
            if (points.size() >= 4)
                f.parts.append(points);
        }
        // A ring of several ways starts where its first outer way starts and runs its way, as
        // the file gives it (the assembler may start it elsewhere or turn it round).
        if (f.parts.size() == 1) {
            const auto start = m_starts.constFind(m_routes.firstOuterWay.value(area.orig_id()));
            if (start != m_starts.cend())
                f.parts.first() = startedAt(f.parts.first(), start->first, start->second);
        }
        if (!f.parts.isEmpty())
            m_extract.areas.append(std::move(f));
    }

private:
    static bool hasPoiKey(const osmium::TagList &tags)
    {
        for (const char *key : {"shop", "amenity", "office", "craft", "tourism", "healthcare", "leisure"}) {
            if (tags.has_key(key))
                return true;
        }
        return false;
    }

    // Opens the ring, rotates it so that first leads, and reverses the rest when the next point is
    // not second, then closes it again. With A B C D A, first C and second B: open A B C D,
    // rotated C D A B, D is not B, so reversing the tail gives C B A D, closed as C B A D C. If
    // first is not on the ring, the ring comes back unchanged.
    static GeoLine startedAt(const GeoLine &closedRing, const QPointF &first, const QPointF &second)
    {
        GeoLine ring = closedRing.mid(0, closedRing.size() - 1);
        const qsizetype at = ring.indexOf(first);
        if (at < 0)
            return closedRing;
        std::rotate(ring.begin(), ring.begin() + at, ring.end());
        if (ring.size() > 1 && ring[1] != second)
            std::reverse(ring.begin() + 1, ring.end());
        ring.append(ring.first());
        return ring;
    }

    // Node refs without a location are skipped, so the result can be shorter than the way, or
    // empty.
    GeoLine wayPoints(const osmium::Way &way)
    {
        GeoLine points;
        points.reserve(static_cast<qsizetype>(way.nodes().size()));
        for (const osmium::NodeRef &ref : way.nodes()) {
            if (ref.location().valid())
                points.append(point(ref.location()));
        }
        return points;
    }

    // Every point taken passes through here. The first one sets a zero-size box, so the default
    // empty rectangle never pulls the bounds to (0, 0).
    QPointF point(const osmium::Location &location)
    {
        const QPointF p(location.lon(), location.lat());
        if (!m_anyPoint) {
            m_extract.dataBounds = QRectF(p, QSizeF(0, 0));
            m_anyPoint = true;
        } else {
            QRectF &b = m_extract.dataBounds;
            b.setLeft(std::min(b.left(), p.x()));
            b.setRight(std::max(b.right(), p.x()));
            b.setTop(std::min(b.top(), p.y()));
            b.setBottom(std::max(b.bottom(), p.y()));
        }
        return p;
    }

    Extract &m_extract;
    const RouteCollector &m_routes;
    bool m_anyPoint = false;
    QHash<qint64, GeoLine> m_closedWays;                 // tagged closed ways, for the areas made of them
    QHash<qint64, std::pair<QPointF, QPointF>> m_starts; // first two points of first outer ways
};

} // namespace

// Reads the file twice: a relations-only pass so that routes and multipolygons know their members,
// then a full pass that puts node locations on ways, collects features and assembles areas.
Extract readExtract(const QString &fileName, const ReadProgress &progress)
{
    Extract extract;
    const osmium::io::File input{fileName.toStdString()};

    progress(QStringLiteral("reading relations"));
    osmium::area::Assembler::config_type config;
    osmium::area::MultipolygonManager<osmium::area::Assembler> multipolygons{config};
    RouteCollector routes(extract);
    {
        osmium::io::Reader reader{input, osmium::osm_entity_bits::relation};
        osmium::apply(reader, multipolygons, routes);
        reader.close();
        // Must run before the second pass, so the manager can match ways to the relations it
        // holds.
        multipolygons.prepare_for_lookup();
    }

    progress(QStringLiteral("reading nodes and ways"));
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index positive, negative; // files from editors number their new objects below zero
    osmium::handler::NodeLocationsForWays<Index, Index> locations{positive, negative};
    // Ways whose nodes are not in the file keep invalid locations instead of stopping the read;
    // wayPoints and the node checks skip them.
    locations.ignore_errors();
    FeatureCollector features(extract, routes);
    {
        osmium::io::Reader reader{input, osmium::io::read_meta::no};
        const osmium::io::Header header = reader.header();
        // With several valid boxes, the last one wins.
        for (const osmium::Box &box : header.boxes()) {
            if (box.valid())
                extract.bounds = QRectF(QPointF(box.bottom_left().lon(), box.bottom_left().lat()),
                                        QPointF(box.top_right().lon(), box.top_right().lat()));
        }
        // The order matters: locations first, so ways carry node positions; features before the
        // multipolygon handler, so closed rings and first outer way starts are stored before the
        // assembled areas reach area().
        osmium::apply(
            reader, locations, features,
            multipolygons.handler([&](osmium::memory::Buffer &&buffer) { osmium::apply(buffer, features); }));
        reader.close();
    }
    // Each multipolygon still waiting for members counts once, however many members it lacks.
    multipolygons.for_each_incomplete_relation(
        [&](const osmium::relations::RelationHandle &) { ++extract.missingMembers; });
    // Each member absent from the member maps counts once per appearance, so a member listed in
    // two routes counts twice.
    for (const RouteRelation &route : extract.routes) {
        for (const RouteMember &m : route.members) {
            const bool found = m.type == Feature::Type::Node ? extract.memberNodes.contains(m.ref)
                                                             : extract.memberWays.contains(m.ref);
            if (!found)
                ++extract.missingMembers;
        }
    }
    return extract;
}

} // namespace osm
