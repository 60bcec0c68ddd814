// Another user of the share replaces a file there with a sparse one of 256 MiB (it takes no
// room on the disk), or lays one where none stood: the posting lock, a payment lock and its
// note, a transaction header, a payment file, the host file, a contact company file, a party's
// edit lock, a document. This machine's installation, another user of this computer, reads
// none of it: each such file is larger than the program ever writes it, so it is damaged; the
// user is told once, naming it, and it is handled as that file is when its content is
// damaged. The installation runs here in little memory (it may come to hold no more than
// 64 MiB beyond what it holds, which reading the file would take four times over). A posting
// lock so is taken over once it has stood unchanged for its lease, and the posting then goes
// through; a file that grows while it is read is read no further than its size when judged.

#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/paymentfile.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/transactionheaderfile.h"
#include "grid/documents/listdocument.h"
#include "grid/documents/listfilereader.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "postingfixture.h"
#include "posting/companyfile.h"
#include "posting/installationkey.h"
#include "posting/paymentposting.h"
#include "posting/postingjournal.h"
#include "posting/transactionposting.h"
#include "posting/writestephook.h"
#include "support/childprompts.h"
#include "support/helperprocess.h"
#include "support/otheruser.h"
#include "support/qtprinters.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace postingtest;
using namespace posting;
using datafiles::PostingLock;
using datafiles::TransactionHeader;
using testsupport::UserRun;

namespace {

constexpr uid_t Victim = 61001;    // this machine's installation runs as this user
constexpr uid_t ShareUser = 61002; // another user of the share
constexpr qint64 Huge = qint64(256) << 20;
// What the installation may come to hold beyond what it holds when its work starts.
constexpr qint64 Room = qint64(64) << 20;

void own(const QString& path, uid_t user, mode_t mode)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The folder and everything below it given to the user: the folders with `folderMode`, the
// files with `fileMode` (0 keeps theirs).
void giveTo(const QString& folder, uid_t user, mode_t folderMode, mode_t fileMode)
{
    ASSERT_NO_FATAL_FAILURE(own(folder, user, folderMode));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        const mode_t mode = S_ISDIR(info.st_mode) ? folderMode : fileMode ? fileMode : mode_t(info.st_mode & 07777);
        ASSERT_NO_FATAL_FAILURE(own(path, user, mode));
    }
}

// What stands below the folder: each file's size, modification time and inode, and the bytes
// of the small ones (one of 256 MiB is not read whole here either).
std::map<QString, QByteArray> stateOf(const QString& folder)
{
    std::map<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QByteArray& seen = state[path];
        seen = QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(info.st_ino));
        if (info.st_size < (1 << 20))
            seen += ' ' + contentOf(path);
    }
    return state;
}

// The files whose state differs between the two, for a message.
std::string changedFiles(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    std::string changed;
    for (const auto& [path, seen] : before)
        if (!after.count(path) || after.at(path) != seen)
            changed += " " + path.toStdString() + (after.count(path) ? " (changed)" : " (gone)");
    for (const auto& [path, seen] : after)
        if (!before.count(path))
            changed += " " + path.toStdString() + " (new)";
    return changed;
}

// Whether the messages are one, naming the file as the sentence tells it, once.
::testing::AssertionResult toldOnce(const QStringList& told, const QString& sentence)
{
    if (told.size() != 1)
        return ::testing::AssertionFailure() << told.size() << " messages: " << told.join(QStringLiteral(" | ")).toStdString();
    if (told.first().count(sentence) != 1)
        return ::testing::AssertionFailure() << "told: " << told.first().toStdString() << "\nnot once: "
                                             << sentence.toStdString();
    return ::testing::AssertionSuccess();
}

// The share of a host whose installation is another machine; this machine is a user of it. The
// share's folders may be written by everyone, as a network share's are; this machine's program
// folder is its own user's alone.
class SharedFileBounds : public HostUserTest {
public:
    SharedFileBounds()
    {
        store.lblUserName = QStringLiteral("tester");
        EXPECT_TRUE(datafiles::ReadHostFile(store));
        saveSettings();
        EXPECT_TRUE(writeCompanyFile(bank(), {{"Ana", "7"}}));
        EXPECT_TRUE(QDir().mkpath(signals_()));
    }

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the users of a share take root to play";
    }
    ~SharedFileBounds() override { PostingLock::setTiming({}); }

    // This machine's settings, for the cases of a table.
    datafiles::SettingsStore& settings() { return store; }
    QString bank() const { return sharedFolder("Contacts") + QStringLiteral("Bank.QVC"); }
    QString lockPath() const { return share() + QStringLiteral("QVNET/RAzar/") + PostingLock::fileName(); }
    QString transaction() const { return sharedFolder("Transactions") + QStringLiteral("42.QVT"); }
    QString headerPath() const { return transaction() + QStringLiteral("H"); }
    QString signals_() const { return hostFolder.path() + QStringLiteral("/signals/"); }

    // A transaction of 250 from the own company to Ana of the bank's file.
    TransactionHeader toAna() const
    {
        TransactionHeader h = header(QStringLiteral("250"));
        fromOwnCompany(h);
        toContact(h, bank(), 1, QStringLiteral("Ana"));
        return h;
    }

    // The header of a transaction of 500 that Ana pays, saved.
    void saveHeaderForPayment()
    {
        TransactionHeader h = header(QStringLiteral("500"));
        fromContact(h, bank(), 1, QStringLiteral("Ana"));
        toOwnCompany(h);
        ASSERT_TRUE(datafiles::SaveTransactionHeader(headerPath(), h));
    }

    // Everything made so far handed to its owners: the program folder to this machine's user,
    // the share (and the folder of signals) to everyone.
    void handOver()
    {
        ASSERT_NO_FATAL_FAILURE(giveTo(program.path(), Victim, 0700, 0));
        ASSERT_NO_FATAL_FAILURE(giveTo(hostFolder.path(), Victim, 0777, 0666));
    }

    // As the other user of the share: a sparse file of 256 MiB at the path, holding at its start
    // what the file there held (as `truncate -s 256M` leaves an existing file), or nothing, put in
    // place of it in one step.
    void lay(const QString& path, bool keepingItsStart = true) const
    {
        const UserRun laid = testsupport::runAsUser(ShareUser, [path, keepingItsStart] {
            QByteArray start;
            if (QFile found(path); keepingItsStart && found.open(QIODevice::ReadOnly))
                start = found.readAll();
            const QByteArray made = QFile::encodeName(path + QStringLiteral(".laid"));
            const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            const bool written = fd >= 0 && ::write(fd, start.constData(), size_t(start.size())) == start.size()
                && ::ftruncate(fd, Huge) == 0 && ::close(fd) == 0;
            return written && ::rename(made.constData(), QFile::encodeName(path).constData()) == 0
                ? QStringLiteral("laid")
                : QString::fromLocal8Bit(std::strerror(errno));
        });
        ASSERT_TRUE(laid.ok()) << laid.describe();
        ASSERT_EQ(laid.told, QStringLiteral("laid"));
    }

    // This machine's installation doing the work in little memory: the messages it showed, then
    // the lines the work gives back.
    QStringList asVictim(const std::function<QStringList()>& work) const
    {
        const UserRun run = testsupport::runAsUser(
            Victim,
            [&work] {
                testsupport::RecordedPrompts prompts;
                platform::setPrompts(&prompts);
                const QStringList outcome = work();
                platform::setPrompts(nullptr);
                return (prompts.texts + outcome).join(QLatin1Char('\n'));
            },
            Room);
        EXPECT_TRUE(run.ok()) << run.describe();
        return run.told.split(QLatin1Char('\n'));
    }
};

