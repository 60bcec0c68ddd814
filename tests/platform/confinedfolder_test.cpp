#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "support/otheruser.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ConfinedFolder;
using platform::FileHandle;

namespace {

QByteArray readBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::string nameOf(int error)
{
    return error == 0 ? "0" : std::strerror(error);
}

// A share with files, folders and links of every kind, and a folder outside it. The same
// cases run with openat2 and with the walk part by part that kernels without it get.
class ConfinedFolderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ConfinedFolder::setWalkOnly(GetParam());
        write(share + "a/b/file.txt", "inside");
        write(share + "top.txt", "top");
        write(outside + "secret.txt", "secret");
        ASSERT_TRUE(QFile::link(outside, share + "a/out"));                       // a folder outside
        ASSERT_TRUE(QFile::link(outside + "secret.txt", share + "a/b/secret.lnk")); // a file outside
        ASSERT_TRUE(QFile::link(share + "a/b", share + "a/inner"));                // a folder inside
        ASSERT_TRUE(QFile::link("file.txt", share + "a/b/same.lnk"));              // a file inside
    }
    void TearDown() override { ConfinedFolder::setWalkOnly(false); }

    QTemporaryDir dir;
    const QString share = dir.filePath("share") + "/";
    const QString outside = dir.filePath("outside") + "/";
};

TEST_P(ConfinedFolderTest, ReadsOnlyWhatLiesBelowItWithNoLinkOnTheWay)
{
    const ConfinedFolder folder(share);
    ASSERT_TRUE(folder.isOpen());
    const struct {
        const char* name;
        int error;
        QByteArray bytes;
    } cases[] = {
        {"a/b/file.txt", 0, "inside"},
        {"top.txt", 0, "top"},
        {"a/out/secret.txt", ELOOP, {}},
        {"a/b/secret.lnk", ELOOP, {}},
        {"a/inner/file.txt", ELOOP, {}},
        {"a/b/same.lnk", ELOOP, {}},
        {"a/../../outside/secret.txt", EXDEV, {}},
        {"a/b/../b/file.txt", EXDEV, {}},
        {"a//b/file.txt", EXDEV, {}},
        {"", EXDEV, {}},
        {"a/b/missing.txt", ENOENT, {}},
        {"a/missing/file.txt", ENOENT, {}},
        {"top.txt/file.txt", ENOTDIR, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        EXPECT_EQ(nameOf(folder.readWhole(QString::fromLatin1(c.name), 100, bytes)), nameOf(c.error));
        EXPECT_EQ(bytes, c.bytes);
        FileHandle file;
        EXPECT_EQ(nameOf(folder.openForReading(QString::fromLatin1(c.name), file)), nameOf(c.error));
        EXPECT_EQ(file.isOpen(), c.error == 0);
    }
    // An absolute path is no name below it, whatever it names.
    QByteArray bytes;
    EXPECT_EQ(nameOf(folder.readWhole(share + "top.txt", 100, bytes)), nameOf(EXDEV));
    EXPECT_EQ(folder.relativeName(share + "a/b/file.txt"), "a/b/file.txt");
    EXPECT_EQ(folder.relativeName(share + "a/../top.txt"), "top.txt");
    EXPECT_EQ(folder.relativeName(outside + "secret.txt"), "");
    EXPECT_EQ(folder.relativeName(dir.filePath("shared/x")), "");
}

// A named pipe laid in the share by one of its users would hold a reader until someone writes
// to it: it is not read at all, nor is a folder. (The test keeps the pipe open at both ends, so
// that a reader that did open it would not wait.)
TEST_P(ConfinedFolderTest, OnlyARegularFileIsRead)
{
    const ConfinedFolder folder(share);
    ASSERT_EQ(::mkfifo(QFile::encodeName(share + "a/b/pipe.QVC").constData(), 0666), 0);
    const FileHandle bothEnds(::open(QFile::encodeName(share + "a/b/pipe.QVC").constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(bothEnds.isOpen());
    for (const auto& [name, error] : {std::pair{"a/b/pipe.QVC", EINVAL}, std::pair{"a/b", EISDIR}}) {
        SCOPED_TRACE(name);
        QByteArray bytes = "untouched";
        EXPECT_EQ(nameOf(folder.readWhole(QString::fromLatin1(name), 100, bytes)), nameOf(error));
        EXPECT_EQ(bytes, "untouched");
        FileHandle file;
        EXPECT_EQ(nameOf(folder.openForReading(QString::fromLatin1(name), file)), nameOf(error));
        EXPECT_FALSE(file.isOpen());
    }
    // What is read is read as before, waiting for the disk as ever.
    FileHandle file;
    ASSERT_EQ(folder.openForReading("a/b/file.txt", file), 0);
    EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
}

// A named pipe that nobody writes to holds whoever opens it for reading, until someone opens
// it for writing: no read waits for one, in a share or elsewhere; each refuses it as no file.
// (A watchdog, generous enough that only a read that waits outlasts it, ends the test
// otherwise.)
TEST_P(ConfinedFolderTest, APipeNobodyWritesToIsNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(share + "a/b/pipe.QVC").constData(), 0666), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside + "pipe.QVC").constData(), 0666), 0);
    const int owner = 0;
    const std::pair<const char*, std::function<int()>> reads[] = {
        {"the whole file, below the folder",
         [&] {
             QByteArray bytes;
             return ConfinedFolder(share).readWhole("a/b/pipe.QVC", 100, bytes);
         }},
        {"opened for reading, below the folder",
         [&] {
             FileHandle file;
             return ConfinedFolder(share).openForReading("a/b/pipe.QVC", file);
         }},
        {"opened for reading by its path, in a shared folder",
         [&] {
             platform::addSharedFolders({share}, &owner);
             FileHandle file;
             return platform::openFileForReading(share + "a/b/pipe.QVC", file);
         }},
        {"opened for reading by its path, elsewhere",
         [&] {
             FileHandle file;
             return platform::openFileForReading(outside + "pipe.QVC", file);
         }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        testsupport::ChildAsUser reader(::geteuid(), [&read = read] { return QString::fromStdString(nameOf(read())); });
        ASSERT_TRUE(reader.endsWithin(std::chrono::minutes(2))) << "the read waited for a writer of the pipe";
        const testsupport::UserRun run = reader.wait();
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told.toStdString(), nameOf(EINVAL));
    }
}

