#pragma once

#include <QString>
#include <QStringList>

#include <span>

struct CliArguments;

// Exit statuses shared by the commands.
namespace CliStatus {
inline constexpr int Ok = 0;
inline constexpr int Failed = 1;     // the command ran into an error of the data
inline constexpr int NoDatabase = 2; // the database is missing or cannot be opened
inline constexpr int BadUsage = 64;  // unknown command or option
} // namespace CliStatus

// One command of the tool: its name on the command line, its arguments and one line of help as the
// usage text shows them, the options it takes (each with a value, such as "--db"), its switches
// (options without a value, such as "--whole") and the function that runs it.
struct CliCommand
{
    const char *name;
    const char *arguments;
    const char *summary;
    QStringList options;
    QStringList switches;
    int (*run)(const CliArguments &arguments);
};

// The command table.
std::span<const CliCommand> CliCommands();
const CliCommand *FindCliCommand(const QString &name);

// Commands, one file each.
int RunDump(const CliArguments &arguments);
int RunRender(const CliArguments &arguments);
int RunExportGeoJson(const CliArguments &arguments);
int RunExportOsm(const CliArguments &arguments);
int RunSearch(const CliArguments &arguments);
int RunList(const CliArguments &arguments);
int RunRoutes(const CliArguments &arguments);
int RunRebuildRouteStops(const CliArguments &arguments);
