#pragma once

#include <QString>
#include <QStringList>

// Small text routines shared by every layer. "Blank" always means the space character only.

// Replaces every occurrence of pattern, scanning left to right and continuing after each inserted
// replacement, so the replacement itself is never searched again. An empty pattern changes nothing.
QString ReplaceAll(const QString &pattern, const QString &replacement, const QString &text);

// ReplaceAll with an empty replacement.
QString DeleteAll(const QString &pattern, const QString &text);

// Leaves out every blank that directly follows a blank: each run of blanks becomes one blank.
QString CollapseSpaces(const QString &text);

// Removes every blank; other white space stays.
QString RemoveSpaces(const QString &text);

// Line feeds, then carriage returns become blanks, then runs of blanks collapse.
QString NormalizeSpaces(const QString &text);

// count <= 0 gives an empty text, 1..255 that many copies; above 255 throws std::range_error.
QString RepeatChar(QChar character, int count);

// Every character of separators ends the current piece (also an empty one); the last piece is
// always added, so an empty text gives one empty piece and "a;b;" split at ";" gives a, b, "".
QStringList SplitByChars(const QString &text, const QString &separators);

struct NameValue
{
    QString name;
    QString value;
};

// Splits at the first separator: the name is trimmed and lower-cased; the value is trimmed and
// freed of one level of enclosing single quotes, then of one level of double quotes (a doubled
// quote inside becomes one). Without a separator both parts are empty.
NameValue SplitNameValue(const QString &text, QChar separator);

// Removes one level of enclosing quote characters; a doubled quote inside becomes one. A text that
// does not start with the quote, or whose quote is never closed, comes back unchanged.
QString DequotedText(const QString &text, QChar quote);