TEST_P(ConfinedFolderTest, AFileLargerThanTheLimitIsNotRead)
{
    const ConfinedFolder folder(share);
    QByteArray bytes = "untouched";
    EXPECT_EQ(nameOf(folder.readWhole("a/b/file.txt", 5, bytes)), nameOf(EFBIG));
    EXPECT_EQ(bytes, "untouched");
    EXPECT_EQ(folder.readWhole("a/b/file.txt", 6, bytes), 0);
    EXPECT_EQ(bytes, "inside");
}

// A replacement is written beside its file and renamed over it through the folder's handle;
// a link at the name, or in the way to its folder, stops it and changes nothing.
TEST_P(ConfinedFolderTest, WritesAndRenamesOnlyWhereNoLinkStands)
{
    const ConfinedFolder folder(share);
    ::chmod(QFile::encodeName(share + "a/b/file.txt").constData(), 0640);
    const struct {
        const char* name;
        int parentError; // opening the folder that holds it
        int writeError;  // writing its replacement beside it
        int renameError; // renaming a replacement over it
    } cases[] = {
        {"a/b/file.txt", 0, 0, 0},
        {"a/b/new.txt", 0, 0, 0},
        {"top.txt", 0, 0, 0},
        {"a/out/secret.txt", ELOOP, 0, 0},
        {"a/inner/file.txt", ELOOP, 0, 0},
        {"a/b/secret.lnk", 0, ELOOP, ELOOP},
        {"a/b/same.lnk", 0, ELOOP, ELOOP},
        {"a/../../outside/secret.txt", EXDEV, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileHandle parent;
        QByteArray leaf;
        ASSERT_EQ(nameOf(folder.openParent(QString::fromLatin1(c.name), parent, leaf)), nameOf(c.parentError));
        if (c.parentError != 0)
            continue;
        EXPECT_EQ(leaf, QFileInfo(QString::fromLatin1(c.name)).fileName().toUtf8());
        QByteArray replacement;
        EXPECT_EQ(nameOf(platform::writeReplacementIn(parent.fd(), leaf, "new bytes", replacement)),
                  nameOf(c.writeError));
        if (c.writeError == 0) {
            EXPECT_TRUE(platform::isReplacementFileName(QString::fromUtf8(replacement))) << replacement.toStdString();
            EXPECT_TRUE(replacement.startsWith('.' + leaf + ".~p"));
        } else {
            // One planted beside it, for the rename.
            replacement = '.' + leaf + ".~p1";
            write(share + QFileInfo(QString::fromLatin1(c.name)).path() + "/" + QString::fromUtf8(replacement),
                  "new bytes");
        }
        EXPECT_EQ(nameOf(platform::replaceIn(parent.fd(), replacement, leaf)), nameOf(c.renameError));
        if (c.renameError == 0)
            EXPECT_EQ(readBack(share + QString::fromLatin1(c.name)), "new bytes");
        else
            EXPECT_TRUE(QFileInfo(share + QString::fromLatin1(c.name)).isSymLink());
        platform::syncFolderHandle(parent.fd());
    }
    // The file replaced keeps its permissions; nothing outside changed.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(share + "a/b/file.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readBack(outside + "secret.txt"), "secret");
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"secret.txt"});

    // A removal goes through the handle too.
    FileHandle parent;
    QByteArray leaf;
    ASSERT_EQ(folder.openParent("a/b/new.txt", parent, leaf), 0);
    EXPECT_EQ(platform::removeIn(parent.fd(), leaf), 0);
    EXPECT_FALSE(QFileInfo::exists(share + "a/b/new.txt"));
}

