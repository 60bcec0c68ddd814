/*
 * Gives the file and path helpers used across the program, on top of Qt and POSIX calls. Path
 * splitting takes both "/" and "\" as separators through lastSeparator. FileExists turns to a
 * folder listing when the last component holds a wildcard. The share check leans on
 * platform::sharedFolderOf and statusOf. The tree copy, user name and processor speed pass
 * straight on to StagedTreeCopy and platform.
 */
#include "datafiles/fileprocedures.h"

#include "datafiles/stagedtreecopy.h"

#include "platform/confinedfolder.h"
#include "platform/systeminfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace datafiles {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Scans from the end, so "a\b/c" gives 3, the index of "/"; -1 when neither separator occurs.
qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return i;
    return -1;
}

bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// A pattern in the last component matches names in its folder as the file search expects:
// letter case ignored, "*.*" meaning every entry, the folder's own "." included.
bool anyEntryMatches(const QString& folder, QString pattern)
{
    // A wildcard in a folder component is not expanded, so such a path matches nothing.
    if (hasWildcard(folder))
        return false;
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    // An empty folder part comes from a bare pattern such as "*.txt", which is then searched in
    // the working folder.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        return false;
    return !dir.entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty() || isSeparator(path.back()))
        return false;
    const qsizetype cut = lastSeparator(path);
    const QString name = path.mid(cut + 1);
    if (hasWildcard(name))
        return anyEntryMatches(cut < 0 ? QString() : path.left(cut + 1), name);
    const QFileInfo info(path);
    // isSymLink makes a link whose target is missing count as there, which exists() alone would
    // not.
    return info.exists() || info.isSymLink();
}

bool LinkStandsInShare(const QString& path)
{
    if (platform::sharedFolderOf(path).isEmpty())
        return false;
    struct stat status {};
    const int error = platform::statusOf(path, status);
    // ELOOP is taken as a link met on the way; a status of 0 with link mode means the link stands
    // at the path itself.
    return error == ELOOP || (error == 0 && S_ISLNK(status.st_mode));
}

QString LinkInShareSentence(const QString& path, const QString& done)
{
    return LinkStandsInShare(path) ? platform::ConfinedFolder::failure(path, done, ELOOP) : QString();
}

bool FolderExists(const QString& path)
{
    // An empty path stands for the root folder; opening a listing rather than taking a status
    // makes a folder that cannot be listed count as missing.
    const QString folder = path.isEmpty() ? QStringLiteral("/") : path;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return false;
    ::closedir(listing);
    return true;
}

QString GetFileNameOnly(const QString& path)
{
    QString p = path;
    // Trailing separators are dropped first, so "a/b/" gives "b"; a path with no separator is
    // returned whole.
    while (!p.isEmpty() && isSeparator(p.back()))
        p.chop(1);
    return p.mid(lastSeparator(p) + 1);
}

QString GetFolderOfPath(const QString& path)
{
    const qsizetype cut = lastSeparator(path);
    // For example, "a/b.txt" gives "a/", and "b.txt" gives "-1".
    return cut < 0 ? QStringLiteral("-1") : path.left(cut + 1);
}

void HideFile(const QString&) {}

void UnhideFile(const QString&) {}

platform::FileResult CopyFolderTree(const QString& source, const QString& destination,
                                    bool overwrite, const std::function<void()>& fileCopied)
{
    // Only overwrite and fileCopied are set; every other option keeps its default.
    TreeCopyOptions options;
    options.overwrite = overwrite;
    options.fileCopied = fileCopied;
    return StagedTreeCopy::copy(source, destination, options);
}

QString GetWindowsUserName()
{
    return platform::userName();
}

int GetProcessorSpeed()
{
    return platform::processorSpeedMHz();
}

} // namespace datafiles
