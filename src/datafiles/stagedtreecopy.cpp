#include "datafiles/stagedtreecopy.h"

#include "platform/shownname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace datafiles {

namespace {

using platform::ConfinedFolder;
using platform::FileHandle;
using platform::FolderEntry;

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

std::atomic<bool> exchangeUnsupported{false};

// The names in a copy's work folder.
const QByteArray TreeName = "tree";   // the staging folder; after the exchange, the old tree
const QByteArray AsideName = "old";   // the old tree stepped aside, where two names cannot be exchanged
const QByteArray DoneName = "done";   // an old tree whose last files are carried: only its removal is left
const QByteArray SeenName = "seen";   // what the copy saw of the destination and put where

// The longest line of a record: the longest path the system opens, every byte of it
// percent-encoded, and the numbers before it.
constexpr qsizetype MaxManifestLineBytes = 3 * 4096 + 80;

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

const platform::FileResult Done{true, QString()};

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

// The version of a file that was seen, looked at again on any computer (each numbers the
// device of a share its own way).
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
    if (exchangeUnsupported)
        return EINVAL;
    return ::renameat2(oneFolder, one.constData(), otherFolder, other.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// Renames only when nothing stands at `to`: a file, and a folder too, is never put over
// anything. Where the file system cannot refuse in the rename itself, a file gets a second
// name first (which fails when the name stands) and loses the first; a folder is renamed
// when nothing stands at the name.
int renameNoReplaceAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (!exchangeUnsupported) {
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

// What a tree holds: every entry by its path relative to the tree, with the file's stamp.
struct Seen {
    bool folder = false;
    FileStamp stamp;
};
using TreeState = std::map<QByteArray, Seen>;

void readTree(int folder, const QByteArray& relative, TreeState& state)
{
    QList<FolderEntry> entries;
    if (platform::listIn(folder, entries) != 0)
        return;
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        struct stat info {};
        if (platform::statIn(folder, entry.name, info) != 0)
            continue; // gone meanwhile
        state[path] = {S_ISDIR(info.st_mode), stampOf(info)};
        if (S_ISDIR(info.st_mode)) {
            const FileHandle sub(openSub(folder, entry.name));
            if (sub.isOpen())
                readTree(sub.fd(), path, state);
        }
    }
}

// What the new tree holds at a file's path, as the copy put it there.
struct Placed {
    quint64 inode = 0;
    bool fromDestination = false; // the destination's own file, not one of the source
};

// What a copy saw of the destination at its last look, and what it put where in the new
// tree, as it writes it into its work folder before the exchange: whoever settles the old
// tree later tells by it what was saved there after that look. (The staging folder, should
// the exchange never have been made, holds nothing but what it names.)
struct Manifest {
    TreeState seen;
    std::map<QByteArray, Placed> placed;

    QByteArray encode() const;
};

const QByteArray ManifestMark = QByteArrayLiteral("Quorvane staged copy 1");

QByteArray Manifest::encode() const
{
    QByteArray out = ManifestMark + '\n';
    for (const auto& [path, entry] : seen)
        out += "s " + QByteArray(entry.folder ? "d " : "f ") + QByteArray::number(entry.stamp.inode) + ' '
            + QByteArray::number(entry.stamp.size) + ' ' + QByteArray::number(entry.stamp.modifiedNs) + ' '
            + path.toPercentEncoding() + '\n';
    for (const auto& [path, entry] : placed)
        out += "p " + QByteArray::number(entry.inode) + (entry.fromDestination ? " 1 " : " 0 ") + path.toPercentEncoding()
            + '\n';
    return out + "end\n";
}

// Reads a record line by line as a copy wrote it: its mark, its entries, "end". Every entry
// goes straight into the record; a placed file's path shares the text of the same path seen.
class ManifestDecoder {
public:
    // False when the line is none a copy writes there.
    bool line(std::string_view text);
    // The record, when it ended as a copy ends it.
    std::optional<Manifest> finish()
    {
        if (m_state != State::Ended)
            return std::nullopt;
        return std::move(m_manifest);
    }
    qint64 entries() const { return m_entries; }

private:
    template <typename Number>
    static bool number(std::string_view field, Number& value)
    {
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        return !field.empty() && error == std::errc() && stop == end;
    }
    static QByteArray pathOf(std::string_view field)
    {
        return QByteArray::fromPercentEncoding(QByteArray::fromRawData(field.data(), qsizetype(field.size())));
    }

    enum class State { Mark, Entries, Ended };
    State m_state = State::Mark;
    Manifest m_manifest;
    qint64 m_entries = 0;
};

bool ManifestDecoder::line(std::string_view text)
{
    switch (m_state) {
    case State::Mark:
        m_state = State::Entries;
        return text == std::string_view(ManifestMark.constData(), size_t(ManifestMark.size()));
    case State::Ended:
        return false;
    case State::Entries:
        break;
    }
    if (text == "end") {
        m_state = State::Ended;
        return true;
    }
    ++m_entries;
    std::string_view fields[7];
    size_t count = 0;
    for (size_t from = 0; count < 7;) {
        const size_t blank = text.find(' ', from);
        fields[count++] = text.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
        if (blank == std::string_view::npos)
            break;
        from = blank + 1;
    }
    if (count == 6 && fields[0] == "s" && (fields[1] == "d" || fields[1] == "f")) {
        Seen entry{fields[1] == "d", {}};
        if (!number(fields[2], entry.stamp.inode) || !number(fields[3], entry.stamp.size)
            || !number(fields[4], entry.stamp.modifiedNs))
            return false;
        m_manifest.seen.insert_or_assign(m_manifest.seen.end(), pathOf(fields[5]), entry);
        return true;
    }
    if (count == 4 && fields[0] == "p" && (fields[2] == "0" || fields[2] == "1")) {
        Placed entry{0, fields[2] == "1"};
        if (!number(fields[1], entry.inode))
            return false;
        QByteArray path = pathOf(fields[3]);
        if (const auto seen = m_manifest.seen.find(path); seen != m_manifest.seen.end())
            path = seen->first;
        m_manifest.placed.insert_or_assign(m_manifest.placed.end(), std::move(path), entry);
        return true;
    }
    return false;
}

// Hands each line of an open file (without its line end) to `line`, reading at most `limit`
// bytes, a piece at a time: no more than one piece and one line is held. False when `line`
// refuses one, when a line is longer than any record holds, when the file cannot be read, or
// when bytes follow its last line end.
template <typename Line>
bool eachLine(int fd, qint64 limit, Line&& line)
{
    std::vector<char> piece(1 << 16);
    QByteArray pending;
    for (qint64 left = limit; left > 0;) {
        const ssize_t n = ::read(fd, piece.data(), size_t(std::min<qint64>(left, qint64(piece.size()))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        left -= n;
        for (const char *at = piece.data(), *end = at + n; at < end;) {
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            const char* upTo = stop ? stop : end;
            if (pending.size() + (upTo - at) > MaxManifestLineBytes)
                return false;
            std::string_view text(at, size_t(upTo - at));
            if (!pending.isEmpty() || !stop) { // a line begun in an earlier piece, or going on in the next
                pending.append(at, upTo - at);
                text = std::string_view(pending.constData(), size_t(pending.size()));
            }
            if (!stop)
                break;
            if (!line(text))
                return false;
            pending.clear();
            at = stop + 1;
        }
    }
    return pending.isEmpty();
}

// How the record of a copy that no longer works in its work folder was read.
enum class ManifestRead {
    Read,
    Missing,
    Unreadable,    // damaged, or not a file: settled as if the copy had looked at nothing
    BeyondAnyCopy, // larger than any copy writes: it is not read
    OverBudget,    // more than is left to read in this settling: not read now
};

// How much of the dead copies' records one settling (a taking of the posting lock, or a copy
// at its start) reads, in bytes: as much as one record may hold. Reading a record, holding its
// entries and settling by them is what settling a dead copy costs, all of it in proportion to
// the record's bytes; and anybody who can write to the share can lay any number of work
// folders, each with a record (or one record linked into all of them), one folder and one link
// each. Whatever they lay, a settling costs no more than one record of the largest size does;
// a record that does not fit in what is left stays, with its work folder, for a later settling.
// (A budget of time would settle less on a busy computer and a different amount on each.)
struct RecordBudget {
    qint64 bytesLeft = StagedTreeCopy::MaxRecordBytes;
};

// Reads a record through the share. Its size is told before any of it is read, and its lines
// are counted before any of them is held: a record beyond what any copy writes costs its
// reader no more than one read through it. A record within those limits is read only when the
// budget has its size left, which it then spends.
ManifestRead readManifest(const ConfinedFolder& share, const QString& relative, Manifest& manifest,
                          RecordBudget& budget)
{
    FileHandle file;
    if (const int opened = share.openForReading(relative, file); opened != 0)
        return opened == ENOENT || opened == ENOTDIR ? ManifestRead::Missing : ManifestRead::Unreadable;
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        return ManifestRead::Unreadable;
    if (info.st_size > StagedTreeCopy::MaxRecordBytes)
        return ManifestRead::BeyondAnyCopy;
    if (info.st_size > budget.bytesLeft)
        return ManifestRead::OverBudget;
    budget.bytesLeft -= info.st_size;
    // Its mark and its end are no entries. (Only what it held as measured is read.)
    constexpr qint64 MostLines = StagedTreeCopy::MaxRecordEntries + 2;
    qint64 lines = 0;
    (void)eachLine(file.fd(), info.st_size, [&lines](std::string_view) { return ++lines <= MostLines; });
    if (lines > MostLines)
        return ManifestRead::BeyondAnyCopy;
    reach(TreeCopyStep::RecordCounted);
    if (::lseek(file.fd(), 0, SEEK_SET) != 0)
        return ManifestRead::Unreadable;
    // Rewritten in place meanwhile, it is judged again as it is read.
    ManifestDecoder decoder;
    const bool whole = eachLine(file.fd(), info.st_size, [&decoder](std::string_view line) {
        return decoder.line(line) && decoder.entries() <= StagedTreeCopy::MaxRecordEntries;
    });
    if (decoder.entries() > StagedTreeCopy::MaxRecordEntries)
        return ManifestRead::BeyondAnyCopy;
    std::optional<Manifest> read = whole ? decoder.finish() : std::nullopt;
    if (!read)
        return ManifestRead::Unreadable;
    manifest = std::move(*read);
    return ManifestRead::Read;
}

// How the settling of an old tree went.
struct SettleOutcome {
    bool revoked = false;   // the old tree was taken over by another: it settles the rest
    int error = 0;          // what stopped it, at errorPath (below the share)
    QString errorPath;
    QStringList kept;       // files kept aside, by their paths below the tree
    bool settled = false;   // nothing is left of the old tree
    QByteArray tree;        // the old tree's name in the work folder, as it is now
};

// Settles the old tree a copy put aside by its exchange: every file saved into it after the
// copy's last look is carried into the new tree where that replaces nothing but the copy's
// own file, and kept aside otherwise; every file removed from it in that time is taken out of
// the new tree where the copy's link to it still stands; then, and only then, the old tree
// is removed, file by file as each is judged to be one that the new tree holds or that the
// copy replaced on purpose. Every step goes through handles on the share; what it carries
// only ever moves, so a settler that stops half way, or two at once, lose nothing.
class Settler {
public:
    Settler(const ConfinedFolder& share, const QString& work, const QByteArray& tree, const QString& live,
            const QString& kept, const Manifest& manifest, const std::function<bool(const QString&)>& leftOut)
        : m_share(share), m_work(work), m_tree(tree), m_live(live), m_kept(kept), m_manifest(manifest),
          m_leftOut(leftOut)
    {
    }

    SettleOutcome run();

private:
    void settle();
    QString inTree(const QByteArray& path) const
    {
        return join(m_work + QLatin1Char('/') + QFile::decodeName(m_tree), QFile::decodeName(path));
    }
    QString inLive(const QByteArray& path) const { return join(m_live, QFile::decodeName(path)); }
    bool isLeftOut(const QByteArray& path) const
    {
        return m_leftOut && !path.contains('/') && m_leftOut(QFile::decodeName(path));
    }
    bool disposable(const QByteArray& path, const struct stat& info) const;
    void carryPass(int folder, const QByteArray& relative);
    void carryDeletions();
    bool finishPass(int folder, const QByteArray& relative);
    void carryOne(int folder, const QByteArray& name, const QByteArray& path);
    int replaceWithoutExchange(int folder, const QByteArray& name, int into, const QByteArray& leaf, quint64 placed);
    void keep(int folder, const QByteArray& name, const QByteArray& path);
    void fail(int error, const QString& path)
    {
        if (m_outcome.error == 0) {
            m_outcome.error = error;
            m_outcome.errorPath = path;
        }
    }

    const ConfinedFolder& m_share;
    QString m_work;    // the work folder, below the share
    QByteArray m_tree; // the old tree's name in it
    QString m_live;    // the new tree, below the share
    QString m_kept;    // where files that cannot be carried are kept, below the share
    const Manifest& m_manifest;
    std::function<bool(const QString&)> m_leftOut;
    SettleOutcome m_outcome;
};

SettleOutcome Settler::run()
{
    settle();
    m_outcome.tree = m_tree;
    return m_outcome;
}

void Settler::settle()
{
    if (m_tree != DoneName) {
        FileHandle tree;
        if (const int opened = m_share.openFolder(inTree(QByteArray()), tree); opened != 0) {
            if (opened == ENOENT)
                m_outcome.revoked = true;
            else
                fail(opened, inTree(QByteArray()));
            return;
        }
        carryPass(tree.fd(), QByteArray());
        if (m_outcome.revoked || m_outcome.error != 0)
            return;
        carryDeletions();
        // Every file saved in the last moments is in the new tree or kept by now: the old tree
        // holds only files that are no one's any more, and whoever takes it over from here on
        // only removes them. Done by its name, so that it fails once a holder of the lock took
        // the work folder over: that holder settles the tree then.
        FileHandle work;
        int committed = m_share.openFolder(m_work, work);
        if (committed == 0)
            committed = renameNoReplaceAt(work.fd(), m_tree, work.fd(), DoneName);
        if (committed != 0) {
            if (committed == ENOENT)
                m_outcome.revoked = true;
            else
                fail(committed, inTree(QByteArray()));
            return;
        }
        m_tree = DoneName;
    }
    FileHandle work;
    if (const int opened = m_share.openFolder(m_work, work); opened != 0) {
        if (opened == ENOENT)
            m_outcome.revoked = true;
        else
            fail(opened, m_work);
        return;
    }
    const FileHandle done(openSub(work.fd(), DoneName));
    if (!done.isOpen()) {
        if (errno == ENOENT)
            m_outcome.settled = true; // removed by another already
        else
            fail(errno, inTree(QByteArray()));
        return;
    }
    if (finishPass(done.fd(), QByteArray())
        && (::unlinkat(work.fd(), DoneName.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT))
        m_outcome.settled = true;
    else
        fail(ENOTEMPTY, inTree(QByteArray()));
    return;
}

// A file of the old tree that no one needs any more: the version the copy saw at its last look
// (linked into the new tree, or replaced by the source's on purpose), the copy's own file
// swapped out by a carry, or the very file the new tree holds at its name.
bool Settler::disposable(const QByteArray& path, const struct stat& info) const
{
    const auto seen = m_manifest.seen.find(path);
    if (seen != m_manifest.seen.end() && !seen->second.folder && sameVersion(seen->second.stamp, info))
        return true;
    const auto placed = m_manifest.placed.find(path);
    if (placed != m_manifest.placed.end() && placed->second.inode == quint64(info.st_ino))
        return true;
    struct stat live {};
    return m_share.status(inLive(path), live) == 0 && live.st_ino == info.st_ino && !S_ISDIR(live.st_mode);
}

void Settler::carryPass(int folder, const QByteArray& relative)
{
    QList<FolderEntry> entries;
    if (const int listed = platform::listIn(folder, entries); listed != 0) {
        fail(listed, inTree(relative));
        return;
    }
    for (const FolderEntry& entry : entries) {
        if (m_outcome.revoked || m_outcome.error != 0)
            return;
        const QByteArray path = below(relative, entry.name);
        struct stat info {};
        if (isLeftOut(path) || platform::statIn(folder, entry.name, info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const FileHandle sub(openSub(folder, entry.name));
            if (sub.isOpen())
                carryPass(sub.fd(), path);
            continue;
        }
        if (!disposable(path, info))
            carryOne(folder, entry.name, path);
    }
}

// Files removed from the old tree after the copy's last look: where the new tree still holds
// the copy's link to the same file, that link goes back into the old tree at its name, and is
// removed with it (a file saved at the name in the new tree meanwhile is judged there too, and
// carried back).
void Settler::carryDeletions()
{
    for (const auto& [path, seen] : m_manifest.seen) {
        if (seen.folder || isLeftOut(path))
            continue;
        const auto placed = m_manifest.placed.find(path);
        if (placed == m_manifest.placed.end() || !placed->second.fromDestination
            || placed->second.inode != seen.stamp.inode)
            continue;
        struct stat gone {}, there {};
        if (m_share.status(inTree(path), gone) != ENOENT || m_share.status(inLive(path), there) != 0
            || quint64(there.st_ino) != placed->second.inode)
            continue;
        const qsizetype cut = path.lastIndexOf('/');
        if (cut > 0 && m_share.makeFolders(inTree(path.left(cut))) != 0)
            continue;
        FileHandle from, to;
        QByteArray a, b;
        if (m_share.openParent(inLive(path), from, a) != 0 || m_share.openParent(inTree(path), to, b) != 0)
            continue;
        reach(TreeCopyStep::CarryingOver);
        (void)renameNoReplaceAt(from.fd(), a, to.fd(), b);
    }
}

// The old tree's files, judged one by one: one no one needs is removed, any other (one that
// arrived since the first pass) carried or kept. Folders emptied so are removed; what keeps
// arriving is looked at again, a few times at most. True when the folder is empty.
bool Settler::finishPass(int folder, const QByteArray& relative)
{
    for (int pass = 0; pass < 3; ++pass) {
        QList<FolderEntry> entries;
        if (const int listed = platform::listIn(folder, entries); listed != 0) {
            fail(listed, inTree(relative));
            return false;
        }
        if (entries.isEmpty())
            return true;
        for (const FolderEntry& entry : entries) {
            const QByteArray path = below(relative, entry.name);
            struct stat info {};
            if (platform::statIn(folder, entry.name, info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                const FileHandle sub(openSub(folder, entry.name));
                if (sub.isOpen() && finishPass(sub.fd(), path))
                    ::unlinkat(folder, entry.name.constData(), AT_REMOVEDIR);
                continue;
            }
            if (isLeftOut(path))
                ::unlinkat(folder, entry.name.constData(), 0);
            else if (disposable(path, info)) {
                if (::unlinkat(folder, entry.name.constData(), 0) == 0)
                    reach(TreeCopyStep::OldFileRemoved);
            } else
                carryOne(folder, entry.name, path);
        }
    }
    return false;
}

// Carries one file saved in the last moments into the new tree: to a name that is free there,
// or over the copy's own file at its name, in one exchange; a later change at the name keeps
// it aside instead, as does anything that stands in its way.
void Settler::carryOne(int folder, const QByteArray& name, const QByteArray& path)
{
    const QString live = inLive(path);
    struct stat there {};
    const int found = m_share.status(live, there);
    const auto placed = m_manifest.placed.find(path);
    if (found == ENOENT) {
        // Nothing stands there: the file goes there as it is, never over anything. (One the
        // copy had put there and someone removed since comes back: removed, not lost.)
        const qsizetype cut = path.lastIndexOf('/');
        FileHandle into;
        QByteArray leaf;
        if ((cut < 0 || m_share.makeFolders(inLive(path.left(cut))) == 0) && m_share.openParent(live, into, leaf) == 0) {
            reach(TreeCopyStep::CarryingOver);
            const int moved = renameNoReplaceAt(folder, name, into.fd(), leaf);
            if (moved == 0 || moved == ENOENT) // carried, here or by another meanwhile
                return;
        }
    } else if (found == 0 && placed != m_manifest.placed.end() && quint64(there.st_ino) == placed->second.inode
               && S_ISREG(there.st_mode)) {
        FileHandle into;
        QByteArray leaf;
        if (m_share.openParent(live, into, leaf) == 0) {
            reach(TreeCopyStep::CarryingOver);
            int swapped = exchangeAt(folder, name, into.fd(), leaf);
            if (cannotExchange(swapped))
                swapped = replaceWithoutExchange(folder, name, into.fd(), leaf, placed->second.inode);
            if (swapped == 0) {
                // What came out of the new tree is the copy's own, unless a save landed at the
                // name since the look: that one goes back. What the old tree then holds at the
                // name is judged when it is removed.
                struct stat back {};
                if (platform::statIn(folder, name, back) == 0 && quint64(back.st_ino) != placed->second.inode)
                    (void)exchangeAt(folder, name, into.fd(), leaf);
                return;
            }
            if (swapped == ENOENT)
                return;
        }
    }
    keep(folder, name, path);
}

// Where two names cannot be exchanged: the later save gets a second name beside the copy's
// file, which it is renamed over once the copy's file is seen still standing there.
int Settler::replaceWithoutExchange(int folder, const QByteArray& name, int into, const QByteArray& leaf,
                                    quint64 placed)
{
    const QByteArray step = '.' + leaf + ".~c" + randomHex();
    if (::linkat(folder, name.constData(), into, step.constData(), 0) != 0)
        return errno == ENOENT ? ENOENT : EEXIST;
    struct stat there {};
    if (platform::statIn(into, leaf, there) != 0 || quint64(there.st_ino) != placed
        || ::renameat(into, step.constData(), into, leaf.constData()) != 0) {
        ::unlinkat(into, step.constData(), 0);
        return EEXIST;
    }
    ::unlinkat(folder, name.constData(), 0); // it stands in the new tree now
    return 0;
}

// Keeps a file that cannot be carried beside the destination, at its path in the kept folder.
void Settler::keep(int folder, const QByteArray& name, const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    const QString into = cut > 0 ? join(m_kept, QFile::decodeName(path.left(cut))) : m_kept;
    FileHandle kept;
    int error = m_share.makeFolders(into);
    if (error == 0)
        error = m_share.openFolder(into, kept);
    const QByteArray leaf = cut > 0 ? path.mid(cut + 1) : path;
    for (int n = 1; error == 0; ++n) {
        const QByteArray tried = n == 1 ? leaf : leaf + " (" + QByteArray::number(n) + ')';
        const int moved = renameNoReplaceAt(folder, name, kept.fd(), tried);
        if (moved == 0) {
            m_outcome.kept << QFile::decodeName(path);
            return;
        }
        if (moved == ENOENT)
            return; // carried by another meanwhile
        if (moved != EEXIST || n == 50)
            error = moved;
    }
    fail(error, inTree(path));
}

QString hexOf(const QByteArray& workName, const QString& destinationName)
{
    return QFile::decodeName(workName).mid(destinationName.size() + 3);
}

QString keptFolderOf(const QString& folder, const QString& name, const QString& hex)
{
    return join(folder, name + QStringLiteral(" kept ") + hex);
}

// The sentence that tells the user which files saved in a copy's last moments were kept aside,
// and where: up to three are named (by their paths below the tree), the rest counted. `lead`
// opens it and names the data folder that "it" stands for.
QString keptSentence(const QString& lead, const QStringList& kept, const QString& keptFolder)
{
    QStringList named = kept.mid(0, 3);
    for (QString& path : named)
        path = QLatin1Char('"') + platform::shownName(path) + QLatin1Char('"');
    if (kept.size() > named.size())
        named << QStringLiteral("%1 more").arg(kept.size() - named.size());
    return QStringLiteral("%1 %2 saved into it while the copy was being made could not be put into the copy without "
                          "replacing a later change: %3 kept in \"%4\" (%5).")
        .arg(lead, kept.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(kept.size()),
             kept.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"), platform::shownName(keptFolder),
             named.join(QStringLiteral(", ")));
}

// Keeps the old tree of a dead copy whose record is beyond any copy's whole, as it is, beside
// the destination: at the name a settling keeps files under, or a free one beside it. Returns
// that name below the share; "" when none could be taken (the tree stays where it is).
QString keepWhole(int work, const QByteArray& tree, int parent, const QString& folder, const QString& kept)
{
    for (int n = 1; n <= 50; ++n) {
        const QString tried = n == 1 ? kept : kept + QStringLiteral(" (%1)").arg(n);
        const QByteArray leaf = QFile::encodeName(tried.mid(folder.isEmpty() ? 0 : folder.size() + 1));
        const int moved = renameNoReplaceAt(work, tree, parent, leaf);
        if (moved == 0)
            return tried;
        if (moved != EEXIST && moved != ENOTEMPTY)
            break;
    }
    return QString();
}

// Settles a work folder that a copy left beside the destination and no longer works in (it
// died, or stopped and lost its lock): taken aside to a name of this holder's own first, and
// its tree renamed, so that the copy, should it wake, finds neither and puts nothing in place;
// a tree that never took the destination's place is removed, an old tree settled. An old tree
// whose record is beyond what any copy writes is not settled by it: it is kept whole. One whose
// record no longer fits in what is left of the budget stays, taken aside, for a later settling.
// Returns the sentence for the user that names what it kept aside ("" when it kept nothing).
QString settleWork(const ConfinedFolder& share, const QString& folder, const QString& name, const QByteArray& found,
                   const std::function<bool(const QString&)>& leftOut, RecordBudget& budget)
{
    reach(TreeCopyStep::StagingFound);
    FileHandle parent;
    if (share.openFolder(folderOrSelf(folder), parent) != 0)
        return QString();
    QByteArray work;
    int taken = EEXIST;
    for (int attempt = 0; attempt < 100 && taken == EEXIST; ++attempt) {
        work = '.' + QFile::encodeName(name) + ".~" + randomHex();
        taken = renameNoReplaceAt(parent.fd(), found, parent.fd(), work);
    }
    if (taken != 0)
        return QString();
    const QString workPath = join(folder, QFile::decodeName(work));
    const FileHandle held(openSub(parent.fd(), work));
    const QString destination = join(folder, name);
    const QString kept = keptFolderOf(folder, name, hexOf(found, name));
    std::optional<SettleOutcome> outcome;
    QString keptWhole;
    if (held.isOpen()) {
        // A copy stopped right where the destination steps aside for its tree, its folders open,
        // finds the name taken: the destination is never put into a work folder taken over.
        // (One stopped right at its exchange may still make it, before this holder settles the
        // tree: that tree is then the old one, and settled as such.)
        const int fence = ::openat(held.fd(), AsideName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   0600);
        if (fence >= 0)
            ::close(fence);
        const QString record = join(workPath, QFile::decodeName(SeenName));
        const auto isFolder = [&held](const QByteArray& entry) {
            struct stat info {};
            return platform::statIn(held.fd(), entry, info) == 0 && S_ISDIR(info.st_mode);
        };
        // Which tree is the old one, and whether what its copy recorded tells how to settle it.
        QByteArray tree;
        bool recorded = true;
        struct stat seen {};
        if (isFolder(DoneName)) {
            tree = DoneName;
        } else if (isFolder(AsideName)) {
            // The destination stepped aside. When the new tree never took its place, what stands
            // there now holds none of the old one's files: they all go back, by the same rules.
            tree = AsideName;
            recorded = !isFolder(TreeName);
        } else if (isFolder(TreeName) && share.status(record, seen) != ENOENT) {
            // The copy recorded what it saw, so it may have made its exchange: the tree is the
            // old one, or the staging folder, all of whose files the record names. (One with a
            // record that cannot be read is settled as if nothing of it had been looked at:
            // nothing of it is lost.)
            tree = TreeName;
        }
        Manifest manifest;
        const ManifestRead read =
            tree.isEmpty() || !recorded ? ManifestRead::Missing : readManifest(share, record, manifest, budget);
        if (read == ManifestRead::OverBudget)
            return QString(); // grown since it was looked at: it stays, under this holder's name, for later
        if (read == ManifestRead::BeyondAnyCopy) {
            // No copy wrote it, so it tells nothing of the tree's files; and settling by it would
            // cost every holder of the lock as much as reading it.
            keptWhole = keepWhole(held.fd(), tree, parent.fd(), folder, kept);
            if (keptWhole.isEmpty())
                return QString(); // the tree stays, for the next holder
        } else if (!tree.isEmpty()) {
            outcome = Settler(share, workPath, tree, destination, kept, manifest, leftOut).run();
        }
    }
    // What this holder kept aside is told, whether or not the rest could be settled: it lies in
    // the kept folder from now on.
    QString told;
    if (!keptWhole.isEmpty())
        told = QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it saw there "
                              "is larger than any copy writes: the files it left are kept as they were in \"%2\".")
                   .arg(platform::shownName(share.pathOf(destination)), platform::shownName(share.pathOf(keptWhole)));
    else if (outcome && !outcome->kept.isEmpty())
        told = keptSentence(QStringLiteral("A copy into the data folder \"%1\" did not finish, and").arg(platform::shownName(share.pathOf(destination))),
                            outcome->kept, share.pathOf(kept));
    if (outcome && !outcome->settled)
        return told; // what could not be settled stays for the next holder
    reach(TreeCopyStep::StagingRemovalNext);
    (void)share.removeTree(workPath);
    return told;
}

// Settles the work folders of dead copies to `name` in `folder` (below the share), those that
// `chosen` takes (all, when it is empty), within one budget: the oldest first, by the time each
// last changed as the file system keeps it (which nobody can set back). One whose record does
// not fit in what is left is not touched, so that it keeps its place: it goes first at the next
// settling, before anything laid beside it since. Returns the sentences for the user that name
// what was kept aside ("" when nothing was).
QString settleDeadCopies(const ConfinedFolder& share, const QString& folder, const QString& name,
                         const std::function<bool(const QString&)>& leftOut,
                         const std::function<bool(const struct stat&)>& chosen = {})
{
    QList<FolderEntry> entries;
    if (share.list(folderOrSelf(folder), entries) != 0)
        return QString();
    struct Found {
        QByteArray name;
        struct stat info;
    };
    std::vector<Found> found;
    for (const FolderEntry& entry : entries) {
        struct stat info {};
        if (entry.folder && StagedTreeCopy::isStagingName(QFile::decodeName(entry.name), name)
            && share.status(join(folder, QFile::decodeName(entry.name)), info) == 0 && (!chosen || chosen(info)))
            found.push_back({entry.name, info});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.info.st_ctim.tv_sec, a.info.st_ctim.tv_nsec, a.name)
            < std::tie(b.info.st_ctim.tv_sec, b.info.st_ctim.tv_nsec, b.name);
    });
    RecordBudget budget;
    QStringList told;
    for (const Found& work : found) {
        // Not even taken aside, which would change it now: it keeps its place for the next.
        struct stat record {};
        if (share.status(join(join(folder, QFile::decodeName(work.name)), QFile::decodeName(SeenName)), record) == 0
            && S_ISREG(record.st_mode) && record.st_size <= StagedTreeCopy::MaxRecordBytes
            && record.st_size > budget.bytesLeft)
            continue;
        if (const QString kept = settleWork(share, folder, name, work.name, leftOut, budget); !kept.isEmpty())
            told << kept;
    }
    return told.join(QLatin1Char(' '));
}

QString shareFor(const QString& destination, const QString& given)
{
    if (!given.isEmpty())
        return given;
    return QDir::cleanPath(QFileInfo(destination).absoluteFilePath() + QStringLiteral("/../.."));
}

// The share's handle; its folder is made when missing, as a copy into a new place makes its
// destination's folders, each folder on the way made as the walk to it reaches it.
ConfinedFolder openShare(const QString& path)
{
    return ConfinedFolder::made(path);
}

class Copier {
public:
    Copier(const QString& source, const QString& destination, const TreeCopyOptions& options)
        : m_source(source), m_destination(destination), m_options(options),
          m_share(openShare(shareFor(destination, options.share)))
    {
    }

    platform::FileResult run();

private:
    QString shown(const QByteArray& relative) const
    {
        return m_destination + QLatin1Char('/') + QFile::decodeName(relative);
    }
    QString workPath(const QByteArray& name) const { return m_work + QLatin1Char('/') + QFile::decodeName(name); }
    platform::FileResult mirrorDestination(int from, int to, const QByteArray& relative);
    // `from` is the source folder's handle, `fromPath` its path (named in messages).
    platform::FileResult copySource(int from, const QByteArray& fromPath, int to, const QByteArray& relative);
    platform::FileResult copyOneFile(int from, const QByteArray& fromPath, int to, const QByteArray& name,
                                     const QByteArray& relative);
    bool keepsNewer(const QByteArray& relative, int from, const QByteArray& name) const;
    platform::FileResult keepChanges();
    platform::FileResult putInPlace(bool destinationExists);
    platform::FileResult settle(const QByteArray& oldTree);
    platform::FileResult takenAway() const;
    platform::FileResult takenOver() const;
    platform::FileResult leftToTheNextHolder(const QByteArray& oldTree, const QString& why) const;
    QString removeDeadStagingFolders() const;

    QString m_source;
    QString m_destination;
    const TreeCopyOptions& m_options;
    ConfinedFolder m_share;
    QString m_folder;          // the destination's folder, below the share ("" for the share itself)
    QString m_name;            // the destination's name in it
    QString m_target;          // the destination, below the share
    QString m_work;            // the copy's work folder beside the destination, below the share
    QString m_hex;             // the work folder's own part of its name
    FileHandle m_tree;         // the staging folder
    FileHandle m_old;          // the destination as it was (the old tree once exchanged)
    Manifest m_manifest;
    bool m_workNeeded = false; // the work folder holds the old tree: it is settled, never just removed
};

// The destination's own tree, linked into the staging folder: no byte of it is copied, and a
// file that cannot be linked (a file system without links) is copied instead. What each
// file was is noted, so that a change made later can be told.
platform::FileResult Copier::mirrorDestination(int from, int to, const QByteArray& relative)
{
    QList<FolderEntry> entries;
    if (const int listed = platform::listIn(from, entries); listed != 0)
        return failed(QStringLiteral("folder"), shown(relative), listed);
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        struct stat info {};
        if (entry.folder) {
            const FileHandle sub(openSub(from, entry.name));
            if (sub.isOpen()) {
                const mode_t mode = ::fstat(sub.fd(), &info) == 0 ? (info.st_mode & 07777) | S_IRWXU : 0777;
                if (::mkdirat(to, entry.name.constData(), mode) != 0)
                    return failed(QStringLiteral("folder"), shown(path), errno);
                const FileHandle made(openSub(to, entry.name));
                if (!made.isOpen())
                    return failed(QStringLiteral("folder"), shown(path), errno);
                m_manifest.seen[path] = {true, stampOf(info)};
                if (auto result = mirrorDestination(sub.fd(), made.fd(), path); !result)
                    return result;
                continue;
            }
            if (errno == ENOENT)
                continue;
            // No longer a folder (a link put in its place): linked as what it is now.
        }
        if (::linkat(from, entry.name.constData(), to, entry.name.constData(), 0) == 0
            && platform::statIn(to, entry.name, info) == 0) {
            m_manifest.seen[path] = {false, stampOf(info)};
            m_manifest.placed[path] = {quint64(info.st_ino), true};
            continue;
        }
        const int linkError = errno;
        if (platform::statIn(from, entry.name, info) == ENOENT)
            continue; // gone since it was listed: a save's temporary file, renamed meanwhile
        if (S_ISLNK(info.st_mode)) {
            // Another user's link (a link only its owner may give a second name): never
            // followed, and told as what it is. One at a temporary file's name is no document
            // and stays where it is.
            if (platform::isTemporaryFileName(QFile::decodeName(entry.name)))
                continue;
            return {false, ConfinedFolder::failure(shown(path), QStringLiteral("copied"), ELOOP)};
        }
        if (!S_ISREG(info.st_mode))
            return failed(QStringLiteral("file"), shown(path), linkError);
        struct stat copied {};
        const int in = ::openat(from, entry.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (const int error = copyOpenFile(in, to, entry.name, info.st_mode & 07777, true, &copied))
            return failed(QStringLiteral("file"), shown(path), error);
        m_manifest.seen[path] = {false, stampOf(info)};
        m_manifest.placed[path] = {quint64(copied.st_ino), true};
    }
    return Done;
}

// A file of the destination that is newer than the source's stays, unless the caller listed
// it as one to replace and it is still as it was listed.
bool Copier::keepsNewer(const QByteArray& relative, int from, const QByteArray& name) const
{
    if (!m_options.replacedNewer)
        return false;
    const auto seen = m_manifest.seen.find(relative);
    struct stat source {};
    if (seen == m_manifest.seen.end() || seen->second.folder || platform::statIn(from, name, source) != 0
        || seen->second.stamp.modifiedNs <= stampOf(source).modifiedNs)
        return false;
    const QString path = QFile::decodeName(relative);
    const auto& listed = *m_options.replacedNewer;
    return std::none_of(listed.begin(), listed.end(), [&](const NewerFile& file) {
        return file.path == path && file.stamp == seen->second.stamp;
    });
}

platform::FileResult Copier::copyOneFile(int fromFolder, const QByteArray& from, int to, const QByteArray& name,
                                         const QByteArray& relative)
{
    mode_t mode = 0666;
    struct stat old {};
    if (platform::statIn(to, name, old) == 0) {
        if (S_ISDIR(old.st_mode))
            return failed(QStringLiteral("file"), QFile::decodeName(from), EISDIR);
        // A read-only file stays as it is, as a save would leave it.
        if (S_ISREG(old.st_mode) && ::faccessat(to, name.constData(), W_OK, 0) != 0)
            return {false, QStringLiteral("The file \"%1\" could not be written (%2).")
                               .arg(platform::shownName(shown(relative)), QString::fromLocal8Bit(std::strerror(EACCES)))};
        if (!m_options.overwrite)
            return {false, QStringLiteral("The file \"%1\" already exists.").arg(platform::shownName(shown(relative)))};
        if (keepsNewer(relative, fromFolder, name))
            return Done;
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 07777;
        // The name is linked to the destination's own file: never write through it.
        if (::unlinkat(to, name.constData(), 0) != 0)
            return failed(QStringLiteral("file"), QFile::decodeName(from), errno);
    }
    struct stat copied {};
    if (const int error = copyOpenFile(openSourceFile(fromFolder, name), to, name, mode, mode != 0666, &copied))
        return failed(QStringLiteral("file"), QFile::decodeName(from), error);
    m_manifest.placed[relative] = {quint64(copied.st_ino), false};
    return Done;
}

platform::FileResult Copier::copySource(int from, const QByteArray& fromPath, int to, const QByteArray& relative)
{
    QList<FolderEntry> entries;
    if (!listFolder(from, entries))
        return failed(QStringLiteral("folder"), QFile::decodeName(fromPath), errno);
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        const QByteArray a = fromPath + '/' + entry.name;
        if (m_options.leftOut && m_options.leftOut(QFile::decodeName(path)))
            continue;
        if (entry.folder) {
            if (::mkdirat(to, entry.name.constData(), 0777) != 0) {
                struct stat info {};
                if (errno != EEXIST || platform::statIn(to, entry.name, info) != 0 || !S_ISDIR(info.st_mode))
                    return S_ISLNK(info.st_mode) ? notMade(shown(path), ELOOP)
                                                 : platform::FileResult{false, QStringLiteral("The folder \"%1\" could "
                                                                                              "not be made.")
                                                                                   .arg(platform::shownName(shown(path)))};
            }
            const FileHandle sub(openSub(to, entry.name));
            if (!sub.isOpen())
                return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(path)))};
            const FileHandle inSource(openSub(from, entry.name));
            if (!inSource.isOpen())
                return failed(QStringLiteral("folder"), QFile::decodeName(a), errno);
            if (auto result = copySource(inSource.fd(), a, sub.fd(), path); !result)
                return result;
            continue;
        }
        struct stat info {};
        if (platform::statIn(from, entry.name, info) == 0 && S_ISLNK(info.st_mode))
            continue; // links are not followed
        if (platform::isTemporaryFileName(QFile::decodeName(entry.name)))
            continue; // a save in progress or one that died is no document
        if (auto result = copyOneFile(from, a, to, entry.name, path); !result)
            return result;
        if (m_options.fileCopied)
            m_options.fileCopied();
    }
    return Done;
}

