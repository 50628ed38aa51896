// orientir-import-osm and orientir-cli export-osm: a hand-made town imported and read back through
// the map loader and the search page's searches; the small demo city exported and imported again;
// the bad inputs, each with its message and no half-written database.

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "directory/ContactsTable.h"
#include "map/GisObjectKinds.h"
#include "map/TransInfo.h"
#include "tests/support/TempDatabase.h"
#include "tests/tools/CliToolRun.h"
#include "tests/tools/DemoCityFile.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using test::RunCli;

// Path to the OSM town fixture in the source tree, built from the source-directory macro.
const QString TownFixture = QStringLiteral(ORIENTIR_SOURCE_DIR "/tests/data/osm/small-town.osm");

// Result of one importer run; exitCode keeps -1 when the process did not end normally.
struct ImportRun
{
    int exitCode = -1;
    QString out, errorText;
};

ImportRun RunImport(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(ORIENTIR_BINARY_DIR));
    process.start(QStringLiteral(ORIENTIR_BINARY_DIR "/tools/osm/orientir-import-osm"), arguments);
    // Waits up to 300000 ms, five minutes; a timeout is a test failure.
    const bool finished = process.waitForFinished(300000);
    EXPECT_TRUE(finished) << process.errorString().toStdString();
    ImportRun run;
    // A crash or timeout gives -1 instead of an exit code, so it cannot pass for a real exit
    // status.
    run.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errorText = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Hint(const ImportRun &run)
{
    // Both streams together, printed when an exit code is not the one expected.
    return run.out + run.errorText;
}

// The town imported once for the tests that only read it.
QString ImportedTown()
{
    // Function statics import the town once per test process, on first call; the folder is built
    // first and outlives every test that reads the file. A failed import is recorded as a failure
    // and the path is still returned, so later tests fail on loading rather than importing again.
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString name = folder.filePath(QStringLiteral("town.fdb"));
        const ImportRun run = RunImport({TownFixture, QStringLiteral("--out"), name});
        EXPECT_EQ(run.exitCode, 0) << Hint(run).toStdString();
        return name;
    }();
    return file;
}

QList<const TGisObject *> ObjectsOfLayer(const TGisProject &project, int layer)
{
    QList<const TGisObject *> out;
    for (int i = 0; i < project.ObjectCount(); ++i) {
        const TGisObject *o = project.GetObject(i);
        // Null entries are skipped.
        if (o && o->LayerCode() == layer)
            out.append(o);
    }
    return out;
}

// One text per object for comparisons: Ukrainian and Russian names joined by '/', a stop's single
// name, a building's house number, or an empty string for any other kind.
QString Names(const TGisObject &o)
{
    switch (o.Kind()) {
    case TGisKind::Ulica:
        return static_cast<const TGisUlica &>(o).GetName(TGisLanguage::Ukrainian) + u'/' +
               static_cast<const TGisUlica &>(o).GetName(TGisLanguage::Russian);
    case TGisKind::Raj:
        return static_cast<const TGisRaj &>(o).GetName(TGisLanguage::Ukrainian) + u'/' +
               static_cast<const TGisRaj &>(o).GetName(TGisLanguage::Russian);
    case TGisKind::Samo:
        return static_cast<const TGisSamo &>(o).GetName(TGisLanguage::Ukrainian) + u'/' +
               static_cast<const TGisSamo &>(o).GetName(TGisLanguage::Russian);
    case TGisKind::Ost:
        return static_cast<const TGisOst &>(o).GetName();
    case TGisKind::Zdanie:
        return static_cast<const TGisZdanie &>(o).GetHouseNumber();
    default:
        return {};
    }
}

