// Creating a host copies this machine's data tree into the shared folder. On a generated
// tree of 5,000 small documents in 50 folders and four files of 64 MiB:
// - BM_HostCopyBesideCpAndSync: the copy as host creation runs it (into a staging folder,
//   made durable once, then put in place by a rename), beside `cp -r` of the same tree
//   followed by `sync -f` of its copy, in every iteration; ratio is ours over theirs.
// - BM_HostCopyAgainBesideCpAndSync: the same copy again over the share it made before, as a
//   host that takes its own host over does (the share's files linked, every one replaced,
//   and the share looked at for what others wrote meanwhile), beside `cp -r` of the tree
//   over its earlier copy followed by `sync -f`.
// - BM_HostCopyWithASparseFileBesideWithout: the copy as host creation runs it, of that tree
//   with one sparse file more (4 bytes laid out to the size given, in MiB, at a company file's
//   name or an item group's), beside the copy of the same tree without it, by turns; ratio is
//   ours over that. A file beyond its kind's bound (a company file's 192 MiB, any document's
//   561 MiB) is left as found and told, none of it read; one within it is copied with its holes
//   kept. written_mb is what the copy wrote to the disk at that file's name.
// - BM_HostTreeCopyWindowPause: the copy as host creation runs it, on its worker thread
//   while the window shows its progress; the counter longest_pause_ms is the longest time the
//   window's event loop did not turn during the copy (what the user would feel as a frozen
//   window), beside copy_ms, the whole copy, which is the pause the window would suffer if
//   the copy ran on its own thread.
// - BM_LockTakeAfterADeadCopyBesideOneOf1000: the taking (and letting go) of the posting lock
//   of a host's data folder beside which a copy of the tree died right after its exchange,
//   leaving its old tree (500 files in 10 folders) and its record of what it saw and placed,
//   here padded to the number of entries given (400,000 is the most a copy may write; 10^6 of
//   32 MB and 4 x 10^6 of 134 MB are records no copy writes, as another user of the share can
//   lay one). Beside it, by turns, the same with the record as the copy wrote it, of about
//   1,000 entries; ratio is ours over that. peak_mb is the most memory a taking of ours held
//   beyond what the process held before it, in any iteration.
// - BM_LockTakeAfterTenDeadCopiesBesideOne: the taking (and letting go) of that lock beside
//   which another user of the share laid ten work folders of dead copies, as cheaply as they
//   can be laid: one folder with a tree folder in it and one link each, to one record near
//   the most a copy may write (399,999 entries, near 32 MiB). Beside it, by turns, the same
//   with one such work folder; ratio is ten over one. What one taking leaves is cleared
//   before the next.

#include "benchfixtures.h"
#include "besidebaseline.h"
#include "peakprobe.h"
#include "datafiles/postinglock.h"
#include "datafiles/stagedtreecopy.h"
#include "shell/hosttreecopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Folders = 50;
constexpr int FilesPerFolder = 100; // 5,000 files
constexpr int Files = Folders * FilesPerFolder;
constexpr int BigFiles = 4;
constexpr int BigFileBytes = 64 << 20;

struct Tree {
    QTemporaryDir dir;
    QString root;
    Tree()
    {
        root = dir.path() + QStringLiteral("/RAzar");
        const QByteArray base = QFile::encodeName(root);
        ::mkdir(base.constData(), 0755);
        const QByteArray content(600, 'x');
        for (int f = 0; f < Folders; ++f) {
            const QByteArray folder = base + "/folder" + QByteArray::number(f);
            ::mkdir(folder.constData(), 0755);
            for (int i = 0; i < FilesPerFolder; ++i) {
                const QByteArray name = folder + "/document" + QByteArray::number(i) + ".QVT";
                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    (void)!::write(fd, content.constData(), size_t(content.size()));
                    ::close(fd);
                }
            }
        }
        const QByteArray block(1 << 20, '\x5a');
        for (int b = 0; b < BigFiles; ++b) {
            const QByteArray name = base + "/folder" + QByteArray::number(b) + "/archive" + QByteArray::number(b) + ".QVT";
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            for (int written = 0; written < BigFileBytes; written += block.size())
                (void)!::write(fd, block.constData(), size_t(block.size()));
            ::close(fd);
        }
    }
};

Tree& tree()
{
    static Tree t;
    return t;
}

// Runs a program and tells whether it ended well.
bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// Where one turn copies: `cp -r` from cpFrom to theirs, our copy of the tree to ours.
struct Turn {
    QString cpFrom;
    QString theirs;
    QString ours;
};

