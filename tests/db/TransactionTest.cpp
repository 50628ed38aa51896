/*
 * Runs db::Transaction against a temporary database. A transaction starts on first use by a query,
 * ends with commit or rollback, and takes its mode from a list of parameter words given at
 * construction. Two transactions on one connection stand for two users, so each test shows what
 * one sees of the other's work under read committed, snapshot, read-only and nowait settings.
 */
#include "db/Transaction.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using test::DatabaseTest;

// Counts AGENT_SPR rows as seen through the given transaction. Opening the query starts the
// transaction if it is not active.
int agentCount(db::Connection &connection, db::Transaction &transaction)
{
    db::Query query(connection, transaction);
    query.setSql(QStringLiteral("select count(*) from AGENT_SPR"));
    query.open();
    return int(query.field(0).asInt());
}

// Inserts one agent through the given transaction, passing the code as text for the named
// parameter. The insert starts the transaction on demand.
void insertAgent(db::Connection &connection, db::Transaction &transaction, int code)
{
    db::Query query(connection, transaction);
    query.setSql(QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (:code, 'agent')"));
    query.setParam(QStringLiteral("code"), QString::number(code));
    query.exec();
}

TEST_F(DatabaseTest, TransactionsStartOnDemandAndCommitOrRollBack)
{
    db::Transaction writer(db.connection());
    db::Transaction reader(db.connection());
    EXPECT_FALSE(writer.isActive());
    insertAgent(db.connection(), writer, 1);
    EXPECT_TRUE(writer.isActive());
    EXPECT_EQ(agentCount(db.connection(), reader), 0); // not committed yet
    writer.commit();
    EXPECT_FALSE(writer.isActive());
    EXPECT_EQ(agentCount(db.connection(), reader), 1); // read committed sees it at once

    insertAgent(db.connection(), writer, 2);
    writer.rollback();
    EXPECT_EQ(agentCount(db.connection(), reader), 1);

    // Commit and rollback on a transaction that is not active do nothing and do not throw.
    writer.commit(); // not active: nothing to do
    writer.rollback();
}

TEST_F(DatabaseTest, ConcurrencyTransactionKeepsItsSnapshot)
{
    db::Transaction snapshot(db.connection(), {QStringLiteral("concurrency"), QStringLiteral("nowait")});
    EXPECT_EQ(agentCount(db.connection(), snapshot), 0);
    db::Transaction writer(db.connection());
    insertAgent(db.connection(), writer, 1);
    writer.commit();
    // The snapshot still sees no rows after the writer's commit. Once it commits, its next use
    // starts a new transaction that sees the row.
    EXPECT_EQ(agentCount(db.connection(), snapshot), 0);
    snapshot.commit();
    EXPECT_EQ(agentCount(db.connection(), snapshot), 1);
}

TEST_F(DatabaseTest, ReadOnlyTransactionRefusesWrites)
{
    db::Transaction readOnly(db.connection(), {QStringLiteral("read"), QStringLiteral("read_committed"),
                                               QStringLiteral("rec_version")});
    try {
        insertAgent(db.connection(), readOnly, 1);
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
    }
}

TEST_F(DatabaseTest, NowaitReportsALockConflictAtOnce)
{
    db.execute(QStringLiteral("insert into AGENT_SPR (AG_CODE, AG_FIO) values (1, 'a')"));
    db::Transaction first(db.connection());
    db::Transaction second(db.connection());
    db::Query update1(db.connection(), first);
    update1.setSql(QStringLiteral("update AGENT_SPR set AG_FIO = 'b' where AG_CODE = 1"));
    // exec returns the number of rows changed, and the first transaction now holds an update of
    // that row.
    EXPECT_EQ(update1.exec(), 1);
    db::Query update2(db.connection(), second);
    update2.setSql(QStringLiteral("update AGENT_SPR set AG_FIO = 'c' where AG_CODE = 1"));
    try {
        // While the first transaction is still open, the second update of the same row throws an
        // update conflict.
        update2.exec();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts"))) << e.message().toStdString();
    }
}

TEST_F(DatabaseTest, UnknownTransactionParameterIsAnError)
{
    // An unknown word makes start throw and leaves the transaction inactive. The "isc_tpb_"
    // prefix, "wait" and "lock_timeout=1" are all accepted.
    db::Transaction odd(db.connection(), {QStringLiteral("read_committed"), QStringLiteral("sometimes")});
    EXPECT_THROW(odd.start(), db::Error);
    EXPECT_FALSE(odd.isActive());
    db::Transaction timeout(db.connection(), {QStringLiteral("isc_tpb_concurrency"), QStringLiteral("wait"),
                                              QStringLiteral("lock_timeout=1")});
    EXPECT_NO_THROW(timeout.start());
}

TEST_F(DatabaseTest, CommitEndsOpenCursorsButCommitRetainingKeepsThem)
{
    db.execute(QStringLiteral("insert into AGENT_SPR (AG_CODE) values (1)"));
    db.execute(QStringLiteral("insert into AGENT_SPR (AG_CODE) values (2)"));
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select AG_CODE from AGENT_SPR order by AG_CODE"));
    query.open();
    // commitRetaining keeps the transaction and its open cursor, so next() moves from the first
    // row to the second.
    db.transaction().commitRetaining();
    EXPECT_TRUE(query.isActive());
    EXPECT_TRUE(query.next());
    EXPECT_EQ(query.field(0).asInt(), 2);

    // A plain commit closes the query's cursor.
    db.transaction().commit();
    EXPECT_FALSE(query.isActive());
    query.open(); // a new transaction starts on demand
    EXPECT_EQ(query.field(0).asInt(), 1);
}

} // namespace
