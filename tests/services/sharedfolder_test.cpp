// In a shared folder, where any user of the share can lay a symbolic link, a document's edit
// lock is removed, and the document's stamp and read-only state looked at, through a handle
// on the share: no link is followed there. Elsewhere a link is followed as before.

#include "childprocess.h"
#include "platform/confinedfolder.h"
#include "services/editlockfile.h"
#include "services/filestamp.h"
#include "services/readonlyfile.h"
#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using postingtest::ChildProcess;
using services::EditLockFile;
using services::FileStamp;
using services::HeldLocks;

namespace {

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The share registered as the settings store registers the folder of its network mode, for
// the life of the scope.
class RegisteredShare {
public:
    explicit RegisteredShare(const QString& share) { platform::addSharedFolders({share}, this); }
    ~RegisteredShare() { platform::dropSharedFolders(this); }
    RegisteredShare(const RegisteredShare&) = delete;
    RegisteredShare& operator=(const RegisteredShare&) = delete;
};

} // namespace

// The body of the child process below, told what to do by QV_CHILD_* variables: a computer
// that holds the edit lock of a document in the share and gives it up, stopping itself
// (SIGSTOP) right before the lock's removal.
TEST(SharedEditLockHelper, TakesAndReleases)
{
    const QString share = qEnvironmentVariable("QV_CHILD_SHARE");
    if (share.isEmpty())
        GTEST_SKIP() << "only run as the child of the test below";
    const QString document = qEnvironmentVariable("QV_CHILD_DOCUMENT");
    RegisteredShare registered(share);
    HeldLocks::setRemovalHook([](const QString&) { ::raise(SIGSTOP); });
    HeldLocks locks;
    ASSERT_EQ(locks.take(document, QStringLiteral("PC-ANNA")).status, HeldLocks::Take::Status::Held);
    locks.release(QStringLiteral("PC-ANNA"));
    HeldLocks::setRemovalHook({});
}

namespace {

// The lock is given up, and right before its removal the folder that holds it is exchanged
// with a link to a folder of the victim's outside the share, which holds a file of the lock's
// name: that file stays.
TEST(SharedEditLock, IsRemovedThroughTheShareAndNothingThroughALinkedFolder)
{
    QTemporaryDir dir;
    const QString share = dir.filePath(QStringLiteral("share")) + QLatin1Char('/');
    const QString contacts = share + QStringLiteral("QVNET/RAzar/Contacts");
    const QString document = contacts + QStringLiteral("/A.QVC");
    put(document, "a company file");
    const QString victim = dir.filePath(QStringLiteral("victim"));
    put(victim + QStringLiteral("/A.QVC.tmp"), "PC-ANNA");
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ChildProcess child = ChildProcess::start(
        QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
        {QStringLiteral("--gtest_filter=SharedEditLockHelper.TakesAndReleases")}, dir.filePath(QStringLiteral("child.out")),
        {{"QV_CHILD_SHARE", QFile::encodeName(share)}, {"QV_CHILD_DOCUMENT", QFile::encodeName(document)}});
    ASSERT_TRUE(child.waitStopped()) << child.describe();
    ASSERT_EQ(bytesOf(EditLockFile::pathOf(document)), "PC-ANNA");
    const QString link = share + QStringLiteral("QVNET/RAzar/.swap");
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(contacts).constData(), AT_FDCWD,
                          QFile::encodeName(link).constData(), RENAME_EXCHANGE),
              0);
    child.resume();
    child.wait();
    EXPECT_TRUE(child.exited(0)) << child.describe();
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"A.QVC.tmp"});
    EXPECT_EQ(bytesOf(victim + QStringLiteral("/A.QVC.tmp")), "PC-ANNA");
}

// A link at a document's name in the share, or on its way, has no stamp and is no read-only
// file: what stands there is no version of the document (its save refuses it, naming it). A
// file there is looked at as anywhere; outside the share a link is followed.
TEST(SharedDocumentLooks, FollowNoLinkInTheShare)
{
    QTemporaryDir dir;
    const QString share = dir.filePath(QStringLiteral("share")) + QLatin1Char('/');
    const QString outside = dir.filePath(QStringLiteral("outside")) + QLatin1Char('/');
    put(outside + QStringLiteral("Mine.QVC"), "the victim's company");
    QFile::setPermissions(outside + QStringLiteral("Mine.QVC"), QFileDevice::ReadOwner);
    put(share + QStringLiteral("Contacts/A.QVC"), "a company");
    put(share + QStringLiteral("Contacts/Kept.QVC"), "a read-only company");
    QFile::setPermissions(share + QStringLiteral("Contacts/Kept.QVC"), QFileDevice::ReadOwner);
    put(share + QStringLiteral("Contacts/Group.QVC"), "a company the group may write");
    QFile::setPermissions(share + QStringLiteral("Contacts/Group.QVC"), QFileDevice::ReadOwner | QFileDevice::WriteGroup);
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("Mine.QVC"), share + QStringLiteral("Contacts/B.QVC")));
    ASSERT_TRUE(QFile::link(outside, share + QStringLiteral("Items")));
    const struct {
        const char* what;
        QString path;
        bool stamped;
        bool readOnly;
    } cases[] = {
        {"a file", share + QStringLiteral("Contacts/A.QVC"), true, false},
        {"a read-only file", share + QStringLiteral("Contacts/Kept.QVC"), true, true},
        {"a file writable by the group only", share + QStringLiteral("Contacts/Group.QVC"), true, ::geteuid() != 0},
        {"a link at the name to a read-only file", share + QStringLiteral("Contacts/B.QVC"), false, false},
        {"a link on the way", share + QStringLiteral("Items/Mine.QVC"), false, false},
    };
    {
        RegisteredShare registered(share);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(FileStamp::of(c.path).has_value(), c.stamped);
            EXPECT_EQ(services::isReadOnlyFile(c.path), c.readOnly);
        }
    }
    const QString linked = share + QStringLiteral("Contacts/B.QVC");
    EXPECT_EQ(FileStamp::of(linked), FileStamp::of(outside + QStringLiteral("Mine.QVC")));
    EXPECT_TRUE(FileStamp::of(linked));
    EXPECT_TRUE(services::isReadOnlyFile(linked));
}

} // namespace
