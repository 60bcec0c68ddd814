// Anybody who can write to a shared folder can turn a name in it into a symbolic link to a file
// elsewhere on a computer that uses the share, beforehand or at any moment. The payment lock,
// the note of who took it, and a transaction's header found plain and written back scrambled
// then reach nothing outside the share: the load is refused with one sentence that names the
// file, and the victim's files keep their bytes. The moments between two steps are hit by a
// real process stopped there while the name is exchanged (renameat2 RENAME_EXCHANGE).

#include "childprocess.h"
#include "datafiles/linefilereader.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsstore.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "networkuser.h"
#include "paymentlocksteps.h"
#include "support/childprompts.h"
#include "support/pinnedclock.h"
#include "support/qtprinters.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>

using namespace datafiles;
using namespace datafilestest;
using postingtest::ChildProcess;

namespace {

const QDateTime Now(QDate(2026, 12, 10), QTime(14, 5, 0));

// The share below the program folder, where its header and lock lie.
QString shareOf(const testsupport::TempProgramFolder& program)
{
    return program.filePath(QStringLiteral("share")) + QLatin1Char('/');
}
QString transactionsOf(const testsupport::TempProgramFolder& program)
{
    return shareOf(program) + QStringLiteral("QVNET/RAzar/Transactions");
}
QString headerOf(const testsupport::TempProgramFolder& program)
{
    return transactionsOf(program) + QStringLiteral("/21.QVTH");
}

// A folder of the victim's own, outside the share, that nobody else may enter, holding files of
// value: a file whose first line is a number (a plain data file's reader would take it), a
// file named as a payment lock, and files of the other names given (a lock's note, say).
struct Victim {
    explicit Victim(const testsupport::TempProgramFolder& program, const QStringList& names = {})
        : folder(program.makeFolder(QStringLiteral("victim")))
    {
        for (const QString& name : names)
            files.emplace_back(name, "the victim's file named " + QFile::encodeName(name));
        for (const auto& [name, bytes] : files)
            writeBytes(folder + QLatin1Char('/') + name, bytes);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString file(const QString& name = QStringLiteral("21.QVTH")) const { return folder + QLatin1Char('/') + name; }
    // Nothing in the folder changed: each file keeps its bytes and nothing was put beside them.
    ::testing::AssertionResult untouched() const
    {
        std::map<QString, QByteArray> expected;
        for (const auto& [name, bytes] : files)
            expected[name] = bytes;
        std::map<QString, QByteArray> now;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            now[name] = contentOf(folder + QLatin1Char('/') + name);
        if (now == expected)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the victim's folder now holds:";
        for (const auto& [name, bytes] : now)
            failure << " " << name.toStdString() << "=" << bytes.toHex().toStdString();
        return failure;
    }

    QString folder;
    std::vector<std::pair<QString, QByteArray>> files{
        {QStringLiteral("21.QVTH"), "1000\r\nthe victim's own accounts\r\n"},
        {QStringLiteral("21.QVTH.tmp"), "the victim's lock-named file"},
    };
};

bool exchange(const QString& one, const QString& other)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(one).constData(), AT_FDCWD, QFile::encodeName(other).constData(),
                       RENAME_EXCHANGE) == 0;
}

// The name exchanged, in one step, with a link to what the victim has of that name.
bool swapWithALink(const QString& name, const QString& victims)
{
    const QString link = QFileInfo(name).absolutePath() + QStringLiteral("/.swap");
    return QFile::link(victims, link) && exchange(name, link);
}

const char* nameOf(LineFileReader::Status status)
{
    switch (status) {
    case LineFileReader::Status::Missing:
        return "Missing";
    case LineFileReader::Status::Unreadable:
        return "Unreadable";
    case LineFileReader::Status::Accepted:
        return "Accepted";
    case LineFileReader::Status::Rejected:
        return "Rejected";
    }
    return "?";
}

} // namespace

