/*
 * Checks that two processes can work on one database file at once. The parent test creates a
 * temporary database, commits agent 1 and keeps a cursor open in a second transaction. It then
 * starts this same executable again, filtered to the child test, and passes the file path in an
 * environment variable. The child reads agent 1, then inserts and commits agent 2. The parent
 * requires the child run to have passed, its own cursor to be still active and agent 2 to be
 * visible.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Without this variable the child test skips itself, so an ordinary run of the suite does not
// execute it on its own.
constexpr char kSharedFileVariable[] = "ORIENTIR_TEST_SHARED_DATABASE";

// Reads one agent's name through the given transaction, so the caller chooses whose view of the
// data is used.
QString agentName(db::Connection &connection, db::Transaction &transaction, int code)
{
    db::Query query(connection, transaction);
    query.setSql(QStringLiteral("select AG_FIO from AGENT_SPR where AG_CODE = :code"));
    query.setParam(QStringLiteral("code"), QString::number(code));
    query.open();
    return query.field(0).asString();
}

// The second process: runs only when started by the test below with the file in the environment.
TEST(SharedDatabaseChild, ReadsAndWritesTheFileTheParentHoldsOpen)
{
    const QString file = qEnvironmentVariable(kSharedFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "started by TwoProcesses.OpenOneDatabaseFileAtOnce";
    db::Connection connection;
    connection.setDatabaseName(file);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.open();
    db::Transaction transaction(connection);
    // Agent 1 is visible here because the parent committed it before starting this process.
    EXPECT_EQ(agentName(connection, transaction, 1), QStringLiteral("Батьківський процес"));
    db::Query insert(connection, transaction);
    insert.setSql(QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (2, :name)"));
    insert.setParam(QStringLiteral("name"), QStringLiteral("Дочірній процес"));
    insert.exec();
    // Committing makes agent 2 visible to the parent's reader transaction.
    transaction.commit();
}

TEST(TwoProcesses, OpenOneDatabaseFileAtOnce)
{
    test::TempDatabase db;
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (1, :name)"));
    insert.setParam(QStringLiteral("name"), QStringLiteral("Батьківський процес"));
    insert.exec();
    // Committed before the child starts, so the child can read agent 1.
    db.transaction().commit();

    // Keep a cursor open in this process while the other one works on the file.
    db::Transaction reader(db.connection());
    // This cursor stays open for the child's whole run, and isActive is checked afterwards.
    db::Query open(db.connection(), reader);
    open.setSql(QStringLiteral("select * from rdb$relations"));
    open.open();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSharedFileVariable), db.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same executable limited to the child test; --gtest_brief=0 keeps the full summary
    // that the checks below search.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SharedDatabaseChild.*"), QStringLiteral("--gtest_brief=0")});
    ASSERT_TRUE(child.waitForStarted());
    // Waits up to 120000 ms, that is two minutes, for the child to finish.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    // A skipped child would also exit with 0, so its output must not mention SKIPPED.
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();

    EXPECT_TRUE(open.isActive());
    // Read through reader, the transaction that was opened before the child ran.
    EXPECT_EQ(agentName(db.connection(), reader, 2), QStringLiteral("Дочірній процес"));
}

} // namespace
