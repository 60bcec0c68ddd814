// The host's copy of its data tree into its share, stopped, killed or cut off at the moments
// around its exchange while a user of the share saves a document into the data folder and
// another computer posts. The document saved in the copy's last moment is found afterwards in
// the data folder, and what the copy tells is true: it never says the copy was made when it
// was not whole. Real processes, each with its own name and process space, stopped at the
// exact step.

#include "childprocess.h"
#include "crashscenario.h"
#include "postingfiles.h"
#include "platform/safefile.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using postingtest::ChildProcess;
using postingtest::contentOf;

namespace {

constexpr int TransactionOnTheHost = 1;
// The lease by which the lock's next holder judges a stopped copy dead: short, for a quick test.
constexpr int Lease = 3000;

// The copy's own timing. It trusts its lease count far longer than the lease: a copy that the
// test stops while it saves a document, or that a loaded machine holds up in its flushes, must
// not give its lock up by its own count before the step the test stops it at. It learns that
// it lost the lock the way a copy stalled on a real machine does, from the lock file the next
// holder took over.
ChildProcess::Environment copyTiming()
{
    return {{"POSTING_LEASE_MS", QByteArray::number(Lease)}, {"POSTING_TRUST_MS", "600000"}};
}

QString dataFolder()
{
    return crashtest::share() + QStringLiteral("QVNET/RAzar/");
}

// What stands beside the data folder in the share: nothing, once every copy is settled.
QStringList besideTheDataFolder()
{
    QStringList names = QDir(crashtest::share() + QStringLiteral("QVNET"))
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeOne(QStringLiteral("RAzar"));
    return names;
}

class HostCopyLastMoment : public ::testing::Test {
protected:
    HostCopyLastMoment()
    {
        EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
        // Something of the host's own for the copy to bring.
        QDir().mkpath(program.filePath(QStringLiteral("System/RAzar/Items")));
        QFile item(program.filePath(QStringLiteral("System/RAzar/Items/Oak.QVI")));
        EXPECT_TRUE(item.open(QIODevice::WriteOnly));
        item.write("the host's oak");
    }

    // The host copying its data tree into its share, stopped at the moments named.
    ChildProcess startCopy(const char* moments)
    {
        return ChildProcess::start(POSTING_CRASH_CHILD,
                                   {program.path(), QString::number(TransactionOnTheHost), QStringLiteral("hostcopy"),
                                    QString::fromLatin1(moments)},
                                   program.filePath(QStringLiteral("copy.out")), copyTiming());
    }

    // A user of the share saves a company file into the data folder, as the program saves one.
    void userSaves(const QString& name)
    {
        ASSERT_TRUE(platform::writeFileAtomically(dataFolder() + QStringLiteral("Contacts/") + name,
                                                  "saved by a user: " + name.toUtf8()));
    }
    ::testing::AssertionResult inTheDataFolder(const QString& name) const
    {
        const QByteArray there = contentOf(dataFolder() + QStringLiteral("Contacts/") + name);
        if (there != "saved by a user: " + name.toUtf8())
            return ::testing::AssertionFailure() << name.toStdString() << " holds \"" << there.toStdString() << '"';
        return ::testing::AssertionSuccess();
    }

