/*
 * Tests the INI-style settings store: one file, which ReadSetting and the typed readers read and
 * WriteSetting rewrites whole. The fixture points that file at a fresh temporary folder before
 * each test and resets the path afterwards. The tests fix the parsing rules, what a rewrite keeps
 * and drops, and the choice between UTF-8 and Windows-1251 and its survival across rewrites. They
 * also cover the exceptions for failed writes and for keys or values the layout cannot hold, and
 * the integer, flag and temp-folder conversions.
 */
#include "base/Settings.h"

#include "base/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    // Every read and write in a test goes to this path, which does not exist until a test or
    // WriteSetting creates it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("orientir.ini"));
        SetSettingsFilePath(path);
    }
    // An empty path brings back the location derived from the program; the SettingsFileName test,
    // which has no fixture, expects that location.
    void TearDown() override { SetSettingsFilePath(QString()); }

    // The text is encoded as Windows-1251, the encoding in which the store reads a file without a
    // byte-order mark.
    void writeFile(const QString &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeCp1251(text));
    }
    QByteArray readBytes()
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QString readFile() { return DecodeCp1251(readBytes()); }

    QTemporaryDir dir;
    QString path;
};

TEST(SettingsFileName, ExtensionIsReplacedOrAppended)
{
    const QString program = QCoreApplication::applicationFilePath();
    // The expected program + ".ini" holds only when the program name has no extension to replace.
    ASSERT_FALSE(QFileInfo(program).fileName().contains(u'.')) << "test binaries have no extension";
    EXPECT_EQ(SettingsFileName(QStringLiteral(".ini")), program + QStringLiteral(".ini"));
    EXPECT_EQ(SettingsFilePath(), program + QStringLiteral(".ini"));
    EXPECT_EQ(ProgramFolder(), QFileInfo(program).absolutePath() + u'/');

    // Only the last dot of the file name counts: a dot in a folder name is ignored, "a.b.c" loses
    // only ".c", and ".hidden" is kept whole and gains ".ini".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/opt/map/city.exe"), QStringLiteral("/opt/map/city.ini")},
        {QStringLiteral("/opt/map.d/orientir"), QStringLiteral("/opt/map.d/orientir.ini")},
        {QStringLiteral("/opt/map/a.b.c"), QStringLiteral("/opt/map/a.b.ini")},
        {QStringLiteral("/opt/map/.hidden"), QStringLiteral("/opt/map/.hidden.ini")},
    };
    for (const auto &[program, settings] : cases)
        EXPECT_EQ(ReplacedExtension(program, QStringLiteral(".ini")), settings) << program.toStdString();
}

TEST_F(SettingsTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    EXPECT_EQ(ReadSetting(SettingKey::MainTop, QString()), QString());
    // A missing placement value reads as -1.
    EXPECT_EQ(ReadPlacementSetting(SettingKey::MainTop), -1);
    EXPECT_EQ(ReadSetting(SettingKey::User, DefaultDbUser), QStringLiteral("SYSDBA"));
    // Reads alone never create the file.
    EXPECT_FALSE(QFile::exists(path));

    WriteSetting(SettingKey::MainTop, QStringLiteral("120"));
    // A new file gets a COMMON section, LF line ends and no blank lines.
    EXPECT_EQ(readFile(), QStringLiteral("[COMMON]\nMainTop=120\n"));
    EXPECT_EQ(ReadPlacementSetting(SettingKey::MainTop), 120);
}