// Carries what changed in the destination since it was last looked at into the staging
// folder, which no one else writes: a file made or saved anew there is linked in its place,
// one removed there is removed here too unless the copy brought its own file of that name.
platform::FileResult Copier::keepChanges()
{
    TreeState now;
    readTree(m_old.fd(), QByteArray(), now);
    std::vector<QByteArray> leftWhereTheyAre;
    for (const auto& [path, entry] : now) {
        const auto seen = m_manifest.seen.find(path);
        if (seen != m_manifest.seen.end() && seen->second.folder == entry.folder
            && (entry.folder || seen->second.stamp == entry.stamp))
            continue;
        const qsizetype cut = path.lastIndexOf('/');
        const QByteArray parent = cut < 0 ? QByteArray() : path.left(cut);
        const QByteArray leaf = path.mid(cut + 1);
        // Parents come before what they hold in the path order: a new folder is made first.
        const FileHandle into(openBelow(m_tree.fd(), parent));
        if (!into.isOpen())
            return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(parent)))};
        struct stat there {};
        const bool exists = platform::statIn(into.fd(), leaf, there) == 0;
        if (entry.folder) {
            if ((exists && S_ISDIR(there.st_mode)) || (!exists && ::mkdirat(into.fd(), leaf.constData(), 0777) == 0))
                continue;
            return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(path)))};
        }
        if (exists && quint64(there.st_ino) == entry.stamp.inode && quint64(there.st_dev) == entry.stamp.device) {
            m_manifest.placed[path] = {entry.stamp.inode, true}; // the same file, written in place
            continue;
        }
        const FileHandle origin(openBelow(m_old.fd(), parent));
        const QByteArray step = '.' + leaf + ".~" + randomHex();
        struct stat put {};
        int error = !origin.isOpen() ? errno : (exists && S_ISDIR(there.st_mode)) ? EISDIR : 0;
        if (error == 0
            && (::linkat(origin.fd(), leaf.constData(), into.fd(), step.constData(), 0) != 0
                || platform::statIn(into.fd(), step, put) != 0)) {
            struct stat source {};
            error = platform::statIn(origin.fd(), leaf, source);
            if (error == 0)
                error = copyOpenFile(::openat(origin.fd(), leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC),
                                     into.fd(), step, source.st_mode & 07777, true, &put);
        }
        if (error == 0 && ::renameat(into.fd(), step.constData(), into.fd(), leaf.constData()) != 0)
            error = errno;
        if (error != 0) {
            ::unlinkat(into.fd(), step.constData(), 0);
            if (error == ENOENT)
                continue; // a file gone since it was looked at is no change to keep
            if (error == ELOOP && platform::isTemporaryFileName(QFile::decodeName(leaf))) {
                // As when the destination was linked: it stays where it is, and unseen, it is
                // carried back from the old tree after the exchange.
                leftWhereTheyAre.push_back(path);
                continue;
            }
            if (error == ELOOP)
                return {false, ConfinedFolder::failure(shown(path), QStringLiteral("copied"), ELOOP)};
            return failed(QStringLiteral("file"), shown(path), error);
        }
        m_manifest.placed[path] = {quint64(put.st_ino), true};
    }
    for (const auto& [path, entry] : m_manifest.seen) {
        if (entry.folder || now.count(path))
            continue;
        const auto placed = m_manifest.placed.find(path);
        if (placed == m_manifest.placed.end() || !placed->second.fromDestination)
            continue;
        const qsizetype cut = path.lastIndexOf('/');
        const FileHandle into(openBelow(m_tree.fd(), cut < 0 ? QByteArray() : path.left(cut)));
        struct stat there {};
        if (into.isOpen() && platform::statIn(into.fd(), path.mid(cut + 1), there) == 0
            && quint64(there.st_ino) == placed->second.inode)
            ::unlinkat(into.fd(), path.mid(cut + 1).constData(), 0);
        m_manifest.placed.erase(placed);
    }
    for (const QByteArray& path : leftWhereTheyAre)
        now.erase(path);
    m_manifest.seen = std::move(now);
    return Done;
}

