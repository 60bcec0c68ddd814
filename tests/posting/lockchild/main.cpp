// A copy of the program that works in a share with nothing of it published as shared: the
// posting lock taken by itself, the host file written by a host that went back to working
// alone, the host file read while the store says nothing is shared. Only the handles these
// hold on the share keep their files in it. The tests stop it (SIGSTOP) at a moment and put a
// link in the share meanwhile, or watch its calls.
//
//   posting_lock_child lock <lock folder> <moment>
//   posting_lock_child writehost <program folder> <moment> alone|host
//   posting_lock_child readhost <program folder>
//
// "lock" takes the posting lock of the folder (breaking a dead lock it finds), looks whether
// it still holds it, removes the break markers and lets it go; it prints "held", or
// "failed <the sentence>" or "busy <holder>". "writehost" loads the settings of the program
// folder (a host of a share), goes back to working alone when told, and writes the host file
// with a new city, printing any message. "readhost" loads the settings of a host that went
// back to working alone, chooses Host again with the store's shared folder dropped, and reads
// the host file as the network start, the Host option and the host label do, printing any
// message. <moment> is a step of PostingLock::BreakStep where it stops, or "-".
// Exit status: 0 held or written, 2 not, 4 wrong arguments.

#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "platform/clock.h"
#include "platform/confinedfolder.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "postingfiles.h"
#include "support/childprompts.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

using Step = datafiles::PostingLock::BreakStep;
using testsupport::PrintedPrompts;

// Stops the process the first time the step is reached.
bool stopAt(const QString& moment)
{
    if (moment == QLatin1String("-"))
        return true;
    const QMap<QString, Step> steps{{QStringLiteral("JudgedDead"), Step::JudgedDead},
                                    {QStringLiteral("MarkerTaken"), Step::MarkerTaken},
                                    {QStringLiteral("LockReread"), Step::LockReread},
                                    {QStringLiteral("Releasing"), Step::Releasing},
                                    {QStringLiteral("HostFileChecked"), Step::HostFileChecked},
                                    {QStringLiteral("LockWritten"), Step::LockWritten},
                                    {QStringLiteral("Sweeping"), Step::Sweeping},
                                    {QStringLiteral("SweepFound"), Step::SweepFound}};
    if (!steps.contains(moment))
        return false;
    datafiles::PostingLock::setBreakStepHook([at = steps.value(moment)](Step step) {
        static std::atomic<bool> stopped{false};
        if (step == at && !stopped.exchange(true))
            ::raise(SIGSTOP);
    });
    return true;
}

int takeTheLock(const QString& folder)
{
    datafiles::PostingLock lock(folder);
    lock.setCompletes(false);
    switch (lock.acquire()) {
    case datafiles::PostingLock::Status::Held:
    case datafiles::PostingLock::Status::Unfinished:
        break;
    case datafiles::PostingLock::Status::Busy:
        std::printf("busy %s\n", lock.holder().describe().toLocal8Bit().constData());
        return 2;
    case datafiles::PostingLock::Status::Failed:
        std::printf("failed %s\n", lock.error().toLocal8Bit().constData());
        return 2;
    }
    const bool held = lock.stillHeld();
    (void)lock.removeBreakMarkers();
    lock.release();
    std::printf("%s\n", held ? "held" : "lost");
    return held ? 0 : 2;
}

int writeTheHostFile(bool alone)
{
    datafiles::SettingsStore store;
    store.setNetworkPathTest(postingtest::onShare);
    datafiles::LoadSettingsFile(store);
    if (alone) {
        // The host file is written through a handle on its folder whatever the list of shared
        // folders holds: the list, which keeps the folder after the fall-back, is emptied here.
        store.OptionSingleMachine = true;
        platform::dropSharedFolders(&store);
        if (!platform::sharedFolderOf(store.MyHostName.value()).isEmpty())
            return 4;
    }
    store.CompanyCity = QStringLiteral("Maribor");
    return datafiles::WriteHostFile(store) ? 0 : 2;
}

int readTheHostFile()
{
    datafiles::SettingsStore store;
    store.setNetworkPathTest(postingtest::onShare);
    datafiles::LoadSettingsFile(store);
    store.OptionHost = true;
    platform::dropSharedFolders(&store);
    const bool read = datafiles::ReadHostFile(store);
    store.OptionHost = true;
    platform::dropSharedFolders(&store);
    (void)datafiles::ReadHostSwitches(store);
    datafiles::CheckSameHost(store);
    std::printf("%s %s\n", read ? "read" : "unread", store.CompanyName.value().toLocal8Bit().constData());
    return read ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 4;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    PrintedPrompts prompts;
    platform::setPrompts(&prompts);
    platform::pinClock(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0)));
    // A live holder is waited for as long as a test may take; a dead one (its process ended)
    // is broken at once.
    datafiles::PostingLock::setTiming({600000, 600000, 100, 600000});
    if (mode == QLatin1String("lock") && argc == 4)
        return stopAt(QString::fromLocal8Bit(argv[3])) ? takeTheLock(folder) : 4;
    platform::setProgramFolder(folder);
    if (mode == QLatin1String("writehost") && argc == 5)
        return stopAt(QString::fromLocal8Bit(argv[3])) ? writeTheHostFile(QString::fromLocal8Bit(argv[4]) == QLatin1String("alone")) : 4;
    if (mode == QLatin1String("readhost") && argc == 3)
        return readTheHostFile();
    return 4;
}
