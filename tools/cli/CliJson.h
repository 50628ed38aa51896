#pragma once

#include <QByteArray>
#include <QString>

// Pieces of JSON text for the commands' output lines.

// Whole numbers without a fraction, others in their shortest exact form; not-a-number and the
// infinities as null.
QByteArray JsonNumber(double value);
QByteArray JsonNumber(qint64 value);
inline QByteArray JsonNumber(int value)
{
    return JsonNumber(static_cast<qint64>(value));
}
// A quoted UTF-8 string with the characters JSON requires escaped.
QByteArray JsonString(const QString &text);

// Writes one line (the text and a line feed) to standard output.
void WriteJsonLine(const QByteArray &line);
