// Two checks the host makes before it writes, each of something another computer can change
// in the share: the settings save over a host file that is none looks at the highest numbers
// the share's transactions hold before it writes the counters, and a posting to a file outside
// the share looks whether the share holds a file at the same place before it writes. Each
// check runs under the posting lock. The host is stopped right after its check (SIGSTOP, as a
// machine that sleeps), for longer than the lease: another computer takes the lock over and
// changes what was checked (it saves a higher-numbered invoice, it lays the share's copy of
// the file). When the host wakes, its write must change nothing, and it is told so: the
// counter would otherwise give a number again, the posting count the host's own copy where
// the share now holds the one every computer reads. Real processes, each with its own name
// and process space.

#include "childprocess.h"
#include "crashscenario.h"
#include "datafiles/transactionheaderfile.h"
#include "postingfiles.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using postingtest::ChildProcess;

namespace {

constexpr int TransactionOnTheHost = 1;
// Short enough for a quick test, long enough that a disk held up by other work does not make
// a live holder look dead.
constexpr int Lease = 3000;
// Only a real hang trips it.
constexpr int Watchdog = 300000;

// Another program's file, laid at the host file's name: the host file is none.
const QByteArray PriceList = "Price list\r\nChair;40\r\nTable;120\r\n";

QString sharedData()
{
    return crashtest::share() + QStringLiteral("QVNET/RAzar/");
}

// A transaction header of the share holding `number`, as a posting saves it.
bool layHeader(const QString& path, const QString& number)
{
    datafiles::TransactionHeader header;
    header.TransactionNumber.Caption = number;
    header.Value.Caption = QStringLiteral("12.50");
    return datafiles::SaveTransactionHeader(path, header);
}

// What the share holds for its users: every file but the lock's own bookkeeping, which comes
// and goes with whoever holds it.
postingtest::Snapshot shareData()
{
    postingtest::Snapshot files = postingtest::snapshot({crashtest::share()});
    for (auto it = files.begin(); it != files.end();)
        it = QFileInfo(it->first).fileName().startsWith(QLatin1String("posting.lock")) ? files.erase(it) : std::next(it);
    return files;
}

class CheckThenWrite : public ::testing::Test {
protected:
    CheckThenWrite() { EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost])); }

    // The host, stopped at `moment` of its write (or run to its end for "-").
    ChildProcess host(const QString& mode, const QString& moment, const ChildProcess::Environment& environment,
                      const QString& output)
    {
        ChildProcess::Environment env = environment;
        env.push_back({"POSTING_LEASE_MS", QByteArray::number(Lease)});
        return ChildProcess::start(POSTING_CRASH_CHILD,
                                   {program.path(), QString::number(TransactionOnTheHost), mode, moment},
                                   program.filePath(output), env);
    }

    // Another computer, a user of the share, waits out the stopped host's lease, takes the lock
    // over and, holding it, does `meanwhile` as its posting or its host copy would; then lets go.
    void anotherComputerMeanwhile(const std::function<void()>& meanwhile)
    {
        const QString peer = program.filePath(QStringLiteral("peer"));
        ASSERT_TRUE(crashtest::preparePeer(peer));
        const QString go = program.filePath(QStringLiteral("go"));
        QFile(go).open(QIODevice::WriteOnly);
        const QString release = program.filePath(QStringLiteral("release"));
        ChildProcess other = ChildProcess::start(POSTING_RACE_CHILD, {peer, QStringLiteral("Other"), go, "hold", release},
                                                 program.filePath(QStringLiteral("other.out")),
                                                 {{"POSTING_RACE_LEASE_MS", QByteArray::number(Lease)},
                                                  {"POSTING_RACE_TELL_PROMPTS", "1"}});
        const bool held = QTest::qWaitFor([&] { return QFileInfo::exists(release + ".held") || other.ended(); }, Watchdog);
        if (held && QFileInfo::exists(release + ".held"))
            meanwhile();
        QFile(release).open(QIODevice::WriteOnly);
        other.wait();
        ASSERT_TRUE(held && other.exited(0)) << other.describe();
    }

    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

// A number of the share: a transaction header holding it, or a payment file named by it.
struct CounterCase {
    const char* name;
    const char* setAgain; // the balance, invoice and payment counters the host sets
    const char* folder;
    QString (*file)(int number);
};

void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}

bool layNumber(const CounterCase& c, int number)
{
    const QString path = sharedData() + QLatin1String(c.folder) + c.file(number);
    if (path.endsWith(QLatin1String(".QVTH")))
        return layHeader(path, QString::number(number));
    QFile payment(path);
    return payment.open(QIODevice::WriteOnly) && payment.write("a payment") > 0;
}

class CounterCheckThenWrite : public CheckThenWrite, public ::testing::WithParamInterface<CounterCase> {};

