// orientir-import-osm: builds a city database from an OpenStreetMap extract.
#include "base/EngineRoot.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "tools/gencity/DatabaseWriter.h"
#include "tools/osm/OsmCityBuilder.h"
#include "tools/osm/OsmExtract.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <exception>

namespace {

// One stream on stderr, shared by fail, the progress lambda and the warnings, so their output
// keeps its order.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

constexpr int Failed = 1;
// 64 is the usage-error status of the sysexits convention; Failed covers every other error.
constexpr int BadUsage = 64;

// Prints the message with the program prefix and returns the status, so callers can write return
// fail(...).
int fail(const QString &message, int status = Failed)
{
    err() << "orientir-import-osm: " << message << Qt::endl;
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orientir-import-osm"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds a city database from an OpenStreetMap extract (.osm, .osm.gz, .osm.bz2 or "
                       ".osm.pbf)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The OpenStreetMap extract."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Database file to create."),
                                       QStringLiteral("file"));
    const QCommandLineOption langOption(
        QStringLiteral("lang-primary"),
        QStringLiteral("Language of the plain name tags: uk (default), ru or another code whose name:<code> "
                       "tags are read first."),
        QStringLiteral("code"), QStringLiteral("uk"));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("Replace an existing file."));
    parser.addOptions({outOption, langOption, forceOption});
    // parse() rather than process(), so that option errors come back here and exit with BadUsage.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"), BadUsage);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        return fail(QStringLiteral("give exactly one OpenStreetMap file (see --help)"), BadUsage);
    const QString input = inputs.first();
    const QString out = parser.value(outOption);
    if (out.isEmpty())
        return fail(QStringLiteral("no output file: give --out FILE (see --help)"), BadUsage);
    // The value is trimmed and lower-cased before the check, so " RU " passes as ru; the error
    // message quotes the value as given.
    const QString language = parser.value(langOption).trimmed().toLower();
    if (!QRegularExpression(QStringLiteral("^[a-z]{2,3}$")).match(language).hasMatch())
        return fail(QStringLiteral("--lang-primary wants a language code such as uk or ru, not \"%1\"")
                        .arg(parser.value(langOption)),
                    BadUsage);
    const QFileInfo inputInfo(input);
    if (!inputInfo.isFile() || !inputInfo.isReadable())
        return fail(QStringLiteral("cannot read %1").arg(input));
    const QFileInfo outInfo(out);
    // The output folder must already exist; it is not created.
    if (!outInfo.absoluteDir().exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(outInfo.absolutePath()));
    // An existing file is replaced only with --force; writeFileReplacing does the replacing.
    if (outInfo.exists() && !parser.isSet(forceOption))
        return fail(QStringLiteral("%1 exists already; use --force to replace it").arg(out));

    QElapsedTimer timer;
    timer.start();
    // Prints the elapsed milliseconds before each step; the reader and the writer are handed the
    // same lambda.
    auto progress = [&](const QString &step) {
        err() << "  " << timer.elapsed() << " ms: " << step << "..." << Qt::endl;
    };
    try {
        osm::Extract extract;
        // Read failures get the input file named in their message; exceptions from later steps
        // reach the outer handlers.
        try {
            extract = osm::readExtract(input, progress);
        } catch (const std::exception &e) {
            return fail(QStringLiteral("cannot read %1: %2").arg(input, QString::fromLocal8Bit(e.what())));
        }
        // Both counts are warnings only; the import goes on with what was read.
        if (extract.missingMembers > 0)
            err() << "orientir-import-osm: " << extract.missingMembers
                  << " members of relations are not in the file; their relations are taken as far as they go"
                  << Qt::endl;
        if (extract.unclosedAreas > 0)
            err() << "orientir-import-osm: " << extract.unclosedAreas
                  << " ways tagged as areas are not closed and were left out" << Qt::endl;

        progress(QStringLiteral("building the city"));
        osm::ImportOptions options;
        options.primaryLanguage = language;
        osm::ImportCounts counts;
        osm::GeoReference reference;
        const gencity::CityModel city = osm::buildCity(extract, options, reference, counts);
        // With neither objects nor enterprises nothing is written, so no empty database is left
        // behind.
        if (city.objects.isEmpty() && city.enterprises.isEmpty())
            return fail(
                QStringLiteral("%1 holds nothing for the map (no streets, buildings, areas, routes or "
                               "named places); no database was written")
                    .arg(input));

        // The database engine is set up only once there is a city to write.
        db::SetupEmbeddedEngine(FindEngineRoot());
        gencity::DatabaseWriter writer(city);
        writer.setProgress(progress);
        if (const QString failure = writer.writeFileReplacing(out); !failure.isEmpty())
            return fail(failure);
        // Takes at least 1 ms, so the per-second rate below never divides by zero.
        const double seconds = std::max(timer.elapsed(), qint64(1)) / 1000.0;
        QTextStream outStream(stdout);
        outStream << "Wrote " << out << ": " << city.objects.size() << " map objects (" << counts.streets
                  << " streets in " << counts.streetObjects << " pieces, " << counts.buildings
                  << " buildings, " << counts.houses << " with an address, " << counts.areas << " areas, "
                  << counts.lines << " railway lines, " << counts.places << " districts and places, "
                  << counts.routes << " routes, " << counts.stops << " stops), " << counts.enterprises
                  << " enterprises in " << counts.rubrics << " rubrics; centre " << reference.latitude << ", "
                  << reference.longitude << "; " << extract.objectsRead << " OSM objects read in " << seconds
                  << " s (" << qRound(extract.objectsRead / seconds) << " per second)" << Qt::endl;
    } catch (const db::Error &e) {
        // Database errors have their own branch ahead of the general std::exception one, so their
        // message() is used.
        return fail(QStringLiteral("database error: %1").arg(e.message()));
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
