/*
 * Tests the query filter helpers, first as pure text routines and then on real queries over a
 * temporary database. FieldCondition turns search text into a CONTAINING or LIKE condition, and
 * BracketCondition and JoinConditions combine conditions. MaskQuoted blanks literals and bracketed
 * parts so that FindClause sees only top-level clause keywords, and ReplaceClause relies on both
 * to insert, change or drop a clause. ApplyQryFlt rewrites a query's where clause from a
 * TQryFltRec (fields, values, operators and a Next filter) plus an extra condition, while
 * SetQryParams only fills parameters; the tests check when each one reopens the query.
 * QryFltFromDataSet and ParamsToFields carry values between a row, parameters and another query.
 */
#include "db/QueryFilter.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace db;
using test::DatabaseTest;

// Turns a NUL-terminated UTF-16 literal into a QString, so the case tables can hold Cyrillic text.
QString words(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// --- Text routines --------------------------------------------------------------------------------

TEST(FieldCondition, BuildsOneContainingTestPerWord)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *condition;
    };
    // The expected conditions show the rules. Blank text gives an empty condition. Each word
    // becomes a CONTAINING test on the first 255 characters cast to VARCHAR(255), and the tests
    // are joined with AND. Apostrophes are doubled for the SQL literal. A double-quoted stretch
    // keeps its spaces and quotes and runs on to the next space, as in "a b"c. Text holding %
    // turns the whole input into one LIKE test without splitting.
    const Case cases[] = {
        {u"", u""},
        {u"   \n ", u""},
        {u"ромашка", u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'ромашка')"},
        {u" ТОВ  ромашка\r\n",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'ТОВ') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'ромашка')"},
        {u"О'Брайен",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'О''Брайен')"},
        {u"ТОВ \"Ромашка плюс\"",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'ТОВ') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING '\"Ромашка плюс\"')"},
        {u"\"a b\"c d",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING '\"a b\"c') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'd')"},
        // Apostrophes inside words belong to them, whatever the order of the words.
        {u"В'ячеслав Мар'яна",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'В''ячеслав') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'Мар''яна')"},
        {u"Мар'яна В'ячеслав",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'Мар''яна') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'В''ячеслав')"},
        // A quote at the start of a word opens a stretch; apostrophes inside it do not close it.
        {u"'Стара Мар'яна' бар",
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING '''Стара Мар''яна''') AND "
         u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'бар')"},
        {u"(\"В'ячеслав і син\")", u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING "
                                   u"'(\"В''ячеслав і син\")')"},
        // An in-word apostrophe cannot close a stretch, so this quote has no partner and stays plain.
        {u"'a b'c d", u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING '''a') AND "
                      u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'b''c') AND "
                      u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'd')"},
        {u"Мар' яна", u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'Мар''') AND "
                      u"(CAST(SUBSTRING(b.pred_name FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING 'яна')"},
        {u"Ром%ка 'x", u"b.pred_name LIKE 'Ром%ка ''x'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.text).toStdString());
        EXPECT_EQ(FieldCondition(QStringLiteral("b.pred_name"), words(c.text)), words(c.condition));
    }
}

TEST(FieldCondition, WordsThatOtherWordsHoldAddNoCondition)
{
    const auto condition = [](const QString &text) { return FieldCondition(QStringLiteral("f"), text); };
    // Repeated words count once; a word inside a longer one is implied by it.
    EXPECT_EQ(condition(QStringLiteral("кафе кафе")), condition(QStringLiteral("кафе")));
    // Worked case: каф and ка both lie inside кафе, so three words give the single test for кафе.
    EXPECT_EQ(condition(QStringLiteral("каф кафе ка")), condition(QStringLiteral("кафе")));
    EXPECT_EQ(condition(QStringLiteral("кафе бар кафе бар")), condition(QStringLiteral("кафе бар")));
    EXPECT_EQ(condition(QStringLiteral("'Ромашка' Ромашка")), condition(QStringLiteral("'Ромашка'")));
    // Two thousand copies of one word still give a single test.
    EXPECT_EQ(condition(QStringLiteral("кафе ").repeated(2000)), condition(QStringLiteral("кафе")));
    // Letter case counts for this: both stay.
    EXPECT_EQ(condition(QStringLiteral("кафе КАФЕ")).count(QStringLiteral("CONTAINING")), 2);
}

// A 300-character word is cut to 255, the length of the VARCHAR the field is cast to, so the
// literal fits the cast.
TEST(FieldCondition, WordsAreCutTo255Characters)
{
    const QString condition = FieldCondition(QStringLiteral("f"), QString(300, u'я'));
    EXPECT_TRUE(condition.contains(u'\'' + QString(255, u'я') + u'\''));
    EXPECT_FALSE(condition.contains(QString(256, u'я')));
}