// The host sets the counter to 3 over a host file that is none, while the share's highest
// number is 2: taken. Stopped right after that check, another computer saves number 5 into
// the share meanwhile. The host, woken, writes no counter 3 (which would give numbers 3, 4 and
// 5 again); saved once more, the same counter is refused, naming the file of number 5.
TEST_P(CounterCheckThenWrite, IsNotWrittenOverAHigherNumberSavedMeanwhile)
{
    const CounterCase& c = GetParam();
    ASSERT_TRUE(layNumber(c, 2));
    QFile hostFile(crashtest::hostFile());
    ASSERT_TRUE(hostFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hostFile.write(PriceList);
    hostFile.close();
    const ChildProcess::Environment setAgain{{"POSTING_SET_SHARED", c.setAgain}};

    ChildProcess stopped = host(QStringLiteral("writehost"), QStringLiteral("HostFileRead"), setAgain,
                                QStringLiteral("host.out"));
    ASSERT_TRUE(stopped.waitStopped()) << stopped.describe() << "\n" << stopped.lines().join('\n').toStdString();
    anotherComputerMeanwhile([&c] { ASSERT_TRUE(layNumber(c, 5)); });
    const postingtest::Snapshot meanwhile = shareData();

    stopped.resume();
    stopped.wait();
    EXPECT_TRUE(stopped.exited(2)) << stopped.describe();
    EXPECT_TRUE(stopped.lines().join(QLatin1Char('\n')).contains(QLatin1String("was not written")))
        << stopped.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shareData(), meanwhile) << "the host's late write changed the share";
    EXPECT_EQ(postingtest::contentOf(crashtest::hostFile()), PriceList);

    ChildProcess again = host(QStringLiteral("writehost"), QStringLiteral("-"), setAgain, QStringLiteral("again.out"));
    again.wait();
    EXPECT_TRUE(again.exited(2)) << again.describe();
    const QString told = again.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(c.file(5)) && told.contains(QLatin1String("was not written"))) << told.toStdString();
    EXPECT_EQ(postingtest::contentOf(crashtest::hostFile()), PriceList);
}

INSTANTIATE_TEST_SUITE_P(
    SharedValues, CounterCheckThenWrite,
    ::testing::Values(CounterCase{"TheInvoiceCounter", "1000,3,0", "Transactions/",
                                  [](int n) { return QStringLiteral("%1.QVTH").arg(n); }},
                      CounterCase{"ThePaymentCounter", "1000,0,3", "Payments/",
                                  [](int n) { return QStringLiteral("%1.QVP").arg(n); }}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// The host saves a transaction into its own data folder as 42.QVT, of which the share holds no
// copy: taken. Stopped once it has read what it changes, another computer lays the share's
// copy of 42.QVT and its header meanwhile (as the host copy does). The host, woken, posts
// nothing: neither its own 42.QVT nor the shared balance, the company file or the share's copy
// changes; saved again, the same transaction is refused, naming the share's copy.
TEST_F(CheckThenWrite, APostingToItsOwnCopyIsNotWrittenOnceTheShareLaidItsCopyMeanwhile)
{
    const ChildProcess::Environment intoOwnFolder{{"POSTING_INTO_OWN_FOLDER", "1"}};
    const QString own = program.filePath(QStringLiteral("System/RAzar/Transactions/"));
    const QString copy = sharedData() + QStringLiteral("Transactions/42.QVT");

    ChildProcess stopped = host(QStringLiteral("readstop"), QStringLiteral("0"), intoOwnFolder, QStringLiteral("host.out"));
    ASSERT_TRUE(stopped.waitStopped()) << stopped.describe() << "\n" << stopped.errors();
    anotherComputerMeanwhile([&] {
        ASSERT_TRUE(layHeader(copy + QLatin1Char('H'), QStringLiteral("42")));
        QFile items(copy);
        ASSERT_TRUE(items.open(QIODevice::WriteOnly));
        items.write(postingtest::lineItemBytes(copy));
    });
    const postingtest::Snapshot share = shareData();
    const postingtest::Snapshot ownBefore = postingtest::snapshot({own});

    stopped.resume();
    stopped.wait();
    EXPECT_TRUE(stopped.exited(2)) << stopped.describe() << "\n" << stopped.errors();
    EXPECT_NE(stopped.lines().value(0), QStringLiteral("Posted"));
    EXPECT_EQ(shareData(), share) << "the host's late posting changed the share";
    EXPECT_EQ(postingtest::snapshot({own}), ownBefore) << "the host's late posting wrote its own copy";
    EXPECT_EQ(postingtest::hostLines(crashtest::hostFile()).value(1).toStdString(), "1000");

    ChildProcess again = host(QStringLiteral("post"), QStringLiteral("0"), intoOwnFolder, QStringLiteral("again.out"));
    again.wait();
    EXPECT_TRUE(again.exited(2)) << again.describe();
    EXPECT_EQ(again.lines().value(0), QStringLiteral("Refused"));
    EXPECT_NE(again.errors().find("QVNET/RAzar/Transactions/42.QVT"), std::string::npos) << again.errors();
    EXPECT_EQ(shareData(), share);
}

} // namespace
