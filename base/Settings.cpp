#include "base/Settings.h"

#include "base/Cp1251.h"
#include "base/IniDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

QString &SettingsPathOverride()
{
    static QString path;
    return path;
}

QString ProgramFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

enum class ReadResult { Read, Missing, Failed };

// How the file was written, so that a rewrite keeps it. Files are Windows-1251; one that starts
// with a UTF-8 byte-order mark was saved by an editor in UTF-8 and is read and written back so.
struct FileEncoding
{
    bool byteOrderMark = false;
    bool utf8 = false;
};

const QByteArray &Utf8ByteOrderMark()
{
    static const QByteArray mark("\xEF\xBB\xBF");
    return mark;
}

QString DecodeSettings(const QByteArray &bytes, FileEncoding &encoding)
{
    encoding = FileEncoding{};
    if (!bytes.startsWith(Utf8ByteOrderMark()))
        return DecodeCp1251(bytes);
    encoding.byteOrderMark = true;
    const QByteArray rest = bytes.mid(Utf8ByteOrderMark().size());
    // The whole text must be UTF-8, its end too: a decoder that is fed the file alone would hold a
    // letter cut short at the end back and drop it without an error.
    if (rest.isValidUtf8()) {
        encoding.utf8 = true;
        return QStringDecoder(QStringConverter::Utf8).decode(rest);
    }
    // Not UTF-8 after all: the byte-for-byte code page keeps every byte for the rewrite.
    return DecodeCp1251(rest);
}

QByteArray EncodeSettings(const QString &text, const FileEncoding &encoding)
{
    if (encoding.utf8) {
        // The reader skips the one mark that follows its own: a second one that began the text
        // once empty lines before it are gone would vanish, and the line it began would change.
        if (text.startsWith(QChar(0xFEFF)))
            return Utf8ByteOrderMark() + '\n' + text.toUtf8();
        return Utf8ByteOrderMark() + text.toUtf8();
    }
    QByteArray body = EncodeCp1251(text);
    // A mark over Windows-1251 text stays only while the text cannot pass for UTF-8: once the bytes
    // that made it fail are gone (a dropped comment), the next read would take it as UTF-8 and
    // change every value with letters in it.
    if (encoding.byteOrderMark && !body.isValidUtf8())
        return Utf8ByteOrderMark() + body;
    // Text whose first letters are "п»ї" (the mark's bytes, once empty lines before them are gone)
    // would read as marked; an empty first line keeps it Windows-1251.
    if (body.startsWith(Utf8ByteOrderMark()))
        body.prepend('\n');
    return body;
}

ReadResult ReadDocument(const QString &path, IniDocument &document, FileEncoding &encoding,
                        QString *error = nullptr)
{
    QFile file(path);
    if (!file.exists())
        return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return ReadResult::Failed;
    }
    document = IniDocument::parse(DecodeSettings(file.readAll(), encoding));
    return ReadResult::Read;
}

bool HoldsLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

SettingsError::SettingsError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

QString ProgramFolder()
{
    const QString folder = QFileInfo(ProgramFilePath()).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString SettingsFileName(const QString &extension)
{
    return ReplacedExtension(ProgramFilePath(), extension);
}

QString ReplacedExtension(const QString &program, const QString &extension)
{
    const qsizetype slash = program.lastIndexOf(u'/');
    const qsizetype dot = program.lastIndexOf(u'.');
    // A leading dot marks a hidden file, not an extension.
    if (dot > slash + 1)
        return program.left(dot) + extension;
    return program + extension;
}

QString SettingsFilePath()
{
    const QString &overridden = SettingsPathOverride();
    return overridden.isEmpty() ? SettingsFileName(QStringLiteral(".ini")) : overridden;
}

void SetSettingsFilePath(const QString &path)
{
    SettingsPathOverride() = path;
}

QString ReadSetting(const QString &key, const QString &fallback, const QString &section)
{
    IniDocument document;
    FileEncoding encoding;
    if (ReadDocument(SettingsFilePath(), document, encoding) != ReadResult::Read)
        return fallback;
    return document.value(section, key, fallback);
}

void WriteSetting(const QString &key, const QString &value, const QString &section)
{
    const QString trimmedKey = key.trimmed();
    if (trimmedKey.isEmpty() || trimmedKey.contains(u'=') || trimmedKey.startsWith(u';') ||
        trimmedKey.startsWith(u'[') || HoldsLineBreak(key))
        throw std::invalid_argument("WriteSetting: the key \"" + key.toStdString() +
                                    "\" cannot be stored in the settings file");
    if (HoldsLineBreak(value))
        throw std::invalid_argument("WriteSetting: the value of \"" + key.toStdString() +
                                    "\" holds a line break");
    const QString trimmedSection = section.trimmed();
    if (trimmedSection.isEmpty() || trimmedSection.contains(u']') || HoldsLineBreak(section))
        throw std::invalid_argument("WriteSetting: the section \"" + section.toStdString() +
                                    "\" cannot be stored in the settings file");

    const QString path = SettingsFilePath();
    IniDocument document;
    FileEncoding encoding;
    QString error;
    // Rewriting a file that could not be read would throw its other settings away.
    if (ReadDocument(path, document, encoding, &error) == ReadResult::Failed)
        throw SettingsError(QStringLiteral("Не удалось прочитать файл настроек \"%1\": %2").arg(path, error));
    document.setValue(trimmedSection, trimmedKey, value.trimmed());

    QSaveFile file(path);
    // Where no temporary file can be made beside it, an existing writable file is rewritten in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeSettings(document.toText(), encoding)) < 0 ||
        !file.commit())
        throw SettingsError(
            QStringLiteral("Не удалось записать файл настроек \"%1\": %2").arg(path, file.errorString()));
}

QString TempFolderPrefix()
{
    QString folder = ReadSetting(SettingKey::TempPath, QString());
    if (folder.isEmpty())
        folder = QDir::tempPath();
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    folder = folder.trimmed();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("PInfo");
}

QString SettingKey::Logo(int logoCode)
{
    return u'L' + QString::number(logoCode);
}

int SettingToInt(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

bool SettingFlag(const QString &text)
{
    return text == u"1";
}

int ReadPlacementSetting(const QString &key)
{
    return SettingToInt(ReadSetting(key, QString()), -1);
}

int ReadLoadUserDatSetting()
{
    return SettingToInt(ReadSetting(SettingKey::LoadUserDat, QStringLiteral("0")), 0);
}

bool ReadFlagSetting(const QString &key)
{
    return SettingFlag(ReadSetting(key, QString()));
}
