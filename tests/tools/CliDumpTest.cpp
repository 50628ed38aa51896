/*
 * Runs the built orientir-cli tool's dump command against real database files and checks its exit
 * code, its standard output and its error text. For each test, SetUp copies the schema database
 * into a temporary folder, Write fills it through MapDatabaseBuilder, and RunTool starts the tool
 * as a child process. SetUp must come before Write, because Write opens the file that SetUp
 * copied. Each output line is one JSON object, and the tests compare some lines byte for byte and
 * parse others with Json.
 */
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using test::MapDatabaseBuilder;

// The executable in the build tree; SetUp stops the test when it is missing or not executable.
QString ToolPath()
{
    return QStringLiteral(ORIENTIR_BINARY_DIR "/tools/cli/orientir-cli");
}

// exitCode stays -1 unless the tool exited normally, so a crash never passes for status 0.
struct RunResult
{
    int exitCode = -1;
    QList<QByteArray> lines;
    QString errorText;
};

// Waits up to two minutes; on a timeout it adds a failure but still builds the result from
// whatever output exists.
RunResult RunTool(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
    RunResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray out = process.readAllStandardOutput();
    // Empty pieces are dropped, including the one after the final newline, so lines[0] is always
    // the first printed line.
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            result.lines.append(line);
    }
    result.errorText = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A line that is not valid JSON adds a failure and yields an empty object, so the checks that
// follow fail instead of crashing.
QJsonObject Json(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

class CliDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(ToolPath()).isExecutable()) << "build orientir-cli first";
        ASSERT_TRUE(folder.isValid());
        databaseFile = folder.filePath(QStringLiteral("city.fdb"));
        // Every test starts from its own copy, so no data is shared between tests.
        test::TempDatabase::CopySchemaDatabaseTo(databaseFile);
    }

    // Connects as SYSDBA and closes again before the tool runs, so the two processes never hold
    // the file at the same time.
    void Write(const MapDatabaseBuilder &builder)
    {
        db::Connection connection;
        connection.setDatabaseName(databaseFile);
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        connection.open();
        builder.Write(connection);
        connection.close();
    }

    QTemporaryDir folder;
    QString databaseFile;
};

// The base rectangle comes back unchanged as "base" in the summary. Each layer comes back as
// [layer, third AddLayer value, object count], e.g. layer 36 gives [36,14,2] for routes 900 and
// 901. That third value also shows as each object's "gpt".
MapDatabaseBuilder SmallCity()
{
    MapDatabaseBuilder city({100, 900, 500, 300});
    city.AddLayer(6, 1, 9);
    city.AddLayer(30, 2, 1);
    city.AddLayer(36, 3, 14);
    city.AddLayer(37, 4, 15);
    city.AddObject(20, 6, {{600, 150}, {600, 450}});
    // A closed outline whose last point repeats the first; the dump prints only the first three
    // points.
    city.AddObject(11, 30, {{800, 200}, {800, 220}, {780, 220}, {800, 200}});
    city.AddObject(5, 8, {{800, 200}}); // a layer that is not loaded
    city.AddObject(801, 37, {{700, 300}});
    city.AddObject(802, 37, {{650, 300}});
    city.AddObject(900, 36, {{700, 300}, {650, 300}});
    city.AddObject(901, 36, {{700, 300}, {650, 300}});
    // Kind and number are printed trimmed, so " 3 " comes out as "3".
    city.AddTag(900, 19, QStringLiteral("трамвай "));
    city.AddTag(900, 18, QStringLiteral("12"));
    city.AddTag(901, 19, QStringLiteral("Трамвай"));
    city.AddTag(901, 18, QStringLiteral(" 3 "));
    // Object 777 does not exist, so route 900's stops come out as [802, 801]: the missing stop is
    // dropped and the others keep the order they were linked in.
    city.AddLink(1, 900, 802);
    city.AddLink(1, 900, 777);
    city.AddLink(1, 900, 801);
    return city;
}

TEST_F(CliDumpTest, PrintsTheSummaryEveryObjectAndEveryRoute)
{
    Write(SmallCity());
    const RunResult result =
        RunTool(ToolPath(), {QStringLiteral("dump"), QStringLiteral("--db"), databaseFile},
                QStringLiteral(ORIENTIR_BINARY_DIR));
    ASSERT_EQ(result.exitCode, 0) << result.errorText.toStdString();
    // One summary line, six objects (the seven added minus the one on layer 8), and two routes.
    ASSERT_EQ(result.lines.size(), 1 + 6 + 2);

    EXPECT_EQ(result.lines[0],
              QByteArray("{\"objects\":6,\"extent\":[800,150,600,450],\"base\":[100,900,500,300],"
                         "\"layers\":[[6,9,1],[30,1,1],[36,14,2],[37,15,2]]}"));
    EXPECT_EQ(result.lines[1],
              QByteArray("{\"i\":0,\"code\":20,\"layer\":6,\"class\":\"TGisUlica\",\"gpt\":9,"
                         "\"points\":[[600,150],[600,450]]}"));
    EXPECT_EQ(result.lines[2],
              QByteArray("{\"i\":1,\"code\":11,\"layer\":30,\"class\":\"TGisZdanie\",\"gpt\":1,"
                         "\"points\":[[800,200],[800,220],[780,220]]}"));
    // Objects are listed by class, not in the order they were added: stops 801 and 802 were added
    // before routes 900 and 901 but are printed after them.
    const char *classes[] = {"TGisUlica", "TGisZdanie", "TGisMarsh", "TGisMarsh", "TGisOst", "TGisOst"};
    const int codes[] = {20, 11, 900, 901, 801, 802};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject object = Json(result.lines[1 + i]);
        EXPECT_EQ(object.value(QStringLiteral("i")).toInt(), i);
        EXPECT_EQ(object.value(QStringLiteral("code")).toInt(), codes[i]);
        EXPECT_EQ(object.value(QStringLiteral("class")).toString(), QLatin1StringView(classes[i]));
    }

    // Routes by kind text ("Т" before "т"), then number; both under the kind "Трамвай".
    const QJsonObject first = Json(result.lines[7]);
    EXPECT_EQ(first.value(QStringLiteral("route")).toInt(), 901);
    EXPECT_EQ(first.value(QStringLiteral("kind")).toString(), QStringLiteral("Трамвай"));
    EXPECT_EQ(first.value(QStringLiteral("number")).toString(), QStringLiteral("3"));
    EXPECT_TRUE(first.value(QStringLiteral("stops")).toArray().isEmpty());
    const QJsonObject second = Json(result.lines[8]);
    EXPECT_EQ(second.value(QStringLiteral("route")).toInt(), 900);
    EXPECT_EQ(second.value(QStringLiteral("kind")).toString(), QStringLiteral("Трамвай"));
    EXPECT_EQ(second.value(QStringLiteral("number")).toString(), QStringLiteral("12"));
    EXPECT_EQ(second.value(QStringLiteral("stops")).toArray(), (QJsonArray{802, 801}));
}

