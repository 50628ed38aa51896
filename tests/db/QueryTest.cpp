/*
 * Exercises db::Query against a scratch database from the DatabaseTest fixture. It covers
 * named-parameter parsing, parameter values and nulls, WIN1251 text round trips, the
 * fetch-on-demand cursor that moves both ways, typed field reads, blobs, exec results, error
 * reporting, and appending rows through a separate insert statement and transaction. Every query
 * runs on the fixture's connection and transaction, so rows written with db.execute are visible to
 * it. The usual order is setSql, then setParam, then open or exec, then navigation and field
 * reads. Tests call close before changing a parameter and reopening.
 */
#include "db/Query.h"

#include "db/DbError.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using test::DatabaseTest;

// Returns names in the order params() yields them, so each comparison also checks order and the
// spelling kept for each name.
QStringList paramNames(db::Query &query)
{
    QStringList names;
    for (const db::Param &p : query.params())
        names.append(p.name());
    return names;
}

// The text holds newlines, runs of spaces and a trailing line comment. It must read back unchanged
// both before and after open, so preparing the statement must not rewrite the stored text.
TEST_F(DatabaseTest, SqlTextIsKeptAsWritten)
{
    db::Query query(db.connection(), db.transaction());
    const QString sql = QStringLiteral("select *\nfrom   rub_spr   -- rubrics\norder by rub_name");
    query.setSql(sql);
    EXPECT_EQ(query.sql(), sql);
    query.open();
    EXPECT_EQ(query.sql(), sql);
}

// One parsing case: a statement as UTF-16 text and the parameter names expected from it, in order.
struct ParamCase
{
    const char16_t *sql;
    QStringList names;
};

TEST_F(DatabaseTest, NamedParametersAreFoundOnlyOutsideLiteralsNamesAndComments)
{
    const ParamCase cases[] = {
        {u"select * from t where a = :a and b = :B1", {QStringLiteral("a"), QStringLiteral("B1")}},
        {u"select * from t where a = :x or b = :X or c = :x", {QStringLiteral("x")}},
        {u"select ':no' from t where a = :yes", {QStringLiteral("yes")}},
        {u"select 'it''s :no' from t where a=:p_1", {QStringLiteral("p_1")}},
        {u"select \":no\" from t where a=(:in)", {QStringLiteral("in")}},
        {u"select a -- :no\nfrom t where b=:b", {QStringLiteral("b")}},
        {u"select a /* :no\n :nono */ from t where b=:b", {QStringLiteral("b")}},
        {u"select a from t where b=:b and c = ':'", {QStringLiteral("b")}},
    };
    for (const ParamCase &c : cases) {
        const QString sql = QString::fromUtf16(c.sql);
        // Every case shares one EXPECT, so the trace labels a failure with the statement that
        // caused it.
        SCOPED_TRACE(sql.toStdString());
        db::Query query(db.connection(), db.transaction());
        query.setSql(sql);
        EXPECT_EQ(paramNames(query), c.names);
    }
}

TEST_F(DatabaseTest, ARepeatedParameterCarriesOneValue)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select cast(:n as integer) * 10 + cast(:N as integer), ':n'\n"
                                "from rdb$database where cast(:n as integer) > 0"));
    // The parameter appears three times as :n, :N and :n, plus once as the literal ':n', yet only
    // one parameter is listed.
    ASSERT_EQ(query.params().size(), 1);
    // One value of 4 gives 4 * 10 + 4 = 44, so every occurrence receives it, and the literal
    // column comes back as the text ":n".
    query.setParam(QStringLiteral("n"), QStringLiteral("4"));
    query.open();
    ASSERT_FALSE(query.isEmpty());
    EXPECT_EQ(query.field(0).asInt(), 44);
    EXPECT_EQ(query.field(1).asString(), QStringLiteral(":n"));

    query.close();
    // Set through the other spelling "N", the value -1 makes the where clause false, so the
    // reopened result is empty.
    query.setParam(QStringLiteral("N"), QStringLiteral("-1"));
    query.open();
    EXPECT_TRUE(query.isEmpty());
}

