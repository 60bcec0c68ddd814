#include "datafiles/fileprocedures.h"
#include "datafiles/hostdatacopy.h"
#include "datafiles/postinglock.h"
#include "datafiles/stagedtreecopy.h"

#include "support/helperprocess.h"
#include "support/otheruser.h"
#include "support/stracelog.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <tuple>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using datafiles::StagedTreeCopy;
using datafiles::TreeCopyStep;
using datafilestest::treeOf;
using testsupport::runAsUser;
using testsupport::UserRun;
using testsupport::otheruserdetail::statusKilobytes;

namespace {

// The names beside the destination that are no part of the host's data.
QStringList stagingFolders(const QString& folder)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (StagedTreeCopy::isStagingName(name, QStringLiteral("RAzar")))
            names += name;
    return names;
}

void makeOld(const QString& path)
{
    const timespec when{std::time(nullptr) - 3 * 24 * 3600, 0};
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A local data tree and a host's tree that already holds files of its own.
struct Trees {
    testsupport::TempProgramFolder folder;
    QString source = folder.filePath("System/RAzar");
    QString host = folder.filePath("share/QVNET");
    QString destination = host + QStringLiteral("/RAzar");

    Trees()
    {
        for (int d = 0; d < 4; ++d)
            for (int f = 0; f < 30; ++f)
                folder.writeFile(QStringLiteral("System/RAzar/Items/d%1/f%2.QVI").arg(d).arg(f),
                                 QByteArray("new\r\n\x80") + QByteArray::number(f));
        folder.writeFile("System/RAzar/sys/0.dat", QByteArray(70000, '\x81'));
        folder.writeFile("System/RAzar/Items/.a.QVI.~1f2e", "a save going on");
        folder.makeFolder("System/RAzar/Forms");
        folder.writeFile("share/QVNET/RAzar/Items/d0/f0.QVI", "the host's old f0");
        folder.writeFile("share/QVNET/RAzar/Items/host only.QVI", "kept");
        folder.writeFile("share/QVNET/RAzar/Contacts/c.QVC", "kept too");
    }
};

} // namespace

TEST(StagedTreeCopy, ReplacesFilesOfTheSameNameKeepsTheOthersAndLeavesNothingBeside)
{
    Trees t;
    const QString replaced = t.destination + QStringLiteral("/Items/d0/f0.QVI");
    ::chmod(QFile::encodeName(replaced).constData(), 0640);
    const platform::FileResult result = StagedTreeCopy::copy(t.source, t.destination);
    ASSERT_TRUE(result) << result.error.toStdString();

    std::map<QString, QByteArray> expected = treeOf(t.source);
    expected.erase(QStringLiteral("Items/.a.QVI.~1f2e"));
    expected[QStringLiteral("Items/host only.QVI")] = "kept";
    expected[QStringLiteral("Contacts")] = "/";
    expected[QStringLiteral("Contacts/c.QVC")] = "kept too";
    EXPECT_EQ(treeOf(t.destination), expected);
    EXPECT_EQ(QFile::permissions(replaced) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                        | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(t.host).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("RAzar")});

    // Again over its own copy, and into a destination that is not there yet.
    ASSERT_TRUE(StagedTreeCopy::copy(t.source, t.destination));
    EXPECT_EQ(treeOf(t.destination), expected);
    ASSERT_TRUE(StagedTreeCopy::copy(t.source, t.folder.filePath("other/RAzar")));
    expected.erase(QStringLiteral("Items/host only.QVI"));
    expected.erase(QStringLiteral("Contacts"));
    expected.erase(QStringLiteral("Contacts/c.QVC"));
    EXPECT_EQ(treeOf(t.folder.filePath("other/RAzar")), expected);
}

// A failure half way leaves the host's tree exactly as it was: not
// one file of the copy in it, and no staging folder beside it.
TEST(StagedTreeCopy, AFailureHalfWayLeavesTheDestinationAsItWas)
{
    Trees t;
    t.folder.writeFile("share/QVNET/RAzar/zz", "a file where the copy has a folder");
    t.folder.writeFile("System/RAzar/zz/inside.QVC", "comes last");
    const std::map<QString, QByteArray> before = treeOf(t.destination);
    const platform::FileResult result = datafiles::CopyFolderTree(t.source, t.destination, true);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(t.destination + QStringLiteral("/zz"))) << result.error.toStdString();
    EXPECT_EQ(treeOf(t.destination), before);
    EXPECT_EQ(stagingFolders(t.host), QStringList());
}

