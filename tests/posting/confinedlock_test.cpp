// The posting lock's folder and the host file lie in a share that other users write to. A
// user of the share who puts a link in place of "QVNET/RAzar" (or of the host file) while a
// copy of the program takes, breaks or lets go of the lock, sweeps what an earlier holder
// left, or writes its host file, must change nothing outside the share: the lock and the host
// file keep to the share through their own handles on it, even where nothing tells the
// program that the folder is shared. Real processes, stopped at the step, and a real swap of
// the name.

#include "childprocess.h"
#include "crashscenario.h"
#include "datafiles/postinglock.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "postingfiles.h"
#include "support/pinnedclock.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using datafiles::PostingLock;
using postingtest::ChildProcess;
using postingtest::contentOf;

namespace {

constexpr int TransactionOnTheHost = 1;

void makeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write " << path.toStdString();
}

bool exchange(const QString& one, const QString& other)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(one).constData(), AT_FDCWD, QFile::encodeName(other).constData(),
                       RENAME_EXCHANGE) == 0;
}

// Puts a link to `target` in place of `name` in one step (the name's old entry goes to a
// name of its own beside it).
bool swapForALink(const QString& name, const QString& target)
{
    const QString link = QFileInfo(name).absolutePath() + QStringLiteral("/.swap");
    return QFile::link(target, link) && exchange(name, link);
}

// A folder of the victim's own, outside the share, that nobody else may enter, and the files
// in it.
struct Victim {
    Victim(const testsupport::TempProgramFolder& program, const std::map<QString, QByteArray>& files)
        : folder(program.makeFolder(QStringLiteral("victim"))), files(files)
    {
        for (const auto& [name, bytes] : files)
            makeFile(folder + QLatin1Char('/') + name, bytes);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // Nothing in the folder changed: every file keeps its bytes and nothing was put beside them.
    ::testing::AssertionResult untouched() const
    {
        std::map<QString, QByteArray> there;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            there[name] = contentOf(file(name));
        if (there == files)
            return ::testing::AssertionSuccess();
        QStringList names;
        for (const auto& [name, bytes] : there)
            names << name + QStringLiteral(" (") + QString::fromLatin1(bytes.left(40)) + QLatin1Char(')');
        return ::testing::AssertionFailure() << "the victim's folder holds " << names.join(", ").toStdString();
    }

    QString folder;
    std::map<QString, QByteArray> files;
};

// A lock of this computer whose process has ended: a waiter here takes it for dead at once.
QByteArray deadLock()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    datafiles::LockHolder dead = PostingLock::self();
    dead.process = pid;
    dead.started = 0;
    dead.token = QStringLiteral("dead0123");
    return PostingLock::encode(dead, 3);
}

const QString Fenced = QStringLiteral(".Bank.QVC.~l1f");

// A moment of taking the lock of a share's "QVNET/RAzar" when that folder becomes a link to
// the victim's folder ("-": it is one before the lock is taken).
struct LockMoment {
    const char* step;
    bool deadLockThere; // a dead lock stands in the share, to be broken first
    const char* told;   // the start of what the taker prints
};

void PrintTo(const LockMoment& moment, std::ostream* os)
{
    *os << moment.step;
}

class ALinkInPlaceOfTheLocksFolder : public ::testing::TestWithParam<LockMoment> {
protected:
    testsupport::TempProgramFolder program;
};

