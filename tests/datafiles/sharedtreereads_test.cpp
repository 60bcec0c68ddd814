// What the host's copy of its data tree, and its question about newer files, read of a share
// that another user writes to. A named pipe, a socket or a device laid at a name they read is
// never waited on: it is left as it was found and told. A file is read no further than the bound
// of its kind and the size it had when it was opened, and a file beyond its bound is left as it
// was found and told; the copy goes on with the rest. The host runs as its own user in a process
// of its own, stopped at the exact step at which the share's other user acts (the test acts for
// that user); a watchdog ends a host that waits for good, which fails the test.

#include "datafiles/hostdatacopy.h"
#include "datafiles/stagedtreecopy.h"
#include "platform/safefile.h"
#include "support/otheruser.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using datafiles::HostDataCopy;
using datafiles::TreeCopyStep;
using datafiles::TreeFileStep;
using datafilestest::contentOf;
using testsupport::ChildAsUser;
using testsupport::UserRun;

namespace {

constexpr uid_t HostUser = 61002;  // the host, whose copy runs
constexpr uid_t ShareUser = 61001; // another user of the share
// Only a host that waits for good comes near it.
constexpr unsigned WatchdogSeconds = 120;

// The bounds the host's copy is given here: a company file's small, every other kind's larger.
constexpr qint64 CompanyBound = 64 * 1024;
constexpr qint64 OtherBound = 1024 * 1024;
qint64 boundOf(const QString& relative)
{
    return relative.endsWith(QLatin1String(".QVC")) ? CompanyBound : OtherBound;
}

// A sparse file far beyond either bound: it takes no room on the disk.
constexpr qint64 Huge = qint64(1) << 32;

enum class Kind { NamedPipe, Socket, Device, Huge };

// What a kind is told as.
QString toldAs(Kind kind, const QString& relative)
{
    switch (kind) {
    case Kind::NamedPipe:
        return QStringLiteral("is a named pipe");
    case Kind::Socket:
        return QStringLiteral("is a socket");
    case Kind::Device:
        return QStringLiteral("is a device");
    case Kind::Huge:
        break;
    }
    return QStringLiteral("holds %1 bytes, more than Quorvane ever writes into such a file (%2 at most)")
        .arg(Huge)
        .arg(boundOf(relative));
}

// Lays a file of the kind at the path, the user's own: at a name beside it first and then
// renamed over whatever stands there, as a user swaps a file of its own. Its inode.
ino_t lay(const QString& path, Kind kind, uid_t user)
{
    const QString beside = path + QStringLiteral(".laid");
    const QByteArray name = QFile::encodeName(beside);
    switch (kind) {
    case Kind::NamedPipe:
        EXPECT_EQ(::mkfifo(name.constData(), 0666), 0);
        break;
    case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        EXPECT_LT(size_t(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        break;
    }
    case Kind::Device: // what reads zeros without end
        EXPECT_EQ(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
        break;
    case Kind::Huge: {
        QFile file(beside);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("damaged") == 7 && file.resize(Huge));
        break;
    }
    }
    EXPECT_EQ(::lchown(name.constData(), user, user), 0);
    if (kind == Kind::Huge) {
        EXPECT_EQ(::chmod(name.constData(), 0644), 0); // others may read it, not write it
    }
    EXPECT_EQ(::rename(name.constData(), QFile::encodeName(path).constData()), 0);
    struct stat laid {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &laid), 0);
    return laid.st_ino;
}

// What stands at the path, not followed.
struct stat statusOf(const QString& path)
{
    struct stat info {};
    info.st_ino = 0;
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

void giveTree(const QString& root, uid_t user, mode_t folders, mode_t files)
{
    ::chown(QFile::encodeName(root).constData(), user, user);
    ::chmod(QFile::encodeName(root).constData(), folders);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        ::lchown(path.constData(), user, user);
        ::chmod(path.constData(), it.fileInfo().isDir() ? folders : files);
    }
}

// The host's own data tree and its share, which another user writes to: the host's earlier
// copy there, and a document of the share's other user that the host may read but not link
// (nor write to).
struct HostAndShare {
    QTemporaryDir top;
    QString local = top.filePath(QStringLiteral("local/RAzar"));
    QString share = top.filePath(QStringLiteral("share"));
    QString data = share + QStringLiteral("/QVNET/RAzar");

