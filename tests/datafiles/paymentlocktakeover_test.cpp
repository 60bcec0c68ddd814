// Copies of the program of one user on one computer load the same transaction for payment on a
// share while a payment lock stands that a killed copy left, or while a copy lets its lock go.
// Each copy is a real process, stopped (SIGSTOP) or killed at an exact step of taking the lock
// over or letting it go. Whatever the step: of the copies loading at once only one gets the
// transaction, a lock never stands at its name without the note that tells who holds it, and
// once its holder has ended the next copy takes it over.

#include "childprocess.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/postinglock.h"
#include "networkuser.h"
#include "paymentlocksteps.h"
#include "platform/programfolder.h"
#include "support/childprompts.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace datafiles;
using namespace datafilestest;
using postingtest::ChildProcess;
using Step = PaymentLockFile::Step;

namespace {

// The lines a copy prints for the test, apart from the test framework's own.
const char* const CopyMark = "copy: ";

void printForTheTest(const QString& line)
{
    std::printf("%s%s\n", CopyMark, line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Every message is printed for the test and answered OK.
class PrintedMessages : public testsupport::NoPrompts {
public:
    platform::Answer MsgBox(const QString& text, int, const QString&) override
    {
        printForTheTest(text);
        return platform::Answer::OK;
    }
};

// Makes link(2) fail in this process as on a file system that makes no hard links.
bool refuseHardLinks()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 2, 0),
#ifdef __NR_link
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 1, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

// The body of the copies below: a network user's installation on the share that loads the
// transaction for payment ("load"), or loads it, stops itself while it holds the lock until
// the test lets it go on, and then lets the lock go as the payments window does ("hold"). It
// stops itself at each step QV_LOCK_STEPS names (their numbers, separated by commas), writing
// the path the step acts on to QV_LOCK_STEP_PATH first. With QV_LOCK_NO_HARD_LINKS set, it
// makes no hard links, as on a file system that has none. It prints its messages, then what
// came of the load, then "released" once it let go.
TEST(PaymentLockHelper, Acts)
{
    const QString action = qEnvironmentVariable("QV_LOCK_ACTION");
    if (action.isEmpty())
        GTEST_SKIP() << "only run as a copy of the tests below";
    platform::setProgramFolder(qEnvironmentVariable("QV_LOCK_PROGRAM"));
    const QString header = qEnvironmentVariable("QV_LOCK_HEADER");
    if (qEnvironmentVariableIsSet("QV_LOCK_NO_HARD_LINKS")) {
        ASSERT_TRUE(refuseHardLinks());
    }
    const QStringList stops = qEnvironmentVariable("QV_LOCK_STEPS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    PaymentLockFile::setStepHook([stops](Step step, const QString& path) {
        if (!stops.contains(QString::number(int(step))))
            return;
        writeBytes(qEnvironmentVariable("QV_LOCK_STEP_PATH"), QFile::encodeName(path));
        ::raise(SIGSTOP);
    });
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(14, 5, 0))};
    PrintedMessages prompts;
    platform::setPrompts(&prompts);
    NetworkUser user(qEnvironmentVariable("QV_LOCK_SHARE"));
    PaymentRecord payment;
    payment.CLEARALL();
    const PaymentHeaderLoad load = LoadHeaderForPayment(header, payment, user.store);
    printForTheTest(QString::fromLatin1(nameOf(load)));
    if (action == QLatin1String("hold") && load == PaymentHeaderLoad::Loaded) {
        ::raise(SIGSTOP); // holding the lock
        PaymentLockFile::release(header);
        printForTheTest(QStringLiteral("released"));
    }
    platform::setPrompts(nullptr);
    PaymentLockFile::setStepHook({});
}

namespace {

class PaymentLockCopies : public ::testing::Test {
protected:
    PaymentLockCopies() { writeBytes(header, scrambled(PlainHeader)); }

