/*
 * Drives db::Connection against a real database engine and checks what it reports back. The tests
 * cover the case-blind parameter list, database creation, the open and close life cycle with its
 * before-connect hook, the login prompt and handler, how local and server names are passed on, and
 * the db::Error raised on failure with its message and codes. firstValue reads single values the
 * engine reports. test::TempDatabase supplies a ready database file, and CurrentFolderGuard puts
 * back a working folder that a test changes.
 */
#include "db/Connection.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the SQL through a Transaction and Query that exist only for this call and returns column 0
// of the first row as text; the connection passed in must already be open.
QString firstValue(db::Connection &connection, const QString &sql)
{
    db::Transaction transaction(connection);
    db::Query query(connection, transaction);
    query.setSql(sql);
    query.open();
    return query.field(0).asString();
}

// Restores the current folder when a test changed it.
class CurrentFolderGuard
{
public:
    // The path is saved at construction and set back in the destructor, so it is restored even
    // when an ASSERT returns early from the test.
    CurrentFolderGuard() : m_saved(QDir::currentPath()) {}
    ~CurrentFolderGuard() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

// A new Connection starts with an lc_ctype line of win1251, and the final count of 2 (lc_ctype and
// user_name) shows that line is the whole default list. Names match in any letter case, a value
// may itself hold '=', and setting a known name under another case replaces its line instead of
// adding a second one.
TEST(ConnectionParams, LinesAreReadAndReplacedCaseBlind)
{
    db::Connection connection;
    EXPECT_EQ(connection.param(QStringLiteral("lc_ctype")), QStringLiteral("win1251"));
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.setParam(QStringLiteral("PASSWORD"), QStringLiteral("a=b"));
    EXPECT_EQ(connection.param(QStringLiteral("USER_NAME")), QStringLiteral("SYSDBA"));
    EXPECT_EQ(connection.param(QStringLiteral("password")), QStringLiteral("a=b"));

    connection.setParam(QStringLiteral("User_Name"), QStringLiteral("guest"));
    EXPECT_EQ(connection.params().filter(QStringLiteral("user_name"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(connection.param(QStringLiteral("user_name")), QStringLiteral("guest"));

    connection.removeParam(QStringLiteral("Password"));
    EXPECT_TRUE(connection.param(QStringLiteral("password")).isEmpty());
    EXPECT_EQ(connection.params().size(), 2);
}

TEST(Connection, CreatesWin1251DialectThreeDatabases)
{
    QTemporaryDir dir;
    // The file sits inside the QTemporaryDir, so it goes away with dir when the test ends.
    const QString file = dir.filePath(QStringLiteral("новая база.fdb")); // a Cyrillic file name
    db::Connection::createDatabase(file);
    ASSERT_TRUE(QFile::exists(file));

    db::Connection connection;
    connection.setDatabaseName(file);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.open();
    EXPECT_TRUE(connection.isConnected());
    // The name is trimmed because the column comes back space-padded.
    EXPECT_EQ(
        firstValue(connection, QStringLiteral("select rdb$character_set_name from rdb$database")).trimmed(),
        QStringLiteral("WIN1251"));
    EXPECT_EQ(firstValue(connection, QStringLiteral("select mon$sql_dialect from mon$database")),
              QStringLiteral("3"));
    connection.close();
    EXPECT_FALSE(connection.isConnected());

    EXPECT_THROW(db::Connection::createDatabase(file), db::Error); // never over an existing file
}

// A failed open must leave the connection closed and must not create the file. It must throw a
// db::Error carrying the engine's I/O error text, the path, a non-zero GDS code and the same text
// from what().
TEST(Connection, MissingFileGivesTheEnginesMessage)
{
    QTemporaryDir dir;
    db::Connection connection;
    const QString file = dir.filePath(QStringLiteral("absent.fdb"));
    connection.setDatabaseName(file);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    try {
        connection.open();
        FAIL() << "opened a missing file";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("I/O error"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_EQ(QString::fromStdString(e.what()), e.message());
    }
    EXPECT_FALSE(connection.isConnected());
    EXPECT_FALSE(QFile::exists(file));
}

// setParam accepts the unknown name; it is only rejected when open is called.
TEST(Connection, UnknownParameterIsAnError)
{
    test::TempDatabase db;
    db::Connection connection;
    connection.setDatabaseName(db.path());
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.setParam(QStringLiteral("colour"), QStringLiteral("blue"));
    EXPECT_THROW(connection.open(), db::Error);
}

// The hook runs inside open before attaching, so it may still set the database name and user. It
// is skipped when open finds the connection already connected and runs again after close.
TEST(Connection, BeforeConnectRunsBeforeEveryOpen)
{
    test::TempDatabase db;
    db::Connection connection;
    int calls = 0;
    connection.setBeforeConnect([&](db::Connection &c) {
        ++calls;
        c.setDatabaseName(db.path());
        c.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    });
    connection.open();
    EXPECT_EQ(calls, 1);
    connection.open(); // already open: nothing happens
    EXPECT_EQ(calls, 1);
    connection.close();
    connection.open();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(connection.isConnected());
}

TEST(Connection, LoginPromptAsksTheHandlerAndCancelEndsTheAttempt)
{
    test::TempDatabase db;
    db::Connection connection;
    connection.setDatabaseName(db.path());
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.setParam(QStringLiteral("password"), QStringLiteral("stored"));
    // With the prompt on, open asks the login handler for user and password instead of attaching
    // at once.
    connection.setLoginPrompt(true);

    QString offeredUser;
    connection.setLoginHandler([&](QString &user, QString &password) {
        offeredUser = user;
        EXPECT_TRUE(password.isEmpty()); // the stored password is not offered
        return false;
    });
    try {
        connection.open();
        FAIL() << "connected although the login was cancelled";
    } catch (const db::Error &e) {
        // Returning false from the handler ends open with a db::Error carrying LoginCancelledCode.
        EXPECT_EQ(e.gdsCode(), db::LoginCancelledCode);
        EXPECT_TRUE(e.message().contains(QStringLiteral("отменён"))) << e.message().toStdString();
    }
    EXPECT_EQ(offeredUser, QStringLiteral("SYSDBA"));
    EXPECT_FALSE(connection.isConnected());

    connection.setLoginHandler([](QString &user, QString &password) {
        user = QStringLiteral("SYSDBA");
        password = QStringLiteral("typed");
        return true;
    });
    // This time the handler fills in user and password and returns true, so open attaches with
    // them.
    connection.open();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(firstValue(connection, QStringLiteral("select current_user from rdb$database")).trimmed(),
              QStringLiteral("SYSDBA"));
    // What the user typed is not kept in the parameter list.
    EXPECT_EQ(connection.param(QStringLiteral("password")), QStringLiteral("stored"));
}

// Neither a handler nor a user_name is set; a missing handler is treated like one that returned
// false.
TEST(Connection, LoginPromptWithoutHandlerCountsAsCancelled)
{
    test::TempDatabase db;
    db::Connection connection;
    connection.setDatabaseName(db.path());
    connection.setLoginPrompt(true);
    try {
        connection.open();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_EQ(e.gdsCode(), db::LoginCancelledCode);
    }
}

TEST(Connection, BackslashesOfALocalPathBecomeSlashes)
{
    test::TempDatabase db;
    // Declared after db, so it is destroyed first and the working folder is back before
    // TempDatabase is torn down.
    CurrentFolderGuard guard;
    QDir folder(db.folder());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("intl")));
    test::TempDatabase::CopySchemaDatabaseTo(folder.filePath(QStringLiteral("intl/city.fdb")));
    ASSERT_TRUE(QDir::setCurrent(db.folder()));

    db::Connection connection;
    connection.setDatabaseName(QStringLiteral("intl\\city.fdb")); // relative, as older settings store it
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.open();
    EXPECT_TRUE(connection.isConnected());
    const QString attached =
        firstValue(connection, QStringLiteral("select mon$database_name from mon$database"));
    // mon$database_name shows the file the engine attached, here with forward slashes after the
    // intl folder.
    EXPECT_TRUE(attached.endsWith(QStringLiteral("/intl/city.fdb"))) << attached.toStdString();
}

TEST(Connection, ServerNamesGoToTheEngineUnchanged)
{
    // Nothing listens on this port: the attempt must fail as a network connection to that host,
    // which shows that the name was not taken for a local file.
    db::Connection connection;
    // A host, port 1, then a drive path with backslashes; local-path handling must leave this form
    // as it is.
    connection.setDatabaseName(QStringLiteral("127.0.0.1/1:C:\\data\\city.fdb"));
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    try {
        connection.open();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("I/O error"))) << e.message().toStdString();
    }
}

// Errors from executeImmediate carry the engine's text, the table name and a non-zero SQL code.
// The second half checks that non-ASCII letters survive an insert and read-back through the
// WIN1251 database.
TEST(Connection, ExecuteImmediateReportsTheEnginesMessage)
{
    test::TempDatabase db;
    try {
        db.connection().executeImmediate(QStringLiteral("insert into NO_SUCH_TABLE values (1)"));
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.message().toStdString();
        EXPECT_NE(e.sqlCode(), 0);
    }
    db.connection().executeImmediate(
        QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (1, 'Іваненко')"));
    EXPECT_EQ(firstValue(db.connection(), QStringLiteral("select AG_FIO from AGENT_SPR")),
              QStringLiteral("Іваненко"));
}

// Closing the connection ends the transaction and the open query and unprepares it. After
// reopening, the select finds no rows, which shows the insert was not kept.
TEST(Connection, CloseRollsBackAndEndsQueries)
{
    test::TempDatabase db;
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (7, 'x')"));
    insert.exec();
    db::Query read(db.connection(), db.transaction());
    read.setSql(QStringLiteral("select * from AGENT_SPR"));
    read.open();
    ASSERT_TRUE(db.transaction().isActive());

    db.connection().close();
    EXPECT_FALSE(db.transaction().isActive());
    EXPECT_FALSE(read.isActive());
    EXPECT_FALSE(read.isPrepared());

    db.connection().open();
    read.open(); // prepares again on the new attachment
    EXPECT_TRUE(read.isEmpty());
}

} // namespace