platform::FileResult Copier::takenAway() const
{
    return {false, QStringLiteral("The data folder \"%1\" was not copied: the posting lock of its folder was taken "
                                  "over while the copy was being made, and the copy was taken away. Nothing was "
                                  "changed; please try again.").arg(platform::shownName(m_destination))};
}

platform::FileResult Copier::takenOver() const
{
    return {false, QStringLiteral("The data folder \"%1\" was copied, but the posting lock of its folder was taken over "
                                  "before the files saved into it while the copy was being made were all carried into "
                                  "the copy: whoever took the lock over carries the rest in, keeping in \"%2\" any "
                                  "that were saved again meanwhile.")
                       .arg(platform::shownName(m_destination), platform::shownName(m_share.pathOf(keptFolderOf(m_folder, m_name, m_hex))))};
}

platform::FileResult Copier::leftToTheNextHolder(const QByteArray& oldTree, const QString& why) const
{
    return {false, QStringLiteral("The data folder \"%1\" was copied, but %2 the files saved into it while the copy "
                                  "was being made were carried into the copy. They lie in \"%3\" until the next "
                                  "posting or copy into the folder carries them in, keeping in \"%4\" any that were "
                                  "saved again meanwhile.")
                       .arg(platform::shownName(m_destination), why, platform::shownName(m_share.pathOf(workPath(oldTree))),
                            platform::shownName(m_share.pathOf(keptFolderOf(m_folder, m_name, m_hex))))};
}

