// What names that are no one's cost the host, laid in its share by another user of it, one hard
// link each. The host's program folder names the share, which holds the host file and the data
// folder as the host's copy made it (1,000 documents in four folders).
// - BM_StartBesideACleanShare: the program's start as the host (the data folder tree, the
//   settings and host file read, the share's leftovers looked at and swept), with 300,000 names
//   laid in the data folder's Contacts, beside the same start over the clean share, by turns.
//   range(0): 0 names of no file the program keeps, 1 temporary files of the program's naming
//   left by dead writers (stale), which the start removes, laid again before each run.
// - BM_HostCopyBesideACleanShare: the host's copy of its data tree into the share
//   (HostTreeCopy, as the settings window runs it), with the same names laid, beside the same
//   copy over the clean share; peak_mb is the most memory a copy over the names held beyond
//   what the process held before it.
// - BM_LockTakeAfterTenDeadTreesBesideNone: the taking (and letting go) of the data folder's
//   posting lock (as a posting or a settings save takes it) beside which another user laid ten
//   work folders of dead copies, each with an old tree of 100,000 hard-linked names and no
//   record, beside a taking with none; names_left is how many of the names still lay in the
//   work folders after the taking.
// Every run prints ours_ms, baseline_ms and ratio (ours over the clean share's). Whatever a run
// leaves is cleared before the next: the share is laid out again from a copy of its clean
// state.

#include "benchfixtures.h"
#include "besidebaseline.h"
#include "peakprobe.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "platform/calc/calc.h"
#include "platform/programfolder.h"
#include "shell/hosttreecopy.h"
#include "shell/program.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LaidNames = 300000;
constexpr int DeadTrees = 10;
constexpr int NamesPerDeadTree = 100000;
// A file takes no more links than this on every file system the share may lie on (ext4: 65,000).
constexpr int LinksPerFile = 60000;

bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// The host's program folder and its share, the share as the host's copy made it; the clean
// share is kept aside and laid out again (its files linked) before every run.
class HostWorld {
public:
    HostWorld()
    {
        QDir().mkpath(m_program);
        platform::setProgramFolder(m_program);
        platform::setPrompts(&m_prompts);
        platform::calc::CalcOptions options;
        options.officeProgram = m_dir.filePath(QStringLiteral("no-office/soffice"));
        platform::calc::install(options);
        datafiles::CreateDataFolders();
        const char* kinds[] = {"Items/g%1.QVI", "Contacts/c%1.QVC", "Transactions/t%1.QVT", "Payments/p%1.QVP"};
        for (const char* kind : kinds)
            for (int n = 0; n < 250; ++n)
                writeFile(local() + QLatin1Char('/') + QString::fromLatin1(kind).arg(n), QByteArray(600, 'x'));
        datafiles::SettingsStore host;
        host.setNetworkPathTest([](const QString&) { return true; });
        host.CompanyName = QStringLiteral("Kos Joinery Ltd");
        host.OptionHost = true;
        host.MyHostName = share() + QStringLiteral("Kos.QVNET");
        host.MyHostSystem = share();
        QDir().mkpath(share());
        if (!shell::HostTreeCopy::copy(local(), data(), nullptr) || !datafiles::WriteHostFile(host)
            || !datafiles::SaveSettingsFile(host))
            std::abort();
        if (!QDir().rename(share() + QStringLiteral("QVNET"), m_clean))
            std::abort();
        // The files the other user links to, outside the share.
        for (int n = 0; n * LinksPerFile < LaidNames * 4; ++n)
            writeFile(theirs(n), "laid by another user of the share");
    }
    ~HostWorld()
    {
        platform::setPrompts(nullptr);
        platform::setProgramFolder(QString());
    }

    QString local() const { return m_program + QStringLiteral("/System/RAzar"); }
    QString share() const { return m_dir.filePath(QStringLiteral("share/")); }
    QString data() const { return share() + QStringLiteral("QVNET/RAzar"); }
    QString theirs(int n) const { return m_dir.filePath(QStringLiteral("theirs/%1").arg(n)); }

    // The share's data folder as the host's copy left it, nothing else beside.
    void layOutClean() const
    {
        const QString laid = share() + QStringLiteral("QVNET");
        if (QFileInfo::exists(laid) && !QDir(laid).removeRecursively())
            std::abort();
        if (!run(QStringLiteral("cp"), {QStringLiteral("-al"), m_clean, laid}))
            std::abort();
    }

