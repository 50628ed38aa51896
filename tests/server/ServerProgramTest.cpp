// The program as a workstation of an office: its database on a Firebird server of the test's own,
// named "localhost/PORT:/path", with the user and password from the settings or from the login
// dialog, on an X server of its own and driven through xdotool.

#include "tests/server/ServerCity.h"
#include "tests/support/XProgram.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/types.h>

namespace {

using test::FirebirdServer;
using test::XDisplay;
using test::XProgram;
using test::XProgramFolder;

const QString LoginCaption = QStringLiteral("Вход в базу данных");
// The error box carries the program's name alone; the main window has more in its caption.
const QString ErrorBoxCaption = QStringLiteral("^ГИС Верхнеград$");
const QString FailedStartLine = QStringLiteral("запуск не удался");

class ServerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        city = folder.filePath(QStringLiteral("vgrad_gis.fdb"));
        QString error = test::MakeSmallCity(city);
        if (error.isEmpty())
            error = server.Prepare();
        if (error.isEmpty())
            error = server.GrantReadRights(city);
        if (error.isEmpty())
            error = server.Start();
        if (error.isEmpty())
            error = display.Start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString ServerSettings(const QString &password) const
    {
        QString lines =
            QStringLiteral("DBNAME=%1\nUSER=%2\n").arg(server.RemoteName(city), FirebirdServer::UserName());
        if (!password.isNull())
            lines += QStringLiteral("PASSWORD=%1\n").arg(password);
        return lines;
    }

    // Ends a running program through its close steps (the signal runs the close command).
    static int Close(XProgram &program)
    {
        if (!program.IsRunning())
            return -1;
        ::kill(static_cast<pid_t>(program.Process().processId()), SIGTERM);
        return program.WaitForExit(30000);
    }

    QTemporaryDir folder;
    QString city;
    FirebirdServer server;
    XDisplay display;
    XProgramFolder programFolder;
};

TEST_F(ServerProgramTest, StartsWithTheUserAndPasswordOfTheSettings)
{
    programFolder.WriteSettings(ServerSettings(FirebirdServer::Password()));
    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.ConfirmStartup()) << program.ErrorOutput().toStdString();
    EXPECT_EQ(Close(program), 0);
    EXPECT_FALSE(program.ErrorOutput().contains(FirebirdServer::Password()));
}

// With the login prompt the password of the settings is never sent: the dialog asks, names the
// database and offers the user of the settings; the typed password opens it.
TEST_F(ServerProgramTest, TheLoginDialogAsksForThePasswordAndOpensTheDatabase)
{
    programFolder.WriteSettings(ServerSettings(QStringLiteral("stale-password")) +
                                QStringLiteral("LOGINPROMPT=1\n"));
    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow(LoginCaption)) << program.ErrorOutput().toStdString();
    const QString dialog = program.VisibleWindows(LoginCaption).value(0);
    program.Type(dialog, FirebirdServer::Password());
    program.PressKey(dialog, QStringLiteral("Return"));
    ASSERT_TRUE(program.ConfirmStartup()) << program.ErrorOutput().toStdString();
    EXPECT_EQ(Close(program), 0);
    EXPECT_TRUE(programFolder.ReadSettings().contains(QStringLiteral("PASSWORD=stale-password")))
        << "the settings keep what the user wrote";
}

// A password the server refuses: the start-up log names the failure and the database, holds no
// password, and the program ends quietly without a window.
TEST_F(ServerProgramTest, AWrongPasswordEndsTheStartQuietlyWithAClearMessage)
{
    const QString wrong = QStringLiteral("Wr0ng-pass");
    programFolder.WriteSettings(ServerSettings(wrong));
    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.WaitForExit(60000), 0);
    const QString log = program.ErrorOutput();
    EXPECT_TRUE(log.contains(FailedStartLine)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_TRUE(log.contains(server.RemoteName(city))) << log.toStdString();
    EXPECT_FALSE(log.contains(wrong));
}

// Two workstations' programs on one server at the same time (here: two processes on one machine).
TEST_F(ServerProgramTest, TwoProgramsWorkAtOnce)
{
    programFolder.WriteSettings(ServerSettings(FirebirdServer::Password()));
    XProgram first(display, programFolder);
    XProgram second(display, programFolder);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(first.ConfirmStartup()) << first.ErrorOutput().toStdString();
    ASSERT_TRUE(second.ConfirmStartup()) << second.ErrorOutput().toStdString();
    EXPECT_FALSE(first.VisibleWindows(XProgram::MainCaption).isEmpty());
    EXPECT_EQ(Close(first), 0);
    EXPECT_EQ(Close(second), 0);
}

// The server goes away while the program runs: the next search shows an error box, the program
// goes on, and it closes normally with its last view saved.
TEST_F(ServerProgramTest, AServerGoneWhileRunningIsAnErrorOfTheNextActionNotTheEnd)
{
    programFolder.WriteSettings(ServerSettings(FirebirdServer::Password()));
    XProgram program(display, programFolder);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.ConfirmStartup()) << program.ErrorOutput().toStdString();
    const QString mainWindow = program.VisibleWindows(XProgram::MainCaption).value(0);

    server.Stop();
    program.PressKey(mainWindow, QStringLiteral("ctrl+f"));
    program.Type(mainWindow, QStringLiteral("abc"));
    program.PressKey(mainWindow, QStringLiteral("Return"));
    ASSERT_TRUE(program.WaitForWindow(ErrorBoxCaption, 60000)) << program.ErrorOutput().toStdString();
    const QString box = program.VisibleWindows(ErrorBoxCaption).value(0);
    program.PressKey(box, QStringLiteral("Return"));

    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !program.VisibleWindows(ErrorBoxCaption).isEmpty())
        program.Process().waitForFinished(200);
    EXPECT_TRUE(program.IsRunning());
    EXPECT_FALSE(program.VisibleWindows(XProgram::MainCaption).isEmpty());

    EXPECT_EQ(Close(program), 0);
    EXPECT_TRUE(programFolder.ReadSettings().contains(QStringLiteral("INFO=*;"))) << "the last view";
}

} // namespace