// The body of the child processes below, told what to do by QV_CHILD_* variables: a network
// user's installation on the share that reads the transaction's header as the transactions
// window does ("header"), loads it for a payment ("payment"), or takes the payment lock and
// lets it go ("release"). It stops itself (SIGSTOP) right before it writes back the header
// QV_CHILD_STOP names, or at the payment lock's step QV_CHILD_STEP (its number; the path the
// step acts on is written to QV_CHILD_RESULT & ".step" first), and writes what came of it and
// every message to QV_CHILD_RESULT.
TEST(ConfinedShareHelper, Acts)
{
    const QString action = qEnvironmentVariable("QV_CHILD_ACTION");
    if (action.isEmpty())
        GTEST_SKIP() << "only run as the child of the tests below";
    platform::setProgramFolder(qEnvironmentVariable("QV_CHILD_PROGRAM"));
    const QString share = qEnvironmentVariable("QV_CHILD_SHARE");
    const QString header = qEnvironmentVariable("QV_CHILD_HEADER");
    const QString stopAt = qEnvironmentVariable("QV_CHILD_STOP");
    const int stopStep =
        qEnvironmentVariableIsSet("QV_CHILD_STEP") ? qEnvironmentVariableIntValue("QV_CHILD_STEP") : -1;
    LineFileReader::setWriteBackHook([stopAt](const QString& path) {
        if (path == stopAt)
            ::raise(SIGSTOP);
    });
    PaymentLockFile::setStepHook([stopStep](PaymentLockFile::Step step, const QString& path) {
        if (int(step) != stopStep)
            return;
        writeBytes(qEnvironmentVariable("QV_CHILD_RESULT") + QStringLiteral(".step"), QFile::encodeName(path));
        ::raise(SIGSTOP);
    });
    testsupport::PinnedClock clock{Now};
    testsupport::RecordedPrompts prompts;
    platform::setPrompts(&prompts);
    NetworkUser user(share);

    QString outcome;
    if (action == QLatin1String("header")) {
        TransactionHeader read;
        outcome = QString::fromLatin1(nameOf(LoadTransactionHeader(header, read)));
    } else if (action == QLatin1String("payment")) {
        PaymentRecord payment;
        payment.CLEARALL();
        outcome = QString::fromLatin1(nameOf(LoadHeaderForPayment(header, payment, user.store)));
    } else if (action == QLatin1String("release")) {
        ASSERT_EQ(PaymentLockFile::take(header, QStringLiteral("tester")), PaymentLockFile::Take::Taken);
        PaymentLockFile::release(header);
        outcome = QStringLiteral("released");
    }
    platform::setPrompts(nullptr);
    LineFileReader::setWriteBackHook({});
    PaymentLockFile::setStepHook({});
    QFile result(qEnvironmentVariable("QV_CHILD_RESULT"));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write((QStringList{outcome} + prompts.texts).join(QLatin1Char('\n')).toUtf8());
}

namespace {

// What a child told: what came of its action, then its messages.
struct Told {
    QString outcome;
    QStringList messages;
};

class ConfinedShare : public ::testing::Test {
protected:
    // The header as another user of the share typed it in by hand: plain.
    ConfinedShare() { writeBytes(header, PlainHeader); }
    ~ConfinedShare() override
    {
        LineFileReader::setWriteBackHook({});
        PaymentLockFile::setStepHook({});
    }