// Writes, creations, renames, removals and new folders through the handle: at a name where a
// link stands, or with one on the way, each is refused and nothing outside changes.
TEST_P(ConfinedFolderTest, EveryChangeIsRefusedWhereALinkStands)
{
    const ConfinedFolder folder(share);
    const struct {
        const char* what;
        std::function<int()> change;
        int error;
    } cases[] = {
        {"a whole write over a link to a file outside", [&] { return folder.writeWhole("a/b/secret.lnk", "x"); }, ELOOP},
        {"a whole write through a folder link", [&] { return folder.writeWhole("a/out/secret.txt", "x"); }, ELOOP},
        {"a creation at a link's name", [&] { return folder.createExclusive("a/b/secret.lnk", "x"); }, EEXIST},
        {"a creation through a folder link", [&] { return folder.createExclusive("a/out/new.txt", "x"); }, ELOOP},
        {"a fenced write over a link", [&] { return folder.writeFenced("a/b/secret.lnk", "x", {}); }, ELOOP},
        {"a removal through a folder link", [&] { return folder.remove("a/out/secret.txt"); }, ELOOP},
        {"a rename out through a folder link", [&] { return folder.rename("a/out/secret.txt", "top2.txt"); }, ELOOP},
        {"a rename in through a folder link", [&] { return folder.rename("top.txt", "a/out/top.txt"); }, ELOOP},
        {"a new folder through a folder link", [&] { return folder.makeFolders("a/out/x/y"); }, ELOOP},
        {"a new folder where a link stands", [&] { return folder.makeFolders("a/out"); }, ELOOP},
        {"a tree removed through a folder link", [&] { return folder.removeTree("a/out/sub"); }, ELOOP},
        {"a second name through a folder link", [&] { return folder.link("a/out/secret.txt", "top3.txt"); }, ELOOP},
        {"a name climbing out", [&] { return folder.writeWhole("../outside/secret.txt", "x"); }, EXDEV},
    };
    write(outside + "sub/deep.txt", "deep");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nameOf(c.change()), nameOf(c.error));
        EXPECT_EQ(readBack(outside + "secret.txt"), "secret");
        EXPECT_EQ(readBack(outside + "sub/deep.txt"), "deep");
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"secret.txt", "sub"}));
        EXPECT_TRUE(QFileInfo(share + "a/b/secret.lnk").isSymLink());
        EXPECT_TRUE(QFileInfo(share + "a/out").isSymLink());
    }
    // No temporary file was left anywhere in the share either.
    for (const QString& in : {share + "a/b", share + "a", share})
        for (const QString& name : QDir(in).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(platform::isTemporaryFileName(name)) << (in + name).toStdString();
}

