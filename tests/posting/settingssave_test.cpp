// The settings file's save at the close of a single machine, when another copy of the program
// on the same computer posts meanwhile. The save reads the balance and counters under the
// posting lock and writes the whole file; stopped after that read for longer than the lease,
// it loses the lock to the other copy, which posts and is told its invoice is saved. On waking
// the save must write nothing of what it read before over that posting: it takes the lock
// again and writes the fresher values with the user's own settings, or, taken over each time,
// writes nothing and says so. Real processes, stopped at the exact moment.

#include "childprocess.h"
#include "crashscenario.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/settingsfile.h"
#include "postingfiles.h"
#include "postingfixture.h"
#include "posting/postingjournal.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using postingtest::ChildProcess;

namespace {

constexpr int TransactionAlone = 0;
// Short enough for a quick test, long enough that a disk held up by other work does not make
// a live holder look dead.
constexpr int Lease = 3000;

constexpr int ItemsLeftLine = 4;
constexpr int BalanceLine = 47;
constexpr int InvoiceNumberLine = 48;

QStringList settingsLines()
{
    return postingtest::storedLines(datafiles::settingsFilePath());
}

class SettingsSaveTest : public ::testing::Test {
protected:
    SettingsSaveTest() { EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionAlone])); }

    // The close's save in a process of its own, stopped at each of the moments named.
    ChildProcess startSave(const QString& stops) const
    {
        return ChildProcess::start(POSTING_CRASH_CHILD,
                                   {program.path(), QString::number(TransactionAlone), QStringLiteral("settingsave"), stops},
                                   program.filePath(QStringLiteral("save.out")),
                                   {{"POSTING_LEASE_MS", QByteArray::number(Lease)}});
    }

    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

struct SaveMoment {
    const char* name;
    const char* stops; // the save's moments where it stops, in order; the other copy posts at each
    int postings;
    bool saved; // whether the save ends up written, or tells that it was not
};

void PrintTo(const SaveMoment& moment, std::ostream* os)
{
    *os << moment.name;
}

class ASaveStoppedPastItsLease : public SettingsSaveTest, public ::testing::WithParamInterface<SaveMoment> {};

TEST_P(ASaveStoppedPastItsLease, PutsNoOlderBalanceOrCounterBackOverAPostingMadeMeanwhile)
{
    const SaveMoment& moment = GetParam();
    const QStringList before = settingsLines();
    ASSERT_EQ(before.value(BalanceLine - 1).toStdString(), "1000");
    ASSERT_EQ(before.value(InvoiceNumberLine - 1).toStdString(), "41");
    ChildProcess save = startSave(QString::fromLatin1(moment.stops));
    const QString go = program.filePath(QStringLiteral("go"));
    ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
    QByteArray posted; // the settings file as the last posting left it
    for (int i = 0; i < moment.postings; ++i) {
        ASSERT_TRUE(save.waitStopped()) << save.describe();
        // Another copy on this computer waits out the stopped save's lease, takes the lock
        // over and posts one unit to Ana: it is told the invoice is saved under the next number.
        ChildProcess other = ChildProcess::start(
            POSTING_RACE_CHILD, {program.path(), QStringLiteral("-"), go, QStringLiteral("transactions"), QStringLiteral("1")},
            program.filePath(QStringLiteral("other%1.out").arg(i)), {{"POSTING_RACE_LEASE_MS", QByteArray::number(Lease)}});
        other.wait();
        ASSERT_TRUE(other.exited(0)) << other.describe() << other.errors();
        ASSERT_EQ(other.lines().value(0).section(QLatin1Char(' '), 0, 1).toStdString(), "T " + std::to_string(42 + i));
        posted = postingtest::contentOf(datafiles::settingsFilePath());
        save.resume();
    }
    const QStringList afterPosting = settingsLines();
    save.wait();

    const QString told = save.lines().join(QLatin1Char('\n'));
    const QStringList after = settingsLines();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.value(BalanceLine - 1).toStdString(), std::to_string(1000 - moment.postings));
    EXPECT_EQ(after.value(InvoiceNumberLine - 1).toStdString(), std::to_string(41 + moment.postings));
    if (moment.saved) {
        EXPECT_TRUE(save.exited(0)) << save.describe() << "\n" << told.toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        // Nothing but the user's own change differs from what the last posting left.
        QStringList expected = afterPosting;
        expected[ItemsLeftLine - 1] = QStringLiteral("321");
        EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    } else {
        EXPECT_TRUE(save.exited(2)) << save.describe();
        EXPECT_TRUE(told.contains(QLatin1String("was taken over"))) << told.toStdString();
        EXPECT_TRUE(told.contains(datafiles::settingsFilePath())) << told.toStdString();
        EXPECT_EQ(postingtest::contentOf(datafiles::settingsFilePath()), posted) << "the save wrote after it lost the lock";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ASaveStoppedPastItsLease,
    ::testing::Values(
        // After its read of the balance and counters, before anything is written: its last
        // look at the lock finds it lost.
        SaveMoment{"AfterItsRead", "SettingsRead", 1, true},
        // After its last look at the lock, right before its rename: the other copy took its
        // replacement away with the lock.
        SaveMoment{"AfterItsLastCheck", "SettingsFileChecked", 1, true},
        // Each time it takes the lock again: it gives up, and says so.
        SaveMoment{"AfterEachLastCheck", "SettingsFileChecked,SettingsFileChecked,SettingsFileChecked", 3, false}),
    [](const ::testing::TestParamInfo<SaveMoment>& info) { return std::string(info.param.name); });

