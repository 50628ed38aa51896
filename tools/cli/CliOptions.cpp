/*
 * Turns the words after a command name into options, switches and plain words, builds the tool's
 * usage text, writes error lines to standard error and opens the map database for a command.
 * ParseCliArguments checks each "--" word against the command's switches and options and fills a
 * CliArguments, which commands then query through option(). OpenMapDatabase reads "--db" from
 * those arguments, so parsing comes first. It sets up the embedded engine, installs the connection
 * hooks and, for a file name, checks that the file exists before connecting. Each failure becomes
 * one printed line and CliStatus::NoDatabase.
 */
#include "CliOptions.h"

#include "CliCommand.h"
#include "base/EngineRoot.h"
#include "base/Settings.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "mapdata/TData.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

// A switch is stored with an empty value, so callers test has_value() rather than emptiness to see
// whether it was given.
std::optional<QString> CliArguments::option(const QString &name) const
{
    const auto it = options.constFind(name);
    if (it == options.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<CliArguments> ParseCliArguments(const CliCommand &command, const QStringList &words,
                                              QString &error)
{
    CliArguments arguments;
    // Words without a leading "--" keep their order in words, including "-x" and a lone "-".
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // "--" ends the options: every word after it is a plain word, even one that starts with "--".
        if (word == u"--") {
            arguments.words.append(words.mid(i + 1));
            break;
        }
        if (!word.startsWith(QStringLiteral("--"))) {
            arguments.words.append(word);
            continue;
        }
        // The name ends at the first '=': "--db=a=b.fdb" gives the name "--db" and the value
        // "a=b.fdb".
        const qsizetype equals = word.indexOf(u'=');
        const QString name = equals < 0 ? word : word.left(equals);
        // Switches are checked before options, so a name listed as a switch never takes a value.
        if (command.switches.contains(name)) {
            if (equals >= 0) {
                error = QStringLiteral("option %1 takes no value").arg(name);
                return std::nullopt;
            }
            // QMap::insert replaces an earlier entry, so a repeated option or switch keeps its
            // last value.
            arguments.options.insert(name, QString());
            continue;
        }
        if (!command.options.contains(name)) {
            error = QStringLiteral("unknown option %1 for %2").arg(name, QLatin1StringView(command.name));
            return std::nullopt;
        }
        QString value;
        if (equals >= 0) {
            value = word.mid(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the value whatever it looks like, so "--db --whole" sets
            // --db to "--whole". Advancing i keeps that word from being parsed again.
            value = words.at(++i);
        } else {
            error = QStringLiteral("option %1 needs a value").arg(name);
            return std::nullopt;
        }
        arguments.options.insert(name, value);
    }
    return arguments;
}

QString CliUsage()
{
    QString text =
        QStringLiteral("usage: orientir-cli COMMAND [options]\n\n"
                       "Without --db the database is the one named by the settings file beside the tool\n"
                       "(its path + \".ini\"), with the engine root \"intl\" of the current folder.\n\n"
                       "commands:\n");
    // Each command gets its name and arguments on one line and its summary indented on the next,
    // in the order CliCommands() lists them.
    for (const CliCommand &command : CliCommands()) {
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1StringView(command.name), QLatin1StringView(command.arguments),
                         QLatin1StringView(command.summary));
    }
    return text;
}

void CliPrintError(const QString &text)
{
    // A newline is added only when the text lacks one, so each call ends exactly one line.
    const QByteArray bytes = (text.endsWith(u'\n') ? text : text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

namespace {

// A name with a server part goes to a server; anything else is a file of the embedded engine.
bool IsServerName(const QString &name)
{
    // The part before the colon needs at least two characters. "C:/maps/city.fdb" therefore stays
    // a local file, while "host/3050:/data/city.fdb" counts as a server name.
    static const QRegularExpression server(QStringLiteral("^[A-Za-z0-9._\\-\\[\\]]{2,}(/[A-Za-z0-9_]+)?:"));
    return server.match(name).hasMatch();
}

} // namespace

int OpenMapDatabase(TData &data, const CliArguments &arguments)
{
    // The engine is set up before any connection hook or Connect call below.
    db::SetupEmbeddedEngine(FindEngineRoot());

    const std::optional<QString> file = arguments.option(QStringLiteral("--db"));
    if (file) {
        // The name is captured by value and set after TData's own hook has run, so --db overrides
        // whatever database name that hook sets.
        data.ibdGis.setBeforeConnect([&data, name = *file](db::Connection &connection) {
            data.ibdGisBeforeConnect(connection);
            connection.setDatabaseName(name);
        });
    }
    // Nobody can answer a login prompt here: it ends the attempt like a cancelled dialog.
    data.ibdGis.setLoginHandler([](QString &, QString &) { return false; });

    // The name is needed here only for the existence check and the messages. The connection itself
    // takes the name through the hook or TData.
    QString name;
    try {
        const QString configured = ReadSetting(SettingKey::DbName);
        // --db wins over the settings file. An empty setting falls back to DefaultDbName.
        name = file ? *file : (configured.isEmpty() ? DefaultDbName : configured);
    } catch (const std::exception &) {
        // When reading the setting throws, the same choice is made without it.
        name = file ? *file : DefaultDbName;
    }
    // Only a local file is checked. A server name goes straight to Connect.
    if (!IsServerName(name)) {
        // Backslashes become slashes so QFileInfo can read a Windows-style path on any platform.
        const QString local = QString(name).replace(u'\\', u'/');
        if (!QFileInfo(local).isFile()) {
            CliPrintError(QStringLiteral("orientir-cli: database file not found: %1")
                              .arg(QDir::cleanPath(QDir::current().absoluteFilePath(local))));
            return CliStatus::NoDatabase;
        }
    }

    // db::Error carries its own message text; other standard exceptions are reported through
    // what().
    try {
        data.Connect();
    } catch (const db::Error &error) {
        CliPrintError(
            QStringLiteral("orientir-cli: cannot open the database %1: %2").arg(name, error.message()));
        return CliStatus::NoDatabase;
    } catch (const std::exception &error) {
        CliPrintError(QStringLiteral("orientir-cli: cannot open the database %1: %2")
                          .arg(name, QString::fromUtf8(error.what())));
        return CliStatus::NoDatabase;
    }
    return CliStatus::Ok;
}
