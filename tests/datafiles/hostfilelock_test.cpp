// A host stopped between taking the share's posting lock and writing its host file, for
// longer than its lease: another computer takes the lock over and posts, and the host must
// then write nothing over that posting's balance and counters. A holder that another user of
// the share names in the lock file is told as a name.

#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsstore.h"
#include "platform/shownname.h"
#include "recordingshell.h"
#include "support/helperprocess.h"
#include "support/pinnedclock.h"
#include "support/plantedname.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QFile>
#include <gtest/gtest.h>

using datafiles::PostingLock;

namespace {

// This computer as the host of a share below the program folder, its data folder made and its
// company Firma; its host file (not written yet) is returned.
QString beTheHost(datafiles::SettingsStore& store, const testsupport::TempProgramFolder& program)
{
    program.makeFolder("share/QVNET/RAzar");
    const QString hostFile = program.filePath("share/Firma.QVNET");
    store.setNetworkPathTest([](const QString&) { return true; });
    store.OptionHost = true;
    store.MyHostName = hostFile;
    store.MyHostSystem = program.filePath("share/");
    store.CompanyName = QStringLiteral("Firma");
    return hostFile;
}

} // namespace

TEST(HostFileLock, AHostWhoseLockWasTakenOverBeforeItWroteWritesNothing)
{
    testsupport::TempProgramFolder program;
    testsupport::PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
    testsupport::ScopedPrompts prompts;
    datafiles::SettingsStore store;
    datafilestest::RecordingShell shell(store);
    const QString hostFile = beTheHost(store, program);
    const QString signalFolder = program.makeFolder("signals");
    ASSERT_TRUE(datafiles::WriteHostFile(store));
    const QByteArray before = datafilestest::contentOf(hostFile);

    // This host never counts its lease up, as a stopped one would not; the other computer
    // takes the lock over once the host has it, before the host writes.
    PostingLock::setTiming({600000, 600000, 600000, 600000});
    QProcess other;
    PostingLock::setPendingCompletion([&](const PostingLock& lock) {
        testsupport::startHelper(other, QStringLiteral("PostingLockHolderHelper.HoldsTheLockUntilReleased"),
                                 {{"QUORVANE_LOCK_FOLDER", lock.folder()},
                                  {"QUORVANE_LOCK_SIGNALS", signalFolder},
                                  {"QUORVANE_LOCK_LEASE_MS", QStringLiteral("300")}});
        EXPECT_TRUE(testsupport::waitForSignal(signalFolder + QStringLiteral("/held"), other))
            << other.readAll().toStdString();
        return QString();
    });
    store.CompanyName = QStringLiteral("Firma Nova");
    prompts->queueAnswer(platform::Answer::OK);
    const bool written = datafiles::WriteHostFile(store);
    PostingLock::setPendingCompletion({});
    PostingLock::setTiming({});
    testsupport::signalWith(signalFolder + QStringLiteral("/release"));
    EXPECT_TRUE(testsupport::helperPassed(other)) << other.readAll().toStdString();

    EXPECT_FALSE(written);
    EXPECT_EQ(datafilestest::contentOf(hostFile), before);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().first().contains(QStringLiteral("taken over"))) << prompts->texts().first().toStdString();
    EXPECT_TRUE(prompts->texts().first().contains(hostFile)) << prompts->texts().first().toStdString();
}

// A holder is named as its lock file names it, and anyone who can write to the share can write
// that file: a computer and a user named with a line break and a sentence of their own are told
// as names, and the host file waits for that holder as for any other.
TEST(HostFileLock, AHolderNamedWithALineBreakIsToldAsAName)
{
    testsupport::TempProgramFolder program;
    testsupport::ScopedPrompts prompts;
    datafiles::SettingsStore store;
    datafilestest::RecordingShell shell(store);
    const QString hostFile = beTheHost(store, program);
    const QString computer = QStringLiteral("PC-7\r") + testsupport::PlantedSentence + QStringLiteral("\u202e");
    const QString user = QStringLiteral("bob\u2028") + testsupport::PlantedSentence + QStringLiteral("\x1b[2J");
    datafiles::LockHolder holder;
    holder.computer = computer;
    holder.user = user;
    holder.process = 4242;
    holder.boot = QStringLiteral("another computer's boot");
    holder.started = 1;
    holder.token = QStringLiteral("planted");
    program.writeFile("share/QVNET/RAzar/" + PostingLock::fileName(), PostingLock::encode(holder, 1));

    // A holder on another computer is waited for; it is never taken for dead within the lease.
    PostingLock::setTiming({200, 600000, 600000, 0});
    prompts->queueAnswer(platform::Answer::OK);
    const bool written = datafiles::WriteHostFile(store);
    PostingLock::setTiming({});

    EXPECT_FALSE(written);
    EXPECT_FALSE(QFile::exists(hostFile));
    ASSERT_EQ(prompts->texts().size(), 1);
    const QString told = prompts->texts().first();
    EXPECT_TRUE(told.startsWith(QStringLiteral("%1 (user %2, process 4242) is saving a posting into")
                                    .arg(platform::shownName(computer), platform::shownName(user))))
        << told.toStdString();
    EXPECT_TRUE(testsupport::showsNamesAsText(told));
}