// A copy killed in the middle leaves the host's tree as it was and only a staging folder
// beside it; a later copy takes that away once it is surely dead, and copies in full.
TEST(StagedTreeCopy, ACopyKilledHalfWayLeavesTheDestinationAsItWas)
{
    Trees t;
    const std::map<QString, QByteArray> before = treeOf(t.destination);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        int copied = 0;
        (void)datafiles::CopyFolderTree(t.source, t.destination, true, [&] {
            if (++copied == 40) {
                (void)!::write(pipe[1], "!", 1);
                for (;;)
                    ::pause(); // held half way until killed
            }
        });
        ::_exit(0);
    }
    ::close(pipe[1]);
    char seen = 0;
    ASSERT_EQ(::read(pipe[0], &seen, 1), 1) << "the child never came half way";
    ::close(pipe[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(treeOf(t.destination), before);
    const QStringList left = stagingFolders(t.host);
    ASSERT_EQ(left.size(), 1);

    // A staging folder that may still be written stays; a dead one goes.
    ASSERT_TRUE(StagedTreeCopy::copy(t.source, t.destination));
    EXPECT_EQ(stagingFolders(t.host), left);
    makeOld(t.host + QLatin1Char('/') + left.first());
    ASSERT_TRUE(StagedTreeCopy::copy(t.source, t.destination));
    EXPECT_EQ(stagingFolders(t.host), QStringList());
    EXPECT_EQ(treeOf(t.destination).at(QStringLiteral("Items/d3/f29.QVI")), QByteArray("new\r\n\x80") + "29");
    EXPECT_EQ(treeOf(t.destination).at(QStringLiteral("Items/host only.QVI")), QByteArray("kept"));
}

// Run as another process by the test below: it works in the shared tree as another computer
// does while a copy runs there. A document the copy also brings is saved anew, another is
// written in place, a new one is saved, in a new folder too, one edit lock is taken and
// another let go.
TEST(TreeCopyWriterHelper, WritesIntoTheSharedTree)
{
    const QString tree = qEnvironmentVariable("QUORVANE_SHARED_TREE");
    if (tree.isEmpty())
        GTEST_SKIP() << "only run as the child of the test below";
    ASSERT_TRUE(platform::writeFileAtomically(tree + "/Items/d0/f0.QVI", "saved anew by another"));
    QFile inPlace(tree + "/Items/d0/f1.QVI");
    ASSERT_TRUE(inPlace.open(QIODevice::Append));
    ASSERT_EQ(inPlace.write(" and more"), 9);
    inPlace.close();
    ASSERT_TRUE(platform::writeFileAtomically(tree + "/Items/Oak.QVI", "new by another"));
    ASSERT_TRUE(QDir().mkpath(tree + "/Items/2026"));
    ASSERT_TRUE(platform::writeFileAtomically(tree + "/Items/2026/Birch.QVI", "in a new folder"));
    ASSERT_TRUE(platform::createExclusive(tree + "/Items/host only.QVI.tmp", "OTHER"));
    ASSERT_TRUE(QFile::remove(tree + "/Contacts/c.QVC.tmp"));
}

namespace {

// A moment of the copy, on a file system that can exchange two names in one rename or on one
// that cannot (as network file systems), where the old tree steps aside instead.
class WrittenDuringTheCopy : public ::testing::TestWithParam<std::tuple<TreeCopyStep, bool>> {
protected:
    WrittenDuringTheCopy() { StagedTreeCopy::setExchangeUnsupportedForTests(!std::get<1>(GetParam())); }
    ~WrittenDuringTheCopy() override
    {
        datafiles::setTreeCopyStepHook({});
        StagedTreeCopy::setExchangeUnsupportedForTests(false);
    }
    TreeCopyStep moment() const { return std::get<0>(GetParam()); }
};

// A step as the test's name says it.
const char* stepText(TreeCopyStep step)
{
    switch (step) {
    case TreeCopyStep::DestinationLinked:
        return "AfterTheSharedFilesAreLinked";
    case TreeCopyStep::SourceCopied:
        return "AfterTheCopy";
    case TreeCopyStep::ChangesKept:
        return "RightBeforeTheExchange";
    case TreeCopyStep::ExchangeNext:
        return "AfterTheLastCheck";
    case TreeCopyStep::SteppedAside:
        return "AfterTheDestinationSteppedAside";
    case TreeCopyStep::Exchanged:
        return "AfterTheExchange";
    case TreeCopyStep::OldFileRemoved:
        return "AfterAFileOfTheOldTreeIsRemoved";
    case TreeCopyStep::CarryingOver:
        return "WhileCarryingOver";
    case TreeCopyStep::StagingFound:
        return "WhenAStagingFolderIsFound";
    case TreeCopyStep::StagingRemovalNext:
        return "RightBeforeAStagingFolderIsRemoved";
    case TreeCopyStep::RecordRemoved:
        return "WhenASettledCopysRecordIsRemoved";
    case TreeCopyStep::RecordCounted:
        return "WhenACopysRecordIsCounted";
    }
    return "Unknown";
}

std::string stepName(const ::testing::TestParamInfo<std::tuple<TreeCopyStep, bool>>& info)
{
    return std::string(stepText(std::get<0>(info.param))) + (std::get<1>(info.param) ? "" : "WithoutExchange");
}

} // namespace

namespace datafiles {
// gtest names a step by its text, not by its bytes.
void PrintTo(TreeCopyStep step, std::ostream* os)
{
    *os << stepText(step);
}
} // namespace datafiles

// What another process writes into the shared tree at any moment of the copy is there after
// it, as that process left it; the copy brings the rest.
TEST_P(WrittenDuringTheCopy, IsThereAfterTheCopyAsItWasWritten)
{
    Trees t;
    t.folder.writeFile("share/QVNET/RAzar/Items/d0/f1.QVI", "the host's old f1");
    t.folder.writeFile("share/QVNET/RAzar/Contacts/c.QVC.tmp", "ANA");
    std::map<QString, QByteArray> expected = treeOf(t.source);
    expected.erase(QStringLiteral("Items/.a.QVI.~1f2e"));
    expected[QStringLiteral("Items/host only.QVI")] = "kept";
    expected[QStringLiteral("Contacts")] = "/";
    expected[QStringLiteral("Contacts/c.QVC")] = "kept too";
    expected[QStringLiteral("Items/d0/f0.QVI")] = "saved anew by another";
    expected[QStringLiteral("Items/d0/f1.QVI")] = "the host's old f1 and more";
    expected[QStringLiteral("Items/Oak.QVI")] = "new by another";
    expected[QStringLiteral("Items/2026")] = "/";
    expected[QStringLiteral("Items/2026/Birch.QVI")] = "in a new folder";
    expected[QStringLiteral("Items/host only.QVI.tmp")] = "OTHER";

    QProcess other;
    bool wrote = false;
    std::map<QString, QByteArray> takingItsPlace;
    datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
        if (step == TreeCopyStep::Exchanged)
            takingItsPlace = treeOf(t.destination);
        if (step != moment())
            return;
        testsupport::startHelper(other, QStringLiteral("TreeCopyWriterHelper.WritesIntoTheSharedTree"),
                                 {{"QUORVANE_SHARED_TREE", t.destination}});
        wrote = testsupport::helperPassed(other);
    });
    const platform::FileResult result = datafiles::CopyFolderTree(t.source, t.destination, true);
    ASSERT_TRUE(wrote) << other.readAll().toStdString();
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(treeOf(t.destination), expected);
    EXPECT_EQ(QDir(t.host).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("RAzar")});
    // What was written before the copy's last look at the tree is there the moment the copy
    // takes the tree's place, not only a little later.
    if (moment() != TreeCopyStep::ChangesKept && moment() != TreeCopyStep::ExchangeNext) {
        EXPECT_EQ(takingItsPlace, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(StagedTreeCopy, WrittenDuringTheCopy,
                         ::testing::Combine(::testing::Values(TreeCopyStep::DestinationLinked, TreeCopyStep::SourceCopied,
                                                              TreeCopyStep::ChangesKept, TreeCopyStep::ExchangeNext),
                                            ::testing::Values(true)),
                         stepName);
INSTANTIATE_TEST_SUITE_P(StagedTreeCopyOnANetworkShare, WrittenDuringTheCopy,
                         ::testing::Combine(::testing::Values(TreeCopyStep::ChangesKept, TreeCopyStep::ExchangeNext),
                                            ::testing::Values(false)),
                         stepName);

// A document saved into the tree in the copy's last moment (after its last look, before its
// exchange) lies in the old tree; the copy carries it into the new one. When the same name was
// saved again in the new tree meanwhile (before the copy looked at it, or between its look and
// its move), the later save stays in the tree and the earlier one is kept beside it, named in
// what the copy tells.
TEST(StagedTreeCopy, ASaveThatCannotBeCarriedWithoutReplacingALaterOneIsKeptBesideAndTold)
{
    struct Case {
        const char* name;
        const char* file;         // below the tree
        TreeCopyStep savedAgainAt; // where the later save lands
        bool canExchange;
    };
    const Case cases[] = {
        {"the copy's own file, saved again before the copy looks", "Items/d0/f0.QVI", TreeCopyStep::Exchanged, true},
        {"the copy's own file, saved again between its look and its move", "Items/d0/f0.QVI",
         TreeCopyStep::CarryingOver, true},
        {"the same where no exchange can be made", "Items/d0/f0.QVI", TreeCopyStep::CarryingOver, false},
        {"a new file, saved again between the look and the move", "Items/Late.QVI", TreeCopyStep::CarryingOver, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        const QString file = t.destination + QLatin1Char('/') + QLatin1String(c.file);
        StagedTreeCopy::setExchangeUnsupportedForTests(!c.canExchange);
        bool savedAgain = false;
        datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
            if (step == TreeCopyStep::ExchangeNext) {
                EXPECT_TRUE(platform::writeFileAtomically(file, "saved in the last moment"));
            }
            if (step == c.savedAgainAt && !savedAgain) {
                savedAgain = true;
                EXPECT_TRUE(platform::writeFileAtomically(file, "saved again since"));
            }
        });
        const platform::FileResult result = datafiles::CopyFolderTree(t.source, t.destination, true);
        datafiles::setTreeCopyStepHook({});
        StagedTreeCopy::setExchangeUnsupportedForTests(false);

        EXPECT_TRUE(savedAgain);
        EXPECT_EQ(datafilestest::contentOf(file), "saved again since");
        const QStringList beside = QDir(t.host).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(beside.size(), 2) << beside.join(QLatin1Char(' ')).toStdString();
        const QString kept = t.host + QLatin1Char('/') + beside.at(beside.at(0) == QLatin1String("RAzar") ? 1 : 0);
        EXPECT_TRUE(kept.startsWith(t.host + QStringLiteral("/RAzar kept "))) << kept.toStdString();
        std::map<QString, QByteArray> onlyIt{{QLatin1String(c.file), "saved in the last moment"}};
        for (QString folder = QFileInfo(QLatin1String(c.file)).path(); folder != QLatin1String(".");
             folder = QFileInfo(folder).path())
            onlyIt[folder] = "/";
        EXPECT_EQ(treeOf(kept), onlyIt) << "only the file that could not be carried is kept";
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.error.contains(QLatin1Char('"') + kept + QLatin1Char('"'))) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QLatin1String(c.file))) << result.error.toStdString();
        EXPECT_EQ(treeOf(t.destination).at(QStringLiteral("Items/d3/f29.QVI")), QByteArray("new\r\n\x80") + "29");
    }
}

// Run under strace by a test: one copy over an existing tree.
TEST(TreeCopyStraceHelper, CopiesOnce)
{
    const QString source = qEnvironmentVariable("QUORVANE_COPY_SOURCE");
    if (source.isEmpty())
        GTEST_SKIP() << "only run as the child of a test";
    StagedTreeCopy::setNameBudgetsForTests(qEnvironmentVariableIntValue("QUORVANE_OTHERS_PER_COPY"), 0);
    platform::setTemporaryLooksForTests(qEnvironmentVariableIntValue("QUORVANE_TEMPORARY_LOOKS"));
    const platform::FileResult result =
        datafiles::CopyFolderTree(source, qEnvironmentVariable("QUORVANE_COPY_DESTINATION"), true);
    ASSERT_TRUE(result) << result.error.toStdString();
}

// A power cut must find the shared tree either as it was or with the whole copy, and a
// user must never find it missing: every copied byte is made durable (in one flush of the
// file system) before the copy takes the tree's place, and it takes that place by exchanging
// the two folders in one rename, never by removing the old tree first.
TEST(StagedTreeCopy, TheCopyIsMadeDurableThenExchangedWithTheTreeInOneRename)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is missing (scripts/setup.sh installs it)";
    Trees t;
    const QString log = t.folder.filePath("strace.log");
    QProcess child;
    testsupport::startHelper(child, QStringLiteral("TreeCopyStraceHelper.CopiesOnce"),
                             {{"QUORVANE_COPY_SOURCE", t.source}, {"QUORVANE_COPY_DESTINATION", t.destination}},
                             {strace, QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                              QStringLiteral("-e"),
                              QStringLiteral("trace=write,copy_file_range,fsync,fdatasync,syncfs,rename,renameat,"
                                             "renameat2,unlinkat,rmdir"),
                              QStringLiteral("-e"), QStringLiteral("signal=none"), QStringLiteral("-o"), log});
    ASSERT_TRUE(testsupport::helperPassed(child)) << child.readAll().toStdString();
    EXPECT_EQ(treeOf(t.destination).at(QStringLiteral("Items/d3/f29.QVI")), QByteArray("new\r\n\x80") + "29");

    QFile traced(log);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    const std::vector<testsupport::TracedCall> calls = testsupport::tracedCalls(traced.readAll());
    SCOPED_TRACE("the copy's calls:\n" + testsupport::listed(calls));
    const QString staging = t.host + QStringLiteral("/.RAzar.~");
    const auto index = [&](const std::function<bool(const testsupport::TracedCall&)>& matches, bool last = false) {
        std::ptrdiff_t found = -1;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (matches(calls[i]) && (found < 0 || last))
                found = std::ptrdiff_t(i);
        return found;
    };

    const std::ptrdiff_t exchange = index([&](const testsupport::TracedCall& c) {
        return c.name == QLatin1String("renameat2") && c.arguments.contains(QLatin1String("RENAME_EXCHANGE"))
            && c.from.startsWith(staging) && c.path == t.destination;
    });
    ASSERT_GE(exchange, 0) << "the copy did not take the tree's place by exchanging the two folders";
    const std::ptrdiff_t flush = index([&](const testsupport::TracedCall& c) {
        return c.name == QLatin1String("syncfs") && c.path.startsWith(staging);
    });
    ASSERT_GE(flush, 0) << "the staging folder was never made durable";
    EXPECT_LT(flush, exchange) << "the copy took the tree's place before it was durable";
    const std::ptrdiff_t lastCopied = index(
        [&](const testsupport::TracedCall& c) {
            return (c.name == QLatin1String("copy_file_range") || c.name == QLatin1String("write"))
                && c.arguments.contains(staging) && c.arguments.contains(QLatin1String("/tree/"));
        },
        true);
    ASSERT_GE(lastCopied, 0);
    EXPECT_LT(lastCopied, flush) << "bytes were copied after the flush";
    // The record of what the copy saw and put where is on the disk before the exchange: the
    // old tree found at the staging folder's name after a crash is told apart by it.
    const std::ptrdiff_t recorded = index([&](const testsupport::TracedCall& c) {
        return c.name.startsWith(QLatin1String("rename")) && c.from.startsWith(staging)
            && c.path.endsWith(QLatin1String("/seen"));
    });
    ASSERT_GE(recorded, 0) << "the copy kept no record of what it saw";
    const QString work = QFileInfo(calls[std::size_t(recorded)].path).absolutePath();
    std::ptrdiff_t recordFlushed = -1;
    for (std::size_t i = std::size_t(recorded); i < calls.size() && recordFlushed < 0; ++i)
        if (testsupport::isFlush(calls[i]) && calls[i].path == work)
            recordFlushed = std::ptrdiff_t(i);
    EXPECT_GT(recordFlushed, recorded) << "the record was not made durable";
    EXPECT_LT(recordFlushed, exchange) << "the record was made durable only after the exchange";
    EXPECT_LT(index([&](const testsupport::TracedCall& c) {
                  return (c.name.startsWith(QLatin1String("rename")) && c.from == t.destination)
                      || ((c.name == QLatin1String("rmdir") || c.name == QLatin1String("unlinkat"))
                          && c.arguments.contains(QLatin1Char('"') + t.destination + QLatin1Char('"')));
              }),
              0)
        << "the shared tree was moved or removed";
    EXPECT_GT(index([&](const testsupport::TracedCall& c) { return testsupport::isFlush(c) && c.path == t.host; }, true),
              exchange)
        << "the exchange itself was not made durable";
}

