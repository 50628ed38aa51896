// What a termination signal does to the running main window, in this process: the same close as
// the close command, and a second signal that ends a close held up by a message box.

#include "MainFormFixture.h"
#include "app/SignalShutdown.h"

#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>

#include <csignal>

namespace {

using apptest::MainFormTest;

class SignalShutdownWindowTest : public MainFormTest
{
};

TEST_F(SignalShutdownWindowTest, ASignalClosesTheWindowAsTheCloseCommandDoes)
{
    CreateForm();
    ShowAtDesignSize();
    form->setGeometry(QRect(40, 0, 910, 620));
    TSignalShutdown shutdown;
    shutdown.SetMainWindow(form.get());
    QSignalSpy closed(form.get(), &TMainForm::Closed);

    ASSERT_EQ(std::raise(SIGHUP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(shutdown.Requested());
    EXPECT_EQ(ReadSetting(QStringLiteral("MainTop")), QStringLiteral("0"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainLeft")), QStringLiteral("40"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainWidth")), QStringLiteral("910"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainHeight")), QStringLiteral("620"));

    // Later signals find the window closed and do nothing more.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QTest::qWait(50);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

// The placement cannot be written, and the close waits in the error box (a nested event loop, as
// a real message box runs) until a second signal ends the program's event loops.
TEST_F(SignalShutdownWindowTest, ASecondSignalEndsACloseHeldUpByAMessageBox)
{
    CreateForm();
    ShowAtDesignSize();
    TSignalShutdown shutdown;
    shutdown.SetMainWindow(form.get());
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    SetSettingsFilePath(dir.filePath(QStringLiteral("no such folder/orientir.ini")));
    bool boxEnded = false;
    SetErrorBoxHandler([this, &boxEnded](QWidget *, const QString &message) {
        errors << message;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QEventLoop box;
        box.exec();
        boxEnded = true;
    });

    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // The program's own event loop, which the signal handling ends.
    const int code = QApplication::exec();

    EXPECT_FALSE(timedOut);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(boxEnded);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(closed.size(), 1) << "the close went on after the box";
    EXPECT_FALSE(form->isVisible());

    // The window's destruction then writes the last view, here to a file that can be written.
    errors.clear();
    SetErrorBoxHandler([this](QWidget *, const QString &message) { errors << message; });
    SetSettingsFilePath(SettingsFile());
    form.reset();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(ReadSetting(QStringLiteral("INFO")).startsWith(QStringLiteral("*;")));
}

} // namespace
