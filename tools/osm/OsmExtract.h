#pragma once

#include "tools/osm/OsmTagMapping.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace osm {

// What the importer takes from an OpenStreetMap file, still in longitude (x) and latitude (y).
using GeoLine = QList<QPointF>;

struct Feature
{
    enum class Type { Node, Way, Area };
    Type type = Type::Node;
    qint64 id = 0;
    Tags tags;
    QList<GeoLine> parts; // a node: one point; a way: its line; an area: its outer rings, closed
};

struct RouteMember
{
    Feature::Type type = Feature::Type::Node; // Node or Way
    qint64 ref = 0;
    QString role;
};

struct RouteRelation
{
    qint64 id = 0;
    Tags tags;
    QList<RouteMember> members;
};

struct Extract
{
    std::optional<QRectF> bounds;                   // the file's declared bounds
    QRectF dataBounds;                              // of every point taken
    QList<Feature> nodes;                           // named or stop nodes
    QList<Feature> ways;                            // lines: streets, railways
    QList<Feature> areas;                           // closed ways and multipolygons with tags
    QList<RouteRelation> routes;                    // public transport routes
    QHash<qint64, Feature> memberNodes, memberWays; // what the routes refer to
    int missingMembers = 0; // members of routes or multipolygons the file does not hold
    int unclosedAreas = 0;  // ways tagged as areas whose ends do not meet
    int objectsRead = 0;    // nodes, ways and relations in the file
};

using ReadProgress = std::function<void(const QString &step)>;

// Reads an .osm (XML, also .osm.gz / .osm.bz2) or .osm.pbf file. Throws std::exception with a
// message that says what is wrong with the file.
Extract readExtract(const QString &fileName, const ReadProgress &progress);

} // namespace osm
