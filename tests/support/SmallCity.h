#pragma once

// The small demo city as a file of its own, made by the built generator in a child process (the
// test process's engine then never holds the file).

#include <QProcess>
#include <QString>

namespace test {

// Makes the small demo city with the built generator; empty on success.
inline QString MakeSmallCity(const QString &file)
{
    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FIREBIRD"));
    generator.setProcessEnvironment(environment);
    generator.setWorkingDirectory(QStringLiteral(ORIENTIR_BINARY_DIR));
    generator.start(QStringLiteral(ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity"),
                    {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--out"), file});
    if (!generator.waitForFinished(300000) || generator.exitCode() != 0)
        return QStringLiteral("orientir-gencity failed: ") +
               QString::fromLocal8Bit(generator.readAllStandardError());
    return QString();
}

} // namespace test
