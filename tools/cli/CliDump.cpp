// orientir-cli dump [--db FILE]: loads the map as the program does and prints it as JSON lines:
// a summary, one line per object in project order, one line per route of the transport index.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliOptions.h"
#include "CliRouteLine.h"
#include "db/DbError.h"
#include "map/GisLayers.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"

#include <cstdio>
#include <functional>

namespace {

// Runs a step and keeps the message of the first error it raises.
bool Attempt(QString &error, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const db::Error &e) {
        if (error.isEmpty())
            error = e.message();
    } catch (const std::exception &e) {
        if (error.isEmpty())
            error = QString::fromUtf8(e.what());
    }
    return false;
}

QByteArray SummaryLine(const TGisProject &project, const TGisBaseRect &base)
{
    const TGisRect &extent = project.Extent();
    QByteArray line = "{\"objects\":" + JsonNumber(project.ObjectCount());
    line += ",\"extent\":[" + JsonNumber(extent.Top()) + ',' + JsonNumber(extent.Left()) + ',' +
            JsonNumber(extent.Bottom()) + ',' + JsonNumber(extent.Right()) + ']';
    line += ",\"base\":[" + JsonNumber(base.Left) + ',' + JsonNumber(base.Top) + ',' +
            JsonNumber(base.Right) + ',' + JsonNumber(base.Bottom) + ']';
    line += ",\"layers\":[";
    const TGisLayers &layers = project.Layers();
    for (int i = 0; i < layers.LayerCount(); ++i) {
        const TGisLayer *layer = layers.LayerAt(i);
        if (i > 0)
            line += ',';
        line += '[' + JsonNumber(layer->Code()) + ',' + JsonNumber(layer->StyleIndex()) + ',' +
                JsonNumber(layer->Count()) + ']';
    }
    line += "]}";
    return line;
}

QByteArray ObjectLine(int index, const TGisObject &object)
{
    QByteArray line = "{\"i\":" + JsonNumber(index);
    line += ",\"code\":" + JsonNumber(object.Code());
    line += ",\"layer\":" + JsonNumber(object.LayerCode());
    line += ",\"class\":" + JsonString(QLatin1StringView(object.ClassName()));
    line += ",\"gpt\":" + JsonNumber(object.Gpt());
    line += ",\"points\":[";
    bool first = true;
    for (const TGisPoint &p : object.Points()) {
        if (!first)
            line += ',';
        first = false;
        line += '[' + JsonNumber(p.X) + ',' + JsonNumber(p.Y) + ']';
    }
    line += "]}";
    return line;
}

} // namespace

int RunDump(const CliArguments &arguments)
{
    TData data;
    if (const int status = OpenMapDatabase(data, arguments); status != CliStatus::Ok)
        return status;

    TGisProject project;
    project.SetTagReader(&data);
    TTransInfo &transport = TTransInfo::Instance();

    QString error;
    Attempt(error, [&] { LoadMap(&project); });
    TGisBaseRect base;
    Attempt(error, [&] { base = data.GetBaseRect(); }); // after a failed load its error is the one kept

    WriteJsonLine(SummaryLine(project, base));
    for (int i = 0; i < project.ObjectCount(); ++i) {
        if (const TGisObject *object = project.GetObject(i))
            WriteJsonLine(ObjectLine(i, *object));
    }
    for (const MarshRec &route : transport.Marshes) {
        if (!route.Marsh)
            continue;
        QByteArray line;
        if (!Attempt(error, [&] { line = RouteJsonLine(transport, route); }))
            break;
        WriteJsonLine(line);
    }
    // The index refers to the project's objects, which go away with this function.
    transport.Clear();
    if (!error.isEmpty())
        WriteJsonLine("{\"error\":" + JsonString(error) + '}');
    std::fflush(stdout);
    return error.isEmpty() ? CliStatus::Ok : CliStatus::Failed;
}
