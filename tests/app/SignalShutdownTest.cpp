// The real program, in a folder of its own with its own settings file and the small demo city, on
// a real X server (Xvfb), ended by SIGTERM and its kin as a desktop logout or a service manager
// ends it. The embedded engine is loaded into the program, so these are the handlers that count.

#include "app/SignalShutdown.h"

#include "app/SplashForm.h"
#include "base/Cp1251.h"
#include "base/LoadProgress.h"
#include "base/Settings.h"
#include "map/GisGeometry.h"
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

// Runs a command to its end; its standard output, or nothing when it failed.
std::optional<QString> Output(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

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
        QProcess generator;
        generator.setWorkingDirectory(QStringLiteral(ORIENTIR_BINARY_DIR));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("FIREBIRD"));
        generator.setProcessEnvironment(environment);
        generator.start(
            QStringLiteral(ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity"),
            {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"), shared.database});
        ASSERT_TRUE(generator.waitForFinished(300000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

        ASSERT_TRUE(Output(QStringLiteral("xdotool"), {QStringLiteral("version")}, environment))
            << "xdotool is missing (scripts/install-deps.sh)";
    }

    static void TearDownTestSuite() { s_shared.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_shared && QFileInfo::exists(s_shared->database));
        ASSERT_TRUE(dir.isValid());

        // An X server for this test alone: Xvfb picks a free display and writes its number. It must
        // not reset when its last client leaves: a program starting during the reset cannot connect.
        xserver.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-noreset"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted(10000)) << "Xvfb is missing (scripts/install-deps.sh)";
        const QDeadlineTimer deadline(20000);
        QByteArray number;
        while (!number.contains('\n') && !deadline.hasExpired() && xserver.waitForReadyRead(1000))
            number += xserver.readAllStandardOutput();
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not start";
        display = u':' + QString::fromLatin1(number.trimmed());

        program = dir.filePath(QStringLiteral("orientir"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORIENTIR_BINARY_DIR "/app/orientir"), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        // The build's engine root: links, except the character sets, which the engine finds only
        // in a real folder.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("intl/intl")));
        const QDir engine(QStringLiteral(ORIENTIR_BINARY_DIR "/intl"));
        for (const QFileInfo &entry : engine.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = dir.filePath(QStringLiteral("intl/") + entry.fileName());
            if (entry.fileName() != QStringLiteral("intl")) {
                ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), target));
                continue;
            }
            for (const QFileInfo &file : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
                ASSERT_TRUE(QFile::copy(file.absoluteFilePath(), target + u'/' + file.fileName()));
        }
        settings = dir.filePath(QStringLiteral("orientir.ini"));
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        if (xserver.state() != QProcess::NotRunning) {
            xserver.terminate();
            xserver.waitForFinished(10000);
        }
        SetSettingsFilePath(QString());
    }

    void WriteSettings(const QString &lines)
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeCp1251(
            QStringLiteral("[COMMON]\nDBNAME=%1\nTEMPPATH=%2\n").arg(s_shared->database, dir.path()) +
            lines));
    }

    QString Setting(const QString &key) const
    {
        SetSettingsFilePath(settings);
        return ReadSetting(key, QStringLiteral("(missing)"));
    }

    QProcessEnvironment XEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.remove(QStringLiteral("FIREBIRD"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    void Start()
    {
        process.setProgram(program);
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(XEnvironment());
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The program's visible windows, optionally only those whose name contains the text.
    QStringList VisibleWindows(const QString &name = QString()) const
    {
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(process.processId())};
        if (!name.isEmpty())
            arguments << QStringLiteral("--name") << name;
        const std::optional<QString> found = Output(QStringLiteral("xdotool"), arguments, XEnvironment());
        return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    // Waits until the program shows a window (with the name, if given); false when it ended or
    // the time ran out.
    bool WaitForWindow(const QString &name = QString(), int milliseconds = 120000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (!VisibleWindows(name).isEmpty())
                return true;
            process.waitForFinished(200); // also notices that the program has ended
        }
        return false;
    }

    // Confirms the end of loading on the start-up window with Enter, as the user does, until the
    // main window shows. Enter does nothing while the map still loads.
    bool ConfirmStartup()
    {
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (!VisibleWindows(MainCaption).isEmpty())
                return true;
            for (const QString &window : VisibleWindows()) {
                Output(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window}, XEnvironment());
                Output(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")},
                       XEnvironment());
            }
            process.waitForFinished(300);
        }
        return false;
    }

    // Sends the signal and waits for the end: the exit code, or -1 when the program did not end
    // by itself or did not end normally.
    int EndWith(int signalNumber)
    {
        if (process.state() != QProcess::Running) {
            ADD_FAILURE() << "the program ended before the signal";
            return -1;
        }
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        if (!process.waitForFinished(30000)) {
            ADD_FAILURE() << "the program did not end on signal " << signalNumber;
            process.kill();
            process.waitForFinished();
            return -1;
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "killed by the signal";
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static inline const QString MainCaption = QStringLiteral("электронный справочник");

    struct Shared
    {
        QTemporaryDir folder;
        QString database;
    };
    static inline std::unique_ptr<Shared> s_shared;

    QProcess xserver;
    QString display;
    QTemporaryDir dir;
    QString program;
    QString settings;
    QProcess process;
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
        ASSERT_TRUE(WaitForWindow()) << "no start-up window: "
                                     << process.readAllStandardError().toStdString();
        ASSERT_TRUE(ConfirmStartup()) << "the main window did not open";
        EXPECT_EQ(EndWith(signalNumber), 0);

        EXPECT_EQ(Setting(QStringLiteral("MainTop")), QStringLiteral("0"));
        EXPECT_EQ(Setting(QStringLiteral("MainLeft")), QStringLiteral("150"));
        EXPECT_EQ(Setting(QStringLiteral("MainWidth")), QStringLiteral("900"));
        EXPECT_EQ(Setting(QStringLiteral("MainHeight")), QStringLiteral("620"));
        EXPECT_TRUE(Setting(QStringLiteral("INFO")).startsWith(QStringLiteral("*;"))) << "the last view";
        EXPECT_EQ(Setting(QStringLiteral("Other")), QStringLiteral("kept"));
        QFile::remove(settings);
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
        ASSERT_TRUE(WaitForWindow()) << "no start-up window: "
                                     << process.readAllStandardError().toStdString();
        process.waitForFinished(waitMs); // after 3 s the small city is loaded and OK waits
        EXPECT_EQ(EndWith(SIGTERM), 0);

        EXPECT_EQ(Setting(QStringLiteral("MainTop")), QStringLiteral("100"))
            << "no placement of an unseen window";
        EXPECT_EQ(Setting(QStringLiteral("MainLeft")), QStringLiteral("150"));
        EXPECT_EQ(Setting(QStringLiteral("MainWidth")), QStringLiteral("900"));
        EXPECT_EQ(Setting(QStringLiteral("MainHeight")), QStringLiteral("620"));
        EXPECT_EQ(Setting(QStringLiteral("INFO")), view);
        EXPECT_EQ(Setting(QStringLiteral("DBNAME")), s_shared->database);
        QFile::remove(settings);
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
