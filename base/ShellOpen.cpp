#include "base/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool IsAllowedScheme(const QString &scheme)
{
    static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto")};
    return allowed.contains(scheme.toLower());
}

} // namespace

QUrl ShellOpenUrl(const QString &target, const QString &workingFolder)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return QUrl();

    if (text.startsWith(u"mailto:", Qt::CaseInsensitive) || text.contains(u"://")) {
        const QUrl url(text, QUrl::TolerantMode);
        return url.isValid() && IsAllowedScheme(url.scheme()) ? url : QUrl();
    }

    // Stored names may use "\" as the folder separator.
    QString localName = text;
    localName.replace(u'\\', u'/');
    const QString base = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    const QFileInfo file(QDir(base), localName);
    if (file.exists()) {
        // Documents only: the desktop may run an executable it is asked to open.
        if (file.isFile() && !file.isExecutable())
            return QUrl::fromLocalFile(file.absoluteFilePath());
        return QUrl();
    }

    // A bare web address such as "www.city.ru"; other missing files open nothing.
    if (text.startsWith(u"www.", Qt::CaseInsensitive)) {
        const QUrl guess = QUrl::fromUserInput(text);
        if (guess.isValid() && IsAllowedScheme(guess.scheme()))
            return guess;
    }
    return QUrl();
}

bool ShellOpen(const QString &target, const QString &workingFolder)
{
    const QUrl url = ShellOpenUrl(target, workingFolder);
    if (!url.isValid())
        return false;
    QDesktopServices::openUrl(url);
    return true;
}
