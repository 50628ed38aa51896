// orientir-cli routes [--db FILE]: the routes of the transport index with their stops, one JSON
// line each, in index order, as the program loads them from the stored links.
// orientir-cli rebuild-route-stops [--db FILE] [--dry-run]: the stops of every route recomputed
// from the geometry, as the developer chord's F3 does; printed as the same lines, and without
// --dry-run written back as the route-stop links, followed by a line with the counts.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliLoadedMap.h"
#include "CliOptions.h"
#include "CliRouteLine.h"
#include "db/DbError.h"
#include "map/TransInfo.h"
#include "mapdata/RouteStopRebuild.h"

#include <cstdio>
#include <exception>

namespace {

void PrintRoutes()
{
    const TTransInfo &transport = TTransInfo::Instance();
    for (const MarshRec &route : transport.Marshes) {
        if (route.Marsh)
            WriteJsonLine(RouteJsonLine(transport, route));
    }
    std::fflush(stdout);
}

} // namespace

int RunRoutes(const CliArguments &arguments)
{
    CliLoadedMap map;
    if (const int status = map.Load(arguments); status != CliStatus::Ok)
        return status;
    PrintRoutes();
    return CliStatus::Ok;
}

int RunRebuildRouteStops(const CliArguments &arguments)
{
    CliLoadedMap map;
    if (const int status = map.Load(arguments); status != CliStatus::Ok)
        return status;
    TTransInfo &transport = TTransInfo::Instance();
    if (arguments.option(QStringLiteral("--dry-run")).has_value()) {
        transport.MatchRouteStops(map.Project());
        PrintRoutes();
        return CliStatus::Ok;
    }
    TRouteStopRebuild written;
    try {
        written = RebuildRouteStops(&map.Project(), map.Data(), transport);
    } catch (const db::Error &error) {
        CliPrintError(QStringLiteral("orientir-cli: the links are unchanged: %1").arg(error.message()));
        return CliStatus::Failed;
    } catch (const std::exception &error) {
        CliPrintError(
            QStringLiteral("orientir-cli: the links are unchanged: %1").arg(QString::fromUtf8(error.what())));
        return CliStatus::Failed;
    }
    PrintRoutes();
    WriteJsonLine("{\"routes\":" + JsonNumber(written.Routes) + ",\"links\":" + JsonNumber(written.Links) +
                  '}');
    std::fflush(stdout);
    return CliStatus::Ok;
}
