/*
 * Holds the tool's fixed table of eight commands and finds one by its command-line name. The table
 * is a function-local static, built on the first call to CliCommands, and the span that call
 * returns stays valid for the rest of the program. FindCliCommand walks that span in table order
 * and returns a pointer into it, or null for a name that no entry has.
 */
#include "CliCommand.h"

#include <array>

std::span<const CliCommand> CliCommands()
{
    // The array size must grow with every command added, since a ninth initializer does not
    // compile with 8. In each entry, options lists the names that take a value, switches the names
    // that stand alone. Texts such as search's TEXT or the --whole alternative to --center appear
    // only in the arguments string and in no list.
    static const std::array<CliCommand, 8> commands{{
        {"dump",
         "[--db FILE]",
         "load the map as the program does and print it as JSON lines: a summary, every object, every route "
         "of "
         "the transport index",
         {QStringLiteral("--db")},
         {},
         &RunDump},
        {"render",
         "[--db FILE] (--whole | --center VERTICAL,HORIZONTAL --scale S) [--size WxH] [--lang 0|1] "
         "[--antialias] --out FILE.png",
         "paint the map as the program paints it, at 96 pixels per inch (default size 1024x768, label "
         "language 1 Russian, 0 Ukrainian, --antialias as the View menu's smooth drawing), into a PNG "
         "picture",
         {QStringLiteral("--db"), QStringLiteral("--center"), QStringLiteral("--scale"),
          QStringLiteral("--size"), QStringLiteral("--lang"), QStringLiteral("--out")},
         {QStringLiteral("--whole"), QStringLiteral("--antialias")},
         &RunRender},
        {"export-geojson",
         "[--db FILE] --out FILE.geojson",
         "write every loaded object as a GeoJSON feature in the map's own coordinates (x horizontal, y "
         "vertical), with its code, layer, class, style code, names and house number",
         {QStringLiteral("--db"), QStringLiteral("--out")},
         {},
         &RunExportGeoJson},
        {"export-osm",
         "[--db FILE] --out FILE.osm [--force]",
         "write the city as OpenStreetMap XML with the tags orientir-import-osm reads: streets, buildings "
         "with addresses, areas, railways, places, stops, routes with their stops in order, enterprises with "
         "addresses, contacts, opening hours and rubrics; an existing file is replaced only with --force",
         {QStringLiteral("--db"), QStringLiteral("--out")},
         {QStringLiteral("--force")},
         &RunExportOsm},
        {"search",
         "--mode street|house|name|address|rubric|stop [--house TEXT] [--db FILE] TEXT",
         "run one search of the search page and print the rows the result list would show, in its order, "
         "one JSON object per line; the rubric mode prints the top rubrics of the filtered rubric list with "
         "their sub-rubrics (\"--\" before a text that starts with \"--\")",
         {QStringLiteral("--db"), QStringLiteral("--mode"), QStringLiteral("--house")},
         {},
         &RunSearch},
        {"list",
         "(--rubric CODE | --building OBJ_CODE | --start) [--db FILE]",
         "print the enterprise rows of one rubric, of one building or of the start list, one JSON object per "
         "line",
         {QStringLiteral("--db"), QStringLiteral("--rubric"), QStringLiteral("--building")},
         {QStringLiteral("--start")},
         &RunList},
        {"routes",
         "[--db FILE]",
         "print the routes of the transport index in index order, one JSON object per line: code, kind, "
         "number and the codes of the stops in route order, as the stored links give them",
         {QStringLiteral("--db")},
         {},
         &RunRoutes},
        {"rebuild-route-stops",
         "[--db FILE] [--dry-run]",
         "recompute every route's stops from the geometry as the developer chord's F3 does and print the "
         "routes as \"routes\" does; without --dry-run also write them as the route-stop links and print "
         "the counts",
         {QStringLiteral("--db")},
         {QStringLiteral("--dry-run")},
         &RunRebuildRouteStops},
    }};
    // Converts to a span over all eight entries of the static array.
    return commands;
}

const CliCommand *FindCliCommand(const QString &name)
{
    for (const CliCommand &command : CliCommands()) {
        // The comparison is exact and case-sensitive, so "Dump" or "dump " finds nothing.
        if (name == QLatin1StringView(command.name))
            return &command;
    }
    // Null for an unknown name; the first entry whose name matches wins, so a duplicated name
    // would hide the later entry.
    return nullptr;
}