TEST(OsmImportTest, TheTownLoadsAsTheProgramLoadsIt)
{
    // LoadedDemoMap loads the file as the program does and holds the project, data and transport
    // index together.
    test::LoadedDemoMap map(ImportedTown());
    const TGisProject &project = map.project;

    // Three streets in four pieces; the two pieces of the avenue name one street.
    QStringList streets;
    // Layer 6 holds the streets here; the avenue's two pieces appear as two entries, hence four
    // names for three streets.
    for (const TGisObject *o : ObjectsOfLayer(project, 6))
        streets << Names(*o);
    streets.sort();
    EXPECT_EQ(streets, (QStringList{QStringLiteral("вул. Садова/ул. Садовая"),
                                    QStringLiteral("пров. Мар'янівський/пер. Марьяновский"),
                                    QStringLiteral("просп. Соборний/просп. Соборный"),
                                    QStringLiteral("просп. Соборний/просп. Соборный")}))
        << "the kind word moves to the front whatever side the name had it on";

    // Buildings by their kind, each with its house number and street.
    QStringList houses;
    // Each building line is its layer, its house number and the Russian street name read for its
    // code; the list is sorted so load order does not matter.
    for (int layer : {30, 31, 32}) {
        for (const TGisObject *o : ObjectsOfLayer(project, layer))
            houses << QString::number(layer) + u' ' + Names(*o) + u' ' +
                          map.data.ReadStreetName(o->Code()).nameRu;
    }
    houses.sort();
    EXPECT_EQ(houses,
              (QStringList{QStringLiteral("30 10 ул. Садовая"), QStringLiteral("30 25А просп. Соборный"),
                           QStringLiteral("31 3 пер. Марьяновский"), QStringLiteral("32 7 ул. Садовая")}));

    // The park is its outer ring (the pond, a hole in it, is water of its own); the district and
    // the neighbourhood keep both names; the railway is a line of layer 11.
    ASSERT_EQ(ObjectsOfLayer(project, 2).size(), 1);
    // Four points: the park's outer ring only, without the pond's hole.
    EXPECT_EQ(ObjectsOfLayer(project, 2).first()->Points().size(), 4u);
    EXPECT_EQ(ObjectsOfLayer(project, 1).size(), 1);
    ASSERT_EQ(ObjectsOfLayer(project, 19).size(), 1);
    EXPECT_EQ(Names(*ObjectsOfLayer(project, 19).first()),
              QStringLiteral("Центральний район/Центральный район"));
    ASSERT_EQ(ObjectsOfLayer(project, 38).size(), 1);
    EXPECT_EQ(Names(*ObjectsOfLayer(project, 38).first()), QStringLiteral("Липки/Липки"));
    EXPECT_EQ(ObjectsOfLayer(project, 11).size(), 1);

    // The park's corners lie where the file puts them: 50.447..50.449 N is 222.4 m, 30.513..30.517 E
    // at that latitude 284.4 m (the lengths of a degree on the WGS84 ellipsoid).
    const TGisPointArray park = ObjectsOfLayer(project, 2).first()->Points();
    // The minimum and maximum of each coordinate span the park's box; Y is the horizontal axis and
    // X the vertical one, both in metres.
    double minH = 1e12, maxH = -1e12, minV = 1e12, maxV = -1e12;
    for (const TGisPoint &p : park) {
        minH = std::min(minH, p.Y), maxH = std::max(maxH, p.Y);
        minV = std::min(minV, p.X), maxV = std::max(maxV, p.X);
    }
    // Each side may be off by 1.5 m.
    EXPECT_NEAR(maxV - minV, 222.4, 1.5);
    EXPECT_NEAR(maxH - minH, 284.4, 1.5);

    // Bus 7 with its stops in the relation's order, which is not the order on the map.
    ASSERT_EQ(map.transport.Marshes.size(), 1u);
    const MarshRec &route = map.transport.Marshes.front();
    // KindIndex indexes Kinds, so the route's kind name is looked up there.
    EXPECT_EQ(map.transport.Kinds.value(route.KindIndex), QStringLiteral("Автобус"));
    EXPECT_EQ(route.Marsh->GetNumberText(), QStringLiteral("7"));
    QStringList stops;
    // OstIdx indexes the transport's stop list; the names follow the route's own stop order.
    for (int index : route.OstIdx)
        stops << map.transport.GetOst(index)->Ost->GetName();
    EXPECT_EQ(stops, (QStringList{QStringLiteral("Южная"), QStringLiteral("Соборная площадь"),
                                  QStringLiteral("Садовая")}));
    EXPECT_EQ(route.Marsh->Points().size(), 3u) << "two ways joined at the node they share";
}

