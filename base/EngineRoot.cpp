/*
 * Looks for intl/firebird.conf first under the current folder and then under the program's folder,
 * returning the cleaned intl path of the first match, or an empty string if neither has one.
 */
#include "base/EngineRoot.h"

#include "base/Settings.h"

#include <QDir>
#include <QFileInfo>

QString FindEngineRoot(const QString &currentFolder, const QString &programFolder)
{
    for (const QString &folder : {currentFolder, programFolder}) {
        if (folder.isEmpty())
            continue;
        const QString root = QDir(folder).absoluteFilePath(QStringLiteral("intl"));
        if (QFileInfo(QDir(root).filePath(QStringLiteral("firebird.conf"))).isFile())
            return QDir::cleanPath(root);
    }
    return QString();
}

QString FindEngineRoot()
{
    return FindEngineRoot(QDir::currentPath(), ProgramFolder());
}
