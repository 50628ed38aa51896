// The real program on a damaged city database: cut short, a page overwritten with zeros, a table
// missing. A database the engine cannot open ends the start quietly with the start-up log naming
// the file. One that opens but fails while the window is made shows the engine's message (which
// names the file) in an error box, the window opens half built and closes normally. Either way the
// user's last view, notes and placemarks stay as they were.

#include "app/SplashForm.h"
#include "db/Connection.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/SmallCity.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/XProgram.h"

#include <QDeadlineTimer>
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

enum class Outcome {
    QuietEnd, // the database does not open: no window, the start-up log names the file
    ErrorBox, // a creation step fails: an error box naming the file, then the window
};

struct Damage
{
    const char *name;
    std::function<void(const QString &file)> apply;
    Outcome outcome;
};

constexpr qsizetype PageSize = 8192;

const Damage Damages[] = {
    {"CutShort",
     [](const QString &file) {
         QFile database(file);
         ASSERT_TRUE(database.resize(database.size() * 2 / 5));
     },
     Outcome::ErrorBox},
    {"HeaderPageZeroed",
     [](const QString &file) {
         QByteArray bytes = FileBytes(file);
         bytes.replace(0, PageSize, QByteArray(PageSize, '\0'));
         WriteFileBytes(file, bytes);
     },
     Outcome::QuietEnd},
    {"MiddlePageZeroed",
     [](const QString &file) {
         QByteArray bytes = FileBytes(file);
         const qsizetype page = bytes.size() / PageSize / 2;
         bytes.replace(page * PageSize, PageSize, QByteArray(PageSize, '\0'));
         WriteFileBytes(file, bytes);
     },
     Outcome::ErrorBox},
    {"DirectoryTableMissing",
     [](const QString &file) {
         db::Connection connection;
         test::ConnectTo(file)(connection);
         connection.open();
         connection.executeImmediate(QStringLiteral("drop table PRED_INFO"));
         connection.close();
     },
     Outcome::ErrorBox},
};

// Waits for an error box, confirming the start-up window on the way (Enter does nothing while it
// loads); the box's window, or empty when none came. The box carries the program's name alone, as
// the start-up window may too, which is the taller one.
QString WaitForErrorBox(XProgram &program)
{
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && program.IsRunning()) {
        for (const QString &window : program.VisibleWindows(QStringLiteral("^ГИС Верхнеград$"))) {
            const QSize size = program.WindowSize(window);
            if (!size.isEmpty() && size.height() < TSplashForm::ClientHeight)
                return window;
        }
        for (const QString &window : program.VisibleWindows()) {
            if (program.WindowSize(window).height() >= TSplashForm::ClientHeight)
                program.PressKey(window, QStringLiteral("Return"));
        }
        program.Process().waitForFinished(300);
    }
    return QString();
}

class DamagedDatabaseTest : public ::testing::TestWithParam<Damage>
{
};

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
    const QString lastView = QStringLiteral("*;1858823547;-620143779;1411271552;-1119186838;2030140226;");
    programFolder.WriteSettings(QStringLiteral("DBNAME=%1\nINFO=%2\nSAVESIGNS=1\n").arg(city, lastView));
    const QByteArray notes(
        "*;1858823547;-620143779;1411271552;-1119186838;2030140226;\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    const QByteArray signs("3;1000;2000;\xcc\xe5\xf1\xf2\xee\r\n");
    WriteFileBytes(programFolder.Path() + QStringLiteral("/notes.txt"), notes);
    WriteFileBytes(programFolder.Path() + QStringLiteral("/signs.txt"), signs);
    const QByteArray settings = FileBytes(programFolder.SettingsFile());

    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    switch (GetParam().outcome) {
    case Outcome::QuietEnd: {
        EXPECT_EQ(program.WaitForExit(120000), 0);
        const QString log = program.ErrorOutput();
        EXPECT_TRUE(log.contains(QStringLiteral("запуск не удался"))) << log.toStdString();
        EXPECT_TRUE(log.contains(city)) << log.toStdString();
        EXPECT_EQ(FileBytes(programFolder.SettingsFile()), settings);
        break;
    }
    case Outcome::ErrorBox: {
        const QString box = WaitForErrorBox(program);
        ASSERT_FALSE(box.isEmpty()) << program.ErrorOutput().toStdString();
        EXPECT_TRUE(program.VisibleWindows(XProgram::MainCaption).isEmpty()) << "the box comes first";
        program.PressKey(box, QStringLiteral("Return"));
        ASSERT_TRUE(program.WaitForWindow(XProgram::MainCaption)) << program.ErrorOutput().toStdString();
        ::kill(static_cast<pid_t>(program.Process().processId()), SIGTERM);
        EXPECT_EQ(program.WaitForExit(60000), 0);
        break;
    }
    }
    const QString settingsText = programFolder.ReadSettings();
    EXPECT_TRUE(settingsText.contains(QStringLiteral("INFO=") + lastView)) << settingsText.toStdString();
    EXPECT_TRUE(settingsText.contains(QStringLiteral("DBNAME=") + city));
    EXPECT_EQ(FileBytes(programFolder.Path() + QStringLiteral("/notes.txt")), notes);
    EXPECT_EQ(FileBytes(programFolder.Path() + QStringLiteral("/signs.txt")), signs);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabaseTest, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// In this process: the box of a failed creation step names the database file after the engine's
// words, and the window that opened half built leaves the stored last view as it was.
class HalfBuiltWindowTest : public apptest::MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        apptest::MainFormTest::WriteCity(target);
        target.execute(QStringLiteral("drop table PRED_INFO"));
    }
};

TEST_F(HalfBuiltWindowTest, TheBoxNamesTheFileAndTheLastViewStays)
{
    const QString lastView = QStringLiteral("*;1858823547;-620143779;1411271552;-1119186838;2030140226;");
    WriteSetting(SettingKey::Info, lastView);
    CreateForm();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("PRED_INFO"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(database.path())) << errors.first().toStdString();
    form.reset();
    EXPECT_EQ(ReadSetting(SettingKey::Info), lastView);
}

} // namespace
