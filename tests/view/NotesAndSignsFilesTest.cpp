/*
 * Tests the notes and placemarks text formats and the TGisNotes collection that loads and saves a
 * notes file. The parsing and writing functions are checked by round trips: ParseNotesFile against
 * NotesFileBytes on raw bytes, ParseNotesText on text that is already decoded, and ParseSignsFile
 * against SignLine and ParseSignLines for placemarks. The collection tests build a TGisNotes on a
 * path in a fresh temporary directory and read the file only after the object's scope closes, so
 * everything it has written by then is seen.
 */
#include "base/Cp1251.h"
#include "view/GisNotes.h"
#include "view/GisNotesFile.h"
#include "view/Placemarks.h"
#include "view/PlacemarksFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A notes file as an earlier installation wrote it: Windows-1251, CR LF, the anchor of the first
// note (10000, 10000), of the second (10300, 9800); the second text line of the first note holds
// a ";", the second note has no text.
const QByteArray kEarlierNotes = QByteArray("*;4860;-13024;-12759;1234;-4322;\xC0\xEF\xF2\xE5\xEA\xE0\r\n"
                                            "\xC2\xF5\xEE\xE4\x20\xF1\xEE\x20\xE4\xE2\xEE\xF0\xE0\x3B\x20\xEA"
                                            "\xE0\xEB\xE8\xF2\xEA\xE0\r\n"
                                            "\r\n"
                                            "*;2152;-14870;-14835;321;-7955;\r\n");

// Returns a marker on failure instead of empty bytes, so a file that cannot be opened never passes
// a check such as isEmpty() or an equality with empty contents.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate matters because the loop at 451 writes every case to the same path; without it, a
    // short case would keep the tail of a longer earlier case.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(NotesFileTest, AFileOfAnEarlierInstallationLoadsAsItWasWritten)
{
    // Parsing starts from raw bytes, so decoding is part of what is checked; the ";" inside the
    // first note's second line stays in the text and does not split it.
    const std::vector<TNoteFileRecord> notes = ParseNotesFile(kEarlierNotes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Lines,
              (QStringList{QStringLiteral("Аптека"), QStringLiteral("Вход со двора; калитка")}));
    EXPECT_TRUE(PointsEqual(DecodeViewRec(notes[0].Code), MakePoint(10000, 10000)));
    EXPECT_TRUE(notes[1].Lines.isEmpty());
    EXPECT_TRUE(PointsEqual(DecodeViewRec(notes[1].Code), MakePoint(10300, 9800)));
    // Written again, byte for byte the same.
    EXPECT_EQ(NotesFileBytes(notes), kEarlierNotes);
}

TEST(NotesFileTest, ASemicolonInTheFirstLineSurvivesASaveAndALoad)
{
    // Each case puts a ";" where a field separator could be read: inside a first line, at its end,
    // and as the first character. Equality of the whole vectors checks the codes and every line
    // together.
    const std::vector<TNoteFileRecord> notes = {
        {ParseViewRecText(QStringLiteral("*;1;2;3;4;5;")),
         {QStringLiteral("Кафе; вход со двора;"), QStringLiteral("second; line")}},
        {ParseViewRecText(QStringLiteral("*;6;7;8;9;10;")), {QStringLiteral(";starts with one")}},
    };
    EXPECT_EQ(ParseNotesFile(NotesFileBytes(notes)), notes);
}

