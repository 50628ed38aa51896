/*
 * Runs the built orientir-gencity program as a child process, with its standard output and error
 * read as one text. A parameterised suite feeds it bad argument sets and expects a nonzero exit, a
 * given phrase in the output and no city file in a fresh temporary folder. A second test writes a
 * city, checks that no ".part" file is left, and shows that an existing file is kept unless
 * --force is given and then replaced.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int exitCode = -1;
    QString output;
};

// A missing binary is reported but the run still goes ahead, so the test also fails on its
// outcome; a crash gives exit code -1, and the waiting limit is 120 seconds.
Outcome runGenerator(const QStringList &arguments)
{
    const QString program = QStringLiteral(ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity");
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << "build orientir-gencity first";
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// name becomes the suffix of each test through the name generator of the instantiation, so it must
// be unique and a valid identifier.
struct BadCall
{
    const char *name;
    QStringList arguments;
    const char *message;
};

class GenCityCommandLine : public ::testing::TestWithParam<BadCall>
{
};

TEST_P(GenCityCommandLine, RefusesWithAMessageAndAFailureStatus)
{
    QTemporaryDir dir;
    QStringList arguments = GetParam().arguments;
    // Every "DIR" in the arguments becomes the fresh temporary folder; "DIR/city.fdb", for
    // example, becomes a path inside it, and the last check looks at that same path.
    arguments.replaceInStrings(QStringLiteral("DIR"), dir.path());
    const Outcome outcome = runGenerator(arguments);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.contains(QString::fromUtf8(GetParam().message)))
        << outcome.output.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("city.fdb"))));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GenCityCommandLine,
    ::testing::Values(
        BadCall{"noOutput", {QStringLiteral("--size"), QStringLiteral("small")}, "no output file"},
        BadCall{"unknownSize",
                {QStringLiteral("--size"), QStringLiteral("huge"), QStringLiteral("--out"),
                 QStringLiteral("DIR/city.fdb")},
                "unknown size"},
        BadCall{"badSeed",
                {QStringLiteral("--seed"), QStringLiteral("-3"), QStringLiteral("--out"),
                 QStringLiteral("DIR/city.fdb")},
                "seed"},
        BadCall{"missingFolder",
                {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"),
                 QStringLiteral("DIR/nowhere/city.fdb")},
                "does not exist"},
        BadCall{"strayArgument", {QStringLiteral("city.fdb")}, "unexpected argument"}),
    [](const ::testing::TestParamInfo<BadCall> &info) { return std::string(info.param.name); });

// Writing with the same arguments twice must fail the second time and name --force in its message,
// leaving the file as it was; only the forced run replaces it.
TEST(GenCityCommandLineFile, WritesTheCityOnceAndReplacesItOnlyWhenForced)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("city.fdb"));
    const QStringList arguments{QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--seed"),
                                QStringLiteral("3"),      QStringLiteral("--out"), file};
    const Outcome first = runGenerator(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    const qint64 size = QFile(file).size();

    // An existing city stays untouched without --force.
    QFile::resize(file, size + 1);
    const Outcome again = runGenerator(arguments);
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains(QStringLiteral("--force"))) << again.output.toStdString();
    EXPECT_EQ(QFile(file).size(), size + 1);

    const Outcome forced = runGenerator(arguments + QStringList{QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << forced.output.toStdString();
    EXPECT_NE(QFile(file).size(), size + 1);
}

} // namespace