// Times `cp -r` followed by `sync -f` of its copy, and our copy, by turns.
void besideCpAndSync(benchmark::State& state, const std::function<Turn()>& nextTurn)
{
    BesideBaseline figures;
    for (auto _ : state) {
        const Turn turn = nextTurn();
        platform::FileResult result{true, QString()};
        const bool ok = figures.turn(
            state,
            [&] {
                return run(QStringLiteral("cp"), {QStringLiteral("-r"), turn.cpFrom, turn.theirs})
                    && run(QStringLiteral("sync"), {QStringLiteral("-f"), turn.theirs});
            },
            [&] {
                result = shell::HostTreeCopy::copy(tree().root, turn.ours, nullptr);
                return bool(result);
            });
        if (!ok) {
            state.SkipWithError(result ? "cp or sync failed" : result.error.toUtf8().constData());
            break;
        }
    }
    figures.report(state);
    state.counters["files"] = Files + BigFiles;
}

void BM_HostCopyBesideCpAndSync(benchmark::State& state)
{
    std::optional<QTemporaryDir> target;
    besideCpAndSync(state, [&] {
        target.emplace();
        return Turn{tree().root, target->path() + QStringLiteral("/cp"), target->path() + QStringLiteral("/QVNET/RAzar")};
    });
}
BENCHMARK(BM_HostCopyBesideCpAndSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_HostCopyAgainBesideCpAndSync(benchmark::State& state)
{
    QTemporaryDir target;
    const Turn again{tree().root + QStringLiteral("/."), target.path() + QStringLiteral("/cp"),
                     target.path() + QStringLiteral("/QVNET/RAzar")};
    if (!run(QStringLiteral("cp"), {QStringLiteral("-r"), tree().root, again.theirs})
        || !shell::HostTreeCopy::copy(tree().root, again.ours, nullptr)) {
        state.SkipWithError("the first copy failed");
        return;
    }
    besideCpAndSync(state, [&] { return again; });
}
BENCHMARK(BM_HostCopyAgainBesideCpAndSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The tree with one sparse file more: its files linked, so that both copies read the same.
QString treeWithASparseFile(qint64 megabytes, const QString& name)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> made;
    const QString key = QString::number(megabytes) + name;
    auto& dir = made[key];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString root = dir->path() + QStringLiteral("/RAzar");
        QFile sparse(root + name);
        if (!run(QStringLiteral("cp"), {QStringLiteral("-al"), tree().root, root}) || !sparse.open(QIODevice::WriteOnly)
            || sparse.write("head") != 4 || !sparse.resize(megabytes << 20))
            std::abort();
    }
    return dir->path() + QStringLiteral("/RAzar");
}