// Lines that are not as the writer writes them read the way they always did.
TEST(NotesFileTest, OddLinesReadAsBefore)
{
    // Each case is traced through ParseNotesText: missing numbers become 0 ("*;1;2;" gives
    // {1,2,0,0,0}); a non-number becomes 0 and an empty field is skipped, so "1;x;3;;4;5" gives
    // {1,0,3,4,5}; a quoted item counts as one field that reads as 0; a loose line before any "*"
    // yields an empty record and is not kept; empty lines and ";;;" yield nothing, whatever the
    // line ending.
    const struct
    {
        const char *name;
        QString text;
        std::vector<TNoteFileRecord> expected;
    } cases[] = {
        {"a plain word first", QStringLiteral("word\r\n"), {{TViewRec{}, {}}}},
        {"missing numbers", QStringLiteral("*;1;2;\r\n"), {{TViewRec{{1, 2, 0, 0, 0}}, {}}}},
        {"numbers that are not numbers",
         QStringLiteral("*;1;x;3;;4;5;text\r\n"),
         {{TViewRec{{1, 0, 3, 4, 5}}, {QStringLiteral("text")}}}},
        {"a quoted item",
         QStringLiteral("*;1;2;3;4;'5;6';text\r\n"),
         {{TViewRec{{1, 2, 3, 4, 0}}, {QStringLiteral("text")}}}},
        {"text lines before any note",
         QStringLiteral("loose;line\r\n*;1;2;3;4;5;a\r\nb\r\n"),
         {{TViewRec{}, {}}, {TViewRec{{1, 2, 3, 4, 5}}, {QStringLiteral("a"), QStringLiteral("b")}}}},
        {"empty lines and bare separators",
         QStringLiteral("\r\n;;;\r\n*;1;2;3;4;5;a\n\nb\r"),
         {{TViewRec{{1, 2, 3, 4, 5}}, {QStringLiteral("a"), QStringLiteral("b")}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseNotesText(c.text), c.expected);
    }
}

TEST(SignsFileTest, LinesGiveKindCodeAndTextAndWriteBackTheSame)
{
    // Four lines give three signs: the empty line is skipped. "x;1;2" gives kind 0, code
    // {1,2,0,0,0} and no text, and everything after the fifth number, semicolons included, is the
    // text, as in "a; b".
    const QByteArray file(
        "3;3434;3708;3159;111;2333;\xCA\xE0\xF4\xE5\x20\x22\xD0\xEE\xEC\xE0\xF8\xEA\xE0\x22\r\n"
        "\r\n"
        "x;1;2\r\n"
        "5;1;2;3;4;5;a; b\r\n");
    QStringList read;
    const std::vector<MapSignRec> signs = ParseSignsFile(file, &read);
    ASSERT_EQ(signs.size(), 3u);
    EXPECT_EQ(signs[0].SignKind, 3);
    EXPECT_EQ(signs[0].SignText, QStringLiteral("Кафе \"Ромашка\""));
    EXPECT_TRUE(PointsEqual(DecodeViewRec(signs[0].Code), MakePoint(1000, 2000)));
    // Position stays zero after parsing; only the code is read here, and the view decodes
    // positions later.
    EXPECT_TRUE(IsZeroPoint(signs[0].Position));
    EXPECT_EQ(signs[1].SignKind, 0);
    EXPECT_EQ(signs[1].Code, (TViewRec{{1, 2, 0, 0, 0}}));
    EXPECT_TRUE(signs[1].SignText.isEmpty());
    EXPECT_EQ(signs[2].SignText, QStringLiteral("a; b"));
    // read gets one entry for each sign, so the empty line is not counted.
    EXPECT_EQ(read.size(), 3);
    for (const MapSignRec &sign : signs) {
        // A single SignLine fed back through ParseSignLines must give the same kind, code and
        // text, including the "x" line, which is written back with kind 0.
        const std::vector<MapSignRec> again = ParseSignLines({SignLine(sign)});
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].SignKind, sign.SignKind);
        EXPECT_EQ(again[0].Code, sign.Code);
        EXPECT_EQ(again[0].SignText, sign.SignText);
    }
}

// The collection over files: what it reads, and that it writes only what the user changed.
class NotesCollectionFileTest : public ::testing::Test
{
protected:
    // A failed temporary directory stops the test before any path in it is used.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath(QStringLiteral("notes.txt")); }

    QTemporaryDir dir;
};

TEST_F(NotesCollectionFileTest, DamagedFilesLoadWhatIsThereAndStayAsTheyWereUnlessTheNotesChange)
{
    // The 1 MB line and the 10 000 notes check size limits; the cases after them feed text that is
    // not valid Windows-1251 and bytes of every value.
    QByteArray bigLine = "*;4860;-13024;-12759;1234;-4322;";
    bigLine += QByteArray(1 << 20, 'w') + "\r\n";
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "*;4860;-13024;-12759;1234;-4322;note " + QByteArray::number(i) + "\r\n\r\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        // The expected count matches the number of lines beginning with "*" in each case.
        int notes;
    } cases[] = {
        {"broken and short lines", "*;1;2\r\n*;;;;\r\n;;\r\n*;x;y;z;1;2;text\r\n", 3},
        {"records far outside the city", "*;2147483647;-2147483647;5;-2147483648;2147483647;far\r\n\r\n", 1},
        {"a line of 1 MB", bigLine, 1},
        {"10 000 notes", many, 10000},
        {"UTF-8 instead of Windows-1251",
         "*;4860;-13024;-12759;1234;-4322;\xD0\x90\xD0\xBF\xD1\x82\xD0\xB5\xD0\xBA\xD0\xB0\r\n", 1},
        {"bytes of every value", QByteArray("*;1;2;3;4;5;\x00\x01\x98\xFF\x7F", 17) + "\r\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(), c.bytes);
        {
            // Loaded() must be true even for damaged content; only a file that cannot be read
            // fails to load (see 520).
            TGisNotes notes(nullptr, Path());
            EXPECT_TRUE(notes.Loaded());
            EXPECT_EQ(notes.NoteCount(), c.notes);
            // Hovering brings notes to the top; the order alone is no change.
            if (notes.NoteCount() > 1)
                notes.BringToFront(notes.NoteAt(0));
            // The file was only loaded and reordered, so the save reports Unchanged and writes
            // nothing.
            EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Unchanged);
        }
        // Comparing against the exact original bytes shows that neither the odd encodings nor the
        // huge line were normalised by the load.
        EXPECT_EQ(ReadAll(Path()), c.bytes);
    }
}