// One search of the search page: the names of the rows it lists, with their addresses and rubrics.
QStringList SearchRows(const QString &db, const QStringList &search)
{
    // Runs the CLI search on the given database with the mode arguments; standard output holds one
    // JSON object per line.
    const test::CliRun run =
        RunCli(QStringList{QStringLiteral("search"), QStringLiteral("--db"), db} + search);
    EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    QStringList rows;
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        QString text = row.value(QStringLiteral("name")).toString();
        // Keys are appended in this fixed order; an absent key adds nothing, while a present one
        // adds '|' and its value even when empty, which gives runs such as "|||" between an
        // address and an email.
        for (const char *key : {"address", "phone", "fax", "email", "web", "comment"}) {
            if (row.contains(QLatin1StringView(key)))
                text += u'|' + row.value(QLatin1StringView(key)).toString();
        }
        // Rubrics and subs are arrays of pairs; only the second element, the text, is kept.
        for (const auto &rubric : row.value(QStringLiteral("rubrics")).toArray())
            text += u'|' + rubric.toArray().at(1).toString();
        for (const auto &sub : row.value(QStringLiteral("subs")).toArray())
            text += u'|' + sub.toArray().at(1).toString();
        rows << text;
    }
    return rows;
}

// One parametrised search: its name, its arguments, and the rows expected in the order printed.
struct SearchCase
{
    const char *name;
    QStringList search;
    QStringList rows;
};

// gtest prints a parameter through PrintTo, so a failure shows the case name.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class OsmImportSearchTest : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(OsmImportSearchTest, FindsWhatTheFileHolds)
{
    // Every case searches the town imported once by ImportedTown.
    EXPECT_EQ(SearchRows(ImportedTown(), GetParam().search), GetParam().rows);
}