void BM_HostCopyWithASparseFileBesideWithout(benchmark::State& state)
{
    const QString name = state.range(1) == 0 ? QStringLiteral("/folder0/Sparse.QVC") : QStringLiteral("/folder0/Sparse.QVI");
    const QString with = treeWithASparseFile(state.range(0), name);
    QuietPrompts prompts; // the file left as found is told, answered at once
    platform::setPrompts(&prompts);
    BesideBaseline figures;
    double written = 0;
    for (auto _ : state) {
        QTemporaryDir target;
        const QString theirs = target.path() + QStringLiteral("/without/QVNET/RAzar");
        const QString ours = target.path() + QStringLiteral("/with/QVNET/RAzar");
        platform::FileResult result{true, QString()};
        const bool ok = figures.turn(
            state, [&] { return bool(shell::HostTreeCopy::copy(tree().root, theirs, nullptr)); },
            [&] {
                result = shell::HostTreeCopy::copy(with, ours, nullptr);
                return bool(result);
            });
        if (!ok) {
            state.SkipWithError(result ? "the copy without it failed" : result.error.toUtf8().constData());
            break;
        }
        struct stat copied {};
        written = ::stat(QFile::encodeName(ours + name).constData(), &copied) == 0
            ? double(copied.st_blocks) * 512 / (1024.0 * 1024.0) : 0;
    }
    platform::setPrompts(nullptr);
    figures.report(state);
    state.counters["written_mb"] = written;
}
BENCHMARK(BM_HostCopyWithASparseFileBesideWithout)
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->Args({192, 0})
    ->Args({561, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

void BM_HostTreeCopyWindowPause(benchmark::State& state)
{
    const QString source = tree().root;
    double longest = 0;
    double whole = 0;
    for (auto _ : state) {
        QTemporaryDir target;
        // A timer of the window's event loop: the gap between its turns is how long the
        // window could not answer.
        QElapsedTimer sinceTurn;
        double longestHere = 0;
        QTimer turn;
        turn.setInterval(5);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            longestHere = std::max(longestHere, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        turn.start();
        sinceTurn.start();
        QElapsedTimer copying;
        copying.start();
        const platform::FileResult result =
            shell::HostTreeCopy::copy(source, target.path() + QStringLiteral("/QVNET/RAzar"), nullptr);
        whole += double(copying.nsecsElapsed()) / 1e6;
        turn.stop();
        if (!result)
            state.SkipWithError(result.error.toUtf8().constData());
        longest = std::max(longest, longestHere);
    }
    state.counters["longest_pause_ms"] = longest;
    state.counters["copy_ms"] = whole / double(state.iterations());
}
BENCHMARK(BM_HostTreeCopyWindowPause)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What a copy that died right after its exchange leaves beside a host's data folder: its work
// folder, with its old tree and its record, kept aside here and laid out again, its files
// linked, before each taking of the lock.
struct DeadCopy {
    QTemporaryDir dir;
    QString data = dir.path() + QStringLiteral("/share/QVNET/RAzar");
    QString left = dir.path() + QStringLiteral("/left"); // the work folder as the copy left it
    qint64 recordEntries = 0;

    DeadCopy()
    {
        const QString local = dir.path() + QStringLiteral("/local");
        for (int f = 0; f < 10; ++f) {
            QDir().mkpath(data + QStringLiteral("/folder%1").arg(f));
            QDir().mkpath(local + QStringLiteral("/folder%1").arg(f));
            for (int i = 0; i < 50; ++i) {
                const QString name = QStringLiteral("/folder%1/document%2.QVT").arg(f).arg(i);
                writeFile(data + name, "the host's earlier copy");
                writeFile(local + name, "the host's own");
            }
        }
        // The copy loses its lock right after its exchange: its old tree and its record stay.
        int looks = 0;
        datafiles::TreeCopyOptions options;
        options.share = dir.path() + QStringLiteral("/share");
        options.refusedBeforeExchange = [&looks]() -> std::optional<QString> {
            if (looks++ == 0)
                return std::nullopt;
            return QStringLiteral("the posting lock was lost");
        };
        (void)datafiles::StagedTreeCopy::copy(local, data, options);
        const QStringList work = QDir(dir.path() + QStringLiteral("/share/QVNET"))
                                     .entryList({QStringLiteral(".RAzar.~*")}, QDir::Dirs | QDir::Hidden);
        if (work.size() != 1 || !QDir().rename(dir.path() + QStringLiteral("/share/QVNET/") + work.first(), left))
            std::abort();
        QFile record(left + QStringLiteral("/seen"));
        if (!record.open(QIODevice::ReadOnly))
            std::abort();
        recordEntries = record.readAll().count('\n') - 2;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    // A record of `entries` entries in all: the copy's own, and lines of files seen beside them
    // as another user of the share would add them, about as long as the copy's own.
    QString paddedRecord(qint64 entries) const
    {
        const QString path = dir.path() + QStringLiteral("/record-%1").arg(entries);
        if (QFileInfo::exists(path))
            return path;
        QFile own(left + QStringLiteral("/seen"));
        QFile padded(path);
        if (!own.open(QIODevice::ReadOnly) || !padded.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray bytes = own.readAll();
        bytes.chop(4); // "end\n"
        padded.write(bytes);
        for (qint64 n = recordEntries; n < entries; ++n)
            padded.write("s f 1 1 1 pad/" + QByteArray::number(n).rightJustified(17, '0') + '\n');
        padded.write("end\n");
        return path;
    }

    // The work folder laid out beside the data folder again, with the record given.
    void layOut(const QString& record) const
    {
        const QString work = dir.path() + QStringLiteral("/share/QVNET/.RAzar.~dead");
        const QByteArray seen = QFile::encodeName(work + QStringLiteral("/seen"));
        if (!run(QStringLiteral("cp"), {QStringLiteral("-al"), left, work}) || ::unlink(seen.constData()) != 0
            || ::link(QFile::encodeName(record).constData(), seen.constData()) != 0)
            std::abort();
    }

    // What settling kept beside the data folder goes before the next taking.
    void clearKept() const
    {
        QDir share(dir.path() + QStringLiteral("/share/QVNET"));
        for (const QString& name : share.entryList({QStringLiteral("RAzar kept *")}, QDir::Dirs))
            QDir(share.filePath(name)).removeRecursively();
    }

    // A record of 399,999 entries, each line as long as makes it about as large as a record
    // may be: the most a copy may write, less one entry.
    QString nearLimitRecord() const
    {
        const QString path = dir.path() + QStringLiteral("/record-near-limit");
        if (QFileInfo::exists(path))
            return path;
        constexpr qint64 Entries = datafiles::StagedTreeCopy::MaxRecordEntries - 1;
        const qint64 line = (datafiles::StagedTreeCopy::MaxRecordBytes - 1024) / Entries;
        QFile padded(path);
        if (!padded.open(QIODevice::WriteOnly))
            std::abort();
        padded.write("Quorvane staged copy 1\n");
        const QByteArray start = "s f 1 1 1 pad/";
        for (qint64 n = 0; n < Entries; ++n)
            padded.write(start + QByteArray::number(n).rightJustified(int(line - start.size() - 1), '0') + '\n');
        padded.write("end\n");
        return path;
    }

    // Work folders of dead copies as another user of the share lays them: a folder with a tree
    // folder in it, and the record linked into it.
    void layWorkFolders(const QString& record, int count) const
    {
        for (int n = 0; n < count; ++n) {
            const QString work = dir.path() + QStringLiteral("/share/QVNET/.RAzar.~dead%1").arg(n);
            const QByteArray seen = QFile::encodeName(work + QStringLiteral("/seen"));
            if (!QDir().mkpath(work + QStringLiteral("/tree"))
                || ::link(QFile::encodeName(record).constData(), seen.constData()) != 0)
                std::abort();
        }
    }

    // Whatever a taking left beside the data folder (work folders left for a later taking,
    // kept folders) goes before the next.
    void clearBeside() const
    {
        clearKept();
        QDir share(dir.path() + QStringLiteral("/share/QVNET"));
        for (const QString& name : share.entryList({QStringLiteral(".RAzar.~*")}, QDir::Dirs | QDir::Hidden))
            QDir(share.filePath(name)).removeRecursively();
    }

    // One taking and letting go of the lock: its time in milliseconds (negative when it was
    // not taken) and the most memory it held beyond what the process held before, in MB.
    std::pair<double, double> takeLock() const
    {
        PeakProbe probe;
        probe.start();
        QElapsedTimer clock;
        clock.start();
        datafiles::PostingLock lock(data);
        const bool taken = lock.acquire() == datafiles::PostingLock::Status::Held;
        lock.release();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return {taken ? ms : -1, probe.growth() / (1024.0 * 1024.0)};
    }

    // One taking and letting go of the lock, timed alone: its time in milliseconds (negative
    // when it was not taken). Nothing is given back to the system before it, as a program that
    // takes the lock again and again gives nothing back on purpose.
    double timeLockTake() const
    {
        QElapsedTimer clock;
        clock.start();
        datafiles::PostingLock lock(data);
        const bool taken = lock.acquire() == datafiles::PostingLock::Status::Held;
        lock.release();
        return taken ? double(clock.nsecsElapsed()) / 1e6 : -1;
    }
};

void BM_LockTakeAfterADeadCopyBesideOneOf1000(benchmark::State& state)
{
    static DeadCopy dead;
    const QString own = dead.paddedRecord(dead.recordEntries);
    const QString padded = dead.paddedRecord(state.range(0));
    std::vector<double> ours, baseline;
    double peak = 0, baselinePeak = 0;
    for (auto _ : state) {
        dead.layOut(own);
        const auto [baselineMs, baselineMb] = dead.takeLock();
        dead.layOut(padded);
        const auto [ms, mb] = dead.takeLock();
        dead.clearKept();
        if (ms < 0 || baselineMs < 0) {
            state.SkipWithError("the posting lock was not taken");
            break;
        }
        ours.push_back(ms);
        baseline.push_back(baselineMs);
        peak = std::max(peak, mb);
        baselinePeak = std::max(baselinePeak, baselineMb);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(baseline) > 0 ? median(ours) / median(baseline) : 0;
    state.counters["peak_mb"] = peak;
    state.counters["baseline_peak_mb"] = baselinePeak;
    state.counters["baseline_entries"] = double(dead.recordEntries);
}
BENCHMARK(BM_LockTakeAfterADeadCopyBesideOneOf1000)
    ->Arg(datafiles::StagedTreeCopy::MaxRecordEntries)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

void BM_LockTakeAfterTenDeadCopiesBesideOne(benchmark::State& state)
{
    static DeadCopy dead;
    const QString record = dead.nearLimitRecord();
    std::vector<double> ours, baseline;
    for (auto _ : state) {
        dead.clearBeside();
        dead.layWorkFolders(record, 1);
        const double oneMs = dead.timeLockTake();
        dead.clearBeside();
        dead.layWorkFolders(record, 10);
        const double tenMs = dead.timeLockTake();
        dead.clearBeside();
        if (oneMs < 0 || tenMs < 0) {
            state.SkipWithError("the posting lock was not taken");
            break;
        }
        ours.push_back(tenMs);
        baseline.push_back(oneMs);
        state.SetIterationTime(tenMs / 1000.0);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(baseline) > 0 ? median(ours) / median(baseline) : 0;
    state.counters["record_mb"] = double(QFileInfo(record).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LockTakeAfterTenDeadCopiesBesideOne)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