TEST_F(NotesCollectionFileTest, ChangedNotesAreWrittenInWindows1251AndReadBackTheSame)
{
    // The appended third note carries bytes that do not decode cleanly, to show that a save
    // triggered by another note leaves them as they were.
    WriteAll(Path(), kEarlierNotes + "*;1;2;3;4;5;\xFF\x98 bytes\r\n\r\n");
    {
        TGisNotes notes(nullptr, Path());
        ASSERT_EQ(notes.NoteCount(), 3);
        // Only note 1 is edited, and its new first line contains a ";", which must survive the
        // write and the re-parse at 476.
        notes.NoteAt(1)->SetLines({QStringLiteral("Здание; корпус 2"), QStringLiteral("этаж 3")});
        EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Written);
    }
    const std::vector<TNoteFileRecord> written = ParseNotesFile(ReadAll(Path()));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].Lines,
              (QStringList{QStringLiteral("Аптека"), QStringLiteral("Вход со двора; калитка")}));
    EXPECT_EQ(written[1].Lines, (QStringList{QStringLiteral("Здание; корпус 2"), QStringLiteral("этаж 3")}));
    // Untouched notes keep their records, and bytes outside any text survive.
    EXPECT_TRUE(PointsEqual(DecodeViewRec(written[1].Code), MakePoint(10300, 9800)));
    EXPECT_TRUE(ReadAll(Path()).contains("\xFF\x98 bytes\r\n"));
    EXPECT_TRUE(ReadAll(Path()).contains("\xC7\xE4\xE0\xED\xE8\xE5; \xEA\xEE\xF0\xEF\xF3\xF1 2\r\n"));
}

TEST_F(NotesCollectionFileTest, ClosingEveryNoteWritesTheEmptyStateAndTemporaryNotesAreNeverWritten)
{
    // Starting from a real file with two notes makes the later empty file a result of the
    // deletions, not of a missing file.
    WriteAll(Path(), kEarlierNotes);
    {
        TGisNotes notes(nullptr, Path());
        ASSERT_EQ(notes.NoteCount(), 2);
        while (notes.NoteCount() > 0)
            notes.DeleteNoteAt(0);
        // The temporary note is the only note left when the scope ends, yet the file comes out
        // empty and the reopened collection at 499 has no notes, so temporary notes are never
        // written.
        notes.AddNote({QStringLiteral("temporary")}, MakePoint(10000, 10000), 0, 0)->Temporary = true;
    }
    EXPECT_TRUE(QFile::exists(Path()));
    EXPECT_TRUE(ReadAll(Path()).isEmpty());
    TGisNotes again(nullptr, Path());
    EXPECT_EQ(again.NoteCount(), 0);
}

TEST_F(NotesCollectionFileTest, WithoutAFileNothingIsWrittenUntilThereIsANote)
{
    {
        TGisNotes notes(nullptr, Path());
        // With no file and no notes the save reports Unchanged, and 509 confirms that no empty
        // file is created.
        EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Unchanged);
    }
    EXPECT_FALSE(QFile::exists(Path()));
    {
        TGisNotes notes(nullptr, Path());
        // A note with no text lines is still written: the file at 514 has one record whose code
        // decodes back to the note's point.
        notes.AddNote({}, MakePoint(10000, 10000), 0, 0);
    }
    const std::vector<TNoteFileRecord> written = ParseNotesFile(ReadAll(Path()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].Lines.isEmpty());
    EXPECT_TRUE(PointsEqual(DecodeViewRec(written[0].Code), MakePoint(10000, 10000)));
}

TEST_F(NotesCollectionFileTest, AFileThatCouldNotBeReadIsNeverReplaced)
{
    // A folder where the file should be: it exists, and reading it fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("notes.txt")));
    TGisNotes notes(nullptr, Path());
    EXPECT_FALSE(notes.Loaded());
    // Until something changes, the save reports Unchanged; after AddNote it reports Failed and the
    // directory remains, so a collection that failed to load never replaces what is there.
    EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Unchanged);
    notes.AddNote({QStringLiteral("new")}, MakePoint(10000, 10000), 0, 0);
    EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Failed);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(NotesCollectionFileTest, AWriteThatFailsIsReportedAndLeavesTheFileAsItWas)
{
    // The parent folder does not exist, so opening for write fails; Failed is returned and no file
    // appears.
    const QString path = dir.filePath(QStringLiteral("missing-folder/notes.txt"));
    TGisNotes notes(nullptr, path);
    notes.AddNote({QStringLiteral("new")}, MakePoint(10000, 10000), 0, 0);
    EXPECT_EQ(notes.SaveNotes(), TGisNotes::TSaveResult::Failed);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