    HostAndShare()
    {
        EXPECT_TRUE(top.isValid());
        ::chmod(QFile::encodeName(top.path()).constData(), 0755);
        datafilestest::writeBytes(local + QStringLiteral("/Items/Oak.QVI"), "ours");
        datafilestest::writeBytes(local + QStringLiteral("/Contacts/Bank.QVC"), "our bank");
        datafilestest::writeBytes(local + QStringLiteral("/Contacts/Old.QVC"), "ours again");
        datafilestest::writeBytes(data + QStringLiteral("/Items/Elm.QVI"), "saved by a user");
        datafilestest::writeBytes(data + QStringLiteral("/Contacts/Old.QVC"), "the host's earlier");
        datafilestest::ageFile(data + QStringLiteral("/Contacts/Old.QVC"), 2 * 24 * 3600);
        giveTree(top.filePath(QStringLiteral("local")), HostUser, 0755, 0644);
        giveTree(share, HostUser, 0777, 0644);
        ::chown(QFile::encodeName(data + QStringLiteral("/Items/Elm.QVI")).constData(), ShareUser, ShareUser);
    }

    // The work, done as the host's user in a process of its own that stops itself at the steps
    // `atStep` and `atFile` name; `whileStopped` acts for the share's other user then, and the
    // work goes on.
    static UserRun asTheHost(const std::function<QString()>& work, const std::function<bool(TreeCopyStep)>& atStep,
                             const std::function<bool(TreeFileStep, const QString&)>& atFile,
                             const std::function<void()>& whileStopped)
    {
        ChildAsUser child(HostUser, [&] {
            ::alarm(WatchdogSeconds);
            datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
                if (atStep && atStep(step))
                    ::raise(SIGSTOP);
            });
            datafiles::setTreeFileHook([&](TreeFileStep step, const QString& relative) {
                if (atFile && atFile(step, relative))
                    ::raise(SIGSTOP);
            });
            return work();
        });
        while (child.waitUntilStopped()) {
            whileStopped();
            child.resume();
        }
        return child.wait();
    }

    // The host's copy into the share: "made" or why not, then a line with what it told beside.
    // `withoutExchange`: on a file system taken for one that cannot exchange two names.
    UserRun copyAsTheHost(const std::function<bool(TreeCopyStep)>& atStep = {},
                          const std::function<bool(TreeFileStep, const QString&)>& atFile = {},
                          const std::function<void()>& whileStopped = {}, bool withoutExchange = false) const
    {
        const QString from = local, to = data;
        return asTheHost(
            [from, to, withoutExchange] {
                datafiles::StagedTreeCopy::setExchangeUnsupportedForTests(withoutExchange);
                QString told;
                const platform::FileResult result = HostDataCopy::copy(from, to, {}, {}, &told, boundOf);
                return (result ? QStringLiteral("made") : QStringLiteral("not made: ") + result.error)
                    + QLatin1Char('\n') + told;
            },
            atStep, atFile, whileStopped);
    }

    // Beside the data folder: nothing but the data folder itself.
    QStringList besideTheDataFolder() const
    {
        return QDir(share + QStringLiteral("/QVNET")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Both runs need two users with real permissions, and a system that lets a user link only a file
// it owns or may write (else the host's copy links the other user's files, and reads none).
#define SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS()                                                                   \
    do {                                                                                                               \
        if (::geteuid() != 0)                                                                                          \
            GTEST_SKIP() << "needs two user ids: run as root";                                                         \
        if (!datafilestest::hardLinksProtected())                                                                      \
            GTEST_SKIP() << "the system lets anybody give another user's file a second name (fs.protected_hardlinks)"; \
    } while (false)

// Where a damaged file lies: in the share's data folder, or in the host's own tree.
enum class Where { Share, Host };

struct DamagedCase {
    const char* name;
    Where where;
    const char* path; // below the tree
    Kind kind;
    // The step of the copy at which it is laid (swapped in for what stood there); none: before
    // the copy.
    std::optional<TreeCopyStep> swappedAt;
    // The file system is taken for one that cannot exchange two names (as network file systems).
    bool withoutExchange = false;
};

// The host's copy with a damaged file laid in the case's place: the copy is made, the file
// stays where it was laid, untouched, and the copy tells it, naming it and what is wrong.
// What else stands at its name in the other tree stays as it was.
void copyWithADamagedFile(const DamagedCase& c)
{
    SCOPED_TRACE(c.name);
    HostAndShare t;
    const QString tree = c.where == Where::Share ? t.data : t.local;
    const QString path = tree + QLatin1Char('/') + QLatin1String(c.path);
    const QString other = (c.where == Where::Share ? t.local : t.data) + QLatin1Char('/') + QLatin1String(c.path);
    const QByteArray otherBefore = contentOf(other);
    const uid_t owner = c.where == Where::Share ? ShareUser : HostUser;
    ino_t laid = c.swappedAt ? 0 : lay(path, c.kind, owner);
    const UserRun run = t.copyAsTheHost([&c](TreeCopyStep step) { return c.swappedAt && step == *c.swappedAt; }, {},
                                        [&] { laid = lay(path, c.kind, owner); }, c.withoutExchange);
    ASSERT_TRUE(run.ok()) << run.describe();
    ASSERT_NE(laid, ino_t(0)) << "the copy never came to the step";

    const QStringList told = run.told.split(QLatin1Char('\n'));
    ASSERT_EQ(told.size(), 2) << run.told.toStdString();
    EXPECT_EQ(told[0], QStringLiteral("made"));
    EXPECT_EQ(told[1], QStringLiteral("The data folder \"%1\" was copied, but a file found damaged was left as it was "
                                      "found, neither read nor copied: \"%2\" %3.")
                           .arg(t.data, path, toldAs(c.kind, QLatin1String(c.path))));
    const struct stat now = statusOf(path);
    EXPECT_EQ(now.st_ino, laid) << "the damaged file is not where it was laid";
    EXPECT_EQ(now.st_uid, owner);
    if (c.kind == Kind::Huge) {
        EXPECT_EQ(now.st_size, Huge);
    }
    EXPECT_EQ(contentOf(other), otherBefore) << "something was copied over the damaged file, or it was";
    // The rest is copied; nothing is left beside the data folder.
    for (const auto& [name, bytes] : {std::pair{"Items/Oak.QVI", "ours"}, std::pair{"Contacts/Bank.QVC", "our bank"}})
        if (QLatin1String(c.path) != QLatin1String(name)) {
            EXPECT_EQ(contentOf(t.data + QLatin1Char('/') + QLatin1String(name)), bytes);
        }
    EXPECT_EQ(t.besideTheDataFolder(), QStringList{QStringLiteral("RAzar")});
    // No file the host wrote into the data folder is beyond its bound.
    QDirIterator it(t.data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const struct stat info = statusOf(file);
        if (info.st_uid == HostUser) {
            EXPECT_LE(qint64(info.st_size), boundOf(QDir(t.data).relativeFilePath(file))) << file.toStdString();
        }
    }
}

} // namespace

// A named pipe, a socket or a device that the share's other user lays in the data folder, at a
// new name or in place of a file of its own that the copy must read (it may not link it), before
// the copy or at the step right before the copy's last look reads what changed; or that stands
// in the host's own tree (which may lie in a share too), before the copy or laid right before
// the host's files are copied. None is waited on nor read: each is left where it was, told, and
// the copy is made with the rest.
TEST(SharedTreeReads, APipeASocketOrADeviceIsLeftAsFoundAndToldAndNothingWaitsForIt)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    const DamagedCase cases[] = {
        {"a named pipe laid in the data folder", Where::Share, "Items/Pipe.QVI", Kind::NamedPipe, std::nullopt},
        {"a named pipe in place of a file of the other user's", Where::Share, "Items/Elm.QVI", Kind::NamedPipe,
         std::nullopt},
        {"a socket laid in the data folder", Where::Share, "Contacts/Socket.QVC", Kind::Socket, std::nullopt},
        {"a device laid in the data folder", Where::Share, "Items/Zero.QVI", Kind::Device, std::nullopt},
        {"a named pipe swapped in for a file of the other user's while the copy runs", Where::Share, "Items/Elm.QVI",
         Kind::NamedPipe, TreeCopyStep::SourceCopied},
        {"the same, on a file system that exchanges no names", Where::Share, "Items/Elm.QVI", Kind::NamedPipe,
         TreeCopyStep::SourceCopied, true},
        {"a named pipe in the host's tree", Where::Host, "Items/Pipe.QVI", Kind::NamedPipe, std::nullopt},
        {"a named pipe swapped in for a file of the host's tree right before it is copied", Where::Host,
         "Items/Oak.QVI", Kind::NamedPipe, TreeCopyStep::DestinationLinked},
        {"a named pipe in the host's tree at the name of a file of the data folder", Where::Host, "Contacts/Old.QVC",
         Kind::NamedPipe, std::nullopt},
    };
    for (const DamagedCase& c : cases)
        copyWithADamagedFile(c);
}