// The staging folder made durable at once, what changed in the destination meanwhile kept,
// what was seen and placed recorded, then the staging folder exchanged with the destination in
// one rename, that rename made durable, and what changed in the last moments carried over.
platform::FileResult Copier::putInPlace(bool destinationExists)
{
    if (::syncfs(m_tree.fd()) != 0)
        return failed(QStringLiteral("folder"), m_source, errno);
    if (destinationExists) {
        if (auto kept = keepChanges(); !kept)
            return kept;
    }
    // On the disk before the exchange: whoever finds the old tree at the staging folder's name
    // tells by it what was saved there after this look.
    if (const int written = m_share.writeWhole(workPath(SeenName), m_manifest.encode(), false); written != 0)
        return {false, ConfinedFolder::failure(m_share.pathOf(workPath(SeenName)), QStringLiteral("written"), written)};
    reach(TreeCopyStep::ChangesKept);
    if (m_options.refusedBeforeExchange) {
        if (const std::optional<QString> refusal = m_options.refusedBeforeExchange())
            return {false, *refusal};
    }
    FileHandle work, folder;
    int error = m_share.openFolder(m_work, work);
    if (error == 0)
        error = m_share.openFolder(folderOrSelf(m_folder), folder);
    if (error != 0)
        return failed(QStringLiteral("folder"), m_source, error);
    reach(TreeCopyStep::ExchangeNext);

    // A staging folder taken over by a new holder of the posting lock (this copy slept past its
    // lease) makes the exchange fail: nothing is put over what was posted since.
    const QByteArray name = QFile::encodeName(m_name);
    QByteArray oldTree = TreeName;
    if (!destinationExists) {
        error = ::renameat(work.fd(), TreeName.constData(), folder.fd(), name.constData()) == 0 ? 0 : errno;
    } else {
        error = exchangeAt(work.fd(), TreeName, folder.fd(), name);
        if (cannotExchange(error)) {
            // A file system that cannot exchange: the old tree steps aside into the work folder
            // for the new one, and comes back when the new one cannot take its place.
            error = ::renameat(folder.fd(), name.constData(), work.fd(), AsideName.constData()) == 0 ? 0 : errno;
            if (error == 0) {
                oldTree = AsideName;
                reach(TreeCopyStep::SteppedAside);
                if (::renameat(work.fd(), TreeName.constData(), folder.fd(), name.constData()) != 0) {
                    error = errno;
                    // Were it not to come back, the work folder holds the data: it stays.
                    m_workNeeded = ::renameat(work.fd(), AsideName.constData(), folder.fd(), name.constData()) != 0;
                }
            }
        }
    }
    if (error != 0)
        return failed(QStringLiteral("folder"), m_source, error);
    m_workNeeded = true;
    platform::syncFolderHandle(folder.fd());
    if (!destinationExists) {
        (void)m_share.removeTree(m_work);
        return Done;
    }
    reach(TreeCopyStep::Exchanged);
    // Carrying into the live tree is a writer's work: only while the lock is still this copy's.
    // Otherwise the old tree stays for the lock's next holder, which carries it over.
    if (m_options.refusedBeforeExchange && m_options.refusedBeforeExchange()) {
        struct stat work {};
        if (m_share.status(m_work, work) == ENOENT)
            return takenOver();
        return leftToTheNextHolder(oldTree, QStringLiteral("the posting lock of its folder was lost before"));
    }
    return settle(oldTree);
}

