/*
 * Tests FindEngineRoot, which returns the "intl" subfolder of the current folder or of the program
 * folder when it holds a regular firebird.conf, and an empty string otherwise. The fixture builds
 * four sibling folders in a temporary directory. A table of current/program pairs fixes the search
 * order, and a second test checks that the call without arguments uses the process's current
 * folder.
 */
#include "base/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folders as they may be found: with an engine root, with an "intl" that is no root (no
// firebird.conf), without "intl".
class EngineRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QDir top(dir.path());
        for (const char *name : {"withRoot/intl", "withOther/intl/plugins", "plain", "withFolderConf/intl"})
            ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
        // Here firebird.conf is made as a directory, so the check must want a regular file and not
        // just any entry with that name; the withFolderConf cases expect no root from this folder.
        ASSERT_TRUE(top.mkpath(QStringLiteral("withFolderConf/intl/firebird.conf")));
        QFile conf(top.filePath(QStringLiteral("withRoot/intl/firebird.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("ServerMode = SuperClassic\n");
    }
    QString folder(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // Expected roots are built by plain concatenation, so the table's comparison requires this
    // exact spelling, not a canonical path.
    QString root(const char *name) const { return folder(name) + QStringLiteral("/intl"); }

    QTemporaryDir dir;
};

TEST_F(EngineRootTest, CurrentFolderFirstThenTheProgramFolder)
{
    struct Case
    {
        const char *current;
        const char *program;
        const char *expected; // the folder whose root is used; null for none
    };
    const Case cases[] = {
        {"withRoot", "plain", "withRoot"},          {"withRoot", "withRoot", "withRoot"},
        {"plain", "withRoot", "withRoot"},          {"withOther", "withRoot", "withRoot"},
        {"withFolderConf", "withRoot", "withRoot"}, {"plain", "plain", nullptr},
        {"withOther", "withFolderConf", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " / " << c.program);
        const QString found = FindEngineRoot(folder(c.current), folder(c.program));
        // A null expected entry means an empty QString; for example "plain"/"plain" has no intl in
        // either place.
        EXPECT_EQ(found, c.expected ? root(c.expected) : QString());
    }
    // A trailing slash changes nothing; an unknown current folder is passed over.
    EXPECT_EQ(FindEngineRoot(QString(), folder("withRoot") + u'/'), root("withRoot"));
}

TEST_F(EngineRootTest, TheProcessLooksInItsCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder("withRoot")));
    const QString found = FindEngineRoot();
    QDir::setCurrent(before);
    // Both sides are canonicalised because the current path may be reported through a symbolic
    // link and so differ in spelling from root().
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(root("withRoot")).canonicalFilePath());
}

} // namespace