// A file someone saved in the shared tree that is newer than this machine's and differs from
// it is listed, newest first. The copy keeps every such file, unless it was agreed to replace
// that file and the file is still as it was listed. A copy keeps the time of its source.
TEST(StagedTreeCopy, NewerSharedFilesAreListedAndReplacedOnlyWhenAgreedAsListed)
{
    testsupport::TempProgramFolder folder;
    const QString source = folder.filePath("local");
    const QString destination = folder.filePath("share/RAzar");
    struct Case {
        const char* name;
        qint64 sharedAge;   // seconds; the source's files are a day old
        const char* shared; // "" when the share has no such file
        const char* afterNo;  // what the share holds after a copy that keeps newer files
        const char* afterYes; // after one that replaces the listed ones
    };
    // Fir is saved again after the list is made, before the copy: no longer the file agreed on.
    const Case cases[] = {
        {"Oak.QVI", 60, "Oak saved by a user", "Oak saved by a user", "ours"},
        {"Yew.QVI", 30, "Yew saved by a user", "Yew saved by a user", "ours"},
        {"Fir.QVI", 90, "Fir saved by a user", "Fir saved again", "Fir saved again"},
        {"Elm.QVI", 60, "ours", "ours", "ours"},
        {"Ash.QVI", 2 * 24 * 3600, "Ash older than ours", "ours", "ours"},
        {"New.QVI", 0, "", "ours", "ours"},
    };
    const auto layOut = [&] {
        for (const Case& c : cases) {
            datafilestest::writeBytes(source + "/Items/" + c.name, "ours");
            datafilestest::ageFile(source + "/Items/" + c.name, 24 * 3600);
            QFile::remove(destination + "/Items/" + c.name);
            if (*c.shared) {
                datafilestest::writeBytes(destination + "/Items/" + c.name, c.shared);
                datafilestest::ageFile(destination + "/Items/" + c.name, c.sharedAge);
            }
        }
    };
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "replacing the listed files" : "keeping them");
        layOut();
        const std::vector<datafiles::NewerFile> newer = StagedTreeCopy::newerFiles(source, destination);
        QStringList listed;
        for (const datafiles::NewerFile& file : newer)
            listed << file.path;
        EXPECT_EQ(listed, (QStringList{"Items/Yew.QVI", "Items/Oak.QVI", "Items/Fir.QVI"}));
        ASSERT_FALSE(newer.empty());
        EXPECT_EQ(newer.front().modified, QFileInfo(destination + "/Items/Yew.QVI").lastModified());

        datafiles::TreeCopyOptions options;
        options.replacedNewer = agreed ? newer : std::vector<datafiles::NewerFile>{};
        datafilestest::writeBytes(destination + "/Items/Fir.QVI", "Fir saved again");
        ASSERT_TRUE(StagedTreeCopy::copy(source, destination, options));
        for (const Case& c : cases) {
            const QString path = destination + "/Items/" + c.name;
            const QByteArray expected = agreed ? c.afterYes : c.afterNo;
            EXPECT_EQ(datafilestest::contentOf(path), expected) << c.name;
            if (expected == "ours" && QByteArray(c.shared) != "ours") {
                EXPECT_EQ(QFileInfo(path).lastModified(), QFileInfo(source + "/Items/" + c.name).lastModified())
                    << c.name;
            }
        }
    }
}

namespace {

// What a copy leaves beside the destination when it loses the posting lock right after its
// exchange: its work folder, with its record and the old tree, which holds a document saved in
// the copy's last moment ("tree"; "old" where no exchange can be made). When told, the document
// is saved again since into the new tree. Returns the work folder's path.
QString leaveADeadCopy(const Trees& t, bool canExchange, bool savedAgain = false)
{
    const QStringList before = stagingFolders(t.host);
    StagedTreeCopy::setExchangeUnsupportedForTests(!canExchange);
    const QString late = t.destination + QStringLiteral("/Contacts/Late.QVC");
    datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
        if (step == TreeCopyStep::ExchangeNext) {
            EXPECT_TRUE(platform::writeFileAtomically(late, "saved in the copy's last moment"));
        }
        if (step == TreeCopyStep::Exchanged && savedAgain) {
            EXPECT_TRUE(platform::writeFileAtomically(late, "saved again since"));
        }
    });
    int looks = 0;
    datafiles::TreeCopyOptions options;
    options.share = t.folder.filePath("share");
    options.refusedBeforeExchange = [&looks]() -> std::optional<QString> {
        if (looks++ == 0)
            return std::nullopt;
        return QStringLiteral("the posting lock was lost");
    };
    const platform::FileResult result = StagedTreeCopy::copy(t.source, t.destination, options);
    datafiles::setTreeCopyStepHook({});
    StagedTreeCopy::setExchangeUnsupportedForTests(false);
    EXPECT_FALSE(result);
    QStringList work = stagingFolders(t.host);
    for (const QString& there : before)
        work.removeOne(there);
    EXPECT_EQ(work.size(), 1) << work.join(QLatin1Char(' ')).toStdString();
    return t.host + QLatin1Char('/') + work.value(0);
}

// Adds lines of its own to a copy's record, each one more file seen ("s f 1 1 1 <path>", the
// path `pathBytes` long at least), until it holds `entries` entries in all.
void padRecord(const QString& work, qint64 entries, int pathBytes)
{
    const QString path = work + QStringLiteral("/seen");
    QByteArray record = datafilestest::contentOf(path);
    ASSERT_TRUE(record.endsWith("\nend\n"));
    record.chop(4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(record);
    const QByteArray line = "s f 1 1 1 pad/" + QByteArray(pathBytes, 'x');
    for (qint64 n = record.count('\n') - 1; n < entries; ++n)
        file.write(line + QByteArray::number(n) + '\n');
    file.write("end\n");
    ASSERT_TRUE(file.flush());
}

// Rewrites a copy's record in place, its size kept, as one entry after another as short as
// one can be ("p 1 1 a"): far more than any copy writes in as many bytes.
void rewriteInPlaceShorter(const QString& record)
{
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray mark = file.readLine();
    const QByteArray end = "end\n";
    const qint64 body = file.size() - mark.size() - end.size();
    const QByteArray entry = "p 1 1 a\n";
    ASSERT_GT(body, entry.size());
    ASSERT_TRUE(file.seek(mark.size()));
    file.write("p 1 1 a" + QByteArray(int(body % entry.size()), 'a') + '\n');
    for (qint64 n = 1; n < body / entry.size(); ++n)
        file.write(entry);
    file.write(end);
    ASSERT_EQ(file.pos(), file.size());
    ASSERT_TRUE(file.flush());
}

// What a child wrote into the pipe until it closed it; the pipe is closed.
QByteArray readToTheEnd(int fd)
{
    QByteArray read;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            read.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(fd);
    return read;
}

// The holder's settling of what copies left, in a child process that may take no more than
// a little memory beyond what it holds already; what it tells, or why it failed.
std::optional<QString> revokedInLittleMemory(const QString& share, const QString& destination)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const qint64 kilobytes = statusKilobytes("VmSize:");
        const rlimit little{rlim_t(kilobytes * 1024 + (16 << 20)), rlim_t(kilobytes * 1024 + (16 << 20))};
        if (kilobytes <= 0 || ::setrlimit(RLIMIT_AS, &little) != 0)
            ::_exit(3);
        // The limit is on address space, which an allocation escapes where the allocator finds
        // room in memory it reserved before (for the arenas of the parent's threads): what the
        // child comes to hold is also measured, from its peak, reset here to what it holds now.
        QFile peak(QStringLiteral("/proc/self/clear_refs"));
        const qint64 holding = statusKilobytes("VmRSS:");
        if (holding <= 0 || !peak.open(QIODevice::WriteOnly) || peak.write("5") != 1 || !peak.flush())
            ::_exit(3);
        // Nothing of the test goes on in the child: it ends here, whatever happens.
        try {
            const QByteArray told =
                StagedTreeCopy::revokeStaging(platform::ConfinedFolder(share), destination).toUtf8();
            if (statusKilobytes("VmHWM:") - holding > 16 * 1024)
                ::_exit(6);
            ::_exit(::write(pipe[1], told.constData(), size_t(told.size())) == told.size() ? 0 : 4);
        } catch (...) {
            ::_exit(5);
        }
    }
    ::close(pipe[1]);
    const QByteArray told = readToTheEnd(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the settling " << (WIFSIGNALED(status) ? "died of signal " : "ended with ")
                      << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status))
                      << (WIFEXITED(status) && WEXITSTATUS(status) == 5 ? " (out of memory, or another failure)"
                          : WIFEXITED(status) && WEXITSTATUS(status) == 6 ? " (it came to hold more than 16 MiB)"
                                                                          : "");
        return std::nullopt;
    }
    return QString::fromUtf8(told);
}

} // namespace

