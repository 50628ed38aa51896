// The db layer and the command-line tool against a real Firebird server reached over the loopback,
// as a workstation reaches the office's server: the same rows as from the file, read rights only,
// a wrong password refused with a clear message, and a server gone mid-session reported as an
// error of the next statement.

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/server/ServerCity.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

using test::CliFolder;
using test::FirebirdServer;

// Reads one value of a statement.
QString FirstValue(db::Connection &connection, const QString &sql)
{
    // The transaction and query exist only for this call, so each value is read in a transaction
    // of its own; only the first column of the first row is taken, and an empty result gives a
    // null QString rather than an error.
    db::Transaction transaction(connection);
    db::Query query(connection, transaction);
    query.setSql(sql);
    query.open();
    return query.eof() ? QString() : query.field(0).asString();
}

// On the small city this is compared between the file and the server; on the schema-only copy of
// ServerGoneTest it is expected to read "0".
const QString CountObjects = QStringLiteral("select count(*) from OBJECTS");
// Calls the procedure UL_FULL_NAME for each street, so reading it needs the execute right; order
// by with first 1 makes the file and the server pick the same row.
const QString FirstStreetName = QStringLiteral(
    "select first 1 u.name from UL_SPR s left join UL_FULL_NAME(s.ul_code) u on (1=1) order by s.ul_code");

// The same argument lists serve the local runs and the runs through the server, so their outputs
// can be compared byte for byte.
const QStringList DumpArguments{QStringLiteral("dump")};
const QStringList SearchArguments{QStringLiteral("search"), QStringLiteral("--mode"), QStringLiteral("name"),
                                  QStringLiteral("а")};

// One city, one server and the reference values are shared by the whole suite; the tests only
// read, so none of them changes what another sees.
class ServerDatabaseTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the server stops before the folder holding the
    // city file is removed.
    struct Shared
    {
        QTemporaryDir folder;
        QString city;
        FirebirdServer server;
        // Read straight from the file, before the server starts, as the values the remote reads
        // must match.
        QString objectCount;
        QString streetName;
        CliFolder cli;
        // Exit codes of these runs are not checked in setup but in
        // TheToolPrintsTheSameThroughTheServer, so a failed local run fails only that test.
        CliFolder::Run localDump;
        CliFolder::Run localSearch;
    };

    static void SetUpTestSuite()
    {
        // s_shared exists even when a later step fails, so TearDownTestSuite always has something
        // to reset.
        s_shared = std::make_unique<Shared>();
        Shared &shared = *s_shared;
        shared.city = shared.folder.filePath(QStringLiteral("vgrad_gis.fdb"));
        // The first failure is kept in s_setupError and every later step runs only while it is
        // empty; SetUp then fails each test with that message.
        s_setupError = test::MakeSmallCity(shared.city);
        if (!s_setupError.isEmpty())
            return;
        {
            // The block ends the local connection and its reads before the tool runs and the
            // server starts.
            db::Connection local;
            test::ConnectTo(shared.city)(local);
            // The same character set as ConnectRemote, so the Cyrillic street name compares equal
            // on both sides.
            local.setParam(QStringLiteral("lc_ctype"), QStringLiteral("win1251"));
            local.open();
            shared.objectCount = FirstValue(local, CountObjects);
            shared.streetName = FirstValue(local, FirstStreetName);
        }
        // The tool's settings name the plain file path with no user or password.
        shared.cli.WriteSettings(QStringLiteral("DBNAME=%1\n").arg(shared.city));
        shared.localDump = shared.cli.Start(DumpArguments);
        shared.localSearch = shared.cli.Start(SearchArguments);

        // GrantReadRights refuses while the server runs, so it must come after Prepare and before
        // Start.
        s_setupError = shared.server.Prepare();
        if (s_setupError.isEmpty())
            s_setupError = shared.server.GrantReadRights(shared.city);
        if (s_setupError.isEmpty())
            s_setupError = shared.server.Start();
    }

    // Destroys the server, which stops it, and then the temporary folder.
    static void TearDownTestSuite() { s_shared.reset(); }

    void SetUp() override { ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString(); }

    // The name carries the port chosen in Prepare, so it is meaningful only after a successful
    // setup.
    static QString RemoteCity() { return s_shared->server.RemoteName(s_shared->city); }

    // Only sets parameters; the caller opens the connection, which lets the wrong-password test
    // catch the failure of open itself.
    static void ConnectRemote(db::Connection &connection,
                              const QString &password = FirebirdServer::Password())
    {
        connection.setDatabaseName(RemoteCity());
        connection.setParam(QStringLiteral("user_name"), FirebirdServer::UserName());
        connection.setParam(QStringLiteral("password"), password);
        connection.setParam(QStringLiteral("lc_ctype"), QStringLiteral("win1251"));
    }

    static inline std::unique_ptr<Shared> s_shared;
    static inline QString s_setupError;
};

