#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Query;

// A condition on a query: one value (and optionally one operator) per field. An empty value means no
// condition for that field; the values "null" and "not null" give an IS test; the operators
// "between" and "in" take the value as written; any other operator (default "=") compares the field
// with a parameter of the field's name.
struct TQryFltRec
{
    QStringList Fields; // "rub_code", "a.rub_code"
    QStringList Values;
    QStringList Ops;                  // may be shorter than Fields
    const TQryFltRec *Next = nullptr; // a further filter whose parameters are set first (not owned)
};

TQryFltRec MakeQryFlt(const QStringList &fields, const QStringList &values, const QStringList &ops = {},
                      const TQryFltRec *next = nullptr);

// The free-text condition for one field: every word (quoted stretches count as one word) must occur
// in the first 255 characters of the field, any case, any order; a text with "%" is one LIKE pattern
// instead. Words reach the statement only as string literals. A word that is repeated, or that
// another word holds, gives no condition of its own. Empty for an empty text.
QString FieldCondition(const QString &fieldExpression, const QString &searchText);

// The words FieldCondition tests for a text without "%", each cut to its first 255 characters, with
// the repeated and the implied ones left out; none for an empty text.
QStringList FieldConditionWords(const QString &searchText);

// (first)word(second); just the non-empty one when the other is empty. The word defaults to "and".
QString JoinConditions(const QString &first, const QString &second, const QString &word = QString());

// The trimmed text in one pair of round brackets; empty stays empty.
QString BracketCondition(const QString &text);

// Puts the filter (and the extra condition, which comes first) into the query's WHERE clause,
// rewriting the SQL only when the condition changed, then sets the parameters (SetQryParams).
// True when the query was (re)opened.
bool ApplyQryFlt(Query &query, const TQryFltRec &filter, const QString &extraCondition = QString(),
                 bool open = true);

// Gives the query's parameters the filter's values; closes and (with open) reopens the query only
// when a value changed. True when the query was opened.
bool SetQryParams(Query &query, const TQryFltRec &filter, bool open = true);

// Replaces the body of one clause ("where", "order by"...) of the SQL text by the condition, inserts
// the clause where it belongs when missing, or removes it for an empty condition. Line breaks become
// spaces and runs of spaces one space. False (text untouched) when nothing changes.
bool ReplaceClause(QString &sql, const QString &keyword, const QString &condition);

// Where a clause lies in a masked SQL text (1-based positions): from its keyword to the character
// before the next clause. When missing, start is where it would be inserted and end = start - 1.
struct ClauseSpan
{
    bool found = false;
    int start = 0;
    int end = -1;
};
ClauseSpan FindClause(const QString &maskedSql, const QString &keyword);

// The SQL text with every string literal and every bracketed part replaced by spaces (same length).
QString MaskQuoted(const QString &sql);

// "a.rub_code" -> "rub_code"; one level of double quotes removed.
QString ParamNameOf(const QString &fieldName);

// A filter made of current field values and parameter values of a query ("*": all of them); null
// values give the default text.
TQryFltRec QryFltFromDataSet(Query &query, const QStringList &fieldNames, const QString &defaultText,
                             const QStringList &paramNames);

// Copies parameter values into the same-named fields of the row being edited (key fields excepted).
// Empty include list: every parameter; errors are ignored.
void ParamsToFields(Query &query, const QStringList &include = {}, const QStringList &leaveOut = {});

// Opens the query when it is closed; errors are swallowed.
void OpenIfClosed(Query &query);

} // namespace db