    // Another computer posts one unit to Ana: it waits out a stopped holder's lease, takes the
    // lock over and is told its posting was saved as number 42.
    void anotherComputerPosts()
    {
        const QString peer = program.filePath(QStringLiteral("peer"));
        ASSERT_TRUE(crashtest::preparePeer(peer));
        QFile(program.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
        ChildProcess other = ChildProcess::start(
            POSTING_RACE_CHILD, {peer, QStringLiteral("Other"), program.filePath(QStringLiteral("go")), "transactions", "1"},
            program.filePath(QStringLiteral("other.out")), {{"POSTING_RACE_LEASE_MS", QByteArray::number(Lease)}});
        other.wait();
        otherTold = other.lines();
        ASSERT_TRUE(other.exited(0)) << other.describe();
        ASSERT_EQ(other.lines().value(0).section(QLatin1Char(' '), 0, 1).toStdString(), "T 42");
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Transactions/42.QVT")));
    }

    static QString told(const ChildProcess& child) { return child.lines().join(QLatin1Char('\n')); }

    testsupport::TempProgramFolder program;
    QStringList otherTold; // what the other computer's posting printed
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

// Stalled past its lease right after the exchange: another computer takes the lock over,
// carries the document into the copy and posts. The copy, woken, carries nothing more and says
// that the copy was made but that the lock's new holder carries in what was saved meanwhile.
TEST_F(HostCopyLastMoment, StalledPastItsLeaseRightAfterTheExchange)
{
    ChildProcess copy = startCopy("ExchangeNext,Exchanged");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    copy.resume();
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();

    anotherComputerPosts();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    copy.resume();
    copy.wait();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was copied, but the posting lock of its folder was taken over")))
        << told(copy).toStdString();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Transactions/42.QVT")));
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// Stopped inside its carrying over, right before it moves the first of two documents saved in
// its last moment: another computer takes the lock over, carries both and posts; the copy,
// woken, finds its old tree taken and says so.
TEST_F(HostCopyLastMoment, StoppedInsideItsCarryingOver)
{
    ChildProcess copy = startCopy("ExchangeNext,CarryingOver");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    userSaves(QStringLiteral("Later.QVC"));
    copy.resume();
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();

    anotherComputerPosts();
    copy.resume();
    copy.wait();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was copied, but the posting lock of its folder was taken over")))
        << told(copy).toStdString();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Later.QVC")));
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// Killed right after the exchange: the next holder of the lock, another computer's posting,
// carries the document into the copy.
TEST_F(HostCopyLastMoment, KilledRightAfterTheExchange)
{
    ChildProcess copy = startCopy("ExchangeNext,Exchanged!");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    copy.resume();
    copy.wait();
    ASSERT_FALSE(copy.exited(0)) << copy.describe();

    anotherComputerPosts();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// Another computer posts while the copy is stopped between its last look and its exchange: the
// copy is taken away, says it was not made, and the document stays where it was saved.
TEST_F(HostCopyLastMoment, AnotherComputerPostsBeforeTheExchange)
{
    ChildProcess copy = startCopy("ExchangeNext");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    anotherComputerPosts();
    copy.resume();
    copy.wait();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was not copied"))) << told(copy).toStdString();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("Items/Oak.QVI")));
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// The copy's look at its lock before it carries anything into the new tree. Here the lock was
// broken while the copy slept (its breaker has not taken it yet): the copy carries nothing,
// names where the document lies, and the next holder carries it in.
TEST_F(HostCopyLastMoment, ACopyThatLostItsLockRightAfterTheExchangeCarriesNothing)
{
    ChildProcess copy = startCopy("ExchangeNext,Exchanged");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    copy.resume();
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    ASSERT_TRUE(QFile::remove(dataFolder() + QStringLiteral("posting.lock")));
    copy.resume();
    copy.wait();

    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    const QString text = told(copy);
    EXPECT_TRUE(text.contains(QLatin1String("was copied, but the posting lock of its folder was lost")))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("Contacts/Late.QVC")))
        << "carried without the lock";
    const QStringList work = besideTheDataFolder();
    ASSERT_EQ(work.size(), 1) << work.join(QLatin1Char(' ')).toStdString();
    const QString left = crashtest::share() + QStringLiteral("QVNET/") + work.first() + QStringLiteral("/tree");
    EXPECT_TRUE(text.contains(QLatin1Char('"') + left + QLatin1Char('"'))) << text.toStdString();
    EXPECT_EQ(contentOf(left + QStringLiteral("/Contacts/Late.QVC")), "saved by a user: Late.QVC");

    anotherComputerPosts();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// Stalled past its lease right after the exchange, with a document saved in its last moment
// into the old tree and saved again since in the new one: another computer's posting takes the
// lock over and cannot carry the earlier save in without replacing the later one. It keeps it
// beside the data folder, posts, and its user is told where, beside the posting.
TEST_F(HostCopyLastMoment, TheNextPostingKeepsASaveItCannotCarryAndTellsItsUserWhere)
{
    ChildProcess copy = startCopy("ExchangeNext,Exchanged");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    copy.resume();
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    const QString late = dataFolder() + QStringLiteral("Contacts/Late.QVC");
    ASSERT_TRUE(platform::writeFileAtomically(late, "saved again since"));

    anotherComputerPosts();
    const QStringList beside = besideTheDataFolder();
    ASSERT_EQ(beside.size(), 1) << beside.join(QLatin1Char(' ')).toStdString();
    const QString kept = crashtest::share() + QStringLiteral("QVNET/") + beside.first();
    EXPECT_TRUE(beside.first().startsWith(QLatin1String("RAzar kept "))) << kept.toStdString();
    EXPECT_EQ(contentOf(kept + QStringLiteral("/Contacts/Late.QVC")), "saved by a user: Late.QVC");
    EXPECT_EQ(contentOf(late), "saved again since");
    EXPECT_EQ(otherTold.mid(1),
              QStringList{QStringLiteral("K A copy into the data folder \"%1\" did not finish, and 1 file saved into it "
                                         "while the copy was being made could not be put into the copy without "
                                         "replacing a later change: it is kept in \"%2\" (\"Contacts/Late.QVC\").")
                              .arg(QDir::cleanPath(dataFolder()), kept)});

    copy.resume();
    copy.wait();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was copied, but the posting lock of its folder was taken over")))
        << told(copy).toStdString();
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_EQ(besideTheDataFolder(), QStringList{beside.first()});
}

// A new holder of the lock, stopped at a step of its taking away of staged copies.
ChildProcess startHolder(const testsupport::TempProgramFolder& program, const char* moments)
{
    return ChildProcess::start(POSTING_CRASH_CHILD,
                               {program.path(), QString::number(TransactionOnTheHost), QStringLiteral("revokestop"),
                                QString::fromLatin1(moments)},
                               program.filePath(QStringLiteral("holder.out")),
                               {{"POSTING_LEASE_MS", QByteArray::number(Lease)}});
}

// Stalled past its lease right after the exchange while the lock's next holder settles its old
// tree and is stopped right before removing what is left of it: the copy, woken, says that the
// lock was taken over, not that the document lies where it left it.
TEST_F(HostCopyLastMoment, ACopyWhoseOldTreeIsBeingSettledByAnotherSaysSo)
{
    ChildProcess copy = startCopy("ExchangeNext,Exchanged");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    copy.resume();
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    ChildProcess holder = startHolder(program, "StagingRemovalNext");
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    copy.resume();
    copy.wait();
    holder.resume();
    holder.wait();

    EXPECT_TRUE(holder.exited(0)) << holder.describe();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was copied, but the posting lock of its folder was taken over")))
        << told(copy).toStdString();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// Stopped while it removes its old tree, right after it removed the first file of it (the
// share's own company file, linked into the copy): the lock's next holder only finishes that
// removal. Taking the removed file for one a user removed in the last moments would take it
// out of the data folder too.
TEST_F(HostCopyLastMoment, StoppedWhileItRemovesItsOldTree)
{
    ChildProcess copy = startCopy("OldFileRemoved");
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    ChildProcess holder = startHolder(program, "");
    holder.wait();
    EXPECT_TRUE(holder.exited(0)) << holder.describe();
    EXPECT_EQ(besideTheDataFolder(), QStringList());
    copy.resume();
    copy.wait();

    EXPECT_TRUE(copy.exited(0)) << copy.describe() << " " << told(copy).toStdString();
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Contacts/Bank.QVC")));
    EXPECT_EQ(contentOf(dataFolder() + QStringLiteral("Items/Oak.QVI")), "the host's oak");
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

// The copy on a file system that can exchange two names in one rename, or on one that cannot
// (as network file systems), where the data folder steps aside first.
class AnExchangeThatWakesLate : public HostCopyLastMoment, public ::testing::WithParamInterface<bool> {};

// A copy stopped with its folders open, right before its exchange (or right after the data
// folder stepped aside for it), past its lease: the lock's next holder takes its staging folder
// over and is stopped right before removing it. The copy, woken, must not put its tree in the
// data folder's place, nor the data folder into the tree the holder is about to remove, or the
// document saved in the copy's last moment would go with it.
TEST_P(AnExchangeThatWakesLate, AfterItsStagingFolderWasTakenPutsNothingInPlace)
{
    const bool canExchange = GetParam();
    ChildProcess::Environment environment = copyTiming();
    if (!canExchange)
        environment.push_back({"POSTING_NO_EXCHANGE", "1"});
    ChildProcess copy = ChildProcess::start(
        POSTING_CRASH_CHILD,
        {program.path(), QString::number(TransactionOnTheHost), QStringLiteral("hostcopy"),
         canExchange ? QStringLiteral("ExchangeNext") : QStringLiteral("ExchangeNext,SteppedAside")},
        program.filePath(QStringLiteral("copy.out")), environment);
    ASSERT_TRUE(copy.waitStopped()) << copy.describe();
    userSaves(QStringLiteral("Late.QVC"));
    ChildProcess holder = startHolder(program, "StagingRemovalNext");
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    copy.resume();
    // Where the data folder stepped aside for the copy regardless, the holder removes now.
    const bool steppedAside = copy.waitStopped();
    holder.resume();
    holder.wait();
    if (steppedAside) {
        copy.resume();
        copy.wait();
    }

    EXPECT_FALSE(steppedAside) << "the data folder stepped aside into a staging folder taken over";
    EXPECT_TRUE(holder.exited(0)) << holder.describe();
    EXPECT_TRUE(copy.exited(2)) << copy.describe();
    EXPECT_TRUE(told(copy).contains(QLatin1String("was not copied"))) << told(copy).toStdString();
    EXPECT_TRUE(inTheDataFolder(QStringLiteral("Late.QVC")));
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Contacts/Bank.QVC")));
    EXPECT_EQ(besideTheDataFolder(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(HostCopyLastMoment, AnExchangeThatWakesLate, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "InOneExchange" : "WhereTheDataFolderStepsAside");
                         });

} // namespace