// Another copy keeps the lock past the save's wait (it is posting, or stopped while posting).
// Without the lock the save cannot know that its balance and counters are still those on
// disk when it writes: it writes nothing, and says who keeps the lock.
TEST_F(SettingsSaveTest, ALockKeptPastTheWaitLeavesTheFileAsItIsAndTellsSo)
{
    const QByteArray before = postingtest::contentOf(datafiles::settingsFilePath());
    const QString release = program.filePath(QStringLiteral("release"));
    ChildProcess holder = ChildProcess::start(
        POSTING_RACE_CHILD, {program.path(), QStringLiteral("-"), program.filePath(QStringLiteral("go")), QStringLiteral("hold"), release},
        program.filePath(QStringLiteral("holder.out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(release + QStringLiteral(".held")) || holder.ended(); }, 600000));
    ASSERT_TRUE(QFileInfo::exists(release + QStringLiteral(".held"))) << holder.describe();

    ChildProcess save = startSave(QStringLiteral("-"));
    save.wait();
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    holder.wait();

    const QString told = save.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(save.exited(2)) << save.describe() << "\n" << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("(user "))) << told.toStdString(); // the holder, named
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" was not saved").arg(datafiles::settingsFilePath())))
        << told.toStdString();
    EXPECT_EQ(postingtest::contentOf(datafiles::settingsFilePath()), before);
    EXPECT_TRUE(holder.exited(0)) << holder.describe();
    EXPECT_EQ(holder.lines().value(0).toStdString(), "kept");
}

// A posting cut short between its renames (killed, as by a power cut) is completed by whoever
// takes the lock next; while it cannot be completed yet (here a folder stands at its
// transaction header's name), the settings file it names still waits for its new content.
// A save at the close then would put the older balance and counter there, and the posting
// could never be completed: set aside as stale, its contact's balance changed with no
// transaction to show for it. The save writes nothing and says so.
TEST_F(SettingsSaveTest, APostingCutShortAndNotCompletableYetIsNotWrittenOver)
{
    constexpr int BeforeTheSecondRename = 8; // four replacements, the journal in two steps, Bank.QVC renamed
    ChildProcess poster = ChildProcess::start(
        POSTING_CRASH_CHILD, {program.path(), QString::number(TransactionAlone), QStringLiteral("post"),
                              QString::number(BeforeTheSecondRename)},
        program.filePath(QStringLiteral("poster.out")));
    poster.wait();
    ASSERT_FALSE(poster.exited(0)) << poster.describe();
    const QString folder = crashtest::postingFolder(crashtest::Scenarios[TransactionAlone]);
    ASSERT_TRUE(posting::PostingJournal::exists(folder));
    const QString header = folder + QStringLiteral("Transactions/42.QVTH");
    ASSERT_FALSE(QFileInfo::exists(header));
    ASSERT_TRUE(QDir().mkpath(header));
    const QByteArray before = postingtest::contentOf(datafiles::settingsFilePath());

    testsupport::ScopedPrompts prompts;
    prompts->queueAnswer(platform::Answer::OK);
    datafiles::SettingsStore store;
    datafiles::LoadSettingsFile(store);
    store.frmItemsLeft = QStringLiteral("321");
    EXPECT_FALSE(datafiles::SaveSettingsFile(store));
    ASSERT_EQ(prompts->texts().size(), 1);
    const QString told = prompts->texts().first();
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" was not saved").arg(datafiles::settingsFilePath())))
        << told.toStdString();
    EXPECT_EQ(postingtest::contentOf(datafiles::settingsFilePath()), before);

    // Once the header's name is free, the posting is completed whole.
    ASSERT_TRUE(QDir(header).removeRecursively());
    ASSERT_EQ(posting::CompletePendingPosting(folder).state, posting::PendingPosting::State::Completed);
    const QStringList settings = settingsLines();
    EXPECT_EQ(settings.value(BalanceLine - 1).toStdString(), "750");
    EXPECT_EQ(settings.value(InvoiceNumberLine - 1).toStdString(), "42");
    EXPECT_TRUE(QFileInfo(header).isFile());
}

} // namespace