// Every posting, settings save, start and host copy reads the posting lock. One of 256 MiB is
// no lock the program writes: the posting that meets it is refused, told once with the lock's
// name, and nothing changes; once it has stood unchanged for the lease, it is taken over as a
// damaged lock is, and the posting goes through.
TEST_F(SharedFileBounds, APostingLockLargerThanAnyIsToldAndTakenOverOnceItsLeaseHasRunOut)
{
    ASSERT_NO_FATAL_FAILURE(handOver());
    ASSERT_NO_FATAL_FAILURE(lay(lockPath()));
    const QStringList told = asVictim([this] {
        // A wait well within the lease, and a holder that trusts its own count long: a loaded
        // machine neither takes the lock over within the first wait nor makes the posting that
        // holds it doubt its lease.
        constexpr int LeaseMs = 3000;
        PostingLock::setTiming({300, LeaseMs, 200, 60000});
        QStringList outcome;
        const TransactionHeader h = toAna();
        const TransactionResult refused = TransactionPosting(store).post({SaveKind::SaveAs, h, transaction(), lineItemBytes(transaction())});
        outcome << refused.notice.text << balanceOf(bank(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(LeaseMs + 100));
        // The lease has run out by now. The taking over (a marker, renames and a flush on a
        // loaded disk) may take longer than the short first wait: the second posting waits
        // long enough for it, so that it is not refused for its own slow disk.
        PostingLock::setTiming({20000, LeaseMs, 200, 60000});
        const TransactionResult posted = TransactionPosting(store).post({SaveKind::SaveAs, h, transaction(), lineItemBytes(transaction())});
        outcome << (posted.outcome == Outcome::Posted ? QStringLiteral("posted") : posted.notice.text);
        return outcome;
    });
    const QString sentence = QStringLiteral("The posting lock \"%1\" is damaged: it holds 268435456 bytes, more than "
                                            "Quorvane ever writes into a lock (4096 at most), so none of it was read. "
                                            "Like any lock that names no holder, it is taken over once it has stood "
                                            "unchanged for 3 seconds; please try again then.")
                                 .arg(lockPath());
    ASSERT_EQ(told.size(), 3) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(toldOnce(told.mid(0, 1), sentence));
    EXPECT_EQ(told.value(1), "7") << "the refused posting changed a balance";
    EXPECT_EQ(told.value(2), "posted");
    EXPECT_EQ(balanceOf(bank(), 1), "257");
    EXPECT_FALSE(QFileInfo::exists(lockPath())) << "the damaged lock stands, or the new holder's was left";
    EXPECT_EQ(QDir(share() + QStringLiteral("QVNET/RAzar")).entryList({QStringLiteral(".posting.lock*")}, QDir::Files | QDir::Hidden),
              QStringList()) << "a marker or the lock taken aside was left";
}

// A payment lock, and the note beside one that tells which copy took it (by its new name and by
// an earlier version's), of 256 MiB: the payments window's load is refused, told once naming
// the file, and the lock stays (a note that cannot be read is none: the lock is honoured as
// another's). With the note as its copy wrote it, the lock of an ended copy is taken over.
TEST_F(SharedFileBounds, APaymentLockOrItsNoteLargerThanAnyIsHonouredAndTold)
{
    enum class Laid { Nothing, Lock, Note, EarlierNote };
    struct Case {
        const char* name;
        Laid laid;
        bool earlierVersion; // the ended copy wrote an earlier version's note
    };
    const Case cases[] = {
        {"the lock", Laid::Lock, false},
        {"its note", Laid::Note, false},
        {"an earlier version's note", Laid::EarlierNote, true},
        {"nothing: the ended copy's lock is taken over", Laid::Nothing, false},
        {"nothing: the ended earlier version's lock is taken over", Laid::Nothing, true},
    };
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString lock = datafiles::PaymentLockFile::pathFor(headerPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of this machine's user that loaded the transaction for payment and ended.
        const UserRun left = testsupport::runAsUser(Victim, [this, &c] {
            datafiles::PaymentRecord record;
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            const bool loaded =
                datafiles::LoadHeaderForPayment(headerPath(), record, store) == datafiles::PaymentHeaderLoad::Loaded;
            if (loaded && c.earlierVersion) { // its note as an earlier version wrote it
                struct stat made {};
                const QString taken = datafiles::PaymentLockFile::pathFor(headerPath());
                ::stat(QFile::encodeName(taken).constData(), &made);
                QFile::remove(datafiles::PaymentLockFile::notePathFor(headerPath(), quint64(made.st_ino)));
                datafiles::LockHolder owner = PostingLock::self();
                owner.token = PostingLock::machineId();
                QFile note(taken + QStringLiteral(".owner"));
                if (!note.open(QIODevice::WriteOnly) || note.write(PostingLock::encode(owner, 0)) <= 0)
                    return QStringLiteral("no note");
            }
            return loaded ? QStringLiteral("loaded") : prompts.texts.join(QLatin1Char('\n'));
        });
        ASSERT_EQ(left.told, "loaded") << left.describe();
        struct stat made {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &made), 0);
        const QString note = c.laid == Laid::EarlierNote
            ? lock + QStringLiteral(".owner")
            : datafiles::PaymentLockFile::notePathFor(headerPath(), quint64(made.st_ino));
        if (c.laid != Laid::Nothing) {
            ASSERT_NO_FATAL_FAILURE(lay(c.laid == Laid::Lock ? lock : note));
        }
        const QByteArray headerBefore = contentOf(headerPath());
        const QString holder = QString::fromLatin1(c.laid == Laid::Lock ? QByteArray() : contentOf(lock));

        const QStringList told = asVictim([this] {
            datafiles::PaymentRecord record;
            const datafiles::PaymentHeaderLoad load = datafiles::LoadHeaderForPayment(headerPath(), record, store);
            if (load == datafiles::PaymentHeaderLoad::Loaded)
                datafiles::PaymentLockFile::release(headerPath());
            return QStringList{load == datafiles::PaymentHeaderLoad::Loaded ? QStringLiteral("loaded")
                                                                             : QStringLiteral("not loaded")};
        });
        EXPECT_EQ(contentOf(headerPath()), headerBefore);
        if (c.laid == Laid::Nothing) {
            EXPECT_EQ(told, QStringList{"loaded"});
            EXPECT_FALSE(QFileInfo::exists(lock));
            continue;
        }
        ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(told.last(), "not loaded");
        const QString noteSentence =
            platform::tooLargeSentence(note, Huge, datafiles::PaymentLockFile::MaxNoteBytes);
        const QString expected = c.laid == Laid::Lock
            ? platform::tooLargeSentence(lock, Huge, datafiles::PaymentLockFile::MaxBytes)
            : headerPath() + QStringLiteral(" is already open for payment by ") + holder + QStringLiteral(". ") + noteSentence
                + QStringLiteral(" Without it Quorvane cannot tell whether the copy that took the lock has ended, "
                                 "so the lock is honoured.");
        EXPECT_TRUE(toldOnce(told.mid(0, 1), expected));
        EXPECT_TRUE(QFileInfo::exists(lock)) << "the lock was taken away";
        EXPECT_EQ(QFileInfo(c.laid == Laid::Lock ? lock : note).size(), Huge);
        // Cleared for the next case, as the share's users would.
        for (const QString& file : QDir(sharedFolder("Transactions")).entryList({QStringLiteral("42.QVTH.tmp*")}, QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(sharedFolder("Transactions") + file));
    }
}

// This machine's copy took the payment lock; meanwhile another user of the share laid a note of
// 256 MiB in place of its note. Letting go of the lock, the copy is told once, naming the note,
// and leaves the lock: without its note, it cannot tell the lock for its own.
TEST_F(SharedFileBounds, ANoteLaidOverAfterTheLockWasTakenIsToldAtItsRelease)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString lock = datafiles::PaymentLockFile::pathFor(headerPath());
    const QString taken = signals_() + QStringLiteral("taken");
    const QString laid = signals_() + QStringLiteral("laid");
    testsupport::ChildAsUser copy(
        Victim,
        [&] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            datafiles::PaymentRecord record;
            if (datafiles::LoadHeaderForPayment(headerPath(), record, store) != datafiles::PaymentHeaderLoad::Loaded)
                return QStringLiteral("not loaded");
            testsupport::signalWith(taken);
            testsupport::awaitSignal(laid);
            datafiles::PaymentLockFile::release(headerPath());
            return prompts.texts.join(QLatin1Char('\n'));
        },
        Room);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(taken); }, 60000));
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &made), 0);
    const QString note = datafiles::PaymentLockFile::notePathFor(headerPath(), quint64(made.st_ino));
    ASSERT_TRUE(QFileInfo::exists(note));
    ASSERT_NO_FATAL_FAILURE(lay(note));
    testsupport::signalWith(laid);
    const UserRun run = copy.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_TRUE(toldOnce({run.told},
                         platform::tooLargeSentence(note, Huge, datafiles::PaymentLockFile::MaxNoteBytes)
                             + QStringLiteral(" Without it Quorvane cannot tell that the payment lock \"%1\" is this "
                                              "computer's own, so the lock was left in place.").arg(lock)));
    EXPECT_TRUE(QFileInfo::exists(lock));
}