platform::FileResult Copier::settle(const QByteArray& oldTree)
{
    const QString kept = keptFolderOf(m_folder, m_name, m_hex);
    const SettleOutcome outcome =
        Settler(m_share, m_work, oldTree, m_target, kept, m_manifest, m_options.leftOut).run();
    if (outcome.revoked)
        return takenOver();
    if (outcome.error != 0)
        return leftToTheNextHolder(outcome.tree,
                                   QStringLiteral("\"%1\" could not be handled (%2) before all of")
                                       .arg(platform::shownName(m_share.pathOf(outcome.errorPath)),
                                            QString::fromLocal8Bit(std::strerror(outcome.error))));
    (void)m_share.removeTree(m_work);
    if (outcome.kept.isEmpty())
        return Done;
    return {false, keptSentence(QStringLiteral("The data folder \"%1\" was copied, but").arg(platform::shownName(m_destination)), outcome.kept,
                                m_share.pathOf(kept))};
}

// Staging folders of copies that died: left unchanged longer than any live copy takes. (A copy
// under the posting lock finds only what the lock's taking left for a later settling.)
QString Copier::removeDeadStagingFolders() const
{
    const qint64 age = platform::staleTemporaryFileAge(m_share, folderOrSelf(m_folder));
    const std::time_t now = std::time(nullptr);
    return settleDeadCopies(m_share, m_folder, m_name, m_options.leftOut, [age, now](const struct stat& info) {
        return qint64(now) - qint64(info.st_mtime) >= age;
    });
}

