#pragma once

// Runs the built orientir-cli as a child process for the tests of its commands.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace test {

inline QString CliToolPath()
{
    return QStringLiteral(ORIENTIR_BINARY_DIR "/tools/cli/orientir-cli");
}

struct CliRun
{
    int exitCode = -1; // -1 when the tool crashed or did not finish
    QByteArray out;
    QString errorText;
};

// From the build folder, where the tool finds the engine of the build tree.
inline CliRun RunCli(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(ORIENTIR_BINARY_DIR));
    process.start(CliToolPath(), arguments);
    const bool finished = process.waitForFinished(300000);
    EXPECT_TRUE(finished) << process.errorString().toStdString();
    CliRun run;
    run.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.errorText = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace test
