/*
 * Builds and applies filters on a Query by rewriting one clause of its SQL text and setting its
 * parameters. ApplyQryFlt turns a TQryFltRec into a WHERE condition and passes it to
 * ReplaceClause. ReplaceClause collapses blanks, uses MaskQuoted to blank literals and bracketed
 * parts so that FindClause sees only top-level keywords, and splices in the new body. SetQryParams
 * then assigns values through assignParams, closing and reopening the query only when a value
 * differs. FieldCondition turns free search text into CONTAINING or LIKE tests whose words enter
 * the statement only as escaped literals, and the remaining helpers move values between a query's
 * parameters, fields and filters.
 */
#include "db/QueryFilter.h"

#include "db/Query.h"

#include <array>

namespace db {

namespace {

// The order is the order clauses take in a statement. FindClause ends a clause at the nearest
// later keyword of this list and inserts a missing clause before the first later keyword that is
// present, so a new entry must go at its statement position.
constexpr std::array<const char16_t *, 10> kClauseKeywords = {
    u"select", u"into",  u"from", u"where",    u"group by",
    u"having", u"union", u"plan", u"order by", u"for update",
};

// Doubles every apostrophe and wraps the text in apostrophes, so O'Brien becomes 'O''Brien' and a
// word cannot end the literal early.
QString sqlLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// These are the characters that may stand next to a clause keyword; in a masked text, brackets and
// their contents are already blanks.
bool isBoundary(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u' ' || c == u'(' || c == u')' || c == u',';
}

// First occurrence of a keyword at or after from (0-based) that stands as a word of its own.
qsizetype findKeyword(const QString &text, const QString &keyword, qsizetype from)
{
    // Each hit is checked at both ends, so "where" inside "somewhere" is passed over and the
    // search resumes one character later.
    for (qsizetype pos = text.indexOf(keyword, from); pos >= 0; pos = text.indexOf(keyword, pos + 1)) {
        const qsizetype after = pos + keyword.size();
        const bool startOk = pos == 0 || isBoundary(text.at(pos - 1));
        const bool endOk = after >= text.size() || isBoundary(text.at(after));
        if (startOk && endOk)
            return pos;
    }
    return -1;
}

// Gives the position in kClauseKeywords, or -1 for a keyword outside the list, which makes
// FindClause and ReplaceClause do nothing.
int keywordIndex(const QString &keyword)
{
    for (std::size_t i = 0; i < kClauseKeywords.size(); ++i) {
        if (keyword == QStringView(kClauseKeywords[i]))
            return int(i);
    }
    return -1;
}

bool isNullValue(const QString &value)
{
    // Blank text, "null" and "is null", in any case and with surrounding blanks, all set the
    // parameter to null in assignParams.
    const QString v = value.trimmed().toLower();
    return v.isEmpty() || v == u"null" || v == u"is null";
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// An apostrophe between two letters or digits belongs to its word (В'ячеслав, О'Брайен).
bool isInWordApostrophe(const QString &text, qsizetype i)
{
    // A quote at either end of the text never counts as in-word; the bounds checks also keep
    // text.at in range.
    return text.at(i) == u'\'' && i > 0 && i + 1 < text.size() && isWordCharacter(text.at(i - 1)) &&
           isWordCharacter(text.at(i + 1));
}

// Words of a search text: split at blanks and line breaks. A quote that starts a word (nothing but
// a blank, a line break or punctuation before it) opens a stretch that stays in its word up to the
// next such quote that is not an apostrophe inside a word; without one the quote is an ordinary
// character.
QStringList searchWords(const QString &text)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\n' || c == u'\r') {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
            continue;
        }
        // Only a quote at the start of the text or after a non-letter, non-digit opens a stretch,
        // so the apostrophe of О'Брайен stays an ordinary character.
        const bool opensStretch = (c == u'\'' || c == u'"') && (i == 0 || !isWordCharacter(text.at(i - 1)));
        qsizetype close = -1;
        if (opensStretch) {
            // In-word apostrophes are skipped, so in 'О'Брайен x' the stretch closes at the last
            // quote and the whole text is one word.
            for (close = text.indexOf(c, i + 1); close >= 0 && isInWordApostrophe(text, close);)
                close = text.indexOf(c, close + 1);
        }
        if (close < 0) {
            word += c;
        } else {
            // The stretch is copied with both quote characters, which stay part of the word and so
            // of the literal FieldCondition builds; characters after the closing quote join the
            // same word.
            word += QStringView(text).mid(i, close - i + 1);
            i = close;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// Sets the filter's parameters; true when a value changed (the query was then closed).
bool assignParams(Query &query, const TQryFltRec &filter, bool &opened, bool open)
{
    bool nextChanged = false;
    // The further filter's parameters are set first and are never opened from here; if any of them
    // changed, that call has already closed the query.
    if (filter.Next) {
        bool nextOpened = false;
        nextChanged = assignParams(query, *filter.Next, nextOpened, false);
    }
    const qsizetype n = std::min(filter.Fields.size(), filter.Values.size());
    // Nothing is closed when every field's parameter already holds the filter's value as text; a
    // field with no parameter of its name never counts as equal.
    if (query.isActive() && !nextChanged) {
        qsizetype same = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Param *p = query.findParam(ParamNameOf(filter.Fields[i]));
            if (p && p->asString() == filter.Values[i])
                ++same;
        }
        if (same == n) {
            opened = false;
            return false;
        }
    }
    query.close();
    for (qsizetype i = 0; i < n; ++i) {
        Param *p = query.findParam(ParamNameOf(filter.Fields[i]));
        if (!p)
            continue;
        // A parameter still without a direction or type becomes a variant input, so it can take
        // text or null.
        if (p->direction() == Param::Direction::Unknown)
            p->setDirection(Param::Direction::Input);
        if (p->dataType() == Param::DataType::Unknown)
            p->setDataType(Param::DataType::Variant);
        if (isNullValue(filter.Values[i]))
            p->setNull();
        else
            p->setText(filter.Values[i]);
    }
    // opened reports only an open done here; the return value says the parameters were rewritten
    // and the query closed, even when open is false.
    opened = false;
    if (open) {
        query.open();
        opened = true;
    }
    return true;
}

} // namespace

TQryFltRec MakeQryFlt(const QStringList &fields, const QStringList &values, const QStringList &ops,
                      const TQryFltRec *next)
{
    TQryFltRec filter;
    filter.Fields = fields;
    filter.Values = values;
    filter.Ops = ops;
    // Next is kept as a pointer, so the further filter must outlive this one and every use of it.
    filter.Next = next;
    return filter;
}

QStringList FieldConditionWords(const QString &searchText)
{
    QStringList words;
    // Each word is cut to 255 characters, the span FieldCondition searches, so a longer word is
    // tested by its head only.
    for (const QString &word : searchWords(searchText))
        words.append(word.left(255));
    // A word that another word holds adds nothing: wherever the longer one occurs, so does it. Left
    // out, a pasted text of many repeated words stays a statement the engine prepares quickly.
    QStringList needed;
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool implied = false;
        for (qsizetype j = 0; j < words.size() && !implied; ++j) {
            if (j == i)
                continue;
            const bool longer = words[j].size() > words[i].size();
            // An equal word is implied only by an earlier copy, so the first copy stays, and a
            // strictly longer word implies the words it contains; for example, "ab abc ab" keeps
            // only "abc".
            implied = words[j] == words[i] ? j < i : longer && words[j].contains(words[i]);
        }
        if (!implied)
            needed.append(words[i]);
    }
    return needed;
}

