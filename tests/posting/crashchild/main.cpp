// The crash test's child process: in the program folder it is given, it posts (or completes
// a posting left unfinished) and kills itself with SIGKILL just before the write step it is
// given, as a crash or a power cut would stop it there. Step 0 runs to the end. "stop" stops
// it there instead (SIGSTOP), as a machine that sleeps or pauses would, until it is let go on;
// "completestop" stops a completion so, and prints what the completion tells; "sweepstop"
// stops the sweep of dead replacements under the lock so, as a start makes it; "stalesweep"
// sweeps the share's stale temporary files as a start does, stopped (SIGSTOP) right before
// its first removal; "shownstop" posts and stops right after its journal showed, before it
// reads it back.
//
//   posting_crash_child <program folder> <scenario number> post|stop|complete|completestop|sweepstop <step>
//   posting_crash_child <program folder> <scenario number> shownstop 0
//   posting_crash_child <program folder> <scenario number> stalesweep 0
//   posting_crash_child <program folder> <scenario number> writehost|hostcopy <moment>
//   posting_crash_child <program folder> <scenario number> revokestop <moment>
//   posting_crash_child <program folder> <scenario number> settingsave <moments>
//
// "writehost" writes the host file as the settings window does after the host changed its
// company's city (or, with POSTING_SET_SHARED "<balance>,<invoice number>,<payment number>",
// after it set the shared values on its Balance page); "hostcopy" copies the host's data tree into its share as the settings window
// does when it makes the host again. Each stops itself (SIGSTOP) at the moment named
// (HostFileRead, HostFileChecked, or steps of the tree copy, one after the other, separated by commas:
// ExchangeNext, SteppedAside, Exchanged, CarryingOver, OldFileRemoved; a step ending in "!"
// kills it there instead) and
// prints any message it would show, answered OK. "revokestop" takes the posting lock of the
// share as a new holder does, stopped at a step of its taking away of staged copies
// (StagingFound, StagingRemovalNext). "settingsave" saves the settings file of a single
// machine as the close does, after the user moved the items window (its left edge at 321),
// stopping itself (SIGSTOP) at each of the save's moments named, in their order, separated by
// commas (SettingsRead, SettingsFileChecked; "-" for none), and prints any message it would
// show.
//
// POSTING_LEASE_MS, when set, is the lease of its posting lock (a test where another computer
// takes a stopped holder's lock over); it trusts its own count for three quarters of that, or
// for POSTING_TRUST_MS when that is set (a holder that a loaded machine must never make give its
// lock up by its own count: only the lock's next holder, who judges by the lease, takes it).
// A posting prints how it ended ("Posted", "Deferred", "NotWritten", "Refused") on its output and
// what it was told on its error output.
// POSTING_INTO_OWN_FOLDER, when set, makes a transaction scenario's posting save its
// transaction into the program's own data folder ("System/RAzar/"), not the share's.
// POSTING_NO_EXCHANGE, when set, makes its tree copy work as on a file system that cannot
// exchange two names in one rename.
// Exit status: 0 posted or completed, 2 not posted, 3 a message box was asked for (the
// postings show none), 4 wrong arguments.

#include "crashscenario.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/hostdatacopy.h"
#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/stagedtreecopy.h"
#include "postingfiles.h"
#include "platform/clock.h"
#include "platform/confinedfolder.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "posting/postingjournal.h"
#include "posting/writestephook.h"
#include "support/childprompts.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

using testsupport::PrintedPrompts;

