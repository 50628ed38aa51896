#pragma once

// The default and the large demo city for the benchmarks, made once by orientir-gencity into a
// cache folder (ORIENTIR_BENCH_CACHE, else bench-cache in the build folder) and made again when the
// generator is newer than the file.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>

namespace bench {

enum CityIndex : int { DefaultCity = 0, LargeCity = 1 };
inline const char *const CityNames[] = {"default", "large"};

inline QString CacheFolder()
{
    const QString configured = qEnvironmentVariable("ORIENTIR_BENCH_CACHE");
    return configured.isEmpty() ? QStringLiteral(ORIENTIR_BINARY_DIR "/bench-cache") : configured;
}

inline QString CityFile(int city)
{
    return QDir(CacheFolder())
        .filePath(QStringLiteral("city-%1.fdb").arg(QLatin1StringView(CityNames[city])));
}

// The generator writes under a temporary name and renames at the end, so a file that exists is
// complete. A city older than the generator is made again.
inline bool MakeCity(int city)
{
    const QString file = CityFile(city);
    const QString generator = QStringLiteral(ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity");
    const QFileInfo generatorInfo(generator);
    const QFileInfo cached(file);
    if (cached.exists() && (!generatorInfo.exists() || cached.lastModified() >= generatorInfo.lastModified()))
        return true;
    if (!generatorInfo.isExecutable()) {
        std::fprintf(stderr, "build orientir-gencity first (%s is missing)\n", qPrintable(generator));
        return false;
    }
    if (!QDir().mkpath(CacheFolder())) {
        std::fprintf(stderr, "cannot make the cache folder %s\n", qPrintable(CacheFolder()));
        return false;
    }
    std::fprintf(stderr, "making the %s city in %s...\n", CityNames[city], qPrintable(file));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(generator, {QStringLiteral("--size"), QLatin1StringView(CityNames[city]),
                              QStringLiteral("--out"), file, QStringLiteral("--force")});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "orientir-gencity failed\n");
        return false;
    }
    return true;
}

} // namespace bench