// After new SQL text, a parameter with the same name keeps its value and a new one starts as null.
// findParam returns nullptr for an unknown name, while param throws db::Error.
TEST_F(DatabaseTest, ParametersKeepTheirValuesAcrossNewSqlText)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select cast(:a as integer) from rdb$database"));
    query.setParam(QStringLiteral("a"), QStringLiteral("5"));
    query.setSql(QStringLiteral("select cast(:a as integer) + cast(:b as integer) from rdb$database"));
    EXPECT_EQ(query.param(QStringLiteral("a")).asString(), QStringLiteral("5"));
    EXPECT_TRUE(query.param(QStringLiteral("b")).isNull());
    EXPECT_EQ(query.findParam(QStringLiteral("c")), nullptr);
    EXPECT_THROW(query.param(QStringLiteral("c")), db::Error);
}

TEST_F(DatabaseTest, NullParametersAndNullFields)
{
    db.execute(QStringLiteral("insert into UL_SPR (UL_CODE, UL_NAME) values (1, 'a')"));
    db.execute(QStringLiteral("insert into UL_SPR (UL_CODE, UL_NAME, ULT_CODE) values (2, 'b', 3)"));
    db::Query query(db.connection(), db.transaction());
    // "= :k" alone never matches a null column, so the ":k is null" branch lets one statement find
    // rows without ULT_CODE when k is null.
    query.setSql(QStringLiteral("select UL_CODE, ULT_CODE from UL_SPR\n"
                                "where ULT_CODE = :k or (:k is null and ULT_CODE is null)"));
    query.setParamNull(QStringLiteral("k"));
    query.open();
    // Only row 1 lacks ULT_CODE, so a null k selects just that row.
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("ul_code")).asInt(), 1);
    // A null field still refers to an existing column, so it is valid. It reads as an empty
    // QString, as 0 and as an invalid QVariant.
    const db::Field ult = query.fieldByName(QStringLiteral("ULT_CODE"));
    EXPECT_TRUE(ult.isValid());
    EXPECT_TRUE(ult.isNull());
    EXPECT_EQ(ult.asString(), QString());
    EXPECT_EQ(ult.asInt(), 0);
    EXPECT_FALSE(ult.value().isValid());

    query.close();
    // With k set to 3 the equality branch selects row 2 instead.
    query.setParam(QStringLiteral("k"), QStringLiteral("3"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("ul_code")).asInt(), 2);
}

TEST_F(DatabaseTest, TextTravelsInWin1251BothWays)
{
    // The names include apostrophes, double quotes, guillemets and both letter cases. The last one
    // is a null QString, for which asString yields QString() and octet_length yields 0 or null,
    // which asInt reads as 0.
    const QString names[] = {
        QStringLiteral("вул. Шевченка"),
        QStringLiteral("Ґудзик «Їжак» № 5"),
        QStringLiteral("О'Брайен \"Лтд\""),
        QStringLiteral("ЁЖИК ёжик"),
        QString(),
    };
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into UL_SPR (UL_CODE, UL_NAME) values (:code, :name)"));
    // Codes run from 1 in the order of names, so the read loop can find each name again by
    // position.
    int code = 0;
    for (const QString &name : names) {
        insert.setParam(QStringLiteral("code"), QString::number(++code));
        insert.setParam(QStringLiteral("name"), name);
        EXPECT_EQ(insert.exec(), 1);
    }

    db::Query read(db.connection(), db.transaction());
    read.setSql(QStringLiteral("select UL_NAME, octet_length(UL_NAME) from UL_SPR where UL_CODE = :code"));
    code = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The first pass calls close on a query that was never opened, and the test expects that
        // to be accepted.
        read.close();
        read.setParam(QStringLiteral("code"), QString::number(++code));
        read.open();
        EXPECT_EQ(read.field(0).asString(), name);
        EXPECT_EQ(read.field(1).asInt(), name.size()); // one byte per character: stored as WIN1251
    }

    // The engine itself compares the stored text with a literal written in the statement, and
    // CONTAINING ignores letter case for Cyrillic too.
    db::Query match(db.connection(), db.transaction());
    match.setSql(QStringLiteral("select UL_CODE from UL_SPR where UL_NAME = 'вул. Шевченка'\n"
                                "union all select UL_CODE from UL_SPR where UL_NAME containing 'ёЖиК'"));
    match.open();
    // recordCount counts only rows fetched so far; without last() it would still report 1 instead
    // of both matches.
    match.last();
    EXPECT_EQ(match.recordCount(), 2);
}