platform::FileResult Copier::run()
{
    if (!QFileInfo(m_source).isDir())
        return {false, QStringLiteral("The folder \"%1\" could not be copied.").arg(platform::shownName(m_source))};
    if (!m_share.isOpen())
        return notMade(m_destination, m_share.openError());
    m_target = m_share.relativeName(m_destination);
    if (m_target.isEmpty())
        return notMade(m_destination, EXDEV);
    const qsizetype cut = m_target.lastIndexOf(QLatin1Char('/'));
    m_folder = cut < 0 ? QString() : m_target.left(cut);
    m_name = m_target.mid(cut + 1);
    if (!m_folder.isEmpty()) {
        if (const int made = m_share.makeFolders(m_folder); made != 0)
            return notMade(m_destination, made);
    }
    struct stat info {};
    const int found = m_share.status(m_target, info);
    const bool exists = found == 0;
    if (found != 0 && found != ENOENT)
        return notMade(m_destination, found);
    if (exists && !S_ISDIR(info.st_mode))
        return notMade(m_destination, S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR);
    if (exists) {
        const QString kept = removeDeadStagingFolders();
        if (m_options.keptAside)
            *m_options.keptAside = kept;
    }

    for (int attempt = 0;; ++attempt) {
        m_hex = QString::fromLatin1(randomHex());
        m_work = join(m_folder, QLatin1Char('.') + m_name + QStringLiteral(".~") + m_hex);
        const int made = m_share.makeFolder(m_work, 0777);
        if (made == 0)
            break;
        if (made != EEXIST || attempt == 100)
            return notMade(m_destination, made);
    }
    platform::FileResult result = Done;
    int error = m_share.makeFolder(workPath(TreeName), 0777);
    if (error == 0)
        error = m_share.openFolder(workPath(TreeName), m_tree);
    if (error != 0)
        result = notMade(m_destination, error);
    if (result && exists) {
        error = m_share.openFolder(m_target, m_old);
        result = error != 0 ? failed(QStringLiteral("folder"), m_destination, error)
                            : mirrorDestination(m_old.fd(), m_tree.fd(), QByteArray());
        reach(TreeCopyStep::DestinationLinked);
    }
    if (result) {
        const FileHandle source(openSource(m_source));
        result = source.isOpen() ? copySource(source.fd(), QFile::encodeName(m_source), m_tree.fd(), QByteArray())
                                 : failed(QStringLiteral("folder"), m_source, errno);
    }
    if (result) {
        reach(TreeCopyStep::SourceCopied);
        result = putInPlace(exists);
    }
    if (m_workNeeded)
        return result; // the old tree lies in the work folder: settled by now, or left to the next holder
    // A copy whose staging folder was taken away by a new holder of the posting lock (it slept
    // past its lease) has put nothing in place: that is what it tells.
    struct stat work {};
    if (!result && m_share.status(m_work, work) == ENOENT)
        return takenAway();
    // The unfinished copy is not needed any more.
    (void)m_share.removeTree(m_work);
    return result;
}

