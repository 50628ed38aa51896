#pragma once

#include <QString>
#include <QUrl>

// Opens a document, a "mailto:" address or a web address with the desktop's default application.
// A relative file name is resolved against workingFolder. Only web, ftp and mail addresses and
// existing files that are not executable are opened (a bare "www." name counts as a web address); anything
// else, and every failure, is silent. Returns whether an open was requested.
bool ShellOpen(const QString &target, const QString &workingFolder = QString());

// What ShellOpen would hand to the desktop for the target; an invalid URL when it refuses.
QUrl ShellOpenUrl(const QString &target, const QString &workingFolder);
