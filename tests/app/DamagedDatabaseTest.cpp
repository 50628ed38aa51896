// The real program on a damaged city database: cut short, a page overwritten with zeros, a table
// missing. What the user owns (settings, notes, placemarks) stays byte for byte; a database that
// cannot be read ends the start quietly with a message naming the file; a database of which only
// a part fails leaves the program running.

#include "db/Connection.h"
#include "tests/support/SmallCity.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/XProgram.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

using test::XDisplay;
using test::XProgram;
using test::XProgramFolder;

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct Damage
{
    const char *name;
    std::function<void(const QString &file)> apply;
    bool keepsRunning; // only a part of the program fails
};

constexpr qsizetype PageSize = 8192;

const Damage Damages[] = {
    {"CutShort",
     [](const QString &file) {
         QFile database(file);
         ASSERT_TRUE(database.resize(database.size() * 2 / 5));
     },
     false},
    {"HeaderPageZeroed",
     [](const QString &file) {
         QByteArray bytes = FileBytes(file);
         bytes.replace(0, PageSize, QByteArray(PageSize, '\0'));
         WriteFileBytes(file, bytes);
     },
     false},
    {"MiddlePageZeroed",
     [](const QString &file) {
         QByteArray bytes = FileBytes(file);
         const qsizetype page = bytes.size() / PageSize / 2;
         bytes.replace(page * PageSize, PageSize, QByteArray(PageSize, '\0'));
         WriteFileBytes(file, bytes);
     },
     false},
    {"DirectoryTableMissing",
     [](const QString &file) {
         db::Connection connection;
         test::ConnectTo(file)(connection);
         connection.open();
         connection.executeImmediate(QStringLiteral("drop table PRED_INFO"));
         connection.close();
     },
     true},
};

class DamagedDatabaseTest : public ::testing::TestWithParam<Damage>
{};

TEST_P(DamagedDatabaseTest, TellsTheFileTouchesNothingOfTheUsers)
{
    QTemporaryDir folder;
    const QString city = folder.filePath(QStringLiteral("vgrad_gis.fdb"));
    const QString made = test::MakeSmallCity(city);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    GetParam().apply(city);

    XDisplay display;
    const QString started = display.Start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    XProgramFolder programFolder;
    programFolder.WriteSettings(QStringLiteral("DBNAME=%1\nMainTop=10\nSAVESIGNS=1\n").arg(city));
    const QByteArray notes("*;1858823547;-620143779;1411271552;-1119186838;2030140226;\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    const QByteArray signs("3;1000;2000;\xcc\xe5\xf1\xf2\xee\r\n");
    WriteFileBytes(programFolder.Path() + QStringLiteral("/notes.txt"), notes);
    WriteFileBytes(programFolder.Path() + QStringLiteral("/signs.txt"), signs);
    const QByteArray settings = FileBytes(programFolder.SettingsFile());

    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    if (GetParam().keepsRunning) {
        ASSERT_TRUE(program.ConfirmStartup()) << program.ErrorOutput().toStdString();
        ::kill(static_cast<pid_t>(program.Process().processId()), SIGTERM);
        EXPECT_EQ(program.WaitForExit(60000), 0);
    } else {
        EXPECT_EQ(program.WaitForExit(120000), 0);
        EXPECT_TRUE(program.VisibleWindows(XProgram::MainCaption).isEmpty());
        const QString log = program.ErrorOutput();
        EXPECT_TRUE(log.contains(QStringLiteral("запуск не удался"))) << log.toStdString();
        EXPECT_TRUE(log.contains(city)) << log.toStdString();
        EXPECT_EQ(FileBytes(programFolder.SettingsFile()), settings);
    }
    std::fprintf(stderr, "LOG %s: %s\n", GetParam().name, qPrintable(program.ErrorOutput()));
    EXPECT_EQ(FileBytes(programFolder.Path() + QStringLiteral("/notes.txt")), notes);
    EXPECT_EQ(FileBytes(programFolder.Path() + QStringLiteral("/signs.txt")), signs);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabaseTest, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

} // namespace
