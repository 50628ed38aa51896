#pragma once

#include <QString>

// The root of the embedded database engine: a folder "intl" that holds a firebird.conf. The one of
// the current folder wins; without it the one beside the program file is used, so that the program
// and its tools also work when they are started from another folder. Empty when neither exists.
QString FindEngineRoot();
// The same rule for any pair of folders.
QString FindEngineRoot(const QString &currentFolder, const QString &programFolder);
