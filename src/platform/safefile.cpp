#include "platform/safefile.h"

#include "platform/confinedfolder.h"

#include "platform/mounttable.h"
#include "platform/shownname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <climits>
#include <mutex>
#include <optional>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileResult failure(const QString& what, const QString& path, int error)
{
    return {false, QStringLiteral("The file \"%1\" could not be %2: %3.")
                       .arg(shownName(path), what, reason(error))};
}

FileResult success()
{
    return {true, QString()};
}

FileResult confinedResult(const QString& path, const QString& done, int error)
{
    if (error == 0)
        return success();
    return {false, ConfinedFolder::failure(path, done, error)};
}

// The shared folder that holds the path, opened, and the path's name below it; false when no
// shared folder holds it, and the path is then reached by its path.
struct InShare {
    std::optional<ConfinedFolder> folder;
    QString relative;
    explicit operator bool() const { return folder.has_value(); }
};

InShare inShare(const QString& path)
{
    InShare found;
    const QString share = sharedFolderOf(path);
    if (share.isEmpty())
        return found;
    found.folder.emplace(share);
    found.relative = found.folder->relativeName(path);
    return found;
}


// Where the bytes of a path really go: the target of a symbolic link, so that saving
// through a link keeps the link.
// Opens a new temporary file beside the target, named after it; `mark` goes before the
// random digits.
int openTemporaryBeside(const QString& target, QByteArray& tempName, const char* mark = "", unsigned mode = 0666)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Hidden and unlike any document or lock name, should a crash leave it behind.
        const QFileInfo info(target);
        tempName = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".~" + mark
            + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolderOf(const QByteArray& fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(fileName)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The 1 to 8 lower-case hexadecimal digits that end a temporary file's name.
bool isTemporaryTail(QStringView tail)
{
    if (tail.isEmpty() || tail.size() > 8)
        return false;
    for (const QChar c : tail)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// The link may have been made although the call reports a failure: a network file system
// that lost the server's first answer reports the retried call's "exists". The temporary
// file's link count tells.
bool linkWasMade(const QByteArray& tempName)
{
    struct stat info {};
    return ::stat(tempName.constData(), &info) == 0 && info.st_nlink == 2;
}

// Where hard links cannot be made: the file is created exclusively and written at once.
FileResult createInPlace(const QString& path, const QByteArray& bytes, unsigned mode)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return failure(QStringLiteral("created"), path, errno);
    if (const int error = writeFlushAndClose(fd, bytes); error != 0) {
        ::unlink(name.constData()); // a half-written file must not stand as a taken lock
        return failure(QStringLiteral("written"), path, error);
    }
    return success();
}

} // namespace

int writeFlushAndClose(int fd, const QByteArray& bytes)
{
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

bool hardLinksUnsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}


