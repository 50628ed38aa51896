#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct CliCommand;
class TData;

// The command line after the command name: options with a value ("--db FILE" or "--db=FILE"),
// switches (present with an empty value) and the remaining words.
struct CliArguments
{
    QMap<QString, QString> options;
    QStringList words;

    std::optional<QString> option(const QString &name) const;
};

// Parses the words after the command name against the options the command takes. On an error
// returns nothing and sets the message.
std::optional<CliArguments> ParseCliArguments(const CliCommand &command, const QStringList &words,
                                              QString &error);

// The usage text of the tool.
QString CliUsage();

// Writes a line to standard error (UTF-8).
void CliPrintError(const QString &text);

// Opens the map database the way the program does: the engine root "intl" of the current folder,
// the connection keys of the settings file beside the tool, or the file of "--db". Returns
// CliStatus::Ok, or prints why it failed and returns CliStatus::NoDatabase.
int OpenMapDatabase(TData &data, const CliArguments &arguments);
