/*
 * Tests the tool's export-geojson command by writing a small city into a fresh copy of the schema
 * database, running the tool, and comparing each GeoJSON feature with the object the dump command
 * prints for the same database. Features are paired with dump objects by position, so the export
 * must keep the dump's order. Each feature must carry the object's code, layer, class and gpt, and
 * the dump's points with their two coordinates swapped. Further tests show that a failing export
 * leaves an earlier output file untouched, and that usage errors exit with 64, a missing database
 * with 2 and other failures with 1.
 */
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"
#include "tests/tools/CliToolRun.h"
#include "tests/tools/DemoCityFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

namespace {

using test::MapDatabaseBuilder;
using test::RunCli;

// Parse errors add a non-fatal failure and do not stop the test; an unparsable text then yields an
// empty object, so the checks that follow fail on missing keys.
QJsonObject JsonObject(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QByteArray ReadAll(const QString &file)
{
    QFile in(file);
    // A file that cannot be opened is reported here and the test goes on, with readAll giving no
    // bytes.
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    return in.readAll();
}

// The objects of the dump, in project order.
QList<QJsonObject> DumpObjects(const QString &database)
{
    // The dump prints one JSON object per line; it runs on the same database as the export so the
    // two outputs can be compared object by object.
    const test::CliRun run = RunCli({QStringLiteral("dump"), QStringLiteral("--db"), database});
    EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    QList<QJsonObject> objects;
    for (const QByteArray &line : run.out.split('\n')) {
        // Blank lines become empty objects, which lack "i" and are dropped like every other
        // non-object line.
        const QJsonObject object = line.isEmpty() ? QJsonObject() : JsonObject(line);
        if (object.contains(QStringLiteral("i")))
            objects.append(object);
    }
    return objects;
}

// The positions of a geometry: a polygon's ring must end on its first position, which is not
// listed again.
QJsonArray Positions(const QJsonObject &geometry)
{
    const QString type = geometry.value(QStringLiteral("type")).toString();
    const QJsonArray coordinates = geometry.value(QStringLiteral("coordinates")).toArray();
    // A Point's coordinates hold a single position, so it is wrapped to make a list of one, the
    // same shape as a one-point dump object.
    if (type == u"Point")
        return QJsonArray{coordinates};
    if (type == u"LineString")
        return coordinates;
    // Anything that is not a Point or LineString must be a Polygon with exactly one ring of at
    // least four positions, whose last repeats its first. For
    // [[400,700],[450,700],[450,650],[400,700]] the result is the first three positions.
    EXPECT_EQ(type, QStringLiteral("Polygon"));
    EXPECT_EQ(coordinates.size(), 1);
    QJsonArray ring = coordinates.at(0).toArray();
    EXPECT_GE(ring.size(), 4);
    EXPECT_EQ(ring.first(), ring.last());
    ring.removeLast();
    return ring;
}

// Every feature has the object's code, layer, class and style code, and the dump's points with
// the two coordinates swapped (x horizontal, y vertical).
void ExpectFeaturesMatchTheDump(const QJsonArray &features, const QList<QJsonObject> &objects)
{
    // ASSERT so that objects.at(i) below stays in range; a count mismatch ends the comparison at
    // once.
    ASSERT_EQ(features.size(), objects.size());
    for (qsizetype i = 0; i < features.size(); ++i) {
        const QJsonObject feature = features.at(i).toObject();
        const QJsonObject &object = objects.at(i);
        // Failures inside the loop are tagged with the object's code.
        SCOPED_TRACE(object.value(QStringLiteral("code")).toInt());
        EXPECT_EQ(feature.value(QStringLiteral("type")).toString(), QStringLiteral("Feature"));
        const QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
        // Values are compared as JSON, so a number stays different from the same number written as
        // text.
        for (const char *key : {"code", "layer", "class", "gpt"})
            EXPECT_EQ(properties.value(QLatin1StringView(key)), object.value(QLatin1StringView(key))) << key;

        QJsonArray expected;
        // A dump point [a,b] becomes [b,a]; object 20 of KindsCity, built with {600,150}, must be
        // exported as [150,600].
        for (const QJsonValue &point : object.value(QStringLiteral("points")).toArray())
            expected.append(QJsonArray{point.toArray().at(1), point.toArray().at(0)});
        const QJsonValue geometry = feature.value(QStringLiteral("geometry"));
        // An object without points, such as 51 of KindsCity, must have a null geometry and nothing
        // else is checked for it.
        if (expected.isEmpty()) {
            EXPECT_TRUE(geometry.isNull());
            continue;
        }
        ASSERT_TRUE(geometry.isObject());
        const QString type = geometry.toObject().value(QStringLiteral("type")).toString();
        QJsonArray positions = Positions(geometry.toObject());
        // A ring whose last point repeats the first is listed once closed.
        if (type == u"Polygon" && expected.size() > 1 && expected.first() == expected.last())
            expected.removeLast();
        EXPECT_EQ(positions, expected);
    }
}

// Each test gets its own temporary folder holding city.fdb, a copy of the schema database that
// Write fills and Export reads.
class CliExportGeoJsonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests run the built tool as a separate process, so nothing can be checked without
        // it.
        ASSERT_TRUE(QFileInfo(test::CliToolPath()).isExecutable()) << "build orientir-cli first";
        ASSERT_TRUE(folder.isValid());
        databaseFile = folder.filePath(QStringLiteral("city.fdb"));
        test::TempDatabase::CopySchemaDatabaseTo(databaseFile);
    }

