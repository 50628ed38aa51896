#pragma once

// The real program on an X server of its own (Xvfb), started from a folder of its own that holds a
// copy of the executable, its engine root and its settings file; found and driven through xdotool.

#include "base/Cp1251.h"
#include "tests/support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace test {

class XDisplay
{
public:
    // Starts Xvfb on a free display; empty on success. It must not reset when its last client
    // leaves: a program starting during the reset cannot connect. Servers started at the same
    // moment by other tests may race for the same display number and the loser gives up, so a
    // server that ends without naming its display is started again.
    QString Start()
    {
        QByteArray errors;
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_server.start(QStringLiteral("Xvfb"),
                           {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-noreset"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(10000))
                return QStringLiteral("Xvfb is missing (scripts/install-deps.sh)");
            const QDeadlineTimer deadline(20000);
            QByteArray number;
            while (!number.contains('\n') && !deadline.hasExpired() &&
                   m_server.state() == QProcess::Running) {
                m_server.waitForReadyRead(1000);
                number += m_server.readAllStandardOutput();
            }
            number += m_server.readAllStandardOutput();
            if (number.contains('\n')) {
                m_name = u':' + QString::fromLatin1(number.trimmed());
                return QString();
            }
            m_server.kill();
            m_server.waitForFinished(10000);
            errors = m_server.readAllStandardError();
        }
        return QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(errors.right(2000));
    }

    ~XDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(10000);
        }
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.remove(QStringLiteral("FIREBIRD"));
        environment.remove(QStringLiteral("ISC_USER"));
        environment.remove(QStringLiteral("ISC_PASSWORD"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // Runs xdotool to its end; its standard output, or nothing when it failed.
    std::optional<QString> XDoTool(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral("xdotool"), arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private:
    QProcess m_server;
    QString m_name;
};

// One program folder; several processes may run from it at once.
class XProgramFolder
{
public:
    XProgramFolder()
    {
        m_program = CopyExecutable(QStringLiteral(ORIENTIR_BINARY_DIR "/app/orientir"), m_dir.path());
        EXPECT_TRUE(MakeEngineRoot(m_dir.path(), SharedEngineConf));
    }

    QString Path() const { return m_dir.path(); }
    QString Program() const { return m_program; }
    QString SettingsFile() const { return m_dir.filePath(QStringLiteral("orientir.ini")); }

    void WriteSettings(const QString &lines) const
    {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeCp1251(QStringLiteral("[COMMON]\nTEMPPATH=%1\n").arg(m_dir.path()) + lines));
    }

    QString ReadSettings() const
    {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? DecodeCp1251(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
};

// One running program.
class XProgram
{
public:
    XProgram(const XDisplay &display, const XProgramFolder &folder) : m_display(display)
    {
        m_process.setProgram(folder.Program());
        m_process.setWorkingDirectory(folder.Path());
        m_process.setProcessEnvironment(display.Environment());
    }

    ~XProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool Start()
    {
        m_process.start();
        return m_process.waitForStarted(10000);
    }

    QProcess &Process() { return m_process; }
    bool IsRunning() const { return m_process.state() == QProcess::Running; }

    // The program's visible windows, optionally only those whose name matches the pattern.
    QStringList VisibleWindows(const QString &name = QString()) const
    {
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(m_process.processId())};
        if (!name.isEmpty())
            arguments << QStringLiteral("--name") << name;
        const std::optional<QString> found = m_display.XDoTool(arguments);
        return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    // Waits until the program shows a window (whose name matches, if given); false when it ended
    // or the time ran out.
    bool WaitForWindow(const QString &name = QString(), int milliseconds = 120000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (!VisibleWindows(name).isEmpty())
                return true;
            m_process.waitForFinished(200); // also notices that the program has ended
        }
        return false;
    }

    // Confirms the end of loading on the start-up window with Enter, as the user does, until the
    // main window shows. Enter does nothing while the map still loads.
    bool ConfirmStartup()
    {
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (!VisibleWindows(MainCaption).isEmpty())
                return true;
            for (const QString &window : VisibleWindows())
                PressKey(window, QStringLiteral("Return"));
            m_process.waitForFinished(300);
        }
        return false;
    }

    // The window's size on the screen (empty when it is gone).
    QSize WindowSize(const QString &window) const
    {
        const std::optional<QString> shell =
            m_display.XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QSize size;
        for (const QString &line : shell ? shell->split(u'\n') : QStringList()) {
            if (line.startsWith(QStringLiteral("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith(QStringLiteral("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        return size;
    }

    void PressKey(const QString &window, const QString &key) const
    {
        m_display.XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        m_display.XDoTool({QStringLiteral("key"), key});
    }

    void Type(const QString &window, const QString &text) const
    {
        m_display.XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        m_display.XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // Waits for the end; the exit code, or -1 when the program did not end normally in time.
    int WaitForExit(int milliseconds = 60000)
    {
        if (!m_process.waitForFinished(milliseconds))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QString ErrorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    static inline const QString MainCaption = QStringLiteral("электронный справочник");

private:
    const XDisplay &m_display;
    QProcess m_process;
};

} // namespace test