// The lock of a copy of this machine's user that ended is judged left, and another user of the
// share lays a note of 256 MiB in place of its note while this machine's copy is stopped before
// it takes the lock away: the note is looked at again, within what a note holds, as the lock is
// taken away; it is not the note judged, so the lock stays and is honoured, and nothing of the
// note is held (the copy runs in little memory).
TEST_F(SharedFileBounds, ANoteLaidOverAfterTheLockWasJudgedLeftKeepsTheLock)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString lock = datafiles::PaymentLockFile::pathFor(headerPath());
    const UserRun left = testsupport::runAsUser(Victim, [this] {
        datafiles::PaymentRecord record;
        testsupport::RecordedPrompts prompts;
        platform::setPrompts(&prompts);
        return datafiles::LoadHeaderForPayment(headerPath(), record, store) == datafiles::PaymentHeaderLoad::Loaded
            ? QStringLiteral("loaded")
            : prompts.texts.join(QLatin1Char('\n'));
    });
    ASSERT_EQ(left.told, "loaded") << left.describe();
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &made), 0);
    const QString note = datafiles::PaymentLockFile::notePathFor(headerPath(), quint64(made.st_ino));
    ASSERT_TRUE(QFileInfo::exists(note));
    const QByteArray holder = contentOf(lock);

    testsupport::ChildAsUser copy(
        Victim,
        [this] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            datafiles::PaymentLockFile::setStepHook([](datafiles::PaymentLockFile::Step step, const QString&) {
                static bool once = false;
                if (step == datafiles::PaymentLockFile::Step::JudgedLeft && !std::exchange(once, true))
                    ::raise(SIGSTOP);
            });
            datafiles::PaymentRecord record;
            const datafiles::PaymentHeaderLoad load = datafiles::LoadHeaderForPayment(headerPath(), record, store);
            datafiles::PaymentLockFile::setStepHook({});
            return (prompts.texts
                    + QStringList{load == datafiles::PaymentHeaderLoad::Loaded ? QStringLiteral("loaded")
                                                                                : QStringLiteral("not loaded")})
                .join(QLatin1Char('\n'));
        },
        Room);
    ASSERT_TRUE(copy.waitUntilStopped()) << "the copy never judged the lock left";
    ASSERT_NO_FATAL_FAILURE(lay(note));
    copy.resume();
    const UserRun run = copy.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.split(QLatin1Char('\n')),
              (QStringList{headerPath() + QStringLiteral(" is already open for payment by ") + QString::fromLatin1(holder),
                           QStringLiteral("not loaded")}));
    EXPECT_EQ(contentOf(lock), holder) << "the lock was taken away";
    EXPECT_EQ(QFileInfo(note).size(), Huge);
}

// This machine's copy takes the payment lock, and another copy gets the name first: the note the
// copy wrote goes, only while it is the one it wrote. Another user of the share lays a note of
// 256 MiB in its place while the copy is stopped before it looks: the note is looked at within
// what a note holds (the copy runs in little memory), is not the one written, and stays.
TEST_F(SharedFileBounds, ANoteLaidOverBeforeATakingThatLostLetsItGoStays)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString lock = datafiles::PaymentLockFile::pathFor(headerPath());
    const QString noteAt = signals_() + QStringLiteral("note");
    testsupport::ChildAsUser copy(
        Victim,
        [this, lock, noteAt] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            datafiles::PaymentLockFile::setStepHook([lock, noteAt](datafiles::PaymentLockFile::Step step, const QString& path) {
                if (step == datafiles::PaymentLockFile::Step::MakingVisible) {
                    QFile quicker(lock); // the other copy, quicker
                    (void)(quicker.open(QIODevice::WriteOnly) && quicker.write("marko") == 5);
                }
                if (step == datafiles::PaymentLockFile::Step::LettingNoteGo) {
                    QFile named(noteAt);
                    (void)(named.open(QIODevice::WriteOnly) && named.write(QFile::encodeName(path)) > 0);
                    named.close();
                    ::raise(SIGSTOP);
                }
            });
            const bool taken = datafiles::PaymentLockFile::take(headerPath(), QStringLiteral("tester"))
                == datafiles::PaymentLockFile::Take::Taken;
            datafiles::PaymentLockFile::setStepHook({});
            return (prompts.texts + QStringList{taken ? QStringLiteral("taken") : QStringLiteral("not taken")})
                .join(QLatin1Char('\n'));
        },
        Room);
    ASSERT_TRUE(copy.waitUntilStopped()) << "the copy never came to let its note go";
    const QString note = QString::fromUtf8(contentOf(noteAt));
    ASSERT_FALSE(note.isEmpty());
    ASSERT_NO_FATAL_FAILURE(lay(note, false));
    copy.resume();
    const UserRun run = copy.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told, "not taken");
    EXPECT_EQ(QFileInfo(note).size(), Huge) << "the note laid was taken away";
    EXPECT_EQ(contentOf(lock), "marko");
}