    // Opens a connection to the test database as SYSDBA, runs the work on it and closes it again,
    // so each call sees everything committed before it.
    void Execute(const std::function<void(db::Connection &)> &work)
    {
        db::Connection connection;
        connection.setDatabaseName(databaseFile);
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        connection.open();
        work(connection);
        connection.close();
    }

    void Write(const MapDatabaseBuilder &builder)
    {
        Execute([&](db::Connection &connection) { builder.Write(connection); });
    }

    test::CliRun Export(const QString &database, const QString &out)
    {
        // Only --db and --out are passed; any other behaviour comes from the tool's defaults.
        return RunCli({QStringLiteral("export-geojson"), QStringLiteral("--db"), database,
                       QStringLiteral("--out"), out});
    }

    QTemporaryDir folder;
    QString databaseFile;
};

// One object for each kind of geometry and text the export knows. Tag 15 alone becomes both
// name_uk and name_ru (object 41), tag 21 gives name_ru (object 40), tag 12 gives house without
// its "№ " prefix (object 11), and object 51 has no points.
MapDatabaseBuilder KindsCity()
{
    MapDatabaseBuilder city({100, 900, 500, 300});
    city.AddLayer(6, 1, 9);
    city.AddLayer(15, 2, 12);
    city.AddLayer(19, 3, 6);
    city.AddLayer(30, 4, 1);
    city.AddLayer(37, 5, 15);
    city.AddLayer(38, 6, 3);
    city.AddLayer(99, 7, 2);
    city.AddObject(20, 6, {{600, 150}, {600, 450}});
    city.AddObject(60, 15, {{610, 150}, {620, 250}, {610, 350}});
    city.AddObject(40, 19, {{850, 120}, {850, 480}, {550, 480}, {550, 120}});
    city.AddTag(40, 15, QStringLiteral("Центральний"));
    city.AddTag(40, 21, QStringLiteral("Центральный"));
    city.AddObject(41, 38, {{700, 400}, {700, 450}, {650, 450}});
    city.AddTag(41, 15, QStringLiteral("Сквер \"Липи\""));
    city.AddObject(11, 30, {{800, 200}, {800, 220}, {780, 220}, {800, 200}});
    city.AddTag(11, 12, QStringLiteral("№ 7а"));
    city.AddObject(12, 30, {{800, 300}, {800, 320}, {780, 320}});
    city.AddObject(801, 37, {{700, 300}});
    city.AddTag(801, 15, QStringLiteral("Ринок"));
    city.AddObject(50, 99, {{720, 300}, {730, 310}});
    city.AddObject(51, 99, {});
    return city;
}

