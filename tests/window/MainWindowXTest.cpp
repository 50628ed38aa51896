/*
 * Drives the real main window with real X input from xdotool and checks how it and its mini-map
 * behave. The tests cover the modifier keys that give temporary tools, the developer chord,
 * minimising and restoring, dragging the mini-map and the window, another program taking
 * activation, and the stored window placement beside screen panels. Every test opens the window
 * with Open before it sends input. Each check then waits on observable state with WaitUntil,
 * because the X server delivers events asynchronously.
 */
#include "WindowFixture.h"
#include "view/MiniMapForm.h"

#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>

namespace {

using wintest::RealMainWindowTest;
using wintest::WaitUntil;
using wintest::Xdo;

// Counts the times a widget is hidden.
class HideCounter : public QObject
{
public:
    // The filter is installed at construction, so only hides after that point are counted.
    explicit HideCounter(QWidget *watched) { watched->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // Returning false lets the hide event still reach the widget, so the counting changes
        // nothing.
        return false;
    }
};

// --- Keys ---

TEST_F(RealMainWindowTest, AltAndShiftGiveTheTemporaryToolsWithRealKeys)
{
    Open();
    wintest::PointerTo(MapCentre()); // the map takes the keys once the pointer moves over it
    ASSERT_TRUE(WaitUntil([this] { return View()->MapHasFocus(); }));
    const struct
    {
        const char *key;
        int tool, temporary;
    } cases[] = {{"alt", 1, 2}, {"alt", 3, 0}, {"shift", 0, 3}, {"shift", 2, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " on tool " << c.tool);
        View()->SetTool(c.tool);
        // Two rounds check that the first release leaves the map ready for the next press.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            Xdo({QStringLiteral("keydown"), QString::fromLatin1(c.key)});
            EXPECT_TRUE(WaitUntil([&] { return View()->CurrentTool() == c.temporary; }));
            Xdo({QStringLiteral("keyup"), QString::fromLatin1(c.key)});
            EXPECT_TRUE(WaitUntil([&] { return View()->CurrentTool() == c.tool; }));
            // Releasing Alt must not move the focus to the menu bar or make any of its actions
            // active.
            EXPECT_TRUE(View()->MapHasFocus()) << "the menu bar took the focus";
            EXPECT_EQ(form->ActionMainMenuBar1()->activeAction(), nullptr);
        }
    }
}

