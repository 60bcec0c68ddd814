#include "datafiles/treecopysteps.h"

#include "platform/shownname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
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

// Copies the bytes from `at` to `end` of one open file to the same place in another: in the
// kernel where it can, else through a buffer. Stops early where the file ends sooner (it was
// cut shorter meanwhile): `copied` tells how far it went. 0 or the error.
int copyRange(int from, int to, off_t at, off_t end, off_t& copied)
{
    copied = at;
    bool inKernel = true;
    std::vector<char> buffer;
    while (copied < end) {
        const size_t want = size_t(std::min<off_t>(end - copied, off_t(1) << 30));
        if (inKernel) {
            off_t in = copied, out = copied;
            const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return errno;
            inKernel = false; // not between these two files: through a buffer from where it stands
            buffer.resize(1 << 20);
        }
        const ssize_t n = ::pread(from, buffer.data(), std::min(want, buffer.size()), copied);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buffer.data() + done, size_t(n - done), copied + done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += w;
        }
        copied += n;
    }
    return 0;
}

// Copies the first `size` bytes of one open file into a new one: the size the file was judged
// at when it was opened (`judged`). Whatever it grows by meanwhile is not copied, so a file that
// another user lengthens while it is copied costs no more than it held then; one cut shorter is
// copied as far as it goes. The holes of a sparse file stay holes: only what the file really
// holds is read and written, so that a file of a few bytes laid out to gigabytes costs no more
// than those bytes. 0 or the error.
int copyBytes(int from, int to, const struct stat& judged)
{
    const off_t size = judged.st_size;
    off_t copied = 0;
    // A file that takes as much room as its size holds no hole: it is copied whole at once.
    if (qint64(judged.st_blocks) * 512 >= qint64(size))
        return copyRange(from, to, 0, size, copied);
    off_t at = 0; // all before it is copied, or a hole
    while (at < size) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // nothing but a hole up to the file's end
            data = at; // no holes told on this file system: all of it is data
        }
        if (data >= size)
            break;
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (const int error = copyRange(from, to, data, hole, copied); error != 0)
            return error;
        if (copied < hole)
            return 0; // the file ends here now
        at = hole;
    }
    // A hole up to the size judged (as far as the file still goes) is the new file's too.
    struct stat now {};
    if (::fstat(from, &now) != 0)
        return errno;
    const off_t last = std::min(size, off_t(now.st_size));
    if (last > copied && ::ftruncate(to, last) != 0)
        return errno;
    return 0;
}

bool isSpecialFile(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode);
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

std::function<void(TreeFileStep, const QString&)>& fileHook()
{
    static std::function<void(TreeFileStep, const QString&)> hook;
    return hook;
}

void reachFile(TreeFileStep step, const QByteArray& relative)
{
    if (fileHook())
        fileHook()(step, QFile::decodeName(relative));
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

JudgedFile openToCopy(int folder, const QByteArray& name, const QByteArray& relative, qint64 largest)
{
    JudgedFile judged;
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        judged.error = errno;
        // A socket, or a device the system will not open, is refused by the open itself: what
        // stands there tells that it is damaged rather than missing or unreadable.
        if (platform::statIn(folder, name, judged.info) == 0 && isSpecialFile(judged.info.st_mode)) {
            judged.error = 0;
            judged.damaged = true;
        }
        return judged;
    }
    platform::FileHandle file(fd);
    if (::fstat(fd, &judged.info) != 0) {
        judged.error = errno;
        return judged;
    }
    if (S_ISDIR(judged.info.st_mode)) {
        judged.error = EISDIR;
        return judged;
    }
    if (!S_ISREG(judged.info.st_mode) || (largest >= 0 && judged.info.st_size > largest)) {
        judged.damaged = true;
        return judged;
    }
    // A regular file: its reads wait for the disk again, as any read does (O_NONBLOCK is the only
    // flag of the open that F_SETFL sets).
    if (::fcntl(fd, F_SETFL, 0) != 0) {
        judged.error = errno;
        return judged;
    }
    judged.file = std::move(file);
    reachFile(TreeFileStep::Judged, relative);
    return judged;
}

QString damagedText(const struct stat& info, qint64 largest)
{
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("is a named pipe");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("is a socket");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("is a device");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is no file");
    return QStringLiteral("holds %1 bytes, more than Quorvane ever writes into such a file (%2 at most)")
        .arg(QString::number(qint64(info.st_size)), QString::number(largest));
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

// A new file `name` in the folder with the bytes of the file taken, the given permissions
// (exactly, when told: the creation mask does not narrow a kept mode) and the time it was last
// changed when it was judged, as a copy of a document keeps. `copied` receives the new file's
// state. Returns 0 or the error.
int copyOpenFile(const JudgedFile& in, int folder, const QByteArray& name, mode_t mode, bool keepMode,
                 struct stat* copied)
{
    if (!in.taken())
        return in.error != 0 ? in.error : EINVAL;
    const int out = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0)
        return errno;
    int error = copyBytes(in.file.fd(), out, in.info);
    if (error == 0 && keepMode && ::fchmod(out, mode) != 0)
        error = errno;
    const timespec times[2] = {{0, UTIME_OMIT}, in.info.st_mtim};
    if (error == 0 && ::futimens(out, times) != 0)
        error = errno;
    if (error == 0 && copied && ::fstat(out, copied) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

namespace {

// Reads `want` bytes at `at`: false when the file ends sooner or the read fails.
bool readFully(int fd, char* into, size_t want, off_t at)
{
    for (size_t got = 0; got < want;) {
        const ssize_t n = ::pread(fd, into + got, want - got, at + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

} // namespace

bool sameBytes(const JudgedFile& ours, const JudgedFile& theirs)
{
    if (!ours.taken() || !theirs.taken() || ours.info.st_size != theirs.info.st_size)
        return false;
    std::vector<char> one(1 << 16), other(1 << 16);
    for (off_t at = 0; at < ours.info.st_size;) {
        const size_t want = size_t(std::min<off_t>(ours.info.st_size - at, off_t(one.size())));
        // A file cut shorter meanwhile no longer holds the bytes judged.
        if (!readFully(ours.file.fd(), one.data(), want, at) || !readFully(theirs.file.fd(), other.data(), want, at)
            || std::memcmp(one.data(), other.data(), want) != 0)
            return false;
        at += off_t(want);
    }
    return true;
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
