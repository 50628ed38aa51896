// The real program, in a folder of its own with its own settings file and the small demo city, on
// a real X server (Xvfb), ended by SIGTERM and its kin as a desktop logout or a service manager
// ends it. The embedded engine is loaded into the program, so these are the handlers that count.

#include "app/SignalShutdown.h"

#include "app/SplashForm.h"
#include "base/Cp1251.h"
#include "base/LoadProgress.h"
#include "base/Settings.h"
#include "map/GisGeometry.h"
#include "tests/support/SmallCity.h"
#include "tests/support/XProgram.h"
#include "view/ViewRec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace {

class SignalShutdownTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_shared = std::make_unique<Shared>();
        Shared &shared = *s_shared;
        ASSERT_TRUE(shared.folder.isValid());
        // The small demo city, made once with the built generator.
        shared.database = shared.folder.filePath(QStringLiteral("small.fdb"));
        const QString made = test::MakeSmallCity(shared.database);
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    }

    static void TearDownTestSuite() { s_shared.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_shared && QFileInfo::exists(s_shared->database));
        const QString started = display.Start();
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        ASSERT_TRUE(display.XDoTool({QStringLiteral("version")}))
            << "xdotool is missing (scripts/install-deps.sh)";
    }

    void TearDown() override
    {
        process.reset();
        SetSettingsFilePath(QString());
    }

    void WriteSettings(const QString &lines)
    {
        folder.WriteSettings(QStringLiteral("DBNAME=%1\n").arg(s_shared->database) + lines);
    }

    QString Setting(const QString &key) const
    {
        SetSettingsFilePath(folder.SettingsFile());
        return ReadSetting(key, QStringLiteral("(missing)"));
    }

    void Start()
    {
        process = std::make_unique<test::XProgram>(display, folder);
        ASSERT_TRUE(process->Start());
    }

    // Sends the signal and waits for the end: the exit code, or -1 when the program did not end
    // by itself or did not end normally.
    int EndWith(int signalNumber)
    {
        if (!process->IsRunning()) {
            ADD_FAILURE() << "the program ended before the signal";
            return -1;
        }
        ::kill(static_cast<pid_t>(process->Process().processId()), signalNumber);
        const int code = process->WaitForExit(30000);
        EXPECT_NE(code, -1) << "the program did not end normally on signal " << signalNumber;
        return code;
    }

    struct Shared
    {
        QTemporaryDir folder;
        QString database;
    };
    static inline std::unique_ptr<Shared> s_shared;

    test::XDisplay display;
    test::XProgramFolder folder;
    std::unique_ptr<test::XProgram> process;
};

// While the main window runs, each signal closes it as the close command does: the placement is
// written at close (the stored top of 100 comes back as 0, since the window always opens at the
// top edge), the last view at the end, and the program exits with 0.
TEST_F(SignalShutdownTest, RunningProgramClosesWithItsSavingAndExitsWithZero)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        WriteSettings(
            QStringLiteral("MainTop=100\nMainLeft=150\nMainWidth=900\nMainHeight=620\nOther=kept\n"));
        Start();
        ASSERT_TRUE(process->WaitForWindow())
            << "no start-up window: " << process->ErrorOutput().toStdString();
        ASSERT_TRUE(process->ConfirmStartup()) << "the main window did not open";
        EXPECT_EQ(EndWith(signalNumber), 0);

        EXPECT_EQ(Setting(QStringLiteral("MainTop")), QStringLiteral("0"));
        EXPECT_EQ(Setting(QStringLiteral("MainLeft")), QStringLiteral("150"));
        EXPECT_EQ(Setting(QStringLiteral("MainWidth")), QStringLiteral("900"));
        EXPECT_EQ(Setting(QStringLiteral("MainHeight")), QStringLiteral("620"));
        EXPECT_TRUE(Setting(QStringLiteral("INFO")).startsWith(QStringLiteral("*;"))) << "the last view";
        EXPECT_EQ(Setting(QStringLiteral("Other")), QStringLiteral("kept"));
        QFile::remove(folder.SettingsFile());
    }
}

// During start-up (the start-up window loading the map, or waiting for the user's OK) a signal ends
// the program at once, without showing the main window, and leaves the settings as they were.
TEST_F(SignalShutdownTest, SignalDuringStartupEndsCleanlyAndKeepsTheSettings)
{
    const QString view = ViewRecText(EncodeViewRec(MakePoint(5400000, 7300000), 25000));
    for (const int waitMs : {0, 3000}) {
        SCOPED_TRACE(waitMs);
        WriteSettings(
            QStringLiteral("MainTop=100\nMainLeft=150\nMainWidth=900\nMainHeight=620\nINFO=%1\n").arg(view));
        Start();
        ASSERT_TRUE(process->WaitForWindow())
            << "no start-up window: " << process->ErrorOutput().toStdString();
        process->Process().waitForFinished(waitMs); // after 3 s the small city is loaded and OK waits
        EXPECT_EQ(EndWith(SIGTERM), 0);

        EXPECT_EQ(Setting(QStringLiteral("MainTop")), QStringLiteral("100"))
            << "no placement of an unseen window";
        EXPECT_EQ(Setting(QStringLiteral("MainLeft")), QStringLiteral("150"));
        EXPECT_EQ(Setting(QStringLiteral("MainWidth")), QStringLiteral("900"));
        EXPECT_EQ(Setting(QStringLiteral("MainHeight")), QStringLiteral("620"));
        EXPECT_EQ(Setting(QStringLiteral("INFO")), view);
        EXPECT_EQ(Setting(QStringLiteral("DBNAME")), s_shared->database);
        QFile::remove(folder.SettingsFile());
    }
}

// In this process, during start-up: the signal stops the map load, closes the start-up window while
// it loads and ends its wait for the user's OK once it waits, so that the main window's creation
// finishes at once.
TEST(SignalShutdownDuringStartup, StopsTheLoadAndClosesTheStartupWindow)
{
    TSignalShutdown shutdown;
    ClearLoadAbortRequest();
    ShowSplash();
    QPointer<TSplashForm> loading = SplashForm();
    ASSERT_TRUE(loading);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(shutdown.Requested(), 5000);
    EXPECT_TRUE(LoadAbortRequested());
    EXPECT_EQ(SplashForm(), nullptr);
    ClearLoadAbortRequest();

    // Waiting for OK: the modal wait ends.
    ShowSplash();
    QTimer::singleShot(100, [] { std::raise(SIGINT); });
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        if (TSplashForm *splash = SplashForm())
            splash->close();
    });
    guard.start(10000);
    ConfirmSplashLoading();
    EXPECT_FALSE(timedOut) << "the signal did not end the wait";
    EXPECT_EQ(SplashForm(), nullptr);
    ClearLoadAbortRequest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
