// A host copy takes away the staging folders of copies that died beside the data folder, once
// they are surely dead. How long that is, is the share's own: a day on a network share, where
// another computer, whose clock may differ by hours, may still be copying; an hour on this
// computer's disk.

#include "datafiles/stagedtreecopy.h"
#include "platform/safefile.h"
#include "support/scopedmounts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using datafiles::StagedTreeCopy;
using datafilestest::ageFile;

namespace {

constexpr qint64 Hour = 60 * 60;

TEST(StagingFolderAge, IsTheSharesOwn)
{
    for (const bool networkShare : {true, false}) {
        SCOPED_TRACE(networkShare ? "a network share" : "this computer's disk");
        testsupport::TempProgramFolder folder;
        folder.writeFile(QStringLiteral("System/RAzar/Items/a.QVI"), "a");
        folder.writeFile(QStringLiteral("share/QVNET/RAzar/Items/c.QVI"), "c");
        const QString host = folder.filePath(QStringLiteral("share/QVNET"));
        // A copy's staging folder, left two hours ago by a copy on another computer.
        const QString staging = host + QStringLiteral("/.RAzar.~1a2b");
        folder.writeFile(QStringLiteral("share/QVNET/.RAzar.~1a2b/Items/b.QVI"), "b");
        ageFile(staging + QStringLiteral("/Items"), 2 * Hour);
        ageFile(staging, 2 * Hour);
        const testsupport::ScopedMounts mounts(networkShare ? folder.filePath(QStringLiteral("share")) : QString());
        const platform::FileResult copied = StagedTreeCopy::copy(folder.filePath(QStringLiteral("System/RAzar")),
                                                                 host + QStringLiteral("/RAzar"));
        EXPECT_TRUE(copied) << copied.error.toStdString();
        EXPECT_EQ(QFileInfo(staging).isDir(), networkShare);
    }
}

} // namespace
