// Whoever takes the posting lock of a share first takes away the staging folder that a dead
// copy of a data tree left beside the data folder. Anybody who can write to the share can swap
// that folder's name for a symbolic link to a folder elsewhere on the holder's computer while
// the holder is at it; the holder must then remove nothing there. A real process, stopped at
// the exact step, and a real swap of the name.

#include "childprocess.h"
#include "crashscenario.h"
#include "postingfiles.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>

using postingtest::ChildProcess;

namespace {

constexpr int TransactionOnTheHost = 1;

void makeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write " << path.toStdString();
}

bool exchange(const QString& one, const QString& other)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(one).constData(), AT_FDCWD, QFile::encodeName(other).constData(),
                       RENAME_EXCHANGE) == 0;
}

struct Moment {
    const char* name;
    const char* step; // of the holder's taking away, where it is stopped for the swap
};

void PrintTo(const Moment& moment, std::ostream* os)
{
    *os << moment.name;
}

// A folder of the holder's own, outside the share, with files and folders of value.
struct Victim {
    explicit Victim(const testsupport::TempProgramFolder& program) : folder(program.makeFolder(QStringLiteral("victim")))
    {
        makeFile(folder + QStringLiteral("/Contacts/Bank.QVC"), "precious bank");
        makeFile(folder + QStringLiteral("/Items/Oak.QVI"), "precious oak");
        makeFile(folder + QStringLiteral("/notes.txt"), "precious notes");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        before = postingtest::snapshot({folder});
    }
    bool untouched() const { return postingtest::snapshot({folder}) == before; }

    QString folder;
    postingtest::Snapshot before;
};

// The one staging folder beside the data folder, whatever its name is now.
QString stagingFolder(const QString& host)
{
    const QStringList staging = QDir(host).entryList({QStringLiteral(".RAzar.~*")}, QDir::Dirs | QDir::Hidden);
    EXPECT_EQ(staging.size(), 1) << staging.join(QLatin1Char(' ')).toStdString();
    return staging.value(0);
}

class AStagingFolderSwappedForALink : public ::testing::TestWithParam<Moment> {
protected:
    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

TEST_P(AStagingFolderSwappedForALink, LeavesTheFolderItLeadsToAsItWas)
{
    ASSERT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
    const QString host = crashtest::share() + QStringLiteral("QVNET/");
    // A copy killed while it copied: its staging folder, with no record of an exchange.
    makeFile(host + QStringLiteral(".RAzar.~1f/tree/Contacts/Bank.QVC"), "a copy's");
    makeFile(host + QStringLiteral(".RAzar.~1f/tree/Items/Oak.QVI"), "a copy's oak");
    const Victim victim(program);

    ChildProcess holder = ChildProcess::start(POSTING_CRASH_CHILD,
                                              {program.path(), QString::number(TransactionOnTheHost),
                                               QStringLiteral("revokestop"), QString::fromLatin1(GetParam().step)},
                                              program.filePath(QStringLiteral("holder.out")));
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    const QString staging = host + stagingFolder(host);
    const QString link = host + QStringLiteral(".swap");
    ASSERT_TRUE(QFile::link(victim.folder, link));
    ASSERT_TRUE(exchange(staging, link));
    holder.resume();
    holder.wait();

    EXPECT_TRUE(holder.exited(0)) << holder.describe();
    EXPECT_TRUE(victim.untouched());
    EXPECT_EQ(postingtest::contentOf(link + QStringLiteral("/tree/Items/Oak.QVI")), "a copy's oak")
        << "the share's own folder, now under the other name, is no longer the staging folder";
    EXPECT_FALSE(QFileInfo(staging).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(host + QStringLiteral("RAzar/Contacts/Bank.QVC")));
}

INSTANTIATE_TEST_SUITE_P(
    StagingRemoval, AStagingFolderSwappedForALink,
    ::testing::Values(Moment{"BeforeTheHolderTakesItAside", "StagingFound"},
                      Moment{"RightBeforeItsRemoval", "StagingRemovalNext"}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// The copy itself removes what is left of the old tree it exchanged out, once it carried what
// was saved in its last moments: stopped right after it removed the first file, its work
// folder's name is swapped for a link to the victim's folder.
TEST(ACopysWorkFolderSwappedForALink, WhileItRemovesItsOldTreeLeavesTheFolderItLeadsToAsItWas)
{
    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
    ASSERT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
    makeFile(program.filePath(QStringLiteral("System/RAzar/Items/Oak.QVI")), "the host's oak");
    const QString host = crashtest::share() + QStringLiteral("QVNET/");
    const Victim victim(program);

    ChildProcess copy = ChildProcess::start(POSTING_CRASH_CHILD,
                                            {program.path(), QString::number(TransactionOnTheHost),
                                             QStringLiteral("hostcopy"), QStringLiteral("OldFileRemoved")},
                                            program.filePath(QStringLiteral("copy.out")));
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    const QString work = host + stagingFolder(host);
    const QString link = host + QStringLiteral(".swap");
    ASSERT_TRUE(QFile::link(victim.folder, link));
    ASSERT_TRUE(exchange(work, link));
    copy.resume();
    copy.wait();

    EXPECT_TRUE(copy.exited(0)) << copy.describe();
    EXPECT_TRUE(victim.untouched());
    EXPECT_FALSE(QFileInfo(work).isSymLink());
    EXPECT_EQ(postingtest::contentOf(host + QStringLiteral("RAzar/Items/Oak.QVI")), "the host's oak");
    EXPECT_TRUE(QFileInfo::exists(host + QStringLiteral("RAzar/Contacts/Bank.QVC")));
}

} // namespace