// A sparse file of 4 GiB, far beyond its kind's bound, in the data folder (where the host may
// not link it, and must copy it to keep it) or in the host's own tree, laid before the copy or
// swapped in right before the copy's last look reads what changed. None of it is read or
// written: it is left where it was, told with its size and its kind's bound, nothing is copied
// over it, and the copy is made with the rest.
TEST(SharedTreeReads, AFileBeyondItsKindsBoundIsLeftAsFoundAndToldAndNoneOfItCopied)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    const DamagedCase cases[] = {
        {"a company file laid in the data folder", Where::Share, "Contacts/Big.QVC", Kind::Huge, std::nullopt},
        {"a document laid in the data folder at a name of the host's tree", Where::Share, "Contacts/Bank.QVC", Kind::Huge,
         std::nullopt},
        {"a document swapped in for a file of the other user's while the copy runs", Where::Share, "Items/Elm.QVI",
         Kind::Huge, TreeCopyStep::SourceCopied},
        {"a company file in the host's tree", Where::Host, "Contacts/Big.QVC", Kind::Huge, std::nullopt},
        {"a company file in the host's tree at the name of one in the data folder", Where::Host, "Contacts/Old.QVC",
         Kind::Huge, std::nullopt},
    };
    for (const DamagedCase& c : cases)
        copyWithADamagedFile(c);
}