// The last argument names each generated test after its case, so case names must be unique and
// valid in test names.
INSTANTIATE_TEST_SUITE_P(
    Searches, OsmImportSearchTest,
    ::testing::Values(
        SearchCase{"StreetWithApostrophe",
                   {QStringLiteral("--mode"), QStringLiteral("street"), QStringLiteral("Мар'ян")},
                   {QStringLiteral("пер. Марьяновский (пров. Мар'янівський)")}},
        SearchCase{"House",
                   {QStringLiteral("--mode"), QStringLiteral("house"), QStringLiteral("--house"),
                    QStringLiteral("25"), QStringLiteral("Соборн")},
                   {QStringLiteral("просп. Соборный, 25А")}},
        // The shop has its own address tags; the pharmacy takes the address of the building it
        // stands in; the lawyer's office number is the unit; contacts and opening hours on the card.
        SearchCase{"EnterpriseWithQuotes",
                   {QStringLiteral("--mode"), QStringLiteral("name"), QStringLiteral("здоровье")},
                   {QStringLiteral(
                       "Аптека \"Здоровье\"|просп. Соборный, 25А|||apteka@zdorovia.example||24/7|Аптеки")}},
        SearchCase{
            "EnterpriseByAddress",
            {QStringLiteral("--mode"), QStringLiteral("address"), QStringLiteral("Садовая")},
            {QStringLiteral("Пекарня «Колосок»|ул. Садовая, 10|+380 44 123 45 67|||https://kolosok.example|"
                            "Mo-Sa 07:00-20:00|Хлеб и выпечка"),
             QStringLiteral("Супермаркет «Сільпо»|ул. Садовая, 7|+380 44 111 22 33|||||Супермаркеты")}},
        SearchCase{"EnterpriseWithApostrophe",
                   {QStringLiteral("--mode"), QStringLiteral("name"), QStringLiteral("О'Коннор")},
                   {QStringLiteral("Адвокат О'Коннор|пер. Марьяновский, 3, оф. 12|+380 44 765 43 21|"
                                   "+380 44 765 43 22||||Адвокаты")}},
        SearchCase{"Rubric",
                   {QStringLiteral("--mode"), QStringLiteral("rubric"), QStringLiteral("хлеб")},
                   {QStringLiteral("Продукты питания|Хлеб и выпечка")}},
        SearchCase{"Stop",
                   {QStringLiteral("--mode"), QStringLiteral("stop"), QStringLiteral("южн")},
                   {QStringLiteral("Южная (Південна)")}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// --- bad input -------------------------------------------------------------------------------

QByteArray TownText()
{
    QFile file(TownFixture);
    // A missing fixture is a failure and gives an empty array, which in BadInput means no input
    // file is written at all.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Two nodes and one named residential way, a minimal street; the cases that must still write a
// city start from it, so their loaded city has exactly one street.
const QByteArray StreetNodes = R"(
  <node id="1" lat="50.0" lon="30.0"/><node id="2" lat="50.0" lon="30.01"/>
  <way id="10"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="вулиця Нова"/></way>
)";

struct BadInput
{
    const char *name;
    // One bad-input case: what the input holds, how the importer is called, and what must follow.
    QByteArray content; // empty: no input file at all
    const char *suffix;
    QStringList more; // further arguments
    bool outExists;   // the output file is there before the run
    int exitCode;
    const char *message; // part of standard error
    bool cityWritten;
    // Checked only when cityWritten is set; each loaded route must then have two stops.
    size_t routes = 0; // routes of the written city, each with two stops
};

void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.name;
}

class OsmImportBadInputTest : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(OsmImportBadInputTest, ClearMessageAndNothingHalfWritten)
{
    const BadInput &c = GetParam();
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in") + QLatin1StringView(c.suffix));
    // Empty content writes no file, which is how the Missing case has no input.
    if (!c.content.isEmpty()) {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
    }
    const QString out = folder.filePath(QStringLiteral("city.fdb"));
    // Fixed bytes placed at the output path beforehand; they must survive every run that writes no
    // city.
    const QByteArray before = "not a database, and it must stay";
    if (c.outExists) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // Extra arguments go after the input and --out.
    const ImportRun run = RunImport(QStringList{input, QStringLiteral("--out"), out} + c.more);
    EXPECT_EQ(run.exitCode, c.exitCode) << Hint(run).toStdString();
    // An empty expected message is found in any text, so cases that succeed pass this check.
    EXPECT_TRUE(run.errorText.contains(QString::fromUtf8(c.message))) << run.errorText.toStdString();
    // No '.part' file may remain beside the output, on success or failure.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    // With an existing file and no city, the bytes must be untouched; otherwise the output exists
    // exactly when a city is expected, which with --force means the old file was replaced.
    if (c.outExists && !c.cityWritten) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    } else {
        EXPECT_EQ(QFile::exists(out), c.cityWritten);
    }
    if (c.cityWritten) {
        // What could be taken is there and loads.
        test::LoadedDemoMap map(out);
        // Every case that writes a city starts from StreetNodes, so one street; any park in these
        // inputs is unclosed or lacks its way, so none loads as an area.
        EXPECT_EQ(ObjectsOfLayer(map.project, 6).size(), 1);
        EXPECT_EQ(ObjectsOfLayer(map.project, 2).size(), 0) << "an unclosed park is no area";
        EXPECT_EQ(map.transport.Marshes.size(), c.routes);
        for (const MarshRec &route : map.transport.Marshes)
            EXPECT_EQ(route.OstIdx.size(), 2u) << "the route keeps the stops the file holds, in order";
    }
}

// In MissingMembers, relation 20 names node 99 and way 98 and relation 21 names way 97, none of
// them in the file: three missing members, while the tram keeps stops 3 and 4 as one route of two
// stops. In UnclosedArea the park way runs 4, 5, 6 without returning to 4, so it is not closed.
// BadLanguage expects exit code 64 rather than 1, with the option named in the message.
INSTANTIATE_TEST_SUITE_P(
    Files, OsmImportBadInputTest,
    ::testing::Values(
        BadInput{"Truncated", TownText().left(2500), ".osm", {}, false, 1, "cannot read", false},
        BadInput{"NotXml", "this is no map\n", ".osm", {}, false, 1, "cannot read", false},
        BadInput{"BrokenPbf", QByteArray(64, '\x7f'), ".osm.pbf", {}, false, 1, "cannot read", false},
        BadInput{"Missing", {}, ".osm", {}, false, 1, "cannot read", false},
        BadInput{"Empty",
                 "<?xml version='1.0'?><osm version='0.6'></osm>",
                 ".osm",
                 {},
                 false,
                 1,
                 "holds nothing",
                 false},
        BadInput{"OutExistsWithoutForce", TownText(), ".osm", {}, true, 1, "use --force", false},
        BadInput{"OutExistsWithForce",
                 "<osm version='0.6'>" + StreetNodes + "</osm>",
                 ".osm",
                 {QStringLiteral("--force")},
                 true,
                 0,
                 "",
                 true},
        BadInput{"BadLanguage",
                 TownText(),
                 ".osm",
                 {QStringLiteral("--lang-primary"), QStringLiteral("u k")},
                 false,
                 64,
                 "--lang-primary",
                 false},
        BadInput{"MissingMembers",
                 "<osm version='0.6'>" + StreetNodes + R"(
  <node id="3" lat="50.0001" lon="30.002"><tag k="highway" v="bus_stop"/><tag k="name" v="Є"/></node>
  <node id="4" lat="50.0001" lon="30.006"><tag k="highway" v="bus_stop"/><tag k="name" v="Ю"/></node>
  <relation id="20"><member type="node" ref="3" role="platform"/><member type="node" ref="99" role="platform"/>
    <member type="node" ref="4" role="platform"/>
    <member type="way" ref="98" role=""/><tag k="type" v="route"/><tag k="route" v="tram"/><tag k="ref" v="1"/></relation>
  <relation id="21"><member type="way" ref="97" role="outer"/><tag k="type" v="multipolygon"/><tag k="leisure" v="park"/></relation>
</osm>)",
                 ".osm",
                 {},
                 false,
                 0,
                 "3 members of relations are not in the file",
                 true,
                 1},
        BadInput{"UnclosedArea",
                 "<osm version='0.6'>" + StreetNodes + R"(
  <node id="4" lat="50.001" lon="30.0"/><node id="5" lat="50.001" lon="30.001"/><node id="6" lat="50.002" lon="30.001"/>
  <way id="11"><nd ref="4"/><nd ref="5"/><nd ref="6"/><tag k="leisure" v="park"/><tag k="name" v="Парк 'Дубки'"/></way>
</osm>)",
                 ".osm",
                 {},
                 false,
                 0,
                 "1 ways tagged as areas are not closed",
                 true}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST(OsmImportTest, AnExtractAcrossTwoUtmZonesKeepsTrueDistances)
{
    // 29.95 E and 30.05 E lie in UTM zones 35 and 36; a street along the parallel 50 N between
    // them is N cos(phi) dlambda long on the WGS84 ellipsoid, with N = a / sqrt(1 - e2 sin2 phi).
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("border.osm"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<osm version='0.6'>
  <node id="1" lat="50.0" lon="29.95"/><node id="2" lat="50.0" lon="30.05"/>
  <way id="10"><nd ref="1"/><nd ref="2"/><tag k="highway" v="primary"/><tag k="name" v="шосе Межове"/></way>
</osm>)");
    }
    const QString out = folder.filePath(QStringLiteral("border.fdb"));
    const ImportRun run = RunImport({input, QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << Hint(run).toStdString();
    test::LoadedDemoMap map(out);
    const QList<const TGisObject *> streets = ObjectsOfLayer(map.project, 6);
    ASSERT_EQ(streets.size(), 1);
    const TGisPointArray &p = streets.first()->Points();
    ASSERT_EQ(p.size(), 2u);
    // The WGS84 semi-major axis in metres and the squared eccentricity, with the latitude in
    // radians.
    const double a = 6378137.0, e2 = 0.00669437999014, phi = 50.0 * M_PI / 180;
    // N at 50° is about 6390.7 km; times cos 50° and 0.1° in radians it gives about 7169.5 m.
    const double expected =
        a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi)) * std::cos(phi) * (0.1 * M_PI / 180);
    // The straight distance between the two ends must match that length within 1 m.
    EXPECT_NEAR(std::hypot(p[1].Y - p[0].Y, p[1].X - p[0].X), expected, 1.0);
    EXPECT_NEAR(p[0].X, p[1].X, 1.0) << "the ends of a parallel lie level about the middle meridian";
}

