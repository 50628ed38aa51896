/*
 * Helpers for the window tests: real pointer and key input through the xdotool program, polling
 * waits that keep Qt's event loop running, direct XCB queries on window state, and a test screen
 * panel. RealMainWindowTest builds on the app's main form test and skips or fails when there is no
 * X session. Its Open method shows the form, activates it and waits until both the form and its
 * mini-map are mapped. Every Xdo call pauses after the tool exits, so the events X sent are
 * processed before the test checks state.
 */
#include "WindowFixture.h"

#include "view/MiniMapForm.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace wintest {

namespace {

// Null when the application does not run on X11, and then the XCB helpers return without acting.
xcb_connection_t *Connection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *connection)
{
    // The root window of the connection's first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    // Blocks until the reply arrives, frees it after reading, and returns XCB_ATOM_NONE when the
    // server gave no reply.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // Polls the condition between 20 ms event slices and 5 ms sleeps. After the deadline it checks
    // once more, so a change during the last slice still counts.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void Pause(int ms)
{
    // Keeps events flowing for the whole pause, unlike a plain sleep.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool Xdo(const QStringList &arguments, QString *output)
{
    // The program is looked up once per process. When it is absent, the calling test fails rather
    // than skips.
    static const QString xdotool = FindProgram(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        ADD_FAILURE() << "xdotool is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    const int code = RunProgram(xdotool, arguments, output);
    // Let the events the X server sent arrive.
    Pause(60);
    // Success means the tool exited with code zero. When output is asked for, it holds what the
    // tool printed.
    return code == 0;
}

void PointerTo(QPoint global)
{
    // xdotool waits for a move that never comes when the pointer is there already.
    if (QCursor::pos() == global)
        return;
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
         QString::number(global.y())});
}

void DragBy(QPoint startGlobal, QPoint by)
{
    PointerTo(startGlobal);
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int steps = 8;
    // For example, with by = (40, -24), step 3 moves to start + (15, -9), and step 8 reaches start
    // + by exactly; the button stays held through all eight steps.
    for (int i = 1; i <= steps; ++i)
        PointerTo(startGlobal + by * i / steps);
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void ClickAt(QPoint global)
{
    PointerTo(global);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
}

bool IsViewable(WId window)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return false;
    // Viewable means the window and all its ancestors are mapped. The result is also false when
    // the attributes cannot be read.
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window)), nullptr);
    if (!reply)
        return false;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

WId FindWindowByTitle(const QString &title)
{
    QString found;
    if (!Xdo({QStringLiteral("search"), QStringLiteral("--name"), title}, &found))
        return 0;
    // xdotool prints one window id per line, and the first is taken; 0 means no match or output
    // that is not a number.
    return found.split(u'\n', Qt::SkipEmptyParts).value(0).trimmed().toULongLong();
}

Panels::Panels(int left, int top)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return;
    const xcb_window_t root = Root(connection);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without a window manager, nothing works out the work area from struts, so the property is
    // written on the root window directly.
    if (!XSession::Current() || !XSession::Current()->HasWindowManager()) {
        const uint32_t area[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                                 static_cast<uint32_t>(screen.width() - left),
                                 static_cast<uint32_t>(screen.height() - top)};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, Atom(connection, "_NET_WORKAREA"),
                            XCB_ATOM_CARDINAL, 32, 4, area);
        xcb_flush(connection);
        return;
    }
    // A dock along the left edge that also claims a strip along the top.
    m_dock = xcb_generate_id(connection);
    const uint32_t values[] = {1}; // a background pixel
    // The dock is as wide as the left panel and as tall as the screen.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_dock, root, 0, 0, static_cast<uint16_t>(left),
                      static_cast<uint16_t>(screen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dockType = Atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_dock, Atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dockType);
    // left, right, top, bottom, then the start and end of each along its edge.
    const uint32_t strut[] = {static_cast<uint32_t>(left),
                              0,
                              static_cast<uint32_t>(top),
                              0,
                              0,
                              static_cast<uint32_t>(screen.height() - 1),
                              0,
                              0,
                              0,
                              static_cast<uint32_t>(screen.width() - 1),
                              0,
                              0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_dock, Atom(connection, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    // Mapping the dock makes the window manager take its strut into account.
    xcb_map_window(connection, m_dock);
    xcb_flush(connection);
}

Panels::~Panels()
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return;
    // Undoes whichever path the constructor took: a set dock id means the dock path, otherwise the
    // root property is removed.
    if (m_dock)
        xcb_destroy_window(connection, m_dock);
    else
        xcb_delete_property(connection, Root(connection), Atom(connection, "_NET_WORKAREA"));
    xcb_flush(connection);
}

void RealMainWindowTest::SetUp()
{
    if (!XSession::Current()) {
        // A display that cannot be had skips the test; a session that should have started but did
        // not fails it.
        if (SessionUnavailable())
            GTEST_SKIP() << "no X display for the window tests: " << SessionProblem().toStdString();
        FAIL() << "the X session of the window tests did not start: " << SessionProblem().toStdString();
    }
    apptest::MainFormTest::SetUp();
}

void RealMainWindowTest::TearDown()
{
    // Matches SetUp: without a session, the base set-up never ran.
    if (XSession::Current())
        apptest::MainFormTest::TearDown();
}

void RealMainWindowTest::Open()
{
    CreateForm();
    // Any error collected while creating the form fails the open at once.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The form is activated through X as a user would do it, then checked on Qt's side.
    ASSERT_TRUE(Activate(form->winId()));
    ASSERT_TRUE(WaitUntil([this] { return form->isActiveWindow(); }))
        << "the main window did not become active";
    // The mini-map must be shown and mapped before any test begins.
    ASSERT_TRUE(View()->MiniMapVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(View()->MiniMap()));
    ASSERT_TRUE(WaitUntil([this] { return IsViewable(View()->MiniMap()->winId()); }));
}

bool RealMainWindowTest::Activate(WId window)
{
    const QString id = QString::number(window);
    // windowactivate needs a window manager to hand over activation; without one, only the input
    // focus is set.
    if (WithWindowManager())
        return Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    return Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
}

QPoint RealMainWindowTest::MapCentre() const
{
    const QWidget *map = View()->PaintBoxMain();
    // The centre of the map paint box, in global screen coordinates.
    return map->mapToGlobal(QPoint(map->width() / 2, map->height() / 2));
}

} // namespace wintest
