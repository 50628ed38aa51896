// The window tests run the real main window on a private X display: a fresh Xvfb server, and with
// --wm=openbox the openbox window manager on it (--wm=none or nothing: no window manager). Input
// comes from the X server itself (xdotool), as a user's would. Without Xvfb on the machine every
// test is skipped with that reason.
//
// --other-window shows a plain window and waits: another program for the activation tests.

#include "XSession.h"
#include "db/Connection.h"

#include <QApplication>
#include <QLabel>

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

int RunOtherWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Другая программа"));
    window.setWindowTitle(QStringLiteral("Другая программа"));
    window.setGeometry(700, 600, 300, 120);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    bool withWindowManager = false;
    bool listing = false;
    bool otherWindow = false;
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wm=openbox") == 0)
            withWindowManager = true;
        else if (std::strcmp(argv[i], "--wm=none") == 0)
            withWindowManager = false;
        else if (std::strcmp(argv[i], "--other-window") == 0)
            otherWindow = true;
        else
            arguments.push_back(argv[i]);
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listing = true;
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    if (otherWindow)
        return RunOtherWindow(count, arguments.data());

    wintest::XSession session;
    if (listing) {
        // Listing the tests needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (session.Start(withWindowManager)) {
        qputenv("DISPLAY", session.Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        wintest::XSession::SetCurrent(&session);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        wintest::SetSessionProblem(session.Error(), session.Unavailable());
    }
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    int result = 0;
    {
        QApplication app(count, arguments.data());
        ::testing::InitGoogleTest(&count, arguments.data());
        result = RUN_ALL_TESTS();
    }
    wintest::XSession::SetCurrent(nullptr);
    return result;
}
