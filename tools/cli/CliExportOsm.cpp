// orientir-cli export-osm [--db FILE] --out FILE.osm [--force]: the city as OpenStreetMap XML with
// the tags orientir-import-osm reads, so the data can be edited in the usual OSM editors and
// imported again: streets, buildings with their addresses, areas, railways, places, stops, routes
// as route relations with their stops in order, and enterprises as points with their addresses,
// contacts, opening hours (the comment of the list) and rubrics. Coordinates come from the map
// through the inverse of the database's projection.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliLoadedMap.h"
#include "CliOptions.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "directory/ContactsTable.h"
#include "map/GisProject.h"
#include "tools/osm/OsmGeoReference.h"
#include "tools/osm/OsmTagMapping.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

namespace {

// Printed under every argument error, after the message that names what was wrong.
const QString ExportUsage =
    QStringLiteral("usage: orientir-cli export-osm [--db FILE] --out FILE.osm [--force]");

// OSM editors refuse longer ways.
constexpr int MaxWayNodes = 2000;

namespace Tag = gencity::Tag;
namespace Layer = gencity::Layer;

// Runs the SQL set on the query, calls the callback once for each record, then closes the query.
// An empty result never calls the callback. The loop ends as soon as first() or next() returns
// false or the query reports eof. Closing is needed because ReadDirectory reuses the same query
// for its next setSql.
void forEachRow(db::Query &query, const std::function<void(const db::Query &)> &row)
{
    query.open();
    for (bool ok = query.first(); ok && !query.eof(); ok = query.next())
        row(query);
    query.close();
}

// The field's string value with surrounding whitespace removed, so padding in the database never
// reaches a tag.
QString text(const db::Query &query, const char *field)
{
    return query.fieldByName(QString::fromLatin1(field)).asString().trimmed();
}

int number(const db::Query &query, const char *field)
{
    // Narrows the field's integer value to int, which is the key type of the hashes filled from
    // it.
    return static_cast<int>(query.fieldByName(QString::fromLatin1(field)).asInt());
}

// A street's name and its kind, both in Ukrainian and Russian, joined into full names for the name
// tags.
struct StreetRow
{
    QString nameUk, nameRu, kindUk, kindRu;
    // The kind comes before the name, separated by one space. Trimming drops that space when one
    // part is missing, and both parts empty give an empty string, which writeTags leaves out.
    QString fullUk() const { return (kindUk + u' ' + nameUk).trimmed(); }
    QString fullRu() const { return (kindRu + u' ' + nameRu).trimmed(); }
};

// One PRED_SPR row after merging. Here street 0 means no addr:street, and post is only written
// when it is above 0.
struct EnterpriseRow
{
    int code = 0, street = 0, building = 0, post = 0;
    QString name, nameUk, dom, korp, kv, phone, fax, email, web, comment;
    QList<osm::RubricPath> rubrics;
};

// Everything of the database the map project does not hold.
struct DirectoryData
{
    osm::GeoReference reference;
    QHash<int, QMap<int, QString>> tags; // OBJ_CODE -> TA_CODE -> value
    QHash<int, int> addresses;           // OBJ_CODE -> UL_CODE
    QHash<int, StreetRow> streets;       // UL_CODE
    QMap<int, QList<int>> routeStops;    // route OBJ_CODE -> stops in order
    QList<EnterpriseRow> enterprises;
};

// Uses one query object for every table in turn, and each result lands in its own hash, keyed by
// code. The rubric and comment hashes stay local: they are only folded into the enterprise rows
// built at the end.
DirectoryData ReadDirectory(TData &data)
{
    DirectoryData d;
    // The geographic reference gives the centre of the map's projection. The OsmWriter inverts
    // that projection and centres the bounds on it.
    d.reference = osm::readGeoReference(data.ibdGis, data.ibtGis);
    db::Query q(data.ibdGis, data.ibtGis);
    q.setSql(QStringLiteral("select OBJ_CODE, TA_CODE, TA_VALUE from OBJ_TAGS"));
    forEachRow(q, [&](const db::Query &r) {
        d.tags[number(r, "OBJ_CODE")].insert(number(r, "TA_CODE"), text(r, "TA_VALUE"));
    });
    q.setSql(QStringLiteral("select OBJ_CODE, UL_CODE from OBJ_ADRS where UL_CODE is not null"));
    forEachRow(q, [&](const db::Query &r) {
        // Only the first UL_CODE met for an object is kept. Later OBJ_ADRS rows for the same
        // object are ignored.
        if (!d.addresses.contains(number(r, "OBJ_CODE")))
            d.addresses.insert(number(r, "OBJ_CODE"), number(r, "UL_CODE"));
    });
    q.setSql(QStringLiteral("select u.UL_CODE, u.UL_NAME, u.UL_NAME_UKR, t.ULT_NAME, t.ULT_NAME_UKR "
                            "from UL_SPR u left outer join ULT_SPR t on t.ULT_CODE = u.ULT_CODE"));
    forEachRow(q, [&](const db::Query &r) {
        d.streets.insert(number(r, "UL_CODE"), StreetRow{text(r, "UL_NAME_UKR"), text(r, "UL_NAME"),
                                                         text(r, "ULT_NAME_UKR"), text(r, "ULT_NAME")});
    });
    // Only links of OBL_TYPE 1 are read. Because the rows are ordered by route, then OBL_POS, then
    // OBL_CODE, appending builds each route's stop list in position order, with OBL_CODE breaking
    // ties.
    q.setSql(QStringLiteral("select OBJ_CODE_1, OBJ_CODE_2 from OBJ_LINKS where OBL_TYPE = 1 "
                            "order by OBJ_CODE_1, OBL_POS, OBL_CODE"));
    forEachRow(q, [&](const db::Query &r) {
        d.routeStops[number(r, "OBJ_CODE_1")].append(number(r, "OBJ_CODE_2"));
    });

    QHash<int, std::pair<QString, int>> rubrics; // RUB_CODE -> name, owner
    q.setSql(QStringLiteral("select RUB_CODE, RUB_NAME, RUB_OWNER from RUB_SPR"));
    forEachRow(q, [&](const db::Query &r) {
        rubrics.insert(number(r, "RUB_CODE"), {text(r, "RUB_NAME"), number(r, "RUB_OWNER")});
    });
    QHash<int, QList<osm::RubricPath>> predRubrics;
    q.setSql(QStringLiteral("select GIS_PRED_CODE, RUB_CODE from PRED_RUBS order by GIS_PRED_CODE, RUB_POS"));
    forEachRow(q, [&](const db::Query &r) {
        // A RUB_CODE missing from RUB_SPR yields an empty name and owner 0.
        const auto rubric = rubrics.value(number(r, "RUB_CODE"));
        // A rubric with owner 0 is a top rubric on its own, so rubric A gives {A, empty}.
        // Otherwise the owner's name becomes the top and the rubric's own name the second part:
        // rubric B owned by A gives {A, B}.
        osm::RubricPath path = rubric.second == 0
                                   ? osm::RubricPath{rubric.first, {}}
                                   : osm::RubricPath{rubrics.value(rubric.second).first, rubric.first};
        // Paths with an empty top are dropped, which removes codes missing from RUB_SPR. The
        // remaining paths keep their RUB_POS order.
        if (!path.top.isEmpty())
            predRubrics[number(r, "GIS_PRED_CODE")].append(path);
    });
    QHash<int, QString> comments;
    q.setSql(QStringLiteral("select GIS_PRED_CODE, COMMENT_IN_LIST from PRED_INFO"));
    forEachRow(q, [&](const db::Query &r) {
        comments.insert(number(r, "GIS_PRED_CODE"), text(r, "COMMENT_IN_LIST"));
    });
    // The contacts come from the DATA row with DA_CODE 2. When there is no such row, the table
    // stays empty and every enterprise falls back to the PRED_SPR columns.
    TContactsTable contacts;
    q.setSql(QStringLiteral("select DA_VALUE from DATA where DA_CODE = 2"));
    q.open();
    if (q.first())
        contacts = TContactsTable(DecodeContactsTable(q.fieldByName(QStringLiteral("DA_VALUE")).asBytes()));
    q.close();

    q.setSql(
        QStringLiteral("select GIS_PRED_CODE, PRED_NAME, PRED_NAME_UKR, UL_CODE, DOM, KORP, KV, POST_INDEX, "
                       "PHONE, FAX, E_MAIL, WEB_SITE, DOM_CODE from PRED_SPR order by GIS_PRED_CODE"));
    forEachRow(q, [&](const db::Query &r) {
        EnterpriseRow e;
        e.code = number(r, "GIS_PRED_CODE");
        e.name = text(r, "PRED_NAME");
        e.nameUk = text(r, "PRED_NAME_UKR");
        e.street = number(r, "UL_CODE");
        e.building = number(r, "DOM_CODE");
        e.post = number(r, "POST_INDEX");
        e.dom = text(r, "DOM");
        e.korp = text(r, "KORP");
        e.kv = text(r, "KV");
        // If the contacts table has an entry for the enterprise, all four of its fields replace
        // the PRED_SPR columns, even where some of them are empty.
        if (const PFEWrec *c = contacts.Find(e.code)) {
            e.phone = c->Phone;
            e.fax = c->Fax;
            e.email = c->EMail;
            e.web = c->Web;
        } else {
            e.phone = text(r, "PHONE");
            e.fax = text(r, "FAX");
            e.email = text(r, "E_MAIL");
            e.web = text(r, "WEB_SITE");
        }
        // An enterprise without a PRED_INFO row gets an empty comment, and writeTags then leaves
        // out the opening_hours tag.
        e.comment = comments.value(e.code);
        e.rubrics = predRubrics.value(e.code);
        d.enterprises.append(e);
    });
    return d;
}

// Streams the project and directory data as OSM XML through a QXmlStreamWriter. It holds
// references to the project and the data, so both must outlive it. Nodes are written as soon as
// they are made, while ways, multipolygons and route relations are collected and written last. The
// public counters are only complete after write() returns.
class OsmWriter
{
public:
    OsmWriter(QIODevice &device, const TGisProject &project, const DirectoryData &data)
        : m_xml(&device), m_project(project), m_data(data), m_projection(data.reference)
    {
        // Indents each nesting level by a single space to keep large files small.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    void write()
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("osm"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("0.6"));
        m_xml.writeAttribute(QStringLiteral("generator"), QStringLiteral("orientir-cli export-osm"));
        writeBounds();
        // Nodes first, then ways, then relations, as OSM files are ordered: the nodes of the objects
        // are written at once and their ways kept for later.
        for (int i = 0; i < m_project.ObjectCount(); ++i) {
            // Null objects are passed over without being counted as skipped.
            if (const TGisObject *object = m_project.GetObject(i))
                addObject(*object);
        }
        // Must come after the object loop: it looks enterprises up in m_buildings, which addObject
        // fills.
        writeEnterprises();
        // Ways are written after every node, so that all nodes they reference already exist
        // earlier in the file.
        writeWaysAndRelations();
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

    // Objects of layers OSM gets nothing of, objects without enough points, enterprises without a
    // building to stand in.
    int objects = 0, enterprises = 0, skipped = 0;

private:
    struct Way
    {
        qint64 id;
        QList<qint64> nodes;
        osm::Tags tags;
    };
    struct Member
    {
        const char *type;
        qint64 ref;
        QString role;
    };

    // Bounds centred on the projection's centre, so that an import centres its projection there again.
    void writeBounds()
    {
        // Each half-extent starts at 0.001 degrees, so a map with no points still gets non-empty
        // bounds. Every point then widens the half-extent to its distance from the reference
        // centre.
        double halfLon = 0.001, halfLat = 0.001;
        const osm::GeoReference &r = m_data.reference;
        for (int i = 0; i < m_project.ObjectCount(); ++i) {
            const TGisObject *object = m_project.GetObject(i);
            if (!object)
                continue;
            for (const TGisPoint &p : object->Points()) {
                // The point is passed as (Y, X), the same order node() uses, so the bounds match
                // the node coordinates.
                const QPointF g = m_projection.toGeographic(QPointF(p.Y, p.X));
                halfLon = std::max(halfLon, std::abs(g.x() - r.longitude));
                halfLat = std::max(halfLat, std::abs(g.y() - r.latitude));
            }
        }
        // Rounds up to four decimals. For example, 0.01234 becomes ceil(123.4) / 1e4 = 0.0124, so
        // the bounds never cut off a point.
        halfLon = std::ceil(halfLon * 1e4) / 1e4;
        halfLat = std::ceil(halfLat * 1e4) / 1e4;
        m_xml.writeStartElement(QStringLiteral("bounds"));
        m_xml.writeAttribute(QStringLiteral("minlat"), degrees(r.latitude - halfLat));
        m_xml.writeAttribute(QStringLiteral("minlon"), degrees(r.longitude - halfLon));
        m_xml.writeAttribute(QStringLiteral("maxlat"), degrees(r.latitude + halfLat));
        m_xml.writeAttribute(QStringLiteral("maxlon"), degrees(r.longitude + halfLon));
        m_xml.writeEndElement();
    }

    // Nine fixed decimals, the same format for bounds and nodes.
    static QString degrees(double value) { return QString::number(value, 'f', 9); }

    // Node ids run 1, 2, 3 and so on, in writing order. Each node is written immediately, and with
    // no tags it has no tag children.
    qint64 node(const TGisPoint &p, const osm::Tags &tags = {})
    {
        const qint64 id = ++m_nextNode;
        const QPointF g = m_projection.toGeographic(QPointF(p.Y, p.X));
        m_xml.writeStartElement(QStringLiteral("node"));
        m_xml.writeAttribute(QStringLiteral("id"), QString::number(id));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        m_xml.writeAttribute(QStringLiteral("lat"), degrees(g.y()));
        m_xml.writeAttribute(QStringLiteral("lon"), degrees(g.x()));
        writeTags(tags);
        m_xml.writeEndElement();
        return id;
    }

    // Streets share the nodes where they meet, so editors see one network.
    qint64 streetNode(const TGisPoint &p)
    {
        // Coordinates are rounded to whole map units before building the key, so street points
        // that round to the same place share one node. For example, Y 1000.4 and X 2000.6 give
        // (1000 << 32) ^ 2001.
        const qint64 key =
            (static_cast<qint64>(std::llround(p.Y)) << 32) ^ static_cast<quint32>(std::llround(p.X));
        if (const auto it = m_streetNodes.find(key); it != m_streetNodes.end())
            return *it;
        const qint64 id = node(p);
        m_streetNodes.insert(key, id);
        return id;
    }

    // Tags with empty values are skipped, so callers can insert fields that may be empty without
    // checking them first.
    void writeTags(const osm::Tags &tags)
    {
        for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            m_xml.writeStartElement(QStringLiteral("tag"));
            m_xml.writeAttribute(QStringLiteral("k"), it.key());
            m_xml.writeAttribute(QStringLiteral("v"), it.value());
            m_xml.writeEndElement();
        }
    }