TEST_F(RealMainWindowTest, DeveloperChordWorksWithRealKeys)
{
    Open();
    wintest::PointerTo(MapCentre());
    ASSERT_TRUE(WaitUntil([this] { return View()->MapHasFocus(); }));
    int prompts = 0;
    // Replaces the object code prompt, so the F4 command only counts its calls and gets an empty
    // code.
    View()->ObjectCodePrompt = [&prompts] {
        ++prompts;
        return QString();
    };
    // Pressed as a hand does: the modifiers first, the function key, then the modifiers released.
    const auto arm = [] {
        Xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("keydown"),
             QStringLiteral("alt"), QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("key"),
             QStringLiteral("F9"), QStringLiteral("keyup"), QStringLiteral("shift"), QStringLiteral("keyup"),
             QStringLiteral("alt"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    };
    // Ctrl+Alt with one function key, without Shift, sends a developer command.
    const auto command = [](const char *key) {
        Xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("keydown"),
             QStringLiteral("alt"), QStringLiteral("key"), QString::fromLatin1(key), QStringLiteral("keyup"),
             QStringLiteral("alt"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    };

    // Before the chord is armed, Ctrl+Alt+F5 must not show the test label.
    command("F5");
    EXPECT_TRUE(View()->TestLabel()->isHidden()) << "not armed";
    arm();
    EXPECT_TRUE(WaitUntil([this] { return View()->DeveloperChordArmed(); }));
    command("F5");
    EXPECT_TRUE(WaitUntil([this] { return View()->TestLabel()->isVisible(); }));
    // One command uses up the arming.
    EXPECT_FALSE(View()->DeveloperChordArmed());

    arm();
    command("F4");
    EXPECT_TRUE(WaitUntil([&prompts] { return prompts == 1; }));
    command("F4");
    // A fixed pause is used instead of a wait, because the check is that nothing happens.
    wintest::Pause(200);
    EXPECT_EQ(prompts, 1) << "every command needs a new arming";
}

// --- Minimise and the mini-map ---

TEST_F(RealMainWindowTest, RestoringAfterMinimisingBringsBackTheMainWindowAndTheMiniMap)
{
    Open();
    TMiniMapForm *miniMap = View()->MiniMap();
    const QPoint miniMapPlace = miniMap->pos();
    const QWidget *minimise = form->ButtonMin();
    // Clicks the middle of the form's own minimise button.
    wintest::ClickAt(Global(minimise, minimise->rect().center()));
    ASSERT_TRUE(WaitUntil([this] { return form->isMinimized(); }));
    // With a window manager the window is unmapped while minimised, and has to be activated to
    // come back.
    if (WithWindowManager()) {
        ASSERT_TRUE(WaitUntil([this] { return !wintest::IsViewable(form->winId()); }));
        // The taskbar's or Alt+Tab's way back.
        ASSERT_TRUE(Activate(form->winId()));
    } else {
        // Without a window manager nothing hides the window; its button restores.
        wintest::ClickAt(Global(minimise, minimise->rect().center()));
    }
    ASSERT_TRUE(WaitUntil([this] { return wintest::IsViewable(form->winId()) && !form->isMinimized(); }));
    // It stays so: nothing minimises it again.
    wintest::Pause(1500);
    EXPECT_TRUE(wintest::IsViewable(form->winId()));
    EXPECT_FALSE(form->isMinimized());
    // The restore must keep the same mini-map object at its old place.
    ASSERT_EQ(View()->MiniMap(), miniMap);
    EXPECT_TRUE(WaitUntil([miniMap] { return wintest::IsViewable(miniMap->winId()); }));
    EXPECT_TRUE(View()->MiniMapVisible());
    EXPECT_FALSE(miniMap->isMinimized());
    EXPECT_EQ(miniMap->pos(), miniMapPlace);
}

TEST_F(RealMainWindowTest, AMiniMapLeftMinimisedBesideTheShownMainWindowComesBack)
{
    // What a window manager under load may leave behind after the main window came back.
    Open();
    TMiniMapForm *miniMap = View()->MiniMap();
    ASSERT_TRUE(WaitUntil([miniMap] { return wintest::IsViewable(miniMap->winId()); }));
    // Minimises only the mini-map, from inside the program. The window code is expected to bring
    // it back with no user step.
    miniMap->setWindowState(miniMap->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(WaitUntil([this, miniMap] {
        return !form->isMinimized() && !miniMap->isMinimized() && wintest::IsViewable(miniMap->winId());
    }));
    // After the wait, a further half second checks that neither window gets minimised again.
    wintest::Pause(500);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(miniMap->isMinimized());
    EXPECT_TRUE(View()->MiniMapVisible());
}

TEST_F(RealMainWindowTest, TheMiniMapIsDraggedByItsCaption)
{
    Open();
    TMiniMapForm *miniMap = View()->MiniMap();
    // Hides are counted from before the press, so a hide followed by a show still fails the test.
    HideCounter hides(miniMap);
    const QPoint start = miniMap->pos();
    const QPoint by(120, 90);
    // The press lands 40 pixels in and 6 pixels down from the mini-map's top-left corner, which is
    // its caption strip.
    wintest::DragBy(Global(miniMap, QPoint(40, 6)), by);
    EXPECT_TRUE(WaitUntil([&] { return miniMap->pos() == start + by; }))
        << "at " << miniMap->x() << "," << miniMap->y();
    EXPECT_EQ(hides.hides, 0) << "the press on the caption hid the mini-map";
    EXPECT_TRUE(View()->MiniMapVisible());
    EXPECT_TRUE(wintest::IsViewable(miniMap->winId()));
}

TEST_F(RealMainWindowTest, TheMiniMapMovesWithTheMainWindow)
{
    Open();
    TMiniMapForm *miniMap = View()->MiniMap();
    // The mini-map's offset from the main window must be the same after the move.
    const QPoint offset = miniMap->pos() - form->pos();
    const QPoint start = form->pos();
    const QPoint by(70, 110);
    // Drags from a point 300 pixels in and 8 pixels below the main window's top edge.
    wintest::DragBy(Global(form.get(), QPoint(300, 8)), by);
    ASSERT_TRUE(WaitUntil([&] { return form->pos() == start + by; }))
        << "at " << form->x() << "," << form->y();
    EXPECT_TRUE(WaitUntil([&] { return miniMap->pos() - form->pos() == offset; }))
        << "the mini-map stayed at " << miniMap->x() << "," << miniMap->y();
    EXPECT_TRUE(View()->MiniMapVisible());
}

TEST_F(RealMainWindowTest, AnotherProgramHidesTheMiniMapUntilThisOneIsActiveAgain)
{
    Open();
    TMiniMapForm *miniMap = View()->MiniMap();
    const QPoint place = miniMap->pos();
    QProcess other;
    // Starts a second copy of this test program in its other-window mode and finds it by its
    // title. The search gets ten seconds, because a process start is slow.
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-window")});
    ASSERT_TRUE(other.waitForStarted());
    WId otherWindow = 0;
    ASSERT_TRUE(WaitUntil(
        [&] { return (otherWindow = wintest::FindWindowByTitle(QStringLiteral("Другая программа"))) != 0; },
        10000));
    ASSERT_TRUE(WaitUntil([&] { return wintest::IsViewable(otherWindow); }));

    ASSERT_TRUE(Activate(otherWindow));
    // Once the other program is active, the mini-map must hide. It must reappear at the same place
    // when this window is activated again.
    EXPECT_TRUE(WaitUntil([this] { return !View()->MiniMapVisible(); }))
        << "the mini-map stayed over the other program";
    ASSERT_TRUE(Activate(form->winId()));
    EXPECT_TRUE(WaitUntil([this] { return View()->MiniMapVisible(); }));
    EXPECT_EQ(View()->MiniMap(), miniMap);
    EXPECT_EQ(miniMap->pos(), place);

    // The other process is killed and reaped, so it does not outlive the test.
    other.kill();
    other.waitForFinished();
}

// --- Placement ---

TEST_F(RealMainWindowTest, ThePlacementStaysFromStartToStartBesideScreenPanels)
{
    // A panel of 64 pixels on the left and a bar of 32 on top.
    wintest::Panels panels(64, 32);
    // The expected area is a 1280 by 1024 primary screen, less the 64 pixel left panel and the 32
    // pixel top bar.
    const QRect area(64, 32, 1280 - 64, 1024 - 32);
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }))
        << "available area " << QGuiApplication::primaryScreen()->availableGeometry().x() << ","
        << QGuiApplication::primaryScreen()->availableGeometry().y();
    const struct
    {
        const char *what;
        QRect window; // empty: where the first start puts it
    } cases[] = {{"the first start's place", QRect()}, {"filling the whole area", area}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &key : {QStringLiteral("MainTop"), QStringLiteral("MainLeft"),
                                   QStringLiteral("MainWidth"), QStringLiteral("MainHeight")})
            WriteSetting(key, QString());
        Open();
        // A null rect keeps the first start's place. Otherwise the window is set to fill the area,
        // and the test waits until it does.
        if (!c.window.isNull()) {
            form->setGeometry(c.window);
            ASSERT_TRUE(WaitUntil([&] { return form->geometry() == c.window; }));
        }
        const QRect expected = form->geometry();
        // The window's top edge must sit just below the 32 pixel bar, not under it.
        EXPECT_EQ(expected.top(), area.top());
        // Each of three closes and restarts must bring back exactly the geometry from before the
        // first close.
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            form->close();
            form.reset();
            Open();
            EXPECT_TRUE(WaitUntil([&] { return form->geometry() == expected; }))
                << "at " << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
        }
        // Destroys the form before the next case clears the settings and opens a new one.
        form.reset();
    }
}

} // namespace
