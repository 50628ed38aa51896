#pragma once

#include <QString>

#include <initializer_list>

namespace db {

// A statement given line by line; every line ends with a line break, so the text matches the
// statement as it is written down, line for line.
inline QString SqlLines(std::initializer_list<const char16_t *> lines)
{
    QString sql;
    for (const char16_t *line : lines) {
        sql += QString::fromUtf16(line);
        sql += u'\n';
    }
    return sql;
}

} // namespace db