TEST_F(SettingsTest, ReaderTrimsAndComparesNamesWithoutCase)
{
    // Lines end in CRLF, so the reader must strip the CR along with the other trailing spaces.
    writeFile(QStringLiteral("stray=before any section\r\n"
                             "  [common]  \r\n"
                             "; a comment=1\r\n"
                             "  LoginPrompt   =   1   \r\n"
                             "PASSWORD = секрет \r\n"
                             "dbname=\r\n"
                             "[Other]\r\n"
                             "MainTop=7\r\n"));
    EXPECT_EQ(ReadSetting(QStringLiteral("LOGINPROMPT")), QStringLiteral("1"));
    EXPECT_TRUE(ReadFlagSetting(SettingKey::LoginPrompt));
    EXPECT_EQ(ReadSetting(SettingKey::Password), QStringLiteral("секрет"));
    // A key with an empty value counts as present, so the given default is not used.
    EXPECT_EQ(ReadSetting(SettingKey::DbName, QStringLiteral("fallback")), QString())
        << "empty is not missing";
    // Key lines before the first section belong to no section and cannot be read.
    EXPECT_EQ(ReadSetting(QStringLiteral("stray"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ReadSetting(QStringLiteral("; a comment"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ReadSetting(SettingKey::MainTop, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ReadSetting(SettingKey::MainTop, QString(), QStringLiteral("OTHER")), QStringLiteral("7"));
}

TEST_F(SettingsTest, RewriteKeepsUnknownKeysAndSectionsAndDropsComments)
{
    writeFile(QStringLiteral("; header comment\n"
                             "orphan=1\n"
                             "[Common]\n"
                             "; remember me\n"
                             "Custom = keep me\n"
                             "MainLeft=3\n"
                             "[Viewer]\n"
                             "Zoom=5\n"
                             "loose line\n"));
    // The rewrite writes each key as name=value without spaces, replaces MainLeft in place, and
    // appends MainWidth at the end of its section. It keeps Custom, the key before any section and
    // the whole Viewer section, including a line with no '='. It drops both comments and puts one
    // blank line before each section after the first.
    WriteSetting(SettingKey::MainLeft, QStringLiteral("40"));
    WriteSetting(SettingKey::MainWidth, QStringLiteral("800"));
    const QString text = readFile();
    // The key before any section is not read, but it is not thrown away either.
    EXPECT_EQ(text, QStringLiteral("orphan=1\n"
                                   "\n"
                                   "[Common]\n"
                                   "Custom=keep me\n"
                                   "MainLeft=40\n"
                                   "MainWidth=800\n"
                                   "\n"
                                   "[Viewer]\n"
                                   "Zoom=5\n"
                                   "loose line\n"));
    // A lower-case key and section still match after the rewrite.
    EXPECT_EQ(ReadSetting(QStringLiteral("zoom"), QString(), QStringLiteral("viewer")), QStringLiteral("5"));
}

// All bytes of a literal, zero bytes included.
template <std::size_t N> QByteArray Raw(const char (&text)[N])
{
    // N counts the terminating zero, which is left out; building from pointer and length keeps the
    // embedded zero bytes that a C-string constructor would stop at.
    return QByteArray(text, N - 1);
}

struct OddFile
{
    const char *name;
    QByteArray bytes;
    // Keys of "COMMON" the reader must see, with their values.
    std::vector<std::pair<QString, QString>> readable;
    // Lines that must still be in the file, byte for byte, after the program wrote a setting.
    QList<QByteArray> kept;
};

// Each case gives raw file bytes, the COMMON keys that must read back, and the lines that must
// survive a rewrite byte for byte; an empty readable list checks only the kept lines.
std::vector<OddFile> OddFiles()
{
    return {
        {"UTF-8 byte-order mark",
         QByteArray(
             "\xEF\xBB\xBF[COMMON]\r\nDBNAME=/srv/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/city.fdb\r\n"
             "MainTop=5\r\n"),
         {{SettingKey::DbName, QStringLiteral("/srv/Карта/city.fdb")},
          {SettingKey::MainTop, QStringLiteral("5")}},
         {"DBNAME=/srv/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/city.fdb", "MainTop=5"}},
        {"byte-order mark over Windows-1251 text",
         QByteArray("\xEF\xBB\xBF[COMMON]\nUSER=\xCA\xE0\xF0\xF2\xE0\n"),
         {{SettingKey::User, QStringLiteral("Карта")}},
         {"USER=\xCA\xE0\xF0\xF2\xE0"}},
        {"comment after the section name",
         QByteArray("[COMMON] ; written by the installer\nDBNAME=/srv/city.fdb\nPASSWORD=x\n"),
         {{SettingKey::DbName, QStringLiteral("/srv/city.fdb")}, {SettingKey::Password, QStringLiteral("x")}},
         {"DBNAME=/srv/city.fdb", "PASSWORD=x"}},
        {"comment right after the bracket",
         QByteArray("[COMMON];note\nUSER=admin\n"),
         {{SettingKey::User, QStringLiteral("admin")}},
         {"USER=admin"}},
        // Lines the reader cannot place are not read, and survive.
        {"section line without its bracket",
         QByteArray("[COMMON\nDBNAME=/srv/city.fdb\n"),
         {},
         {"[COMMON", "DBNAME=/srv/city.fdb"}},
        {"text after the section name",
         QByteArray("[COMMON] main\nDBNAME=/srv/city.fdb\n[Other]\nZoom=2\n"),
         {},
         {"[COMMON] main", "DBNAME=/srv/city.fdb", "[Other]", "Zoom=2"}},
        {"UTF-16 text",
         Raw("\xFF\xFE[\0C\0O\0M\0M\0O\0N\0]\0\r\0\n\0U\0S\0E\0R\0=\0a\0\r\0\n\0"),
         {},
         {Raw("U\0S\0E\0R\0=\0a\0\r\0")}},
    };
}

TEST_F(SettingsTest, AnOddFileIsReadWhereItCanBeAndNeverLosesKeysOnARewrite)
{
    for (const OddFile &c : OddFiles()) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own bytes, so the previous case's file is removed first.
        QFile::remove(path);
        {
            // The QFile is closed when the block ends, so its bytes are on disk before ReadSetting
            // opens the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        for (const auto &[key, value] : c.readable)
            EXPECT_EQ(ReadSetting(key), value) << key.toStdString();

        // A write forces a full rewrite; afterwards the readable keys must read as before and the
        // kept lines must still be present.
        WriteSetting(SettingKey::MainLeft, QStringLiteral("40"));
        EXPECT_EQ(ReadSetting(SettingKey::MainLeft), QStringLiteral("40"));
        for (const auto &[key, value] : c.readable)
            EXPECT_EQ(ReadSetting(key), value) << key.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        for (const QByteArray &line : c.kept)
            EXPECT_TRUE(written.contains(line)) << line.toStdString() << " missing from\n"
                                                << written.toStdString();
        // The file keeps the encoding it was written in.
        EXPECT_EQ(written.startsWith("\xEF\xBB\xBF"), c.bytes.startsWith("\xEF\xBB\xBF"));
    }
}

// Found by fuzzing: a rewrite drops comments and empty lines, and with them what decided how the
// file was read: the only bytes that were not UTF-8 (behind a mark), or the line that kept the mark's
// bytes away from the start (without one). Every value must read the same after any rewrite.
TEST_F(SettingsTest, ValuesReadTheSameAfterARewriteWhateverDecidedTheEncoding)
{
    // A default that no case stores, so a missing USER can be told from an empty one.
    const QString missing = QStringLiteral("(missing)");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString user; // what USER reads, before and after rewrites
        // Whether the file starts with the UTF-8 mark after the first rewrite.
        bool markAfter;
    };
    const std::vector<Case> cases{
        {"mark over Windows-1251, the non-UTF-8 bytes only in a comment",
         QByteArray("\xEF\xBB\xBF[COMMON] ; \xFF\xFF\nUSER=a\xEF\xBB\xBF\n"), QStringLiteral("aп»ї"), false},
        {"mark over Windows-1251, a letter outside UTF-8 in a value",
         QByteArray("\xEF\xBB\xBF[COMMON] ; \xFF\nUSER=\xCA\n"), QStringLiteral("К"), true},
        {"no mark, the mark's bytes after an empty line",
         QByteArray("\n\xEF\xBB\xBF[COMMON] ; note\nUSER=SYSDBA\n[OTHER]\nL1=2\n"), missing, false},
        {"mark over Windows-1251 whose text begins with the mark's bytes again",
         QByteArray("\xEF\xBB\xBF\n\xEF\xBB\xBFX\n[COMMON] ; \xFF\nUSER=a\xEF\xBB\xBF\n"),
         QStringLiteral("aп»ї"), false},
        {"UTF-8 whose text begins with a second mark after an empty line",
         QByteArray("\xEF\xBB\xBF\n\xEF\xBB\xBF[COMMON]\nUSER=a\n"), missing, true},
        {"mark over Windows-1251 that would be UTF-8 but for a letter cut short at the end",
         QByteArray("\xEF\xBB\xBF[COMMON]\nUSER=ab\xC2"), QStringLiteral("abВ"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // ASSERT ends the test on a first misread, since the later checks compare against this
        // reading.
        ASSERT_EQ(ReadSetting(SettingKey::User, missing), c.user);
        WriteSetting(SettingKey::MainLeft, QStringLiteral("40"));
        EXPECT_EQ(ReadSetting(SettingKey::User, missing), c.user);
        // The mark is present or absent as markAfter says, although the rewrite removed the
        // comment or blank line that decided the reading.
        EXPECT_EQ(readBytes().startsWith("\xEF\xBB\xBF"), c.markAfter);
        // A second write with Cyrillic text checks that the encoding chosen at the first rewrite
        // also holds new letters without changing how USER reads.
        WriteSetting(SettingKey::Info, QStringLiteral("Карта"));
        EXPECT_EQ(ReadSetting(SettingKey::User, missing), c.user);
        EXPECT_EQ(ReadSetting(SettingKey::Info), QStringLiteral("Карта"));
        EXPECT_EQ(ReadSetting(SettingKey::MainLeft), QStringLiteral("40"));
    }
}

TEST_F(SettingsTest, WritesAreSeenByTheNextReadAndNewSectionsAreAppended)
{
    WriteSetting(QStringLiteral("A"), QStringLiteral("1"));
    // A section that does not exist is appended at the end after a blank line, and the value is
    // stored trimmed.
    WriteSetting(QStringLiteral("B"), QStringLiteral("  spaced  "), QStringLiteral("Extra"));
    // Key names match without case, so "a" replaces the A=1 line, and the stored name keeps the
    // spelling "A".
    WriteSetting(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(ReadSetting(QStringLiteral("A")), QStringLiteral("2"));
    EXPECT_EQ(ReadSetting(QStringLiteral("B"), QString(), QStringLiteral("EXTRA")), QStringLiteral("spaced"));
    EXPECT_EQ(readFile(), QStringLiteral("[COMMON]\nA=2\n\n[Extra]\nB=spaced\n"));
}

TEST_F(SettingsTest, FileIsReadAndWrittenInWindows1251)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[COMMON]\nUSER=\xcf\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xe5\xeb\xfc\n"); // "Пользователь"
    file.close();
    EXPECT_EQ(ReadSetting(SettingKey::User), QStringLiteral("Пользователь"));

    WriteSetting(SettingKey::Info, QStringLiteral("Вид"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The value is written back in Windows-1251, under the key spelling INFO.
    EXPECT_TRUE(file.readAll().contains("INFO=\xc2\xe8\xe4\n"));
}

TEST_F(SettingsTest, FailedWriteThrowsAndKeepsTheFile)
{
    // Mode bits do not stop root, so the write would succeed and the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    writeFile(QStringLiteral("[COMMON]\nMainTop=5\n"));
    // The file is made read-only and then the folder as well, which blocks both writing the file
    // in place and creating a new file beside it.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    try {
        WriteSetting(SettingKey::MainTop, QStringLiteral("6"));
        ADD_FAILURE() << "no exception";
    } catch (const SettingsError &error) {
        // The error message must name the settings file path.
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }
    // Modes are restored before the final read, and so that the temporary folder can be removed.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(ReadSetting(SettingKey::MainTop), QStringLiteral("5"));
}

TEST_F(SettingsTest, WriteToAnImpossiblePlaceThrowsWithThePath)
{
    // One path runs through folders that do not exist; the other is the temporary folder itself,
    // which cannot be written as a file.
    const QString places[] = {dir.filePath(QStringLiteral("no/such/folder/orientir.ini")), dir.path()};
    for (const QString &place : places) {
        SCOPED_TRACE(place.toStdString());
        SetSettingsFilePath(place);
        // Reading from such a place quietly gives the default; only writing throws.
        EXPECT_EQ(ReadSetting(SettingKey::MainTop, QStringLiteral("d")), QStringLiteral("d"));
        try {
            WriteSetting(SettingKey::MainTop, QStringLiteral("6"));
            ADD_FAILURE() << "no exception";
        } catch (const SettingsError &error) {
            EXPECT_TRUE(error.message().contains(place)) << error.message().toStdString();
        }
    }
    // The failed write must leave the folder given as the file path in place.
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(SettingsTest, UnreadableFileIsNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    writeFile(QStringLiteral("[COMMON]\nMainTop=5\nKeep=1\n"));
    // Mode 0200 lets the owner write but not read, so a rewrite that could not read the old
    // content would lose Keep=1; WriteSetting must throw instead.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0200), 0);
    EXPECT_EQ(ReadSetting(SettingKey::MainTop, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_THROW(WriteSetting(SettingKey::MainTop, QStringLiteral("6")), SettingsError);
    chmod(QFile::encodeName(path).constData(), 0644);
    // Keep still reads 1, so the file was not overwritten.
    EXPECT_EQ(ReadSetting(QStringLiteral("Keep")), QStringLiteral("1"));
}

TEST_F(SettingsTest, KeysAndValuesThatTheLayoutCannotHoldAreRejected)
{
    // A key with '=', an empty key, a key starting with ';', a value with a line break and a
    // section name with ']' are each refused with std::invalid_argument. Each is refused before
    // the file is created.
    EXPECT_THROW(WriteSetting(QStringLiteral("A=B"), QStringLiteral("1")), std::invalid_argument);
    EXPECT_THROW(WriteSetting(QString(), QStringLiteral("1")), std::invalid_argument);
    EXPECT_THROW(WriteSetting(QStringLiteral(";x"), QStringLiteral("1")), std::invalid_argument);
    EXPECT_THROW(WriteSetting(QStringLiteral("A"), QStringLiteral("1\n[EVIL]")), std::invalid_argument);
    EXPECT_THROW(WriteSetting(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("X]")),
                 std::invalid_argument);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsTest, IntegerAndFlagConversions)
{
    struct Case
    {
        const char16_t *text;
        int placement;
        int loadUserDat;
        bool flag;
    };
    // Placement accepts only whole decimal integers and gives -1 otherwise; the LoadUserDat reader
    // gives 0 for the same rejects; the flag is true only for exactly "1", so "-20" and "yes" are
    // false.
    const Case cases[] = {
        {u"1", 1, 1, true},        {u"1.0", -1, 0, false}, {u"yes", -1, 0, false},   {u"0", 0, 0, false},
        {u"-20", -20, -20, false}, {u"", -1, 0, false},    {u"12abc", -1, 0, false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        WriteSetting(SettingKey::MainHeight, text);
        WriteSetting(SettingKey::LoadUserDat, text);
        WriteSetting(SettingKey::SaveSigns, text);
        EXPECT_EQ(ReadPlacementSetting(SettingKey::MainHeight), c.placement);
        EXPECT_EQ(ReadLoadUserDatSetting(), c.loadUserDat);
        EXPECT_EQ(ReadFlagSetting(SettingKey::SaveSigns), c.flag);
    }
    // Logo keys are "L" followed by the number in decimal.
    EXPECT_EQ(SettingKey::Logo(4742), QStringLiteral("L4742"));
}

TEST_F(SettingsTest, TempFolderPrefix)
{
    struct Case
    {
        const char16_t *tempPath; // null: key missing
        QString expected;
    };
    const QString systemTemp = QDir::tempPath();
    // A missing or empty TempPath falls back to the system temp folder. A set value is trimmed and
    // gets '/' only when it lacks a trailing '/' or '\', and then "PInfo" is added.
    const Case cases[] = {
        {nullptr, systemTemp + QStringLiteral("/PInfo")},
        {u"", systemTemp + QStringLiteral("/PInfo")},
        {u"   /data/tmp   ", QStringLiteral("/data/tmp/PInfo")},
        {u"/data/tmp/", QStringLiteral("/data/tmp/PInfo")},
        {u"D:\\Tmp\\", QStringLiteral("D:\\Tmp\\PInfo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Removing the file makes the null case a truly missing key rather than the previous
        // case's value.
        QFile::remove(path);
        if (c.tempPath)
            WriteSetting(SettingKey::TempPath, QString::fromUtf16(c.tempPath));
        EXPECT_EQ(TempFolderPrefix(), c.expected);
    }
}

} // namespace