QString FieldCondition(const QString &fieldExpression, const QString &searchText)
{
    // A text with "%" is taken whole as one LIKE pattern, blanks and quotes included, without
    // splitting it into words.
    if (searchText.contains(u'%'))
        return fieldExpression + QStringLiteral(" LIKE ") + sqlLiteral(searchText);
    QStringList conditions;
    for (const QString &word : FieldConditionWords(searchText)) {
        // Each word gets its own CONTAINING test on the field's first 255 characters, so "ab cd"
        // gives two such tests joined by AND. An empty text gives no words and an empty string.
        conditions.append(QStringLiteral("(CAST(SUBSTRING(%1 FROM 1 FOR 255) AS VARCHAR(255)) CONTAINING %2)")
                              .arg(fieldExpression, sqlLiteral(word)));
    }
    return conditions.join(QStringLiteral(" AND "));
}

QString BracketCondition(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString() : u'(' + trimmed + u')';
}

QString JoinConditions(const QString &first, const QString &second, const QString &word)
{
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    QString joiner = word.trimmed().toLower();
    if (joiner.isEmpty())
        joiner = QStringLiteral("and");
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    // No blanks are added around the word because the brackets separate it: ("a=1", "b=2", "or")
    // gives "(a=1)or(b=2)".
    return BracketCondition(a) + joiner + BracketCondition(b);
}