TEST_F(DatabaseTest, CharactersOutsideWin1251ArriveAsQuestionMarks)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select cast(:t as varchar(20)) from rdb$database"));
    // The CJK character has no WIN1251 form, so it comes back as '?' while the letters on either
    // side pass through.
    query.setParam(QStringLiteral("t"), QStringLiteral("a中b"));
    query.open();
    EXPECT_EQ(query.field(0).asString(), QStringLiteral("a?b"));
}

// Inserts five RUB_SPR rows coded 1 to 5 and sets a sorted select without opening it, so each test
// decides when the cursor opens.
class CursorTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 5; ++i)
            db.execute(QStringLiteral("insert into RUB_SPR (RUB_CODE, RUB_NAME) values (%1, 'r%1')").arg(i));
        query.setSql(QStringLiteral("select RUB_CODE, RUB_NAME from RUB_SPR order by RUB_CODE"));
    }
    // asInt returns a 64-bit value (it is stored in a qint64 elsewhere), hence the narrowing cast
    // for comparisons.
    int code() const { return int(query.field(0).asInt()); }

    // Member initialisers run in the constructor, before SetUp, so the query already exists when
    // SetUp sets its SQL.
    db::Query query{db.connection(), db.transaction()};
};

TEST_F(CursorTest, MovesFirstNextPriorLast)
{
    // Before open the query is inactive and already reports eof.
    EXPECT_FALSE(query.isActive());
    EXPECT_TRUE(query.eof());
    query.open();
    EXPECT_TRUE(query.isActive());
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(code(), 1);
    EXPECT_EQ(query.recordCount(), 1); // rows are fetched as the cursor needs them

    EXPECT_TRUE(query.next());
    EXPECT_FALSE(query.bof());
    EXPECT_EQ(code(), 2);
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_TRUE(query.prior());
    EXPECT_EQ(code(), 1);
    // prior on the first row returns false, stays on row 1 and sets bof.
    EXPECT_FALSE(query.prior());
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(code(), 1);

    // last fetches the remaining rows, so recordCount becomes 5 and the zero-based recNo becomes
    // 4. It also sets eof at once.
    EXPECT_TRUE(query.last());
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(code(), 5);
    EXPECT_EQ(query.recordCount(), 5);
    EXPECT_EQ(query.recNo(), 4);
    EXPECT_FALSE(query.next());
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(code(), 5);

    EXPECT_TRUE(query.first());
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(code(), 1);

    // Stepping with next reaches row 5 with eof still false, and eof turns true only when a
    // further next fails. That is why this loop collects all five codes.
    QList<int> seen;
    for (query.first(); !query.eof(); query.next())
        seen.append(code());
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(CursorTest, EmptyResult)
{
    // An empty but active result reports both bof and eof. Every move returns false, recNo is -1,
    // and field(0) reads as null instead of throwing.
    query.setSql(QStringLiteral("select RUB_CODE from RUB_SPR where RUB_CODE < 0"));
    query.open();
    EXPECT_TRUE(query.isActive());
    EXPECT_TRUE(query.isEmpty());
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.first());
    EXPECT_FALSE(query.last());
    EXPECT_FALSE(query.next());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_EQ(query.recNo(), -1);
    EXPECT_TRUE(query.field(0).isNull());
}

