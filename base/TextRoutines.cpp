/*
 * Implements the shared text helpers as plain left-to-right scans over QString. DeleteAll reuses
 * ReplaceAll, NormalizeSpaces reuses CollapseSpaces, and SplitNameValue applies DequotedText
 * twice.
 */
#include "base/TextRoutines.h"

#include <stdexcept>

QString ReplaceAll(const QString &pattern, const QString &replacement, const QString &text)
{
    if (pattern.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text.indexOf(pattern, from);
        if (found < 0)
            break;
        // The text between matches is copied through views, and the search resumes after each
        // match. For example, pattern "ab" with replacement "b" in "aab" gives "ab".
        result += QStringView(text).mid(from, found - from);
        result += replacement;
        from = found + pattern.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString DeleteAll(const QString &pattern, const QString &text)
{
    return ReplaceAll(pattern, QString(), text);
}

QString CollapseSpaces(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // A default QChar is the null character, so a leading blank is always kept.
    QChar previous;
    for (const QChar c : text) {
        if (!(c == u' ' && previous == u' '))
            result += c;
        previous = c;
    }
    return result;
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString NormalizeSpaces(const QString &text)
{
    QString result = text;
    result.replace(u'\n', u' ');
    result.replace(u'\r', u' ');
    return CollapseSpaces(result);
}

QString RepeatChar(QChar character, int count)
{
    // The upper limit is checked first: 300 throws, -5 gives an empty text, 3 gives three copies.
    if (count > 255)
        throw std::range_error("RepeatChar: count " + std::to_string(count) + " is above 255");
    if (count <= 0)
        return QString();
    return QString(count, character);
}

QStringList SplitByChars(const QString &text, const QString &separators)
{
    QStringList pieces;
    QString current;
    for (const QChar c : text) {
        if (separators.contains(c)) {
            pieces += current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces += current;
    return pieces;
}

QString DequotedText(const QString &text, QChar quote)
{
    if (text.isEmpty() || text.front() != quote)
        return text;
    QString inner;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != quote) {
            inner += text.at(i);
            continue;
        }
        // A doubled quote stands for one quote. For example, 'it''s' gives it's, because the
        // second quote of the pair is skipped by ++i.
        if (i + 1 < text.size() && text.at(i + 1) == quote) {
            inner += quote;
            ++i;
            continue;
        }
        return inner; // the closing quote; anything after it is dropped
    }
    // Reached only when no closing quote came; the input returns whole, opening quote included.
    return text;
}

NameValue SplitNameValue(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {};
    NameValue result;
    // For example, " Host = 'x' " split at "=" gives the name "host" and the value "x".
    result.name = text.left(at).trimmed().toLower();
    const QString value = text.mid(at + 1).trimmed();
    // Single quotes come off first. So "'a'" with double quotes around it loses only the double
    // quotes and ends as 'a'.
    result.value = DequotedText(DequotedText(value, u'\''), u'"');
    return result;
}
