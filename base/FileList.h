#pragma once

#include <QString>
#include <QStringList>

// Adds to list the path (the mask's folder part + file name) of every regular, non-hidden file
// that matches the mask's file-name part ("*" any run of characters, "?" one character, "*.*"
// everything). The list stays sorted and free of duplicates. With recurse the same file-name part
// is looked for in every subfolder, depth first; symbolic links to folders are not followed.
void ListFiles(const QString &mask, QStringList &list, bool recurse = false);

// The same into a new list.
QStringList ListFiles(const QString &mask, bool recurse = false);

// Whether name matches a file mask made of literal characters, "*" and "?" (letter case counts).
bool MatchesFileMask(const QString &name, const QString &mask);