// The victim's folder holds files named as those the taker works on in the share, with the
// very bytes it looks for: a fenced replacement, and where a dead lock is to be broken, a lock
// that reads as the dead one.
TEST_P(ALinkInPlaceOfTheLocksFolder, LeavesEverythingOutsideTheShareAsItWas)
{
    const LockMoment& moment = GetParam();
    const QString folder = program.makeFolder(QStringLiteral("share/QVNET/RAzar"));
    const QByteArray dead = deadLock();
    std::map<QString, QByteArray> victims{{Fenced, "the victim's own"}};
    if (moment.deadLockThere) {
        makeFile(folder + QStringLiteral("/posting.lock"), dead);
        victims[PostingLock::fileName()] = dead;
    }
    makeFile(folder + QLatin1Char('/') + Fenced, "a replacement of a holder that lost the lock");
    const Victim victim(program, victims);

    const bool beforehand = QLatin1String(moment.step) == QLatin1String("-");
    if (beforehand) {
        ASSERT_TRUE(swapForALink(folder, victim.folder));
    }
    ChildProcess taker = ChildProcess::start(POSTING_LOCK_CHILD, {"lock", folder + QLatin1Char('/'), moment.step},
                                             program.filePath(QStringLiteral("taker.out")));
    if (!beforehand) {
        ASSERT_TRUE(taker.waitStopped()) << taker.describe();
        ASSERT_TRUE(swapForALink(folder, victim.folder));
        taker.resume();
    }
    // Refused at once: a link is no lock that waiting would see go (the taker would wait ten
    // minutes for a live holder).
    const bool ended = QTest::qWaitFor([&] { return taker.ended(); }, 60000);
    if (!ended)
        taker.kill();
    taker.wait();

    EXPECT_TRUE(ended) << "the taker waited for the link to go";
    EXPECT_TRUE(taker.exited(2)) << taker.describe();
    const QString told = taker.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(told.startsWith(QLatin1String(moment.told))) << told.toStdString();
    if (QLatin1String(moment.told) == QLatin1String("failed")) {
        EXPECT_TRUE(told.contains(folder + QStringLiteral("/posting.lock"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("symbolic link"))) << told.toStdString();
    }
    EXPECT_TRUE(victim.untouched());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ALinkInPlaceOfTheLocksFolder,
    ::testing::Values(LockMoment{"-", false, "failed"},
                      // Its bytes written beside the name, the lock's name not made yet.
                      LockMoment{"LockWritten", false, "failed"},
                      // A breaker: before its marker, with its marker, before it takes the dead lock away.
                      LockMoment{"JudgedDead", true, "failed"}, LockMoment{"MarkerTaken", true, "failed"},
                      LockMoment{"LockReread", true, "failed"},
                      // The new holder, before it looks for what an earlier holder left, and
                      // before it removes what it found (the share's own file goes): the lock,
                      // behind the link now, is lost.
                      LockMoment{"Sweeping", false, "lost"}, LockMoment{"SweepFound", false, "lost"}),
    [](const ::testing::TestParamInfo<LockMoment>& info) {
        return std::string(info.param.step == std::string("-") ? "Beforehand" : info.param.step);
    });

// The host file, written by the host at the moment its last check of the lock passed: the
// name swapped for a link to a file of the host's user is not written through. The host is
// told so, naming the file, and is not told it was written. As the host of the share, and as
// a host that went back to working alone, with its folder taken off the list of shared folders
// (only the host file's own handle on its folder keeps it from the link then).
class AHostFileSwappedForALink : public ::testing::TestWithParam<const char*> {
protected:
    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

TEST_P(AHostFileSwappedForALink, IsNotWrittenThrough)
{
    ASSERT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
    const QString hostFile = crashtest::hostFile();
    const QByteArray hostBytes = contentOf(hostFile);
    const Victim victim(program, {{QStringLiteral("Other.QVNET"), "another company's host file"}});

    ChildProcess host = ChildProcess::start(POSTING_LOCK_CHILD, {"writehost", program.path(), "HostFileChecked", GetParam()},
                                            program.filePath(QStringLiteral("host.out")));
    ASSERT_TRUE(host.waitStopped()) << host.describe();
    ASSERT_TRUE(swapForALink(hostFile, victim.file(QStringLiteral("Other.QVNET"))));
    host.resume();
    host.wait();

    EXPECT_TRUE(host.exited(2)) << host.describe();
    const QString told = host.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(hostFile))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("symbolic link"))) << told.toStdString();
    EXPECT_TRUE(victim.untouched());
    EXPECT_EQ(contentOf(crashtest::share() + QStringLiteral(".swap")), hostBytes); // the share's own, unchanged
}

INSTANTIATE_TEST_SUITE_P(Modes, AHostFileSwappedForALink, ::testing::Values("host", "alone"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "host" ? std::string("AsTheHost")
                                                                      : std::string("AsAHostGoneAlone");
                         });

