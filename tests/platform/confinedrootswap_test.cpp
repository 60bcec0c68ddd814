// A folder on the way to a shared folder that another user swaps for a link of his and back
// between the opener's two looks at it: the first look finds a link, the second a folder. The
// opener looks again rather than refuse the share as if a file stood on its way, and what it
// opens then is the folder, never where the link led. The swap is made at that very moment in
// a child process, by a library loaded into it that stands in for the opening call.

#include "platform/confinedfolder.h"
#include "support/helperprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

using platform::ConfinedFolder;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The child: opens the share, reads a file of it and writes one into it.
TEST(ConfinedRootSwapHelper, OpensTheShare)
{
    const QString path = qEnvironmentVariable("QUORVANE_SWAP_SHARE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by ConfinedFolderRoot.AFolderSwappedForALinkAndBackIsLookedAtAgain";
    const ConfinedFolder share(path);
    ASSERT_EQ(share.openError(), 0) << std::strerror(share.openError());
    QByteArray bytes;
    EXPECT_EQ(share.readWhole(QStringLiteral("file.txt"), 100, bytes), 0);
    EXPECT_EQ(bytes, QByteArray("the share's"));
    EXPECT_EQ(share.writeWhole(QStringLiteral("new.txt"), "written"), 0);
}

TEST(ConfinedFolderRoot, AFolderSwappedForALinkAndBackIsLookedAtAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a link of another user's takes root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    write(base + "/drive/Dept/share/file.txt", "the share's");
    write(base + "/elsewhere/share/file.txt", "elsewhere");
    QProcess child;
    testsupport::startHelper(child, QStringLiteral("ConfinedRootSwapHelper.OpensTheShare"),
                             {{"LD_PRELOAD", QStringLiteral(QUORVANE_MOMENTSHIM)},
                              {"QUORVANE_SWAP_NAME", QStringLiteral("Dept")},
                              {"QUORVANE_SWAP_TARGET", base + "/elsewhere"},
                              {"QUORVANE_SWAP_DONE", base + "/swapped"},
                              {"QUORVANE_SWAP_SHARE", base + "/drive/Dept/share"}});
    EXPECT_TRUE(testsupport::helperPassed(child)) << child.readAll().toStdString();
    ASSERT_TRUE(QFileInfo::exists(base + "/swapped")) << "the folder was never swapped";
    EXPECT_FALSE(QFileInfo(base + "/drive/Dept").isSymLink());
    EXPECT_EQ(readBack(base + "/drive/Dept/share/new.txt"), QByteArray("written"));
    EXPECT_FALSE(QFileInfo::exists(base + "/elsewhere/share/new.txt"));
}

} // namespace
