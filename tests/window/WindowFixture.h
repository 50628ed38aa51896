#pragma once

#include "XSession.h"
#include "tests/app/MainFormFixture.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace wintest {

// Processes events until the condition holds or the time is up; the condition's last answer.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
// Processes events for that long.
void Pause(int ms);

// xdotool on the session's display; true when it ran and succeeded.
bool Xdo(const QStringList &arguments, QString *output = nullptr);
// Real pointer input from the X server.
void PointerTo(QPoint global);
void DragBy(QPoint startGlobal, QPoint by);
void ClickAt(QPoint global);

// The X server's view of a window.
bool IsViewable(WId window);
// The X window under its title, 0 when there is none.
WId FindWindowByTitle(const QString &title);

// Screen edges the window system keeps free (a panel): on bare Xvfb the work area property of
// the root window, under a window manager a dock window with struts, from which it works the area
// out. Cleared when the object goes.
class Panels
{
public:
    Panels(int left, int top);
    ~Panels();
    Panels(const Panels &) = delete;
    Panels &operator=(const Panels &) = delete;

private:
    quint32 m_dock = 0;
};

// The real main window over the small test city on the session's display. Skips the test when
// there is no Xvfb on this machine, fails it when the session could not start for another reason.
class RealMainWindowTest : public apptest::MainFormTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window, shows it as the program does and waits until it is active, with the
    // mini-map shown.
    void Open();
    bool WithWindowManager() const { return XSession::Current() && XSession::Current()->HasWindowManager(); }
    // Activates a window the way the session allows: through the window manager, or by giving it
    // the input focus when there is none.
    bool Activate(WId window);

    QPoint Global(const QWidget *widget, QPoint local) const { return widget->mapToGlobal(local); }
    QPoint MapCentre() const;
};

} // namespace wintest