// The record of a copy that lost its lock right after its exchange tells the lock's next holder
// which files of the old tree no one needs any more. One larger, or of more entries, than any
// copy writes is none a copy wrote: the old tree is kept whole beside the data folder, as it is,
// told in one sentence, and nothing of it is removed; and the holder holds none of the record
// (it runs here in little memory). One of as many entries as a copy may write is read and
// settled as ever.
TEST(StagedTreeCopy, AnOldTreeWhoseRecordNoCopyWritesIsKeptWholeAndTold)
{
    struct Case {
        const char* name;
        bool canExchange;
        qint64 entries;
        int pathBytes;
        bool rewrittenMeanwhile; // by another user of the share, between its count and its reading
        bool keptWhole;
    };
    const qint64 most = StagedTreeCopy::MaxRecordEntries;
    const Case cases[] = {
        {"a record larger than any copy writes", true, 250000, 120, false, true},
        {"one of more entries than any copy writes, where no exchange can be made", false, most + 1, 0, false, true},
        {"one of as many entries as a copy may write", true, most, 0, false, false},
        {"one rewritten to more entries after it was counted", true, most, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        const QString work = leaveADeadCopy(t, c.canExchange);
        padRecord(work, c.entries, c.pathBytes);
        datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
            if (step == TreeCopyStep::RecordCounted && c.rewrittenMeanwhile)
                rewriteInPlaceShorter(t.host + QLatin1Char('/') + stagingFolders(t.host).value(0) + QStringLiteral("/seen"));
        });
        const std::map<QString, QByteArray> oldTree = treeOf(work + (c.canExchange ? "/tree" : "/old"));
        ASSERT_EQ(oldTree.count(QStringLiteral("Contacts/Late.QVC")), 1u);
        const std::map<QString, QByteArray> live = treeOf(t.destination);
        const QString share = t.folder.filePath("share");

        if (!c.keptWhole) {
            EXPECT_EQ(StagedTreeCopy::revokeStaging(platform::ConfinedFolder(share), QStringLiteral("QVNET/RAzar")),
                      QString());
            EXPECT_EQ(QDir(t.host).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("RAzar")});
            EXPECT_EQ(datafilestest::contentOf(t.destination + QStringLiteral("/Contacts/Late.QVC")),
                      "saved in the copy's last moment");
            continue;
        }
        const std::optional<QString> told = revokedInLittleMemory(share, QStringLiteral("QVNET/RAzar"));
        const QString kept = t.host + QStringLiteral("/RAzar kept ") + QFileInfo(work).fileName().mid(8);
        EXPECT_EQ(QDir(t.host).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("RAzar"), QFileInfo(kept).fileName()}));
        EXPECT_EQ(treeOf(kept), oldTree) << "the old tree is not kept whole";
        EXPECT_EQ(treeOf(t.destination), live);
        EXPECT_EQ(told, QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it "
                                       "saw there is larger than any copy writes: the files it left are kept as they "
                                       "were in \"%2\".")
                            .arg(t.destination, kept));
    }
    datafiles::setTreeCopyStepHook({});
}

// A record with a line longer than any copy writes (one line of 24 MiB, within the size a record
// may have) is damaged, as one of a line no copy writes is: its reader stops at that line,
// holding no more of it than the longest line a copy writes (it runs here in little memory),
// and the old tree is settled as if the record told nothing, just as with the other.
TEST(StagedTreeCopy, ARecordWithALineLongerThanAnyCopyWritesIsSettledAsADamagedOne)
{
    struct Outcome {
        std::optional<QString> told;
        std::map<QString, QByteArray> destination;
        qsizetype workFoldersLeft = 0;
    };
    Outcome outcomes[2];
    for (const bool longLine : {false, true}) {
        SCOPED_TRACE(longLine ? "a line of 24 MiB" : "a line no copy writes");
        Trees t;
        const QString work = leaveADeadCopy(t, true);
        const QByteArray record = datafilestest::contentOf(work + QStringLiteral("/seen"));
        const QByteArray mark = record.left(record.indexOf('\n') + 1);
        datafilestest::writeBytes(work + QStringLiteral("/seen"),
                                  mark + (longLine ? "s f 1 1 1 " + QByteArray(24 << 20, 'x') : QByteArray("damaged"))
                                      + "\nend\n");
        Outcome& outcome = outcomes[longLine ? 1 : 0];
        outcome.told = revokedInLittleMemory(t.folder.filePath("share"), QStringLiteral("QVNET/RAzar"));
        ASSERT_TRUE(outcome.told);
        outcome.told->replace(t.folder.filePath(QString()), QStringLiteral("<folder>/"))
            .replace(QStringLiteral("kept ") + QFileInfo(work).fileName().mid(8), QStringLiteral("kept <hex>"));
        outcome.destination = treeOf(t.destination);
        outcome.workFoldersLeft = stagingFolders(t.host).size();
    }
    EXPECT_EQ(outcomes[1].told, outcomes[0].told);
    EXPECT_EQ(outcomes[1].destination, outcomes[0].destination);
    EXPECT_EQ(outcomes[1].workFoldersLeft, outcomes[0].workFoldersLeft);
}

// An old tree left by a dead copy that cannot be settled stays where the copy left it, with the
// document saved in the copy's last moment in it, for the next holder of the lock: here that
// document, saved again since, can be neither carried (that would replace the later save) nor
// kept, since another user of the share put a file or a link at the kept folder's name. So does
// one whose record no copy wrote when every name it could be kept under whole is taken.
TEST(StagedTreeCopy, AnOldTreeThatCanBeNeitherSettledNorKeptStaysWhereTheCopyLeftIt)
{
    struct Case {
        const char* name;
        bool recordBeyondAnyCopy;
        bool link; // at the kept folder's name, to a folder of the holder's own
    };
    const Case cases[] = {
        {"a file at the kept folder's name", false, false},
        {"a link at the kept folder's name", false, true},
        {"every name to keep an old tree under whole taken", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        const QString work = leaveADeadCopy(t, true, true);
        if (c.recordBeyondAnyCopy)
            padRecord(work, StagedTreeCopy::MaxRecordEntries + 1, 0);
        const QString kept = t.host + QStringLiteral("/RAzar kept ") + QFileInfo(work).fileName().mid(8);
        const QString own = t.folder.makeFolder("own");
        t.folder.writeFile("own/notes.txt", "the holder's own");
        if (c.link) {
            ASSERT_TRUE(QFile::link(own, kept));
        } else {
            for (int n = 1; n <= (c.recordBeyondAnyCopy ? 50 : 1); ++n)
                datafilestest::writeBytes(n == 1 ? kept : kept + QStringLiteral(" (%1)").arg(n), "another user's");
        }
        const std::map<QString, QByteArray> oldTree = treeOf(work + QStringLiteral("/tree"));
        const std::map<QString, QByteArray> live = treeOf(t.destination);

        EXPECT_EQ(StagedTreeCopy::revokeStaging(platform::ConfinedFolder(t.folder.filePath("share")),
                                                QStringLiteral("QVNET/RAzar")),
                  QString());
        const QStringList left = stagingFolders(t.host);
        ASSERT_EQ(left.size(), 1) << "the work folder was removed";
        EXPECT_EQ(datafilestest::contentOf(t.host + QLatin1Char('/') + left.first() + "/tree/Contacts/Late.QVC"),
                  "saved in the copy's last moment");
        if (c.recordBeyondAnyCopy) {
            EXPECT_EQ(treeOf(t.host + QLatin1Char('/') + left.first() + "/tree"), oldTree);
        }
        EXPECT_EQ(treeOf(t.destination), live);
        EXPECT_EQ(treeOf(own), (std::map<QString, QByteArray>{{QStringLiteral("notes.txt"), "the holder's own"}}));
        if (!c.link) {
            EXPECT_EQ(datafilestest::contentOf(kept), "another user's");
        }
    }
}

namespace {

constexpr uid_t HostUser = 61002;  // the host, whose copy runs
constexpr uid_t ShareUser = 61001; // another user of the share

// Every file and folder below `root` made the host's own, and the way to it open to the host.
void giveToTheHost(const QString& root)
{
    const QByteArray top = QFile::encodeName(root);
    ::chmod(top.constData(), 0755);
    ::chown(top.constData(), HostUser, HostUser);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ::lchown(QFile::encodeName(it.next()).constData(), HostUser, HostUser);
}

// A symbolic link of the share's other user, to a file of the host's own outside the share.
void layALink(const QString& at, const QString& to)
{
    ASSERT_TRUE(QFile::link(to, at));
    ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), ShareUser, ShareUser), 0);
}

} // namespace