void newerBelow(int source, int destination, const QByteArray& relative,
                const std::function<bool(const QString&)>& leftOut, std::vector<NewerFile>& found)
{
    QList<FolderEntry> entries;
    if (!listFolder(source, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        if (leftOut && leftOut(QFile::decodeName(path)))
            continue;
        if (entry.folder) {
            const FileHandle theirs(openSub(destination, entry.name));
            const FileHandle ours(openSub(source, entry.name));
            if (theirs.isOpen() && ours.isOpen())
                newerBelow(ours.fd(), theirs.fd(), path, leftOut, found);
            continue;
        }
        struct stat a {}, b {};
        if (platform::isTemporaryFileName(QFile::decodeName(entry.name)) || platform::statIn(source, entry.name, a) != 0
            || !S_ISREG(a.st_mode) || platform::statIn(destination, entry.name, b) != 0 || !S_ISREG(b.st_mode))
            continue;
        const FileStamp stamp = stampOf(b);
        if (stamp.modifiedNs <= stampOf(a).modifiedNs || sameBytes(source, entry.name, destination, entry.name))
            continue;
        found.push_back({QFile::decodeName(path), QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000), stamp});
    }
}

} // namespace

void setTreeCopyStepHook(std::function<void(TreeCopyStep)> hook)
{
    stepHook() = std::move(hook);
}