TEST_F(CursorTest, LocateByTextAndNumber)
{
    query.open();
    // A search text with spaces around it still finds "r4".
    EXPECT_TRUE(query.locate(QStringLiteral("rub_name"), QStringLiteral(" r4 ")));
    EXPECT_EQ(code(), 4);
    EXPECT_TRUE(query.locate(QStringLiteral("RUB_CODE"), 2));
    EXPECT_EQ(code(), 2);
    // The text "5.0" matches the numeric code 5, so text is compared as a number against a numeric
    // column.
    EXPECT_TRUE(query.locate(QStringLiteral("RUB_CODE"), QStringLiteral("5.0")));
    EXPECT_EQ(code(), 5);
    query.first();
    query.next();
    EXPECT_FALSE(query.locate(QStringLiteral("rub_name"), QStringLiteral("R4"))); // case counts
    // A failed locate leaves the cursor where it was, on row 2.
    EXPECT_EQ(code(), 2);
    EXPECT_FALSE(query.locate(QStringLiteral("RUB_CODE"), 9));
    EXPECT_EQ(code(), 2);
    // An unknown field name throws instead of returning false.
    EXPECT_THROW(query.locate(QStringLiteral("nope"), 1), db::Error);
}

TEST_F(CursorTest, ReopenStartsOver)
{
    query.open();
    query.last();
    // close discards fetched rows, so recordCount drops to 0, and reopening fetches from the first
    // row again.
    query.close();
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.recordCount(), 0);
    query.open();
    EXPECT_EQ(code(), 1);
    EXPECT_EQ(query.recordCount(), 1);
}

TEST_F(DatabaseTest, FieldsByNameAndTypes)
{
    db.execute(QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, LOCK_TIME)\n"
                              "values (1, 'ТОВ Ромашка', '2024-03-05 14:07:09')"));
    db::Query query(db.connection(), db.transaction());
    // The nine columns include a second pred_name (the 'second' literal) and a quoted mixed-case
    // alias.
    query.setSql(
        QStringLiteral("select p.gis_pred_code, p.pred_name, p.lock_time, cast(p.lock_time as date) d,\n"
                       "  cast(2.5 as double precision) dbl, cast(12.75 as numeric(10,2)) num,\n"
                       "  p.gis_pred_code * 1000000000000 big, p.pred_name \"quoted Name\",\n"
                       "  'second' pred_name\n"
                       "from pred_spr p"));
    query.open();
    EXPECT_EQ(query.fieldCount(), 9);
    // An unquoted name is reported in upper case.
    EXPECT_EQ(query.fieldNames().first(), QStringLiteral("GIS_PRED_CODE"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("Gis_Pred_Code")).asInt(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("pred_name")).asString(),
              QStringLiteral("ТОВ Ромашка")); // first wins
    EXPECT_EQ(query.fieldByName(QStringLiteral("lock_time")).value().toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // A timestamp reads as "yyyy-MM-dd HH:mm:ss" text, and a value cast to date reads as the date
    // alone.
    EXPECT_EQ(query.fieldByName(QStringLiteral("lock_time")).asString(),
              QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("d")).asString(), QStringLiteral("2024-03-05"));
    EXPECT_DOUBLE_EQ(query.fieldByName(QStringLiteral("dbl")).asDouble(), 2.5);
    EXPECT_EQ(query.fieldByName(QStringLiteral("dbl")).asString(), QStringLiteral("2.5"));
    // asInt on 2.5 gives 3, so doubles are rounded, not truncated.
    EXPECT_EQ(query.fieldByName(QStringLiteral("dbl")).asInt(), 3);
    EXPECT_DOUBLE_EQ(query.fieldByName(QStringLiteral("num")).asDouble(), 12.75);
    // 1 * 1000000000000 does not fit in 32 bits, so asInt must carry 64 bits.
    EXPECT_EQ(query.fieldByName(QStringLiteral("big")).asInt(), 1000000000000LL);
    // "QUOTED NAME" finds the alias "quoted Name", so lookup ignores case even for quoted names.
    EXPECT_EQ(query.fieldByName(QStringLiteral("QUOTED NAME")).asString(), QStringLiteral("ТОВ Ромашка"));
    // A missing name makes fieldByName throw, findField return an empty optional, and an
    // out-of-range index give an invalid Field without throwing.
    EXPECT_THROW(query.fieldByName(QStringLiteral("missing")), db::Error);
    EXPECT_FALSE(query.findField(QStringLiteral("missing")).has_value());
    EXPECT_FALSE(query.field(99).isValid());
    // isKey reports gis_pred_code as a key column and pred_name as not one.
    EXPECT_TRUE(query.fieldByName(QStringLiteral("gis_pred_code")).isKey());
    EXPECT_FALSE(query.fieldByName(QStringLiteral("pred_name")).isKey());
}

