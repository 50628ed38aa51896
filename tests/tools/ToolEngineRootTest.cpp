// The tools find the embedded engine's root in the current folder first, then in their own folder,
// so they work when started from any folder, also while the program has the database open.

#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int exitCode = -1;
    QString output;
};

// Runs program in folder with no FIREBIRD of its own, so that only the tool's lookup decides.
Outcome RunIn(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FIREBIRD"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(300000)) << process.errorString().toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class ToolEngineRootTest : public test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(elsewhere.isValid());
    }

    QTemporaryDir programFolder; // the tools and their engine root
    QTemporaryDir elsewhere;     // a folder without one, to start them from
};

TEST_F(ToolEngineRootTest, CliFromAnotherFolderReadsADatabaseThatIsOpenElsewhere)
{
    test::MapDatabaseBuilder city;
    city.AddLayer(30, 1, 1);
    city.AddObject(11, 30, {{800, 200}, {800, 220}, {780, 220}});
    city.Write(db.connection()); // and this process keeps it open

    const QString cli = test::CopyExecutable(QStringLiteral(ORIENTIR_BINARY_DIR "/tools/cli/orientir-cli"),
                                             programFolder.path());
    ASSERT_TRUE(test::MakeEngineRoot(programFolder.path(), test::SharedEngineConf));

    const Outcome outcome =
        RunIn(elsewhere.path(), cli, {QStringLiteral("dump"), QStringLiteral("--db"), db.path()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\"objects\":1"))) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\"points\":[[800,200],[800,220],[780,220]]")))
        << outcome.output.toStdString();
}

TEST_F(ToolEngineRootTest, GeneratorPrefersTheRootOfTheCurrentFolder)
{
    // The root of the current folder lets databases be made in one folder only; the program
    // folder's root lets them be made anywhere. Which one the generator used shows in what it may
    // write.
    const QString generator = test::CopyExecutable(
        QStringLiteral(ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity"), programFolder.path());
    ASSERT_TRUE(test::MakeEngineRoot(programFolder.path(), test::SharedEngineConf));
    QTemporaryDir allowed;
    ASSERT_TRUE(allowed.isValid());
    ASSERT_TRUE(test::MakeEngineRoot(elsewhere.path(), test::SharedEngineConf + "DatabaseAccess = Restrict " +
                                                           QFile::encodeName(allowed.path()) + "\n"));

    const QString refused = QDir(elsewhere.path()).filePath(QStringLiteral("city.fdb"));
    Outcome outcome =
        RunIn(elsewhere.path(), generator,
              {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"), refused});
    EXPECT_NE(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));

    const QString made = QDir(allowed.path()).filePath(QStringLiteral("city.fdb"));
    outcome = RunIn(elsewhere.path(), generator,
                    {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"), made});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(made));

    // Started from a folder without a root, it uses its own folder's; here that one is the strict one.
    QFile conf(QDir(programFolder.path()).filePath(QStringLiteral("intl/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(test::SharedEngineConf + "DatabaseAccess = Restrict " + QFile::encodeName(allowed.path()) +
               "\n");
    conf.close();
    QTemporaryDir plain;
    ASSERT_TRUE(plain.isValid());
    const QString outside = QDir(plain.path()).filePath(QStringLiteral("city.fdb"));
    outcome = RunIn(plain.path(), generator,
                    {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"), outside});
    EXPECT_NE(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside));
}

} // namespace
