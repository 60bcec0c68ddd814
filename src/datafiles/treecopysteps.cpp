#include "datafiles/treecopysteps.h"

#include "platform/shownname.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace datafiles::treecopy {

using platform::ConfinedFolder;
using platform::FileHandle;
using platform::FolderEntry;

namespace {

std::atomic<bool> exchangeIsUnsupported{false};

// Copies the bytes of one open file into another: in the kernel where it can, else through
// a buffer. Returns 0 or the error.
int copyBytes(int from, int to)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
            return errno;
        break; // not between these two files: copy through a buffer from where it stands
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += w;
        }
    }
}

} // namespace

std::function<void(TreeCopyStep)>& stepHook()
{
    static std::function<void(TreeCopyStep)> hook;
    return hook;
}

void reach(TreeCopyStep step)
{
    if (stepHook())
        stepHook()(step);
}

bool exchangeUnsupported()
{
    return exchangeIsUnsupported;
}

void setExchangeUnsupported(bool unsupported)
{
    exchangeIsUnsupported = unsupported;
}

platform::FileResult failed(const QString& what, const QString& path, int error)
{
    return {false, QStringLiteral("The %1 \"%2\" could not be copied (%3).")
                       .arg(what, platform::shownName(path), QString::fromLocal8Bit(std::strerror(error)))};
}

platform::FileResult notMade(const QString& path, int error)
{
    if (error == ELOOP)
        return {false, ConfinedFolder::failure(path, QStringLiteral("made"), error)};
    return {false, QStringLiteral("The folder \"%1\" could not be made (%2).")
                       .arg(platform::shownName(path), QString::fromLocal8Bit(std::strerror(error)))};
}

QString join(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

QByteArray below(const QByteArray& relative, const QByteArray& name)
{
    return relative.isEmpty() ? name : relative + '/' + name;
}

QString folderOrSelf(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QByteArray randomHex()
{
    return QByteArray::number(QRandomGenerator::global()->generate() & 0x7ffffff, 16);
}

qint64 modifiedNs(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

FileStamp stampOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), modifiedNs(info)};
}

bool sameVersion(const FileStamp& seen, const struct stat& now)
{
    return seen.inode == quint64(now.st_ino) && seen.size == qint64(now.st_size) && seen.modifiedNs == modifiedNs(now);
}

// The source is this installation's own tree, which lies in a share where the host shares
// the folder that holds its program folder: there other users write in it too, and a link one
// of them puts in place of the source, or of a folder in it, would have the copy bring
// whatever it leads to (a folder of this user's) into the share. So the source is opened
// through a handle on the share that holds it, elsewhere following only this user's and the
// system's links on the way (as a share's own folder is opened), and everything below it is
// reached through handles, no link followed. -1 with errno.
int openSource(const QString& source)
{
    const QString clean = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    FileHandle folder;
    int error = 0;
    if (const QString share = platform::sharedFolderOf(clean); !share.isEmpty()) {
        const ConfinedFolder handle(share);
        const QString relative = handle.relativeName(clean);
        error = relative.isEmpty() ? EXDEV : handle.openFolder(relative, folder);
    } else {
        error = ConfinedFolder(clean).openFolder(QStringLiteral("."), folder);
    }
    if (error != 0) {
        errno = error;
        return -1;
    }
    return folder.release();
}

// The entries of an open folder of the source, symbolic links and other non-folders told
// apart without following them. False when the folder cannot be read (errno tells).
bool listFolder(int folder, QList<FolderEntry>& entries)
{
    const int error = platform::listIn(folder, entries);
    errno = error;
    return error == 0;
}

