/*
 * Splits a script into statements the way isql does, tracking the current terminator as SET TERM
 * statements change it. The scan first skips whitespace and comments between statements. It then
 * advances one character at a time, jumping over literals, quoted names and comments whole, until
 * the current terminator appears at a position outside them.
 */
#include "db/SqlScript.h"

#include "db/DbError.h"

#include <QRegularExpression>

namespace db {

namespace {

// Past the literal, quoted name or comment that starts at i; i itself when none starts there.
qsizetype skipQuotedOrComment(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
        // A doubled quote inside closes and reopens at once.
        const qsizetype close = text.indexOf(c, i + 1);
        return close < 0 ? n : close + 1;
    }
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
        const qsizetype eol = text.indexOf(u'\n', i);
        return eol < 0 ? n : eol + 1;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
        const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
        return close < 0 ? n : close + 2;
    }
    return i;
}

bool isComment(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    return i + 1 < n &&
           ((text[i] == u'-' && text[i + 1] == u'-') || (text[i] == u'/' && text[i + 1] == u'*'));
}

} // namespace

QStringList SplitSqlScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM(?:\\s+(\\S+))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && (script[i].isSpace() || isComment(script, i)))
            i = script[i].isSpace() ? i + 1 : skipQuotedOrComment(script, i);
        if (i >= n)
            break;
        const qsizetype start = i;
        qsizetype end = -1;
        while (i < n) {
            // The terminator is checked before skipping, but i only ever lands outside literals
            // and comments; in "insert into t values ('a;b');" the ";" inside the quotes is jumped
            // over and only the last one ends the statement.
            if (QStringView(script).mid(i).startsWith(terminator)) {
                end = i;
                i += terminator.size();
                break;
            }
            const qsizetype past = skipQuotedOrComment(script, i);
            i = past > i ? past : i + 1;
        }
        if (end < 0)
            throw Error(QStringLiteral("The SQL script ends inside a statement (no \"%1\" after \"%2\")")
                            .arg(terminator, script.mid(start, 60).simplified()));
        const QString statement = script.mid(start, end - start).trimmed();
        const QRegularExpressionMatch set = setTerm.match(statement);
        if (statement.isEmpty())
            continue; // a terminator on its own
        if (!set.hasMatch()) {
            statements.append(statement);
            continue;
        }
        // Example: for "SET TERM ^ ;" the text before the ";" is "SET TERM ^" and the pattern
        // captures "^". Later bodies end at "^" until "SET TERM ; ^" switches back.
        if (set.captured(1).isEmpty())
            throw Error(QStringLiteral("SET TERM without a terminator in the SQL script"));
        terminator = set.captured(1);
    }
    return statements;
}

} // namespace db
