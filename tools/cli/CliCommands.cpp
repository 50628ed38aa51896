#include "CliCommand.h"

#include <array>

std::span<const CliCommand> CliCommands()
{
    static const std::array<CliCommand, 3> commands{{
        {"dump",
         "[--db FILE]",
         "load the map as the program does and print it as JSON lines: a summary, every object, every route "
         "of "
         "the transport index",
         {QStringLiteral("--db")},
         {},
         &RunDump},
        {"render",
         "[--db FILE] (--whole | --center VERTICAL,HORIZONTAL --scale S) [--size WxH] [--lang 0|1] --out "
         "FILE.png",
         "paint the map as the program paints it, at 96 pixels per inch (default size 1024x768, label "
         "language 1 Russian, 0 Ukrainian), into a PNG picture",
         {QStringLiteral("--db"), QStringLiteral("--center"), QStringLiteral("--scale"),
          QStringLiteral("--size"), QStringLiteral("--lang"), QStringLiteral("--out")},
         {QStringLiteral("--whole")},
         &RunRender},
        {"export-geojson",
         "[--db FILE] --out FILE.geojson",
         "write every loaded object as a GeoJSON feature in the map's own coordinates (x horizontal, y "
         "vertical), with its code, layer, class, style code, names and house number",
         {QStringLiteral("--db"), QStringLiteral("--out")},
         {},
         &RunExportGeoJson},
    }};
    return commands;
}

const CliCommand *FindCliCommand(const QString &name)
{
    for (const CliCommand &command : CliCommands()) {
        if (name == QLatin1StringView(command.name))
            return &command;
    }
    return nullptr;
}