// The line files of the share of 256 MiB, each as one of its readers meets it: the file is not
// read, its reader tells it once, naming it, as a damaged one, and nothing is changed. (A
// transaction header so was taken for a sound one before: its lines stand at its start.)
TEST_F(SharedFileBounds, ALineFileLargerThanAnyIsToldAsDamagedByEachReader)
{
    struct Case {
        const char* name;
        QString file;
        qint64 maxBytes;
        std::function<QStringList(SharedFileBounds&)> read; // gives what it told, then its outcome
        const char* outcome;
    };
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    // A payment record as the payments window holds it once it loaded the transaction, its lock
    // let go again; and its payment file.
    datafiles::PaymentRecord loaded;
    ASSERT_EQ(datafiles::LoadHeaderForPayment(headerPath(), loaded, store), datafiles::PaymentHeaderLoad::Loaded);
    datafiles::PaymentLockFile::release(headerPath());
    loaded.setPaymentValueText(QStringLiteral("100"));
    const QString paymentFile = sharedFolder("Payments") + QStringLiteral("8.QVP");
    ASSERT_TRUE(datafiles::SavePaymentFile(paymentFile, loaded));
    const TransactionHeader saved = [&] {
        TransactionHeader h = toAna();
        h.oldvalue.Caption = h.Value.Caption;
        return h;
    }();

    const std::vector<Case> cases{
        {"a header loaded for payment", headerPath(), datafiles::TransactionHeaderFileMaxBytes,
         [](SharedFileBounds& t) {
             datafiles::PaymentRecord record;
             const bool loaded = datafiles::LoadHeaderForPayment(t.headerPath(), record, t.settings())
                 == datafiles::PaymentHeaderLoad::Loaded;
             return QStringList{loaded ? QStringLiteral("loaded") : QStringLiteral("not loaded")};
         },
         "not loaded"},
        {"a header opened with its transaction", headerPath(), datafiles::TransactionHeaderFileMaxBytes,
         [](SharedFileBounds& t) {
             TransactionHeader h;
             const bool accepted = datafiles::LoadTransactionHeader(t.headerPath(), h)
                 == datafiles::LineFileReader::Status::Accepted;
             return QStringList{accepted ? QStringLiteral("accepted") : QStringLiteral("not read")};
         },
         "not read"},
        {"a header a save posts again", headerPath(), datafiles::TransactionHeaderFileMaxBytes,
         [&saved](SharedFileBounds& t) {
             const TransactionResult result =
                 TransactionPosting(t.settings()).post({SaveKind::Save, saved, t.transaction(), lineItemBytes(t.transaction())});
             return QStringList{result.notice.text, result.outcome == Outcome::Refused ? "refused" : "not refused"};
         },
         "refused"},
        {"a header a payment posts to", headerPath(), datafiles::TransactionHeaderFileMaxBytes,
         [&loaded](SharedFileBounds& t) {
             const PaymentResult result =
                 PaymentPosting(t.settings()).post({loaded, t.sharedFolder("Payments") + QStringLiteral("9.QVP")});
             return QStringList{result.notice.text, result.outcome == Outcome::Refused ? "refused" : "not refused"};
         },
         "refused"},
        {"a payment file opened", paymentFile, datafiles::PaymentFileMaxBytes,
         [&paymentFile](SharedFileBounds&) {
             datafiles::PaymentRecord record;
             const bool accepted =
                 datafiles::LoadPaymentFile(paymentFile, record) == datafiles::LineFileReader::Status::Accepted;
             return QStringList{accepted ? QStringLiteral("accepted") : QStringLiteral("not read")};
         },
         "not read"},
        {"the host file a posting reads", hostFile(), datafiles::HostFileMaxBytes,
         [](SharedFileBounds& t) {
             const QString another = t.sharedFolder("Transactions") + QStringLiteral("43.QVT");
             const TransactionResult result =
                 TransactionPosting(t.settings()).post({SaveKind::SaveAs, t.toAna(), another, lineItemBytes(another)});
             return QStringList{result.notice.text, result.outcome == Outcome::Refused ? "refused" : "not refused"};
         },
         "refused"},
        {"the host file read as the settings window does", hostFile(), datafiles::HostFileMaxBytes,
         [](SharedFileBounds& t) {
             const bool read = datafiles::ReadHostFile(t.settings());
             return QStringList{read ? QStringLiteral("read")
                                : t.settings().OptionSingleMachine.value() ? QStringLiteral("working alone")
                                                                           : QStringLiteral("not read")};
         },
         "not read"},
    };
    ASSERT_NO_FATAL_FAILURE(handOver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = contentOf(c.file);
        ASSERT_NO_FATAL_FAILURE(lay(c.file));
        const auto laid = stateOf(share());
        QStringList told = asVictim([&] { return c.read(*this); });
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.takeLast(), c.outcome);
        told.removeAll(QString()); // a refusal's notice comes back as the work's line, not as a message
        EXPECT_TRUE(toldOnce(told, platform::tooLargeSentence(c.file, Huge, c.maxBytes)));
        EXPECT_EQ(changedFiles(laid, stateOf(share())), "") << "the share was changed";
        // The file as it was, for the next case.
        ASSERT_TRUE(QFile::remove(c.file));
        QFile back(c.file);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly) && back.write(before) == before.size());
        back.close();
        ASSERT_NO_FATAL_FAILURE(own(c.file, Victim, 0666));
    }
}

// A party's company file of 256 MiB, and an edit lock of 256 MiB on it: the posting is refused,
// told once naming the file, and nothing changes. A document of 256 MiB opened in a window is
// refused by its size in the same way.
TEST_F(SharedFileBounds, ACompanyFileOrItsLockLargerThanAnyRefusesThePostingAndTheOpening)
{
    struct Case {
        const char* name;
        QString laid;
        QString sentence;
        std::function<QStringList(SharedFileBounds&)> read;
        const char* outcome;
    };
    const auto postToAna = [](SharedFileBounds& t) {
        const TransactionResult result =
            TransactionPosting(t.settings()).post({SaveKind::SaveAs, t.toAna(), t.transaction(), lineItemBytes(t.transaction())});
        return QStringList{result.notice.text, result.outcome == Outcome::Refused ? "refused" : "not refused"};
    };
    const QString lock = bank() + QStringLiteral(".tmp");
    const std::vector<Case> cases{
        {"the company file a posting reads", bank(),
         QStringLiteral("The contact company file \"%1\" holds 268435456 bytes, more than a posting reads (201326592 "
                        "at most), so it is taken for a damaged one and none of it was read.").arg(bank()),
         postToAna, "refused"},
        {"its edit lock a posting reads", lock,
         QStringLiteral("File for the Company that this transfer is going to is open for editing by . Therefore, this "
                        "transaction will not be completed! ")
             + platform::tooLargeSentence(lock, Huge, datafiles::NameLockMaxBytes),
         postToAna, "refused"},
        // Its rows read, the zero bytes after them make one line of 256 MiB.
        {"the company file opened in its window", bank(),
         QStringLiteral("The file \"%1\" could not be opened: its line 8 is longer than any line Quorvane writes "
                        "(8388608 characters at most), so it is damaged.").arg(bank()),
         [](SharedFileBounds& t) {
             grid::ListDocument document;
             const platform::FileResult read = grid::ListFileReader::readFile(t.bank(), document);
             return QStringList{read.error, read.ok ? "opened" : "not opened"};
         },
         "not opened"},
    };
    ASSERT_NO_FATAL_FAILURE(handOver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = QFileInfo::exists(c.laid) ? contentOf(c.laid) : QByteArray();
        ASSERT_NO_FATAL_FAILURE(lay(c.laid));
        const auto laid = stateOf(share());
        QStringList told = asVictim([&] { return c.read(*this); });
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.takeLast(), c.outcome);
        told.removeAll(QString());
        EXPECT_TRUE(toldOnce(told, c.sentence));
        EXPECT_EQ(changedFiles(laid, stateOf(share())), "") << "the share was changed";
        ASSERT_TRUE(QFile::remove(c.laid));
        if (!before.isEmpty()) {
            QFile back(c.laid);
            ASSERT_TRUE(back.open(QIODevice::WriteOnly) && back.write(before) == before.size());
            back.close();
            ASSERT_NO_FATAL_FAILURE(own(c.laid, Victim, 0666));
        }
    }
    EXPECT_EQ(balanceOf(bank(), 1), "7");
}

