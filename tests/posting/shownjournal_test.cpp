// A posting stopped right after its journal showed, for longer than its lease, while another
// computer takes the posting lock over and completes that journal or sets it aside, or while
// the share is out of its reach. When it wakes it finds no journal of its own where it made
// it; it is told the truth (posted, not saved, or completed later), removes nothing that
// journal names, and its own settings file ends up holding what the share holds. Real
// processes, each computer with its own program folder and name.

#include "childprocess.h"
#include "crashscenario.h"
#include "datafiles/postinglock.h"
#include "datafiles/datafoldertree.h"
#include "postingfiles.h"
#include "postingfixture.h"
#include "posting/postingjournal.h"
#include "posting/sharedvalues.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using datafiles::PostingLock;
using postingtest::ChildProcess;

namespace {

constexpr int TransactionAsAUser = 2;
// Short enough for a quick test, long enough that a disk held up by other work does not make
// a live holder look dead.
constexpr int Lease = 3000;

// The values of the own company as a file holds them: its balance and the last invoice number.
struct Values {
    std::string balance;
    std::string number;
    bool operator==(const Values&) const = default;
};

void PrintTo(const Values& values, std::ostream* os)
{
    *os << values.balance << " / " << values.number;
}

class ShownJournalTest : public ::testing::Test {
protected:
    ShownJournalTest() { EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionAsAUser])); }
    ~ShownJournalTest() override { PostingLock::setTiming({}); }

    QString shared() const { return crashtest::postingFolder(crashtest::Scenarios[TransactionAsAUser]); }
    QString bank() const { return shared() + QStringLiteral("Contacts/Bank.QVC"); }
    QString peer() const { return program.filePath(QStringLiteral("peer")); }

    // This computer's copy saving the scenario's transaction of 250 to Ana, stopped right
    // after its journal showed, or later, right before its first rename.
    ChildProcess poster(bool beforeFirstRename = false)
    {
        const int firstRename = crashtest::files(crashtest::Scenarios[TransactionAsAUser]) + 3;
        return ChildProcess::start(POSTING_CRASH_CHILD,
                                   {program.path(), QString::number(TransactionAsAUser),
                                    beforeFirstRename ? QStringLiteral("stop") : QStringLiteral("shownstop"),
                                    QString::number(beforeFirstRename ? firstRename : 0)},
                                   program.filePath(QStringLiteral("poster.out")),
                                   {{"POSTING_LEASE_MS", QByteArray::number(Lease)}});
    }
    // Another computer, a user of the same share: it waits out the stopped poster's lease and
    // takes the lock over, then posts one unit to Ana ("transactions") or only holds the lock
    // until let go ("hold"), as a start would.
    ChildProcess otherComputer(const char* mode)
    {
        EXPECT_TRUE(crashtest::preparePeer(peer()));
        QFile(program.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
        const QString release = program.filePath(QStringLiteral("release"));
        return ChildProcess::start(POSTING_RACE_CHILD,
                                   {peer(), QStringLiteral("Other"), program.filePath(QStringLiteral("go")),
                                    QString::fromLatin1(mode), QLatin1String(mode) == QLatin1String("hold") ? release : QStringLiteral("1")},
                                   program.filePath(QStringLiteral("other.out")),
                                   {{"POSTING_RACE_LEASE_MS", QByteArray::number(Lease)}});
    }
    // Lets a holding computer go once it holds the lock (it completed what it found then).
    void letGo(ChildProcess& other)
    {
        const QString release = program.filePath(QStringLiteral("release"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(release + ".held") || other.ended(); }, 120000));
        QFile(release).open(QIODevice::WriteOnly);
    }

    Values hostValues() const
    {
        const QStringList lines = postingtest::hostLines(crashtest::hostFile());
        return {lines.value(posting::SharedValues::HostBalanceLine - 1).toStdString(),
                lines.value(posting::SharedValues::HostInvoiceNumberLine - 1).toStdString()};
    }
    // This computer's own settings file.
    Values ownValues() const
    {
        const QStringList lines = postingtest::storedLines(datafiles::settingsFilePath());
        return {lines.value(posting::SharedValues::SettingsBalanceLine - 1).toStdString(),
                lines.value(posting::SharedValues::SettingsInvoiceNumberLine - 1).toStdString()};
    }
    // What this installation's next start tells of postings cut short: it completes what is
    // left in its own data folder and in the share, as the start does.
    QStringList nextStart() const
    {
        PostingLock::setTiming({60000, Lease, 100, 60000});
        QStringList told;
        for (const QString& folder : {posting::PostingJournal::localFolder(), shared()})
            if (posting::hasPostingLeftovers(folder))
                if (const posting::PendingPosting pending = posting::CompletePendingPosting(folder);
                    !pending.message.isEmpty())
                    told << pending.message;
        return told;
    }
    QStringList setAside() const
    {
        return QDir(shared()).entryList({QStringLiteral("*.damaged"), QStringLiteral("*.stale")}, QDir::Files);
    }

    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

// What the computer that takes the lock over does with the journal it finds.
struct NextHolder {
    const char* name;
    bool beforeFirstRename;   // the poster stops there, its journal read back, instead
    const char* mode;         // of the other computer
    bool replacementLost;     // the poster's replacement of the company file is gone by then
    const char* outcome;      // what the poster is told
    const char* told;         // a part of its message ("" for none)
    const char* bankBalance;  // Ana's balance afterwards (7 before)
    Values host;              // the host file afterwards
    Values own;               // the poster's own settings file afterwards
};