TEST_F(ServerDatabaseTest, ReadsTheSameRowsAsFromTheFile)
{
    db::Connection connection;
    ConnectRemote(connection);
    connection.open();
    ASSERT_TRUE(connection.isConnected());
    EXPECT_EQ(FirstValue(connection, CountObjects), s_shared->objectCount);
    // An empty street name on both sides would make the next comparison pass without proving
    // anything.
    ASSERT_FALSE(s_shared->streetName.isEmpty());
    // A procedure (execute right) and Cyrillic text in WIN1251 over the wire.
    EXPECT_EQ(FirstValue(connection, FirstStreetName), s_shared->streetName);
    connection.close();
}

// The office script gives reading only: a change through the server is refused, and the refusal
// comes back as the statement's error with the connection still usable.
TEST_F(ServerDatabaseTest, TheWorkstationUserMayReadButNotWrite)
{
    db::Connection connection;
    ConnectRemote(connection);
    connection.open();
    {
        db::Transaction transaction(connection);
        db::Query query(connection, transaction);
        query.setSql(QStringLiteral("delete from OBJ_LINKS"));
        try {
            query.exec();
            // ADD_FAILURE rather than FAIL, so the count check after the block still runs when the
            // delete is let through.
            ADD_FAILURE() << "the delete went through";
        } catch (const db::Error &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("no permission"), Qt::CaseInsensitive))
                << error.message().toStdString();
        }
    }
    // The same count shows both that nothing was deleted and that the connection still works after
    // the refused statement.
    EXPECT_EQ(FirstValue(connection, CountObjects), s_shared->objectCount);
}

