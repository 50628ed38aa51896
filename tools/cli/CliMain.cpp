// orientir-cli COMMAND [options]: command-line access to the city database.

#include "CliCommand.h"
#include "CliOptions.h"

#include <QGuiApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char **argv)
{
    // Painting the map needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is created before the arguments are read, because
    // QCoreApplication::arguments depends on it.
    QGuiApplication app(argc, argv);
    // Makes the C locale the default, so formatting that uses the default locale is the same on
    // every machine.
    QLocale::setDefault(QLocale::c());

    // Drops the program name.
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        CliPrintError(CliUsage());
        return CliStatus::BadUsage;
    }
    // Help is only recognised as the first word. It goes to standard output and ends with Ok,
    // whereas a missing command prints the usage as an error.
    if (words.first() == u"--help" || words.first() == u"-h") {
        const QByteArray usage = CliUsage().toUtf8();
        std::fwrite(usage.constData(), 1, static_cast<std::size_t>(usage.size()), stdout);
        return CliStatus::Ok;
    }
    // The command name is taken off the list, so the parser only sees that command's options.
    const QString name = words.takeFirst();
    const CliCommand *command = FindCliCommand(name);
    if (!command) {
        CliPrintError(QStringLiteral("orientir-cli: unknown command %1\n\n%2").arg(name, CliUsage()));
        return CliStatus::BadUsage;
    }
    QString error;
    const std::optional<CliArguments> arguments = ParseCliArguments(*command, words, error);
    if (!arguments) {
        CliPrintError(QStringLiteral("orientir-cli: %1\n\n%2").arg(error, CliUsage()));
        return CliStatus::BadUsage;
    }
    // The command's status becomes the process exit code.
    return command->run(*arguments);
}