// A named pipe the share's other user laid in the data folder, swapped back for a document while
// the copy runs, right before the copy's last look: the document is copied as any, and nothing is
// told of the pipe.
TEST(SharedTreeReads, ADamagedFileMadeSoundAgainWhileTheCopyRunsIsCopiedAndNotTold)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    HostAndShare t;
    const QString elm = t.data + QStringLiteral("/Items/Elm.QVI");
    lay(elm, Kind::NamedPipe, ShareUser);
    const UserRun run = t.copyAsTheHost([](TreeCopyStep step) { return step == TreeCopyStep::SourceCopied; }, {}, [&] {
        datafilestest::writeBytes(elm + QStringLiteral(".new"), "sound again");
        ::chown(QFile::encodeName(elm + QStringLiteral(".new")).constData(), ShareUser, ShareUser);
        ASSERT_EQ(::rename(QFile::encodeName(elm + QStringLiteral(".new")).constData(), QFile::encodeName(elm).constData()), 0);
    });
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told, QStringLiteral("made\n"));
    EXPECT_EQ(contentOf(elm), "sound again");
    EXPECT_EQ(contentOf(t.data + QStringLiteral("/Items/Oak.QVI")), "ours");
}

// A file of the other user's within its bound is copied as it holds its bytes: where it holds
// none (a hole, as in a sparse file), its copy holds none either, so that a file laid out to its
// bound with nothing in it costs the host's disk nothing.
TEST(SharedTreeReads, AFileWithinItsBoundIsCopiedWithItsHolesKept)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    HostAndShare t;
    const QString sparse = t.data + QStringLiteral("/Items/Sparse.QVI");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("head") == 4 && file.seek(OtherBound / 2)
                    && file.write("middle") == 6 && file.resize(OtherBound));
    }
    ::chown(QFile::encodeName(sparse).constData(), ShareUser, ShareUser);
    if (qint64(statusOf(sparse).st_blocks) * 512 >= OtherBound / 4)
        GTEST_SKIP() << "this file system keeps no holes";
    const QByteArray bytes = contentOf(sparse);
    ASSERT_EQ(bytes.size(), OtherBound);

    const UserRun run = t.copyAsTheHost();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told, QStringLiteral("made\n"));
    const struct stat copied = statusOf(sparse);
    EXPECT_EQ(copied.st_uid, HostUser) << "not the host's copy";
    EXPECT_EQ(contentOf(sparse), bytes);
    EXPECT_LT(qint64(copied.st_blocks) * 512, OtherBound / 4) << "the holes were written out";
}

