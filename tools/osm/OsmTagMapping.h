#pragma once

#include "tools/gencity/CityModel.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// How the map's layers, street kinds, transport kinds and rubrics correspond to OpenStreetMap
// tags. The importer reads with it and the exporter writes with it, so one table serves both.
namespace osm {

using Tags = QMap<QString, QString>;

// The layer of an area (closed way or multipolygon) by its tags; none for areas the map does not
// keep. Buildings are not decided here (buildingLayer).
std::optional<int> areaLayer(const Tags &tags);
// The layer of a line that is not a street: railways, embankments.
std::optional<int> lineLayer(const Tags &tags);
// The building layers 30-33 by building=* and the area in square metres (building=yes).
int buildingLayer(const Tags &tags, double area);
// Whether the objects of a layer are areas (stored open, written as closed ways).
bool isAreaLayer(int layer);
// The tags an object of a layer is written with (streets, buildings, routes and stops get theirs
// elsewhere); empty for layers that are not written.
Tags layerTags(int layer);

// Street kinds in the order of gencity::StreetType.
struct StreetKindWords
{
    const char *nameUk, *nameRu, *shortUk, *shortRu;
};
const QList<StreetKindWords> &streetKindWords();

// A street name split into its kind and its own name, e.g. "вулиця Садова" -> Street, "Садова".
struct StreetName
{
    std::optional<gencity::StreetType> kind; // none when the name holds no kind word
    QString name;
};
StreetName splitStreetName(const QString &fullName);
// The kind a street of a highway class has when its name says nothing.
gencity::StreetType streetKindOfHighway(const QString &highway);
QString highwayOfStreetKind(gencity::StreetType kind);
// "вулиця Садова" / "улица Садовая".
QString fullStreetNameUk(gencity::StreetType kind, const QString &name);
QString fullStreetNameRu(gencity::StreetType kind, const QString &name);

// The stored transport kind of a route=* value, and back; empty for routes the map does not keep.
QString transportKindOfRoute(const QString &route);
QString routeOfTransportKind(const QString &kind);

// The rubric table (a data file of the program): the top rubric and sub-rubric of a point of
// interest's tags; none when nothing fits.
struct RubricPath
{
    QString top, sub;
    friend bool operator==(const RubricPath &, const RubricPath &) = default;
};
std::optional<RubricPath> rubricOfTags(const Tags &tags);
// The first tag of the table for a rubric path (for writing); none when the table lacks it.
std::optional<std::pair<QString, QString>> tagOfRubric(const RubricPath &path);
// The keys that make a named object a point of interest.
const QStringList &poiKeys();

// The exact rubrics of an enterprise in one tag, for a lossless way back: "top|sub;top|sub".
inline const QString RubricsKey = QStringLiteral("orientir:rubrics");
QString joinRubrics(const QList<RubricPath> &paths);
QList<RubricPath> splitRubrics(const QString &text);

// A name's descriptive head ("мкр.", "ж/м") kept apart from the name, as the map keeps it; the OSM
// name holds both.
inline const QString PrefixUkKey = QStringLiteral("orientir:prefix:uk");
inline const QString PrefixRuKey = QStringLiteral("orientir:prefix:ru");

// The two label names of an object: Ukrainian and Russian, from name:uk, name:ru and name, with
// name read in the primary language ("uk", "ru" or another code whose name:<code> is tried first).
struct LabelNames
{
    QString uk, ru;
};
LabelNames labelNames(const Tags &tags, const QString &primaryLanguage);

} // namespace osm