// What the handle does where no link stands: a whole write keeps the file's permissions, a
// creation fails where a file stands, a fenced write renames only after its last check.
TEST_P(ConfinedFolderTest, WritesCreatesAndFencesWhereNoLinkStands)
{
    const ConfinedFolder folder(share);
    ::chmod(QFile::encodeName(share + "a/b/file.txt").constData(), 0640);
    EXPECT_EQ(folder.writeWhole("a/b/file.txt", "whole"), 0);
    EXPECT_EQ(readBack(share + "a/b/file.txt"), "whole");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(share + "a/b/file.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    EXPECT_EQ(folder.createExclusive("a/b/lock", "mine"), 0);
    EXPECT_EQ(nameOf(folder.createExclusive("a/b/lock", "theirs")), nameOf(EEXIST));
    EXPECT_EQ(nameOf(folder.createExclusive("a/b/lock2", "x", 0666, [] { return false; })), nameOf(ECANCELED));
    EXPECT_EQ(readBack(share + "a/b/lock"), "mine");
    EXPECT_FALSE(QFileInfo::exists(share + "a/b/lock2"));

    // A last check that refuses leaves the file as it was and no replacement behind.
    EXPECT_EQ(nameOf(folder.writeFenced("a/b/file.txt", "late", [] { return ESTALE; })), nameOf(ESTALE));
    EXPECT_EQ(readBack(share + "a/b/file.txt"), "whole");
    // A replacement taken away between the check and the rename (by the lock's next holder)
    // makes the rename fail: nothing was written.
    const int taken = folder.writeFenced("a/b/file.txt", "late", [&] {
        for (const QString& name : QDir(share + "a/b").entryList(QDir::Files | QDir::Hidden))
            if (platform::isFencedFileName(name))
                QFile::remove(share + "a/b/" + name);
        return 0;
    });
    EXPECT_EQ(nameOf(taken), nameOf(ENOENT));
    EXPECT_EQ(readBack(share + "a/b/file.txt"), "whole");
    EXPECT_EQ(folder.writeFenced("a/b/file.txt", "fenced", [] { return 0; }), 0);
    EXPECT_EQ(readBack(share + "a/b/file.txt"), "fenced");
    for (const QString& name : QDir(share + "a/b").entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(platform::isTemporaryFileName(name)) << name.toStdString();

    EXPECT_EQ(folder.makeFolders("n/e/w"), 0);
    EXPECT_TRUE(QFileInfo(share + "n/e/w").isDir());
    EXPECT_EQ(folder.makeFolders("n/e/w"), 0);
    EXPECT_EQ(nameOf(folder.makeFolders("top.txt/x")), nameOf(ENOTDIR));
}

// A folder is removed level by level through handles: a link met inside it is removed as a
// link, and nothing it leads to, inside the share or outside, is touched.
TEST_P(ConfinedFolderTest, ATreeIsRemovedWithoutFollowingALink)
{
    const ConfinedFolder folder(share);
    write(outside + "sub/deep.txt", "deep");
    write(share + "tree/x/y/z.txt", "z");
    write(share + "tree/top.txt", "t");
    ASSERT_TRUE(QFile::link(outside, share + "tree/x/out"));
    ASSERT_TRUE(QFile::link(outside + "secret.txt", share + "tree/x/y/secret.lnk"));
    ASSERT_TRUE(QFile::link(share + "a", share + "tree/inside"));
    ASSERT_TRUE(QFile::link(outside, share + "gone"));

    EXPECT_EQ(folder.removeTree("tree"), 0);
    EXPECT_FALSE(QFileInfo::exists(share + "tree"));
    EXPECT_EQ(folder.removeTree("gone"), 0); // a link at the name: the link alone
    EXPECT_FALSE(QFileInfo(share + "gone").isSymLink());
    EXPECT_EQ(nameOf(folder.removeTree("tree")), nameOf(ENOENT));

    EXPECT_EQ(readBack(outside + "secret.txt"), "secret");
    EXPECT_EQ(readBack(outside + "sub/deep.txt"), "deep");
    EXPECT_EQ(readBack(share + "a/b/file.txt"), "inside");
    // Nothing is left beside it under the name it was taken aside to.
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a", "top.txt"}));
}

// A folder of the tree that becomes a link between the listing of its folder and its removal
// (another user of the share swaps it) is removed as the link it now is: what it leads to
// stays.
TEST_P(ConfinedFolderTest, AFolderSwappedForALinkWhileItsTreeIsRemovedIsRemovedAsALink)
{
    const ConfinedFolder folder(share);
    write(outside + "sub/deep.txt", "deep");
    write(share + "tree/x/y.txt", "y");
    bool swapped = false;
    platform::setTreeRemovalHook([&](int in, const QByteArray& name) {
        if (name != "x" || swapped)
            return;
        swapped = ::symlinkat(QFile::encodeName(outside + "sub").constData(), in, "swap") == 0
            && ::renameat2(in, "x", in, "swap", RENAME_EXCHANGE) == 0;
    });
    const int removed = folder.removeTree("tree");
    platform::setTreeRemovalHook({});
    ASSERT_TRUE(swapped);
    EXPECT_NE(removed, 0); // the folder swapped out lies on under the swap's name
    EXPECT_EQ(readBack(outside + "sub/deep.txt"), "deep");
    EXPECT_EQ(QDir(outside + "sub").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"deep.txt"});
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfinedFolderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PartByPart" : "Openat2");
                         });

