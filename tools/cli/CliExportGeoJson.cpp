// orientir-cli export-geojson [--db FILE] --out FILE.geojson: every loaded object as a feature of
// one GeoJSON FeatureCollection, in the map's own projected coordinates (x horizontal, y
// vertical), with its code, layer, class, style code and the texts its kind shows on the map.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliLoadedMap.h"
#include "CliOptions.h"
#include "db/DbError.h"
#include "map/GisLanguage.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"

#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

const QString ExportUsage =
    QStringLiteral("usage: orientir-cli export-geojson [--db FILE] --out FILE.geojson");

QByteArray Position(const TGisPoint &p)
{
    return '[' + JsonNumber(p.Y) + ',' + JsonNumber(p.X) + ']';
}

QByteArray Positions(const TGisPointArray &points)
{
    QByteArray text = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += ',';
        text += Position(points[i]);
    }
    return text + ']';
}

bool SamePosition(const TGisPoint &a, const TGisPoint &b)
{
    return a.X == b.X && a.Y == b.Y;
}

// Line kinds are line strings, area kinds polygons whose ring ends on its first position. Objects
// of a single point are points wherever they belong; an area of two points has no inside and
// stays the line it is, since a polygon ring needs at least three distinct positions.
QByteArray Geometry(const TGisObject &object)
{
    TGisPointArray points = object.Points();
    if (points.empty())
        return QByteArrayLiteral("null");
    const bool line = object.IsLineKind();
    if (!line && points.size() > 1 && SamePosition(points.front(), points.back()))
        points.pop_back();
    if (points.size() == 1)
        return "{\"type\":\"Point\",\"coordinates\":" + Position(points.front()) + '}';
    if (line || points.size() == 2)
        return "{\"type\":\"LineString\",\"coordinates\":" + Positions(points) + '}';
    points.push_back(points.front());
    return "{\"type\":\"Polygon\",\"coordinates\":[" + Positions(points) + "]}";
}

// A name as the map shows it in one label language; null for the blank that stands for none.
QByteArray NameIn(const TGisObject &object, TGisLanguage language)
{
    QString name;
    switch (object.Kind()) {
    case TGisKind::Ulica:
        name = static_cast<const TGisUlica &>(object).GetName(language);
        break;
    case TGisKind::Raj:
        name = static_cast<const TGisRaj &>(object).GetName(language);
        break;
    case TGisKind::Samo:
        name = static_cast<const TGisSamo &>(object).GetName(language);
        break;
    default:
        break;
    }
    name = name.trimmed();
    return name.isEmpty() ? QByteArrayLiteral("null") : JsonString(name);
}

QByteArray TextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QByteArrayLiteral("null") : JsonString(trimmed);
}

QByteArray Properties(const TGisObject &object)
{
    QByteArray text = "{\"code\":" + JsonNumber(object.Code());
    text += ",\"layer\":" + JsonNumber(object.LayerCode());
    text += ",\"class\":" + JsonString(QLatin1StringView(object.ClassName()));
    text += ",\"gpt\":" + JsonNumber(object.Gpt());
    switch (object.Kind()) {
    case TGisKind::Ulica:
    case TGisKind::Raj:
    case TGisKind::Samo:
        text += ",\"name_uk\":" + NameIn(object, TGisLanguage::Ukrainian);
        text += ",\"name_ru\":" + NameIn(object, TGisLanguage::Russian);
        break;
    case TGisKind::Ost:
        // A stop has one name, whatever the label language.
        text += ",\"name\":" + TextOrNull(static_cast<const TGisOst &>(object).GetName());
        break;
    case TGisKind::Zdanie:
        text += ",\"house\":" + TextOrNull(static_cast<const TGisZdanie &>(object).GetHouseNumber());
        break;
    default:
        break;
    }
    return text + '}';
}

QByteArray Feature(const TGisObject &object)
{
    return "{\"type\":\"Feature\",\"geometry\":" + Geometry(object) +
           ",\"properties\":" + Properties(object) + '}';
}

// Written under a temporary name and renamed at the end, so a failure leaves no partial file.
// Name lookups that fail raise db::Error.
int WriteCollection(const TGisProject &project, const QString &fileName, int &features, QString &error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return CliStatus::Failed;
    }
    file.write("{\"type\":\"FeatureCollection\",\"features\":[");
    features = 0;
    for (int i = 0; i < project.ObjectCount(); ++i) {
        const TGisObject *object = project.GetObject(i);
        if (!object)
            continue;
        file.write(features == 0 ? "\n" : ",\n");
        file.write(Feature(*object));
        ++features;
    }
    file.write("\n]}\n");
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
}

} // namespace

int RunExportGeoJson(const CliArguments &arguments)
{
    const std::optional<QString> out = arguments.option(QStringLiteral("--out"));
    QString error;
    if (!arguments.words.isEmpty())
        error = QStringLiteral("unexpected argument %1").arg(arguments.words.first());
    else if (!out || out->isEmpty())
        error = QStringLiteral("no output file: give --out FILE.geojson");
    if (!error.isEmpty()) {
        CliPrintError(QStringLiteral("orientir-cli: %1\n%2").arg(error, ExportUsage));
        return CliStatus::BadUsage;
    }

    CliLoadedMap map;
    if (const int status = map.Load(arguments); status != CliStatus::Ok)
        return status;

    int features = 0;
    int status = CliStatus::Failed;
    try {
        status = WriteCollection(map.Project(), *out, features, error);
    } catch (const db::Error &e) {
        error = QStringLiteral("cannot read the map's names: %1").arg(e.message());
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (status != CliStatus::Ok) {
        CliPrintError(QStringLiteral("orientir-cli: %1").arg(error));
        return CliStatus::Failed;
    }
    WriteJsonLine("{\"out\":" + JsonString(*out) + ",\"features\":" + JsonNumber(features) + '}');
    std::fflush(stdout);
    return CliStatus::Ok;
}
