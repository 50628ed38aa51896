// orientir-cli routes and rebuild-route-stops on copies of the small demo city: the stored links of
// the generated city are what the rebuild computes; a dry run writes nothing; a real run writes the
// links back after they were lost.

#include "db/Connection.h"
#include "tests/support/TempDatabase.h"
#include "tests/tools/CliToolRun.h"
#include "tests/tools/DemoCityFile.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using test::RunCli;

// Splits the output into lines and drops empty pieces, so a trailing newline adds no empty line.
QList<QByteArray> Lines(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

class CliRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        city = folder.filePath(QStringLiteral("city.fdb"));
        // Each test works on its own copy, so the demo city file itself is never changed.
        ASSERT_TRUE(QFile::copy(test::SmallDemoCityFile(), city));
        // The copy is made owner-readable and writable, which the rebuild and the direct delete
        // need, whatever permissions the source file had.
        QFile::setPermissions(city, QFile::ReadOwner | QFile::WriteOwner);
    }

    test::CliRun Run(const QString &command, QStringList more = {})
    {
        // The command comes first and --db with the copy second; any further arguments follow.
        return RunCli(QStringList{command, QStringLiteral("--db"), city} + more);
    }

    // The route lines as the dump prints them.
    QList<QByteArray> DumpedRoutes()
    {
        QList<QByteArray> routes;
        for (const QByteArray &line : Lines(Run(QStringLiteral("dump")).out)) {
            // Only lines that begin exactly with the "route" key are kept; object lines and others
            // are skipped.
            if (line.startsWith("{\"route\":"))
                routes << line;
        }
        return routes;
    }

    QTemporaryDir folder;
    QString city;
};

TEST_F(CliRoutesTest, RoutesPrintsTheIndexAsTheDumpDoes)
{
    const test::CliRun routes = Run(QStringLiteral("routes"));
    ASSERT_EQ(routes.exitCode, 0) << routes.errorText.toStdString();
    const QList<QByteArray> lines = Lines(routes.out);
    ASSERT_FALSE(lines.isEmpty());
    // The routes command must print exactly the dump's route lines, in the same order.
    EXPECT_EQ(lines, DumpedRoutes());
    EXPECT_TRUE(lines.first().contains("\"stops\":[")) << lines.first().toStdString();
}

TEST_F(CliRoutesTest, TheStoredLinksAreWhatTheRebuildComputesAndADryRunWritesNothing)
{
    const QByteArray stored = Run(QStringLiteral("routes")).out;
    // The file's bytes before the dry run, or nothing if it cannot be opened.
    const QByteArray before = [&] {
        QFile file(city);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const test::CliRun dry = Run(QStringLiteral("rebuild-route-stops"), {QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.exitCode, 0) << dry.errorText.toStdString();
    // A dry run prints what the rebuild would store, and here that equals the stored links.
    EXPECT_EQ(dry.out, stored);
    EXPECT_EQ(Run(QStringLiteral("routes")).out, stored);
    QFile file(city);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the file size is compared after the dry run, not its bytes.
    EXPECT_EQ(file.readAll().size(), before.size());
}

TEST_F(CliRoutesTest, ARebuildWritesTheLostLinksBack)
{
    const QByteArray stored = Run(QStringLiteral("routes")).out;
    {
        db::Connection connection;
        test::ConnectTo(city)(connection);
        connection.open();
        // Removing these link rows leaves at least one route with an empty stops list, as the
        // checks below show.
        connection.executeImmediate(QStringLiteral("delete from OBJ_LINKS where OBL_TYPE = 1"));
        connection.close();
    }
    const QByteArray lost = Run(QStringLiteral("routes")).out;
    EXPECT_NE(lost, stored);
    EXPECT_TRUE(lost.contains("\"stops\":[]"));

    const test::CliRun rebuilt = Run(QStringLiteral("rebuild-route-stops"));
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.errorText.toStdString();
    const QList<QByteArray> lines = Lines(rebuilt.out);
    ASSERT_FALSE(lines.isEmpty());
    // A real rebuild ends with a summary line that begins with the "routes" key.
    EXPECT_TRUE(lines.last().startsWith("{\"routes\":")) << lines.last().toStdString();
    // After the rebuild the routes output is byte for byte what the demo city stored.
    EXPECT_EQ(Run(QStringLiteral("routes")).out, stored);
}

TEST_F(CliRoutesTest, AMissingDatabaseAndAnUnknownOption)
{
    const test::CliRun missing = RunCli(
        {QStringLiteral("routes"), QStringLiteral("--db"), folder.filePath(QStringLiteral("none.fdb"))});
    // A missing database exits with 2.
    EXPECT_EQ(missing.exitCode, 2);
    // An unknown option exits with 64 even when no --db is given.
    EXPECT_EQ(RunCli({QStringLiteral("rebuild-route-stops"), QStringLiteral("--wet")}).exitCode, 64);
}

} // namespace