// A posting lock of 256 MiB judged dead, and another user of the share lays another such lock in
// its place while this machine's waiter is stopped between the judgement and the removal: as it
// is judged (before a marker is taken) or once it has read the lock again (before it takes it
// away). The waiter takes away only the file it judged, by its identity in place of its bytes:
// the one laid since stands, is judged afresh (here its lease outlasts the wait), and the waiter
// is refused, told once naming the lock.
TEST_F(SharedFileBounds, AnOversizedPostingLockLaidAgainAfterItWasJudgedDeadIsNotTakenAway)
{
    using Step = PostingLock::BreakStep;
    for (const Step at : {Step::JudgedDead, Step::LockReread}) {
        SCOPED_TRACE(at == Step::JudgedDead ? "laid again as it is judged" : "laid again once it was read again");
        ASSERT_NO_FATAL_FAILURE(handOver());
        ASSERT_NO_FATAL_FAILURE(lay(lockPath()));
        const QString folder = share() + QStringLiteral("QVNET/RAzar");
        testsupport::ChildAsUser waiter(
            Victim,
            [folder, at] {
                // Judged dead within the first wait; once the other user acted, a lease no wait outlasts.
                PostingLock::setTiming({3000, 200, 100, 60000});
                PostingLock::setBreakStepHook([at](Step step) {
                    static bool once = false;
                    if (step == at && !std::exchange(once, true)) {
                        ::raise(SIGSTOP);
                        PostingLock::setTiming({3000, 600000, 100, 600000});
                    }
                });
                PostingLock lock(folder);
                const PostingLock::Status status = lock.acquire();
                if (status == PostingLock::Status::Held || status == PostingLock::Status::Unfinished) {
                    lock.release();
                    return QStringLiteral("held");
                }
                return status == PostingLock::Status::Failed ? lock.error() : QStringLiteral("busy");
            },
            Room);
        ASSERT_TRUE(waiter.waitUntilStopped()) << "the waiter never came to the moment";
        ASSERT_NO_FATAL_FAILURE(lay(lockPath(), false));
        struct stat laidAgain {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath()).constData(), &laidAgain), 0);
        waiter.resume();
        const UserRun run = waiter.wait();
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told, QStringLiteral("The posting lock \"%1\" is damaged: it holds 268435456 bytes, more than "
                                           "Quorvane ever writes into a lock (4096 at most), so none of it was read. "
                                           "Like any lock that names no holder, it is taken over once it has stood "
                                           "unchanged for 600 seconds; please try again then.")
                                .arg(lockPath()));
        struct stat standing {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath()).constData(), &standing), 0) << "the lock laid again was taken away";
        EXPECT_EQ(standing.st_ino, laidAgain.st_ino);
        EXPECT_EQ(standing.st_size, Huge);
        ASSERT_TRUE(QFile::remove(lockPath()));
    }
}

// A breaker of a dead posting lock, or a holder letting go of its own, takes what stands at the
// lock's name aside and finds it not the lock it meant: another user of the share laid one there
// since it last looked. It puts that back only where the name is still free. Another user's
// process takes the lock at the free name while this machine's is stopped between the take-aside
// and the put-back: that lock stays at the name, and its holder holds it to its own letting go.
TEST_F(SharedFileBounds, APostingLockTakenAtItsNameBeforeAPutBackStaysWithItsHolder)
{
    using Step = PostingLock::BreakStep;
    const QString folder = share() + QStringLiteral("QVNET/RAzar");
    for (const Step first : {Step::LockReread, Step::Releasing}) {
        const bool breaking = first == Step::LockReread;
        SCOPED_TRACE(breaking ? "breaking a dead lock" : "letting go of its own");
        ASSERT_NO_FATAL_FAILURE(handOver());
        if (breaking) {
            ASSERT_NO_FATAL_FAILURE(lay(lockPath())); // judged dead once it stood unchanged for the lease
        }
        testsupport::ChildAsUser mine(
            Victim,
            [folder, first, breaking] {
                PostingLock::setTiming({3000, 200, 100, 60000});
                PostingLock::setBreakStepHook([first](Step step) {
                    static bool looked = false, tookAside = false;
                    if (step == first && !std::exchange(looked, true)) {
                        // From here on a lease no wait outlasts: nothing more is judged dead.
                        PostingLock::setTiming({3000, 600000, 100, 600000});
                        ::raise(SIGSTOP);
                    } else if (step == Step::PuttingBack && looked && !std::exchange(tookAside, true)) {
                        ::raise(SIGSTOP);
                    }
                });
                PostingLock lock(folder);
                const PostingLock::Status status = lock.acquire();
                const bool held = status == PostingLock::Status::Held || status == PostingLock::Status::Unfinished;
                lock.release();
                if (breaking)
                    return held ? QStringLiteral("held") : QStringLiteral("not held");
                return held ? QStringLiteral("let go") : lock.error();
            },
            Room);
        ASSERT_TRUE(mine.waitUntilStopped()) << "it never came to take the lock aside";
        ASSERT_NO_FATAL_FAILURE(lay(lockPath(), false)); // not the lock it meant
        mine.resume();
        ASSERT_TRUE(mine.waitUntilStopped()) << "it never came to put back what it took aside";
        ASSERT_FALSE(QFileInfo::exists(lockPath()));

        testsupport::ChildAsUser others(ShareUser, [folder] {
            PostingLock::setTiming({3000, 600000, 100, 600000});
            PostingLock lock(folder);
            if (const PostingLock::Status status = lock.acquire();
                status != PostingLock::Status::Held && status != PostingLock::Status::Unfinished)
                return QStringLiteral("not held: ") + lock.error();
            ::raise(SIGSTOP);
            const bool kept = lock.stillHeld();
            lock.release();
            return kept ? QStringLiteral("kept") : QStringLiteral("lost");
        });
        ASSERT_TRUE(others.waitUntilStopped()) << "the other user never took the lock";
        struct stat taken {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath()).constData(), &taken), 0);
        const QByteArray itsLock = contentOf(lockPath());

        mine.resume();
        const UserRun run = mine.wait();
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told.toStdString(), breaking ? "not held" : "let go");
        struct stat standing {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath()).constData(), &standing), 0) << "the other user's lock was taken away";
        EXPECT_EQ(standing.st_ino, taken.st_ino) << "the other user's lock was replaced";
        EXPECT_EQ(contentOf(lockPath()), itsLock);
        others.resume();
        const UserRun held = others.wait();
        ASSERT_TRUE(held.ok()) << held.describe();
        EXPECT_EQ(held.told.toStdString(), "kept");
        EXPECT_FALSE(QFileInfo::exists(lockPath())) << "its holder could not let it go";
    }
}

// The same for a payment lock. A copy of this machine's user that ended left its lock; a second
// copy judged it left, and a third took it over meanwhile, so what the second takes aside is not
// the lock it judged. Another user of the share takes the lock at the free name while the second
// is stopped between the take-aside and the put-back: that lock stays at the name, the second is
// told it is that user's, and the user's own letting go removes it.
TEST_F(SharedFileBounds, APaymentLockTakenAtItsNameBeforeAPutBackStaysWithItsHolder)
{
    using Step = datafiles::PaymentLockFile::Step;
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString lock = datafiles::PaymentLockFile::pathFor(headerPath());
    const auto load = [this] {
        testsupport::RecordedPrompts prompts;
        platform::setPrompts(&prompts);
        datafiles::PaymentRecord record;
        const bool loaded =
            datafiles::LoadHeaderForPayment(headerPath(), record, store) == datafiles::PaymentHeaderLoad::Loaded;
        platform::setPrompts(nullptr);
        return (prompts.texts + QStringList{loaded ? QStringLiteral("loaded") : QStringLiteral("not loaded")})
            .join(QLatin1Char('\n'));
    };
    const UserRun ended = testsupport::runAsUser(Victim, load);
    ASSERT_EQ(ended.told.toStdString(), "loaded") << ended.describe();

    testsupport::ChildAsUser second(
        Victim,
        [load] {
            datafiles::PaymentLockFile::setStepHook([](Step step, const QString&) {
                static bool judged = false, tookAside = false;
                if ((step == Step::JudgedLeft && !std::exchange(judged, true))
                    || (step == Step::LookingAside && judged && !std::exchange(tookAside, true)))
                    ::raise(SIGSTOP);
            });
            return load();
        },
        Room);
    ASSERT_TRUE(second.waitUntilStopped()) << "the second copy never judged the lock left";
    const UserRun third = testsupport::runAsUser(Victim, load);
    ASSERT_EQ(third.told.toStdString(), "loaded") << third.describe();
    second.resume();
    ASSERT_TRUE(second.waitUntilStopped()) << "the second copy never took the lock aside";
    ASSERT_FALSE(QFileInfo::exists(lock));

    testsupport::ChildAsUser others(ShareUser, [this, lock] {
        if (datafiles::PaymentLockFile::take(headerPath(), QStringLiteral("sam")) != datafiles::PaymentLockFile::Take::Taken)
            return QStringLiteral("not taken");
        ::raise(SIGSTOP);
        datafiles::PaymentLockFile::release(headerPath());
        return QFileInfo::exists(lock) ? QStringLiteral("still there") : QStringLiteral("let go");
    });
    ASSERT_TRUE(others.waitUntilStopped()) << "the other user never took the lock";
    struct stat taken {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &taken), 0);

    second.resume();
    const UserRun run = second.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.toStdString(), (headerPath() + QStringLiteral(" is already open for payment by sam\nnot loaded")).toStdString());
    struct stat standing {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &standing), 0) << "the other user's lock was taken away";
    EXPECT_EQ(standing.st_ino, taken.st_ino) << "the other user's lock was replaced";
    EXPECT_EQ(contentOf(lock), "sam");
    others.resume();
    const UserRun held = others.wait();
    ASSERT_TRUE(held.ok()) << held.describe();
    EXPECT_EQ(held.told.toStdString(), "let go");
}

