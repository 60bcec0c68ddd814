// The host's copy of its data tree into its share dies right after its exchange, while a user
// of the share saves a document into the data folder in the copy's last moment and again
// since. The host's next start takes the dead copy's posting lock, keeps the earlier save
// beside the data folder (it cannot be carried in without replacing the later one), and tells
// where. A real process, killed at the exact step.

#include "childprocess.h"
#include "crashscenario.h"
#include "platform/safefile.h"
#include "postingfiles.h"
#include "programfixture.h"
#include "datafiles/stagedtreecopy.h"
#include "shell/hosttreecopy.h"

#include <QDir>

using namespace shelltest;

namespace {

using postingtest::ChildProcess;

constexpr int TransactionOnTheHost = 1;

class KeptAtTheStart : public ProgramTest {
protected:
    QString dataFolder() const { return crashtest::share() + QStringLiteral("QVNET/RAzar"); }
    QString late() const { return dataFolder() + QStringLiteral("/Contacts/Late.QVC"); }

    // The host's copy of its data tree, killed right after its exchange, while a document is
    // saved into the data folder in its last moment.
    void leaveADeadCopy()
    {
        ASSERT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
        ChildProcess copy = ChildProcess::start(POSTING_CRASH_CHILD,
                                                {folder.path(), QString::number(TransactionOnTheHost),
                                                 QStringLiteral("hostcopy"), QStringLiteral("ExchangeNext,Exchanged!")},
                                                folder.filePath(QStringLiteral("copy.out")));
        ASSERT_TRUE(copy.waitStopped()) << copy.describe();
        ASSERT_TRUE(platform::writeFileAtomically(late(), "saved in the copy's last moment"));
        copy.resume();
        copy.wait();
        ASSERT_FALSE(copy.exited(0)) << copy.describe();
    }
    // Its work folder beside the data folder.
    QStringList workFolders() const
    {
        return QDir(crashtest::share() + QStringLiteral("QVNET")).entryList({QStringLiteral(".RAzar.~*")},
                                                                          QDir::Dirs | QDir::Hidden);
    }
};

TEST_F(KeptAtTheStart, TheStartTellsWhereItKeptASaveThatADeadCopyLeftBehind)
{
    leaveADeadCopy();
    const QString dataFolder = this->dataFolder();
    const QString late = this->late();
    ASSERT_TRUE(platform::writeFileAtomically(late, "saved again since"));

    prompts->queueAnswer(platform::Answer::OK);
    makeProgram();
    program->store().setNetworkPathTest(postingtest::onShare);
    startProgram();
    program.reset();

    const QStringList kept = postingtest::keptBeside(dataFolder);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(postingtest::contentOf(kept.first() + QStringLiteral("/Contacts/Late.QVC")),
              "saved in the copy's last moment");
    EXPECT_EQ(postingtest::contentOf(late), "saved again since");
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Information);
    EXPECT_EQ(prompts->recorded().first().text,
              QStringLiteral("A copy into the data folder \"%1\" did not finish, and 1 file saved into it while the "
                             "copy was being made could not be put into the copy without replacing a later change: it "
                             "is kept in \"%2\" (\"Contacts/Late.QVC\").")
                  .arg(dataFolder, kept.first()));
    EXPECT_EQ(workFolders(), QStringList()) << "the dead copy's old tree was not settled";
}

// The same with the dead copy's record made larger than any copy writes (by another user of
// the share): the start keeps the old tree whole beside the data folder and tells where.
TEST_F(KeptAtTheStart, TheStartTellsWhereItKeptWholeWhatADeadCopyWithARecordNoCopyWritesLeftBehind)
{
    leaveADeadCopy();
    const QStringList work = workFolders();
    ASSERT_EQ(work.size(), 1);
    QFile record(crashtest::share() + QStringLiteral("QVNET/") + work.first() + QStringLiteral("/seen"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(record.resize(datafiles::StagedTreeCopy::MaxRecordBytes + 1));
    record.close();

    prompts->queueAnswer(platform::Answer::OK);
    makeProgram();
    program->store().setNetworkPathTest(postingtest::onShare);
    startProgram();
    program.reset();

    const QStringList kept = postingtest::keptBeside(dataFolder());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(postingtest::contentOf(kept.first() + QStringLiteral("/Contacts/Late.QVC")),
              "saved in the copy's last moment");
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Information);
    EXPECT_EQ(prompts->recorded().first().text,
              QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it saw there is "
                             "larger than any copy writes: the files it left are kept as they were in \"%2\".")
                  .arg(dataFolder(), kept.first()));
    EXPECT_EQ(workFolders(), QStringList());
}

// A copy of the host's data tree whose lock's taking keeps an earlier copy's save aside tells
// where once it has ended, beside its own result: it was made.
TEST(HostTreeCopyKeptAside, TheCopyTellsWhatTakingItsLockKeptAsideOnceItHasEnded)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScopedPrompts prompts;
    folder.writeFile(QStringLiteral("from/Items/Elm.QVI"), "ours");
    const QString share = folder.filePath(QStringLiteral("share/"));
    const QString dataFolder = share + QStringLiteral("QVNET/RAzar");
    ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/Contacts")));
    ASSERT_TRUE(postingtest::leaveAnOldTreeToKeep(share, dataFolder, {QStringLiteral("Contacts/Late.QVC")}));

    prompts->queueAnswer(platform::Answer::OK);
    const platform::FileResult copied = shell::HostTreeCopy::copy(folder.filePath(QStringLiteral("from")), dataFolder, nullptr);
    EXPECT_TRUE(copied) << copied.error.toStdString();
    EXPECT_EQ(postingtest::contentOf(dataFolder + QStringLiteral("/Items/Elm.QVI")), "ours");
    const QStringList kept = postingtest::keptBeside(dataFolder);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Information);
    EXPECT_TRUE(prompts->recorded().first().text.contains(QStringLiteral("kept in \"%1\" (\"Contacts/Late.QVC\")")
                                                              .arg(kept.first())))
        << prompts->recorded().first().text.toStdString();
}

} // namespace