// --- the round trip --------------------------------------------------------------------------

QString PointsText(const TGisPointArray &points)
{
    QString text;
    for (const TGisPoint &p : points)
        text += QStringLiteral("%1,%2 ").arg(p.Y, 0, 'f', 2).arg(p.X, 0, 'f', 2);
    return text;
}

// Every loaded object by layer, geometry (to the centimetre), names and street; the routes with
// their kind, number and stops.
QStringList MapSignature(const QString &file)
{
    test::LoadedDemoMap map(file);
    QStringList out;
    for (int i = 0; i < map.project.ObjectCount(); ++i) {
        const TGisObject *o = map.project.GetObject(i);
        if (!o)
            continue;
        const auto street = map.data.ReadStreetName(o->Code());
        // Layer, names, the Russian street name read for the object's code, and points; the code
        // itself is left out, so objects compare even if codes differ.
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(o->LayerCode())
                   .arg(Names(*o), street.nameRu, PointsText(o->Points()));
    }
    // Each route as its kind, number and stops in order, each stop by name and position.
    for (const MarshRec &route : map.transport.Marshes) {
        QString text = QStringLiteral("route %1 %2:")
                           .arg(map.transport.Kinds.value(route.KindIndex), route.Marsh->GetNumberText());
        for (int index : route.OstIdx) {
            const TGisObject *stop = map.transport.GetOst(index)->Ost;
            text += u' ' + Names(*stop) + u'@' + PointsText(stop->Points());
        }
        out << text;
    }
    // Sorting keeps load order out of the comparison.
    out.sort();
    return out;
}