// A header that another user of the share makes 256 MiB long (in place, as `truncate` does)
// while this machine reads it, after its size was judged: the reading goes no further than that
// size, and takes the header as it was.
TEST_F(SharedFileBounds, AFileThatGrowsWhileItIsReadIsReadNoFurtherThanItsSizeWhenJudged)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    ASSERT_NO_FATAL_FAILURE(handOver());
    const qint64 size = QFileInfo(headerPath()).size();
    const QString judged = signals_() + QStringLiteral("judged");
    const QString grown = signals_() + QStringLiteral("grown");
    testsupport::ChildAsUser reader(
        Victim,
        [&] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            bool once = false;
            platform::setWholeReadHook([&](qint64 judgedSize) {
                if (judgedSize != size || std::exchange(once, true))
                    return;
                testsupport::signalWith(judged);
                testsupport::awaitSignal(grown);
            });
            TransactionHeader h;
            const bool accepted =
                datafiles::LoadTransactionHeader(headerPath(), h) == datafiles::LineFileReader::Status::Accepted;
            platform::setWholeReadHook({});
            return (prompts.texts + QStringList{accepted ? QStringLiteral("accepted") : QStringLiteral("not read"),
                                                h.Value.Caption, h.fromcontact.Caption})
                .join(QLatin1Char('\n'));
        },
        Room);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(judged); }, 60000));
    const UserRun grow = testsupport::runAsUser(ShareUser, [this] {
        QFile header(headerPath());
        return header.open(QIODevice::ReadWrite) && header.resize(Huge) ? QStringLiteral("grown") : header.errorString();
    });
    ASSERT_EQ(grow.told, "grown") << grow.describe();
    testsupport::signalWith(grown);
    const UserRun run = reader.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.split(QLatin1Char('\n')), (QStringList{"accepted", "500", "Ana"}));
}

// As `user`, the file made `size` bytes long in place, as `truncate -s` makes it: what it held
// stays at its start, and the rest is a hole that takes no room on the disk.
void lengthen(const QString& path, uid_t user, qint64 size)
{
    const UserRun done = testsupport::runAsUser(user, [path, size] {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(size) ? QStringLiteral("lengthened") : file.errorString();
    });
    ASSERT_EQ(done.told.toStdString(), "lengthened") << done.describe();
}

// The file's first `count` bytes.
QByteArray startOf(const QString& path, qint64 count)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// The state of the folders, but for one file.
std::map<QString, QByteArray> stateBut(const QStringList& folders, const QString& file)
{
    std::map<QString, QByteArray> state;
    for (const QString& folder : folders)
        state.merge(stateOf(folder));
    state.erase(file);
    return state;
}

// The sentence a posting refused for a file changed under it ends with, the file having held
// `read` bytes when the posting read it.
QString changedUnderThePosting(const QString& kind, const QString& file, qint64 read)
{
    return QStringLiteral("The %1 was not saved and no balance was changed. The file \"%2\" was changed while it was "
                          "posted: it held %3 bytes when the posting read it, and holds more now.")
        .arg(kind, file, QString::number(read));
}

// This machine's installation, in little memory, making a posting that `stop` stops at a moment
// of its own (it sets the hook that does); it tells the posting's notice, its outcome, and
// whether it came to any of its write steps.
using Posting = std::function<std::pair<QString, Outcome>(SharedFileBounds&)>;
std::unique_ptr<testsupport::ChildAsUser> postingStopped(SharedFileBounds& test, const Posting& post,
                                                         const std::function<void()>& stop)
{
    return std::make_unique<testsupport::ChildAsUser>(
        Victim,
        [&test, post, stop] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            stop();
            bool wrote = false;
            posting::setWriteStepHook([&wrote](int) {
                wrote = true;
                return true;
            });
            const auto [notice, outcome] = post(test);
            posting::setWriteStepHook({});
            PostingLock::setBreakStepHook({});
            PostingJournal::setDigestReadHook({});
            platform::setPrompts(nullptr);
            return (prompts.texts
                    + QStringList{notice,
                                  outcome == Outcome::Posted       ? QStringLiteral("posted")
                                  : outcome == Outcome::NotWritten ? QStringLiteral("not written")
                                                                   : QStringLiteral("refused or deferred"),
                                  wrote ? QStringLiteral("came to write") : QStringLiteral("wrote nothing")})
                .join(QLatin1Char('\n'));
        },
        Room);
}

// The transaction of 250 from the own company to Ana, saved as `kind` at the path.
Posting toAnaAs(SaveKind kind, const QString& path)
{
    return [kind, path](SharedFileBounds& t) {
        const TransactionResult result = TransactionPosting(t.settings()).post({kind, t.toAna(), path, lineItemBytes(path)});
        return std::pair{result.notice.text, result.outcome};
    };
}

// The posting stops once it has read the files it changes, before it writes any.
void onceRead()
{
    PostingLock::setBreakStepHook([](PostingLock::BreakStep step) {
        if (step == PostingLock::BreakStep::PostingRead)
            ::raise(SIGSTOP);
    });
}

