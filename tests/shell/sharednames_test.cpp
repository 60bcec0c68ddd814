// The names of files in a share are chosen by whoever can write to it. Where the program tells
// its user of such a file, a name holding a line break and a sentence of its own, a terminal
// escape and a right-to-left override reads as the name it is, never as the program's words.

#include "crashscenario.h"
#include "platform/safefile.h"
#include "platform/shownname.h"
#include "postingfiles.h"
#include "posting/postingjournal.h"
#include "programfixture.h"
#include "shell/hosttreecopy.h"
#include "support/plantedname.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace shelltest;
using testsupport::plantedName;
using testsupport::showsNamesAsText;

namespace {

constexpr int TransactionOnTheHost = 1;

class SharedNames : public ProgramTest {};

// A posting cut short in the share, whose journal names a file that has changed since (any
// user of the share can leave such a journal): the start sets the journal aside and tells
// which file it was written for.
TEST_F(SharedNames, TheStartNamesTheFileOfAStaleJournalAsAName)
{
    const crashtest::Scenario& host = crashtest::Scenarios[TransactionOnTheHost];
    ASSERT_TRUE(crashtest::prepare(host));
    const QString planted = crashtest::share() + QStringLiteral("QVNET/RAzar/Contacts/") + plantedName("Late", ".QVC");
    ASSERT_TRUE(platform::writeFileAtomically(planted, "as the posting found it"));
    ASSERT_TRUE(posting::PostingJournal::stage(crashtest::postingFolder(host), {{planted, "the posting's"}}));
    ASSERT_TRUE(platform::writeFileAtomically(planted, "saved since"));

    prompts->queueAnswer(platform::Answer::OK);
    makeProgram();
    program->store().setNetworkPathTest(postingtest::onShare);
    startProgram();
    program.reset();

    ASSERT_EQ(prompts->texts().size(), 1);
    const QString told = prompts->texts().first();
    EXPECT_TRUE(told.contains(QStringLiteral("have changed since (%1)").arg(platform::shownName(planted))))
        << told.toStdString();
    EXPECT_TRUE(showsNamesAsText(told));
    EXPECT_EQ(postingtest::contentOf(planted), "saved since");
}

// A copy of the host's data tree whose lock's taking keeps aside a user's save of such a file,
// left by an earlier copy that died, tells where it kept it.
TEST(SharedNamesInTheHostCopy, AFileKeptAsideIsNamedAsAName)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScopedPrompts prompts;
    folder.writeFile(QStringLiteral("from/Items/Elm.QVI"), "ours");
    const QString share = folder.filePath(QStringLiteral("share/"));
    const QString dataFolder = share + QStringLiteral("QVNET/RAzar");
    ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/Contacts")));
    const QString document = QStringLiteral("Contacts/") + plantedName("Late", ".QVC");
    ASSERT_TRUE(postingtest::leaveAnOldTreeToKeep(share, dataFolder, {document}));

    prompts->queueAnswer(platform::Answer::OK);
    const platform::FileResult copied =
        shell::HostTreeCopy::copy(folder.filePath(QStringLiteral("from")), dataFolder, nullptr);
    EXPECT_TRUE(copied) << copied.error.toStdString();
    const QStringList kept = postingtest::keptBeside(dataFolder);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(postingtest::contentOf(kept.first() + QLatin1Char('/') + document), "saved in the copy's last moment");
    ASSERT_EQ(prompts->recorded().size(), 1);
    const QString told = prompts->recorded().first().text;
    EXPECT_TRUE(told.contains(QStringLiteral("(\"%1\")").arg(platform::shownName(document)))) << told.toStdString();
    EXPECT_TRUE(showsNamesAsText(told));
}

// The host's copy meets a file in the share that a user saved after this computer's copy of
// it: the question names it, and No keeps it.
TEST(SharedNamesInTheHostCopy, TheQuestionOfANewerSharedFileNamesItAsAName)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScopedPrompts prompts;
    const QString document = QStringLiteral("Contacts/") + plantedName("Bank", ".QVC");
    const QString ours = folder.writeFile(QStringLiteral("from/") + document, "ours");
    {
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const QString dataFolder = folder.filePath(QStringLiteral("share/QVNET/RAzar"));
    folder.writeFile(QStringLiteral("share/QVNET/RAzar/") + document, "saved by a user");

    prompts->queueAnswer(platform::Answer::No);
    const platform::FileResult copied =
        shell::HostTreeCopy::copy(folder.filePath(QStringLiteral("from")), dataFolder, nullptr);
    EXPECT_TRUE(copied) << copied.error.toStdString();
    EXPECT_EQ(postingtest::contentOf(dataFolder + QLatin1Char('/') + document), "saved by a user");
    ASSERT_EQ(prompts->recorded().size(), 1);
    const QString asked = prompts->recorded().first().text;
    EXPECT_TRUE(asked.contains(QStringLiteral("same name: \"%1\"").arg(platform::shownName(document))))
        << asked.toStdString();
    EXPECT_TRUE(showsNamesAsText(asked));
}

} // namespace
