#pragma once

// The small demo city served by a Firebird server of the test process's own. What the command-line
// tool prints for the city file is kept from before the server starts: a Super server holds the file
// for itself while it runs, so the same commands through the server are compared with it.

#include "base/Cp1251.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SmallCity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace test {

// The command-line tool in a folder of its own, with its engine root and a settings file beside it.
struct CliFolder
{
    CliFolder()
    {
        tool = CopyExecutable(QStringLiteral(ORIENTIR_BINARY_DIR "/tools/cli/orientir-cli"), dir.path());
        EXPECT_TRUE(MakeEngineRoot(dir.path(), SharedEngineConf));
    }

    void WriteSettings(const QString &lines) const
    {
        QFile file(tool + QStringLiteral(".ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeCp1251(QStringLiteral("[COMMON]\n") + lines));
    }

    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QString errorText;
    };

    Run Start(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("FIREBIRD"));
        environment.remove(QStringLiteral("ISC_USER"));
        environment.remove(QStringLiteral("ISC_PASSWORD"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(tool, arguments);
        Run run;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.errorText = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir;
    QString tool;
};

} // namespace test