// Another user of the share lengthens a file a posting read and is about to change, once the
// posting has read it (in place, sparse, as `truncate -s 4G` does, or by a longer copy put in its
// place in one step), and this computer's own settings file is lengthened so by another program of
// its user while the computer works alone. The posting reads none of it beyond what it read: the
// file was changed under it, so it is refused before anything is written, told once, naming the
// file; nothing changes, and the file stays as lengthened.
TEST_F(SharedFileBounds, AFileLengthenedOnceThePostingReadItRefusesThePostingBeforeAnythingIsWritten)
{
    constexpr qint64 FourGiB = qint64(4) << 30;
    enum class How { InPlace, LaidAnew };
    struct Case {
        const char* name;
        QString file;
        How how;
        uid_t by;
        QString kind;
        Posting post;
    };
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    datafiles::PaymentRecord loaded;
    ASSERT_EQ(datafiles::LoadHeaderForPayment(headerPath(), loaded, store), datafiles::PaymentHeaderLoad::Loaded);
    datafiles::PaymentLockFile::release(headerPath());
    loaded.setPaymentValueText(QStringLiteral("100"));
    const QString ownBank = contactsFolder() + QStringLiteral("Bank.QVC");
    ASSERT_TRUE(writeCompanyFile(ownBank, {{"Ana", "7"}}));
    const QString another = sharedFolder("Transactions") + QStringLiteral("43.QVT");
    const QString ownTransaction = transactionsFolder() + QStringLiteral("43.QVT");

    const Posting toAna = toAnaAs(SaveKind::SaveAs, another);
    const Posting savedAgain = [](SharedFileBounds& t) {
        TransactionHeader h = t.toAna();
        h.oldvalue.Caption = h.Value.Caption;
        const TransactionResult result =
            TransactionPosting(t.settings()).post({SaveKind::Save, h, t.transaction(), lineItemBytes(t.transaction())});
        return std::pair{result.notice.text, result.outcome};
    };
    const Posting payment = [&loaded](SharedFileBounds& t) {
        const PaymentResult result =
            PaymentPosting(t.settings()).post({loaded, t.sharedFolder("Payments") + QStringLiteral("9.QVP")});
        return std::pair{result.notice.text, result.outcome};
    };
    const Posting alone = [ownBank, ownTransaction](SharedFileBounds& t) {
        t.settings().selectSingleMachineMode();
        TransactionHeader h = header(QStringLiteral("250"));
        fromOwnCompany(h);
        toContact(h, ownBank, 1, QStringLiteral("Ana"));
        const TransactionResult result = TransactionPosting(t.settings())
                                             .post({SaveKind::SaveAs, h, ownTransaction, lineItemBytes(ownTransaction)});
        return std::pair{result.notice.text, result.outcome};
    };
    const std::vector<Case> cases{
        {"a party's company file, in place", bank(), How::InPlace, ShareUser, QStringLiteral("transaction"), toAna},
        {"a party's company file, laid anew", bank(), How::LaidAnew, ShareUser, QStringLiteral("transaction"), toAna},
        {"the header a save posts again", headerPath(), How::InPlace, ShareUser, QStringLiteral("transaction"), savedAgain},
        {"the header a payment posts to", headerPath(), How::InPlace, ShareUser, QStringLiteral("payment"), payment},
        {"the host file", hostFile(), How::InPlace, ShareUser, QStringLiteral("transaction"), toAna},
        {"the settings file while working alone", datafiles::settingsFilePath(), How::InPlace, Victim,
         QStringLiteral("transaction"), alone},
    };
    ASSERT_NO_FATAL_FAILURE(handOver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = contentOf(c.file);
        struct stat found {};
        ASSERT_EQ(::stat(QFile::encodeName(c.file).constData(), &found), 0);
        const QStringList folders{share(), program.path()};
        const auto untouched = stateBut(folders, c.file);

        const auto poster = postingStopped(*this, c.post, onceRead);
        ASSERT_TRUE(poster->waitUntilStopped()) << "the posting never came to write";
        if (c.how == How::InPlace) {
            ASSERT_NO_FATAL_FAILURE(lengthen(c.file, c.by, FourGiB));
        } else {
            ASSERT_NO_FATAL_FAILURE(lay(c.file));
            ASSERT_NO_FATAL_FAILURE(own(c.file, ShareUser, 0666)); // the share's files everyone writes
        }
        const qint64 lengthened = QFileInfo(c.file).size();
        poster->resume();
        // A watchdog, generous enough that only a posting that reads the file to its end outlasts it.
        ASSERT_TRUE(poster->endsWithin(std::chrono::minutes(2))) << "the posting was still reading the file";
        const UserRun run = poster->wait();
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told.toStdString(),
                  (changedUnderThePosting(c.kind, c.file, before.size()) + QStringLiteral("\nnot written\nwrote nothing")).toStdString());
        EXPECT_EQ(changedFiles(untouched, stateBut(folders, c.file)), "") << "something was written";
        EXPECT_EQ(QFileInfo(c.file).size(), lengthened);
        EXPECT_EQ(startOf(c.file, before.size()), before);

        // The file as it was, for the next case.
        ASSERT_TRUE(QFile::remove(c.file));
        QFile back(c.file);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly) && back.write(before) == before.size());
        back.close();
        ASSERT_NO_FATAL_FAILURE(own(c.file, found.st_uid, found.st_mode & 07777));
    }
    EXPECT_EQ(balanceOf(bank(), 1).toStdString(), "7");
    EXPECT_EQ(balanceOf(ownBank, 1).toStdString(), "7");
}

// The company file a posting read, lengthened again and again by another user of the share from
// the moment the posting has read it, for as long as the posting goes on. The posting does not
// follow it: it reads no further than it read it before, and is refused, told, with nothing
// written. (A watchdog, generous enough that only a posting that follows the file outlasts it,
// ends the test otherwise.)
TEST_F(SharedFileBounds, AFileThatKeepsGrowingOnceThePostingReadItRefusesThePostingWithoutBeingFollowed)
{
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QByteArray before = contentOf(bank());
    const QStringList folders{share(), program.path()};
    const auto untouched = stateBut(folders, bank());
    const auto poster = postingStopped(*this, toAnaAs(SaveKind::SaveAs, transaction()), onceRead);
    ASSERT_TRUE(poster->waitUntilStopped()) << "the posting never came to write";

    const QString growing = signals_() + QStringLiteral("growing");
    const QString stop = signals_() + QStringLiteral("stop");
    testsupport::ChildAsUser grower(ShareUser, [this, growing, stop] {
        QFile file(bank());
        if (!file.open(QIODevice::ReadWrite))
            return file.errorString();
        // 64 MiB more at every turn, far faster than any reading follows; a file at the most
        // the file system holds stays so.
        for (qint64 size = file.size(); !QFileInfo::exists(stop);) {
            size += qint64(64) << 20;
            (void)file.resize(size);
            if (!QFileInfo::exists(growing))
                testsupport::signalWith(growing);
        }
        return QStringLiteral("stopped");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(growing); }, 60000)) << "the file never grew";
    poster->resume();
    const bool ended = poster->endsWithin(std::chrono::minutes(2));
    testsupport::signalWith(stop);
    const UserRun grown = grower.wait();
    EXPECT_EQ(grown.told.toStdString(), "stopped") << grown.describe();
    ASSERT_TRUE(ended) << "the posting was still reading the file";
    const UserRun run = poster->wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.toStdString(), (changedUnderThePosting(QStringLiteral("transaction"), bank(), before.size())
                                       + QStringLiteral("\nnot written\nwrote nothing"))
                                          .toStdString());
    EXPECT_EQ(changedFiles(untouched, stateBut(folders, bank())), "") << "something was written";
    EXPECT_EQ(startOf(bank(), before.size()), before);
    ASSERT_TRUE(QFile(bank()).resize(before.size()));
    EXPECT_EQ(balanceOf(bank(), 1).toStdString(), "7");
}

// The transaction's own file, which a save replaces whole without reading it, lengthened by
// another user of the share (sparse, in place) as the posting begins to read what it holds for
// its journal: the posting reads it no further than the size it had then. It was changed under
// the posting, which is refused, told, naming it, with nothing written.
TEST_F(SharedFileBounds, AFileThePostingReplacesUnreadIsReadNoFurtherThanItsSizeAsItsReadingBegan)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    {
        QFile file(transaction());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lineItemBytes(transaction())) > 0);
    }
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QByteArray before = contentOf(transaction());
    struct stat found {};
    ASSERT_EQ(::stat(QFile::encodeName(transaction()).constData(), &found), 0);
    const QStringList folders{share(), program.path()};
    const auto untouched = stateBut(folders, transaction());
    // The posting stops as it begins to read the file.
    const auto poster = postingStopped(*this, toAnaAs(SaveKind::Save, transaction()), [inode = found.st_ino] {
        PostingJournal::setDigestReadHook([inode](int fd, qint64) {
            struct stat reading {};
            if (::fstat(fd, &reading) == 0 && reading.st_ino == inode)
                ::raise(SIGSTOP);
        });
    });
    ASSERT_TRUE(poster->waitUntilStopped()) << "the posting never came to read the file";
    ASSERT_NO_FATAL_FAILURE(lengthen(transaction(), ShareUser, qint64(4) << 30));
    poster->resume();
    const UserRun run = poster->wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.toStdString(), QStringLiteral("The transaction was not saved and no balance was changed. The file "
                                                     "\"%1\" was changed while it was read: it grew beyond the size it "
                                                     "had when its reading began.\nnot written\nwrote nothing")
                                          .arg(transaction())
                                          .toStdString());
    EXPECT_EQ(changedFiles(untouched, stateBut(folders, transaction())), "") << "something was written";
    EXPECT_EQ(startOf(transaction(), before.size()), before);
    EXPECT_EQ(balanceOf(bank(), 1).toStdString(), "7");
}