// The share's other user lengthens a file of its own while the host copies it (the host may not
// link it): each time the copy has opened it, before it reads it, once for the copy's first
// look and again for its last, which reads the file anew as it changed. What the copy holds
// right before its exchange is what the file held when the copy opened it the last time, not
// what it grew to: a file of bytes throughout, and a sparse one (copied by its bytes alone)
// lengthened where its last bytes end, or, ending in a hole, by bytes laid past another hole
// beyond its end, and a hole after them.
TEST(SharedTreeReads, AFileLengthenedWhileItIsCopiedIsCopiedNoFurtherThanItWasWhenOpened)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    constexpr qint64 Hole = 64 * 1024;
    constexpr qint64 Grown = 100000;
    struct Case {
        const char* name;
        bool sparse;      // laid out with holes, to four holes' size
        bool endsInBytes; // its last bytes end where the file ends (else a hole does)
        qint64 gap;       // the hole left before the bytes it is lengthened by, and after them
    };
    const Case cases[] = {
        {"a file of bytes lengthened where it ends", false, true, 0},
        {"a sparse file lengthened where its last bytes end", true, true, 0},
        {"a sparse file ending in a hole, lengthened past another and ending in one again", true, false, Hole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostAndShare t;
        const QString elm = t.data + QStringLiteral("/Items/Elm.QVI");
        if (c.sparse) {
            QFile file(elm);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("head") == 4 && file.resize(4 * Hole));
            if (c.endsInBytes) {
                ASSERT_TRUE(file.seek(4 * Hole - 4096) && file.write(QByteArray(4096, 'm')) == 4096);
            }
        }
        if (c.sparse && qint64(statusOf(elm).st_blocks) * 512 >= 4 * Hole)
            GTEST_SKIP() << "this file system keeps no holes";
        qint64 judged = -1, grownTo = -1;
        int lengthened = 0;
        std::optional<QByteArray> inTheCopy;
        const UserRun run = t.copyAsTheHost(
            [](TreeCopyStep step) { return step == TreeCopyStep::ChangesKept; },
            [](TreeFileStep step, const QString& relative) {
                return step == TreeFileStep::Judged && relative == QLatin1String("Items/Elm.QVI");
            },
            [&] {
                const QStringList work = QDir(t.share + QStringLiteral("/QVNET"))
                                             .entryList({QStringLiteral(".RAzar.~*")}, QDir::Dirs | QDir::Hidden);
                ASSERT_EQ(work.size(), 1);
                const QString folder = t.share + QStringLiteral("/QVNET/") + work.first();
                if (QFileInfo::exists(folder + QStringLiteral("/seen"))) { // right before the exchange
                    inTheCopy = contentOf(folder + QStringLiteral("/tree/Items/Elm.QVI"));
                    return;
                }
                judged = QFileInfo(elm).size();
                QFile file(elm);
                grownTo = judged + c.gap + Grown + c.gap;
                ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(judged + c.gap)
                            && file.write(QByteArray(Grown, 'b')) == Grown && file.resize(grownTo));
                ++lengthened;
            });
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told, QStringLiteral("made\n"));
        EXPECT_EQ(lengthened, 2) << "the copy did not open the file for its first look and its last";
        ASSERT_TRUE(inTheCopy.has_value()) << "the copy never came right before its exchange";
        EXPECT_EQ(inTheCopy->size(), judged);
        EXPECT_TRUE(contentOf(elm).startsWith(*inTheCopy));
        // After the exchange the file as it grew meanwhile is carried into the data folder, as any
        // file saved in the copy's last moments: the share's other user's own.
        EXPECT_EQ(statusOf(elm).st_uid, ShareUser);
        EXPECT_EQ(QFileInfo(elm).size(), grownTo);
    }
}