// Another user of the share lays a symbolic link in the host's data folder there, before the
// host copies its tree into it or while the copy runs (the copy stopped right after it linked
// the data folder's files). A link at a document's name stops the copy with the sentence that
// says it is a link, naming it, and the data folder stays as it was; one at a temporary file's
// name, which the copy never copies, stays where it is and the copy is made. Real processes
// under two user ids.
TEST(StagedTreeCopy, ALinkOfAnotherUserInTheDataFolderIsToldAsALinkOrLeftWhereItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    if (!datafilestest::hardLinksProtected())
        GTEST_SKIP() << "the system lets anybody give another user's link a second name (fs.protected_hardlinks)";
    struct Case {
        const char* name;
        const char* link; // below the data folder
        bool whileTheCopyRuns;
    };
    const Case cases[] = {
        {"at a document's name, laid beforehand", "Contacts/Other.QVC", false},
        {"at a temporary file's name, laid beforehand", "Contacts/.c.QVC.~1f2e", false},
        {"at a document's name, laid while the copy runs", "Contacts/Other.QVC", true},
        {"at a temporary file's name, laid while the copy runs", "Contacts/.c.QVC.~1f2e", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        const QString own = t.folder.writeFile("own.txt", "the host's own");
        const QString link = t.destination + QLatin1Char('/') + QLatin1String(c.link);
        giveToTheHost(t.folder.path());
        if (!c.whileTheCopyRuns)
            layALink(link, own);
        const std::map<QString, QByteArray> before = treeOf(t.destination);

        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            if (::setresgid(HostUser, HostUser, HostUser) != 0 || ::setresuid(HostUser, HostUser, HostUser) != 0)
                ::_exit(3);
            try {
                datafiles::setTreeCopyStepHook([&c](TreeCopyStep step) {
                    if (step == TreeCopyStep::DestinationLinked && c.whileTheCopyRuns)
                        ::raise(SIGSTOP);
                });
                const platform::FileResult result = StagedTreeCopy::copy(t.source, t.destination);
                const QByteArray told = (result ? "made" : "not made: ") + result.error.toUtf8();
                ::_exit(::write(pipe[1], told.constData(), size_t(told.size())) == told.size() ? 0 : 4);
            } catch (...) {
                ::_exit(5);
            }
        }
        ::close(pipe[1]);
        int status = 0;
        if (c.whileTheCopyRuns) {
            ::waitpid(child, &status, WUNTRACED);
            ASSERT_TRUE(WIFSTOPPED(status));
            layALink(link, own);
            ::kill(child, SIGCONT);
        }
        const QByteArray told = readToTheEnd(pipe[0]);
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

        EXPECT_EQ(QFileInfo(link).symLinkTarget(), own) << "the link is not where it was";
        EXPECT_EQ(datafilestest::contentOf(own), "the host's own");
        EXPECT_EQ(stagingFolders(t.host), QStringList());
        if (QFileInfo(link).fileName().startsWith(QLatin1Char('.'))) {
            EXPECT_EQ(QString::fromUtf8(told), QStringLiteral("made"));
            EXPECT_EQ(datafilestest::contentOf(t.destination + QStringLiteral("/Items/d3/f29.QVI")),
                      QByteArray("new\r\n\x80") + "29");
        } else {
            EXPECT_EQ(QString::fromUtf8(told),
                      QStringLiteral("not made: The file \"%1\" could not be copied: it is a symbolic link, or one "
                                     "stands in its path, and in a shared folder Quorvane follows none.")
                          .arg(link));
            std::map<QString, QByteArray> after = treeOf(t.destination);
            after.erase(QLatin1String(c.link)); // a link laid meanwhile
            std::map<QString, QByteArray> expected = before;
            expected.erase(QLatin1String(c.link));
            EXPECT_EQ(after, expected);
        }
    }
}

namespace {

// A record of a copy's form (its mark, files seen, "end") of about `bytes` bytes, in lines of
// about 80 bytes.
QByteArray recordOf(qint64 bytes)
{
    QByteArray record = "Quorvane staged copy 1\n";
    record.reserve(bytes + 100);
    for (qint64 n = 0; record.size() < bytes - 100; ++n)
        record += "s f 1 1 1 pad/" + QByteArray::number(n).rightJustified(65, '0') + '\n';
    return record + "end\n";
}

// The share's other user lays work folders of dead copies beside the host's data folder, as
// cheaply as they can be laid: a folder with a tree folder in it, and a link to one record of
// theirs, for each name.
void layWorkFolders(const QString& host, const QString& record, const QStringList& names)
{
    const UserRun laid = runAsUser(ShareUser, [&]() -> QString {
        ::umask(0);
        for (const QString& name : names) {
            const QByteArray work = QFile::encodeName(host + QLatin1Char('/') + name);
            if (::mkdir(work.constData(), 0777) != 0 || ::mkdir((work + "/tree").constData(), 0777) != 0
                || ::link(QFile::encodeName(record).constData(), (work + "/seen").constData()) != 0)
                return QString::fromLocal8Bit(std::strerror(errno));
        }
        return QStringLiteral("laid");
    });
    ASSERT_TRUE(laid.ok()) << laid.describe();
    ASSERT_EQ(laid.told, QStringLiteral("laid"));
}

// The name of the first work folder beside the data folder in the order the folder lists them.
QString listedFirst(const QString& host)
{
    DIR* dir = ::opendir(QFile::encodeName(host).constData());
    QString first;
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const QString name = QFile::decodeName(entry->d_name);
        if (StagedTreeCopy::isStagingName(name, QStringLiteral("RAzar"))) {
            first = name;
            break;
        }
    }
    if (dir)
        ::closedir(dir);
    return first;
}

// When the file system last changed what stands at the path.
timespec changedAt(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ctim;
}

bool before(const timespec& a, const timespec& b)
{
    return std::tie(a.tv_sec, a.tv_nsec) < std::tie(b.tv_sec, b.tv_nsec);
}

// Waits until the file system's clock, which moves in ticks, has passed the time: whatever is
// changed from then on is seen to have changed later.
void waitForTheClockPast(const QString& folder, const timespec& time)
{
    const QString probe = folder + QStringLiteral("/clock probe");
    for (;;) {
        datafilestest::writeBytes(probe, "now");
        const timespec now = changedAt(probe);
        QFile::remove(probe);
        if (before(time, now))
            return;
    }
}

// The work folders beside the data folder, by inode: a taking of the lock renames each it
// takes aside, and leaves it the same folder.
std::set<ino_t> workFolderInodes(const QString& host)
{
    std::set<ino_t> inodes;
    for (const QString& name : stagingFolders(host)) {
        struct stat info {};
        if (::lstat(QFile::encodeName(host + QLatin1Char('/') + name).constData(), &info) == 0)
            inodes.insert(info.st_ino);
    }
    return inodes;
}

// One taking of the data folder's posting lock by the host, in a process of its own: how many
// records of dead copies it read, and what it tells its user.
struct Take {
    int recordsRead = -1;
    QString told;
};
Take hostTakesTheLock(const QString& dataFolder)
{
    const UserRun took = runAsUser(HostUser, [&]() -> QString {
        int read = 0;
        datafiles::setTreeCopyStepHook([&read](TreeCopyStep step) {
            if (step == TreeCopyStep::RecordCounted)
                ++read;
        });
        datafiles::PostingLock lock(dataFolder);
        if (lock.acquire() != datafiles::PostingLock::Status::Held)
            return QStringLiteral("not taken: ") + lock.error();
        const QString told = QString::number(read) + QLatin1Char('\n') + lock.notice();
        lock.release();
        return told;
    });
    if (!took.ok() || !took.told.contains(QLatin1Char('\n'))) {
        ADD_FAILURE() << (took.ok() ? took.told.toStdString() : took.describe());
        return {};
    }
    const qsizetype cut = took.told.indexOf(QLatin1Char('\n'));
    return {took.told.left(cut).toInt(), took.told.mid(cut + 1)};
}

} // namespace