// Opens a file of an open folder of the source for reading: a link at the name is not
// followed, and a named pipe is never waited on (only a regular file is read: EINVAL).
// -1 with errno.
int openSourceFile(int folder, const QByteArray& name)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : EINVAL);
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Enters a folder of an open one as a folder only: a link standing at the name is not
// followed. -1 with errno.
int openSub(int folder, const QByteArray& name)
{
    return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Enters the folders of a path below an open folder one by one, following no link.
int openBelow(int root, const QByteArray& relative)
{
    int fd = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    if (relative.isEmpty() || fd < 0)
        return fd;
    for (const QByteArray& part : relative.split('/')) {
        const int next = openSub(fd, part);
        const int error = errno;
        ::close(fd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        fd = next;
    }
    return fd;
}

bool cannotExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Exchanges two names in one step. 0 or the error.
int exchangeAt(int oneFolder, const QByteArray& one, int otherFolder, const QByteArray& other)
{
    if (exchangeUnsupported())
        return EINVAL;
    return ::renameat2(oneFolder, one.constData(), otherFolder, other.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// Renames only when nothing stands at `to`: a file, and a folder too, is never put over
// anything. Where the file system cannot refuse in the rename itself, a file gets a second
// name first (which fails when the name stands) and loses the first; a folder is renamed
// when nothing stands at the name.
int renameNoReplaceAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (!exchangeUnsupported()) {
        if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (!cannotExchange(errno))
            return errno;
    }
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0)
        return ::unlinkat(fromFolder, from.constData(), 0) == 0 ? 0 : errno;
    if (errno != EPERM)
        return errno;
    struct stat there {};
    if (::fstatat(toFolder, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0 ? 0 : errno;
}

// A new file `name` in the folder with the bytes of the open file `in`, the given permissions
// (exactly, when told: the creation mask does not narrow a kept mode) and the time `in` was
// last changed, as a copy of a document keeps. `copied` receives the new file's state.
// Returns 0 or the error. `in` is closed.
int copyOpenFile(int in, int folder, const QByteArray& name, mode_t mode, bool keepMode, struct stat* copied)
{
    if (in < 0)
        return errno;
    struct stat source {};
    const int out = ::fstat(in, &source) == 0
        ? ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)
        : -1;
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = copyBytes(in, out);
    ::close(in);
    if (error == 0 && keepMode && ::fchmod(out, mode) != 0)
        error = errno;
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (error == 0 && ::futimens(out, times) != 0)
        error = errno;
    if (error == 0 && copied && ::fstat(out, copied) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

bool sameBytes(int ourFolder, const QByteArray& ours, int theirFolder, const QByteArray& theirs)
{
    FileHandle a(openSourceFile(ourFolder, ours));
    FileHandle b(::openat(theirFolder, theirs.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat x {}, y {};
    if (!a.isOpen() || !b.isOpen() || ::fstat(a.fd(), &x) != 0 || ::fstat(b.fd(), &y) != 0 || x.st_size != y.st_size)
        return false;
    std::vector<char> one(1 << 16), other(1 << 16);
    for (;;) {
        const ssize_t n = ::read(a.fd(), one.data(), one.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t got = 0; got < n;) {
            const ssize_t m = ::read(b.fd(), other.data() + got, size_t(n - got));
            if (m <= 0)
                return false;
            got += m;
        }
        if (std::memcmp(one.data(), other.data(), size_t(n)) != 0)
            return false;
    }
}

void readTree(int folder, const QByteArray& relative, TreeState& state,
              const std::function<bool(int folder, const QByteArray& name, const QByteArray& path)>& looked)
{
    platform::FolderListing listing(folder);
    for (FolderEntry entry; listing.next(entry);) {
        const QByteArray path = below(relative, entry.name);
        if (!entry.folder && looked && !looked(folder, entry.name, path))
            continue;
        struct stat info {};
        if (platform::statIn(folder, entry.name, info) != 0)
            continue; // gone meanwhile
        state[path] = {S_ISDIR(info.st_mode), stampOf(info)};
        if (S_ISDIR(info.st_mode)) {
            const FileHandle sub(openSub(folder, entry.name));
            if (sub.isOpen())
                readTree(sub.fd(), path, state, looked);
        }
    }
}

} // namespace datafiles::treecopy
