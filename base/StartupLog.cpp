/*
 * Keeps the start-up log in one function-local static list, made on first use, that these
 * functions append to, copy or clear.
 */
#include "base/StartupLog.h"

namespace {

QStringList &Log()
{
    static QStringList lines;
    return lines;
}

} // namespace

void AddStartupLogLine(const QString &line)
{
    Log().append(line);
}

void AddStartupLogLines(const QStringList &lines)
{
    Log().append(lines);
}

QStringList StartupLogLines()
{
    return Log();
}

void ClearStartupLog()
{
    Log().clear();
}