TEST_F(CliDumpTest, ALoadErrorPrintsWhatWasReadThenTheError)
{
    MapDatabaseBuilder city;
    city.AddObject(1, 30, {{800, 200}, {800, 300}});
    city.AddObject(2, 30, {{700, 200}, {700, 300}});
    // A row the loader cannot read: the summary counts only the two objects before it, object 5000
    // is never printed, and the last line carries the error naming 4711.
    city.AddObjectRow(4711, 30, 1000000, 10);
    city.AddObject(5000, 30, {{600, 200}, {600, 300}});
    Write(city);
    const RunResult result =
        RunTool(ToolPath(), {QStringLiteral("dump"), QStringLiteral("--db=") + databaseFile},
                QStringLiteral(ORIENTIR_BINARY_DIR));
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(result.lines.size(), 1 + 2 + 1);
    EXPECT_EQ(Json(result.lines[0]).value(QStringLiteral("objects")).toInt(), 2);
    EXPECT_EQ(Json(result.lines[2]).value(QStringLiteral("code")).toInt(), 2);
    const QString error = Json(result.lines[3]).value(QStringLiteral("error")).toString();
    EXPECT_TRUE(error.contains(QStringLiteral("4711"))) << error.toStdString();
}

TEST_F(CliDumpTest, AMissingDatabaseIsReportedWithStatusTwo)
{
    const QString missing = folder.filePath(QStringLiteral("nothing-here.fdb"));
    const RunResult result = RunTool(ToolPath(), {QStringLiteral("dump"), QStringLiteral("--db"), missing},
                                     QStringLiteral(ORIENTIR_BINARY_DIR));
    // Status 2 with nothing on standard output; the missing path appears in the error text.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_TRUE(result.errorText.contains(missing)) << result.errorText.toStdString();
}

TEST_F(CliDumpTest, WithoutAnOptionTheSettingsBesideTheToolNameTheDatabase)
{
    Write(SmallCity());
    // A copy of the tool in a folder of its own, with its settings file beside it.
    const QString tool = folder.filePath(QStringLiteral("orientir-cli"));
    ASSERT_TRUE(QFile::copy(ToolPath(), tool));
    QFile settings(tool + QStringLiteral(".ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The tool reads the settings file named after itself plus ".ini", taking DBNAME from its
    // [COMMON] section.
    settings.write("[COMMON]\r\nDBNAME=" + QFile::encodeName(databaseFile) + "\r\n");
    settings.close();

    const RunResult result = RunTool(tool, {QStringLiteral("dump")}, folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.errorText.toStdString();
    // The same nine lines as the first test, since the same city is written.
    EXPECT_EQ(result.lines.size(), 9);

    // Without settings the default database of the current folder is used, and it is missing here.
    ASSERT_TRUE(QFile::remove(tool + QStringLiteral(".ini")));
    const RunResult fallback = RunTool(tool, {QStringLiteral("dump")}, folder.path());
    EXPECT_EQ(fallback.exitCode, 2);
    EXPECT_TRUE(fallback.errorText.contains(QStringLiteral("intl/vgrad_gis.fdb")))
        << fallback.errorText.toStdString();
}

TEST_F(CliDumpTest, UnknownCommandsAndOptionsAreUsageErrors)
{
    const RunResult unknown =
        RunTool(ToolPath(), {QStringLiteral("frobnicate")}, QStringLiteral(ORIENTIR_BINARY_DIR));
    // Usage errors end with status 64, and the message mentions the dump command.
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_TRUE(unknown.errorText.contains(QStringLiteral("dump")));
    const RunResult option =
        RunTool(ToolPath(), {QStringLiteral("dump"), QStringLiteral("--nope"), QStringLiteral("1")},
                QStringLiteral(ORIENTIR_BINARY_DIR));
    EXPECT_EQ(option.exitCode, 64);
    // "--db" as the last argument, with no value after it, is a usage error as well.
    const RunResult noValue = RunTool(ToolPath(), {QStringLiteral("dump"), QStringLiteral("--db")},
                                      QStringLiteral(ORIENTIR_BINARY_DIR));
    EXPECT_EQ(noValue.exitCode, 64);
}

} // namespace