TEST_F(ServerDatabaseTest, AWrongPasswordIsRefusedWithAClearMessageThatHoldsNoPassword)
{
    const QString wrong = QStringLiteral("Neverbeen-1");
    db::Connection connection;
    ConnectRemote(connection, wrong);
    try {
        connection.open();
        FAIL() << "connected with a wrong password";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << error.message().toStdString();
        // The message must mention a password without containing the wrong one tried or the real
        // one.
        EXPECT_FALSE(error.message().contains(wrong));
        EXPECT_FALSE(error.message().contains(FirebirdServer::Password()));
    }
    // A refused open leaves the connection closed.
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(ServerDatabaseTest, TheToolPrintsTheSameThroughTheServer)
{
    // Equal outputs mean nothing unless the reference runs succeeded and printed something, so
    // these are checked first.
    ASSERT_EQ(s_shared->localDump.exitCode, 0) << s_shared->localDump.errorText.toStdString();
    ASSERT_EQ(s_shared->localSearch.exitCode, 0) << s_shared->localSearch.errorText.toStdString();
    ASSERT_FALSE(s_shared->localDump.out.isEmpty());
    ASSERT_FALSE(s_shared->localSearch.out.isEmpty());

    // A fresh tool folder, so the settings of the local runs are not reused.
    CliFolder cli;
    cli.WriteSettings(QStringLiteral("DBNAME=%1\nUSER=%2\nPASSWORD=%3\n")
                          .arg(RemoteCity(), FirebirdServer::UserName(), FirebirdServer::Password()));
    const CliFolder::Run dump = cli.Start(DumpArguments);
    EXPECT_EQ(dump.exitCode, 0) << dump.errorText.toStdString();
    EXPECT_EQ(dump.out, s_shared->localDump.out);
    const CliFolder::Run search = cli.Start(SearchArguments);
    EXPECT_EQ(search.exitCode, 0) << search.errorText.toStdString();
    EXPECT_EQ(search.out, s_shared->localSearch.out);

    // --db names the server's database too; the user and password still come from the settings.
    const CliFolder::Run named =
        cli.Start(QStringList(SearchArguments) << QStringLiteral("--db") << RemoteCity());
    EXPECT_EQ(named.exitCode, 0) << named.errorText.toStdString();
    EXPECT_EQ(named.out, s_shared->localSearch.out);
}

TEST_F(ServerDatabaseTest, TheToolRefusedByTheServerSaysSoWithoutThePassword)
{
    const QString wrong = QStringLiteral("Neverbeen-2");
    CliFolder cli;
    cli.WriteSettings(QStringLiteral("DBNAME=%1\nUSER=%2\nPASSWORD=%3\n")
                          .arg(RemoteCity(), FirebirdServer::UserName(), wrong));
    const CliFolder::Run run = cli.Start(DumpArguments);
    // The tool reports a refused connection with exit code 2, names the database in its error text
    // and prints nothing on standard output.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errorText.contains(RemoteCity())) << run.errorText.toStdString();
    EXPECT_TRUE(run.errorText.contains(QStringLiteral("password"), Qt::CaseInsensitive));
    EXPECT_FALSE(run.errorText.contains(wrong));
    EXPECT_TRUE(run.out.isEmpty());

    // With the login prompt nobody can answer here: refused without asking.
    cli.WriteSettings(QStringLiteral("DBNAME=%1\nUSER=%2\nPASSWORD=%3\nLOGINPROMPT=1\n")
                          .arg(RemoteCity(), FirebirdServer::UserName(), FirebirdServer::Password()));
    const CliFolder::Run prompted = cli.Start(DumpArguments);
    EXPECT_EQ(prompted.exitCode, 2);
    // The right password is in the settings here, yet it must not appear in the error text either.
    EXPECT_FALSE(prompted.errorText.contains(FirebirdServer::Password()));
}

// A server of its own, stopped under an open connection: the next statement fails with an error
// (no crash, no hang), and the connection can still be closed.
TEST(ServerGoneTest, TheNextStatementFailsAndTheConnectionStillCloses)
{
    // A folder and server of this test alone, so stopping the server leaves the suite's shared
    // server untouched; the connection is declared last and so is destroyed first.
    QTemporaryDir folder;
    const QString city = folder.filePath(QStringLiteral("city.fdb"));
    // A schema-only copy, which is why the count before the stop is "0".
    test::TempDatabase::CopySchemaDatabaseTo(city);
    FirebirdServer server;
    QString error = server.Prepare();
    if (error.isEmpty())
        error = server.GrantReadRights(city);
    if (error.isEmpty())
        error = server.Start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    db::Connection connection;
    // No lc_ctype here: only a number is read.
    connection.setDatabaseName(server.RemoteName(city));
    connection.setParam(QStringLiteral("user_name"), FirebirdServer::UserName());
    connection.setParam(QStringLiteral("password"), FirebirdServer::Password());
    connection.open();
    EXPECT_EQ(FirstValue(connection, CountObjects), QStringLiteral("0"));

    // Stop sends a terminate and kills the process if it has not ended within 20 seconds.
    server.Stop();
    ASSERT_FALSE(server.IsRunning());
    try {
        FirstValue(connection, CountObjects);
        ADD_FAILURE() << "a statement went through a stopped server";
    } catch (const db::Error &failure) {
        // The GDS code and message are printed to help diagnose a loss that is not classified as a
        // lost connection.
        EXPECT_TRUE(failure.connectionLost()) << failure.gdsCode() << ' ' << failure.message().toStdString();
        EXPECT_TRUE(failure.userMessage().startsWith(QStringLiteral("Нет связи с сервером базы данных.")));
    }
    // Closing after the loss must not throw; the test only reaches the last check if it does not.
    connection.close();
    EXPECT_FALSE(connection.isConnected());
}

} // namespace
