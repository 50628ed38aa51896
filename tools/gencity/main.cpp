// orientir-gencity: creates the demo city database of Верхнеград.
#include "base/EngineRoot.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/CityPreview.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace {

// One stderr stream, made on first use and shared by every error message.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Prints the message after the program name and returns 1, so that callers can return the result
// directly as the exit code.
int fail(const QString &message)
{
    err() << "orientir-gencity: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this line, because QGuiApplication chooses its
    // platform when it is constructed; a value already set in the environment is left as it is.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orientir-gencity"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the demo city database of Верхнеград."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("City size: small (tests), default or large (benchmarks)."),
        QStringLiteral("size"), QStringLiteral("default"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the city (default 1)."), QStringLiteral("N"),
                                        QStringLiteral("1"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Database file to create."),
                                       QStringLiteral("file"));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("Replace an existing file."));
    const QCommandLineOption previewOption(QStringLiteral("preview"),
                                           QStringLiteral("Also draw the whole city into a PNG file."),
                                           QStringLiteral("png"));
    const QCommandLineOption areaOption(
        QStringLiteral("preview-area"),
        QStringLiteral("Part of the city to draw: x,y,width,height in metres from the "
                       "south-west corner (default: all)."),
        QStringLiteral("x,y,w,h"));
    parser.addOptions({sizeOption, seedOption, outOption, forceOption, previewOption, areaOption});
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"));
    // showHelp prints the help text and ends the process with code 0, so control never comes back
    // here.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\" (see --help)")
                        .arg(parser.positionalArguments().first()));

    // citySizeFromName gives an empty optional for a name it does not know, and size is
    // dereferenced only after this check.
    const auto size = gencity::citySizeFromName(parser.value(sizeOption));
    if (!size)
        return fail(
            QStringLiteral("unknown size \"%1\": use small, default or large").arg(parser.value(sizeOption)));
    bool seedOk = false;
    // Any text that is not an unsigned whole number leaves seedOk false, and the run stops before
    // any city is made.
    const quint64 seed = parser.value(seedOption).toULongLong(&seedOk);
    if (!seedOk)
        return fail(QStringLiteral("the seed must be a whole number from 0 up, not \"%1\"")
                        .arg(parser.value(seedOption)));
    const QString out = parser.value(outOption);
    // Either output can be asked for alone: with --preview and no --out, only the picture is
    // drawn, and the run returns after it.
    if (out.isEmpty() && !parser.isSet(previewOption))
        return fail(QStringLiteral("no output file: give --out FILE (see --help)"));
    // The folder and overwrite checks run before generation, so a bad path is reported before any
    // city is made.
    if (!out.isEmpty()) {
        const QFileInfo info(out);
        if (!info.absoluteDir().exists())
            return fail(QStringLiteral("the folder %1 does not exist").arg(info.absolutePath()));
        if (info.exists() && !parser.isSet(forceOption))
            return fail(QStringLiteral("%1 exists already; use --force to replace it").arg(out));
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const gencity::CityModel city = gencity::generateCity(*size, seed);
        // Counts for the summary line only: objects on layers 30 to 33 inclusive count as
        // buildings, and objects on the stop layer count as stops.
        int buildings = 0, stops = 0;
        for (const gencity::MapObject &o : city.objects) {
            buildings += (o.layer >= 30 && o.layer <= 33) ? 1 : 0;
            stops += o.layer == gencity::Layer::Stops ? 1 : 0;
        }
        QTextStream outStream(stdout);
        outStream << "City " << gencity::citySizeName(*size) << ", seed " << seed << ": "
                  << city.objects.size() << " map objects (" << buildings << " buildings, "
                  << city.streets.size() << " streets, " << city.routes.size() << " routes, " << stops
                  << " stops), " << city.enterprises.size() << " enterprises; made in " << timer.elapsed()
                  << " ms" << Qt::endl;

        if (parser.isSet(previewOption)) {
            // The default area is the whole city, 20000 by 15000 times the profile scale; with
            // scale 1 this gives a 2000 by 1500 pixel picture.
            QRectF area(0, 0, 20000 * city.profile.scale, 15000 * city.profile.scale);
            if (parser.isSet(areaOption)) {
                const QStringList parts = parser.value(areaOption).split(u',');
                if (parts.size() != 4)
                    return fail(QStringLiteral("--preview-area wants four numbers: x,y,width,height"));
                area = QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(),
                              parts[3].toDouble());
            }
            // The width is fixed at 2000 pixels and the height follows the area's aspect, e.g. an
            // area of 4000 by 1000 gives 2000 by 500.
            const QImage picture = gencity::renderPreview(
                city, QSize(2000, static_cast<int>(2000 * area.height() / area.width())), area);
            if (!picture.save(parser.value(previewOption)))
                return fail(QStringLiteral("cannot write the preview %1").arg(parser.value(previewOption)));
        }
        // A preview-only run ends here, before any database engine is set up.
        if (out.isEmpty())
            return 0;

        // The embedded engine of the current folder, or else of the program folder.
        db::SetupEmbeddedEngine(FindEngineRoot());

        gencity::DatabaseWriter writer(city);
        // The timer is never restarted, so each progress line shows milliseconds since generation
        // began, not since the previous step.
        writer.setProgress([&](const QString &step) {
            outStream << "  " << timer.elapsed() << " " << step << "..." << Qt::endl;
        });
        // The writer reports failure as non-empty text rather than by throwing; the checks above
        // ensure an existing file is replaced only with --force.
        if (const QString failure = writer.writeFileReplacing(out); !failure.isEmpty())
            return fail(failure);
        outStream << "Wrote " << out << " in " << timer.elapsed() << " ms" << Qt::endl;
    } catch (const db::Error &e) {
        return fail(QStringLiteral("database error: %1").arg(e.message()));
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