    // Yields an empty string when the object has no tags or no tag of that code.
    QString tag(int object, int code) const { return m_data.tags.value(object).value(code).trimmed(); }

    // A prefix is only used when the name in the same language exists. Prefix P with name N gives
    // the name P N plus a separate prefix tag. The plain name falls back to the Russian one when
    // there is no Ukrainian name.
    void names(osm::Tags &tags, int object) const
    {
        QString uk = tag(object, Tag::NameUk), ru = tag(object, Tag::NameRu);
        const QString prefixUk = tag(object, Tag::PrefixUk), prefixRu = tag(object, Tag::PrefixRu);
        if (!prefixUk.isEmpty() && !uk.isEmpty()) {
            uk = prefixUk + u' ' + uk;
            tags.insert(osm::PrefixUkKey, prefixUk);
        }
        if (!prefixRu.isEmpty() && !ru.isEmpty()) {
            ru = prefixRu + u' ' + ru;
            tags.insert(osm::PrefixRuKey, prefixRu);
        }
        tags.insert(QStringLiteral("name"), uk.isEmpty() ? ru : uk);
        tags.insert(QStringLiteral("name:uk"), uk);
        tags.insert(QStringLiteral("name:ru"), ru);
    }

    // Picks the object's tags by layer, writes its nodes at once, and queues its ways. The way ids
    // are recorded under the object's code so that route relations can refer to them later.
    void addObject(const TGisObject &object)
    {
        const int layer = object.LayerCode();
        const int code = object.Code();
        TGisPointArray points = object.Points();
        const bool area = osm::isAreaLayer(layer);
        // Drops a repeated closing point so it does not become a duplicate node. The ring is
        // closed again once the node ids exist.
        if (area && points.size() > 1 && points.front().X == points.back().X &&
            points.front().Y == points.back().Y)
            points.pop_back();
        // A line needs two points, and an area three distinct points. Anything shorter is counted
        // as skipped and produces no nodes.
        if (points.size() < 2 || (area && points.size() < 3)) {
            ++skipped;
            return;
        }
        osm::Tags tags;
        if (layer == Layer::Streets) {
            // A street with no address looks up UL_CODE 0, which gives an empty StreetRow. Its
            // name tags are then empty and dropped, while highway still falls back to the kind
            // Street.
            const StreetRow street = m_data.streets.value(m_data.addresses.value(code));
            const osm::StreetName split = osm::splitStreetName(street.fullUk());
            tags.insert(QStringLiteral("highway"),
                        osm::highwayOfStreetKind(split.kind.value_or(gencity::StreetType::Street)));
            tags.insert(QStringLiteral("name"), street.fullUk());
            tags.insert(QStringLiteral("name:uk"), street.fullUk());
            tags.insert(QStringLiteral("name:ru"), street.fullRu());
        } else if (layer >= Layer::Residential && layer <= Layer::IndustrialBuildings) {
            tags = osm::layerTags(layer);
            if (const auto it = m_data.addresses.find(code); it != m_data.addresses.end())
                tags.insert(QStringLiteral("addr:street"), m_data.streets.value(*it).fullUk());
            tags.insert(QStringLiteral("addr:housenumber"), tag(code, Tag::HouseNumber));
            m_buildings.insert(code, points);
        } else if (layer == Layer::Stops) {
            tags.insert(QStringLiteral("public_transport"), QStringLiteral("platform"));
            names(tags, code);
        } else if (layer == Layer::Routes) {
            // A route object gets no tags of its own. Its ways are written bare, and the tags go
            // on the route relation written in writeWaysAndRelations.
            m_routes.append(code);
        } else {
            // Any other layer is only exported when osm::layerTags maps it to tags; unmapped
            // layers are counted as skipped.
            tags = osm::layerTags(layer);
            if (tags.isEmpty()) {
                ++skipped;
                return;
            }
            names(tags, code);
        }

        // Way members of a route carry no tags: the relation holds them.
        QList<qint64> ids;
        for (const TGisPoint &p : points)
            ids.append(layer == Layer::Streets ? streetNode(p) : node(p));
        // Repeats the first node id at the end to close the ring.
        if (area)
            ids.append(ids.first());
        // An area longer than one way is a multipolygon of its pieces, which carries the tags.
        const bool pieces = area && ids.size() > MaxWayNodes;
        QList<qint64> wayIds;
        // Pieces step by MaxWayNodes - 1 so consecutive ways share their end node. For 4500 ids,
        // the pieces start at 0, 1999 and 3998, holding 2000, 2000 and 502 nodes. Two ids give a
        // single way.
        for (qsizetype from = 0; from + 1 < ids.size(); from += MaxWayNodes - 1) {
            const qint64 id = ++m_nextWay;
            // A long line repeats its tags on every piece. A long area leaves its pieces untagged,
            // and the multipolygon relation carries the tags instead.
            m_ways.append({id, ids.mid(from, MaxWayNodes), pieces ? osm::Tags() : tags});
            wayIds.append(id);
        }
        if (pieces) {
            tags.insert(QStringLiteral("type"), QStringLiteral("multipolygon"));
            m_multipolygons.append({wayIds, tags});
        }
        // Stores the object's way ids, which route relations use both for route members and for
        // stop platforms.
        m_objectWays.insert(code, wayIds);
        // Routes count here as well, even though their tags only appear on the relation.
        ++objects;
    }