QString resolvedTarget(const QString& path)
{
    if (!sharedFolderOf(path).isEmpty())
        return path; // in a shared folder no link is followed
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes, StaleTemporaries stale)
{
    if (const InShare share = inShare(path))
        return confinedResult(path, QStringLiteral("written"),
                              share.folder->writeWhole(share.relative, bytes, stale == StaleTemporaries::Remove));
    const QString target = resolvedTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    if (::access(targetName.constData(), F_OK) == 0 && ::access(targetName.constData(), W_OK) != 0)
        return failure(QStringLiteral("written"), path, errno); // a read-only file stays as it is
    if (stale == StaleTemporaries::Remove)
        removeStaleTemporaryFiles(target);
    QByteArray tempName;
    const int fd = openTemporaryBeside(target, tempName);
    if (fd < 0)
        return failure(QStringLiteral("written"), path, errno);

    struct stat old {};
    if (::stat(targetName.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777); // keep the file's permissions

    int error = writeFlushAndClose(fd, bytes);
    if (error == 0 && ::rename(tempName.constData(), targetName.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempName.constData());
        return failure(QStringLiteral("written"), path, error);
    }
    syncFolderOf(targetName);
    return success();
}

FileResult createExclusive(const QString& path, const QByteArray& bytes, const ExclusiveCreation& how)
{
    if (const InShare share = inShare(path)) {
        FileResult refused = success();
        const ConfinedFolder& folder = *share.folder;
        const int error = folder.createExclusive(share.relative, bytes, how.mode, [&](const QString& temporary) {
            if (how.beforeLink)
                refused = how.beforeLink(folder.pathOf(temporary));
            return refused.ok;
        });
        if (!refused)
            return refused;
        return confinedResult(path, error == EEXIST ? QStringLiteral("created") : QStringLiteral("written"), error);
    }
    const QByteArray name = QFile::encodeName(path);
    removeStaleTemporaryFiles(path);
    QByteArray tempName;
    const int fd = openTemporaryBeside(path, tempName, "", how.mode);
    if (fd < 0)
        return failure(QStringLiteral("created"), path, errno);
    if (const int error = writeFlushAndClose(fd, bytes); error != 0) {
        ::unlink(tempName.constData());
        return failure(QStringLiteral("written"), path, error);
    }
    if (how.beforeLink) {
        if (FileResult allowed = how.beforeLink(QFile::decodeName(tempName)); !allowed) {
            ::unlink(tempName.constData());
            return allowed;
        }
    }
    const int error = ::link(tempName.constData(), name.constData()) == 0 ? 0 : errno;
    const bool linked = error == 0 || linkWasMade(tempName);
    ::unlink(tempName.constData());
    if (linked)
        return success();
    if (hardLinksUnsupported(error))
        return createInPlace(path, bytes, how.mode);
    return failure(QStringLiteral("created"), path, error);
}

FileResult writeReplacement(const QString& path, const QByteArray& bytes, QString& replacement)
{
    if (const InShare share = inShare(path)) {
        FileHandle folder;
        QByteArray leaf;
        QByteArray made;
        int error = share.folder->openParent(share.relative, folder, leaf);
        if (error == 0)
            error = writeReplacementIn(folder.fd(), leaf, bytes, made);
        if (error != 0)
            return confinedResult(path, QStringLiteral("written"), error);
        replacement = QFileInfo(share.folder->pathOf(share.relative)).absolutePath() + QLatin1Char('/')
            + QFile::decodeName(made);
        return success();
    }
    const QString target = resolvedTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    if (::access(targetName.constData(), F_OK) == 0 && ::access(targetName.constData(), W_OK) != 0)
        return failure(QStringLiteral("written"), path, errno);
    QByteArray tempName;
    const int fd = openTemporaryBeside(target, tempName, "p");
    if (fd < 0)
        return failure(QStringLiteral("written"), path, errno);
    struct stat old {};
    if (::stat(targetName.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    if (const int error = writeFlushAndClose(fd, bytes); error != 0) {
        ::unlink(tempName.constData());
        return failure(QStringLiteral("written"), path, error);
    }
    replacement = QFile::decodeName(tempName);
    return success();
}

bool isFencedFileName(const QString& fileName)
{
    const qsizetype mark = fileName.lastIndexOf(QLatin1String(".~l"));
    return fileName.startsWith(QLatin1Char('.')) && mark > 1
        && isTemporaryTail(QStringView(fileName).mid(mark + 3));
}

Taken takeIfStill(const QString& path, const QString& aside, const std::function<bool(const QString& aside)>& isTheOne,
                  QString* error)
{
    if (const InShare share = inShare(path)) {
        const ConfinedFolder& folder = *share.folder;
        const QString asideName = folder.relativeName(aside);
        if (asideName.isEmpty()) {
            if (error)
                *error = ConfinedFolder::failure(aside, QStringLiteral("written"), EXDEV);
            return Taken::Failed;
        }
        return takeIfStill(folder, share.relative, asideName,
                           [&](const QString& name) { return isTheOne(folder.pathOf(name)); }, error);
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray asideName = QFile::encodeName(aside);
    if (::rename(name.constData(), asideName.constData()) != 0) {
        if (errno == ENOENT)
            return Taken::Missing;
        if (error)
            *error = QStringLiteral("The file \"%1\" could not be removed: %2.").arg(shownName(path), reason(errno));
        return Taken::Failed;
    }
    if (isTheOne(aside))
        return Taken::Taken;
    if (::link(asideName.constData(), name.constData()) != 0 && !linkWasMade(asideName))
        return Taken::LeftAside;
    ::unlink(asideName.constData());
    return Taken::PutBack;
}

Taken takeIfStill(const ConfinedFolder& folder, const QString& relative, const QString& aside,
                  const std::function<bool(const QString& aside)>& isTheOne, QString* error)
{
    const int renamed = folder.rename(relative, aside);
    if (renamed == ENOENT)
        return Taken::Missing;
    if (renamed != 0) {
        if (error)
            *error = ConfinedFolder::failure(folder.pathOf(relative), QStringLiteral("removed"), renamed);
        return Taken::Failed;
    }
    if (isTheOne(aside))
        return Taken::Taken;
    // Put back by a rename that refuses a name taken meanwhile, so that a file put there is never
    // replaced. (A second name would not do: the system refuses one to another user's file that
    // this user may not write, such as a lock another user of the share laid, which would then
    // be left aside, and removed by its taker, though nothing was put at its name.)
    if (folder.renameNoReplace(aside, relative) != 0)
        return Taken::LeftAside;
    return Taken::PutBack;
}

FileResult replaceWith(const QString& replacement, const QString& path, bool flushFolder)
{
    if (const InShare share = inShare(path)) {
        FileHandle folder;
        QByteArray leaf;
        int error = share.folder->openParent(share.relative, folder, leaf);
        // A replacement lies beside its file: any other is no replacement of it.
        if (error == 0 && QFileInfo(replacement).absolutePath() != QFileInfo(share.folder->pathOf(share.relative)).absolutePath())
            error = EXDEV;
        if (error == 0)
            error = replaceIn(folder.fd(), QFile::encodeName(QFileInfo(replacement).fileName()), leaf);
        if (error == 0 && flushFolder)
            syncFolderHandle(folder.fd());
        return confinedResult(path, QStringLiteral("written"), error);
    }
    const QByteArray targetName = QFile::encodeName(resolvedTarget(path));
    if (::rename(QFile::encodeName(replacement).constData(), targetName.constData()) != 0)
        return failure(QStringLiteral("written"), path, errno);
    if (flushFolder)
        syncFolderOf(targetName);
    return success();
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isReplacementFileName(const QString& fileName)
{
    const qsizetype mark = fileName.lastIndexOf(QLatin1String(".~p"));
    return fileName.startsWith(QLatin1Char('.')) && mark > 1
        && isTemporaryTail(QStringView(fileName).mid(mark + 3));
}

QString tooLargeSentence(const QString& path, qint64 size, qint64 maxBytes)
{
    return QStringLiteral("The file \"%1\" is damaged: it holds %2 bytes, more than Quorvane ever writes into it "
                          "(%3 at most), so none of it was read.")
        .arg(shownName(path), QString::number(size), QString::number(maxBytes));
}

namespace {

FileResult readResult(const QString& path, qint64 maxBytes, int error, const struct stat& found)
{
    if (error == EFBIG)
        return {false, tooLargeSentence(path, qint64(found.st_size), maxBytes), true, qint64(found.st_size)};
    return confinedResult(path, QStringLiteral("read"), error);
}

} // namespace

FileResult readWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    struct stat found {};
    int error = 0;
    if (ConfinedReads::read(path, maxBytes, bytes, error, found))
        return readResult(path, maxBytes, error, found);
    if (const InShare share = inShare(path))
        return readResult(path, maxBytes, share.folder->readWhole(share.relative, maxBytes, bytes, &found), found);
    // Not waited on: a named pipe at the name is refused, never read from.
    const FileHandle file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return failure(QStringLiteral("read"), path, errno);
    return readResult(path, maxBytes, readWholeOpen(file.fd(), maxBytes, bytes, &found), found);
}

FileResult removeFile(const QString& path)
{
    int error = 0;
    if (const InShare share = inShare(path))
        error = share.folder->remove(share.relative);
    else if (::unlink(QFile::encodeName(path).constData()) != 0)
        error = errno;
    return confinedResult(path, QStringLiteral("removed"), error == ENOENT ? 0 : error);
}

FileResult renameFile(const QString& from, const QString& to)
{
    int error = 0;
    if (const InShare share = inShare(from)) {
        const QString target = share.folder->relativeName(to);
        error = target.isEmpty() ? EXDEV : share.folder->rename(share.relative, target);
    } else if (!sharedFolderOf(to).isEmpty()) {
        error = EXDEV; // nothing from outside is put into a shared folder by a rename
    } else if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        error = errno;
    }
    return confinedResult(from, QStringLiteral("renamed"), error);
}

FileResult makeFolders(const QString& path)
{
    if (const InShare share = inShare(path))
        return confinedResult(path, QStringLiteral("made"), share.folder->makeFolders(share.relative));
    if (QDir().mkpath(path))
        return success();
    return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(shownName(path))};
}

FileResult removeTree(const QString& path)
{
    const InShare share = inShare(path);
    if (share) {
        const int error = share.folder->removeTree(share.relative);
        return confinedResult(path, QStringLiteral("removed"), error == ENOENT ? 0 : error);
    }
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const ConfinedFolder parent(info.absolutePath());
    const int error = parent.removeTree(info.fileName());
    return confinedResult(path, QStringLiteral("removed"), error == ENOENT ? 0 : error);
}

bool isTemporaryFileName(const QString& fileName)
{
    const qsizetype mark = fileName.lastIndexOf(QLatin1String(".~"));
    return fileName.startsWith(QLatin1Char('.')) && mark > 1
        && isTemporaryTail(QStringView(fileName).mid(mark + 2));
}

bool isTemporaryFileName(const QByteArray& listedName)
{
    return listedName.startsWith('.') && isTemporaryFileName(QFile::decodeName(listedName));
}

bool isTemporaryFileOf(const QString& fileName, const QString& targetName)
{
    const QString start = QLatin1Char('.') + targetName + QLatin1String(".~");
    return !targetName.isEmpty() && fileName.startsWith(start)
        && isTemporaryTail(QStringView(fileName).mid(start.size()));
}

namespace {

constexpr qint64 Hour = 60 * 60;
constexpr qint64 Day = 24 * Hour;

std::mutex mountsFileMutex;

QString& mountsFileForTests()
{
    static QString path;
    return path;
}

} // namespace

void setMountsFileForTests(const QString& path)
{
    const std::lock_guard guard(mountsFileMutex);
    mountsFileForTests() = path;
}

qint64 staleTemporaryFileAge(int folder)
{
    // Where the kernel has the handle's folder: the folder itself, wherever the path that
    // opened it led.
    char where[PATH_MAX + 1];
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t length = ::readlink(handle.constData(), where, PATH_MAX);
    if (length <= 0 || where[0] != '/')
        return Day;
    QString mounts;
    {
        const std::lock_guard guard(mountsFileMutex);
        mounts = mountsFileForTests();
    }
    const MountTable table = MountTable::read(mounts.isEmpty() ? QStringLiteral("/proc/self/mounts") : mounts);
    return MountTable::isNetworkType(table.typeOf(QFile::decodeName(QByteArray(where, length)))) ? Day : Hour;
}

qint64 staleTemporaryFileAge(const ConfinedFolder& share, const QString& relative)
{
    FileHandle folder;
    if (share.openFolder(relative, folder) != 0)
        return Day;
    return staleTemporaryFileAge(folder.fd());
}

int removeStaleTemporaryFiles(const QString& target)
{
    if (const InShare share = inShare(target)) {
        FileHandle folder;
        QByteArray leaf;
        if (share.folder->openParent(share.relative, folder, leaf) != 0)
            return 0;
        return removeStaleTemporariesIn(folder.fd(), leaf);
    }
    const QFileInfo info(resolvedTarget(target));
    const int fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const FileHandle listed(fd);
    return removeStaleTemporariesIn(listed.fd(), QFile::encodeName(info.fileName()));
}

namespace {

std::function<void(const QString&)>& staleRemovalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::atomic<int> looksAllowed{MaxTemporaryLooks};

// Removes the stale temporary files below an open folder. Every step starts from the handle
// of the folder it is in and follows no link: a folder of a share that another user turns
// into a link meanwhile is neither entered nor removed from, so nothing outside is removed.
// Only a name of a temporary file is looked at (`looksLeft` of them at most); any other name is
// passed by its listing alone, whatever stands there.
int removeStaleBelow(int folder, const QString& path, qint64 maxAge, std::time_t now, int& looksLeft)
{
    // Failures are passed over: what could be listed is looked at.
    int removed = 0;
    FolderListing listing(folder);
    for (FolderEntry entry; looksLeft > 0 && listing.next(entry);) {
        const QByteArray& name = entry.name;
        const bool temporary = isTemporaryFileName(name);
        if (!entry.folder && !temporary)
            continue;
        const QString inside = path + QLatin1Char('/') + QFile::decodeName(name);
        // A folder is entered only as a folder: a link, whatever it leads to, is not.
        if (const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            below >= 0) {
            removed += removeStaleBelow(below, inside, maxAge, now, looksLeft);
            ::close(below);
            continue;
        }
        if (!temporary)
            continue;
        --looksLeft;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && qint64(info.st_mtime) <= qint64(now) - maxAge) {
            if (staleRemovalHook())
                staleRemovalHook()(inside);
            if (::unlinkat(folder, name.constData(), 0) == 0)
                ++removed;
        }
    }
    return removed;
}

} // namespace

int removeStaleTemporaryFilesBelow(const ConfinedFolder& share, const QString& relative)
{
    FileHandle folder;
    if (share.openFolder(relative, folder) != 0)
        return 0;
    int looksLeft = temporaryLooks();
    return removeStaleBelow(folder.fd(), QDir::cleanPath(share.pathOf(relative)), staleTemporaryFileAge(folder.fd()),
                            std::time(nullptr), looksLeft);
}

int removeStaleTemporaryFilesBelow(const QString& folder)
{
    return removeStaleTemporaryFilesBelow(ConfinedFolder(folder), QStringLiteral("."));
}

int temporaryLooks()
{
    return looksAllowed;
}

void setTemporaryLooksForTests(int looks)
{
    looksAllowed = looks > 0 ? looks : MaxTemporaryLooks;
}

void setStaleRemovalHook(std::function<void(const QString& path)> hook)
{
    staleRemovalHook() = std::move(hook);
}

} // namespace platform
