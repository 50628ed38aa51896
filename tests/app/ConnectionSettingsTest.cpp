/*
 * Checks how TData turns the settings file's [COMMON] section into the parameters of its ibdGis
 * connection and its two transactions, and how Connect behaves with good, missing and prompted
 * logins. Before each test the fixture points the settings path at a file inside a fresh temporary
 * folder, so every TData built in a test reads only what writeSettings wrote there. TearDown
 * passes an empty path and restores the current folder, which one test changes.
 */
#include "base/Cp1251.h"
#include "base/Settings.h"
#include "mapdata/TData.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConnectionSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = dir.filePath(QStringLiteral("orientir.ini"));
        // Must run before any TData is built in the test, since the tests expect TData to take its
        // values from this file.
        SetSettingsFilePath(settings);
        // Saved so a test that calls QDir::setCurrent does not leave later tests inside the
        // temporary folder.
        previousFolder = QDir::currentPath();
    }
    void TearDown() override
    {
        SetSettingsFilePath(QString());
        QDir::setCurrent(previousFolder);
    }
    void writeSettings(const QString &text)
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as CP1251 bytes, not UTF-8, so non-ASCII values reach the reader as that code
        // page encodes them.
        file.write(EncodeCp1251(text));
    }

    QTemporaryDir dir;
    QString settings;
    QString previousFolder;
};

TEST_F(ConnectionSettingsTest, NoSettingsFileGivesSysdbaEmptyPasswordAndTheDefaultDatabase)
{
    TData data;
    data.ibdGisBeforeConnect(data.ibdGis);
    EXPECT_EQ(data.ibdGis.param(QStringLiteral("user_name")), QStringLiteral("SYSDBA"));
    EXPECT_EQ(data.ibdGis.param(QStringLiteral("password")), QString());
    // The password key must be present with an empty value, not left out of the parameter list.
    EXPECT_TRUE(data.ibdGis.params().contains(QStringLiteral("password=")));
    EXPECT_EQ(data.ibdGis.param(QStringLiteral("lc_ctype")).toLower(), QStringLiteral("win1251"));
    EXPECT_FALSE(data.ibdGis.loginPrompt());
    EXPECT_EQ(data.ibdGis.databaseName(), QStringLiteral("intl\\vgrad_gis.fdb"));
    EXPECT_EQ(data.ibtGis.params(), QStringList({QStringLiteral("read_committed"),
                                                 QStringLiteral("rec_version"), QStringLiteral("nowait")}));
    EXPECT_EQ(data.ibtGisW.params(), data.ibtGis.params());
    EXPECT_EQ(TData::instance(), &data);
}

TEST_F(ConnectionSettingsTest, LoginPromptVariants)
{
    struct Case
    {
        const char *name;
        QString lines;
        bool prompt;
        QString user;
        QString password; // sent only without the prompt
    };
    // Key case and blanks around the key and value do not matter, as the second case shows. The
    // prompt turns on only for the value 1: "1.0", "0" and "yes" all leave it off. An empty USER
    // falls back to SYSDBA.
    const Case cases[] = {
        {"exactly 1",
         QStringLiteral("LOGINPROMPT=1\nPASSWORD=secret\nUSER=ivan\n"),
         true,
         QStringLiteral("ivan"),
         {}},
        {"blanks around",
         QStringLiteral("  loginprompt  =  1   \nPASSWORD=secret\n"),
         true,
         QStringLiteral("SYSDBA"),
         {}},
        {"1.0", QStringLiteral("LOGINPROMPT=1.0\nPASSWORD=secret\n"), false, QStringLiteral("SYSDBA"),
         QStringLiteral("secret")},
        {"0", QStringLiteral("LOGINPROMPT=0\nPASSWORD=secret\n"), false, QStringLiteral("SYSDBA"),
         QStringLiteral("secret")},
        {"yes", QStringLiteral("LOGINPROMPT=yes\n"), false, QStringLiteral("SYSDBA"), QString()},
        {"empty user", QStringLiteral("USER=\nPASSWORD=p\n"), false, QStringLiteral("SYSDBA"),
         QStringLiteral("p")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(QStringLiteral("[COMMON]\n") + c.lines);
        TData data;
        // A stale password is planted first, so the prompt cases prove that ibdGisBeforeConnect
        // removes it rather than just not adding one.
        data.ibdGis.setParam(QStringLiteral("password"), QStringLiteral("left over"));
        data.ibdGisBeforeConnect(data.ibdGis);
        EXPECT_EQ(data.ibdGis.loginPrompt(), c.prompt);
        EXPECT_EQ(data.ibdGis.param(QStringLiteral("user_name")), c.user);
        if (c.prompt) {
            // With the prompt on, no parameter line may start with "password" in any letter case.
            for (const QString &line : data.ibdGis.params())
                EXPECT_FALSE(line.startsWith(QStringLiteral("password"), Qt::CaseInsensitive))
                    << line.toStdString();
        } else {
            EXPECT_EQ(data.ibdGis.param(QStringLiteral("password")), c.password);
        }
    }
}

TEST_F(ConnectionSettingsTest, ConnectsToTheConfiguredDatabase)
{
    test::TempDatabase database;
    writeSettings(QStringLiteral("[COMMON]\nDBNAME=%1\n").arg(database.path()));
    TData data;
    data.Connect();
    EXPECT_TRUE(data.ibdGis.isConnected());
    EXPECT_EQ(data.ibdGis.databaseName(), database.path());
}

TEST_F(ConnectionSettingsTest, DefaultDatabaseIsResolvedAgainstTheCurrentFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("intl")));
    // The default name intl\vgrad_gis.fdb is relative, so a copy is placed under the temporary
    // folder and that folder is made current before connecting.
    test::TempDatabase::CopySchemaDatabaseTo(dir.filePath(QStringLiteral("intl/vgrad_gis.fdb")));
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TData data;
    data.Connect();
    EXPECT_TRUE(data.ibdGis.isConnected());
}

TEST_F(ConnectionSettingsTest, MissingDatabaseRaisesAndStaysDisconnected)
{
    writeSettings(QStringLiteral("[COMMON]\nDBNAME=%1\n").arg(dir.filePath(QStringLiteral("missing.fdb"))));
    TData data;
    // A failed open must raise db::Error and leave the connection closed.
    EXPECT_THROW(data.Connect(), db::Error);
    EXPECT_FALSE(data.ibdGis.isConnected());
}

TEST_F(ConnectionSettingsTest, LoginPromptAsksAndCancelEndsTheConnection)
{
    test::TempDatabase database;
    writeSettings(QStringLiteral("[COMMON]\nLOGINPROMPT=1\nUSER=SYSDBA\nDBNAME=%1\n").arg(database.path()));
    {
        SCOPED_TRACE("cancelled");
        TData data;
        int asked = 0;
        // The handler gets the user from the settings. Returning false cancels the login, so
        // Connect throws after exactly one prompt.
        data.ibdGis.setLoginHandler([&](QString &user, QString &) {
            ++asked;
            EXPECT_EQ(user, QStringLiteral("SYSDBA"));
            return false;
        });
        EXPECT_THROW(data.Connect(), db::Error);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(data.ibdGis.isConnected());
    }
    {
        SCOPED_TRACE("answered");
        TData data;
        int asked = 0;
        // This handler fills in the credentials and returns true, so the connection opens after a
        // single prompt.
        data.ibdGis.setLoginHandler([&](QString &user, QString &password) {
            ++asked;
            user = QStringLiteral("SYSDBA");
            password = QString();
            return true;
        });
        data.Connect();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(data.ibdGis.isConnected());
    }
}

} // namespace