// Every enterprise with its address, building, contacts, comment and rubrics.
QStringList DirectorySignature(const QString &file)
{
    db::Connection connection;
    test::ConnectTo(file)(connection);
    connection.open();
    // The directory is read directly from the file in a read, concurrency transaction.
    db::Transaction transaction(connection, {QStringLiteral("read"), QStringLiteral("concurrency")});
    transaction.start();
    db::Query q(connection, transaction);
    // The DATA row with code 2 holds the contacts table; with no such row an empty array is
    // decoded.
    q.setSql(QStringLiteral("select DA_VALUE from DATA where DA_CODE = 2"));
    q.open();
    const TContactsTable contacts(
        DecodeContactsTable(q.first() ? q.fieldByName(QStringLiteral("DA_VALUE")).asBytes() : QByteArray()));
    q.close();
    // One row per enterprise. Subselects add the building's tags with TA_CODE 12 joined by list(),
    // the building's minimum left and top, the list comment, and the rubrics as 'owner|name'
    // joined by ';'. For a rubric with no owner, the owner part is empty.
    q.setSql(QStringLiteral(
        "select p.GIS_PRED_CODE, p.PRED_NAME, p.ADRESS, p.ADRESS_UKR, p.DOM, p.KORP, p.KV, p.POST_INDEX, "
        "(select list(t.TA_VALUE) from OBJ_TAGS t where t.OBJ_CODE = p.DOM_CODE and t.TA_CODE = 12) as "
        "HOUSE, "
        "(select o.OBJ_MIN_LEFT || ',' || o.OBJ_MIN_TOP from OBJECTS o where o.OBJ_CODE = p.DOM_CODE) as "
        "PLACE, "
        "(select i.COMMENT_IN_LIST from PRED_INFO i where i.GIS_PRED_CODE = p.GIS_PRED_CODE) as COMMENT, "
        "(select list(coalesce(o.RUB_NAME || '|', '') || r.RUB_NAME, ';') from PRED_RUBS l "
        "   join RUB_SPR r on r.RUB_CODE = l.RUB_CODE left join RUB_SPR o on o.RUB_CODE = r.RUB_OWNER "
        "   where l.GIS_PRED_CODE = p.GIS_PRED_CODE) as RUBRICS "
        "from PRED_SPR p"));
    q.open();
    QStringList out;
    // Rows are read from first() until next() fails or the query is at its end.
    for (bool ok = q.first(); ok && !q.eof(); ok = q.next()) {
        QString row;
        for (const char *f : {"PRED_NAME", "ADRESS", "ADRESS_UKR", "DOM", "KORP", "KV", "POST_INDEX", "HOUSE",
                              "PLACE", "COMMENT", "RUBRICS"})
            row += q.fieldByName(QString::fromLatin1(f)).asString() + u'|';
        // Contacts are appended only for enterprises that have an entry in the contacts table.
        if (const PFEWrec *c =
                contacts.Find(static_cast<int>(q.fieldByName(QStringLiteral("GIS_PRED_CODE")).asInt())))
            row += c->Phone + u'|' + c->Fax + u'|' + c->EMail + u'|' + c->Web;
        out << row;
    }
    q.close();
    transaction.commit();
    connection.close();
    out.sort();
    return out;
}