platform::FileResult StagedTreeCopy::copy(const QString& source, const QString& destination,
                                          const TreeCopyOptions& options)
{
    const QString clean = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    return Copier(source, clean, options).run();
}

std::vector<NewerFile> StagedTreeCopy::newerFiles(const QString& source, const QString& destination,
                                                  const std::function<bool(const QString&)>& leftOut,
                                                  const QString& share)
{
    std::vector<NewerFile> found;
    const QString clean = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    const ConfinedFolder folder(shareFor(clean, share));
    const QString target = folder.relativeName(clean);
    FileHandle tree;
    if (target.isEmpty() || folder.openFolder(target, tree) != 0)
        return found;
    const FileHandle ours(openSource(source));
    if (!ours.isOpen())
        return found;
    newerBelow(ours.fd(), tree.fd(), QByteArray(), leftOut, found);
    std::stable_sort(found.begin(), found.end(), [](const NewerFile& a, const NewerFile& b) {
        return a.stamp.modifiedNs > b.stamp.modifiedNs;
    });
    return found;
}

QString StagedTreeCopy::revokeStaging(const platform::ConfinedFolder& share, const QString& destination,
                                      const std::function<bool(const QString& relative)>& leftOut)
{
    if (!share.isOpen() || destination.isEmpty())
        return QString();
    const qsizetype cut = destination.lastIndexOf(QLatin1Char('/'));
    return settleDeadCopies(share, cut < 0 ? QString() : destination.left(cut), destination.mid(cut + 1), leftOut);
}

void StagedTreeCopy::setExchangeUnsupportedForTests(bool unsupported)
{
    exchangeUnsupported = unsupported;
}

bool StagedTreeCopy::isStagingName(const QString& name, const QString& destinationName)
{
    return platform::isTemporaryFileOf(name, destinationName);
}

} // namespace datafiles