// Another user of the share lays ten work folders of dead copies beside the host's data folder
// before a copy of the host's dies there, one folder and one link to one record of theirs each
// (each record more than half of what one may hold). Each taking of the posting lock reads no
// more of the records than one record may hold: it settles one, and leaves the rest, taken
// aside, for the next. The oldest go first, so the folders the other user lays again before
// the next taking wait behind those left, however the folder lists them, and the dead copy of
// the host's is settled in its turn: the document saved into the data folder in its last
// moment is carried in, nothing of it lost. Real processes under two user ids.
TEST(StagedTreeCopy, DeadCopiesAreSettledWithinOneBudgetPerLockTakingTheOldestFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    Trees t;
    giveToTheHost(t.folder.path());
    ASSERT_EQ(::chmod(QFile::encodeName(t.host).constData(), 0777), 0);
    const QString theirs = t.folder.makeFolder("theirs");
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), ShareUser, ShareUser), 0);
    const QString record = theirs + QStringLiteral("/record");
    datafilestest::writeBytes(record, recordOf(StagedTreeCopy::MaxRecordBytes * 55 / 100));
    ASSERT_EQ(::chown(QFile::encodeName(record).constData(), ShareUser, ShareUser), 0);
    QStringList laid;
    for (int n = 0; n < 10; ++n)
        laid << QStringLiteral(".RAzar.~a%1").arg(n, 4, 16, QLatin1Char('0'));
    layWorkFolders(t.host, record, laid);
    // The host's copy dies after them, its record near half of what one may hold.
    waitForTheClockPast(t.host, changedAt(t.host + QLatin1Char('/') + laid.last()));
    const QString work = leaveADeadCopy(t, true);
    padRecord(work, StagedTreeCopy::MaxRecordBytes / 2 / 84, 60);
    giveToTheHost(t.destination);
    giveToTheHost(work);
    const QString late = t.destination + QStringLiteral("/Contacts/Late.QVC");
    ASSERT_FALSE(QFileInfo::exists(late));

    const Take first = hostTakesTheLock(t.destination);
    EXPECT_EQ(first.recordsRead, 1);
    EXPECT_EQ(first.told, QString());
    EXPECT_EQ(stagingFolders(t.host).size(), 10);

    // Laid again before the next taking: until one of them is the first the folder lists.
    const std::set<ino_t> left = workFolderInodes(t.host);
    waitForTheClockPast(t.host, changedAt(work));
    QStringList again;
    for (int batch = 0; batch < 30 && !again.contains(listedFirst(t.host)); ++batch) {
        QStringList names;
        for (int n = 0; n < 10; ++n)
            names << QStringLiteral(".RAzar.~b%1").arg(batch * 10 + n, 4, 16, QLatin1Char('0'));
        layWorkFolders(t.host, record, names);
        again += names;
    }
    ASSERT_TRUE(again.contains(listedFirst(t.host))) << "no folder laid again is listed first";
    std::set<ino_t> laidAgain = workFolderInodes(t.host);
    for (const ino_t inode : left)
        laidAgain.erase(inode);
    ASSERT_EQ(laidAgain.size(), size_t(again.size()));

    int takings = 1;
    while (!QFileInfo::exists(late) && takings < 20) {
        const Take take = hostTakesTheLock(t.destination);
        ++takings;
        EXPECT_EQ(take.recordsRead, 1) << "taking " << takings;
        EXPECT_EQ(take.told, QString());
        const std::set<ino_t> waiting = workFolderInodes(t.host);
        ASSERT_TRUE(std::includes(waiting.begin(), waiting.end(), laidAgain.begin(), laidAgain.end()))
            << "a folder laid again was settled before older ones, at taking " << takings;
    }
    EXPECT_EQ(takings, 11);
    EXPECT_EQ(datafilestest::contentOf(late), "saved in the copy's last moment");
    EXPECT_EQ(workFolderInodes(t.host), laidAgain);
}

// A copy of the host's data tree into its share settles, at its start, the dead copies the
// taking of its lock left for later (as long dead as a copy's work folder is surely dead): what
// it keeps aside of one is told beside what the taking kept, the old tree of a record larger
// than any copy writes kept whole as the taking keeps it, a document saved again since kept as
// the taking keeps it. (Here another user's work folder ahead of it spent what the taking
// reads of records.)
TEST(StagedTreeCopy, WhatACopyKeepsAsideOfADeadCopyAtItsStartIsTold)
{
    for (const bool recordBeyondAnyCopy : {true, false}) {
        SCOPED_TRACE(recordBeyondAnyCopy ? "a record larger than any copy writes" : "a document saved again since");
        Trees t;
        const QString laid = t.host + QStringLiteral("/.RAzar.~0");
        datafilestest::writeBytes(laid + QStringLiteral("/seen"), recordOf(StagedTreeCopy::MaxRecordBytes * 90 / 100));
        ASSERT_TRUE(QDir().mkpath(laid + QStringLiteral("/tree")));
        waitForTheClockPast(t.host, changedAt(laid));
        const QString work = leaveADeadCopy(t, true, !recordBeyondAnyCopy);
        padRecord(work, recordBeyondAnyCopy ? StagedTreeCopy::MaxRecordEntries + 1 : StagedTreeCopy::MaxRecordBytes / 4 / 84,
                  recordBeyondAnyCopy ? 0 : 60);
        const std::map<QString, QByteArray> oldTree = treeOf(work + QStringLiteral("/tree"));
        makeOld(work);

        QString kept;
        const platform::FileResult copied =
            datafiles::HostDataCopy::copy(t.source, t.destination, {}, {}, &kept);
        EXPECT_TRUE(copied) << copied.error.toStdString();
        const QStringList keptFolders = QDir(t.host).entryList({QStringLiteral("RAzar kept *")}, QDir::Dirs);
        ASSERT_EQ(keptFolders.size(), 1);
        const QString keptFolder = t.host + QLatin1Char('/') + keptFolders.first();
        if (recordBeyondAnyCopy) {
            EXPECT_EQ(treeOf(keptFolder), oldTree);
            EXPECT_EQ(kept, QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it "
                                           "saw there is larger than any copy writes: the files it left are kept as "
                                           "they were in \"%2\".")
                                .arg(t.destination, keptFolder));
        } else {
            EXPECT_EQ(datafilestest::contentOf(keptFolder + QStringLiteral("/Contacts/Late.QVC")),
                      "saved in the copy's last moment");
            EXPECT_EQ(kept, QStringLiteral("A copy into the data folder \"%1\" did not finish, and 1 file saved into it "
                                           "while the copy was being made could not be put into the copy without "
                                           "replacing a later change: it is kept in \"%2\" (\"Contacts/Late.QVC\").")
                                .arg(t.destination, keptFolder));
        }
        EXPECT_EQ(stagingFolders(t.host), QStringList());
    }
}

namespace {

// The files below a folder, at every depth, by their paths below it, each with the file it is.
std::multimap<QString, ino_t> filesBelow(const QString& root)
{
    std::multimap<QString, ino_t> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
            files.emplace(QDir(root).relativeFilePath(path), info.st_ino);
    }
    return files;
}

// The files of the work folders of dead copies beside the data folder (their paths below each).
std::multimap<QString, ino_t> filesOfWorkFolders(const QString& host)
{
    std::multimap<QString, ino_t> files;
    for (const QString& work : stagingFolders(host))
        files.merge(filesBelow(host + QLatin1Char('/') + work));
    return files;
}

// The files kept beside the data folder, in every kept folder, by their paths below it.
std::multimap<QString, ino_t> filesKept(const QString& host)
{
    std::multimap<QString, ino_t> files;
    for (const QString& kept : QDir(host).entryList({QStringLiteral("RAzar kept *")}, QDir::Dirs))
        files.merge(filesBelow(host + QLatin1Char('/') + kept));
    return files;
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

// The other user of the share, with one file of theirs to give names to (outside the share).
struct ShareUserFile {
    QString path;
    ino_t inode = 0;

    explicit ShareUserFile(const Trees& t, bool old = false)
    {
        const QString theirs = t.folder.makeFolder("theirs");
        ::chown(QFile::encodeName(theirs).constData(), ShareUser, ShareUser);
        path = theirs + QStringLiteral("/laid");
        datafilestest::writeBytes(path, "laid by another user of the share");
        ::chown(QFile::encodeName(path).constData(), ShareUser, ShareUser);
        if (old)
            makeOld(path);
        inode = inodeOf(path);
    }

    // Names given to the file by the other user, in the folder; "" when all were laid, else why not.
    QString lay(const QString& folder, const QStringList& names) const
    {
        const UserRun laid = runAsUser(ShareUser, [&]() -> QString {
            for (const QString& name : names)
                if (::link(QFile::encodeName(path).constData(), QFile::encodeName(folder + QLatin1Char('/') + name).constData())
                    != 0)
                    return QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + name;
            return QString();
        });
        return laid.ok() ? laid.told : QString::fromStdString(laid.describe());
    }
};

QStringList numbered(const QString& pattern, int count)
{
    QStringList names;
    for (int n = 0; n < count; ++n)
        names << pattern.arg(n);
    return names;
}

// The settling of what copies left beside the data folder by the host, in a process of its own.
// `stopped`: the settling (which may settle a whole tree) stops itself at the first document it
// carries, and goes on when the test lets it.
std::unique_ptr<testsupport::ChildAsUser> hostSettles(const Trees& t, bool stopped)
{
    const QString share = t.folder.filePath("share");
    return std::make_unique<testsupport::ChildAsUser>(HostUser, [share, stopped]() -> QString {
        if (stopped)
            StagedTreeCopy::setNameBudgetsForTests(0, 0);
        datafiles::setTreeCopyStepHook([stopped, first = true](TreeCopyStep step) mutable {
            if (stopped && step == TreeCopyStep::CarryingOver && std::exchange(first, false))
                ::raise(SIGSTOP);
        });
        return StagedTreeCopy::revokeStaging(platform::ConfinedFolder(share), QStringLiteral("QVNET/RAzar"));
    });
}

} // namespace