TEST_F(CliExportGeoJsonTest, EveryObjectIsAFeatureWithTheGeometryOfItsKind)
{
    // The city is written before the export so the tool reads a committed database.
    Write(KindsCity());
    const QString out = folder.filePath(QStringLiteral("city.geojson"));
    const test::CliRun run = Export(databaseFile, out);
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();

    const QJsonObject collection = JsonObject(ReadAll(out));
    EXPECT_EQ(collection.value(QStringLiteral("type")).toString(), QStringLiteral("FeatureCollection"));
    const QJsonArray features = collection.value(QStringLiteral("features")).toArray();
    ExpectFeaturesMatchTheDump(features, DumpObjects(databaseFile));
    // The tool's standard output is a JSON summary whose "features" count must equal the number
    // written to the file.
    EXPECT_EQ(JsonObject(run.out).value(QStringLiteral("features")).toInt(), features.size());

    // Features are keyed by code; the size check below shows that no code repeats.
    std::map<int, QJsonObject> byCode;
    for (const QJsonValue &feature : features) {
        const QJsonObject object = feature.toObject();
        byCode[object.value(QStringLiteral("properties")).toObject().value(QStringLiteral("code")).toInt()] =
            object;
    }
    struct Expected
    {
        int code;
        const char *geometry;   // the geometry as JSON text, or "null"
        const char *properties; // the texts besides code, layer, class and gpt
    };
    // Polygons come out closed: object 40's four points gain a fifth equal to the first, and
    // object 41's three gain a fourth. Objects with no tags get null for each name key of their
    // kind, or no text keys at all.
    const Expected cases[] = {
        {20, R"({"type":"LineString","coordinates":[[150,600],[450,600]]})",
         R"({"name_uk":null,"name_ru":null})"},
        {60, R"({"type":"LineString","coordinates":[[150,610],[250,620],[350,610]]})", "{}"},
        {40, R"({"type":"Polygon","coordinates":[[[120,850],[480,850],[480,550],[120,550],[120,850]]]})",
         R"({"name_uk":"Центральний","name_ru":"Центральный"})"},
        {41, R"({"type":"Polygon","coordinates":[[[400,700],[450,700],[450,650],[400,700]]]})",
         R"({"name_uk":"Сквер \"Липи\"","name_ru":"Сквер \"Липи\""})"},
        {11, R"({"type":"Polygon","coordinates":[[[200,800],[220,800],[220,780],[200,800]]]})",
         R"({"house":"7а"})"},
        {12, R"({"type":"Polygon","coordinates":[[[300,800],[320,800],[320,780],[300,800]]]})",
         R"({"house":null})"},
        {801, R"({"type":"Point","coordinates":[300,700]})", R"({"name":"Ринок"})"},
        {50, R"({"type":"LineString","coordinates":[[300,720],[310,730]]})", "{}"},
        {51, "null", "{}"},
    };
    // KindsCity has nine objects and so does this table, so every object is checked exactly once.
    ASSERT_EQ(byCode.size(), std::size(cases));
    for (const Expected &c : cases) {
        SCOPED_TRACE(c.code);
        const QJsonObject feature = byCode[c.code];
        // The geometry text is wrapped in an array because a bare "null" is not a JSON document;
        // element 0 then holds the null or object.
        const QJsonDocument geometry = QJsonDocument::fromJson(QByteArray("[") + c.geometry + "]");
        EXPECT_EQ(feature.value(QStringLiteral("geometry")), geometry.array().at(0));
        QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
        for (const char *key : {"code", "layer", "class", "gpt"})
            EXPECT_TRUE(properties.take(QLatin1StringView(key)) != QJsonValue::Undefined) << key;
        EXPECT_EQ(properties, JsonObject(c.properties));
    }
}

TEST_F(CliExportGeoJsonTest, TheDemoCityKeepsItsStreetNamesAndHouseNumbers)
{
    // The ready-made demo city is exported directly; no builder is involved.
    const QString city = test::SmallDemoCityFile();
    const QString out = folder.filePath(QStringLiteral("demo.geojson"));
    const test::CliRun run = Export(city, out);
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    const QJsonArray features = JsonObject(ReadAll(out)).value(QStringLiteral("features")).toArray();
    ExpectFeaturesMatchTheDump(features, DumpObjects(city));

    int namedStreets = 0, streets = 0, numberedHouses = 0, houses = 0;
    for (const QJsonValue &feature : features) {
        const QJsonObject properties = feature.toObject().value(QStringLiteral("properties")).toObject();
        const QString kind = properties.value(QStringLiteral("class")).toString();
        if (kind == u"TGisUlica") {
            ++streets;
            const QString ukrainian = properties.value(QStringLiteral("name_uk")).toString();
            const QString russian = properties.value(QStringLiteral("name_ru")).toString();
            // A street counts as named only when it has both names and they differ, which shows
            // that both language columns were read.
            namedStreets += !ukrainian.isEmpty() && !russian.isEmpty() && ukrainian != russian ? 1 : 0;
        } else if (kind == u"TGisZdanie") {
            ++houses;
            numberedHouses += properties.value(QStringLiteral("house")).isString() ? 1 : 0;
        }
    }
    EXPECT_GT(streets, 10);
    // Integer division: with 25 streets, 13 must be named.
    EXPECT_GT(namedStreets, streets / 2);
    EXPECT_GT(houses, 10);
    EXPECT_GT(numberedHouses, houses / 2);
}

