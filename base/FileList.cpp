/*
 * Wildcard file listing. MatchFrom matches a name against a mask by backtracking. ListFiles walks
 * folders and inserts each matching path into the caller's list, which is kept sorted so that
 * binary search catches duplicates.
 */
#include "base/FileList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool MatchFrom(QStringView name, QStringView mask)
{
    while (!mask.isEmpty()) {
        const QChar m = mask.front();
        if (m == u'*') {
            mask = mask.mid(1);
            if (mask.isEmpty())
                return true;
            // A star tries every split point, from consuming nothing to consuming the whole rest:
            // for "a*c" against "abbc", the remaining "bbc" matches "c" once skip reaches 2.
            for (qsizetype skip = 0; skip <= name.size(); ++skip) {
                if (MatchFrom(name.mid(skip), mask))
                    return true;
            }
            return false;
        }
        if (name.isEmpty() || (m != u'?' && m != name.front()))
            return false;
        name = name.mid(1);
        mask = mask.mid(1);
    }
    return name.isEmpty();
}

void InsertSorted(QStringList &list, const QString &path)
{
    const auto at = std::lower_bound(list.begin(), list.end(), path);
    if (at == list.end() || *at != path)
        list.insert(at, path);
}

} // namespace

bool MatchesFileMask(const QString &name, const QString &mask)
{
    // The shortcut also accepts names without a dot, which the literal mask would reject.
    if (mask == u"*.*")
        return true;
    return MatchFrom(name, mask);
}

void ListFiles(const QString &mask, QStringList &list, bool recurse)
{
    // InsertSorted relies on lower_bound, so an unsorted incoming list is first sorted and
    // stripped of duplicates.
    if (!std::is_sorted(list.begin(), list.end())) {
        list.sort();
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // With no slash, slash is -1: the folder part is empty, the whole mask becomes the name part,
    // and paths come back without a folder prefix.
    const qsizetype slash = mask.lastIndexOf(u'/');
    const QString folderPart = mask.left(slash + 1);
    const QString namePart = mask.mid(slash + 1);
    const QDir folder(folderPart.isEmpty() ? QStringLiteral(".") : folderPart);

    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : files) {
        if (MatchesFileMask(name, namePart))
            InsertSorted(list, folderPart + name);
    }
    if (!recurse)
        return;
    const QStringList subfolders =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : subfolders)
        ListFiles(folderPart + name + u'/' + namePart, list, true);
}

QStringList ListFiles(const QString &mask, bool recurse)
{
    QStringList list;
    ListFiles(mask, list, recurse);
    return list;
}