// The transaction's own file, which a save replaces whole without reading it, laid by another
// user of the share (sparse, 16 GiB) before the posting begins: larger than any file a posting
// reads, it is no file of the program's, and none of it is read for the journal. The save
// replaces it, as it replaces any file at the name, and the balances move.
TEST_F(SharedFileBounds, AFileLargerThanAnyAtTheNameOfOneThePostingReplacesIsNotReadForItsJournal)
{
    ASSERT_NO_FATAL_FAILURE(saveHeaderForPayment());
    {
        QFile file(transaction());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lineItemBytes(transaction())) > 0);
    }
    ASSERT_NO_FATAL_FAILURE(handOver());
    ASSERT_NO_FATAL_FAILURE(lengthen(transaction(), ShareUser, qint64(16) << 30));
    const QStringList told = asVictim([this] {
        qint64 mostRead = 0;
        PostingJournal::setDigestReadHook([&mostRead](int, qint64 most) { mostRead = std::max(mostRead, most); });
        const TransactionResult result =
            TransactionPosting(store).post({SaveKind::Save, toAna(), transaction(), lineItemBytes(transaction())});
        PostingJournal::setDigestReadHook({});
        return QStringList{result.outcome == Outcome::Posted ? QStringLiteral("posted") : result.notice.text,
                           QString::number(mostRead)};
    });
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(told.value(0).toStdString(), "posted");
    EXPECT_LE(told.value(1).toLongLong(), PostingJournal::LargestFile) << "the file laid was read for the journal";
    EXPECT_EQ(contentOf(transaction()), lineItemBytes(transaction()));
    EXPECT_EQ(balanceOf(bank(), 1).toStdString(), "257");
}

// A transaction saved outside the share, in a folder that every user of the computer writes,
// where another user laid a named pipe at its file's name. The posting reads what each file it
// changes holds now, for its journal: it opens the pipe without waiting for a writer, and reads
// only a regular file, so the pipe refuses the posting, told, naming it, with nothing written. (A
// watchdog, generous enough that only a posting that waits outlasts it, ends the test otherwise.)
TEST_F(SharedFileBounds, APipeAtTheNameOfAFileOutsideTheShareRefusesThePostingWithoutWaitingForIt)
{
    const QString everyones = hostFolder.path() + QStringLiteral("/everyones/");
    ASSERT_TRUE(QDir().mkpath(everyones));
    ASSERT_NO_FATAL_FAILURE(handOver());
    ASSERT_NO_FATAL_FAILURE(own(everyones, 0, 01777));
    const QString path = everyones + QStringLiteral("44.QVT");
    const UserRun laid = testsupport::runAsUser(ShareUser, [path] {
        const QByteArray name = QFile::encodeName(path);
        return ::mkfifo(name.constData(), 0666) == 0 && ::chmod(name.constData(), 0666) == 0
            ? QStringLiteral("laid")
            : QString::fromLocal8Bit(std::strerror(errno));
    });
    ASSERT_EQ(laid.told.toStdString(), "laid") << laid.describe();
    const QStringList folders{share(), program.path()};
    const auto untouched = stateBut(folders, QString());

    testsupport::ChildAsUser poster(
        Victim,
        [this, path] {
            const TransactionResult result =
                TransactionPosting(store).post({SaveKind::Save, toAna(), path, lineItemBytes(path)});
            return result.notice.text + (result.outcome == Outcome::NotWritten ? QStringLiteral("\nnot written")
                                                                                : QStringLiteral("\nnot refused so"));
        },
        Room);
    ASSERT_TRUE(poster.endsWithin(std::chrono::minutes(2))) << "the posting waited for a writer of the pipe";
    const UserRun run = poster.wait();
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.toStdString(), QStringLiteral("The transaction was not saved and no balance was changed. The "
                                                     "file \"%1\" could not be read.\nnot written")
                                          .arg(path)
                                          .toStdString());
    EXPECT_EQ(changedFiles(untouched, stateBut(folders, QString())), "") << "something was written";
    struct stat pipe {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode)) << "the pipe was replaced";
    EXPECT_EQ(balanceOf(bank(), 1).toStdString(), "7");
}

// The installation's own key, made 256 MiB long: no key the program makes. It is none, and it is
// not read (the posting that needs one makes another), in little memory.
TEST(InstallationKeyBound, AKeyLargerThanAnyIsNoneAndIsNotRead)
{
    testsupport::TempProgramFolder program;
    datafiles::CreateDataFolders();
    QFile key(InstallationKey::path());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly) && key.write(QByteArray(32, 'k')) == 32 && key.resize(Huge));
    key.close();
    const UserRun run = testsupport::runAsUser(
        ::geteuid(), [] { return InstallationKey::read() ? QStringLiteral("a key") : QStringLiteral("none"); }, Room);
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told, "none");
}

// The posting lock and a payment lock's note at their longest as the program writes them: the
// longest names the systems allow, in characters that are each three bytes in the file, the
// longest numbers and a boot of this computer. Each stays well within its bound, so that every
// one the program writes is read.
TEST(LockBounds, TheLongestLockAndNoteTheProgramWritesAreWithinTheirBounds)
{
    datafiles::LockHolder longest = PostingLock::self();
    longest.computer = QString(64, QChar(0xFFFD));
    longest.user = QString(255, QChar(0xFFFD));
    longest.process = std::numeric_limits<qint64>::max();
    longest.started = std::numeric_limits<quint64>::max();
    longest.token = QString(32, QLatin1Char('f'));
    const QByteArray lock = PostingLock::encode(longest, std::numeric_limits<quint64>::max());
    EXPECT_LE(lock.size() * 2, PostingLock::MaxBytes) << lock.size();
    // The note's last line: "lock <inode in hex> <seconds> <nanoseconds>".
    const QByteArray note = lock + "\r\nlock ffffffffffffffff -9223372036854775808 999999999";
    EXPECT_LE(note.size() * 2, datafiles::PaymentLockFile::MaxNoteBytes) << note.size();
}

} // namespace

namespace {

// Working alone, a posting counts on from the money values of this computer's settings file:
// one larger than any (a damaged one; the start told it) is not read, the store's values
// stand, and the posting writes the file anew with them, in little memory.
TEST_F(SharedFileBounds, APostingWhileAloneReadsNoneOfASettingsFileLargerThanAny)
{
    store.selectSingleMachineMode();
    store.Balance = QStringLiteral("1000");
    store.InvoiceNumber = QStringLiteral("41");
    saveSettings();
    const QString own = contactsFolder() + QStringLiteral("Bank.QVC");
    ASSERT_TRUE(writeCompanyFile(own, {{"Ana", "7"}}));
    ASSERT_NO_FATAL_FAILURE(handOver());
    const QString settings = datafiles::settingsFilePath();
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(Huge));
    }
    const QString path = transactionsFolder() + QStringLiteral("43.QVT");
    QStringList told = asVictim([&] {
        TransactionHeader h = header(QStringLiteral("250"));
        fromOwnCompany(h);
        toContact(h, own, 1, QStringLiteral("Ana"));
        const TransactionResult result = TransactionPosting(store).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
        return QStringList{result.notice.text, result.outcome == Outcome::Posted ? "posted" : "not posted"};
    });
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.takeLast(), "posted");
    told.removeAll(QString());
    EXPECT_EQ(told, QStringList());
    EXPECT_LT(QFileInfo(settings).size(), datafiles::SettingsFileMaxBytes);
    EXPECT_EQ(storedSetting(47), "750");
    EXPECT_EQ(storedSetting(48), "42");
}

} // namespace