// Another user of the share lays work folders of dead copies beside the host's data folder, as
// cheaply as they can be laid: each an old tree with no record, many names given to one file of
// theirs (names of no file the program keeps), a document of theirs and a temporary file a
// writer left long ago among them. Each taking of the posting lock moves or removes no more of
// those names than one settling may (here lowered to 20), the rest left for later, the work
// folders it did not reach keeping their places: a few takings settle them, one settling
// stopped half way for good and one stopped while another ran whole among them. Nothing is
// lost: each document is carried into the data folder; every other name (the dead writer's
// file too) is kept beside it, none carried into it. Real processes under two user ids.
TEST(StagedTreeCopy, DeadTreesOfManyNamesAreSettledInPartsAcrossTakingsAndNothingIsLost)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    Trees t;
    giveToTheHost(t.folder.path());
    ASSERT_EQ(::chmod(QFile::encodeName(t.host).constData(), 0777), 0);
    const ShareUserFile theirs(t);
    constexpr int Laid = 3, Names = 25, Budget = 20;
    const UserRun made = runAsUser(ShareUser, [&]() -> QString {
        ::umask(0);
        for (int w = 0; w < Laid; ++w) {
            const QString contacts = t.host + QStringLiteral("/.RAzar.~d%1/old/Contacts").arg(w);
            if (!QDir().mkpath(contacts))
                return QStringLiteral("not made");
            datafilestest::writeBytes(contacts + QStringLiteral("/Lost%1.QVC").arg(w), "lost " + QByteArray::number(w));
            // A temporary file of the program's naming, left by a writer long dead.
            const QString stale = contacts + QStringLiteral("/.Lost%1.QVC.~c%1").arg(w);
            datafilestest::writeBytes(stale, "a dead writer's");
            makeOld(stale);
        }
        return QString();
    });
    ASSERT_TRUE(made.ok() && made.told.isEmpty()) << made.describe() << made.told.toStdString();
    for (int w = 0; w < Laid; ++w)
        ASSERT_EQ(theirs.lay(t.host + QStringLiteral("/.RAzar.~d%1/old/Contacts").arg(w),
                             numbered(QStringLiteral("note %1"), Names)),
                  QString());
    const size_t laid = filesOfWorkFolders(t.host).size();
    ASSERT_EQ(laid, size_t(Laid * (Names + 2)));
    StagedTreeCopy::setNameBudgetsForTests(0, Budget);

    // The first taking settles a part of the oldest; the others, not reached, keep their places.
    (void)hostTakesTheLock(t.destination);
    const size_t afterOne = filesOfWorkFolders(t.host).size();
    EXPECT_LE(laid - std::min(laid, afterOne), size_t(Budget));
    EXPECT_LT(afterOne, laid);
    const QStringList waiting = stagingFolders(t.host);
    EXPECT_FALSE(waiting.contains(QStringLiteral(".RAzar.~d0")));
    EXPECT_TRUE(waiting.contains(QStringLiteral(".RAzar.~d1")) && waiting.contains(QStringLiteral(".RAzar.~d2")))
        << waiting.join(QLatin1Char(' ')).toStdString();

    // One settling stops half way, at the first document it carries, and never goes on.
    {
        const auto dead = hostSettles(t, true);
        ASSERT_TRUE(dead->waitUntilStopped());
    }
    // Another stops likewise, and goes on once a third has run whole meanwhile.
    const auto stopped = hostSettles(t, true);
    ASSERT_TRUE(stopped->waitUntilStopped());
    EXPECT_TRUE(hostSettles(t, false)->wait().ok());
    stopped->resume();
    EXPECT_TRUE(stopped->wait().ok());

    size_t left = filesOfWorkFolders(t.host).size();
    int takings = 0;
    while (left > 0 && takings < 20) {
        const Take take = hostTakesTheLock(t.destination);
        ++takings;
        const size_t now = filesOfWorkFolders(t.host).size();
        EXPECT_LE(left - std::min(left, now), size_t(Budget)) << "taking " << takings;
        EXPECT_LT(now, left) << "taking " << takings << " settled nothing";
        left = now;
    }
    StagedTreeCopy::setNameBudgetsForTests(0, 0);
    EXPECT_EQ(left, 0u);
    EXPECT_GE(takings, 1);
    EXPECT_EQ(stagingFolders(t.host), QStringList());

    // Each document of theirs in the data folder, every other name kept beside it, once.
    for (int w = 0; w < Laid; ++w)
        EXPECT_EQ(datafilestest::contentOf(t.destination + QStringLiteral("/Contacts/Lost%1.QVC").arg(w)),
                  "lost " + QByteArray::number(w));
    const std::multimap<QString, ino_t> kept = filesKept(t.host);
    EXPECT_EQ(kept.size(), size_t(Laid * (Names + 1)));
    for (const auto& [path, inode] : kept) {
        if (QFileInfo(path).fileName().startsWith(QLatin1String(".Lost")))
            continue;
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("note "))) << path.toStdString();
        EXPECT_EQ(inode, theirs.inode) << path.toStdString();
    }
    for (int w = 0; w < Laid; ++w)
        EXPECT_EQ(kept.count(QStringLiteral("Contacts/.Lost%1.QVC.~c%1").arg(w)), 1u) << w;
    for (const QString& name : numbered(QStringLiteral("note %1"), Names))
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                [&name](const auto& file) { return QFileInfo(file.first).fileName() == name; }),
                  Laid)
            << name.toStdString();
    for (const auto& [path, inode] : filesBelow(t.destination))
        EXPECT_NE(inode, theirs.inode) << path.toStdString() << " was carried into the data folder";
}

// Another user of the share lays in the host's data folder many names of no file the program
// keeps, and temporary files of the program's naming their writers left long ago, at one link
// each, beside the documents, locks and a save going on of theirs; the host copies its data tree
// over the folder (a document and another such name saved meanwhile, right before the
// exchange). The copy takes along every file of the program's, and no more of the others than
// a copy takes (here lowered to 10): the rest leave the data folder with the old tree and are
// kept beside it whole, told, none removed. The next copy takes the others left along again,
// and keeps nothing more. Real processes under two user ids.
TEST(StagedTreeCopy, ACopyTakesAlongEveryFileOfTheProgramsAndOfTheOthersNoMoreThanItsBudget)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    Trees t;
    giveToTheHost(t.folder.path());
    const QString contacts = t.destination + QStringLiteral("/Contacts");
    ASSERT_EQ(::chmod(QFile::encodeName(contacts).constData(), 0777), 0);
    const ShareUserFile theirs(t, true);
    constexpr int Notes = 30, Stale = 5, Budget = 10;
    const QStringList othersLaid = numbered(QStringLiteral("note %1"), Notes) + numbered(QStringLiteral(".Old%1.QVC.~a%1"), Stale);
    ASSERT_EQ(theirs.lay(contacts, othersLaid), QString());
    const auto saveAsTheShareUser = [](const std::map<QString, QByteArray>& files) {
        const UserRun saved = runAsUser(ShareUser, [&files]() -> QString {
            for (const auto& [path, bytes] : files)
                datafilestest::writeBytes(path, bytes);
            return QString();
        });
        EXPECT_TRUE(saved.ok()) << saved.describe();
    };
    saveAsTheShareUser({{contacts + QStringLiteral("/Theirs.QVC"), "their company"},
                        {contacts + QStringLiteral("/Theirs.QVC.tmp"), "their edit lock"},
                        {contacts + QStringLiteral("/.Theirs.QVC.~1f"), "their save going on"}});
    StagedTreeCopy::setNameBudgetsForTests(Budget, 0);

    // The host's copy, stopped right before its exchange when `lastMoment`; what it told.
    const auto hostCopies = [&t](bool lastMoment, const std::function<void()>& meanwhile) {
        testsupport::ChildAsUser copy(HostUser, [&t, lastMoment]() -> QString {
            datafiles::setTreeCopyStepHook([lastMoment](TreeCopyStep step) {
                if (step == TreeCopyStep::ExchangeNext && lastMoment)
                    ::raise(SIGSTOP);
            });
            QString kept;
            const platform::FileResult result = datafiles::HostDataCopy::copy(t.source, t.destination, {}, {}, &kept);
            return result ? kept : QStringLiteral("failed: ") + result.error;
        });
        if (lastMoment && copy.waitUntilStopped()) {
            meanwhile();
            copy.resume();
        }
        const UserRun copied = copy.wait();
        EXPECT_TRUE(copied.ok()) << copied.describe();
        return copied.told;
    };
    const QString told = hostCopies(true, [&] {
        saveAsTheShareUser({{contacts + QStringLiteral("/Late.QVC"), "saved late"},
                            {contacts + QStringLiteral("/late note"), "laid late"}});
    });

    // Every file of the program's in the data folder: the source's (where the share's is not
    // newer), the host's, theirs.
    std::map<QString, QByteArray> tree = treeOf(t.destination);
    std::map<QString, QByteArray> expected = treeOf(t.source);
    expected.erase(QStringLiteral("Items/.a.QVI.~1f2e")); // a save going on here is no document
    expected[QStringLiteral("Items/d0/f0.QVI")] = "the host's old f0";
    expected.insert({{"Items/host only.QVI", "kept"},
                     {"Contacts/c.QVC", "kept too"},
                     {"Contacts/Theirs.QVC", "their company"},
                     {"Contacts/Theirs.QVC.tmp", "their edit lock"},
                     {"Contacts/.Theirs.QVC.~1f", "their save going on"},
                     {"Contacts/Late.QVC", "saved late"}});
    for (const auto& [path, bytes] : expected)
        EXPECT_EQ(tree[path], bytes) << path.toStdString();
    // Of the others, as many as the copy takes; the rest, and the one laid late, kept beside it.
    std::set<std::string> taken, all;
    for (const QString& name : othersLaid)
        if (tree.count(QStringLiteral("Contacts/") + name))
            taken.insert(name.toStdString());
    EXPECT_EQ(taken.size(), size_t(Budget));
    const std::multimap<QString, ino_t> kept = filesKept(t.host);
    all = taken;
    for (const auto& [path, inode] : kept) {
        if (path == QLatin1String("Contacts/late note"))
            continue;
        EXPECT_EQ(inode, theirs.inode) << path.toStdString();
        EXPECT_TRUE(all.insert(QFileInfo(path).fileName().toStdString()).second)
            << path.toStdString() << " is both in the copy and kept";
    }
    std::set<std::string> laid;
    for (const QString& name : othersLaid)
        laid.insert(name.toStdString());
    EXPECT_EQ(all, laid);
    EXPECT_EQ(kept.count(QStringLiteral("Contacts/late note")), 1u);
    EXPECT_EQ(kept.size(), othersLaid.size() - Budget + 1);
    const QStringList keptFolders = QDir(t.host).entryList({QStringLiteral("RAzar kept *")}, QDir::Dirs);
    ASSERT_EQ(keptFolders.size(), 1);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The data folder \"%1\" held %2 files of no kind Quorvane keeps, more "
                                               "than a copy takes along (%3 at most): they are not in the copy, but "
                                               "kept as found, with the folders that hold them, in \"%4/%5\" (")
                                    .arg(t.destination)
                                    .arg(othersLaid.size() - Budget)
                                    .arg(Budget)
                                    .arg(t.host, keptFolders.first())))
        << told.toStdString();
    EXPECT_EQ(stagingFolders(t.host), QStringList());

    // The next copy takes the others left in the data folder along again, and keeps no more.
    EXPECT_EQ(hostCopies(false, {}), QString());
    StagedTreeCopy::setNameBudgetsForTests(0, 0);
    tree = treeOf(t.destination);
    std::set<std::string> takenAgain;
    for (const QString& name : othersLaid)
        if (tree.count(QStringLiteral("Contacts/") + name))
            takenAgain.insert(name.toStdString());
    EXPECT_EQ(takenAgain, taken);
    EXPECT_EQ(QDir(t.host).entryList({QStringLiteral("RAzar kept *")}, QDir::Dirs), keptFolders);
}