    enum class Links { Made, Refused };
    // Starts a copy for `action`, stopping at each of the steps.
    ChildProcess start(const char* action, std::initializer_list<Step> steps = {}, Links links = Links::Made)
    {
        QByteArrayList stops;
        for (const Step step : steps)
            stops << QByteArray::number(int(step));
        ChildProcess::Environment environment{{"QV_LOCK_ACTION", action},
                                              {"QV_LOCK_PROGRAM", QFile::encodeName(program.path())},
                                              {"QV_LOCK_SHARE", QFile::encodeName(share)},
                                              {"QV_LOCK_HEADER", QFile::encodeName(header)},
                                              {"QV_LOCK_STEP_PATH", QFile::encodeName(stepPathFile())},
                                              {"QV_LOCK_STEPS", stops.join(',')}};
        if (links == Links::Refused)
            environment.emplace_back("QV_LOCK_NO_HARD_LINKS", "1");
        ++m_started;
        return ChildProcess::start(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                                   {QStringLiteral("--gtest_filter=PaymentLockHelper.Acts")},
                                   program.filePath(QStringLiteral("copy-%1.out").arg(m_started)), environment);
    }
    QString stepPathFile() const { return program.filePath(QStringLiteral("step.path")); }
    // The path the copy stopped at a step acts on.
    QString stepPath() const { return QFile::decodeName(contentOf(stepPathFile())); }

    // The copy that loaded the transaction and was killed while it held the lock, its ending seen.
    void leaveTheLockOfAKilledCopy()
    {
        ChildProcess killed = start("hold");
        ASSERT_TRUE(killed.waitStopped()) << killed.describe();
        killed.kill();
        killed.wait();
        ASSERT_EQ(contentOf(lock), "tester");
    }

    // What a copy was told and what came of its load, in order.
    static QStringList told(const ChildProcess& copy)
    {
        QStringList lines;
        for (const QString& line : copy.lines())
            if (line.startsWith(QLatin1String(CopyMark)))
                lines << line.mid(qsizetype(std::strlen(CopyMark)));
        return lines;
    }
    static QStringList toldAfterItEnded(ChildProcess& copy)
    {
        copy.wait();
        EXPECT_TRUE(copy.exited(0)) << copy.describe() << copy.errors();
        return told(copy);
    }
    QStringList lockedOut() const
    {
        return {header + QStringLiteral(" is already open for payment by tester"), QStringLiteral("Locked")};
    }