// The same with a sparse file of the other user's, which the copy reads where it holds bytes
// and leaves holes where it holds none: laid out anew while the copy runs (so that the copy's
// last look copies it again), and lengthened right after that look opened it, where its last
// bytes run on, or past a hole at its end, with bytes or with a longer hole. The copy holds what
// the file held when it was opened, holes and length as they were, and nothing it grew by.
TEST(SharedTreeReads, ASparseFileLengthenedWhileItIsCopiedIsCopiedNoFurtherThanItWasWhenOpened)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    constexpr qint64 Size = OtherBound / 2;
    constexpr qint64 More = 100000;
    enum class Grown { Bytes, Hole };
    struct Case {
        const char* name;
        bool endsInBytes; // else a hole runs to its end
        Grown grown;
    };
    const Case cases[] = {
        {"its last bytes run on", true, Grown::Bytes},
        {"bytes written past a hole at its end", false, Grown::Bytes},
        {"a hole at its end laid out further", false, Grown::Hole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostAndShare t;
        const QString elm = t.data + QStringLiteral("/Items/Elm.QVI");
        const auto layOut = [&] {
            QFile file(elm);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("head") == 4);
            ASSERT_TRUE(c.endsInBytes ? file.seek(Size - 4) && file.write("tail") == 4 : file.resize(Size));
        };
        ASSERT_NO_FATAL_FAILURE(layOut());
        if (qint64(statusOf(elm).st_blocks) * 512 >= Size / 4)
            GTEST_SKIP() << "this file system keeps no holes";
        // The copy stops where its first look has opened the file, once the source is copied, where
        // its last look has opened the file, and right before its exchange.
        int stop = 0;
        QByteArray judged;
        std::optional<QByteArray> inTheCopy;
        const UserRun run = t.copyAsTheHost(
            [](TreeCopyStep step) { return step == TreeCopyStep::SourceCopied || step == TreeCopyStep::ChangesKept; },
            [](TreeFileStep step, const QString& relative) {
                return step == TreeFileStep::Judged && relative == QLatin1String("Items/Elm.QVI");
            },
            [&] {
                switch (++stop) {
                case 2:
                    layOut(); // anew: the last look copies it again
                    break;
                case 3: {
                    judged = contentOf(elm);
                    QFile file(elm);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    if (c.grown == Grown::Bytes)
                        ASSERT_TRUE(file.seek(Size) && file.write(QByteArray(More, 'b')) == More);
                    else
                        ASSERT_TRUE(file.resize(Size + More));
                    break;
                }
                case 4: {
                    const QStringList work = QDir(t.share + QStringLiteral("/QVNET"))
                                                 .entryList({QStringLiteral(".RAzar.~*")}, QDir::Dirs | QDir::Hidden);
                    ASSERT_EQ(work.size(), 1);
                    inTheCopy = contentOf(t.share + QStringLiteral("/QVNET/") + work.first()
                                          + QStringLiteral("/tree/Items/Elm.QVI"));
                    break;
                }
                default:
                    break;
                }
            });
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told, QStringLiteral("made\n"));
        ASSERT_EQ(stop, 4) << "the copy did not stop where it was to";
        ASSERT_EQ(judged.size(), Size);
        ASSERT_TRUE(inTheCopy.has_value());
        EXPECT_EQ(inTheCopy->size(), Size);
        EXPECT_TRUE(*inTheCopy == judged) << "the copy holds other bytes than the file held when it was opened";
    }
}