// No symbolic link on the way to a shared folder, its own name included, is followed unless it
// is this user's own or the system's: a user who can write to a folder on the way (a shared
// drive's folder above the share) could otherwise swap a folder there for a link to a folder
// of this user's, and every write below the share would land there. A link's target is walked
// by the same rule, a relative one from the folder that holds the link.
TEST(ConfinedFolderRoot, IsReachedThroughNoLinkButTheUsersOwnOrTheSystems)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a link of another user's takes root";
    QTemporaryDir dir;
    write(dir.filePath("real/Dept/Company/file.txt"), "real");
    write(dir.filePath("real/plain.txt"), "plain");
    const auto link = [&](const QByteArray& target, const QString& name, uid_t owner) {
        const QByteArray at = QFile::encodeName(dir.filePath(name));
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        ASSERT_EQ(::symlink(target.constData(), at.constData()), 0) << name.toStdString();
        ASSERT_EQ(::lchown(at.constData(), owner, owner), 0);
    };
    const QByteArray real = QFile::encodeName(dir.filePath("real"));
    const uid_t own = 0, another = 65534;
    link(real + "/Dept/Company", "mine", own);
    link(real + "/Dept/Company", "theirs", another);
    link(real, "theirsAbove", another);
    link("../real", "up/relative", own);
    link(QFile::encodeName(dir.filePath("theirsAbove")) + "/Dept", "throughTheirs", own);
    link("loopB", "loopA", own);
    link("loopA", "loopB", own);
    link("nowhere", "dangling", own);
    const struct {
        const char* what;
        QString path;
        int error;
    } cases[] = {
        {"the share a link of the user's own", "mine", 0},
        {"a link of the system's, its target relative", "up/relative/Dept/Company", 0},
        {"the share a link of another user's", "theirs", ELOOP},
        {"a link of another user's two folders above", "theirsAbove/Dept/Company", ELOOP},
        {"the target of a link passing another user's", "throughTheirs/Company", ELOOP},
        {"links in a loop", "loopA/Dept/Company", ELOOP},
        {"a link to nothing", "dangling/Company", ENOENT},
        {"a file on the way", "real/plain.txt/Company", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfinedFolder folder(dir.filePath(c.path));
        EXPECT_EQ(nameOf(folder.openError()), nameOf(c.error));
        EXPECT_EQ(folder.isOpen(), c.error == 0);
        QByteArray bytes;
        EXPECT_EQ(nameOf(folder.readWhole("file.txt", 100, bytes)), nameOf(c.error));
        EXPECT_EQ(bytes, c.error == 0 ? QByteArray("real") : QByteArray());
        EXPECT_EQ(nameOf(folder.writeWhole("new.txt", "x")), nameOf(c.error));
        EXPECT_EQ(QFileInfo::exists(dir.filePath("real/Dept/Company/new.txt")), c.error == 0);
        QFile::remove(dir.filePath("real/Dept/Company/new.txt"));
    }
}