    // Ways are written in the order addObject created them. Relation ids start at 1 and are shared
    // by all relations: multipolygons take the first ids, then routes follow.
    void writeWaysAndRelations()
    {
        for (const Way &w : m_ways) {
            m_xml.writeStartElement(QStringLiteral("way"));
            m_xml.writeAttribute(QStringLiteral("id"), QString::number(w.id));
            m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
            for (const qint64 n : w.nodes) {
                m_xml.writeEmptyElement(QStringLiteral("nd"));
                m_xml.writeAttribute(QStringLiteral("ref"), QString::number(n));
            }
            writeTags(w.tags);
            m_xml.writeEndElement();
        }
        qint64 relation = 0;
        for (const auto &[ways, tags] : m_multipolygons) {
            m_xml.writeStartElement(QStringLiteral("relation"));
            m_xml.writeAttribute(QStringLiteral("id"), QString::number(++relation));
            m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
            for (const qint64 way : ways)
                member("way", way, QStringLiteral("outer"));
            writeTags(tags);
            m_xml.writeEndElement();
        }
        for (const int route : m_routes) {
            const QString kind = tag(route, Tag::TransportKind);
            m_xml.writeStartElement(QStringLiteral("relation"));
            m_xml.writeAttribute(QStringLiteral("id"), QString::number(++relation));
            m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
            // The route's own ways go in with an empty role.
            for (const qint64 way : m_objectWays.value(route))
                member("way", way, QString());
            // Stops are listed in the stored link order. A stop with no ways (skipped, or never
            // written as a way) is left out, and only the first way of a stop is used.
            for (const int stop : m_data.routeStops.value(route)) {
                const QList<qint64> ways = m_objectWays.value(stop);
                if (!ways.isEmpty())
                    member("way", ways.first(), QStringLiteral("platform"));
            }
            // The name joins the transport kind and the route number, such as kind K with number 5
            // giving K 5. If both are empty the name is empty and is dropped.
            writeTags({{QStringLiteral("type"), QStringLiteral("route")},
                       {QStringLiteral("route"), osm::routeOfTransportKind(kind)},
                       {QStringLiteral("ref"), tag(route, Tag::RouteNumber)},
                       {QStringLiteral("name"), (kind + u' ' + tag(route, Tag::RouteNumber)).trimmed()}});
            m_xml.writeEndElement();
        }
    }