// The question about newer files, asked before the copy: the share's other user saved the
// host's document anew since, so it is newer than the host's. Right before the question opens
// the two to compare them, that user swaps its file for a named pipe, or for a file beyond its
// kind's bound: neither is waited on nor read, and neither is listed (the copy tells it). Or the
// host's file (in a share too) is lengthened right after both were opened: they are compared no
// further than they were judged, and hold the same bytes.
TEST(SharedTreeReads, TheQuestionAboutNewerFilesWaitsForNoPipeAndReadsNoFurtherThanItJudged)
{
    SKIP_UNLESS_TWO_USERS_WITH_PROTECTED_LINKS();
    enum class Act { Nothing, Pipe, Huge, LengthenOurs };
    struct Case {
        const char* name;
        Act act;
        const char* theirs; // what the other user saved
        bool listed;
    };
    const Case cases[] = {
        {"a newer file that differs", Act::Nothing, "theirs", true},
        {"a named pipe swapped in", Act::Pipe, "theirs", false},
        {"a file beyond its bound swapped in", Act::Huge, "theirs", false},
        {"the host's file lengthened once both are opened", Act::LengthenOurs, "ours", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostAndShare t;
        const QString ours = t.local + QStringLiteral("/Items/Oak.QVI");
        const QString theirs = t.data + QStringLiteral("/Items/Oak.QVI");
        datafilestest::writeBytes(theirs, c.theirs);
        ::chown(QFile::encodeName(theirs).constData(), ShareUser, ShareUser);
        datafilestest::ageFile(ours, 24 * 3600);
        const QString from = t.local, to = t.data;
        int judged = 0;
        bool acted = false;
        const UserRun run = HostAndShare::asTheHost(
            [from, to] {
                QStringList listed;
                for (const datafiles::NewerFile& file : HostDataCopy::newerShared(from, to, boundOf))
                    listed << file.path;
                return listed.join(QLatin1Char(';'));
            },
            {},
            [&c, &judged](TreeFileStep step, const QString& relative) {
                if (relative != QLatin1String("Items/Oak.QVI"))
                    return false;
                if (c.act == Act::LengthenOurs)
                    return step == TreeFileStep::Judged && ++judged == 2;
                return step == TreeFileStep::Comparing && c.act != Act::Nothing;
            },
            [&] {
                acted = true;
                if (c.act == Act::Pipe)
                    lay(theirs, Kind::NamedPipe, ShareUser);
                else if (c.act == Act::Huge)
                    lay(theirs, Kind::Huge, ShareUser);
                else {
                    QFile file(ours);
                    ASSERT_TRUE(file.open(QIODevice::Append));
                    ASSERT_EQ(file.write(QByteArray(1 << 20, 'x')), 1 << 20);
                }
            });
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(acted, c.act != Act::Nothing);
        EXPECT_EQ(run.told, c.listed ? QStringLiteral("Items/Oak.QVI") : QString());
    }
}

// A copy that is given nowhere to tell the damaged files it left beside its result tells them in
// its result: it was made, but not whole.
TEST(SharedTreeReads, ACopyWithNowhereElseToTellADamagedFileTellsItInItsResult)
{
    testsupport::TempProgramFolder folder;
    folder.writeFile("from/Items/Oak.QVI", "ours");
    const QString pipe = folder.filePath("from/Items/Pipe.QVI");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const QString to = folder.filePath("share/QVNET/RAzar");
    datafiles::TreeCopyOptions options;
    options.largestOf = boundOf;
    const platform::FileResult result = datafiles::StagedTreeCopy::copy(folder.filePath("from"), to, options);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, QStringLiteral("The data folder \"%1\" was copied, but a file found damaged was left as it "
                                           "was found, neither read nor copied: \"%2\" is a named pipe.")
                                .arg(to, pipe));
    EXPECT_EQ(contentOf(to + QStringLiteral("/Items/Oak.QVI")), "ours");
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/Items/Pipe.QVI")));
}