// The calls of a strace log (-y) that reach a file of the share by its path, rather than by a
// name below a handle on a folder: those that open, make, rename, link or remove one, and in
// the lock's folder those that look at one too. The files watched are the lock's folder and
// everything in it, and the share's own files (the host file and its neighbours, and the
// share's folder itself, which the lock sweeps), not the data folders' tree; a folder there
// may be looked into by its path ("QVNET" exists?), and a file there, or the lock's folder
// itself, looked at (which kind of disk holds it?).
QStringList callsByPath(const QByteArray& log, const QString& share, const QString& lockFolder)
{
    static const QRegularExpression call(QStringLiteral(R"(^(?:\d+\s+)?(?:<\.\.\. )?(\w+))"));
    static const QRegularExpression quoted(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QStringList changing{"open", "openat", "openat2", "creat", "rename", "renameat", "renameat2",
                                      "link", "linkat", "unlink", "unlinkat", "mkdir", "mkdirat", "symlink",
                                      "symlinkat", "truncate", "chmod", "fchmodat", "chown", "lchown", "fchownat",
                                      "utimensat", "mknod", "mknodat"};
    static const QStringList looking{"stat", "lstat", "newfstatat", "statx", "access", "faccessat", "faccessat2"};
    const QString root = QDir::cleanPath(share);
    const QString locks = QDir::cleanPath(lockFolder);
    QStringList found;
    for (const QByteArray& bytes : log.split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        const QString name = call.match(line).captured(1);
        const bool looks = looking.contains(name);
        if (!changing.contains(name) && !looks)
            continue;
        const bool folderLookedInto = name.startsWith(QLatin1String("open")) && line.contains(QLatin1String("O_DIRECTORY"));
        for (auto it = quoted.globalMatch(line); it.hasNext();) {
            const QString path = QDir::cleanPath(it.next().captured(1));
            const QFileInfo info(path);
            if (!path.startsWith(QLatin1Char('/')))
                continue;
            const bool lockFile = (path == locks && !looks) || path.startsWith(locks + QLatin1Char('/'));
            const bool shareFile = !looks
                && (path == root
                    || (info.absolutePath() == root && info.fileName() != QLatin1String("QVNET") && !folderLookedInto));
            if (lockFile || shareFile)
                found << line;
        }
    }
    return found;
}

// What a copy of the program does there with nothing published as shared, under strace: no
// file of the lock's folder or of the share's own is reached by its path, so that no link met
// on the way is followed.
struct Traced {
    const char* what;
    // Lays the share out; the child's arguments.
    QStringList (*prepare)(const testsupport::TempProgramFolder& program);
    const char* printed; // the start of the child's last line; "": it prints nothing
};

void PrintTo(const Traced& traced, std::ostream* os)
{
    *os << traced.what;
}

// A dead lock to break, a marker left by a breaker of another, a fenced replacement and a
// journal's temporary file of an earlier holder in the lock's folder, and a fenced
// replacement of the host file beside it.
QStringList lockWithLeftovers(const testsupport::TempProgramFolder& program)
{
    const QString folder = program.makeFolder(QStringLiteral("share/QVNET/RAzar"));
    makeFile(folder + QStringLiteral("/posting.lock"), deadLock());
    makeFile(folder + QStringLiteral("/.posting.lock.broken-0ld"), "a breaker's marker");
    makeFile(folder + QLatin1Char('/') + Fenced, "fenced");
    makeFile(folder + QStringLiteral("/.posting.jnl.~2b"), "a journal not shown yet");
    makeFile(program.filePath(QStringLiteral("share/.Firma.QVNET.~l3c")), "fenced host file");
    return {"lock", folder + QLatin1Char('/'), "-"};
}

QStringList hostGoneAlone(const testsupport::TempProgramFolder& program)
{
    EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
    return {"writehost", program.path(), "-", "alone"};
}

// A host that went back to working alone, whose host file was damaged meanwhile: read again,
// it is kept beside itself as found.
QStringList damagedHostFileOfAHostGoneAlone(const testsupport::TempProgramFolder& program)
{
    EXPECT_TRUE(crashtest::prepare(crashtest::Scenarios[TransactionOnTheHost]));
    datafiles::SettingsStore store;
    store.setNetworkPathTest(postingtest::onShare);
    datafiles::LoadSettingsFile(store);
    store.OptionSingleMachine = true;
    EXPECT_TRUE(datafiles::SaveSettingsFile(store));
    QStringList lines = postingtest::hostLines(crashtest::hostFile());
    lines[1] = QStringLiteral("abc");
    makeFile(crashtest::hostFile(), datafiles::scrambled(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));
    return {"readhost", program.path()};
}

class NothingOfTheShareByItsPath : public ::testing::TestWithParam<Traced> {
protected:
    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
};

TEST_P(NothingOfTheShareByItsPath, IsReachedByTheLockOrTheHostFile)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is missing (scripts/setup.sh installs it)";
    const QStringList arguments = GetParam().prepare(program);
    const QString log = program.filePath(QStringLiteral("strace.log"));
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(strace, QStringList{"-f", "-qq", "-y", "-s", "4096", "-e", "trace=%file", "-e", "signal=none", "-o", log,
                                    POSTING_LOCK_CHILD}
                    + arguments);
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    if (*GetParam().printed) {
        EXPECT_TRUE(output.trimmed().section(QLatin1Char('\n'), -1).startsWith(QLatin1String(GetParam().printed)))
            << output.toStdString();
    } else {
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    }

    const QString share = program.filePath(QStringLiteral("share"));
    const QStringList byPath = callsByPath(contentOf(log), share, share + QStringLiteral("/QVNET/RAzar"));
    EXPECT_TRUE(byPath.isEmpty()) << "reached by its path:\n" << byPath.join(QLatin1Char('\n')).toStdString();
    if (QLatin1String(GetParam().printed) == QLatin1String("held")) {
        // Everything the lock found there was dealt with, through its handle.
        EXPECT_EQ(QDir(share + QStringLiteral("/QVNET/RAzar")).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_FALSE(QFileInfo::exists(share + QStringLiteral("/.Firma.QVNET.~l3c")));
    } else if (QLatin1String(GetParam().printed) == QLatin1String("read")) {
        EXPECT_TRUE(QFileInfo::exists(crashtest::hostFile() + QStringLiteral(".damaged")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uses, NothingOfTheShareByItsPath,
    ::testing::Values(Traced{"TheLockTakenBrokenSweptAndLetGo", lockWithLeftovers, "held"},
                      Traced{"TheHostFileWrittenByAHostGoneAlone", hostGoneAlone, ""},
                      Traced{"TheDamagedHostFileReadAndKept", damagedHostFileOfAHostGoneAlone, "read"}),
    [](const ::testing::TestParamInfo<Traced>& info) { return std::string(info.param.what); });

} // namespace
