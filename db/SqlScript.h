#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The statements of an SQL script, in order, as isql reads them. Each statement ends with the
// terminator, ";" at first; the statement "SET TERM <new>" (ended by the current terminator)
// switches to another one, so that statements whose bodies hold ";" (triggers, procedures) can end
// with, say, "^". A terminator inside a string literal, a quoted name or a comment does not end a
// statement. Blank space and comments between statements are dropped; a statement keeps the
// comments inside it and loses the blank space around it. Throws db::Error when the script ends
// inside a statement or a SET TERM names no terminator.
QStringList SplitSqlScript(const QString &script);

} // namespace db
