/*
 * Checks db::SplitSqlScript, which cuts a script into statements at a terminator that starts as
 * ";" and can be changed by SET TERM. It throws db::Error when text is left after the last
 * terminator. Terminators inside literals, quoted names and comments do not count, and no
 * statement keeps its terminator.
 */
#include "db/SqlScript.h"

#include "db/DbError.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A script and the statements expected from it, in script order, trimmed and without terminators.
struct ScriptCase
{
    const char16_t *script;
    QStringList statements;
};

TEST(SqlScript, StatementsEndAtTheTerminatorOutsideLiteralsAndComments)
{
    // Empty statements, such as the one between ";;", are not returned, and a script of only
    // blanks and comments gives an empty list.
    const ScriptCase cases[] = {
        {u"create table a (x integer);\ncreate table b (y integer);",
         {QStringLiteral("create table a (x integer)"), QStringLiteral("create table b (y integer)")}},
        // Blank space and comments between statements are dropped, comments inside are kept.
        {u"-- heading; with a terminator\n\n/* a; block */  select 1 -- one;\nfrom t;\n\n-- tail",
         {QStringLiteral("select 1 -- one;\nfrom t")}},
        {u"insert into t values ('a;b', 'it''s;');",
         {QStringLiteral("insert into t values ('a;b', 'it''s;')")}},
        {u"select \"odd;name\" from t;", {QStringLiteral("select \"odd;name\" from t")}},
        {u"select 1 /* ; */ from t;", {QStringLiteral("select 1 /* ; */ from t")}},
        {u";; select 1;;", {QStringLiteral("select 1")}},
        {u"", {}},
        {u"  \n-- only a comment\n", {}},
    };
    for (const ScriptCase &c : cases) {
        const QString script = QString::fromUtf16(c.script);
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(db::SplitSqlScript(script), c.statements);
    }
}

TEST(SqlScript, SetTermSwitchesTheTerminatorForBodiesWithSemicolons)
{
    // The SET TERM lines give no statement. Between them a ";" in a body is plain text, and only
    // "^" ends a statement.
    const ScriptCase cases[] = {
        {u"create generator g;\n"
         u"SET TERM ^ ;\n"
         u"create trigger t_bi for t before insert as\nbegin\n  new.id = gen_id(g, 1);\nend^\n"
         u"create procedure p returns (x integer) as\nbegin\n  x = 1;\n  suspend;\nend^\n"
         u"SET TERM ; ^\n"
         u"select * from p;",
         {QStringLiteral("create generator g"),
          QStringLiteral("create trigger t_bi for t before insert as\nbegin\n  new.id = gen_id(g, 1);\nend"),
          QStringLiteral("create procedure p returns (x integer) as\nbegin\n  x = 1;\n  suspend;\nend"),
          QStringLiteral("select * from p")}},
        // Any letter case; a terminator of several characters; "^" in a literal does not end.
        {u"set term !! ;a;b!! Set Term ; !!c;", {QStringLiteral("a;b"), QStringLiteral("c")}},
        {u"set term ^;\nselect '^' from t^", {QStringLiteral("select '^' from t")}},
    };
    for (const ScriptCase &c : cases) {
        const QString script = QString::fromUtf16(c.script);
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(db::SplitSqlScript(script), c.statements);
    }
}

TEST(SqlScript, AnUnfinishedStatementIsAnError)
{
    // Each script leaves text after its last terminator. The cases are no terminator, a second
    // statement without one, an open literal, a comment with nothing after it, a ";" made plain by
    // SET TERM, and a SET TERM line with no terminator of its own.
    for (const char16_t *script : {u"select 1", u"select 1; select 2", u"select 'a;", u"select 1 /* ; */",
                                   u"set term ^ ;\nselect 1;", u"SET TERM ;"}) {
        SCOPED_TRACE(QString::fromUtf16(script).toStdString());
        EXPECT_THROW(db::SplitSqlScript(QString::fromUtf16(script)), db::Error);
    }
}

} // namespace