TEST_F(CliExportGeoJsonTest, AFailureLeavesTheFormerFileAndNoPartOfTheNewOne)
{
    // The export must first succeed in part, so the city is written before reading names is
    // broken.
    Write(KindsCity());
    // Names can no longer be read: the export fails after it has begun to write.
    Execute([](db::Connection &connection) {
        // The exception is created and committed in its own transaction before the procedure that
        // raises it is altered.
        db::Transaction transaction(connection, {QStringLiteral("write")});
        db::Query ddl(connection, transaction);
        ddl.setSql(QStringLiteral("create exception TAGS_BROKEN 'tags are broken'"));
        ddl.exec();
        transaction.commit();
        db::Transaction second(connection, {QStringLiteral("write")});
        db::Query alter(connection, second);
        // TAG_GET keeps its parameters and returns but now raises TAGS_BROKEN on every call, so
        // every name lookup fails.
        alter.setSql(
            QStringLiteral("alter procedure TAG_GET (FOR_OBJ_CODE integer, TA_CODE integer) "
                           "returns (OBJ_CODE integer, TA_VALUE varchar(255), TA_VALUE_RU varchar(255)) "
                           "as begin exception TAGS_BROKEN; end"));
        alter.exec();
        second.commit();
    });
    const QString out = folder.filePath(QStringLiteral("city.geojson"));
    {
        // An earlier export stands in place; its contents must survive the failed run.
        QFile former(out);
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
        former.write("former contents");
    }
    const test::CliRun run = Export(databaseFile, out);
    EXPECT_EQ(run.exitCode, 1);
    // The message must name the step that failed and carry the database's own text.
    EXPECT_TRUE(run.errorText.contains(QStringLiteral("names")) &&
                run.errorText.contains(QStringLiteral("tags are broken")))
        << run.errorText.toStdString();
    EXPECT_EQ(ReadAll(out), QByteArray("former contents"));
    // Hidden files are listed too, so a leftover temporary file beside the output would make the
    // list differ.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("city.fdb"), QStringLiteral("city.geojson")}));

    const QString unreachable = folder.filePath(QStringLiteral("no-such-folder/city.geojson"));
    // The demo city reads cleanly, so the only failure is the missing folder, and its path must
    // appear in the message.
    const test::CliRun noFolder = Export(test::SmallDemoCityFile(), unreachable);
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.errorText.contains(unreachable)) << noFolder.errorText.toStdString();
}

TEST_F(CliExportGeoJsonTest, ArgumentAndDatabaseErrors)
{
    const QString out = folder.filePath(QStringLiteral("city.geojson"));
    // Missing --out is a usage error, exit 64, and the message names the option.
    const test::CliRun noOut =
        RunCli({QStringLiteral("export-geojson"), QStringLiteral("--db"), databaseFile});
    EXPECT_EQ(noOut.exitCode, 64);
    EXPECT_TRUE(noOut.errorText.contains(QStringLiteral("--out"))) << noOut.errorText.toStdString();
    // An unexpected positional word is also a usage error, and the message quotes it.
    const test::CliRun stray = RunCli({QStringLiteral("export-geojson"), QStringLiteral("--db"), databaseFile,
                                       QStringLiteral("--out"), out, QStringLiteral("extra")});
    EXPECT_EQ(stray.exitCode, 64);
    EXPECT_TRUE(stray.errorText.contains(QStringLiteral("extra"))) << stray.errorText.toStdString();

    const QString missing = folder.filePath(QStringLiteral("missing.fdb"));
    // A missing database exits with 2, and no output file may be created before the database is
    // opened.
    const test::CliRun noDatabase = Export(missing, out);
    EXPECT_EQ(noDatabase.exitCode, 2);
    EXPECT_TRUE(noDatabase.errorText.contains(missing)) << noDatabase.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