    // `count` names in the folder below the share, each a hard link to one of the other user's
    // files; `stale` names them as the program's temporary files and makes them older than any
    // live writer's.
    void layNames(const QString& folder, int count, bool stale, int firstFile = 0) const
    {
        QDir().mkpath(folder);
        for (int n = 0; n < count; ++n) {
            const QString to = theirs(firstFile + n / LinksPerFile);
            if (n % LinksPerFile == 0 && stale) {
                const timespec when{std::time(nullptr) - 3 * 24 * 3600, 0};
                const timespec times[2] = {when, when};
                ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
            }
            const QByteArray name = stale ? ".c" + QByteArray::number(n) + ".QVC.~" + QByteArray::number(n % 4096, 16)
                                          : "note " + QByteArray::number(n);
            if (::link(QFile::encodeName(to).constData(), QFile::encodeName(folder + QLatin1Char('/')).append(name).constData()) != 0)
                std::abort();
        }
    }

    // Ten work folders of dead copies beside the data folder, each an old tree of names and no
    // record.
    void layDeadTrees() const
    {
        for (int t = 0; t < DeadTrees; ++t)
            layNames(share() + QStringLiteral("QVNET/.RAzar.~dead%1/old/Contacts").arg(t), NamesPerDeadTree, false,
                     t * ((NamesPerDeadTree + LinksPerFile - 1) / LinksPerFile));
    }

    // The names still in the work folders of dead copies.
    qint64 namesInDeadTrees() const
    {
        qint64 names = 0;
        QDirIterator it(share() + QStringLiteral("QVNET"), {QStringLiteral(".RAzar.~*")},
                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            QDirIterator files(it.next(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                files.next();
                ++names;
            }
        }
        return names;
    }

    // One start of the program as the host, timed to the end of its start (its window shown).
    bool start() const
    {
        shell::Program program([] {});
        program.store().setNetworkPathTest([](const QString&) { return true; });
        program.start();
        return program.started() && program.store().OptionHost.value();
    }

private:
    QTemporaryDir m_dir;
    QString m_program = m_dir.filePath(QStringLiteral("program"));
    QString m_clean = m_dir.filePath(QStringLiteral("clean"));
    QuietPrompts m_prompts;
};

HostWorld& world()
{
    static HostWorld w;
    return w;
}

// Times `operation` over the share with the names laid (ours), and over the clean share
// (the baseline), by turns; laying the share out is not timed.
void besideTheCleanShare(benchmark::State& state, const std::function<void()>& layNames,
                         const std::function<bool()>& operation, double* peakMb = nullptr)
{
    BesideBaseline figures;
    const auto timed = [&operation]() -> double {
        QElapsedTimer clock;
        clock.start();
        return operation() ? double(clock.nsecsElapsed()) / 1e6 : -1;
    };
    for (auto _ : state) {
        // What laying out wrote is on the disk before each run, so that no run waits for it.
        world().layOutClean();
        ::sync();
        const double clean = timed();
        world().layOutClean();
        layNames();
        ::sync();
        PeakProbe probe;
        probe.start();
        const double laid = timed();
        if (peakMb)
            *peakMb = std::max(*peakMb, probe.growth() / (1024.0 * 1024.0));
        if (clean < 0 || laid < 0) {
            state.SkipWithError("the operation failed");
            break;
        }
        figures.add(state, clean, laid);
    }
    figures.report(state);
}

// Over names of no file the program keeps (0), or temporary files of its naming left long ago (1).
void staleOrNot(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("stale")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
}

void BM_StartBesideACleanShare(benchmark::State& state)
{
    const bool stale = state.range(0) != 0;
    besideTheCleanShare(
        state, [stale] { world().layNames(world().data() + QStringLiteral("/Contacts"), LaidNames, stale); },
        [] { return world().start(); });
    state.counters["names"] = LaidNames;
}
BENCHMARK(BM_StartBesideACleanShare)->Apply(staleOrNot);

void BM_HostCopyBesideACleanShare(benchmark::State& state)
{
    const bool stale = state.range(0) != 0;
    double peak = 0;
    besideTheCleanShare(
        state, [stale] { world().layNames(world().data() + QStringLiteral("/Contacts"), LaidNames, stale); },
        [] { return bool(shell::HostTreeCopy::copy(world().local(), world().data(), nullptr)); }, &peak);
    state.counters["names"] = LaidNames;
    state.counters["peak_mb"] = peak;
}
BENCHMARK(BM_HostCopyBesideACleanShare)->Apply(staleOrNot);

void BM_LockTakeAfterTenDeadTreesBesideNone(benchmark::State& state)
{
    qint64 left = 0;
    besideTheCleanShare(
        state, [] { world().layDeadTrees(); },
        [&left] {
            datafiles::PostingLock lock(world().data());
            const bool taken = lock.acquire() == datafiles::PostingLock::Status::Held;
            lock.release();
            left = world().namesInDeadTrees();
            return taken;
        });
    state.counters["names"] = DeadTrees * NamesPerDeadTree;
    state.counters["names_left"] = double(left);
}
BENCHMARK(BM_LockTakeAfterTenDeadTreesBesideNone)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace
