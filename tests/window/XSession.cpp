/*
 * Starts and ends a private X display for the window tests: an Xvfb server on a free display
 * number, a us,ru keyboard on it and, when asked, openbox. Start first stops any earlier session
 * and makes a per-process scratch folder. StartServer then tries candidate numbers one by one,
 * each through Spawn with a pipe on which the server reports the number it took. A match goes on
 * to PrepareKeyboard, while a mismatch or silence ends that child and moves to the next number.
 * StartWindowManager waits for a file that openbox's start-up command creates, and Stop ends the
 * manager, then the server, and removes the scratch folder.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace wintest {

namespace {

// Set by main through SetCurrent once Start succeeds; null while the tests run offscreen.
XSession *g_current = nullptr;
QString g_problem;
bool g_unavailable = false;

// By default displays 100 to 299 are tried, and each server or window manager gets 15 seconds to
// come up.
constexpr int kFirstDisplay = 100;
constexpr int kDisplayTries = 200;
constexpr int kStartTimeoutMs = 15000;

// Starts a program with its output in a log file; the descriptor keep stays open in the child.
pid_t Spawn(const QString &program, const QStringList &arguments, const QString &log, int keep = -1)
{
    // The byte arrays own the texts that argv points into, so storage must outlive execv.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const QByteArray logPath = QFile::encodeName(log);

    // The parent gets the child's pid, or -1 when fork fails, which it returns as is.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: a session of its own, so that the terminal's signals do not reach it.
    setsid();
    // Appending keeps the output of every Xvfb attempt in one log, whose tail ends up in the error
    // text.
    const int out = open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0)
        dup2(nothing, STDIN_FILENO);
    // Closes every descriptor from 3 up except keep, so the child holds only its standard streams
    // and the display pipe; 1024 is the bound when the system reports no limit.
    const long last = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (last > 0 ? last : 1024); ++fd) {
        if (fd != keep)
            close(fd);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; 127 is the shell's status for a program that could not be
    // run.
    _exit(127);
}

// Ends a child: SIGTERM, then SIGKILL when it does not go within two seconds.
void EndChild(pid_t &pid)
{
    // No child to end; since EndChild sets pid to -1, a second call for the same child does
    // nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const QDeadlineTimer deadline(2000);
    int status = 0;
    // Polls every 10 ms instead of blocking, so that after 2000 ms it can fall back to SIGKILL and
    // a blocking wait.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(10);
    }
    pid = -1;
}

bool ChildGone(pid_t pid)
{
    int status = 0;
    // True only once the child has exited, and the call reaps it; 0 comes back while it still
    // runs.
    return waitpid(pid, &status, WNOHANG) == pid;
}

QString LogTail(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.readAll();
    return QString::fromLocal8Bit(text.right(600)).trimmed();
}

// The display numbers to try.
std::vector<int> Candidates()
{
    std::vector<int> numbers;
    // "105" gives {105} and "105-107" gives {105, 106, 107}, while a part that is not a number
    // falls back to the default range. With first above last the list is empty, and StartServer
    // reports that no display was free.
    const QString wanted = qEnvironmentVariable("ORIENTIR_TEST_DISPLAY").trimmed();
    if (!wanted.isEmpty()) {
        const QStringList range = wanted.split(u'-');
        bool firstOk = false;
        bool lastOk = true;
        const int first = range.value(0).toInt(&firstOk);
        const int last = range.size() > 1 ? range.value(1).toInt(&lastOk) : first;
        if (firstOk && lastOk) {
            for (int n = first; n <= last; ++n)
                numbers.push_back(n);
            return numbers;
        }
    }
    for (int n = kFirstDisplay; n < kFirstDisplay + kDisplayTries; ++n)
        numbers.push_back(n);
    return numbers;
}

} // namespace

void SetSessionProblem(const QString &problem, bool unavailable)
{
    // main records here the Error and Unavailable of a failed Start.
    g_problem = problem;
    g_unavailable = unavailable;
}

QString SessionProblem()
{
    return g_problem;
}

bool SessionUnavailable()
{
    return g_unavailable;
}

QString FindProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

XSession::~XSession()
{
    Stop();
}

XSession *XSession::Current()
{
    return g_current;
}

void XSession::SetCurrent(XSession *session)
{
    g_current = session;
}

bool XSession::Start(bool withWindowManager)
{
    Stop();
    m_error.clear();
    m_unavailable = false;
    // The process id in the folder name keeps parallel test programs from sharing the openbox
    // start signal.
    m_scratch = QDir::tempPath() + QStringLiteral("/orientir-xsession-") + QString::number(getpid());
    QDir().mkpath(m_scratch);
    if (!StartServer())
        return false;
    // Stop also ends the server that is already running, so this failure leaves no child behind.
    if (withWindowManager && !StartWindowManager()) {
        Stop();
        return false;
    }
    return true;
}

bool XSession::StartServer()
{
    const QString xvfb = FindProgram(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        // Only a missing Xvfb sets this, which tells "skip" apart from any other start failure.
        m_unavailable = true;
        m_error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    const QString log = m_scratch + QStringLiteral("/xvfb.log");
    for (int number : Candidates()) {
        // An existing lock or socket file means another server holds that number.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        // Xvfb writes its display number to the -displayfd descriptor; ready[1] is passed as keep
        // so that Spawn does not close it in the child.
        int ready[2];
        if (pipe(ready) != 0) {
            m_error = QStringLiteral("no pipe for Xvfb");
            return false;
        }
        const pid_t pid =
            Spawn(xvfb,
                  {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-noreset"), QStringLiteral("-displayfd"), QString::number(ready[1])},
                  log, ready[1]);
        // Once the parent's write end is closed, read sees end of file as soon as the server
        // closes or exits.
        close(ready[1]);
        // The server writes its display number once it accepts clients; end of file means it gave
        // up (another server took the number first).
        QByteArray answer;
        const QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && !answer.contains('\n')) {
            pollfd watch{ready[0], POLLIN, 0};
            // At least 1 ms, so a deadline that is nearly reached never turns into a poll with a
            // zero timeout.
            const int remaining = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
            // A timeout or interrupted poll goes back to the deadline check.
            if (poll(&watch, 1, remaining) <= 0)
                continue;
            char buffer[32];
            const ssize_t got = read(ready[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<int>(got));
        }
        close(ready[0]);
        // For display 100 the server writes "100\n", which trims to "100"; any other answer counts
        // as a failed attempt.
        if (answer.trimmed() == QByteArray::number(number)) {
            m_serverPid = pid;
            m_display = QStringLiteral(":%1").arg(number);
            if (!PrepareKeyboard()) {
                Stop();
                return false;
            }
            return true;
        }
        // EndChild resets the pid it is given, so it gets a copy.
        pid_t failed = pid;
        EndChild(failed);
    }
    m_error = QStringLiteral("Xvfb did not start on any free display: ") + LogTail(log);
    return false;
}

bool XSession::PrepareKeyboard()
{
    // A Russian group beside the Latin one, as a user of this city has: xdotool then finds the
    // Cyrillic letters on the keyboard instead of lending each a spare keycode for an instant,
    // which a window reads too late.
    const QString setxkbmap = FindProgram(QStringLiteral("setxkbmap"));
    if (setxkbmap.isEmpty() ||
        RunProgram(setxkbmap, {QStringLiteral("-display"), m_display, QStringLiteral("-layout"),
                               QStringLiteral("us,ru")}) != 0) {
        m_error = QStringLiteral("setxkbmap could not give the display a Russian keyboard group "
                                 "(scripts/install-deps.sh installs x11-xkb-utils)");
        return false;
    }
    // The server runs with -noreset: else the last client's leaving would bring back the default
    // keymap.
    return true;
}

bool XSession::StartWindowManager()
{
    const QString openbox = FindProgram(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        m_error = QStringLiteral("openbox is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    const QString signal = m_scratch + QStringLiteral("/openbox-ready");
    QFile::remove(signal);
    // The child inherits the environment at fork, so DISPLAY is switched only around Spawn and
    // then put back.
    const QByteArray former = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_display.toLocal8Bit());
    const QString log = m_scratch + QStringLiteral("/openbox.log");
    // openbox runs the start-up command once it manages the screen.
    m_managerPid = Spawn(
        openbox,
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + signal},
        log);
    qputenv("DISPLAY", former);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!QFileInfo::exists(signal)) {
        // ChildGone catches an openbox that quit early, without waiting out the full 15 seconds.
        if (deadline.hasExpired() || ChildGone(m_managerPid)) {
            m_managerPid = -1;
            m_error = QStringLiteral("openbox did not start: ") + LogTail(log);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void XSession::Stop()
{
    // Ends the window manager before the server it runs on.
    EndChild(m_managerPid);
    EndChild(m_serverPid);
    m_display.clear();
    if (!m_scratch.isEmpty()) {
        QDir(m_scratch).removeRecursively();
        m_scratch.clear();
    }
}

int RunProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    // Merged channels put the program's error output into output as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    const QDeadlineTimer deadline(20000);
    // Handles pending Qt events every 10 ms for up to 20 seconds, then kills the program and
    // returns -1.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // A crash also yields -1, the same as a program that could not start.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace wintest
