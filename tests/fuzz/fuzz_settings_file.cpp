// Feeds arbitrary bytes to the settings file reader and writer as the program finds the file beside
// it: whatever the file holds (Windows-1251 or UTF-8 with its mark, lines without a section, stray
// brackets, comments), reading gives no crash, and writing one key keeps what every other key of
// the section reads and reads back the written value.
//
// Input: the file's bytes. The keys checked are those the program reads, and one the target writes.

#include "base/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString &FilePath()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_settings_%1.ini").arg(static_cast<qint64>(::getpid())));
    return path;
}

const QStringList &CheckedKeys()
{
    static const QStringList keys{SettingKey::DbName,  SettingKey::User,        SettingKey::Info,
                                  SettingKey::MainTop, SettingKey::LoginPrompt, QStringLiteral("L1")};
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile file(FilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    SetSettingsFilePath(FilePath());
    const QString missing = QStringLiteral("\x01missing");
    QStringList before;
    for (const QString &key : CheckedKeys())
        before << ReadSetting(key, missing);

    const QString written = QStringLiteral("written %1").arg(size);
    WriteSetting(QStringLiteral("FUZZKEY"), written);
    if (ReadSetting(QStringLiteral("FUZZKEY")) != written)
        std::abort();
    for (int i = 0; i < CheckedKeys().size(); ++i) {
        if (ReadSetting(CheckedKeys().at(i), missing) != before.at(i))
            std::abort();
    }
    return 0;
}