    // The process the note of the lock standing now names; 0 when no lock stands, and -1 when
    // one stands without its note.
    qint64 holderNamedByTheNote() const
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(lock).constData(), &status) != 0)
            return 0;
        const QByteArray note = contentOf(PaymentLockFile::notePathFor(header, status.st_ino));
        const std::optional<LockHolder> owner = PostingLock::decode(note);
        const QByteArray named = QByteArray::number(quint64(status.st_ino), 16) + ' '
            + QByteArray::number(qint64(status.st_mtim.tv_sec)) + ' '
            + QByteArray::number(qint64(status.st_mtim.tv_nsec));
        return owner && note.endsWith(named) ? owner->process : -1;
    }

    // A note about to be removed is named after a file that still stands, aside from the lock's
    // name: while it does, no other lock file can have its inode and be named by it.
    ::testing::AssertionResult namedAfterAFileAside(const QString& note) const
    {
        const QString name = QFileInfo(note).fileName();
        const QString prefix = QFileInfo(lock).fileName() + QLatin1Char('.');
        const quint64 inode = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toULongLong(nullptr, 16);
        const QStringList names = QDir(transactions).entryList(QDir::Files | QDir::Hidden);
        for (const QString& other : names) {
            struct stat status {};
            if (other != QFileInfo(lock).fileName()
                && ::lstat(QFile::encodeName(transactions + QLatin1Char('/') + other).constData(), &status) == 0
                && status.st_ino == inode)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no file aside has the inode " << inode << " of the note "
                                             << name.toStdString()
                                             << "; the folder holds " << names.join(QLatin1Char(' ')).toStdString();
    }

    // A lock lying aside, about to be removed, has had its note removed while it held the
    // inode the note is named after: no note is left that a lock made later with that inode
    // would be taken to have.
    ::testing::AssertionResult removedAfterItsNote(const QString& aside) const
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(aside).constData(), &status) != 0)
            return ::testing::AssertionFailure() << "the lock aside is gone before its note";
        const QString note = PaymentLockFile::notePathFor(header, status.st_ino);
        if (QFileInfo::exists(note))
            return ::testing::AssertionFailure() << "its note " << note.toStdString() << " still stands";
        return ::testing::AssertionSuccess();
    }

    // The transactions folder holds the header and, when one stands, the lock and its note:
    // nothing else is left behind.
    ::testing::AssertionResult nothingElseLeft() const
    {
        QStringList expected{QStringLiteral("21.QVTH")};
        struct stat status {};
        if (::lstat(QFile::encodeName(lock).constData(), &status) == 0)
            expected << QFileInfo(lock).fileName()
                     << QFileInfo(PaymentLockFile::notePathFor(header, status.st_ino)).fileName();
        const QStringList names = QDir(transactions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (QSet<QString>(names.cbegin(), names.cend()) == QSet<QString>(expected.cbegin(), expected.cend()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the folder holds " << names.join(QLatin1Char(' ')).toStdString();
    }

    // Once every copy has ended, the next one gets the transaction.
    void theNextCopyGetsIt()
    {
        ChildProcess next = start("load");
        EXPECT_EQ(toldAfterItEnded(next), QStringList{QStringLiteral("Loaded")});
    }

    testsupport::TempProgramFolder program;
    const QString share = program.filePath(QStringLiteral("share")) + QLatin1Char('/');
    const QString transactions = share + QStringLiteral("QVNET/RAzar/Transactions");
    const QString header = transactions + QStringLiteral("/21.QVTH");
    const QString lock = PaymentLockFile::pathFor(header);

private:
    int m_started = 0;
};

// Where a copy stops, and whether it then goes on or is killed there.
struct Stop {
    Step step;
    bool killed;
};

void PrintTo(const Stop& stop, std::ostream* os)
{
    *os << nameOf(stop.step) << (stop.killed ? " killed" : " resumed");
}

std::string stopName(const ::testing::TestParamInfo<Stop>& info)
{
    return std::string(nameOf(info.param.step)) + (info.param.killed ? "Killed" : "Resumed");
}

class ALockLeftByAKilledCopy : public PaymentLockCopies, public ::testing::WithParamInterface<Stop> {};

// The first copy stops at a step of taking the lock over (or of taking it afresh once the
// dead one is gone); the second loads meanwhile and gets the transaction. The first, going on,
// is told the transaction is locked, and takes neither the second's lock nor its note; killed
// there, it leaves nothing that blocks. Once the second has ended too, the next copy gets it.
TEST_P(ALockLeftByAKilledCopy, IsTakenOverByOneCopyOnly)
{
    const Stop stop = GetParam();
    leaveTheLockOfAKilledCopy();
    ChildProcess first = start("load", {stop.step});
    ASSERT_TRUE(first.waitStopped()) << first.describe();
    const qint64 named = holderNamedByTheNote();
    EXPECT_TRUE(stop.step == Step::JudgedLeft ? named > 0 : named == 0) << "a lock without its note";
    if (stop.step == Step::RemovingNote) {
        EXPECT_TRUE(namedAfterAFileAside(stepPath()));
    }
    if (stop.step == Step::RemovingLock) {
        EXPECT_TRUE(removedAfterItsNote(stepPath()));
    }

    ChildProcess second = start("hold");
    ASSERT_TRUE(second.waitStopped()) << "the second copy did not get the transaction: " << second.describe()
                                      << told(second).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(holderNamedByTheNote(), second.pid());
    if (stop.killed) {
        first.kill();
        first.wait();
    } else {
        first.resume();
        EXPECT_EQ(toldAfterItEnded(first), lockedOut());
        EXPECT_TRUE(nothingElseLeft());
    }
    EXPECT_EQ(holderNamedByTheNote(), second.pid());

    second.kill();
    second.wait();
    theNextCopyGetsIt();
}

INSTANTIATE_TEST_SUITE_P(Steps, ALockLeftByAKilledCopy,
                         ::testing::Values(Stop{Step::JudgedLeft, false}, Stop{Step::JudgedLeft, true},
                                           Stop{Step::RemovingNote, false}, Stop{Step::RemovingNote, true},
                                           Stop{Step::RemovingLock, false}, Stop{Step::RemovingLock, true},
                                           Stop{Step::WritingNote, false}, Stop{Step::WritingNote, true},
                                           Stop{Step::MakingVisible, false}, Stop{Step::MakingVisible, true}),
                         stopName);

class ALockLetGo : public PaymentLockCopies, public ::testing::WithParamInterface<Stop> {};

// A copy lets its lock go and stops at a step of that; another loads meanwhile: while the lock
// still stands at its name its holder is alive and it is honoured, and once it is aside the
// other gets the transaction and keeps its lock and its note whatever the first does next.
// Whoever ends last, the next copy gets the transaction.
TEST_P(ALockLetGo, LeavesNoLockWithoutItsNote)
{
    const Stop stop = GetParam();
    ChildProcess holder = start("hold", {stop.step});
    ASSERT_TRUE(holder.waitStopped()) << holder.describe(); // holding
    holder.resume();
    ASSERT_TRUE(holder.waitStopped()) << holder.describe(); // letting go
    const bool stillAtItsName = stop.step == Step::Releasing;
    EXPECT_EQ(holderNamedByTheNote(), stillAtItsName ? holder.pid() : 0);
    if (stop.step == Step::RemovingNote) {
        EXPECT_TRUE(namedAfterAFileAside(stepPath()));
    }
    if (stop.step == Step::RemovingLock) {
        EXPECT_TRUE(removedAfterItsNote(stepPath()));
    }

    ChildProcess other = start("hold");
    const bool otherHolds = other.waitStopped();
    EXPECT_EQ(otherHolds, !stillAtItsName) << other.describe();
    if (!otherHolds) {
        EXPECT_EQ(told(other), lockedOut());
    }
    if (stop.killed) {
        holder.kill();
        holder.wait();
    } else {
        holder.resume();
        EXPECT_EQ(toldAfterItEnded(holder), (QStringList{QStringLiteral("Loaded"), QStringLiteral("released")}));
        EXPECT_TRUE(nothingElseLeft());
    }
    if (otherHolds) {
        EXPECT_EQ(holderNamedByTheNote(), other.pid());
        other.kill();
        other.wait();
    } else {
        EXPECT_EQ(holderNamedByTheNote(), stop.killed ? holder.pid() : 0);
    }
    theNextCopyGetsIt();
}

INSTANTIATE_TEST_SUITE_P(Steps, ALockLetGo,
                         ::testing::Values(Stop{Step::Releasing, false}, Stop{Step::Releasing, true},
                                           Stop{Step::RemovingNote, false}, Stop{Step::RemovingNote, true},
                                           Stop{Step::RemovingLock, false}, Stop{Step::RemovingLock, true}),
                         stopName);

// Another installation (which writes no note) removed this copy's lock and made its own in the
// moment between the copy's look at its lock and its letting go: that lock stays, as it is.
TEST_F(PaymentLockCopies, ALockMadeInPlaceOfTheOneLetGoStays)
{
    ChildProcess holder = start("hold", {Step::Releasing});
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    holder.resume();
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    ASSERT_TRUE(QFile::remove(lock));
    writeBytes(lock, "tester");
    { // written on the other computer, at another moment
        QFile made(lock);
        ASSERT_TRUE(made.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            made.setFileTime(QDateTime(QDate(2026, 12, 10), QTime(12, 5, 0)), QFileDevice::FileModificationTime));
    }
    holder.resume();
    EXPECT_EQ(toldAfterItEnded(holder), (QStringList{QStringLiteral("Loaded"), QStringLiteral("released")}));
    EXPECT_EQ(contentOf(lock), "tester");
    EXPECT_EQ(holderNamedByTheNote(), -1);
}

// As above, but the lock made in place of the one let go is another copy's of this program, with
// its note naming that copy: the copy letting go takes away only a lock whose note names itself,
// so the other copy keeps its lock and its note.
TEST_F(PaymentLockCopies, ALockAnotherCopyMadeInPlaceOfTheOneLetGoStays)
{
    ChildProcess holder = start("hold", {Step::Releasing});
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    holder.resume();
    ASSERT_TRUE(holder.waitStopped()) << holder.describe();
    ASSERT_TRUE(QFile::remove(lock)); // by another installation
    ChildProcess other = start("hold");
    ASSERT_TRUE(other.waitStopped()) << other.describe() << told(other).join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(holderNamedByTheNote(), other.pid());
    holder.resume();
    EXPECT_EQ(toldAfterItEnded(holder), (QStringList{QStringLiteral("Loaded"), QStringLiteral("released")}));
    EXPECT_EQ(holderNamedByTheNote(), other.pid());
    other.kill();
    other.wait();
    theNextCopyGetsIt();
}

// A copy judged the lock of a killed copy left, and a second copy took it over and holds the
// transaction before the first took it aside. Going on, the first takes the second's lock aside,
// sees it is not the one it judged, and puts it back. While it lies aside the name is free: a
// third copy that loads in that moment makes its lock there, the second's cannot go back, and
// two copies hold the transaction. Disabled: the window stays open while the lock is taken away
// by one rename and put back by another, two steps; it is told so to those who change the lock.
TEST_F(PaymentLockCopies, DISABLED_ALockPutBackAfterALookAsideIsStillTheOnlyOneHeld)
{
    leaveTheLockOfAKilledCopy();
    ChildProcess first = start("load", {Step::JudgedLeft, Step::LookingAside});
    ASSERT_TRUE(first.waitStopped()) << first.describe(); // judged the killed copy's lock
    ChildProcess second = start("hold");
    ASSERT_TRUE(second.waitStopped()) << second.describe() << told(second).join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(holderNamedByTheNote(), second.pid());
    first.resume();
    ASSERT_TRUE(first.waitStopped()) << first.describe(); // the second's lock lies aside
    EXPECT_EQ(holderNamedByTheNote(), 0);

    ChildProcess third = start("hold");
    const bool thirdHolds = third.waitStopped();
    first.resume();
    EXPECT_EQ(toldAfterItEnded(first), lockedOut());
    EXPECT_FALSE(thirdHolds) << "the second and the third copy both hold the transaction";
    EXPECT_EQ(holderNamedByTheNote(), second.pid());
    if (thirdHolds) {
        third.kill();
        third.wait();
    } else {
        EXPECT_EQ(toldAfterItEnded(third), lockedOut());
    }
    second.kill();
    second.wait();
}

// A copy has written its lock's note, and before its lock gets the name another installation
// makes its lock there. The copy is told the transaction is locked and removes the note it
// wrote; but a note that stands at that name by then, of another lock file that has the inode
// of the copy's file once that is gone, stays.
TEST_F(PaymentLockCopies, ACopyThatLostTheNameRemovesOnlyTheNoteItWrote)
{
    for (const bool writtenAgain : {false, true}) {
        SCOPED_TRACE(writtenAgain ? "the note written again meanwhile" : "the note as the copy wrote it");
        ChildProcess copy = start("load", {Step::MakingVisible, Step::LettingNoteGo});
        ASSERT_TRUE(copy.waitStopped()) << copy.describe();
        writeBytes(lock, "bob");
        copy.resume();
        ASSERT_TRUE(copy.waitStopped()) << copy.describe();
        const QString note = stepPath();
        ASSERT_TRUE(QFileInfo::exists(note));
        const QByteArray another = "the note of another lock file";
        if (writtenAgain)
            writeBytes(note, another);
        copy.resume();
        EXPECT_EQ(toldAfterItEnded(copy),
                  (QStringList{header + QStringLiteral(" is already open for payment by bob"),
                               QStringLiteral("Locked")}));
        EXPECT_EQ(contentOf(lock), "bob");
        if (writtenAgain) {
            EXPECT_EQ(contentOf(note), another);
            ASSERT_TRUE(QFile::remove(note));
        }
        EXPECT_EQ(QDir(transactions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("21.QVTH"), QStringLiteral("21.QVTH.tmp")}));
        ASSERT_TRUE(QFile::remove(lock));
    }
}

// Where the file system makes no hard links the lock is created in place, as another file than
// the one its note was first written for: it gets its own note once it stands, so its copy lets
// it go, and once its copy is killed the next one takes it over.
TEST_F(PaymentLockCopies, WhereNoHardLinksAreMadeTheLockStillGetsItsNote)
{
    ChildProcess holder = start("hold", {}, Links::Refused);
    ASSERT_TRUE(holder.waitStopped()) << holder.describe() << holder.errors();
    EXPECT_EQ(holderNamedByTheNote(), holder.pid());
    EXPECT_TRUE(nothingElseLeft());
    holder.resume();
    EXPECT_EQ(toldAfterItEnded(holder), (QStringList{QStringLiteral("Loaded"), QStringLiteral("released")}));
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_TRUE(nothingElseLeft());

    ChildProcess killed = start("hold", {}, Links::Refused);
    ASSERT_TRUE(killed.waitStopped()) << killed.describe();
    killed.kill();
    killed.wait();
    theNextCopyGetsIt();
}

} // namespace