TEST(BracketAndJoin, Conditions)
{
    // BracketCondition trims the text and wraps it even when it is already in brackets; blank text
    // gives a null QString.
    EXPECT_EQ(BracketCondition(QStringLiteral("  a=1 ")), QStringLiteral("(a=1)"));
    EXPECT_EQ(BracketCondition(QStringLiteral("(a=1)")), QStringLiteral("((a=1))"));
    EXPECT_EQ(BracketCondition(QStringLiteral("   ")), QString());

    // JoinConditions trims each side, brackets both and puts the trimmed, lower-cased operator
    // between them with no spaces; an empty operator means and.
    EXPECT_EQ(JoinConditions(QStringLiteral(" a "), QStringLiteral(" b "), QStringLiteral(" OR ")),
              QStringLiteral("(a)or(b)"));
    EXPECT_EQ(JoinConditions(QStringLiteral("a"), QStringLiteral("b"), QString()),
              QStringLiteral("(a)and(b)"));
    // If one side is blank, the other is returned trimmed and without brackets; two blank sides
    // give an empty result.
    EXPECT_EQ(JoinConditions(QStringLiteral(" a "), QStringLiteral(" "), QStringLiteral("or")),
              QStringLiteral("a"));
    EXPECT_EQ(JoinConditions(QString(), QStringLiteral(" b "), QStringLiteral("or")), QStringLiteral("b"));
    EXPECT_EQ(JoinConditions(QString(), QString()), QString());
}