TEST_F(DatabaseTest, BlobsAreReadOnDemandPerRow)
{
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big.append(char(i * 7 % 256)); // zeros and high bytes included, several segments long
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into DATA (DA_CODE, DA_VALUE) values (:c, :v)"));
    insert.setParam(QStringLiteral("c"), QStringLiteral("1"));
    // Binary content is set through the Param that param("v") returns, not through setParam.
    insert.param(QStringLiteral("v")).setBytes(big);
    insert.exec();
    insert.setParam(QStringLiteral("c"), QStringLiteral("2"));
    insert.param(QStringLiteral("v")).setBytes(QByteArray("\x01\x02", 2));
    insert.exec();
    insert.setParam(QStringLiteral("c"), QStringLiteral("3"));
    // The third row stores a null blob, read back at the end.
    insert.setParamNull(QStringLiteral("v"));
    insert.exec();

    db::Query read(db.connection(), db.transaction());
    read.setSql(QStringLiteral("select * from DATA order by DA_CODE"));
    read.open();
    // This Field is kept across cursor moves and read after them.
    const db::Field first = read.fieldByName(QStringLiteral("da_value"));
    EXPECT_TRUE(first.isBlob());
    read.next();
    EXPECT_EQ(read.fieldByName(QStringLiteral("da_value")).asBytes(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(first.asBytes(), big); // a field read earlier still reads its own row's blob
    read.prior();
    // value() on a blob yields its bytes as a QByteArray.
    EXPECT_EQ(read.fieldByName(QStringLiteral("da_value")).value().toByteArray(), big);
    read.last();
    // A null blob reports isNull and reads as an empty byte array.
    EXPECT_TRUE(read.fieldByName(QStringLiteral("da_value")).isNull());
    EXPECT_TRUE(read.fieldByName(QStringLiteral("da_value")).asBytes().isEmpty());
}

TEST_F(DatabaseTest, TextBlobsReadAsText)
{
    const QString article = QStringLiteral("Довідка: «Ромашка» працює з 9:00.\nДругий рядок.");
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_INFO) values (1, :info)"));
    insert.setParam(QStringLiteral("info"), article);
    insert.exec();
    db::Query read(db.connection(), db.transaction());
    read.setSql(QStringLiteral("select PRED_INFO from PRED_SPR"));
    read.open();
    EXPECT_EQ(read.field(0).asString(), article);
    EXPECT_EQ(read.field(0).value().toString(), article);
    // The byte count equals the character count, so a text blob is stored one byte per character,
    // as plain text columns are.
    EXPECT_EQ(read.field(0).asBytes().size(), article.size());
}

TEST_F(DatabaseTest, LongTextParameterIsRefused)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select count(*) from UL_SPR where UL_NAME = :n"));
    // Forty thousand characters is expected to make open throw db::Error instead of sending the
    // value.
    query.setParam(QStringLiteral("n"), QString(40000, u'x'));
    EXPECT_THROW(query.open(), db::Error);
}

