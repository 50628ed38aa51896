#pragma once

#include <QString>
#include <QStringList>

namespace db::detail {

// A statement as the engine takes it: every ":name" outside string literals, quoted names and
// comments becomes "?". names holds the parameter of each "?" in order, so a name used twice is
// listed twice.
struct ParsedSql
{
    QString engineSql;
    QStringList names;

    // Each name once, case-blind, in the order of first use, spelled as first written.
    QStringList distinctNames() const;
};

// A name starts with a Latin letter or "_" and goes on with letters, digits, "_" and "$". A ":" not
// followed by a name start stays as it is. A literal or comment left open runs to the end of the
// text.
ParsedSql ParseSql(const QString &sql);

} // namespace db::detail