    // Starts the child for `action`, stopping before it writes the header at `stopAt` back.
    ChildProcess start(const char* action, const QString& stopAt)
    {
        return start(action, ChildProcess::Environment{{"QV_CHILD_STOP", QFile::encodeName(stopAt)}});
    }
    // Starts the child for `action`, stopping at the payment lock's step.
    ChildProcess start(const char* action, PaymentLockFile::Step step)
    {
        return start(action, ChildProcess::Environment{{"QV_CHILD_STEP", QByteArray::number(int(step))}});
    }
    ChildProcess start(const char* action, ChildProcess::Environment environment)
    {
        environment.insert(environment.end(), {{"QV_CHILD_ACTION", action},
                                               {"QV_CHILD_PROGRAM", QFile::encodeName(program.path())},
                                               {"QV_CHILD_SHARE", QFile::encodeName(share)},
                                               {"QV_CHILD_HEADER", QFile::encodeName(header)},
                                               {"QV_CHILD_RESULT", QFile::encodeName(resultFile())}});
        return ChildProcess::start(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                                   {QStringLiteral("--gtest_filter=ConfinedShareHelper.Acts")},
                                   program.filePath(QStringLiteral("child.out")), environment);
    }
    QString resultFile() const { return program.filePath(QStringLiteral("child.result")); }
    // The path the stopped child's payment lock step acts on.
    QString stepPath() const { return QFile::decodeName(contentOf(resultFile() + QStringLiteral(".step"))); }
    // The names in the transactions folder now.
    QStringList transactionNames() const
    {
        return QDir(transactions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    Told told() const
    {
        const QStringList lines = QString::fromUtf8(contentOf(resultFile())).split(QLatin1Char('\n'));
        return {lines.value(0), lines.mid(1)};
    }
    // A sentence that names the file and says that a link stands there.
    static ::testing::AssertionResult namesALink(const QStringList& messages, const QString& file)
    {
        if (messages.size() == 1 && messages[0].contains(QLatin1Char('"') + file + QLatin1Char('"'))
            && messages[0].contains(QStringLiteral("symbolic link")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "told: " << messages.join(QStringLiteral(" | ")).toStdString();
    }

    testsupport::TempProgramFolder program;
    const QString share = shareOf(program);
    const QString transactions = transactionsOf(program);
    const QString header = headerOf(program);
    const QString lock = PaymentLockFile::pathFor(header);
};

// How a user of the share makes the link: at the file's own name, or at a folder on its way.
struct Swap {
    const char* name;
    // The name the link takes, for the share's header (or lock) file `file`.
    QString (*target)(const QString& file);
};

void PrintTo(const Swap& swap, std::ostream* os)
{
    *os << swap.name;
}

QString theFile(const QString& file)
{
    return file;
}

QString itsFolder(const QString& file)
{
    return QFileInfo(file).absolutePath();
}

// What stands outside the share under the name the link takes.
QString victimsOf(const Victim& victim, const QString& name, const QString& file)
{
    return name == file ? victim.file(QFileInfo(file).fileName()) : victim.folder;
}

const auto Swaps = ::testing::Values(Swap{"TheFile", theFile}, Swap{"AFolderOfThePath", itsFolder});
const auto SwapName = [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); };

class AHeaderWrittenBack : public ConfinedShare, public ::testing::WithParamInterface<Swap> {};

// A header another user typed in plain is read by this computer and written back scrambled.
// The name is exchanged with a link after the read and before the write-back: nothing is written
// through the link, and the reading is refused, naming the header.
TEST_P(AHeaderWrittenBack, MeetsALinkMadeAfterTheReadAndWritesNothingThroughIt)
{
    const Victim victim(program);
    ChildProcess reader = start("header", header);
    ASSERT_TRUE(reader.waitStopped()) << reader.describe();
    const QString name = GetParam().target(header);
    ASSERT_TRUE(swapWithALink(name, victimsOf(victim, name, header)));
    reader.resume();
    reader.wait();
    ASSERT_TRUE(reader.exited(0)) << reader.describe();

    EXPECT_EQ(told().outcome, "Unreadable");
    EXPECT_TRUE(namesALink(told().messages, header));
    EXPECT_TRUE(victim.untouched());
}

// The same laid beforehand: the header is not read, and not scrambled in place, by either reader.
TEST_P(AHeaderWrittenBack, ThatIsALinkIsNeitherReadNorScrambled)
{
    const Victim victim(program);
    const QString name = GetParam().target(header);
    ASSERT_TRUE(QDir().rename(name, name + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(victimsOf(victim, name, header), name));
    NetworkUser user(share);
    testsupport::PinnedClock clock{Now};
    {
        testsupport::ScopedPrompts prompts;
        prompts->queueAnswer(platform::Answer::OK);
        TransactionHeader read;
        EXPECT_EQ(LoadTransactionHeader(header, read), LineFileReader::Status::Unreadable);
        EXPECT_TRUE(namesALink(prompts->texts(), header));
    }
    {
        // Behind a linked folder the lock's name, where the victim has a file, is met first.
        const bool behindTheFolder = name != header;
        testsupport::ScopedPrompts prompts;
        prompts->queueAnswer(platform::Answer::OK);
        PaymentRecord payment;
        payment.CLEARALL();
        const PaymentRecord before = payment;
        EXPECT_EQ(LoadHeaderForPayment(header, payment, user.store),
                  behindTheFolder ? PaymentHeaderLoad::Locked : PaymentHeaderLoad::Unreadable);
        EXPECT_TRUE(namesALink(prompts->texts(), behindTheFolder ? lock : header));
        EXPECT_EQ(payment, before);
    }
    if (name == header) {
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
    EXPECT_TRUE(victim.untouched());
}

INSTANTIATE_TEST_SUITE_P(Swaps, AHeaderWrittenBack, Swaps, SwapName);

// A link in place of the header's folder that leads to a folder without the header (an empty
// one of the victim's) is told as the link it is, naming the header, by the transactions
// window's reading as by the payment's: not as a header file that does not exist.
TEST_F(ConfinedShare, ALinkInPlaceOfTheFolderIsNotTakenForAMissingHeader)
{
    const QString victims = program.makeFolder(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().rename(transactions, transactions + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(victims, transactions));
    NetworkUser user(share);
    testsupport::PinnedClock clock{Now};
    {
        testsupport::ScopedPrompts prompts;
        prompts->queueAnswer(platform::Answer::OK);
        TransactionHeader read;
        EXPECT_EQ(LoadTransactionHeader(header, read), LineFileReader::Status::Unreadable);
        EXPECT_TRUE(namesALink(prompts->texts(), header));
        EXPECT_EQ(prompts->recorded().value(0).title, HeaderFileTitle);
    }
    {
        testsupport::ScopedPrompts prompts;
        prompts->queueAnswer(platform::Answer::OK);
        PaymentRecord payment;
        payment.CLEARALL();
        EXPECT_EQ(LoadHeaderForPayment(header, payment, user.store), PaymentHeaderLoad::Unreadable);
        EXPECT_TRUE(namesALink(prompts->texts(), header));
    }
    EXPECT_TRUE(QDir(victims).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Outside any share (a single machine, this installation's own data) a header that is a link is
// read and written back through it, as before.
TEST_F(ConfinedShare, OutsideAShareAPlainHeaderIsStillWrittenBackThroughItsLink)
{
    const QString own = program.writeFile(QStringLiteral("own/21.QVTH"), PlainHeader);
    const QString linked = program.filePath(QStringLiteral("System/RAzar/Transactions/21.QVTH"));
    QDir().mkpath(QFileInfo(linked).absolutePath());
    ASSERT_TRUE(QFile::link(own, linked));
    testsupport::PinnedClock clock{Now};
    testsupport::ScopedPrompts prompts;
    TransactionHeader read;
    EXPECT_EQ(LoadTransactionHeader(linked, read), LineFileReader::Status::Accepted);
    EXPECT_EQ(read.TransactionNumber.Caption, "21");
    EXPECT_EQ(contentOf(own), scrambled(PlainHeader));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}

class APaymentLocksNote : public ConfinedShare, public ::testing::WithParamInterface<Swap> {};

// The lock's bytes are written under a temporary name, and right before its note is written the
// note's name (where an earlier note stood) or the folder is exchanged with a link: nothing is
// written through it, no lock is made (none stands before its note), and the load is refused,
// naming the note.
TEST_P(APaymentLocksNote, MeetsALinkMadeBeforeItIsWrittenAndWritesNothingThroughIt)
{
    writeBytes(header, scrambled(PlainHeader));
    ChildProcess loader = start("payment", PaymentLockFile::Step::WritingNote);
    ASSERT_TRUE(loader.waitStopped()) << loader.describe();
    const QString note = stepPath();
    ASSERT_FALSE(QFileInfo::exists(lock)) << "the lock stands before its note";
    writeBytes(note, "an earlier note");
    const Victim victim(program, {QFileInfo(note).fileName()});
    const QString name = GetParam().target(note);
    ASSERT_TRUE(swapWithALink(name, victimsOf(victim, name, note)));
    loader.resume();
    loader.wait();
    ASSERT_TRUE(loader.exited(0)) << loader.describe();

    EXPECT_EQ(told().outcome, "Refused");
    EXPECT_TRUE(namesALink(told().messages, note));
    EXPECT_TRUE(victim.untouched());
    if (name == note) { // the folder still holds its header, and no lock
        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_TRUE(QFileInfo(note).isSymLink());
        EXPECT_EQ(contentOf(header), scrambled(PlainHeader));
    }
}

INSTANTIATE_TEST_SUITE_P(Swaps, APaymentLocksNote, Swaps, SwapName);

class APaymentLocksRelease : public ConfinedShare, public ::testing::WithParamInterface<PaymentLockFile::Step> {};

// The lock is let go, and at each step of that the folder is exchanged with a link to the
// victim's folder, which holds files of every name the share's folder holds at that moment
// (the lock, its note, the lock taken aside): none of them is removed.
TEST_P(APaymentLocksRelease, RemovesNothingThroughALinkedFolder)
{
    ChildProcess releaser = start("release", GetParam());
    ASSERT_TRUE(releaser.waitStopped()) << releaser.describe();
    QStringList names = transactionNames();
    names.removeAll(QStringLiteral("21.QVTH"));
    names.removeAll(QStringLiteral("21.QVTH.tmp"));
    ASSERT_FALSE(names.isEmpty()); // the note, or the lock aside
    const Victim victim(program, names);
    ASSERT_TRUE(swapWithALink(transactions, victim.folder));
    releaser.resume();
    releaser.wait();
    ASSERT_TRUE(releaser.exited(0)) << releaser.describe();
    EXPECT_EQ(told().outcome, "released");
    EXPECT_TRUE(victim.untouched());
}

INSTANTIATE_TEST_SUITE_P(Steps, APaymentLocksRelease,
                         ::testing::Values(PaymentLockFile::Step::Releasing, PaymentLockFile::Step::RemovingNote,
                                           PaymentLockFile::Step::RemovingLock),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A lock that is a link is named with the reason, not as held by nobody; and a link laid at
// the note's name, the moment that name is known, refuses the load as the exchange does.
// Nothing is left behind but the link.
TEST_F(ConfinedShare, ALinkAtTheLockOrItsNoteRefusesTheLoadNamingIt)
{
    writeBytes(header, scrambled(PlainHeader));
    for (const bool atTheLock : {true, false}) {
        SCOPED_TRACE(atTheLock ? "the lock" : "the note");
        const Victim victim(program, {QStringLiteral("the victim's note")});
        const QString victims =
            victim.file(atTheLock ? QStringLiteral("21.QVTH.tmp") : QStringLiteral("the victim's note"));
        QString linked = lock;
        if (atTheLock) {
            ASSERT_TRUE(QFile::link(victims, lock));
        } else {
            PaymentLockFile::setStepHook([&](PaymentLockFile::Step step, const QString& path) {
                if (step == PaymentLockFile::Step::WritingNote) {
                    linked = path;
                    EXPECT_TRUE(QFile::link(victims, path));
                }
            });
        }
        NetworkUser user(share);
        testsupport::PinnedClock clock{Now};
        testsupport::ScopedPrompts prompts;
        prompts->queueAnswer(platform::Answer::OK);
        PaymentRecord payment;
        payment.CLEARALL();
        const PaymentRecord before = payment;
        EXPECT_EQ(LoadHeaderForPayment(header, payment, user.store),
                  atTheLock ? PaymentHeaderLoad::Locked : PaymentHeaderLoad::Refused);
        PaymentLockFile::setStepHook({});
        EXPECT_TRUE(namesALink(prompts->texts(), linked));
        EXPECT_EQ(prompts->recorded().value(0).style, platform::MsgStyle::Critical);
        EXPECT_EQ(payment, before);
        EXPECT_TRUE(victim.untouched());
        EXPECT_EQ(transactionNames(), (QStringList{"21.QVTH", QFileInfo(linked).fileName()}));
        QFile::remove(linked);
        QFile::setPermissions(victim.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(victim.folder).removeRecursively();
    }
}

// A file toggled as a whole in the share that is a link to a read-only file is refused as a
// link, not as read-only: the look at it follows no link either.
TEST_F(ConfinedShare, AFileToggledWholeIsLookedAtWithoutFollowingALink)
{
    const Victim victim(program);
    QFile::setPermissions(victim.file(), QFileDevice::ReadOwner);
    const QString linked = transactions + QStringLiteral("/22.QVTH");
    ASSERT_TRUE(QFile::link(victim.file(), linked));
    NetworkUser user(share);
    const platform::FileResult toggled = ScrambleFile(linked, TransactionHeaderFileMaxBytes);
    EXPECT_FALSE(toggled.ok);
    EXPECT_TRUE(namesALink({toggled.error}, linked));
    QFile::setPermissions(victim.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(victim.untouched());
}

} // namespace