    void member(const char *type, qint64 ref, const QString &role)
    {
        // Written as an empty element; its attributes go onto that element.
        m_xml.writeEmptyElement(QStringLiteral("member"));
        m_xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type));
        m_xml.writeAttribute(QStringLiteral("ref"), QString::number(ref));
        m_xml.writeAttribute(QStringLiteral("role"), role);
    }

    // Enterprises are points at the middle of their building's points.
    void writeEnterprises()
    {
        for (const EnterpriseRow &e : m_data.enterprises) {
            // The enterprise's DOM_CODE is matched against building object codes. Enterprises
            // without a match are counted as skipped.
            const auto building = m_buildings.find(e.building);
            if (building == m_buildings.end()) {
                ++skipped;
                continue;
            }
            // Averages the stored building points. For the square (0,0), (0,10), (10,10), (10,0)
            // this gives (5,5). The ring's closing point was removed in addObject, so the first
            // corner is not counted twice.
            double h = 0, v = 0;
            for (const TGisPoint &p : *building) {
                h += p.Y;
                v += p.X;
            }
            const TGisPoint at{v / building->size(), h / building->size()};
            osm::Tags tags;
            // Falls back to the Russian name when there is no Ukrainian one.
            tags.insert(QStringLiteral("name"), e.nameUk.isEmpty() ? e.name : e.nameUk);
            tags.insert(QStringLiteral("name:uk"), e.nameUk);
            tags.insert(QStringLiteral("name:ru"), e.name);
            if (e.street != 0)
                tags.insert(QStringLiteral("addr:street"), m_data.streets.value(e.street).fullUk());
            tags.insert(QStringLiteral("addr:housenumber"), e.dom);
            tags.insert(QStringLiteral("addr:block"), e.korp);
            tags.insert(QStringLiteral("addr:unit"), e.kv);
            if (e.post > 0)
                tags.insert(QStringLiteral("addr:postcode"), QString::number(e.post));
            tags.insert(QStringLiteral("phone"), e.phone);
            tags.insert(QStringLiteral("fax"), e.fax);
            tags.insert(QStringLiteral("email"), e.email);
            tags.insert(QStringLiteral("website"), e.web);
            tags.insert(QStringLiteral("opening_hours"), e.comment);
            // Only the first rubric chooses the main tag. With no rubrics, or when tagOfRubric
            // gives nothing, the point becomes office=company. Every rubric is still listed under
            // RubricsKey.
            const auto main = e.rubrics.isEmpty() ? std::nullopt : osm::tagOfRubric(e.rubrics.first());
            if (main)
                tags.insert(main->first, main->second);
            else
                tags.insert(QStringLiteral("office"), QStringLiteral("company"));
            tags.insert(osm::RubricsKey, osm::joinRubrics(e.rubrics));
            // These node ids continue after the objects' nodes, because one counter serves all
            // nodes.
            node(at, tags);
            ++enterprises;
        }
    }

    QXmlStreamWriter m_xml;
    const TGisProject &m_project;
    const DirectoryData &m_data;
    osm::LocalProjection m_projection;
    qint64 m_nextNode = 0, m_nextWay = 0;
    QHash<qint64, qint64> m_streetNodes;
    QList<Way> m_ways;
    QHash<int, QList<qint64>> m_objectWays;
    QHash<int, TGisPointArray> m_buildings;
    QList<int> m_routes;
    QList<std::pair<QList<qint64>, osm::Tags>> m_multipolygons;
};

} // namespace

