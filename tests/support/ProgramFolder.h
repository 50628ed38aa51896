#pragma once

// A program folder of its own for a built executable: a copy of it, and an "intl" engine root made
// from the build tree's (links to the system engine's files, copies of the rest). Used to start the
// program or a tool from folders other than the build tree.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace test {

// Copies the folder's files one by one, following links to folders.
inline bool CopyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !CopyFolder(entry.absoluteFilePath(), target)
                          : !QFile::copy(entry.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// The executable copied into folder; returns its new path (empty on failure, with a test failure).
inline QString CopyExecutable(const QString &built, const QString &folder)
{
    const QString copy = QDir(folder).filePath(QFileInfo(built).fileName());
    EXPECT_TRUE(QFileInfo(built).isExecutable()) << built.toStdString() << " is not built";
    if (!QFile::copy(built, copy)) {
        ADD_FAILURE() << "cannot copy " << built.toStdString();
        return QString();
    }
    QFile::setPermissions(copy, QFile::permissions(built) | QFileDevice::ExeOwner);
    return copy;
}

// An engine root in folder/intl like the build tree's, with firebird.conf holding confText.
inline bool MakeEngineRoot(const QString &folder, const QByteArray &confText)
{
    const QDir engine(QStringLiteral(ORIENTIR_BINARY_DIR "/intl"));
    const QString root = QDir(folder).filePath(QStringLiteral("intl"));
    if (!QDir().mkpath(root))
        return false;
    for (const QFileInfo &entry :
         engine.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QDir(root).filePath(entry.fileName());
        if (entry.fileName() == u"firebird.conf")
            continue;
        // The character sets must be real files inside the root; the rest may be links.
        const bool ok = entry.fileName() == u"intl" ? CopyFolder(entry.absoluteFilePath(), target)
                                                    : QFile::link(entry.absoluteFilePath(), target);
        if (!ok)
            return false;
    }
    QFile conf(QDir(root).filePath(QStringLiteral("firebird.conf")));
    return conf.open(QIODevice::WriteOnly) && conf.write(confText) == confText.size();
}

inline const QByteArray SharedEngineConf("ServerMode = SuperClassic\n");

} // namespace test
