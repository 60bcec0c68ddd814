/*
 * Tests the edit-lock file kept beside a document. They cover its name, which is the document path
 * plus ".tmp", and reading the holder from its first line. They check that taking a lock through
 * HeldLocks never rewrites an existing lock, that a lock that cannot be made is reported, and that
 * a release deletes only held locks still naming this computer. The fixture is built anew for each
 * test, so each gets a fresh temporary folder, and its helpers write raw bytes and read a file
 * back. The last test needs root, because it works as two other users on a shared folder.
 */
#include "services/editlockfile.h"

#include "platform/confinedfolder.h"
#include "support/otheruser.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using services::EditLockFile;
using services::HeldLocks;
using Status = services::HeldLocks::Take::Status;

namespace {

class EditLockTest : public ::testing::Test {
protected:
    QString doc(const QString& name = QStringLiteral("Group1.QVI")) const { return dir.filePath(name); }
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A fatal assertion here returns only from put, not from the calling test, but the failure
        // is still recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // The "<missing>" marker keeps a deleted file apart from an empty one, so an expected
        // empty lock fails the check if the lock was removed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(EditLockTest, TheLockIsTheWholeDocumentPathFollowedByTmp)
{
    EXPECT_EQ(EditLockFile::pathOf(QStringLiteral("/d/Group1.QVI")), QStringLiteral("/d/Group1.QVI.tmp"));
    EXPECT_EQ(EditLockFile::pathOf(QStringLiteral("/d/abc")), QStringLiteral("/d/abc.tmp"));
}

TEST_F(EditLockTest, TheHolderIsTheFirstLineOfTheLock)
{
    struct Case {
        const char* name;
        // A missing lock must give nullopt, while an empty lock gives an empty holder, so the two
        // cases stay apart.
        std::optional<QByteArray> content; // nothing: no lock file
        std::optional<QString> holder;
    };
    // Only the first line counts, whether it ends in CR LF, LF or nothing, and the bytes are read
    // in the code page named by the last case.
    const Case cases[] = {
        {"no lock file", std::nullopt, std::nullopt},
        {"a name without a line end", QByteArray("PC-ANNA"), QStringLiteral("PC-ANNA")},
        {"an empty lock", QByteArray(), QString()},
        {"several lines, CR LF", QByteArray("PC-ANNA\r\nPC-BOB\r\n"), QStringLiteral("PC-ANNA")},
        {"several lines, LF", QByteArray("PC-ANNA\nPC-BOB"), QStringLiteral("PC-ANNA")},
        {"Windows-1250 letters", QByteArray("RA\x8A\x8EUNAR"), QStringLiteral("RAŠŽUNAR")},
    };
    for (const Case& c : cases) {
        // The file is removed first so a case without content really finds no lock, rather than
        // the previous case's file.
        QFile::remove(EditLockFile::pathOf(doc()));
        if (c.content)
            put(EditLockFile::pathOf(doc()), *c.content);
        EXPECT_EQ(EditLockFile::holderOf(doc()), c.holder) << c.name;
    }
}

TEST_F(EditLockTest, TakingWritesTheComputerNameWithoutALineEnd)
{
    HeldLocks locks;
    const auto taken = locks.take(doc(), QStringLiteral("RAČUNAR"));
    EXPECT_EQ(taken.status, Status::Held);
    // The name goes into the file in the code page, one byte per letter, with no line end: seven
    // bytes for seven letters.
    EXPECT_EQ(bytesOf(EditLockFile::pathOf(doc())), QByteArray("RA\xC8UNAR"));
    EXPECT_TRUE(locks.holds(doc()));
}

// Another machine's lock, whenever it appeared, is never overwritten; a lock that names this
// computer is taken over as it stands.
TEST_F(EditLockTest, TakingNeverOverwritesALockFile)
{
    struct Case {
        const char* name;
        QByteArray present;
        Status status;
        QString holder;
        bool held;
    };
    // The name is compared case-sensitively, so "pc-anna" is foreign, and an empty lock is foreign
    // too, with an empty holder.
    const Case cases[] = {
        {"another machine's", QByteArray("PC-BOB"), Status::Foreign, QStringLiteral("PC-BOB"), false},
        {"an empty one", QByteArray(), Status::Foreign, QString(), false},
        {"the same name in other letter case", QByteArray("pc-anna"), Status::Foreign, QStringLiteral("pc-anna"), false},
        {"this computer's", QByteArray("PC-ANNA"), Status::Held, QStringLiteral("PC-ANNA"), true},
        // A name the code page cannot hold is stored with "?" and still names this computer.
        {"this computer's, stored in the code page", QByteArray("PC-?"), Status::Held, QStringLiteral("PC-?"), true},
    };
    for (const Case& c : cases) {
        // The write truncates, and a new HeldLocks is made per case, so neither bytes nor held
        // state carry over between cases.
        put(EditLockFile::pathOf(doc()), c.present);
        HeldLocks locks;
        // Only for the "PC-?" case is the computer named with a letter the code page cannot hold,
        // so its stored form matches the file.
        const QString computer = c.present == "PC-?" ? QStringLiteral("PC-中") : QStringLiteral("PC-ANNA");
        const auto taken = locks.take(doc(), computer);
        EXPECT_EQ(taken.status, c.status) << c.name;
        EXPECT_EQ(taken.holder, c.holder) << c.name;
        EXPECT_EQ(locks.holds(doc()), c.held) << c.name;
        // The lock keeps its bytes in every case, including the held ones: taking over an own lock
        // writes nothing.
        EXPECT_EQ(bytesOf(EditLockFile::pathOf(doc())), c.present) << c.name;
    }
}

TEST_F(EditLockTest, ALockThatCannotBeMadeIsReportedNamingIt)
{
    HeldLocks locks;
    // The "gone" folder is never created, so creating the lock fails.
    const QString inMissingFolder = dir.filePath(QStringLiteral("gone/Group1.QVI"));
    const auto taken = locks.take(inMissingFolder, QStringLiteral("PC-ANNA"));
    EXPECT_EQ(taken.status, Status::Failed);
    // The error must name the lock's path, not the document's.
    EXPECT_TRUE(taken.error.contains(EditLockFile::pathOf(inMissingFolder))) << taken.error.toStdString();
    EXPECT_FALSE(locks.holds(inMissingFolder));
}

// A release deletes only what the window holds and what still names this computer; the
// documents themselves are not touched.
TEST_F(EditLockTest, ReleaseDeletesOnlyHeldLocksThatStillNameThisComputer)
{
    const QString mine = doc(QStringLiteral("mine.QVI"));
    const QString replaced = doc(QStringLiteral("replaced.QVI"));
    const QString notHeld = doc(QStringLiteral("notheld.QVI"));
    const QString kept = doc(QStringLiteral("kept.QVI"));
    for (const QString& d : {mine, replaced, notHeld, kept})
        put(d, QByteArray("document"));
    // The document is made read-only so the check below shows that releasing its lock leaves its
    // permissions alone.
    QFile::setPermissions(mine, QFileDevice::ReadOwner);
    HeldLocks locks;
    ASSERT_EQ(locks.take(mine, QStringLiteral("PC-ANNA")).status, Status::Held);
    ASSERT_EQ(locks.take(replaced, QStringLiteral("PC-ANNA")).status, Status::Held);
    ASSERT_EQ(locks.take(kept, QStringLiteral("PC-ANNA")).status, Status::Held);
    // The lock now names another computer, so the release must leave it even though it is held.
    put(EditLockFile::pathOf(replaced), QByteArray("PC-BOB")); // someone removed ours and took it
    // This lock names this computer but was never taken through locks, so the release must leave
    // it.
    put(EditLockFile::pathOf(notHeld), QByteArray("PC-ANNA"));

    // The second argument spares kept from the release, so it stays on disk and stays held.
    locks.release(QStringLiteral("PC-ANNA"), kept);

    EXPECT_FALSE(QFile::exists(EditLockFile::pathOf(mine)));
    EXPECT_EQ(bytesOf(EditLockFile::pathOf(replaced)), QByteArray("PC-BOB"));
    EXPECT_EQ(bytesOf(EditLockFile::pathOf(notHeld)), QByteArray("PC-ANNA"));
    EXPECT_EQ(bytesOf(EditLockFile::pathOf(kept)), QByteArray("PC-ANNA"));
    EXPECT_TRUE(locks.holds(kept));
    EXPECT_FALSE(locks.holds(mine));
    EXPECT_FALSE(locks.holds(replaced));
    EXPECT_FALSE(QFile::permissions(mine) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    for (const QString& d : {mine, replaced, notHeld, kept})
        EXPECT_EQ(bytesOf(d), QByteArray("document")) << d.toStdString();
}

// Another user of a shared folder lays an edit lock of 256 MiB (a sparse file: it takes no room
// on the disk) beside a document. This computer's installation, another user, reads none of it
// (it works here in little memory, which reading the lock would take four times over): the lock
// names nobody, is honoured as another computer's, and why it cannot be read is told, naming
// it; letting go of the window's locks leaves it.
TEST(EditLockOfTheShare, ALockLargerThanAnyIsHonouredAndToldWithoutBeingRead)
{
    // Changing owners and running as other users need root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the users of a share take root to play";
    constexpr uid_t Victim = 61001;
    constexpr uid_t ShareUser = 61002;
    // 256 MiB, that is 268435456 bytes.
    constexpr qint64 Huge = qint64(256) << 20;
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString share = top.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share));
    const QString document = share + QStringLiteral("/Group1.QVI");
    const QString lock = EditLockFile::pathOf(document);
    {
        QFile made(document);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.write("document") == 8);
    }
    // The victim owns the folders and the document; the open modes let the share user create the
    // lock beside the document.
    for (const QString& path : {top.path(), share, document}) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Victim, Victim), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), path == document ? 0666 : 0777), 0);
    }
    const testsupport::UserRun laid = testsupport::runAsUser(ShareUser, [&lock] {
        // O_EXCL makes this fail if a lock already exists, and ftruncate extends the empty file to
        // Huge without writing data.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 && ::ftruncate(fd, Huge) == 0 && ::close(fd) == 0 ? QStringLiteral("laid") : QStringLiteral("not laid");
    });
    ASSERT_EQ(laid.told, "laid") << laid.describe();

    const testsupport::UserRun run = testsupport::runAsUser(
        Victim,
        [&] {
            int owner = 0;
            // The share is registered under &owner, and the same key drops it again below.
            platform::addSharedFolders({share}, &owner);
            QString unreadable;
            const std::optional<QString> holder = EditLockFile::holderOf(document, &unreadable);
            HeldLocks locks;
            const HeldLocks::Take taken = locks.take(document, QStringLiteral("PC-ANNA"));
            // The document is adopted before the release, so the check that the lock survives
            // covers adopted locks too.
            locks.adopt(document);
            locks.release(QStringLiteral("PC-ANNA"));
            platform::dropSharedFolders(&owner);
            // The results go back as newline-joined text in a fixed order: holder, unreadable
            // reason, status, taken holder, error.
            return QStringList{holder ? QStringLiteral("holder \"%1\"").arg(*holder) : QStringLiteral("no lock"), unreadable,
                               taken.status == Status::Foreign ? QStringLiteral("foreign") : QStringLiteral("not foreign"),
                               taken.holder, taken.error}
                .join(QLatin1Char('\n'));
        },
        qint64(64) << 20);
    ASSERT_TRUE(run.ok()) << run.describe();
    // The same sentence is expected twice, once as holderOf's reason and once as take's error.
    const QString told = platform::tooLargeSentence(lock, Huge, EditLockFile::MaxBytes);
    // holderOf gives an empty holder here, not nullopt, since a lock file does stand there.
    EXPECT_EQ(run.told.split(QLatin1Char('\n')), (QStringList{"holder \"\"", told, "foreign", "", told}));
    EXPECT_EQ(QFileInfo(lock).size(), Huge) << "the lock was changed or taken away";
}

} // namespace