void stopHere()
{
    ::raise(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Stops (or, for a step ending in "!", kills) the process at each of the tree copy's steps
// named, in their order, each once (none when none is named). False when a name is no step.
bool stopAtTreeCopySteps(const QString& moments)
{
    using datafiles::TreeCopyStep;
    const QMap<QString, TreeCopyStep> steps{{QStringLiteral("ExchangeNext"), TreeCopyStep::ExchangeNext},
                                            {QStringLiteral("SteppedAside"), TreeCopyStep::SteppedAside},
                                            {QStringLiteral("Exchanged"), TreeCopyStep::Exchanged},
                                            {QStringLiteral("OldFileRemoved"), TreeCopyStep::OldFileRemoved},
                                            {QStringLiteral("CarryingOver"), TreeCopyStep::CarryingOver},
                                            {QStringLiteral("StagingFound"), TreeCopyStep::StagingFound},
                                            {QStringLiteral("StagingRemovalNext"), TreeCopyStep::StagingRemovalNext}};
    auto stops = std::make_shared<std::vector<std::pair<TreeCopyStep, bool>>>();
    for (QString moment : moments.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bool kill = moment.endsWith(QLatin1Char('!'));
        if (kill)
            moment.chop(1);
        if (!steps.contains(moment))
            return false;
        stops->push_back({steps.value(moment), kill});
    }
    datafiles::setTreeCopyStepHook([stops](TreeCopyStep step) {
        if (stops->empty() || stops->front().first != step)
            return;
        const bool kill = stops->front().second;
        stops->erase(stops->begin());
        if (kill)
            ::raise(SIGKILL);
        stopHere();
    });
    return true;
}

// The host's own writes into its share, stopped at a moment.
int writeAsTheHost(const QString& mode, const QString& moment)
{
    PrintedPrompts prompts;
    platform::setPrompts(&prompts);
    datafiles::SettingsStore store;
    store.setNetworkPathTest(postingtest::onShare);
    datafiles::LoadSettingsFile(store);
    if (mode == QLatin1String("writehost")) {
        datafiles::PostingLock::setBreakStepHook([moment](datafiles::PostingLock::BreakStep step) {
            if ((step == datafiles::PostingLock::BreakStep::HostFileRead && moment == QLatin1String("HostFileRead"))
                || (step == datafiles::PostingLock::BreakStep::HostFileChecked && moment == QLatin1String("HostFileChecked")))
                stopHere();
        });
        // POSTING_SET_SHARED "<balance>,<invoice number>,<payment number>": the host sets the
        // shared values on its Balance page (as over a host file that is none) in place of the city.
        if (const QStringList shared = qEnvironmentVariable("POSTING_SET_SHARED").split(QLatin1Char(','));
            shared.size() == 3) {
            store.setByUser(store.Balance, shared.at(0));
            store.setByUser(store.InvoiceNumber, shared.at(1));
            store.setByUser(store.PaymentNumber, shared.at(2));
        } else {
            store.CompanyCity = QStringLiteral("Maribor");
        }
        return datafiles::WriteHostFile(store) ? 0 : 2;
    }
    if (!stopAtTreeCopySteps(moment))
        return 4;
    QString keptAside;
    const platform::FileResult copied = datafiles::HostDataCopy::copy(
        datafiles::programPath(QStringLiteral("System/RAzar")), datafiles::DataRoot(store), {}, {}, &keptAside);
    if (!keptAside.isEmpty())
        std::printf("%s\n", keptAside.toLocal8Bit().constData());
    if (!copied)
        std::printf("%s\n", copied.error.toLocal8Bit().constData());
    return copied ? 0 : 2;
}

// The close's save of the settings file, stopped at each of its moments named, in order.
int saveTheSettings(const QString& moments)
{
    using Step = datafiles::PostingLock::BreakStep;
    const QMap<QString, Step> steps{{QStringLiteral("SettingsRead"), Step::SettingsRead},
                                    {QStringLiteral("SettingsFileChecked"), Step::SettingsFileChecked}};
    auto stops = std::make_shared<std::vector<Step>>();
    for (const QString& moment : moments.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (moment == QLatin1String("-"))
            continue;
        if (!steps.contains(moment))
            return 4;
        stops->push_back(steps.value(moment));
    }
    datafiles::PostingLock::setBreakStepHook([stops](Step step) {
        if (stops->empty() || stops->front() != step)
            return;
        stops->erase(stops->begin());
        stopHere();
    });
    PrintedPrompts prompts;
    platform::setPrompts(&prompts);
    datafiles::SettingsStore store;
    datafiles::LoadSettingsFile(store);
    store.frmItemsLeft = QStringLiteral("321");
    return datafiles::SaveSettingsFile(store) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 4;
    const int scenario = std::atoi(argv[2]);
    const QString mode = QString::fromLocal8Bit(argv[3]);
    const int killAt = std::atoi(argv[4]);
    if (scenario < 0 || scenario >= crashtest::ScenarioCount)
        return 4;
    platform::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    platform::pinClock(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0)));
    testsupport::NoPrompts prompts;
    platform::setPrompts(&prompts);
    const bool stop = mode == QLatin1String("stop") || mode == QLatin1String("completestop")
        || mode == QLatin1String("sweepstop");
    posting::setWriteStepHook([killAt, stop](int step) {
        if (step != killAt)
            return true;
        ::raise(stop ? SIGSTOP : SIGKILL);
        // Woken, the posting goes on a moment later, once the lock's own thread has run: a
        // holder back from a sleep must not take its lease for renewed by that thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    });
    if (qEnvironmentVariableIsSet("POSTING_LEASE_MS")) {
        // It trusts its count for three quarters of the lease: a flush of its lock that a
        // busy disk holds up for a moment must not make it give the lock up.
        datafiles::PostingLock::Timing timing;
        timing.leaseMs = qEnvironmentVariableIntValue("POSTING_LEASE_MS");
        timing.refreshMs = 50;
        timing.trustMs = qEnvironmentVariableIsSet("POSTING_TRUST_MS") ? qEnvironmentVariableIntValue("POSTING_TRUST_MS")
                                                                      : timing.leaseMs * 3 / 4;
        datafiles::PostingLock::setTiming(timing);
    }
    datafiles::StagedTreeCopy::setExchangeUnsupportedForTests(qEnvironmentVariableIsSet("POSTING_NO_EXCHANGE"));
    if (mode == QLatin1String("writehost") || mode == QLatin1String("hostcopy"))
        return writeAsTheHost(mode, QString::fromLocal8Bit(argv[4]));
    if (mode == QLatin1String("settingsave"))
        return saveTheSettings(QString::fromLocal8Bit(argv[4]));
    if (mode == QLatin1String("revokestop")) {
        if (!stopAtTreeCopySteps(QString::fromLocal8Bit(argv[4])))
            return 4;
        // A holder that was stopped keeps its lock until its lease runs out: this one waits.
        datafiles::PostingLock::Timing timing = datafiles::PostingLock::timing();
        timing.waitMs = 600000;
        datafiles::PostingLock::setTiming(timing);
        datafiles::PostingLock lock(crashtest::postingFolder(crashtest::Scenarios[scenario]));
        return lock.acquire() == datafiles::PostingLock::Status::Held ? 0 : 2;
    }
    if (mode == QLatin1String("readstop")) // stopped once it has read what it changes
        datafiles::PostingLock::setBreakStepHook([](datafiles::PostingLock::BreakStep step) {
            if (step == datafiles::PostingLock::BreakStep::PostingRead)
                stopHere();
        });
    if (mode == QLatin1String("shownstop"))
        posting::setWriteMomentHook([](posting::WriteMoment moment) {
            if (moment == posting::WriteMoment::JournalShown)
                stopHere();
        });
    if (mode == QLatin1String("post") || mode == QLatin1String("stop") || mode == QLatin1String("readstop")
        || mode == QLatin1String("shownstop"))
        return crashtest::post(crashtest::Scenarios[scenario]) ? 0 : 2;
    if (mode == QLatin1String("complete") || mode == QLatin1String("completestop")) {
        // Another installation's completion of the folder named, from a program folder of its own.
        QString folder = qEnvironmentVariable("POSTING_COMPLETE_FOLDER");
        if (folder.isEmpty()) {
            folder = crashtest::postingFolder(crashtest::Scenarios[scenario]);
        } else {
            datafiles::CreateDataFolders();
            datafiles::SettingsStore store;
            store.CompanyName = QStringLiteral("Second");
            if (!datafiles::SaveSettingsFile(store))
                return 4;
        }
        const posting::PendingPosting pending = posting::CompletePendingPosting(folder);
        for (const QString& told : {pending.keptAside, pending.message})
            if (!told.isEmpty())
                std::printf("%s\n", told.toLocal8Bit().constData());
        std::fflush(stdout);
        return pending.state == posting::PendingPosting::State::Completed ? 0 : 2;
    }
    if (mode == QLatin1String("stalesweep")) {
        platform::setStaleRemovalHook([](const QString&) { stopHere(); });
        // As the start sweeps it: the data folder through the share.
        const platform::ConfinedFolder share(crashtest::share());
        std::printf("%d\n", platform::removeStaleTemporaryFilesBelow(share, QStringLiteral("QVNET")));
        return 0;
    }
    if (mode == QLatin1String("sweepstop")) {
        datafiles::PostingLock lock(crashtest::postingFolder(crashtest::Scenarios[scenario]));
        lock.setCompletes(false);
        if (lock.acquire() != datafiles::PostingLock::Status::Held)
            return 2;
        std::printf("%d\n", posting::removeDeadReplacements(lock.folder()));
        return 0;
    }
    return 4;
}
