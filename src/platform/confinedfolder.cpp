#include "platform/confinedfolder.h"

#include "platform/safefile.h"
#include "platform/shownname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> walkOnlyForTests{false};
// Set once the kernel has said it has no openat2 (it then has none for the whole run).
std::atomic<bool> noOpenat2{false};

int closeKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The parts of a name below the folder, or nothing when it is empty, absolute or has an
// empty, "." or ".." part: such a name is never looked up at all.
QList<QByteArray> partsOf(const QString& relative)
{
    const QList<QByteArray> parts = QFile::encodeName(relative).split('/');
    for (const QByteArray& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return {};
    return parts;
}

// What stands at the name in the folder is a symbolic link.
bool isLinkIn(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Opens the name below `root` one part at a time, with no link followed at any part: the way
// where the kernel has no openat2 (an older kernel; the fallback is the same on every file
// system). The file descriptor, or -1 with errno.
int walk(int root, const QList<QByteArray>& parts, int flags)
{
    int folder = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(folder, parts[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOTDIR && isLinkIn(folder, parts[i]))
            errno = ELOOP;
        if (folder != root)
            closeKeepingErrno(folder);
        if (next < 0)
            return -1;
        folder = next;
    }
    const int fd = ::openat(folder, parts.last().constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR && isLinkIn(folder, parts.last()))
        errno = ELOOP;
    if (folder != root)
        closeKeepingErrno(folder);
    return fd;
}

// As many links as the kernel follows on one path; one more is a loop (ELOOP).
constexpr int MaxLinksOnTheWay = 40;

std::function<void(const QByteArray&)>& madeFolderHook()
{
    static std::function<void(const QByteArray&)> hook;
    return hook;
}

// The non-empty parts of a path other than ".", in order (".." kept: it climbs from where the
// way has led, as the kernel takes it).
QList<QByteArray> partsOfPath(const QByteArray& path)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    return parts;
}

// The target of the link that stands at the name in the folder, when it is this user's own
// or the system's: read through a handle on the link itself, so the link judged is the link
// followed. ELOOP for a link of anybody else's; ENOTDIR for anything else that is no folder;
// EAGAIN when a folder stands there now (it was swapped back meanwhile: look again).
int ownLinkTarget(int folder, const QByteArray& name, QByteArray& target)
{
    const int link = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0)
        return errno;
    const FileHandle held(link);
    struct stat info {};
    if (::fstat(link, &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EAGAIN;
    if (!S_ISLNK(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return ELOOP;
    char bytes[PATH_MAX + 1];
    const ssize_t length = ::readlinkat(link, "", bytes, PATH_MAX);
    if (length < 0)
        return errno;
    if (length == 0)
        return ENOENT;
    target = QByteArray(bytes, length);
    return 0;
}

// Opens a shared folder by its path, walking from "/" one part at a time through handles. A
// symbolic link anywhere on the way, the folder's own name included, is followed only when it
// is this user's own or the system's: another user who can write to a folder on the way (a
// shared drive's folder above the share, or the one that holds it) could otherwise swap a
// folder for a link to a folder of this user's, and every write below the share would land
// there. A link's target is walked by the same rule, a relative one from the folder that holds
// the link. A folder that the system mounts when it is first entered is entered as a folder,
// so that it is mounted. With `make`, a folder missing on the way is made in the folder the
// walk has reached, so that it is made only where the folder opened would lie.
int openRoot(const QString& path, bool make)
{
    QList<QByteArray> parts = partsOfPath(QFile::encodeName(QDir::cleanPath(path)));
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int links = 0;
    int made = 0; // folders made on the way (or found made by another): a bound, should one keep vanishing
    while (folder >= 0 && !parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            ::close(folder);
            folder = next;
            continue;
        }
        int error = errno;
        if (error == ENOENT && make && made < MaxLinksOnTheWay) {
            // Made, or made by another meanwhile: either way it is looked at as any other part.
            if (::mkdirat(folder, part.constData(), 0777) == 0 || errno == EEXIST) {
                if (const auto& hook = madeFolderHook())
                    hook(part);
                ++made;
                parts.prepend(part);
                continue;
            }
            error = errno;
        }
        QByteArray target;
        if (error == ENOTDIR || error == ELOOP)
            error = ownLinkTarget(folder, part, target);
        if (error == 0 || error == EAGAIN) {
            if (++links > MaxLinksOnTheWay) {
                error = ELOOP;
            } else if (error == EAGAIN) {
                parts.prepend(part);
                continue;
            } else {
                parts = partsOfPath(target) + parts;
                if (target.startsWith('/')) {
                    ::close(folder);
                    folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                }
                continue;
            }
        }
        ::close(folder);
        errno = error;
        return -1;
    }
    return folder;
}

// The name below a folder that a path leads to when it is not spelt by the folder's own path:
// through a link of the user's to the share, another mount of it, or the plain spelling of a
// share that was named through a link. The folders on the way are looked at from the top, as
// the path names them, until one is the folder itself (same device and inode); what follows it
// is the name below, never looked at here, so no link below the folder is followed. Empty when
// the way meets none of `folders`; `which` tells which one it met first.
QString belowByIdentity(const QString& clean, const QList<struct stat>& folders, qsizetype& which)
{
    const QList<QByteArray> parts = partsOfPath(QFile::encodeName(clean));
    QByteArray way;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        way += '/' + parts[i];
        struct stat info {};
        if (::stat(way.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return QString();
        for (qsizetype f = 0; f < folders.size(); ++f)
            if (folders[f].st_dev == info.st_dev && folders[f].st_ino == info.st_ino) {
                which = f;
                return QFile::decodeName(parts.mid(i + 1).join('/'));
            }
    }
    return QString();
}

int openBeneath(int root, const QList<QByteArray>& parts, int flags)
{
    if (!walkOnlyForTests && !noOpenat2) {
        open_how how {};
        how.flags = quint64(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const QByteArray name = parts.join('/');
        const long fd = ::syscall(SYS_openat2, root, name.constData(), &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS)
            return int(fd);
        noOpenat2 = true;
    }
    return walk(root, parts, flags);
}

int linkIn2(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    return ::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0 ? 0 : errno;
}

// A new temporary file beside `name` in the folder (".<name>.~<mark><hex>"), holding the bytes,
// flushed; `keepMode` sets the mode exactly (the creation mask does not narrow a kept one).
int writeNewTemporaryIn(int folder, const QByteArray& name, const QByteArray& bytes, const char* mark, unsigned mode,
                        QByteArray& temporary, bool keepMode = false)
{
    int fd = -1;
    QByteArray made;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        made = '.' + name + ".~" + mark + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::openat(folder, made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    if (keepMode)
        ::fchmod(fd, mode_t(mode));
    if (const int error = writeFlushAndClose(fd, bytes); error != 0) {
        ::unlinkat(folder, made.constData(), 0);
        return error;
    }
    temporary = made;
    return 0;
}

} // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ConfinedFolder::ConfinedFolder(const QString& root) : ConfinedFolder(root, false) {}

ConfinedFolder::ConfinedFolder(const QString& root, bool make)
{
    m_path = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    if (!m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
    const int fd = openRoot(m_path, make);
    if (fd < 0)
        m_openError = errno;
    else
        m_root = FileHandle(fd);
}

ConfinedFolder ConfinedFolder::made(const QString& root)
{
    return ConfinedFolder(root, true);
}

QString ConfinedFolder::relativeName(const QString& path) const
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (clean.startsWith(m_path))
        return clean.mid(m_path.size());
    struct stat root {};
    if (!isOpen() || ::fstat(m_root.fd(), &root) != 0)
        return QString();
    qsizetype which = 0;
    return belowByIdentity(clean, {root}, which);
}

int ConfinedFolder::open(const QString& relative, int flags, FileHandle& file) const
{
    if (!isOpen())
        return m_openError != 0 ? m_openError : ENOENT;
    const QList<QByteArray> parts = relative == QLatin1String(".") ? QList<QByteArray>{"."} : partsOf(relative);
    if (parts.isEmpty())
        return EXDEV;
    const int fd = openBeneath(m_root.fd(), parts, flags);
    if (fd < 0)
        return errno;
    file = FileHandle(fd);
    return 0;
}

namespace {

// Takes a file opened without waiting (O_NONBLOCK) for reading when it is a regular file (a
// folder gives EISDIR, anything else EINVAL, as a write refuses it), and lets its reads wait
// for the disk again.
int takeRegularFile(FileHandle& opened, FileHandle& file)
{
    struct stat info {};
    if (::fstat(opened.fd(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (const int flags = ::fcntl(opened.fd(), F_GETFL); flags < 0 || ::fcntl(opened.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    file = std::move(opened);
    return 0;
}

} // namespace

int ConfinedFolder::openForReading(const QString& relative, FileHandle& file) const
{
    // Opened without waiting: a named pipe that a user of the share lays at the name would
    // otherwise hold the reader until someone opens it for writing.
    FileHandle opened;
    if (const int error = open(relative, O_RDONLY | O_NONBLOCK, opened); error != 0)
        return error;
    return takeRegularFile(opened, file);
}

int ConfinedFolder::openFile(const QString& relative, int flags, FileHandle& file) const
{
    return open(relative, flags | O_NOFOLLOW, file);
}

int ConfinedFolder::readWhole(const QString& relative, qint64 limit, QByteArray& bytes, struct stat* found) const
{
    FileHandle file;
    if (const int error = openForReading(relative, file); error != 0)
        return error;
    return readWholeOpen(file.fd(), limit, bytes, found);
}

namespace {

std::function<void(qint64)>& wholeReadHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

} // namespace

void setWholeReadHook(std::function<void(qint64 size)> hook)
{
    wholeReadHook() = std::move(hook);
}

void setMadeFolderHook(std::function<void(const QByteArray& name)> hook)
{
    madeFolderHook() = std::move(hook);
}

int readWholeOpen(int fd, qint64 limit, QByteArray& bytes, struct stat* found)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    if (found)
        *found = info;
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    // Judged by its size before anything is held: a file that no writer of the program makes
    // this large (a sparse one takes no room on the disk) costs its reader nothing.
    if (info.st_size > limit)
        return EFBIG;
    if (const auto& hook = wholeReadHook())
        hook(qint64(info.st_size));
    // What it holds as it was measured: anything it grows by meanwhile is not read, so the
    // bytes never outgrow the limit. The bytes keep room at their end, as those read through
    // QFile do, so that a reader that lengthens a text in them (a posting's balance) moves what
    // follows rather than copying them whole.
    constexpr qsizetype RoomToGrow = 4096;
    QByteArray read;
    read.reserve(qsizetype(info.st_size) + RoomToGrow);
    read.resize(qsizetype(info.st_size));
    qsizetype got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, size_t(read.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        got += n;
    }
    read.truncate(got);
    bytes = read;
    return 0;
}

int ConfinedFolder::openParent(const QString& relative, FileHandle& folder, QByteArray& leaf) const
{
    // A folder that could not be opened tells why (a link of another user's on the way to it),
    // whatever the name: a path spelled otherwise than the folder has no name below it then.
    if (!isOpen())
        return m_openError != 0 ? m_openError : ENOENT;
    const QList<QByteArray> parts = partsOf(relative);
    if (parts.isEmpty())
        return EXDEV;
    leaf = parts.last();
    const qsizetype cut = relative.lastIndexOf(QLatin1Char('/'));
    return open(cut < 0 ? QStringLiteral(".") : relative.left(cut), O_RDONLY | O_DIRECTORY, folder);
}

int ConfinedFolder::openFolder(const QString& relative, FileHandle& folder) const
{
    return open(relative, O_RDONLY | O_DIRECTORY, folder);
}

int ConfinedFolder::openTwoParents(const QString& from, const QString& to, FileHandle& fromFolder, QByteArray& fromLeaf,
                                   FileHandle& toFolder, QByteArray& toLeaf) const
{
    if (const int error = openParent(from, fromFolder, fromLeaf); error != 0)
        return error;
    return openParent(to, toFolder, toLeaf);
}

int ConfinedFolder::status(const QString& relative, struct stat& info) const
{
    if (relative == QLatin1String(".")) {
        if (!isOpen())
            return m_openError != 0 ? m_openError : ENOENT;
        return ::fstat(m_root.fd(), &info) == 0 ? 0 : errno;
    }
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    return statIn(folder.fd(), leaf, info);
}

int ConfinedFolder::list(const QString& relative, QList<FolderEntry>& entries) const
{
    FileHandle folder;
    if (const int error = openFolder(relative, folder); error != 0)
        return error;
    return listIn(folder.fd(), entries);
}

int ConfinedFolder::makeFolder(const QString& relative, unsigned mode) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    return ::mkdirat(folder.fd(), leaf.constData(), mode_t(mode)) == 0 ? 0 : errno;
}

int ConfinedFolder::makeFolders(const QString& relative) const
{
    const QList<QByteArray> parts = partsOf(relative);
    if (parts.isEmpty())
        return EXDEV;
    QString done;
    for (const QByteArray& part : parts) {
        done += (done.isEmpty() ? QString() : QStringLiteral("/")) + QFile::decodeName(part);
        const int made = makeFolder(done);
        if (made == EEXIST) {
            struct stat info {};
            if (const int error = status(done, info); error != 0)
                return error;
            if (S_ISLNK(info.st_mode))
                return ELOOP;
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
        } else if (made != 0) {
            return made;
        }
    }
    return 0;
}

int ConfinedFolder::remove(const QString& relative) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    return removeIn(folder.fd(), leaf);
}

int ConfinedFolder::rename(const QString& from, const QString& to) const
{
    FileHandle a, b;
    QByteArray x, y;
    if (const int error = openTwoParents(from, to, a, x, b, y); error != 0)
        return error;
    return ::renameat(a.fd(), x.constData(), b.fd(), y.constData()) == 0 ? 0 : errno;
}

int ConfinedFolder::renameNoReplace(const QString& from, const QString& to) const
{
    FileHandle a, b;
    QByteArray x, y;
    if (const int error = openTwoParents(from, to, a, x, b, y); error != 0)
        return error;
    if (::renameat2(a.fd(), x.constData(), b.fd(), y.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse in the rename itself: a second name first, which fails
    // when the name stands, then the first name removed.
    if (const int error = linkIn2(a.fd(), x, b.fd(), y); error != 0)
        return error;
    return ::unlinkat(a.fd(), x.constData(), 0) == 0 ? 0 : errno;
}

int ConfinedFolder::exchange(const QString& one, const QString& other) const
{
    FileHandle a, b;
    QByteArray x, y;
    if (const int error = openTwoParents(one, other, a, x, b, y); error != 0)
        return error;
    return ::renameat2(a.fd(), x.constData(), b.fd(), y.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int ConfinedFolder::link(const QString& from, const QString& to) const
{
    FileHandle a, b;
    QByteArray x, y;
    if (const int error = openTwoParents(from, to, a, x, b, y); error != 0)
        return error;
    return linkIn2(a.fd(), x, b.fd(), y);
}

int ConfinedFolder::writeWhole(const QString& relative, const QByteArray& bytes, bool removeStale) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    if (removeStale)
        (void)removeStaleTemporariesIn(folder.fd(), leaf);
    QByteArray temporary;
    if (const int error = writeTemporaryIn(folder.fd(), leaf, bytes, "", temporary); error != 0)
        return error;
    if (const int error = replaceIn(folder.fd(), temporary, leaf); error != 0) {
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        return error;
    }
    syncFolderHandle(folder.fd());
    return 0;
}

int ConfinedFolder::createExclusive(const QString& relative, const QByteArray& bytes, unsigned mode,
                                    const std::function<bool()>& beforeLink) const
{
    return createExclusive(relative, bytes, mode,
                           [&beforeLink](const QString&) { return !beforeLink || beforeLink(); });
}

int ConfinedFolder::createExclusive(const QString& relative, const QByteArray& bytes, unsigned mode,
                                    const std::function<bool(const QString& temporary)>& beforeLink) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    (void)removeStaleTemporariesIn(folder.fd(), leaf);
    QByteArray temporary;
    if (const int error = writeNewTemporaryIn(folder.fd(), leaf, bytes, "", mode, temporary); error != 0)
        return error;
    const qsizetype cut = relative.lastIndexOf(QLatin1Char('/'));
    if (beforeLink && !beforeLink((cut < 0 ? QString() : relative.left(cut + 1)) + QFile::decodeName(temporary))) {
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        return ECANCELED;
    }
    int error = linkIn(folder.fd(), temporary, leaf);
    if (error != 0 && !hardLinksUnsupported(error)) {
        // A network file system that lost the server's first answer reports the retried
        // call's failure ("exists") although the name was made: the temporary file's link
        // count tells, as it does for a file created by its path.
        struct stat info {};
        if (::fstatat(folder.fd(), temporary.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_nlink == 2)
            error = 0;
    }
    ::unlinkat(folder.fd(), temporary.constData(), 0);
    if (error == 0 || !hardLinksUnsupported(error))
        return error;
    // Where no hard link can be made, the file is created exclusively and written at once;
    // O_EXCL never follows a link at the name.
    const int fd = ::openat(folder.fd(), leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode_t(mode));
    if (fd < 0)
        return errno;
    error = writeFlushAndClose(fd, bytes);
    if (error != 0)
        ::unlinkat(folder.fd(), leaf.constData(), 0); // a half-written file must not stand as a taken lock
    return error;
}

int ConfinedFolder::writeFenced(const QString& relative, const QByteArray& bytes,
                                const std::function<int()>& lastCheck) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    QByteArray replacement;
    if (const int error = writeReplacementIn(folder.fd(), leaf, bytes, replacement, true); error != 0)
        return error;
    int error = lastCheck ? lastCheck() : 0;
    if (error == 0)
        error = replaceIn(folder.fd(), replacement, leaf);
    if (error != 0) {
        (void)removeIn(folder.fd(), replacement);
        return error;
    }
    syncFolderHandle(folder.fd());
    return 0;
}

int ConfinedFolder::removeTree(const QString& relative) const
{
    FileHandle folder;
    QByteArray leaf;
    if (const int error = openParent(relative, folder, leaf); error != 0)
        return error;
    struct stat info {};
    if (const int error = statIn(folder.fd(), leaf, info); error != 0)
        return error;
    if (!S_ISDIR(info.st_mode))
        return removeIn(folder.fd(), leaf); // a file, or a link: the name alone goes
    // Taken aside first: whatever is put at the name from now on is not removed.
    QByteArray aside;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        aside = '.' + leaf + ".~r" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        error = ::renameat2(folder.fd(), leaf.constData(), folder.fd(), aside.constData(), RENAME_NOREPLACE) == 0
            ? 0 : errno;
        if (error == EINVAL || error == ENOSYS) {
            struct stat there {};
            error = statIn(folder.fd(), aside, there) == 0 ? EEXIST
                : (::renameat(folder.fd(), leaf.constData(), folder.fd(), aside.constData()) == 0 ? 0 : errno);
        }
    }
    if (error != 0)
        return error;
    return removeTreeIn(folder.fd(), aside);
}

QString ConfinedFolder::failure(const QString& path, const QString& done, int error)
{
    switch (error) {
    case ELOOP:
        return QStringLiteral("The file \"%1\" could not be %2: it is a symbolic link, or one stands in its path, "
                              "and in a shared folder Quorvane follows none.").arg(shownName(path), done);
    case EXDEV:
        return QStringLiteral("The file \"%1\" could not be %2: it lies outside its folder.").arg(shownName(path), done);
    default:
        return QStringLiteral("The file \"%1\" could not be %2: %3.")
            .arg(shownName(path), done, QString::fromLocal8Bit(std::strerror(error)));
    }
}

void ConfinedFolder::setWalkOnly(bool walkOnly)
{
    walkOnlyForTests = walkOnly;
}

int statIn(int folder, const QByteArray& name, struct stat& info)
{
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int writeTemporaryIn(int folder, const QByteArray& name, const QByteArray& bytes, const char* mark,
                     QByteArray& temporary)
{
    struct stat old {};
    const int found = statIn(folder, name, old);
    if (found != 0 && found != ENOENT)
        return found;
    const bool exists = found == 0;
    if (exists) {
        if (S_ISLNK(old.st_mode))
            return ELOOP;
        if (!S_ISREG(old.st_mode))
            return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        // A file that may not be written to stays as it is.
        if (::faccessat(folder, name.constData(), W_OK, 0) != 0)
            return errno;
    }
    // With the permissions of the file it replaces.
    return writeNewTemporaryIn(folder, name, bytes, mark, exists ? unsigned(old.st_mode & 07777) : 0666u, temporary,
                               exists);
}

int writeReplacementIn(int folder, const QByteArray& name, const QByteArray& bytes, QByteArray& replacement,
                       bool fenced)
{
    return writeTemporaryIn(folder, name, bytes, fenced ? "l" : "p", replacement);
}

int replaceIn(int folder, const QByteArray& from, const QByteArray& to)
{
    if (isLinkIn(folder, to))
        return ELOOP;
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

int removeIn(int folder, const QByteArray& name)
{
    return ::unlinkat(folder, name.constData(), 0) == 0 ? 0 : errno;
}

int linkIn(int folder, const QByteArray& from, const QByteArray& to)
{
    return linkIn2(folder, from, folder, to);
}

FolderListing::FolderListing(int folder) : m_folder(folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        m_error = errno;
        return;
    }
    m_listing = ::fdopendir(listed);
    if (!m_listing) {
        m_error = errno;
        ::close(listed);
    }
}

FolderListing::~FolderListing()
{
    if (m_listing)
        ::closedir(m_listing);
}

bool FolderListing::next(FolderEntry& entry)
{
    if (!m_listing)
        return false;
    errno = 0;
    while (const dirent* found = ::readdir(m_listing)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        entry.name = found->d_name;
        entry.folder = found->d_type == DT_DIR;
        if (found->d_type == DT_UNKNOWN) {
            struct stat info {};
            entry.folder = ::fstatat(m_folder, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        return true;
    }
    m_error = errno;
    ::closedir(m_listing);
    m_listing = nullptr;
    return false;
}

int listIn(int folder, QList<FolderEntry>& entries)
{
    entries.clear();
    FolderListing listing(folder);
    for (FolderEntry entry; listing.next(entry);)
        entries.append(entry);
    return listing.error();
}

namespace {

std::function<void(int, const QByteArray&)>& treeRemovalHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

} // namespace

void setTreeRemovalHook(std::function<void(int folder, const QByteArray& name)> hook)
{
    treeRemovalHook() = std::move(hook);
}

int removeTreeIn(int folder, const QByteArray& name)
{
    if (treeRemovalHook())
        treeRemovalHook()(folder, name);
    // Entered only as a folder: what stands there now as a link (or a file) is removed as such.
    const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            return removeIn(folder, name);
        return errno;
    }
    QList<FolderEntry> entries;
    int error = listIn(below, entries);
    for (const FolderEntry& entry : entries) {
        const int removed = entry.folder ? removeTreeIn(below, entry.name) : removeIn(below, entry.name);
        if (removed != 0 && removed != ENOENT && error == 0)
            error = removed;
    }
    ::close(below);
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0 && error == 0)
        error = errno;
    return error;
}

int removeStaleTemporariesIn(int folder, const QByteArray& name)
{
    QList<FolderEntry> entries;
    if (listIn(folder, entries) != 0)
        return 0;
    const std::time_t now = std::time(nullptr);
    const QString target = QFile::decodeName(name);
    // Looked up only once a temporary file stands there: it reads the mount table, and most
    // writes find none.
    std::optional<qint64> maxAge;
    int removed = 0;
    for (const FolderEntry& entry : entries) {
        if (entry.folder || !isTemporaryFileOf(QFile::decodeName(entry.name), target))
            continue;
        if (!maxAge)
            maxAge = staleTemporaryFileAge(folder);
        struct stat info {};
        if (statIn(folder, entry.name, info) == 0 && S_ISREG(info.st_mode)
            && qint64(info.st_mtime) <= qint64(now) - *maxAge && removeIn(folder, entry.name) == 0)
            ++removed;
    }
    return removed;
}

void syncFolderHandle(int folder)
{
    ::fsync(folder);
}

namespace {

thread_local ConfinedReads* innermostReads = nullptr;

} // namespace

ConfinedReads::ConfinedReads(const QString& folder) : m_folder(folder), m_outer(innermostReads)
{
    innermostReads = this;
}

ConfinedReads::~ConfinedReads()
{
    innermostReads = m_outer;
}

bool ConfinedReads::read(const QString& path, qint64 limit, QByteArray& bytes, int& error, struct stat& found)
{
    if (!innermostReads)
        return false;
    const ConfinedFolder& folder = innermostReads->m_folder;
    const QString below = folder.relativeName(path);
    if (below.isEmpty())
        return false;
    error = folder.readWhole(below, limit, bytes, &found);
    return true;
}

namespace {

std::mutex sharedMutex;

// Each owner's folders, clean and absolute, each with a trailing "/".
std::map<const void*, QStringList>& shared()
{
    static std::map<const void*, QStringList> folders;
    return folders;
}

} // namespace

void addSharedFolders(const QStringList& folders, const void* owner)
{
    const std::lock_guard guard(sharedMutex);
    QStringList& known = shared()[owner];
    for (const QString& folder : folders) {
        // A name that is no absolute path (empty, or a damaged settings line) names no folder
        // of the network; taken from the working folder it would confine whatever lies there.
        if (!QDir::isAbsolutePath(folder))
            continue;
        QString root = QDir::cleanPath(folder);
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (!known.contains(root))
            known << root;
    }
}

void dropSharedFolders(const void* owner)
{
    const std::lock_guard guard(sharedMutex);
    shared().erase(owner);
}

QString sharedFolderOf(const QString& path)
{
    QStringList folders;
    {
        const std::lock_guard guard(sharedMutex);
        for (const auto& [owner, known] : shared())
            folders += known;
    }
    if (folders.isEmpty() || path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString found;
    for (const QString& root : folders)
        // The innermost folder that holds it, when shares lie one inside another.
        if (clean.startsWith(root) && clean.size() > root.size() && root.size() > found.size())
            found = root;
    if (!found.isEmpty())
        return found;
    // Spelt otherwise, the path may still lead into a share: the first shared folder on its way.
    QStringList reached;
    QList<struct stat> identities;
    for (const QString& root : folders) {
        struct stat info {};
        if (::stat(QFile::encodeName(root).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            reached << root;
            identities << info;
        }
    }
    qsizetype which = 0;
    return !identities.isEmpty() && !belowByIdentity(clean, identities, which).isEmpty() ? reached[which] : QString();
}

int openFileForReading(const QString& path, FileHandle& file)
{
    if (const QString share = sharedFolderOf(path); !share.isEmpty()) {
        const ConfinedFolder folder(share);
        return folder.openForReading(folder.relativeName(path), file);
    }
    // Outside a share too a named pipe at the name is not waited on, and only a regular file read.
    FileHandle opened(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!opened.isOpen())
        return errno;
    return takeRegularFile(opened, file);
}

int statusOf(const QString& path, struct stat& info)
{
    if (const QString share = sharedFolderOf(path); !share.isEmpty()) {
        const ConfinedFolder folder(share);
        return folder.status(folder.relativeName(path), info);
    }
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? 0 : errno;
}

} // namespace platform

