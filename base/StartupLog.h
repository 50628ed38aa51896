#pragma once

#include <QString>
#include <QStringList>

// Diagnostic lines collected while the program starts (memory status, map loading, route links,
// the error that ended start-up). Printed to standard error when start-up fails.
void AddStartupLogLine(const QString &line);
void AddStartupLogLines(const QStringList &lines);
QStringList StartupLogLines();
void ClearStartupLog();