// A folder once added stays shared while its owner lives, whatever the owner adds later (a
// document of a share left for another may still be open); when the owner goes, its folders go
// with it, another owner's stay. A name that is no absolute path (a damaged settings line)
// names no folder, not the working folder.
TEST(SharedFolders, AFolderStaysSharedWhileItsOwnerLives)
{
    const int first = 0, second = 0;
    platform::addSharedFolders({"/srv/one/", "/srv/two"}, &first);
    platform::addSharedFolders({"/srv/three/", "relative/folder", ""}, &first);
    platform::addSharedFolders({"/srv/two/inner/"}, &second);
    const struct {
        const char* path;
        const char* share;
    } known[] = {
        {"/srv/one/QVNET/RAzar/Items/a.QVI", "/srv/one/"},
        {"/srv/two/Firma.QVNET", "/srv/two/"},
        {"/srv/two/inner/Firma.QVNET", "/srv/two/inner/"},
        {"/srv/three/x", "/srv/three/"},
        {"/srv/four/x", ""},
    };
    for (const auto& k : known)
        EXPECT_EQ(platform::sharedFolderOf(QString::fromLatin1(k.path)), QString::fromLatin1(k.share)) << k.path;
    EXPECT_EQ(platform::sharedFolderOf(QDir::current().filePath("relative/folder/x")), QString());

    platform::dropSharedFolders(&first);
    EXPECT_EQ(platform::sharedFolderOf("/srv/one/x"), QString());
    EXPECT_EQ(platform::sharedFolderOf("/srv/two/inner/x"), "/srv/two/inner/");
    platform::dropSharedFolders(&second);
    EXPECT_EQ(platform::sharedFolderOf("/srv/two/inner/x"), QString());
}