void PrintTo(const NextHolder& holder, std::ostream* os)
{
    *os << holder.name;
}

class AJournalGoneOnceShown : public ShownJournalTest, public ::testing::WithParamInterface<NextHolder> {};

TEST_P(AJournalGoneOnceShown, IsToldAsTheNextHolderLeftIt)
{
    const NextHolder& next = GetParam();
    ChildProcess poster = this->poster(next.beforeFirstRename);
    ASSERT_TRUE(poster.waitStopped()) << poster.describe();
    ASSERT_TRUE(posting::PostingJournal::exists(shared()));
    if (next.replacementLost) {
        const QStringList replacements
            = QDir(QFileInfo(bank()).absolutePath()).entryList({QStringLiteral(".Bank.QVC.~p*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(replacements.size(), 1);
        ASSERT_TRUE(QFile::remove(QFileInfo(bank()).absolutePath() + QLatin1Char('/') + replacements.front()));
    }

    ChildProcess other = otherComputer(next.mode);
    if (QLatin1String(next.mode) == QLatin1String("hold"))
        letGo(other);
    other.wait();
    ASSERT_TRUE(other.exited(0)) << other.describe();
    ASSERT_FALSE(posting::PostingJournal::exists(shared()));

    poster.resume();
    poster.wait();
    const std::string told = poster.errors();
    EXPECT_EQ(poster.lines().value(0).toStdString(), next.outcome) << told;
    if (*next.told)
        EXPECT_NE(told.find(next.told), std::string::npos) << told;
    else
        EXPECT_EQ(QString::fromStdString(told).trimmed().toStdString(), "");
    EXPECT_EQ(postingtest::balanceOf(bank(), 1).toStdString(), next.bankBalance);
    EXPECT_EQ(hostValues(), next.host);
    EXPECT_EQ(ownValues(), next.own);
    EXPECT_FALSE(QFileInfo::exists(posting::PostingJournal::ownPath(shared())));

    // Its next start finds nothing to tell, and nothing more was set aside.
    const QStringList asideBefore = setAside();
    EXPECT_EQ(nextStart(), QStringList());
    EXPECT_EQ(setAside(), asideBefore);
    EXPECT_EQ(ownValues(), next.own);
}

INSTANTIATE_TEST_SUITE_P(
    ShownJournals, AJournalGoneOnceShown,
    ::testing::Values(
        NextHolder{"TheNextHolderCompletesIt", false, "hold", false, "Posted", "", "257", {"750", "42"}, {"750", "42"}},
        // Its own posting moves the company file and the host file on again: what is there
        // is no longer the poster's new content, and the poster's transaction still counts.
        NextHolder{"TheNextHolderCompletesItAndPostsItsOwn", false, "transactions", false, "Posted", "", "258",
                   {"749", "43"}, {"750", "42"}},
        NextHolder{"TheNextHolderSetsItAsideAsDamaged", false, "hold", true, "NotWritten", "posting.jnl.damaged", "7",
                   {"1000", "41"}, {"1000", "41"}},
        // Its first rename then finds its replacement taken into place by the next holder.
        NextHolder{"StoppedBeforeItsFirstRenameTheNextHolderCompletesIt", true, "hold", false, "Posted", "", "257",
                   {"750", "42"}, {"750", "42"}}),
    [](const ::testing::TestParamInfo<NextHolder>& info) { return std::string(info.param.name); });

// The share is gone from the poster (unmounted, out of reach) at that moment: it cannot tell
// what became of its journal, so it keeps everything the journal names and says the posting
// is completed later. The next computer that posts, once the share is back, completes it.
TEST_F(ShownJournalTest, AShareOutOfReachOnceShownLeavesThePostingToTheNextHolder)
{
    ChildProcess poster = this->poster();
    ASSERT_TRUE(poster.waitStopped()) << poster.describe();
    const QString share = QDir::cleanPath(crashtest::share());
    const QString away = share + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(share, away));
    poster.resume();
    poster.wait();
    ASSERT_TRUE(QDir().rename(away, share));

    const std::string told = poster.errors();
    EXPECT_EQ(poster.lines().value(0).toStdString(), "Deferred") << told;
    EXPECT_EQ(told.find("not saved"), std::string::npos) << told;
    const QString sys = QFileInfo(datafiles::settingsFilePath()).absolutePath();
    EXPECT_EQ(QDir(sys).entryList({QStringLiteral(".0.dat.~p*")}, QDir::Files | QDir::Hidden).size(), 1)
        << "the replacement of the settings file was removed";

    ChildProcess other = otherComputer("transactions");
    other.wait();
    ASSERT_TRUE(other.exited(0)) << other.describe();
    EXPECT_EQ(other.lines().value(0).section(QLatin1Char(' '), 0, 1).toStdString(), "T 43");
    EXPECT_EQ(postingtest::balanceOf(bank(), 1).toStdString(), "258");
    EXPECT_EQ(hostValues(), (Values{"749", "43"}));
    EXPECT_EQ(setAside(), QStringList());

    EXPECT_EQ(nextStart(), QStringList());
    EXPECT_EQ(ownValues(), (Values{"750", "42"}));
    EXPECT_FALSE(QFileInfo::exists(posting::PostingJournal::ownPath(shared())));
}

} // namespace