QString MaskQuoted(const QString &sql)
{
    QString masked = sql;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // The end (exclusive) of the literal that starts at i.
    auto literalEnd = [&](qsizetype start) {
        const qsizetype close = sql.indexOf(u'\'', start + 1);
        // A literal with no closing apostrophe runs to the end of the text.
        return close < 0 ? n : close + 1;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype end = i + 1;
        // Characters other than an apostrophe or an opening bracket are kept. Blanking keeps every
        // position, so offsets found in the masked text apply to the unmasked one.
        if (c == u'\'') {
            end = literalEnd(i);
        } else if (c == u'(') {
            // Depth counts from the opening bracket itself, and literals inside are skipped whole,
            // so a bracket inside a string does not count; an unclosed bracket blanks the rest of
            // the text. In "where x in (select b from u where y=1)" the bracketed part is blanked,
            // so only the outer where is found.
            int depth = 0;
            end = n;
            for (qsizetype j = i; j < n; ++j) {
                const QChar d = sql.at(j);
                if (d == u'\'') {
                    j = literalEnd(j) - 1;
                } else if (d == u'(') {
                    ++depth;
                } else if (d == u')' && --depth == 0) {
                    end = j + 1;
                    break;
                }
            }
        } else {
            ++i;
            continue;
        }
        for (qsizetype j = i; j < end; ++j)
            masked[j] = u' ';
        i = end;
    }
    return masked;
}

ClauseSpan FindClause(const QString &maskedSql, const QString &keyword)
{
    ClauseSpan span;
    const int index = keywordIndex(keyword);
    if (index < 0)
        return span;
    const qsizetype length = maskedSql.size();
    const qsizetype pos = findKeyword(maskedSql, keyword, 0);
    if (pos >= 0) {
        span.found = true;
        // start is 1-based, and end is the 0-based index of the next clause, which is the 1-based
        // position of the last character before it. Only keywords that come after this one in
        // kClauseKeywords are searched, starting just past the keyword.
        span.start = int(pos) + 1;
        qsizetype next = -1;
        for (std::size_t k = std::size_t(index) + 1; k < kClauseKeywords.size(); ++k) {
            const qsizetype at =
                findKeyword(maskedSql, QString::fromUtf16(kClauseKeywords[k]), pos + keyword.size());
            if (at >= 0 && (next < 0 || at < next))
                next = at;
        }
        span.end = next >= 0 ? int(next) : int(length); // 1-based: the character before the next clause
        return span;
    }
    // A missing clause goes before the first later keyword, in list order, that occurs. For
    // "where" in "select a from t order by a", that keyword is "order by" at 0-based 16, giving
    // start 17 and end 16, an empty span.
    for (std::size_t k = std::size_t(index) + 1; k < kClauseKeywords.size(); ++k) {
        const qsizetype at = findKeyword(maskedSql, QString::fromUtf16(kClauseKeywords[k]), 0);
        if (at >= 0) {
            span.start = int(at) + 1;
            span.end = span.start - 1;
            return span;
        }
    }
    // With no later clause present, the insert point is just after the last character.
    span.start = int(length) + 1;
    span.end = span.start - 1;
    return span;
}

bool ReplaceClause(QString &sql, const QString &keyword, const QString &condition)
{
    if (keywordIndex(keyword) < 0)
        return false;
    // Line breaks become spaces and runs of spaces collapse to one in this copy; positions are
    // taken on the copy and the copy becomes the new text, so any change also reflows the whole
    // statement.
    QString text = sql;
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));

    const ClauseSpan span = FindClause(MaskQuoted(text), keyword);
    QString body;
    if (span.found)
        body = text.mid(span.start - 1 + keyword.size(), span.end - (span.start - 1 + keyword.size()));
    QString bodyCompact = body;
    bodyCompact.remove(u' ');
    QString conditionCompact = condition;
    conditionCompact.remove(u' ');
    // Bodies are compared with every space removed, so a change in spacing alone leaves the text
    // untouched; an empty condition for a missing clause also returns here.
    if (bodyCompact == conditionCompact)
        return false;

    // Removing span.end - span.start + 1 characters drops the old keyword and body; for a missing
    // clause that count is zero, so only the insert happens.
    text.remove(span.start - 1, span.end - span.start + 1);
    if (!condition.isEmpty())
        text.insert(span.start - 1, u' ' + keyword + u' ' + condition + u' ');
    sql = text;
    return true;
}

