/*
 * Tests file listing by wildcard mask, the mask matcher, the conversion of a target string into a
 * URL the shell may open, and the version lookup. ListFiles expands a mask into sorted paths,
 * optionally recursing and optionally merging into an existing list. The fixture fills a temporary
 * folder with decoys: other names, a hidden file, a folder whose name matches, and a symlink back
 * into a subfolder. Each test can then pin what is listed and what is not. ShellOpenUrl either
 * returns a URL or refuses with an invalid one.
 */
#include "base/FileList.h"
#include "base/ShellOpen.h"
#include "base/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE inside a void helper returns only from Touch, so the calling test keeps running
// after a failed create.
void Touch(const QString &path, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

class ListFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        QDir(root).mkpath(QStringLiteral("sub/deeper"));
        QDir(root).mkpath(QStringLiteral("empty"));
        for (const char *name : {"PInfo12.chm", "PInfo3.chm", "PInfo.chm", "PInfo7.txt", "Other1.chm",
                                 ".PInfo9.chm", "sub/PInfo5.chm", "sub/deeper/PInfo6.chm", "sub/note.txt"})
            Touch(root + QString::fromLatin1(name));
        // Leaving this matching directory out of the results shows that ListFiles keeps files
        // only.
        QDir(root).mkpath(QStringLiteral("PInfo0.chm")); // a folder, not a file
        // loop points back at sub, so following links while recursing would list sub's files
        // again; the recursive test expects each file once.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("sub"), root + QStringLiteral("loop")));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(ListFilesTest, MatchesFilesOfTheFolderOnlySorted)
{
    const QString mask = root + QStringLiteral("PInfo*.chm");
    // Order is plain string order, so PInfo12 sorts before PInfo3; PInfo7.txt, .PInfo9.chm and the
    // PInfo0.chm folder are left out, and sub is not entered without recursion.
    EXPECT_EQ(ListFiles(mask),
              QStringList({root + QStringLiteral("PInfo.chm"), root + QStringLiteral("PInfo12.chm"),
                           root + QStringLiteral("PInfo3.chm")}));
}

TEST_F(ListFilesTest, RecursesIntoSubfoldersButNotThroughLinks)
{
    // '?' takes exactly one character, so at the top only PInfo3 qualifies; files of the top
    // folder come before those of sub and sub/deeper, and nothing is reached through loop.
    EXPECT_EQ(ListFiles(root + QStringLiteral("PInfo?.chm"), true),
              QStringList({root + QStringLiteral("PInfo3.chm"), root + QStringLiteral("sub/PInfo5.chm"),
                           root + QStringLiteral("sub/deeper/PInfo6.chm")}));
}

TEST_F(ListFilesTest, AddsToAGivenListWithoutDuplicates)
{
    QStringList list{QStringLiteral("zzz"), root + QStringLiteral("PInfo3.chm")};
    // Merging keeps the list sorted and unique: the existing PInfo3.chm path is not added twice,
    // and "zzz", which is no file, stays and sorts last.
    ListFiles(root + QStringLiteral("PInfo*.chm"), list);
    // Without recursion "*.txt" finds only PInfo7.txt; sub/note.txt is not reached.
    ListFiles(root + QStringLiteral("*.txt"), list);
    EXPECT_EQ(list, QStringList({root + QStringLiteral("PInfo.chm"), root + QStringLiteral("PInfo12.chm"),
                                 root + QStringLiteral("PInfo3.chm"), root + QStringLiteral("PInfo7.txt"),
                                 QStringLiteral("zzz")}));
}

TEST_F(ListFilesTest, MaskWithoutFolderSearchesTheCurrentFolderAndMissingFolderIsEmpty)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + QStringLiteral("sub")));
    // A mask without a folder gives bare names; the folder "deeper" matches "*.*" by name but is
    // left out because it is not a file.
    const QStringList found = ListFiles(QStringLiteral("*.*"));
    QDir::setCurrent(previous);
    EXPECT_EQ(found, QStringList({QStringLiteral("PInfo5.chm"), QStringLiteral("note.txt")}));
    // A missing folder gives an empty list even when recursion is asked for.
    EXPECT_TRUE(ListFiles(root + QStringLiteral("missing/*.chm"), true).isEmpty());
}

TEST(MatchesFileMask, WildcardTable)
{
    struct Case
    {
        const char *name;
        const char *mask;
        bool matches;
    };
    // Matching is case-sensitive, '?' takes exactly one character, '*' may take none, "*.*"
    // matches a name without a dot, and brackets are literal characters.
    const Case cases[] = {
        {"PInfo12.chm", "PInfo*.chm", true},
        {"PInfo.chm", "PInfo*.chm", true},
        {"PInfo12.chmx", "PInfo*.chm", false},
        {"pinfo1.chm", "PInfo*.chm", false},
        {"a.b", "?.?", true},
        {"ab.b", "?.?", false},
        {"noext", "*.*", true},
        {"a[1].txt", "a[1].txt", true},
        {"abc", "a*b*c", true},
        {"ac", "a*b*c", false},
        {"", "*", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(MatchesFileMask(QString::fromLatin1(c.name), QString::fromLatin1(c.mask)), c.matches);
    }
}

TEST(ShellOpenUrl, AddressesAndLocalFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("manual.chm")));
    Touch(dir.filePath(QStringLiteral("run.sh")), true);

    struct Case
    {
        QString target;
        QString expected; // empty: refused
    };
    const Case cases[] = {
        {QStringLiteral("mailto:info@vgrad.example"), QStringLiteral("mailto:info@vgrad.example")},
        {QStringLiteral("https://vgrad.example/map"), QStringLiteral("https://vgrad.example/map")},
        {QStringLiteral("www.vgrad.example"), QStringLiteral("http://www.vgrad.example")},
        {QStringLiteral("manual.chm"),
         QUrl::fromLocalFile(dir.filePath(QStringLiteral("manual.chm"))).toString()},
        {dir.filePath(QStringLiteral("manual.chm")),
         QUrl::fromLocalFile(dir.filePath(QStringLiteral("manual.chm"))).toString()},
        {QStringLiteral("missing.chm"), QString()},
        {QStringLiteral("run.sh"), QString()},
        {QStringLiteral("file:///bin/sh"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QUrl url = ShellOpenUrl(c.target, dir.path());
        if (c.expected.isEmpty())
            EXPECT_FALSE(url.isValid()) << url.toString().toStdString();
        else
            EXPECT_EQ(url.toString(), c.expected);
    }
    // ShellOpen reports failure only through its return value.
    EXPECT_FALSE(ShellOpen(QStringLiteral("missing.chm"), dir.path())) << "a failure is silent";
}

TEST(GetVersionValue, ProductVersionIsTheBuildVersion)
{
    // ProductVersion must equal the version macro the build defines and must not be empty; an
    // unknown key gives an empty string.
    EXPECT_EQ(GetVersionValue(QStringLiteral("ProductVersion")), QStringLiteral(ORIENTIR_VERSION));
    EXPECT_FALSE(GetVersionValue(QStringLiteral("ProductVersion")).isEmpty());
    EXPECT_EQ(GetVersionValue(QStringLiteral("NoSuchKey")), QString());
}

} // namespace