TEST(MaskQuoted, HidesLiteralsAndBracketsKeepingTheLength)
{
    struct Case
    {
        const char16_t *sql;
        const char16_t *masked;
    };
    // Each quoted literal, with its doubled apostrophes, and each bracketed group, nested ones
    // included, turns into spaces of the same length. An unclosed quote or bracket blanks to the
    // end, and a stray closing bracket is left. Keeping the length lets positions found in the
    // masked text be used on the original.
    const Case cases[] = {
        {u"select 'where' from t", u"select         from t"},
        {u"a (b (c) 'd)') e", u"a              e"},
        {u"x 'it''s' y", u"x         y"},
        {u"x (unclosed where", u"x                "},
        {u"x 'unclosed where", u"x                "},
        {u"a ) b", u"a ) b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.sql).toStdString());
        const QString masked = MaskQuoted(words(c.sql));
        EXPECT_EQ(masked, words(c.masked));
        EXPECT_EQ(masked.size(), words(c.sql).size());
    }
}

TEST(FindClause, SpansAndInsertionPoints)
{
    struct Case
    {
        const char16_t *sql;
        const char16_t *keyword;
        bool found;
        int start, end;
    };
    // Start and end are 1-based and inclusive. A found clause runs from its keyword to the space
    // before the next clause keyword, or to the end: in the first case where starts at 17 and the
    // span ends at 26, the space before order. When the clause is absent, start is the insertion
    // point (the next clause's start or length + 1) and end is start - 1. A keyword FindClause
    // does not know gives 0 and -1.
    const Case cases[] = {
        // 1-based: "select * from t where a=1 order by x"
        {u"select * from t where a=1 order by x", u"where", true, 17, 26},
        {u"select * from t where a=1", u"where", true, 17, 25},
        {u"select * from t order by x", u"where", false, 17, 16},
        {u"select * from t", u"where", false, 16, 15},
        {u"select * from t group by a having count(*)>1", u"where", false, 17, 16},
        {u"select * from t", u"order by", false, 16, 15},
        {u"select nowhere from t", u"where", false, 22, 21}, // inside a word
        {u"select a from t where b=1 order by c", u"order by", true, 27, 36},
        {u"select a from t", u"limit", false, 0, -1}, // not a clause keyword
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((words(c.sql) + u'/' + words(c.keyword)).toStdString());
        // FindClause is fed masked text, so the spans are positions in a string as long as the
        // original.
        const ClauseSpan span = FindClause(MaskQuoted(words(c.sql)), words(c.keyword));
        EXPECT_EQ(span.found, c.found);
        EXPECT_EQ(span.start, c.start);
        EXPECT_EQ(span.end, c.end);
    }
}

TEST(ReplaceClause, InsertsReplacesAndRemoves)
{
    struct Case
    {
        const char16_t *sql;
        const char16_t *condition;
        bool changed;
        const char16_t *result;
    };
    // Newlines become spaces, and a new clause goes in before order by, or at the end, as " where
    // cond ", hence the double space after the table name. The return value is whether the text
    // changed: a condition equal except for spaces counts as the same, while one differing in
    // letter case does not. An empty condition removes the clause, and keywords inside the
    // subselect or the 'order by' literal are ignored.
    const Case cases[] = {
        {u"select *\nfrom rub_spr\norder by rub_name", u"(rub_owner=5)", true,
         u"select * from rub_spr  where (rub_owner=5) order by rub_name"},
        {u"select * from t", u"(a = :a)", true, u"select * from t where (a = :a) "},
        {u"select * from t where (a = :a) order by x", u"( a=:a )", false,
         u"select * from t where (a = :a) order by x"},
        {u"select * from t where (a = :a) order by x", u"(A = :a)", true,
         u"select * from t  where (A = :a) order by x"},
        {u"select * from t where (a = :a) order by x", u"", true, u"select * from t order by x"},
        {u"select * from t", u"", false, u"select * from t"},
        {u"select (select max(x) from u where u.y = t.y) m,\n 'order by' from t\norder by 1", u"(a=1)", true,
         u"select (select max(x) from u where u.y = t.y) m, 'order by' from t  where (a=1) order by 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.sql).toStdString());
        QString sql = words(c.sql);
        EXPECT_EQ(ReplaceClause(sql, QStringLiteral("where"), words(c.condition)), c.changed);
        EXPECT_EQ(sql, words(c.result));
    }
    QString sql = QStringLiteral("select * from t");
    // A keyword FindClause does not recognise leaves the text alone and returns false.
    EXPECT_FALSE(ReplaceClause(sql, QStringLiteral("limit"), QStringLiteral("5")));
    EXPECT_EQ(sql, QStringLiteral("select * from t"));
}

TEST(ParamNameOf, DropsAliasAndQuotes)
{
    // ParamNameOf keeps what follows the alias dot and drops surrounding double quotes, leaving
    // the quoted name's case as written.
    EXPECT_EQ(ParamNameOf(QStringLiteral("a.rub_code")), QStringLiteral("rub_code"));
    EXPECT_EQ(ParamNameOf(QStringLiteral("rub_code")), QStringLiteral("rub_code"));
    EXPECT_EQ(ParamNameOf(QStringLiteral("a.\"Code\"")), QStringLiteral("Code"));
    EXPECT_EQ(ParamNameOf(QStringLiteral("\"Code\"")), QStringLiteral("Code"));
}

TEST(MakeQryFlt, CopiesTheLists)
{
    // Next stores the address of inner, so inner must outlive filter; Ops may be shorter than
    // Fields.
    const TQryFltRec inner = MakeQryFlt({QStringLiteral("x")}, {QStringLiteral("1")});
    const TQryFltRec filter = MakeQryFlt({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1")},
                                         {QStringLiteral("<")}, &inner);
    EXPECT_EQ(filter.Fields, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(filter.Values, QStringList{QStringLiteral("1")});
    EXPECT_EQ(filter.Ops, QStringList{QStringLiteral("<")});
    EXPECT_EQ(filter.Next, &inner);
}

// --- On real queries ------------------------------------------------------------------------------

class FilterOnLinks : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // Rows 1 and 2 have type 1 and obj_code_1 17, and row 3 has type 1 and 18. Row 4 has type
        // 2 and 17 with a null obj_code_2. The tests pick among the rows by these values.
        db.execute({
            QStringLiteral(
                "insert into OBJ_LINKS (OBL_CODE, OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (1, 1, 17, 100)"),
            QStringLiteral(
                "insert into OBJ_LINKS (OBL_CODE, OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (2, 1, 17, 101)"),
            QStringLiteral(
                "insert into OBJ_LINKS (OBL_CODE, OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (3, 1, 18, 102)"),
            QStringLiteral(
                "insert into OBJ_LINKS (OBL_CODE, OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (4, 2, 17, null)"),
        });
        // The base text spans lines and already has a where clause with two parameters, so the
        // first apply must replace that clause and join the lines.
        links.setSql(QStringLiteral(
            "select * \nfrom obj_links a\nwhere (a.obl_type=:obl_type)and(obj_code_1=:obj_code_1)"));
    }
    // Walks from the first row to eof collecting obl_code, leaving the cursor at eof.
    QList<int> codes()
    {
        QList<int> result;
        for (links.first(); !links.eof(); links.next())
            result.append(int(links.fieldByName(QStringLiteral("obl_code")).asInt()));
        return result;
    }

    // Initialized after the DatabaseTest base, so db is ready when the query is bound to its
    // connection and transaction.
    Query links{db.connection(), db.transaction()};
};

TEST_F(FilterOnLinks, ApplyingTheSameFilterTwiceNeitherRewritesNorReopens)
{
    const TQryFltRec filter = MakeQryFlt({QStringLiteral("obj_code_1"), QStringLiteral("obl_type")},
                                         {QStringLiteral("17"), QStringLiteral("1")});
    // The where clause is rebuilt in the filter's field order, each field compared with a
    // parameter of its own name, and the query is opened.
    EXPECT_TRUE(ApplyQryFlt(links, filter));
    const QString rewritten = links.sql();
    EXPECT_EQ(rewritten,
              QStringLiteral(
                  "select * from obj_links a  where (obj_code_1 = :obj_code_1)and(obl_type = :obl_type) "));
    EXPECT_EQ(codes(), (QList<int>{1, 2}));
    links.last(); // a reopen would put the cursor back on the first row

    // Same fields and values leave nothing to rewrite or reopen, so the result is false and recNo
    // keeps the position last() left.
    EXPECT_FALSE(ApplyQryFlt(links, filter));
    EXPECT_EQ(links.sql(), rewritten);
    EXPECT_TRUE(links.isActive());
    EXPECT_EQ(links.recNo(), 1);

    // Only a value changes: reopened, SQL untouched.
    const TQryFltRec other = MakeQryFlt(filter.Fields, {QStringLiteral("18"), QStringLiteral("1")});
    EXPECT_TRUE(ApplyQryFlt(links, other));
    EXPECT_EQ(links.sql(), rewritten);
    // obj_code_1 18 with type 1 leaves only row 3.
    EXPECT_EQ(codes(), QList<int>{3});
}

TEST_F(FilterOnLinks, SetQryParamsReopensOnlyOnChangeAndHonoursTheOpenFlag)
{
    TQryFltRec filter = MakeQryFlt({QStringLiteral("a.obl_type"), QStringLiteral("obj_code_1")},
                                   {QStringLiteral("1"), QStringLiteral("17")});
    // Field a.obl_type sets parameter obl_type because the alias is stripped. With open false the
    // values are set as Variant inputs, the query stays closed and the result is false.
    EXPECT_FALSE(SetQryParams(links, filter, false));
    EXPECT_FALSE(links.isActive());
    EXPECT_EQ(links.param(QStringLiteral("obl_type")).asString(), QStringLiteral("1"));
    EXPECT_EQ(links.param(QStringLiteral("obl_type")).direction(), Param::Direction::Input);
    EXPECT_EQ(links.param(QStringLiteral("obl_type")).dataType(), Param::DataType::Variant);

    EXPECT_TRUE(SetQryParams(links, filter, true));
    EXPECT_EQ(codes(), (QList<int>{1, 2}));
    links.next();
    // Unchanged values cause no reopen, so the row reached by next() stays current.
    EXPECT_FALSE(SetQryParams(links, filter, true));
    EXPECT_EQ(links.recNo(), 1);

    // A further filter is set first; its change alone reopens.
    TQryFltRec typeOnly = MakeQryFlt({QStringLiteral("obl_type")}, {QStringLiteral("2")});
    TQryFltRec withNext = MakeQryFlt({QStringLiteral("obj_code_1")}, {QStringLiteral("17")}, {}, &typeOnly);
    EXPECT_TRUE(SetQryParams(links, withNext, true));
    // typeOnly sets obl_type 2 and withNext sets obj_code_1 17; only row 4 has both.
    EXPECT_EQ(codes(), QList<int>{4});
}

TEST_F(FilterOnLinks, NullValuesAndOperators)
{
    // "not null" gives an IS test; a same-named parameter receives the text itself.
    Query q(db.connection(), db.transaction());
    q.setSql(
        QStringLiteral("select cast(:obj_code_2 as varchar(20)) p, a.obl_code from obj_links a order by 2"));
    EXPECT_TRUE(ApplyQryFlt(q, MakeQryFlt({QStringLiteral("obj_code_2")}, {QStringLiteral("not null")})));
    EXPECT_EQ(q.sql(),
              QStringLiteral("select cast(:obj_code_2 as varchar(20)) p, a.obl_code from obj_links a  where "
                             "(obj_code_2 is not null) order by 2"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("p")).asString(), QStringLiteral("not null"));
    q.last();
    // Three rows have an obj_code_2, and recordCount after last() counts them.
    EXPECT_EQ(q.recordCount(), 3);

    for (const char16_t *nullText : {u"null", u"is null", u"NULL", u""}) {
        SCOPED_TRACE(words(nullText).toStdString());
        // Setting 1 first makes sure that each null spelling, including empty text, really clears
        // the parameter rather than leaving an earlier null.
        q.setParam(QStringLiteral("obj_code_2"), QStringLiteral("1"));
        SetQryParams(q, MakeQryFlt({QStringLiteral("obj_code_2")}, {words(nullText)}), false);
        EXPECT_TRUE(q.param(QStringLiteral("obj_code_2")).isNull());
    }

    // "between" and "in" use the value as written; other operators compare with a parameter.
    ApplyQryFlt(
        links,
        MakeQryFlt({QStringLiteral("obl_code"), QStringLiteral("obj_code_2"), QStringLiteral("obl_type")},
                   {QStringLiteral("1 and 3"), QStringLiteral("100, 102"), QStringLiteral("2")},
                   {QStringLiteral("between"), QStringLiteral(" IN "), QStringLiteral(" < ")}),
        QString(), false);
    // Operators are trimmed and lower-cased, and an in value is wrapped in brackets; the false
    // argument leaves the query closed, hence the explicit open. The rows with obl_code 1..3,
    // obj_code_2 100 or 102 and type below 2 are 1 and 3.
    EXPECT_EQ(links.sql(),
              QStringLiteral("select * from obj_links a  where (obl_code between 1 and 3)and(obj_code_2 in "
                             "(100, 102))and(obl_type < :obl_type) "));
    links.open();
    EXPECT_EQ(codes(), (QList<int>{1, 3}));

    // Fields without values are filled with "null": an IS NULL test.
    ApplyQryFlt(links, MakeQryFlt({QStringLiteral("obj_code_1"), QStringLiteral("obj_code_2")},
                                  {QStringLiteral("17")}));
    // Only row 4 has obj_code_1 17 and a null obj_code_2.
    EXPECT_TRUE(links.sql().contains(QStringLiteral("(obj_code_1 = :obj_code_1)and(obj_code_2 is null)")));
    EXPECT_EQ(codes(), QList<int>{4});
}

TEST_F(FilterOnLinks, AnEmptyFilterRemovesTheWhereClause)
{
    // With no fields and no extra condition the where clause is removed, leaving the trailing
    // space from the joined lines. The text changed, so the result is true, and all four rows come
    // back.
    EXPECT_TRUE(ApplyQryFlt(links, TQryFltRec()));
    EXPECT_EQ(links.sql(), QStringLiteral("select * from obj_links a "));
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(FilterOnLinks, ExtraConditionComesFirstAndAloneNeedsNoParameters)
{
    ApplyQryFlt(links, MakeQryFlt({QStringLiteral("obl_type")}, {QStringLiteral("1")}),
                QStringLiteral("obj_code_2 > 100"));
    // The extra condition is bracketed and joined ahead of the field tests. obj_code_2 above 100
    // with type 1 keeps rows 2 and 3, since row 4's null obj_code_2 fails the comparison.
    EXPECT_TRUE(links.sql().contains(QStringLiteral("where (obj_code_2 > 100)and(obl_type = :obl_type) ")));
    EXPECT_EQ(codes(), (QList<int>{2, 3}));
}

class FilterOnDirectory : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The names mix quotes, apostrophes and word orders so that search words must be matched
        // inside phrases. Rubric 1 owns 2 and 3, and rubric 4 has no owner.
        db.execute({
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (1, 'ТОВ \"Ромашка\" Київ')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (2, 'Київська ромашка')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (3, 'Аптека О''Брайен')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (4, 'Лютик')"),
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (5, 'ФОП В''ячеслав Мар''яненко')"),
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (6, 'Кав''ярня Мар''яна')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (7, 'Салон \"Мар''яна і "
                           "В''ячеслав\"')"),
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (8, 'Бар ''Стара Мар''яна''')"),
            QStringLiteral("insert into RUB_SPR values (1, 'Магазины', null)"),
            QStringLiteral("insert into RUB_SPR values (2, 'Продукты', 1)"),
            QStringLiteral("insert into RUB_SPR values (3, 'Одежда', 1)"),
            QStringLiteral("insert into RUB_SPR values (4, 'Аптеки', null)"),
        });
        // There is no where clause and the text ends in order by on the name, so found() lists
        // codes in name order and must insert its clause before order by.
        preds.setSql(QStringLiteral("select b.*\nfrom pred_spr b\norder by b.pred_name"));
    }
    QStringList found(const QString &text)
    {
        // Only the extra condition is used, with an empty filter; blank text yields an empty
        // condition, which removes the clause again.
        ApplyQryFlt(preds, TQryFltRec(), FieldCondition(QStringLiteral("b.pred_name"), text), true);
        QStringList codes;
        for (preds.first(); !preds.eof(); preds.next())
            codes.append(preds.fieldByName(QStringLiteral("gis_pred_code")).asString());
        return codes;
    }

    Query preds{db.connection(), db.transaction()};
};

TEST_F(FilterOnDirectory, WordsMatchInAnyOrderAndCase)
{
    // CONTAINING ignores letter case and each word is tested alone, so word order does not matter;
    // rows come back in name order, 2 before 1.
    EXPECT_EQ(found(QStringLiteral("ромашка київ")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(found(QStringLiteral("КИЇВ Ромашка")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(found(QStringLiteral("\"ромашка\"")),
              QStringList{QStringLiteral("1")});                                    // quotes are searched too
    EXPECT_EQ(found(QStringLiteral("о'брайен")), QStringList{QStringLiteral("3")}); // a quote breaks nothing
    // The input becomes one quoted literal per word with apostrophes doubled, so it matches
    // nothing and runs nothing, and the following empty search still finds all eight rows.
    EXPECT_EQ(found(QStringLiteral("'; delete from pred_spr; --")), QStringList());
    EXPECT_EQ(found(QString()).size(), 8);
    EXPECT_TRUE(preds.sql().endsWith(QStringLiteral("order by b.pred_name"))); // the clause was removed again
    // LIKE keeps letter case and the user's wildcards.
    EXPECT_EQ(found(QStringLiteral("%ромашка")), QStringList{QStringLiteral("2")});
    // The _ stands for the single letter between Л and т.
    EXPECT_EQ(found(QStringLiteral("Л_тик%")), QStringList{QStringLiteral("4")});
}

TEST_F(FilterOnDirectory, UkrainianNamesWithApostrophesMatchInEitherOrder)
{
    const QStringList both{QStringLiteral("7"), QStringLiteral("5")};
    // Мар'ян lies inside both Мар'яненко (row 5) and Мар'яна (row 7), and both names also hold
    // В'ячеслав; rows 6 and 8 lack that word.
    EXPECT_EQ(found(QStringLiteral("В'ячеслав Мар'ян")), both);
    EXPECT_EQ(found(QStringLiteral("Мар'ян В'ячеслав")), both);
    EXPECT_EQ(found(QStringLiteral("мар'яна кав'ярня")), QStringList{QStringLiteral("6")});
    EXPECT_EQ(found(QStringLiteral("кав'ярня мар'яна")), QStringList{QStringLiteral("6")});
    // Quoted phrases still keep their words together, in their order.
    EXPECT_EQ(found(QStringLiteral("\"Мар'яна і В'ячеслав\"")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(found(QStringLiteral("\"В'ячеслав і Мар'яна\"")), QStringList());
    EXPECT_EQ(found(QStringLiteral("бар 'Стара Мар'яна'")), QStringList{QStringLiteral("8")});
    // The single-quoted stretch must appear with its apostrophes and in its order, as in row 8;
    // reversed, it matches nothing.
    EXPECT_EQ(found(QStringLiteral("'Мар'яна Стара' бар")), QStringList());
}

TEST_F(FilterOnDirectory, RubricConditionGoesBeforeOrderBy)
{
    Query rubrics(db.connection(), db.transaction());
    // The condition asks for top-level rubrics whose own name, or a child's name, contains the
    // word; only rubric 3 matches, and its owner is 1.
    rubrics.setSql(QStringLiteral("select rub_code, rub_name\nfrom rub_spr a\norder by rub_name"));
    const QString nameCond = FieldCondition(QStringLiteral("rub_name"), QStringLiteral("одеж"));
    // The subquery's own where sits inside brackets, so masking hides it when the outer clause is
    // placed.
    const QString exists = QStringLiteral("exists(select * from rub_spr  where (rub_owner=a.rub_code)and(") +
                           nameCond + QStringLiteral("))");
    const QString condition =
        JoinConditions(QStringLiteral("rub_owner is null"),
                       JoinConditions(nameCond, exists, QStringLiteral("or")), QStringLiteral("and"));
    EXPECT_TRUE(ApplyQryFlt(rubrics, TQryFltRec(), condition, true));
    EXPECT_TRUE(rubrics.sql().endsWith(QStringLiteral(") order by rub_name")));
    EXPECT_EQ(rubrics.fieldByName(QStringLiteral("rub_name")).asString(), QStringLiteral("Магазины"));
    EXPECT_FALSE(rubrics.next());

    Query sub(db.connection(), db.transaction());
    sub.setSql(QStringLiteral("select *\nfrom rub_spr\norder by rub_name"));
    // This selects children of rubric 1 whose name contains the word, which is only rubric 3.
    ApplyQryFlt(sub, TQryFltRec(),
                JoinConditions(QStringLiteral("rub_owner=1"), nameCond, QStringLiteral("and")), true);
    EXPECT_EQ(sub.fieldByName(QStringLiteral("rub_code")).asInt(), 3);
    EXPECT_FALSE(sub.next());
}

TEST_F(FilterOnDirectory, FilterFromTheCurrentRowAndParameters)
{
    Query pred(db.connection(), db.transaction());
    pred.setSql(QStringLiteral(
        "select a.*, b.ul_name\nfrom PRED_SPR a left outer join ul_spr b on(b.ul_code=a.ul_code)\n"
        "where a.gis_pred_code >= :from_code"));
    pred.setParam(QStringLiteral("from_code"), QStringLiteral("2"));
    pred.open();
    // Names are trimmed and lower-cased, unknown ones are skipped and repeats count once. Values
    // come from the current row, and a null field takes the given text. The listed parameters
    // follow, matched in any case, with missing ones skipped. The first row here has code 2 and a
    // null ul_code.
    const TQryFltRec filter = QryFltFromDataSet(pred,
                                                {QStringLiteral(" GIS_PRED_CODE "), QStringLiteral("ul_code"),
                                                 QStringLiteral("nope"), QStringLiteral("gis_pred_code")},
                                                QStringLiteral("is null"),
                                                {QStringLiteral("From_Code"), QStringLiteral("missing")});
    EXPECT_EQ(filter.Fields, (QStringList{QStringLiteral("gis_pred_code"), QStringLiteral("ul_code"),
                                          QStringLiteral("from_code")}));
    EXPECT_EQ(filter.Values,
              (QStringList{QStringLiteral("2"), QStringLiteral("is null"), QStringLiteral("2")}));
    EXPECT_TRUE(filter.Ops.isEmpty());

    const TQryFltRec all =
        QryFltFromDataSet(pred, {QStringLiteral("*")}, QStringLiteral("-"), {QStringLiteral("*")});
    // The * takes every field in order and then every parameter; the one parameter makes the count
    // fieldCount + 1, and the null ul_name takes the - text.
    ASSERT_EQ(all.Fields.size(), pred.fieldCount() + 1);
    EXPECT_EQ(all.Fields.first(), QStringLiteral("gis_pred_code"));
    EXPECT_EQ(all.Fields.last(), QStringLiteral("from_code"));
    EXPECT_EQ(all.Values[all.Fields.indexOf(QStringLiteral("pred_name"))],
              QStringLiteral("Київська ромашка"));
    EXPECT_EQ(all.Values[all.Fields.indexOf(QStringLiteral("ul_name"))], QStringLiteral("-"));

    // The rubrics of the current enterprise follow it, through SetQryParams.
    Query rubs(db.connection(), db.transaction());
    // This links enterprise 2 to rubric 3, so the rubric query opened with the current row's code
    // shows that rubric.
    db.execute(QStringLiteral("insert into PRED_RUBS values (2, 3, 1)"));
    rubs.setSql(QStringLiteral(
        "select a.*, b.rub_name\nfrom pred_rubs a left outer join rub_spr b on(b.rub_code=a.rub_code)\n"
        "where (gis_pred_code=:gis_pred_code)\norder by b.rub_name, a.rub_pos"));
    // With the default open argument, SetQryParams opens the query and returns true.
    EXPECT_TRUE(SetQryParams(
        rubs, QryFltFromDataSet(pred, {QStringLiteral("gis_pred_code")}, QStringLiteral("is null"), {})));
    EXPECT_EQ(rubs.fieldByName(QStringLiteral("rub_name")).asString(), QStringLiteral("Одежда"));
}

TEST_F(DatabaseTest, ParamsToFieldsFillsANewLinkRow)
{
    Transaction writer(db.connection());
    Query links(db.connection(), db.transaction());
    links.setSql(QStringLiteral(
        "select * \nfrom obj_links a\nwhere (a.obl_type=:obl_type)and(obj_code_1=:obj_code_1)"));
    links.setInsertSql(
        QStringLiteral("insert into obj_links\n  (OBJ_CODE_1, OBJ_CODE_2, OBJ_CODE_3, OBL_CODE, OBL_TYPE)\n"
                       "values\n  (:OBJ_CODE_1, :OBJ_CODE_2, :OBJ_CODE_3, :OBL_CODE, :OBL_TYPE)"));
    links.setInsertTransaction(writer);
    // Inserts go through writer, and OBL_CODE is filled from the generator, so the key stays null
    // in the new row and is positive after reading back.
    links.setGeneratorField(QStringLiteral("OBL_CODE"), QStringLiteral("GEN_OBJ_LINKS_ID"));
    // This sets parameters obj_code_1 17 and obl_type 1, which ParamsToFields later copies; no
    // such row exists yet.
    ApplyQryFlt(links, MakeQryFlt({QStringLiteral("obj_code_1"), QStringLiteral("obl_type")},
                                  {QStringLiteral("17"), QStringLiteral("1")}));
    ASSERT_TRUE(links.isEmpty());

    ParamsToFields(links); // a browsed row cannot take values: nothing happens, nothing is raised
    for (int stop : {501, 502}) {
        // In append state each parameter goes to the field of the same name; each pass of the loop
        // posts one row and commits writer.
        links.append();
        ParamsToFields(links);
        EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_1")).asInt(), 17);
        EXPECT_EQ(links.fieldByName(QStringLiteral("obl_type")).asInt(), 1);
        EXPECT_TRUE(links.fieldByName(QStringLiteral("obl_code")).isNull()); // key fields are left alone
        links.setFieldValue(QStringLiteral("OBJ_CODE_2"), stop);
        links.post();
        writer.commit();
    }

    links.append();
    // A second list limits copying to the named parameters, so obj_code_1 stays null.
    ParamsToFields(links, {QStringLiteral("OBL_TYPE")});
    EXPECT_TRUE(links.fieldByName(QStringLiteral("obj_code_1")).isNull());
    EXPECT_EQ(links.fieldByName(QStringLiteral("obl_type")).asInt(), 1);
    // A third list names parameters to skip; obl_type was already set, and obj_code_1 is now
    // copied.
    ParamsToFields(links, {}, {QStringLiteral("obl_type")});
    EXPECT_EQ(links.fieldByName(QStringLiteral("obj_code_1")).asInt(), 17);
    links.cancel();

    links.close();
    // Reopening reads both committed rows, each with a generated key above 0.
    links.open();
    QList<int> stops;
    for (; !links.eof(); links.next()) {
        stops.append(int(links.fieldByName(QStringLiteral("obj_code_2")).asInt()));
        EXPECT_GT(links.fieldByName(QStringLiteral("obl_code")).asInt(), 0);
    }
    EXPECT_EQ(stops, (QList<int>{501, 502}));
}

TEST_F(DatabaseTest, OpenIfClosedSwallowsErrors)
{
    // OpenIfClosed opens only a query that is not active, and an error while opening leaves the
    // query closed instead of throwing.
    Query good(db.connection(), db.transaction());
    good.setSql(QStringLiteral("select * from rub_spr"));
    OpenIfClosed(good);
    EXPECT_TRUE(good.isActive());
    OpenIfClosed(good); // already open
    EXPECT_TRUE(good.isActive());

    Query bad(db.connection(), db.transaction());
    bad.setSql(QStringLiteral("select * from no_such_table"));
    EXPECT_NO_THROW(OpenIfClosed(bad));
    EXPECT_FALSE(bad.isActive());
}

TEST_F(DatabaseTest, FilterFieldsWithoutParameterAreSkippedWhenValuesAreSet)
{
    db.execute({QStringLiteral("insert into RUB_SPR values (1, 'a', null)"),
                QStringLiteral("insert into RUB_SPR values (2, 'b', 1)")});
    Query q(db.connection(), db.transaction());
    q.setSql(QStringLiteral("select * from rub_spr where rub_owner = :owner"));
    // The field named nothing has no parameter in the text and is skipped; owner 1 selects rubric
    // 2.
    EXPECT_TRUE(SetQryParams(q, MakeQryFlt({QStringLiteral("nothing"), QStringLiteral("owner")},
                                           {QStringLiteral("7"), QStringLiteral("1")})));
    EXPECT_EQ(q.fieldByName(QStringLiteral("rub_code")).asInt(), 2);

    // ApplyQryFlt writes a comparison with a parameter of the field's name into the text, which
    // thereby gets that parameter and its value.
    Query r(db.connection(), db.transaction());
    r.setSql(QStringLiteral("select * from rub_spr order by rub_name"));
    EXPECT_TRUE(ApplyQryFlt(r, MakeQryFlt({QStringLiteral("rub_owner")}, {QStringLiteral("1")})));
    EXPECT_EQ(r.sql(),
              QStringLiteral("select * from rub_spr  where (rub_owner = :rub_owner) order by rub_name"));
    // The new :rub_owner parameter holds 1, and the reopened query shows rubric 2.
    EXPECT_EQ(r.param(QStringLiteral("rub_owner")).asString(), QStringLiteral("1"));
    EXPECT_EQ(r.fieldByName(QStringLiteral("rub_code")).asInt(), 2);
}

} // namespace