QString ParamNameOf(const QString &fieldName)
{
    // Only the first dot splits, so everything after it, further dots included, becomes the name.
    const qsizetype dot = fieldName.indexOf(u'.');
    QString name = dot < 0 ? fieldName : fieldName.mid(dot + 1);
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

bool ApplyQryFlt(Query &query, const TQryFltRec &filter, const QString &extraCondition, bool open)
{
    TQryFltRec extended = filter;
    // A field with no value of its own is padded with "null" and so gets an IS NULL test below,
    // unlike an empty value, which gives no condition.
    while (extended.Values.size() < extended.Fields.size())
        extended.Values.append(QStringLiteral("null"));

    // The extra condition comes first, and each part is chained with "and" between brackets, as in
    // "(x > 0)and(a.rub_code = :rub_code)".
    QString condition = BracketCondition(extraCondition);
    for (qsizetype i = 0; i < extended.Fields.size(); ++i) {
        const QString &field = extended.Fields[i];
        const QString &value = extended.Values[i];
        if (value.isEmpty())
            continue;
        if (!condition.isEmpty())
            condition += QStringLiteral("and");
        const QString op = i < extended.Ops.size() ? extended.Ops[i].trimmed() : QString();
        const QString lowerValue = value.trimmed().toLower();
        // The null tests keep the value's case as written and win over any operator.
        if (lowerValue == u"null" || lowerValue == u"not null")
            condition += u'(' + field + QStringLiteral(" is ") + value.trimmed() + u')';
        else if (op.toLower() == u"between")
            condition += u'(' + field + QStringLiteral(" between ") + value + u')';
        else if (op.toLower() == u"in")
            condition += u'(' + field + QStringLiteral(" in (") + value + QStringLiteral("))");
        else
            condition += u'(' + field + u' ' + (op.isEmpty() ? QStringLiteral("=") : op) +
                         QStringLiteral(" :") + ParamNameOf(field) + u')';
    }

    QString sql = query.sql();
    // The query is closed and given new text only when the WHERE body has really changed.
    if (ReplaceClause(sql, QStringLiteral("where"), condition)) {
        query.close();
        query.setSql(sql);
    }
    // Parameters are set from the padded filter, so each padded field also sets its parameter to
    // null.
    return SetQryParams(query, extended, open);
}

bool SetQryParams(Query &query, const TQryFltRec &filter, bool open)
{
    bool opened = false;
    // The changed flag from assignParams is dropped; only whether the query was opened here is
    // reported.
    assignParams(query, filter, opened, open);
    return opened;
}

TQryFltRec QryFltFromDataSet(Query &query, const QStringList &fieldNames, const QString &defaultText,
                             const QStringList &paramNames)
{
    TQryFltRec filter;
    // A name already present has its value replaced, so a parameter read later overrides a field
    // of the same name.
    auto put = [&](const QString &name, const QString &value) {
        const qsizetype at = filter.Fields.indexOf(name);
        if (at >= 0) {
            filter.Values[at] = value;
        } else {
            filter.Fields.append(name);
            filter.Values.append(value);
        }
    };

    QStringList fields = fieldNames;
    // Only a first entry of "*" selects every field; names are trimmed and lower-cased, and names
    // the query lacks are skipped.
    if (!fields.isEmpty() && fields.first().trimmed() == u"*")
        fields = query.fieldNames();
    for (const QString &raw : std::as_const(fields)) {
        const QString name = raw.trimmed().toLower();
        const std::optional<Field> field = query.findField(name);
        if (!field)
            continue;
        put(name, field->isNull() ? defaultText : field->asString());
    }

    QStringList params = paramNames;
    if (!params.isEmpty() && params.first().trimmed() == u"*") {
        params.clear();
        for (const Param &p : query.params())
            params.append(p.name());
    }
    for (const QString &raw : std::as_const(params)) {
        const QString name = raw.trimmed().toLower();
        const Param *p = query.findParam(name);
        if (!p)
            continue;
        put(name, p->isNull() ? defaultText : p->asString());
    }
    return filter;
}

void ParamsToFields(Query &query, const QStringList &include, const QStringList &leaveOut)
{
    // Nothing happens on a closed query or on one without parameters.
    if (!query.isActive() || query.params().isEmpty())
        return;
    QStringList includeLower, leaveOutLower;
    for (const QString &name : include)
        includeLower.append(name.trimmed().toLower());
    for (const QString &name : leaveOut)
        leaveOutLower.append(name.trimmed().toLower());

    for (const Param &p : query.params()) {
        const QString name = p.name().toLower();
        // Names compare trimmed and lower-cased, and a name found in both lists is left out.
        if (!includeLower.isEmpty() && !includeLower.contains(name))
            continue;
        if (!leaveOutLower.isEmpty() && leaveOutLower.contains(name))
            continue;
        // Each parameter has its own try, so one refused parameter does not stop the rest.
        try {
            const std::optional<Field> field = query.findField(name);
            if (!field || field->isKey())
                continue;
            // A browsed row cannot be edited in place here (queries only insert); setFieldValue
            // refuses it, which counts as an ignored error.
            QVariant value;
            // Byte parameters are copied as bytes, null ones as an empty QVariant, and all others
            // as text.
            if (p.isBytes())
                value = p.asBytes();
            else if (!p.isNull())
                value = p.asString();
            query.setFieldValue(name, value);
        } catch (const Error &) {
        }
    }
}

void OpenIfClosed(Query &query)
{
    if (query.isActive())
        return;
    // Only exceptions derived from std::exception are dropped; any other exception still
    // propagates.
    try {
        query.open();
    } catch (const std::exception &) {
    }
}

} // namespace db
