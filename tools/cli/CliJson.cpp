/*
 * Builds fragments of JSON text as byte arrays and writes finished lines to standard output.
 * Callers glue numbers and quoted strings into one object and pass the result to WriteJsonLine,
 * which adds the line feed.
 */
#include "CliJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

QByteArray JsonNumber(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray JsonNumber(double value)
{
    // NaN and both infinities print as null, because JSON has no spelling for them.
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    // Whole numbers that a 64-bit integer holds exactly print as integers (also -0 as 0).
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return QByteArray::number(static_cast<qint64>(value));
    char buffer[64];
    // to_chars without a precision gives the shortest text that reads back exactly. For example,
    // 0.1 prints as 0.1 and 1e20 as 1e+20.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QByteArray JsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    // Works on UTF-8 bytes, so bytes of multi-byte characters, all at or above 0x80, pass through
    // unchanged.
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

void WriteJsonLine(const QByteArray &line)
{
    // Writes to stdout without flushing; callers flush when output must appear at once.
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
}
