/*
 * Runs db::StoredProc against a temporary database from test::DatabaseTest. Preparing reads the
 * procedure's input and output names from the database. Parameters are set by name before exec,
 * and outputs are read by name after it. Names match without regard to letter case, as the mixed
 * spellings show, and an unknown name throws db::Error.
 */
#include "db/StoredProc.h"

#include "db/DbError.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using test::DatabaseTest;

TEST_F(DatabaseTest, StoredProcReadsItsParametersFromTheDatabase)
{
    // Constructing does not prepare. Here prepare() is called explicitly, while the later tests
    // show exec() preparing on demand.
    db::StoredProc tag(db.connection(), db.transaction(), QStringLiteral("tag_get"));
    EXPECT_FALSE(tag.isPrepared());
    tag.prepare();
    EXPECT_TRUE(tag.isPrepared());
    EXPECT_EQ(tag.inputNames(), (QStringList{QStringLiteral("FOR_OBJ_CODE"), QStringLiteral("TA_CODE")}));
    EXPECT_EQ(tag.outputNames(), (QStringList{QStringLiteral("OBJ_CODE"), QStringLiteral("TA_VALUE"),
                                              QStringLiteral("TA_VALUE_RU")}));
    EXPECT_THROW(tag.param(QStringLiteral("missing")), db::Error);
}

TEST_F(DatabaseTest, StoredProcIsPreparedOnceAndReused)
{
    db.execute({
        QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (1, 18, '7')"),
        QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (2, 18, '12А')"),
    });
    db::StoredProc tag(db.connection(), db.transaction(), QStringLiteral("TAG_GET"));
    const struct
    {
        int object;
        const char16_t *value;
    } cases[] = {{1, u"7"}, {2, u"12А"}, {1, u"7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        tag.param(QStringLiteral("for_obj_code")).setInt(c.object);
        tag.param(QStringLiteral("ta_code")).setInt(18);
        tag.exec();
        EXPECT_EQ(tag.output(QStringLiteral("OBJ_CODE")).asInt(), c.object);
        EXPECT_EQ(tag.output(QStringLiteral("ta_value_ru")).asString(), QString::fromUtf16(c.value));
    }
    EXPECT_THROW(tag.output(QStringLiteral("nope")), db::Error);
}

TEST_F(DatabaseTest, UnknownProcedureIsAnError)
{
    db::StoredProc proc(db.connection(), db.transaction(), QStringLiteral("NO_SUCH_PROC"));
    try {
        proc.exec();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_PROC"))) << e.message().toStdString();
    }
    // A failed prepare leaves the object unprepared, and with no run there is no output to read.
    EXPECT_FALSE(proc.isPrepared());
    EXPECT_THROW(proc.output(QStringLiteral("x")), db::Error);
}

TEST_F(DatabaseTest, StoredProcSurvivesAReconnect)
{
    // Runs once before the connection closes and again after it reopens. The second exec works on
    // the reopened connection and sees the row inserted after it.
    db::StoredProc rect(db.connection(), db.transaction(), QStringLiteral("ALL_OBJ_MIN_RECT_GEO"));
    rect.exec();
    db.connection().close();
    db.connection().open();
    db.execute(QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP) values (1, 1, 77)"));
    rect.exec();
    EXPECT_EQ(rect.output(QStringLiteral("m_top")).asInt(), 77);
}

} // namespace
