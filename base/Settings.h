#pragma once

#include <QString>

#include <stdexcept>

// The settings file: one INI-layout file in Windows-1251 (UTF-8 when it starts with a byte-order
// mark) beside the program. Every read and every write is a complete pass over the file; nothing is
// cached, and a rewrite keeps the file's encoding.

// Raised when the settings file cannot be written (or, before a write, cannot be read).
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The folder of the program file, ending in "/".
QString ProgramFolder();

// The program file's path with its extension replaced by extension (".ini"), or with extension
// appended when the file name has none.
QString SettingsFileName(const QString &extension);
// The same for any program path.
QString ReplacedExtension(const QString &programPath, const QString &extension);

// The settings file in use: SettingsFileName(".ini") unless overridden.
QString SettingsFilePath();
// Makes every read and write use path (tests, the command-line tool); an empty path restores the
// file beside the program.
void SetSettingsFilePath(const QString &path);

inline const QString CommonSection = QStringLiteral("COMMON");

// The value of key in section, trimmed; fallback when the file, the section or the key is missing.
QString ReadSetting(const QString &key, const QString &fallback = QString(),
                    const QString &section = CommonSection);

// Reads the whole file, sets the key (creating the section when needed) and writes the whole file
// back at once. Throws SettingsError when the file cannot be written, and std::invalid_argument for
// a key, value or section that the file layout cannot hold (line breaks, "=" in a key).
void WriteSetting(const QString &key, const QString &value, const QString &section = CommonSection);

// The prefix of the enterprise info article files: "TEMPPATH" or the system temporary folder,
// trimmed, with "/" appended unless it ends in "/" or "\", followed by "PInfo".
QString TempFolderPrefix();

// Keys of the section "COMMON".
namespace SettingKey {
inline const QString User = QStringLiteral("USER");
inline const QString LoginPrompt = QStringLiteral("LOGINPROMPT");
inline const QString Password = QStringLiteral("PASSWORD");
inline const QString DbName = QStringLiteral("DBNAME");
inline const QString TempPath = QStringLiteral("TEMPPATH");
inline const QString MainTop = QStringLiteral("MainTop");
inline const QString MainLeft = QStringLiteral("MainLeft");
inline const QString MainWidth = QStringLiteral("MainWidth");
inline const QString MainHeight = QStringLiteral("MainHeight");
inline const QString Info = QStringLiteral("INFO");
inline const QString LoadUserDat = QStringLiteral("LoadUserDat");
inline const QString NotLoadLogos = QStringLiteral("NOTLOADLOGOS");
inline const QString SaveSigns = QStringLiteral("SAVESIGNS");
inline const QString ZoomStep = QStringLiteral("ZOOMSTEP");
inline const QString SearchAsYouType = QStringLiteral("SEARCHASYOUTYPE");
inline const QString Antialias = QStringLiteral("ANTIALIAS"); // "1": the map is drawn smooth

// "L" followed by the decimal logo code: the placement of one logo.
QString Logo(int logoCode);
} // namespace SettingKey

// Defaults of the connection keys.
inline const QString DefaultDbUser = QStringLiteral("SYSDBA");
inline const QString DefaultDbName = QStringLiteral("intl\\vgrad_gis.fdb");

// A decimal integer setting; fallback for texts that are not numbers.
int SettingToInt(const QString &text, int fallback);
// A flag setting: on only for the text "1" exactly.
bool SettingFlag(const QString &text);

// A window placement key ("MainTop" ...): -1 when missing or not a number.
int ReadPlacementSetting(const QString &key);
// "LoadUserDat": 0 when missing or not a number.
int ReadLoadUserDatSetting();
// "LOGINPROMPT", "NOTLOADLOGOS", "SAVESIGNS", "ZOOMSTEP", "SEARCHASYOUTYPE", "ANTIALIAS".
bool ReadFlagSetting(const QString &key);