// With a shared folder set, the whole-file functions reach every file below it through a
// handle on it: a link there refuses them with a sentence naming the file. Outside it, a link
// is followed as before.
TEST(SharedFolders, TheWholeFileFunctionsFollowNoLinkBelowASharedFolder)
{
    QTemporaryDir dir;
    const QString share = dir.filePath("share") + "/";
    const QString outside = dir.filePath("outside") + "/";
    write(outside + "secret.txt", "secret");
    write(share + "Transactions/1.QVTH", "header");
    ASSERT_TRUE(QFile::link(outside + "secret.txt", share + "Transactions/2.QVTH"));
    ASSERT_TRUE(QFile::link(outside, share + "Contacts"));
    const int owner = 0;
    platform::addSharedFolders({share}, &owner);
    EXPECT_EQ(platform::sharedFolderOf(share + "Transactions/2.QVTH"), share);
    EXPECT_EQ(platform::sharedFolderOf(outside + "secret.txt"), QString());

    const QString linked = share + "Transactions/2.QVTH";
    const QString behind = share + "Contacts/secret.txt";
    const struct {
        const char* what;
        std::function<platform::FileResult()> call;
        QString named;
    } cases[] = {
        {"a whole write", [&] { return platform::writeFileAtomically(linked, "x"); }, linked},
        {"a whole write behind a folder link", [&] { return platform::writeFileAtomically(behind, "x"); }, behind},
        {"a read", [&] { QByteArray b; return platform::readWholeFile(linked, 100, b); }, linked},
        {"a read behind a folder link", [&] { QByteArray b; return platform::readWholeFile(behind, 100, b); }, behind},
        {"a creation", [&] { return platform::createExclusive(share + "Contacts/new.tmp", "x"); },
         share + "Contacts/new.tmp"},
        {"a replacement", [&] { QString r; return platform::writeReplacement(linked, "x", r); }, linked},
        {"a removal behind a folder link", [&] { return platform::removeFile(behind); }, behind},
        {"a tree removal behind a folder link", [&] { return platform::removeTree(share + "Contacts/sub"); },
         share + "Contacts/sub"},
        {"a rename out", [&] { return platform::renameFile(behind, share + "x"); }, behind},
        {"a rename in from outside", [&] { return platform::renameFile(outside + "secret.txt", share + "x"); },
         outside + "secret.txt"},
    };
    write(outside + "sub/deep.txt", "deep");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::FileResult result = c.call();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.named)) << result.error.toStdString();
        EXPECT_EQ(readBack(outside + "secret.txt"), "secret");
        EXPECT_EQ(readBack(outside + "sub/deep.txt"), "deep");
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"secret.txt", "sub"}));
    }
    const platform::FileResult told = platform::writeFileAtomically(linked, "x");
    EXPECT_TRUE(told.error.contains("symbolic link")) << told.error.toStdString();

    // A file that lies there is read, written, taken aside and removed as usual.
    EXPECT_TRUE(platform::writeFileAtomically(share + "Transactions/1.QVTH", "new header"));
    QByteArray bytes;
    EXPECT_TRUE(platform::readWholeFile(share + "Transactions/1.QVTH", 100, bytes));
    EXPECT_EQ(bytes, "new header");
    EXPECT_EQ(platform::takeIfStill(share + "Transactions/1.QVTH", share + "Transactions/1.aside",
                                    [](const QString&) { return true; }),
              platform::Taken::Taken);
    EXPECT_TRUE(platform::removeFile(share + "Transactions/1.aside"));
    EXPECT_FALSE(QFileInfo::exists(share + "Transactions/1.aside"));

    // Dropped, a link below it is followed again, as it is everywhere else.
    platform::dropSharedFolders(&owner);
    EXPECT_TRUE(platform::writeFileAtomically(linked, "through"));
    EXPECT_EQ(readBack(outside + "secret.txt"), "through");
}

} // namespace