TEST_F(DatabaseTest, ExecReturnsAffectedRowsAndProcedureOutputs)
{
    db::Query insert(db.connection(), db.transaction());
    insert.setSql(QStringLiteral("insert into RUB_SPR (RUB_NAME) values ('a')"));
    // The same insert runs twice, and each exec returns the one row it affected.
    EXPECT_EQ(insert.exec(), 1);
    EXPECT_EQ(insert.exec(), 1);
    db::Query update(db.connection(), db.transaction());
    update.setSql(QStringLiteral("update RUB_SPR set RUB_OWNER = 0"));
    // The count of 2 covers the two rows inserted just above.
    EXPECT_EQ(update.exec(), 2);

    db.execute(
        QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP, OBJ_MIN_LEFT, OBJ_MIN_BOTTOM,\n"
                       "  OBJ_MIN_RIGHT) values (1, 30, 900, 100, 300, 500)"));
    db::Query proc(db.connection(), db.transaction());
    proc.setSql(QStringLiteral("execute procedure ALL_OBJ_MIN_RECT_GEO"));
    // exec on a procedure leaves the query inactive, yet its output values can be read by name.
    proc.exec();
    EXPECT_FALSE(proc.isActive());
    EXPECT_EQ(proc.fieldByName(QStringLiteral("m_top")).asInt(), 900);
    EXPECT_EQ(proc.fieldByName(QStringLiteral("M_RIGHT")).asInt(), 500);

    db::Query select(db.connection(), db.transaction());
    select.setSql(QStringLiteral("insert into RUB_SPR (RUB_NAME) values ('b')"));
    // A statement with no result set cannot be opened and throws.
    EXPECT_THROW(select.open(), db::Error); // no rows to open
}

TEST_F(DatabaseTest, StatementErrorsCarryTheEnginesMessage)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(QStringLiteral("select NO_SUCH_COLUMN from RUB_SPR"));
    try {
        query.open();
        // FAIL runs only if open did not throw.
        FAIL();
    } catch (const db::Error &e) {
        // The engine's message names the bad column, and streaming it makes a mismatch readable.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_COLUMN"))) << e.message().toStdString();
    }
    // A failed open leaves the query inactive.
    EXPECT_FALSE(query.isActive());
    // Empty SQL is also refused when opened.
    query.setSql(QString());
    EXPECT_THROW(query.open(), db::Error);
}

class InsertRowTest : public DatabaseTest
{
protected:
    // Stores one link (code 100, type 1, objects 7 and 70) and opens a select filtered to type 1
    // and object 7, so the cursor starts on that single row. New rows go through the insert SQL on
    // writer, with OBL_CODE drawn from GEN_OBJ_LINKS_ID.
    void SetUp() override
    {
        db.execute(QStringLiteral("insert into OBJ_LINKS (OBL_CODE, OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2)\n"
                                  "values (100, 1, 7, 70)"));
        links.setSql(QStringLiteral(
            "select * \nfrom obj_links a\nwhere (a.obl_type=:obl_type)and(obj_code_1=:obj_code_1)"));
        links.setInsertSql(QStringLiteral("insert into obj_links\n"
                                          "  (OBJ_CODE_1, OBJ_CODE_2, OBJ_CODE_3, OBL_CODE, OBL_TYPE)\n"
                                          "values\n"
                                          "  (:OBJ_CODE_1, :OBJ_CODE_2, :OBJ_CODE_3, :OBL_CODE, :OBL_TYPE)"));
        links.setInsertTransaction(writer);
        links.setGeneratorField(QStringLiteral("OBL_CODE"), QStringLiteral("GEN_OBJ_LINKS_ID"));
        links.setParam(QStringLiteral("obl_type"), QStringLiteral("1"));
        links.setParam(QStringLiteral("obj_code_1"), QStringLiteral("7"));
        links.open();
    }

