#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace wintest {

// A private X display for the window tests: an Xvfb server on the first free display number and,
// when asked, the openbox window manager on it. Both end with the session.
//
// Display numbers are tried from ORIENTIR_TEST_DISPLAY (one number, or "first-last") or else from
// 100 upward, skipping any with a lock file; a server that cannot take a number makes the session
// try the next one, so parallel test programs each get their own.
class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the server (and the window manager); false with Error() set when that fails.
    bool Start(bool withWindowManager);
    void Stop();

    bool Running() const { return m_serverPid > 0; }
    bool HasWindowManager() const { return m_managerPid > 0; }
    // ":N".
    QString Display() const { return m_display; }
    QString Error() const { return m_error; }
    // Start failed because there is no Xvfb on this machine at all.
    bool Unavailable() const { return m_unavailable; }

    // The session of this test program, or null when the tests run without one.
    static XSession *Current();
    static void SetCurrent(XSession *session);

private:
    bool StartServer();
    bool PrepareKeyboard();
    bool StartWindowManager();

    pid_t m_serverPid = -1;
    pid_t m_managerPid = -1;
    QString m_display;
    QString m_error;
    bool m_unavailable = false;
    QString m_scratch; // folder for the window manager's start signal
};

// Why the tests run without a session: skipped when Xvfb is unavailable, failed otherwise.
void SetSessionProblem(const QString &problem, bool unavailable);
QString SessionProblem();
bool SessionUnavailable();

// The full path of a program found on PATH, or an empty text.
QString FindProgram(const QString &name);

// Runs a program to its end with the session's display; its exit code, -1 when it could not run.
// Pending Qt events are processed while it runs.
int RunProgram(const QString &program, const QStringList &arguments, QString *output = nullptr);

} // namespace wintest