namespace {

// A share reached by another spelling than the one it was added by (the user's own link to it,
// or its plain path where the settings name it through such a link) is still the share: its
// files are reached through the folder, and a link laid in it is not followed.
TEST(SharedFolders, APathThatLeadsIntoAShareByAnotherSpellingIsConfinedToo)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real") + "/";
    const QString alias = dir.filePath("alias") + "/";
    const QString outside = dir.filePath("outside") + "/";
    write(outside + "secret.txt", "secret");
    write(real + "Transactions/1.QVTH", "header");
    ASSERT_TRUE(QFile::link(outside + "secret.txt", real + "Transactions/2.QVTH"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("alias")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("up")));
    const struct {
        const char* what;
        QString added;
        QString spelled;
    } cases[] = {
        {"through the user's own link to the share", real, alias},
        {"by its plain path where it was added through a link", alias, real},
        {"through the user's own link to a folder above it", real, dir.filePath("up/real") + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int owner = 0;
        platform::addSharedFolders({c.added}, &owner);
        const QString linked = c.spelled + "Transactions/2.QVTH";
        EXPECT_EQ(platform::sharedFolderOf(linked), c.added);
        EXPECT_EQ(platform::ConfinedFolder(c.added).relativeName(linked), "Transactions/2.QVTH");
        EXPECT_EQ(platform::resolvedTarget(linked), linked);

        const platform::FileResult written = platform::writeFileAtomically(linked, "x");
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.contains("symbolic link")) << written.error.toStdString();
        QByteArray bytes;
        EXPECT_FALSE(platform::readWholeFile(linked, 100, bytes));
        struct stat info {};
        ASSERT_EQ(platform::statusOf(linked, info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(readBack(outside + "secret.txt"), "secret");

        // A file that lies there is written as usual, into the share.
        EXPECT_TRUE(platform::writeFileAtomically(c.spelled + "Transactions/1.QVTH", "new header"));
        EXPECT_EQ(readBack(real + "Transactions/1.QVTH"), "new header");
        platform::dropSharedFolders(&owner);
    }

    // A way that meets no shared folder is a path like any other: a link on it is followed.
    const int owner = 0;
    platform::addSharedFolders({dir.filePath("elsewhere") + "/"}, &owner);
    EXPECT_EQ(platform::sharedFolderOf(alias + "Transactions/2.QVTH"), QString());
    EXPECT_TRUE(platform::writeFileAtomically(alias + "Transactions/2.QVTH", "through"));
    EXPECT_EQ(readBack(outside + "secret.txt"), "through");
    platform::dropSharedFolders(&owner);
}

// Below a shared folder the status is of what stands at the name, and a link on the way
// refuses it; elsewhere a link is followed, as stat does.
TEST(SharedFolders, TheStatusOfAPathFollowsNoLinkBelowASharedFolder)
{
    QTemporaryDir dir;
    const QString share = dir.filePath("share") + "/";
    const QString outside = dir.filePath("outside") + "/";
    write(outside + "secret.txt", "secret");
    write(share + "Contacts/A.QVC", "a company");
    ASSERT_TRUE(QFile::link(outside + "secret.txt", share + "Contacts/B.QVC"));
    ASSERT_TRUE(QFile::link(outside, share + "Items"));
    const int owner = 0;
    platform::addSharedFolders({share}, &owner);
    const struct {
        const char* what;
        QString path;
        int error;
        mode_t type;
    } cases[] = {
        {"a file", share + "Contacts/A.QVC", 0, S_IFREG},
        {"a link at the name", share + "Contacts/B.QVC", 0, S_IFLNK},
        {"a link on the way", share + "Items/secret.txt", ELOOP, 0},
        {"nothing", share + "Contacts/C.QVC", ENOENT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat info {};
        EXPECT_EQ(nameOf(platform::statusOf(c.path, info)), nameOf(c.error));
        if (c.error == 0) {
            EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        }
    }
    platform::dropSharedFolders(&owner);
    struct stat info {};
    ASSERT_EQ(platform::statusOf(share + "Contacts/B.QVC", info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "outside a shared folder a link is followed";
    EXPECT_EQ(info.st_size, 6);
}

// The file a write of a path replaces is, below a shared folder, the one at the path, a link
// standing there included: no link is followed there. Elsewhere it is the link's target, as a
// save keeps the link.
TEST(SharedFolders, TheFileAWriteReplacesBelowASharedFolderIsTheOneAtThePath)
{
    QTemporaryDir dir;
    const QString share = dir.filePath("share") + "/";
    const QString outside = dir.filePath("outside") + "/";
    write(outside + "secret.txt", "secret");
    write(share + "Contacts/A.QVC", "a company");
    ASSERT_TRUE(QFile::link(outside + "secret.txt", share + "Contacts/B.QVC"));
    EXPECT_EQ(platform::resolvedTarget(share + "Contacts/B.QVC"), QFileInfo(outside + "secret.txt").canonicalFilePath());
    const int owner = 0;
    platform::addSharedFolders({share}, &owner);
    EXPECT_EQ(platform::resolvedTarget(share + "Contacts/B.QVC"), share + "Contacts/B.QVC");
    platform::dropSharedFolders(&owner);
}

} // namespace
