/*
 * Turns a statement with ":name" placeholders into the "?" form the engine takes and records each
 * placeholder's name in order. ParseSql walks the text once and copies string literals, quoted
 * names and comments untouched, so a colon inside them is never taken for a parameter.
 * distinctNames then folds the recorded list into one entry per name.
 */
#include "db/SqlParameters.h"

#include <algorithm>

namespace db::detail {

namespace {

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

} // namespace

QStringList ParsedSql::distinctNames() const
{
    QStringList distinct;
    for (const QString &name : names) {
        // A linear scan over the names kept so far; for ":id ... :ID" the list [id, ID] gives
        // [id].
        const bool known = std::any_of(distinct.cbegin(), distinct.cend(), [&](const QString &seen) {
            return seen.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            distinct.append(name);
    }
    return distinct;
}

ParsedSql ParseSql(const QString &sql)
{
    ParsedSql parsed;
    parsed.engineSql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        parsed.engineSql += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside closes and reopens at once, which copies the same text.
            const qsizetype close = sql.indexOf(c, i + 1);
            copyUntil(close < 0 ? n : close + 1);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            copyUntil(eol < 0 ? n : eol);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            copyUntil(close < 0 ? n : close + 2);
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            // sql[i + 1] is already known to start a name, so the scan resumes one past it; for
            // ":city_id)" it stops at ")", records "city_id" and emits one "?".
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql[end]))
                ++end;
            parsed.names.append(sql.mid(i + 1, end - i - 1));
            parsed.engineSql += u'?';
            i = end;
        } else {
            parsed.engineSql += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace db::detail
