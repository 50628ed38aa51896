#include "CliCommand.h"

#include <array>

std::span<const CliCommand> CliCommands()
{
    static const std::array<CliCommand, 1> commands{{
        {"dump",
         "[--db FILE]",
         "load the map as the program does and print it as JSON lines: a summary, every object, every route "
         "of "
         "the transport index",
         {QStringLiteral("--db")},
         &RunDump},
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
