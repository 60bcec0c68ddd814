// A network share is a mount's root, and the root of every file system of one type has the
// same inode number (the type fixes it: two tmpfs mounts side by side both have inode 1). A
// path not spelt below a shared folder is matched to it by the folders on its way, so by their
// device and inode both: a folder of another mount of the same type is no folder of the share,
// and a file below it is written where its path says, never over the share's file of that
// name. Two real mounts of one type, in a child process with a mount namespace of its own.

#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "support/helperprocess.h"
#include "support/qtprinters.h"
#include "support/scopedmounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The child: mounts the share and a folder of this computer's own, two file systems of one
// type side by side, and writes a file of each name through the program's own writer.
TEST(MountRootsHelper, WritesBelowTwoMountsOfOneType)
{
    const QString base = qEnvironmentVariable("QUORVANE_MOUNT_ROOTS");
    if (base.isEmpty())
        GTEST_SKIP() << "run by MountRoots.AFolderOfAnotherMountOfTheSameTypeIsNoFolderOfTheShare";
    ASSERT_TRUE(testsupport::PrivateMounts::enter()) << std::strerror(errno);
    const QString share = base + QStringLiteral("/share");
    const QString local = base + QStringLiteral("/local");
    for (const QString& folder : {share, local}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(testsupport::PrivateMounts::mountAt(folder)) << std::strerror(errno);
    }
    struct stat shareRoot {}, localRoot {};
    ASSERT_EQ(::stat(QFile::encodeName(share).constData(), &shareRoot), 0);
    ASSERT_EQ(::stat(QFile::encodeName(local).constData(), &localRoot), 0);
    ASSERT_EQ(shareRoot.st_ino, localRoot.st_ino) << "the two roots differ by inode: nothing to tell apart";
    ASSERT_NE(shareRoot.st_dev, localRoot.st_dev);
    ASSERT_TRUE(platform::writeFileAtomically(share + QStringLiteral("/Bank.QVC"), "the share's"));
    // The user's own link to the share: a way that is not spelt below it, yet leads into it.
    ASSERT_TRUE(QFile::link(share, base + QStringLiteral("/office")));

    const int owner = 0;
    platform::addSharedFolders({share}, &owner);
    EXPECT_EQ(platform::sharedFolderOf(local + QStringLiteral("/Bank.QVC")), QString());
    EXPECT_EQ(platform::ConfinedFolder(share).relativeName(local + QStringLiteral("/Bank.QVC")), QString());
    const platform::FileResult written = platform::writeFileAtomically(local + QStringLiteral("/Bank.QVC"),
                                                                       "this computer's own");
    EXPECT_TRUE(written) << written.error.toStdString();
    EXPECT_EQ(contentOf(local + QStringLiteral("/Bank.QVC")), "this computer's own");
    EXPECT_EQ(contentOf(share + QStringLiteral("/Bank.QVC")), "the share's");

    // Through the user's link the share is still met on the way, and written in.
    EXPECT_EQ(platform::sharedFolderOf(base + QStringLiteral("/office/Other.QVC")), share + QLatin1Char('/'));
    EXPECT_TRUE(platform::writeFileAtomically(base + QStringLiteral("/office/Other.QVC"), "through the link"));
    EXPECT_EQ(contentOf(share + QStringLiteral("/Other.QVC")), "through the link");
    platform::dropSharedFolders(&owner);
}

TEST(MountRoots, AFolderOfAnotherMountOfTheSameTypeIsNoFolderOfTheShare)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting file systems takes root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    testsupport::startHelper(child, QStringLiteral("MountRootsHelper.WritesBelowTwoMountsOfOneType"),
                             {{"QUORVANE_MOUNT_ROOTS", dir.path()}});
    const bool passed = testsupport::helperPassed(child);
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(passed) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("[  SKIPPED ]"))) << output.toStdString();
    // The child's mounts went with it: what it wrote is nowhere here.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/local/Bank.QVC")));
}

} // namespace