// A copy dies right as the data folder steps aside for the new tree, where two names cannot be
// exchanged: the data folder lies in the copy's work folder, beside its staging folder and its
// record. The settlings that follow (each moving or removing no more names than one may, here
// lowered to 20) put the data folder back and remove the staging folder in parts: its record
// first, so that what is left of it is never settled by a record that no longer tells what it
// holds. One of them is stopped right after that removal, and never goes on. The data folder
// comes back whole, as it was. Real processes.
TEST(StagedTreeCopy, ACopyDeadAsTheDataFolderSteppedAsideIsSettledInPartsAndTheDataFolderComesBackWhole)
{
    Trees t;
    const std::map<QString, QByteArray> before = treeOf(t.destination);
    const QString share = t.folder.filePath("share");
    const UserRun died = runAsUser(::geteuid(), [&]() -> QString {
        StagedTreeCopy::setExchangeUnsupportedForTests(true);
        datafiles::setTreeCopyStepHook([](TreeCopyStep step) {
            if (step == TreeCopyStep::SteppedAside)
                ::_exit(0);
        });
        datafiles::TreeCopyOptions options;
        options.share = share;
        (void)StagedTreeCopy::copy(t.source, t.destination, options);
        return QStringLiteral("not dead");
    });
    ASSERT_TRUE(died.ok() && died.told.isEmpty()) << died.describe() << died.told.toStdString();
    ASSERT_FALSE(QFileInfo::exists(t.destination));
    const QStringList work = stagingFolders(t.host);
    ASSERT_EQ(work.size(), 1);
    const size_t staged = filesBelow(t.host + QLatin1Char('/') + work.first() + QStringLiteral("/tree")).size();
    ASSERT_GT(staged, 100u);
    constexpr int Budget = 20;
    StagedTreeCopy::setNameBudgetsForTests(0, Budget);

    const auto settles = [&share](bool stopped) {
        return std::make_unique<testsupport::ChildAsUser>(::geteuid(), [&share, stopped]() -> QString {
            datafiles::setTreeCopyStepHook([stopped, first = true](TreeCopyStep step) mutable {
                if (stopped && step == TreeCopyStep::RecordRemoved && std::exchange(first, false))
                    ::raise(SIGSTOP);
            });
            return StagedTreeCopy::revokeStaging(platform::ConfinedFolder(share), QStringLiteral("QVNET/RAzar"));
        });
    };
    // Until the staging folder's removal begins: stopped right after its record went.
    int settlings = 0;
    for (bool stopped = false; !stopped && settlings < 10; ++settlings) {
        const auto settling = settles(true);
        stopped = settling->waitUntilStopped();
        if (!stopped)
            continue;
        const QStringList left = stagingFolders(t.host);
        ASSERT_EQ(left.size(), 1);
        const QString folder = t.host + QLatin1Char('/') + left.first();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/seen")));
        EXPECT_EQ(filesBelow(folder + QStringLiteral("/tree")).size(), staged);
        EXPECT_EQ(treeOf(t.destination), before);
    }
    ASSERT_LT(settlings, 10) << "no settling came to the staging folder's removal";
    // Then whole settlings, each within the budget, until nothing is left.
    size_t left = filesOfWorkFolders(t.host).size();
    while (left > 0 && settlings < 40) {
        EXPECT_TRUE(settles(false)->wait().ok());
        ++settlings;
        const size_t now = filesOfWorkFolders(t.host).size();
        EXPECT_LE(left - std::min(left, now), size_t(Budget));
        EXPECT_LT(now, left);
        left = now;
    }
    StagedTreeCopy::setNameBudgetsForTests(0, 0);
    EXPECT_EQ(stagingFolders(t.host), QStringList());
    EXPECT_EQ(treeOf(t.destination), before);
}

// Another user of the share lays in the host's data folder many names of no file the program
// keeps and many temporary files of the program's naming left long ago, at one link each; the
// host copies its tree over the folder (under strace). Whatever the copy leaves out of its tree
// it passes by the name alone: no call of the copy names one of them, but for the temporary
// files it looks at for their age, no more than it may (here lowered to 4, by the copy and by
// the settling of its old tree each; and the others it takes along lowered to 5).
TEST(StagedTreeCopy, ACopyNamesNoFileItLeavesOutButTheTemporaryFilesItMayLookAt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is missing (scripts/setup.sh installs it)";
    Trees t;
    const QString contacts = t.destination + QStringLiteral("/Contacts");
    ASSERT_EQ(::chmod(QFile::encodeName(t.folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(contacts).constData(), 0777), 0);
    const ShareUserFile theirs(t, true);
    constexpr int Others = 5, Looks = 4;
    const QStringList laid = numbered(QStringLiteral("note %1"), 40) + numbered(QStringLiteral(".Old%1.QVC.~b%1"), 20);
    ASSERT_EQ(theirs.lay(contacts, laid), QString());

    const QString log = t.folder.filePath("strace.log");
    QProcess child;
    testsupport::startHelper(child, QStringLiteral("TreeCopyStraceHelper.CopiesOnce"),
                             {{"QUORVANE_COPY_SOURCE", t.source},
                              {"QUORVANE_COPY_DESTINATION", t.destination},
                              {"QUORVANE_OTHERS_PER_COPY", QString::number(Others)},
                              {"QUORVANE_TEMPORARY_LOOKS", QString::number(Looks)}},
                             {strace, QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                              QStringLiteral("-e"), QStringLiteral("trace=%file,%desc"), QStringLiteral("-e"),
                              QStringLiteral("signal=none"), QStringLiteral("-o"), log});
    ASSERT_TRUE(testsupport::helperPassed(child)) << child.readAll().toStdString();

    const std::map<QString, QByteArray> tree = treeOf(t.destination);
    QStringList taken, named;
    QFile traced(log);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    const QByteArray calls = traced.readAll();
    for (const QString& name : laid) {
        if (tree.count(QStringLiteral("Contacts/") + name))
            taken << name;
        else if (calls.contains(QFile::encodeName(QLatin1Char('"') + name + QLatin1Char('"')))
                 || calls.contains(QFile::encodeName(QLatin1Char('/') + name + QLatin1Char('"'))))
            named << name;
    }
    EXPECT_EQ(taken.size(), Others) << taken.join(QLatin1String(", ")).toStdString();
    EXPECT_LE(named.size(), 2 * Looks) << named.join(QLatin1String(", ")).toStdString();
    for (const QString& name : named)
        EXPECT_TRUE(name.startsWith(QLatin1String(".Old"))) << name.toStdString() << " was looked at";
    EXPECT_EQ(size_t(filesKept(t.host).size()), size_t(laid.size() - Others));
}

// A record that another user of the share makes larger between the settling's look at its size
// and its reading is judged again as it is opened: it is not read beyond what is left of the
// settling's budget, and its work folder stays, whole, for a later settling.
TEST(StagedTreeCopy, ARecordGrownAfterItsSizeWasLookedAtIsLeftForALaterSettling)
{
    Trees t;
    const QString first = t.host + QStringLiteral("/.RAzar.~0");
    const QString second = t.host + QStringLiteral("/.RAzar.~1");
    const QByteArray large = recordOf(StagedTreeCopy::MaxRecordBytes * 60 / 100);
    for (const QString& work : {first, second}) {
        datafilestest::writeBytes(work + QStringLiteral("/seen"), work == first ? large : recordOf(1000));
        ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/tree")));
    }
    int found = 0, read = 0;
    datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
        if (step == TreeCopyStep::StagingFound && ++found == 2)
            datafilestest::writeBytes(second + QStringLiteral("/seen"), large);
        if (step == TreeCopyStep::RecordCounted)
            ++read;
    });
    EXPECT_EQ(StagedTreeCopy::revokeStaging(platform::ConfinedFolder(t.folder.filePath("share")),
                                            QStringLiteral("QVNET/RAzar")),
              QString());
    datafiles::setTreeCopyStepHook({});
    EXPECT_EQ(found, 2);
    EXPECT_EQ(read, 1);
    const QStringList left = stagingFolders(t.host);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(treeOf(t.host + QLatin1Char('/') + left.first()),
              (std::map<QString, QByteArray>{{QStringLiteral("old"), QByteArray()},
                                             {QStringLiteral("seen"), large},
                                             {QStringLiteral("tree"), "/"}}));
}