    int storedLinks()
    {
        // Each call opens a new transaction, so it counts only rows that are committed.
        db::Transaction fresh(db.connection());
        db::Query count(db.connection(), fresh);
        count.setSql(QStringLiteral("select count(*) from obj_links"));
        count.open();
        return int(count.field(0).asInt());
    }

    // writer is declared before links, so it is destroyed after links, which receives it in
    // setInsertTransaction.
    db::Transaction writer{db.connection()};
    db::Query links{db.connection(), db.transaction()};
};

TEST_F(InsertRowTest, AppendPostWritesThroughTheInsertTransaction)
{
    // append starts an edit row with null fields and marks the generator field OBL_CODE as the
    // key.
    links.append();
    EXPECT_TRUE(links.isEditing());
    EXPECT_TRUE(links.fieldByName(QStringLiteral("obj_code_2")).isNull());
    EXPECT_TRUE(links.fieldByName(QStringLiteral("OBL_CODE")).isKey());
    EXPECT_FALSE(links.fieldByName(QStringLiteral("OBJ_CODE_1")).isKey());
    // setFieldValue accepts both numbers and strings.
    links.setFieldValue(QStringLiteral("obj_code_1"), 7);
    links.setFieldValue(QStringLiteral("obl_type"), QStringLiteral("1"));
    links.setFieldValue(QStringLiteral("OBJ_CODE_2"), 71);
    EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_2")).asInt(), 71);
    // post runs the insert on writer, adds the new row to the cursor and ends editing. The row
    // gets its OBL_CODE from the generator.
    links.post();
    EXPECT_FALSE(links.isEditing());
    EXPECT_EQ(links.recordCount(), 2);
    EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_2")).asInt(), 71); // the posted row is current
    const qint64 code = links.fieldByName(QStringLiteral("obl_code")).asInt();
    EXPECT_GT(code, 0); // from the generator

    EXPECT_EQ(storedLinks(), 1); // not yet committed
    writer.commit();
    EXPECT_EQ(storedLinks(), 2);

    links.close();
    // Reopening reads the committed row back, and locate finds it by the generated code.
    links.open();
    links.last();
    EXPECT_EQ(links.recordCount(), 2);
    EXPECT_TRUE(links.locate(QStringLiteral("obl_code"), code));
    EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_2")).asInt(), 71);
    EXPECT_TRUE(links.fieldByName(QStringLiteral("obj_code_3")).isNull());
}

TEST_F(InsertRowTest, CancelDropsTheNewRow)
{
    links.append();
    links.setFieldValue(QStringLiteral("obj_code_2"), 99);
    // cancel drops the edit row and returns to the existing row. Even after writer commits, only
    // the original link is stored.
    links.cancel();
    EXPECT_FALSE(links.isEditing());
    EXPECT_EQ(links.recordCount(), 1);
    EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_2")).asInt(), 70);
    writer.commit();
    EXPECT_EQ(storedLinks(), 1);
}

TEST_F(InsertRowTest, EditingNeedsAnAppendedRow)
{
    // Setting a field throws before append, throws for an unknown name during an edit, and append
    // on a closed query throws.
    EXPECT_THROW(links.setFieldValue(QStringLiteral("obj_code_2"), 1), db::Error);
    links.append();
    EXPECT_THROW(links.setFieldValue(QStringLiteral("no_field"), 1), db::Error);
    links.close();
    EXPECT_THROW(links.append(), db::Error);
}

TEST_F(DatabaseTest, GeneratorTriggersFillMissingKeys)
{
    db::Query insert(db.connection(), db.transaction());
    // OBL_CODE is left out, so a trigger fills it in, and the returning clause gives exec a row to
    // read it from. Two execs give consecutive codes.
    insert.setSql(QStringLiteral("insert into OBJ_LINKS (OBL_TYPE) values (1) returning OBL_CODE"));
    insert.exec();
    const qint64 first = insert.field(0).asInt();
    insert.exec();
    EXPECT_GT(first, 0);
    EXPECT_EQ(insert.field(0).asInt(), first + 1);
}

} // namespace
