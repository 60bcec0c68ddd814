// A network file system that lost the server's answer to the link that gives a new file its
// name reports the retried call's "exists", although the name was made. The temporary file's
// link count tells: the file is taken as made, by a path and through a shared folder's handle
// alike, rather than taken for another's (a lock taken would be left standing as nobody's).
// The answer is lost in a child process, by a library loaded into it that stands in for the
// linking call.

#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "support/helperprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The child: creates the file, through the shared folder when one is given.
TEST(LostLinkAnswerHelper, Creates)
{
    const QString path = qEnvironmentVariable("QUORVANE_CREATE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by ExclusiveCreation.ALinkWhoseAnswerWasLostIsTakenAsMade";
    const QString share = qEnvironmentVariable("QUORVANE_CREATE_IN");
    if (share.isEmpty()) {
        const platform::FileResult made = platform::createExclusive(path, "the holder's");
        EXPECT_TRUE(made.ok) << made.error.toStdString();
    } else {
        EXPECT_EQ(platform::ConfinedFolder(share).createExclusive(path, "the holder's"), 0);
    }
}

TEST(ExclusiveCreation, ALinkWhoseAnswerWasLostIsTakenAsMade)
{
    for (const bool throughTheShare : {false, true}) {
        SCOPED_TRACE(throughTheShare ? "through a shared folder's handle" : "by its path");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/share");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lost = dir.filePath(QStringLiteral("lost"));
        QProcess child;
        testsupport::startHelper(child, QStringLiteral("LostLinkAnswerHelper.Creates"),
                                 {{"LD_PRELOAD", QStringLiteral(QUORVANE_MOMENTSHIM)},
                                  {"QUORVANE_LOST_LINK_NAME", QStringLiteral("Firma.lock")},
                                  {"QUORVANE_LOST_LINK_DONE", lost},
                                  {"QUORVANE_CREATE", throughTheShare ? QStringLiteral("Firma.lock")
                                                                      : folder + QStringLiteral("/Firma.lock")},
                                  {"QUORVANE_CREATE_IN", throughTheShare ? folder : QString()}});
        EXPECT_TRUE(testsupport::helperPassed(child)) << child.readAll().toStdString();
        ASSERT_TRUE(QFileInfo::exists(lost)) << "no answer was lost";
        QFile made(folder + QStringLiteral("/Firma.lock"));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        EXPECT_EQ(made.readAll(), QByteArray("the holder's"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Firma.lock")});
    }
}

} // namespace