void ExpectSameLists(const QStringList &before, const QStringList &after, const char *what)
{
    // Reports a size difference, then only the first differing row, so shifted rows give one
    // readable failure instead of hundreds.
    EXPECT_EQ(before.size(), after.size()) << what;
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            ADD_FAILURE() << what << " differ first at " << i << ":\n  " << before[i].toStdString() << "\n  "
                          << after[i].toStdString();
            return;
        }
    }
}

TEST(OsmRoundTripTest, TheSmallDemoCityComesBackTheSame)
{
    QTemporaryDir folder;
    const QString osm = folder.filePath(QStringLiteral("city.osm"));
    const QString back = folder.filePath(QStringLiteral("back.fdb"));
    // Exports the small demo city to an OSM file.
    const test::CliRun exported = RunCli({QStringLiteral("export-osm"), QStringLiteral("--db"),
                                          test::SmallDemoCityFile(), QStringLiteral("--out"), osm});
    ASSERT_EQ(exported.exitCode, 0) << exported.errorText.toStdString();
    const QByteArray written = [&] {
        QFile file(osm);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A second export to the same path without --force must fail with exit code 1 and leave the
    // file byte for byte as the first export wrote it.
    const test::CliRun again = RunCli({QStringLiteral("export-osm"), QStringLiteral("--db"),
                                       test::SmallDemoCityFile(), QStringLiteral("--out"), osm});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errorText.contains(QStringLiteral("use --force"))) << again.errorText.toStdString();
    QFile file(osm);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written) << "an existing file stays as it was";
    const ImportRun imported = RunImport({osm, QStringLiteral("--out"), back});
    ASSERT_EQ(imported.exitCode, 0) << Hint(imported).toStdString();

    // Streets, houses with their streets, areas, stops and routes with their stops in order, each
    // point where it was (the map unit is a metre; a centimetre off would show in the text).
    const QStringList mapBefore = MapSignature(test::SmallDemoCityFile());
    // The lower bounds keep two empty lists from passing as equal.
    ASSERT_GT(mapBefore.size(), 500);
    ExpectSameLists(mapBefore, MapSignature(back), "map objects");
    // Enterprises with their addresses, buildings, contacts, comments and rubrics.
    const QStringList directoryBefore = DirectorySignature(test::SmallDemoCityFile());
    ASSERT_GT(directoryBefore.size(), 100);
    ExpectSameLists(directoryBefore, DirectorySignature(back), "enterprises");

    // The search page finds the same rows in both, in the order of the rows' codes where the
    // mode does not sort by name. (Not the rubric mode: rubrics without an enterprise have no place
    // in an OSM file, so only the rubrics in use come back.)
    for (const QStringList &search : {
             QStringList{QStringLiteral("--mode"), QStringLiteral("street"), QStringLiteral("ов")},
             QStringList{QStringLiteral("--mode"), QStringLiteral("house"), QStringLiteral("--house"),
                         QStringLiteral("1"), QStringLiteral("а")},
             QStringList{QStringLiteral("--mode"), QStringLiteral("name"), QStringLiteral("а")},
         }) {
        QStringList before = SearchRows(test::SmallDemoCityFile(), search);
        QStringList after = SearchRows(back, search);
        // Both lists are sorted before comparing, so only the set of rows counts, not their order.
        before.sort();
        after.sort();
        // A search that finds nothing in the source would prove nothing.
        EXPECT_FALSE(before.isEmpty()) << search.join(u' ').toStdString();
        EXPECT_EQ(before, after) << search.join(u' ').toStdString();
    }
}

