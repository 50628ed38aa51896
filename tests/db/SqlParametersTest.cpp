/*
 * Checks db::detail::ParseSql, which turns each named parameter written as ":name" into a "?" mark
 * for the engine and records the names in order of use. It also checks distinctNames, which folds
 * those names without regard to letter case. Each table row pairs an input with the expected
 * engine text and names, and SCOPED_TRACE labels any failure with its input.
 */
#include "db/SqlParameters.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using db::detail::ParseSql;

// One table row: the input text, the text expected to reach the engine, and the names in the order
// their marks appear, repeats included.
struct ParseCase
{
    const char16_t *sql;
    const char16_t *engineSql;
    QStringList names;
};

// Every name outside literals, quoted names and comments becomes "?"; everything else reaches the
// engine exactly as written.
TEST(SqlParameters, NamesBecomeMarksOutsideLiteralsQuotedNamesAndComments)
{
    // An unclosed literal, quoted name or block comment takes in the rest of the text, so no mark
    // follows it. A colon followed by a digit, a blank, "$" or a non-Latin letter stays as
    // written. In ":a:b" the second colon starts a new name, giving two marks.
    const ParseCase cases[] = {
        {u"select * from t where a = :a and b = :B1",
         u"select * from t where a = ? and b = ?",
         {QStringLiteral("a"), QStringLiteral("B1")}},
        // A repeated name gives one mark per use.
        {u"where a = :x or b = :X or c = :x",
         u"where a = ? or b = ? or c = ?",
         {QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("x")}},
        {u"select ':no', 'it''s :no' from t where a = :yes",
         u"select ':no', 'it''s :no' from t where a = ?",
         {QStringLiteral("yes")}},
        {u"select \"A:no\" from t where a=(:in)",
         u"select \"A:no\" from t where a=(?)",
         {QStringLiteral("in")}},
        {u"select a -- :no\nfrom t where b=:b", u"select a -- :no\nfrom t where b=?", {QStringLiteral("b")}},
        {u"select a /* :no\n :nono */ from t where b=:b",
         u"select a /* :no\n :nono */ from t where b=?",
         {QStringLiteral("b")}},
        {u"select :a -- :b", u"select ? -- :b", {QStringLiteral("a")}},
        // A literal or comment left open runs to the end.
        {u"select ':a from t where b = :b", u"select ':a from t where b = :b", {}},
        {u"select \"a from t where b = :b", u"select \"a from t where b = :b", {}},
        {u"select 1 /* :a", u"select 1 /* :a", {}},
        // Names: Latin letters or "_" first, then digits and "$" too.
        {u"values (:_x, :p$1x, :a1_b)",
         u"values (?, ?, ?)",
         {QStringLiteral("_x"), QStringLiteral("p$1x"), QStringLiteral("a1_b")}},
        {u"select 1:2, :9, : y, :имя, :$a from t", u"select 1:2, :9, : y, :имя, :$a from t", {}},
        {u":a:b", u"??", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"where a = :last", u"where a = ?", {QStringLiteral("last")}},
        {u"where a = :", u"where a = :", {}},
        {u"", u"", {}},
    };
    for (const ParseCase &c : cases) {
        const QString sql = QString::fromUtf16(c.sql);
        SCOPED_TRACE(sql.toStdString());
        const db::detail::ParsedSql parsed = ParseSql(sql);
        EXPECT_EQ(parsed.engineSql, QString::fromUtf16(c.engineSql));
        EXPECT_EQ(parsed.names, c.names);
    }
}

TEST(SqlParameters, DistinctNamesAreCaseBlindInOrderOfFirstUse)
{
    // Each row is an input and the names expected once each, spelled as at their first use. ":X"
    // after ":x" adds nothing, and ":B" after ":b" keeps "b". "rdb$database" has no colon, so it
    // yields none.
    const struct
    {
        const char16_t *sql;
        QStringList distinct;
    } cases[] = {
        {u"where a = :x or b = :X or c = :y and d = :x", {QStringLiteral("x"), QStringLiteral("y")}},
        {u"where a = :Code or b = :code", {QStringLiteral("Code")}},
        {u"where b = :b and a = :a and b2 = :B", {QStringLiteral("b"), QStringLiteral("a")}},
        {u"select 1 from rdb$database", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.sql).toStdString());
        EXPECT_EQ(ParseSql(QString::fromUtf16(c.sql)).distinctNames(), c.distinct);
    }
}

} // namespace