int RunExportOsm(const CliArguments &arguments)
{
    // Arguments are checked in order: stray words first, then a missing or empty --out. Either
    // error prints the usage and returns BadUsage.
    const std::optional<QString> out = arguments.option(QStringLiteral("--out"));
    QString error;
    if (!arguments.words.isEmpty())
        error = QStringLiteral("unexpected argument %1").arg(arguments.words.first());
    else if (!out || out->isEmpty())
        error = QStringLiteral("no output file: give --out FILE.osm");
    if (!error.isEmpty()) {
        CliPrintError(QStringLiteral("orientir-cli: %1\n%2").arg(error, ExportUsage));
        return CliStatus::BadUsage;
    }
    // Only the presence of --force matters, not its value. Without it, an existing output file
    // stops the command before the map is loaded.
    if (QFileInfo::exists(*out) && !arguments.option(QStringLiteral("--force"))) {
        CliPrintError(QStringLiteral("orientir-cli: %1 exists already; use --force to replace it").arg(*out));
        return CliStatus::Failed;
    }

    // The map is loaded before the directory data is read. The CliLoadedMap destructor clears the
    // transport index when this function returns.
    CliLoadedMap map;
    if (const int status = map.Load(arguments); status != CliStatus::Ok)
        return status;

    int objects = 0, enterprises = 0, skipped = 0;
    try {
        const DirectoryData data = ReadDirectory(map.Data());
        // QSaveFile writes to a temporary file and only replaces the target on commit. If an
        // exception is thrown first, any existing file is left untouched.
        QSaveFile file(*out);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("cannot write %1: %2").arg(*out, file.errorString()).toStdString());
        OsmWriter writer(file, map.Project(), data);
        writer.write();
        objects = writer.objects;
        enterprises = writer.enterprises;
        skipped = writer.skipped;
        // A failed commit is reported like a failed open. The counts copied above are then never
        // printed.
        if (!file.commit())
            throw std::runtime_error(
                QStringLiteral("cannot write %1: %2").arg(*out, file.errorString()).toStdString());
    } catch (const db::Error &e) {
        // Database errors get their own prefix; any other exception's text is shown as it is.
        error = QStringLiteral("cannot read the database: %1").arg(e.message());
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        CliPrintError(QStringLiteral("orientir-cli: %1").arg(error));
        return CliStatus::Failed;
    }
    // Prints one JSON line, for example
    // {"out":"city.osm","objects":120,"enterprises":40,"skipped":3}.
    WriteJsonLine("{\"out\":" + JsonString(*out) + ",\"objects\":" + JsonNumber(objects) +
                  ",\"enterprises\":" + JsonNumber(enterprises) + ",\"skipped\":" + JsonNumber(skipped) +
                  '}');
    // Flushes standard output so the line is written out before the exit status is returned.
    std::fflush(stdout);
    return CliStatus::Ok;
}