TEST(OsmRoundTripTest, AnAreaLongerThanOneWayComesBackAsItWas)
{
    // OSM ways end at 2000 nodes: a lake of 2500 points goes out as a multipolygon of two ways and
    // must come back with its points in their order, from the same first point.
    QTemporaryDir folder;
    const QString city = folder.filePath(QStringLiteral("lake.fdb"));
    // A model with one water object and nothing else; the grid origin is set because the writer
    // turns model points into grid points.
    gencity::CityModel model;
    model.gridOrigin = QPoint(6320000, 5542500);
    gencity::MapObject lake;
    lake.layer = gencity::Layer::Water;
    for (int i = 0; i < 2500; ++i) {
        // 2500 points on a ring whose radius swings between 840 and 960 over seven lobes, so the
        // outline is no plain circle.
        const double a = 2 * M_PI * i / 2500, r = 900 + 60 * std::sin(7 * a);
        lake.points.append(QPointF(r * std::cos(a), r * std::sin(a)));
    }
    lake.setTag(gencity::Tag::NameUk, QStringLiteral("Озеро"));
    model.objects.append(lake);
    {
        // The city starts as a copy of the schema database; the writer's connection is closed
        // before the export reads the file.
        test::TempDatabase::CopySchemaDatabaseTo(city);
        db::Connection connection;
        test::ConnectTo(city)(connection);
        connection.open();
        gencity::DatabaseWriter(model).write(connection);
        connection.close();
    }
    const QString osm = folder.filePath(QStringLiteral("lake.osm"));
    const QString back = folder.filePath(QStringLiteral("back.fdb"));
    const test::CliRun exported =
        RunCli({QStringLiteral("export-osm"), QStringLiteral("--db"), city, QStringLiteral("--out"), osm});
    ASSERT_EQ(exported.exitCode, 0) << exported.errorText.toStdString();
    {
        QFile file(osm);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("<tag k=\"type\" v=\"multipolygon\"/>")) << "the lake is a multipolygon";
        // Exactly two ways: the lake's points split across two, with no other way in the file.
        EXPECT_EQ(text.count("<way "), 2);
    }
    const ImportRun imported = RunImport({osm, QStringLiteral("--out"), back});
    ASSERT_EQ(imported.exitCode, 0) << Hint(imported).toStdString();
    // The area rebuilt from its two ways must come out closed, with no warning about it.
    EXPECT_FALSE(imported.errorText.contains(QStringLiteral("not closed")))
        << imported.errorText.toStdString();

    test::LoadedDemoMap before(city), after(back);
    const QList<const TGisObject *> a = ObjectsOfLayer(before.project, gencity::Layer::Water);
    const QList<const TGisObject *> b = ObjectsOfLayer(after.project, gencity::Layer::Water);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    // More than 2000 points, so the source lake really needs two ways.
    EXPECT_GT(a.first()->Points().size(), 2000u);
    // Equal texts mean the same points in the same order from the same first point, to two
    // decimals.
    EXPECT_EQ(PointsText(b.first()->Points()), PointsText(a.first()->Points()));
}

} // namespace
