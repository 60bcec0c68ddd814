// Anybody who can write to a shared folder can lay a file of 256 MiB at the name of a file that
// every computer reads (a sparse one: it takes no room on the disk). Each reader here reads such
// a file beside the same file as the program writes it, by turns, through the share's handle as
// the program does:
// - BM_ReadAt256MiBBesideANormalOne/<kind>: 0 the posting lock (taken by a posting that waits
//   50 ms; beside another computer's live lock), 1 a payment lock (its holder read), 2 the note
//   beside a payment lock and 3 an earlier version's note (both looked at for an ended copy), 4 a
//   transaction header (loaded as the transactions window opens it), 5 a payment file (opened),
//   6 the host file (read as a posting reads it), 7 a contact company file (opened for a
//   posting; the normal one holds 1,000 contacts), 8 an edit lock (its holder read), 9 a
//   document opened in a window (the company file, its rows followed by 256 MiB of zero bytes,
//   which make one line). ours_ms and baseline_ms are the medians of a read of the large file
//   and of the normal one, ratio ours over baseline; peak_mb and baseline_peak_mb the most
//   memory one read held beyond what the process held before it.
// - BM_PostingOnAMillionContacts: one posting of a transaction between two contacts of company
//   files of a million contacts each (file_mb each): posting_ms its median time, peak_mb the
//   most memory it held beyond what the process held before it.

#include "benchfixtures.h"
#include "besidebaseline.h"
#include "peakprobe.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/linefilereader.h"
#include "datafiles/linefilewriter.h"
#include "datafiles/paymentfile.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/transactionheaderfile.h"
#include "grid/documents/gridfile.h"
#include "grid/documents/listdocument.h"
#include "grid/documents/listfilereader.h"
#include "grid/gridcore.h"
#include "platform/confinedfolder.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "posting/companyfile.h"
#include "posting/transactionposting.h"
#include "services/editlockfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 Huge = qint64(256) << 20;

bool writeCompany(const QString& path, const QString& prefix, int contacts)
{
    grid::GridCore core;
    fillCompany(core, prefix, contacts);
    return grid::GridFile(core).SaveFileAs(path, true).ok;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file's copy at `large`, made 256 MiB long in place, as `truncate -s 256M` leaves it.
bool stretchedCopy(const QString& path, const QString& large)
{
    QFile::remove(large);
    if (!QFile::copy(path, large))
        return false;
    QFile file(large);
    return file.open(QIODevice::ReadWrite) && file.resize(Huge);
}

// An ended process of this computer, for a payment lock's note.
qint64 endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// The share, with one folder of each kind of file for the normal files and one for the large.
struct Share {
    QTemporaryDir dir;
    QString program, root;
    datafiles::SettingsStore store;
    QuietPrompts prompts; // the large files are told as damaged, answered at once
    int owner = 0;

    Share()
    {
        program = dir.filePath(QStringLiteral("program"));
        root = dir.filePath(QStringLiteral("share")) + QLatin1Char('/');
        platform::setProgramFolder(program);
        datafiles::CreateDataFolders();
        platform::setPrompts(&prompts);
        for (const char* side : {"normal", "large"})
            for (const char* kind : {"Transactions", "Contacts", "Payments"})
                QDir().mkpath(root + side + "/QVNET/RAzar/" + kind);
        platform::addSharedFolders({root}, &owner);
        datafiles::PostingLock::setTiming({50, 3600 * 1000, 2000, 0});
        if (!make())
            std::abort();
    }
    ~Share()
    {
        platform::dropSharedFolders(&owner);
        platform::setPrompts(nullptr);
        datafiles::PostingLock::setTiming({});
    }

    QString in(const char* side, const QString& below) const { return root + side + "/QVNET/RAzar/" + below; }
    QString lockFolder(const char* side) const { return in(side, QString()); }
    QString header(const char* side, int n) const { return in(side, QStringLiteral("Transactions/%1.QVTH").arg(n)); }
    QString company(const char* side) const { return in(side, QStringLiteral("Contacts/Bank.QVC")); }
    QString payment(const char* side) const { return in(side, QStringLiteral("Payments/8.QVP")); }
    QString hostFile(const char* side) const { return root + side + QStringLiteral("/Firma.QVNET"); }

    bool make()
    {
        // The posting lock of another computer, alive for as long as this runs.
        datafiles::LockHolder other;
        other.computer = QStringLiteral("Other");
        other.user = QStringLiteral("bob");
        other.boot = QStringLiteral("another boot");
        other.token = QStringLiteral("0123456789abcdef");
        if (!writeBytes(lockFolder("normal") + datafiles::PostingLock::fileName(), datafiles::PostingLock::encode(other, 7))
            || !stretchedCopy(lockFolder("normal") + datafiles::PostingLock::fileName(),
                              lockFolder("large") + datafiles::PostingLock::fileName()))
            return false;
        // Headers 1 to 3 with their payment locks: another's, and this user's of an ended copy with
        // its note and with an earlier version's note.
        datafiles::TransactionHeader h;
        h.TransactionNumber.Caption = QStringLiteral("41");
        h.Value.Caption = QStringLiteral("500");
        h.FromMyCompany = {QStringLiteral("Firma"), true};
        h.tocompany = {company("normal"), true};
        h.tocontact = {QStringLiteral("Customer contact 5"), true};
        h.tocompanyiselected.Caption = QStringLiteral("5");
        datafiles::LockHolder ended = datafiles::PostingLock::self();
        ended.token = datafiles::PostingLock::machineId();
        ended.process = endedProcess();
        ended.started = 0;
        for (const char* side : {"normal", "large"}) {
            for (int n = 1; n <= 3; ++n)
                if (!datafiles::SaveTransactionHeader(header(side, n), h))
                    return false;
            if (!writeBytes(datafiles::PaymentLockFile::pathFor(header(side, 1)), "bob")
                || !writeBytes(datafiles::PaymentLockFile::pathFor(header(side, 2)), "tester")
                || !datafiles::PaymentLockFile::writeNote(header(side, 2), ended)
                || !writeBytes(datafiles::PaymentLockFile::pathFor(header(side, 3)), "tester")
                || !writeBytes(datafiles::PaymentLockFile::pathFor(header(side, 3)) + QStringLiteral(".owner"),
                               datafiles::PostingLock::encode(ended, 0)))
                return false;
        }
        struct stat made {};
        const QString largeLock2 = datafiles::PaymentLockFile::pathFor(header("large", 2));
        if (::stat(QFile::encodeName(largeLock2).constData(), &made) != 0)
            return false;
        const QString note = datafiles::PaymentLockFile::notePathFor(header("large", 2), quint64(made.st_ino));
        const QString normalNote = [&] {
            struct stat normal {};
            ::stat(QFile::encodeName(datafiles::PaymentLockFile::pathFor(header("normal", 2))).constData(), &normal);
            return datafiles::PaymentLockFile::notePathFor(header("normal", 2), quint64(normal.st_ino));
        }();
        datafiles::PaymentRecord record;
        record.TransactionNumber.Caption = QStringLiteral("41");
        record.setPaymentValueText(QStringLiteral("100"));
        record.Note.Text = QStringLiteral("paid in cash");
        datafiles::LineFileWriter host(datafiles::LastLineEnd::Written);
        host.add(datafiles::HostMarker);
        for (int n = 2; n <= datafiles::HostFileLines; ++n)
            host.add(n == 2 ? QStringLiteral("1000") : QStringLiteral("value %1").arg(n));
        if (!datafiles::SavePaymentFile(payment("normal"), record) || !host.writeTo(hostFile("normal"))
            || !writeCompany(company("normal"), QStringLiteral("Customer"), 1000)
            || !writeBytes(company("normal") + QStringLiteral(".tmp"), "PC-OTHER"))
            return false;
        return stretchedCopy(datafiles::PaymentLockFile::pathFor(header("normal", 1)),
                             datafiles::PaymentLockFile::pathFor(header("large", 1)))
            && stretchedCopy(normalNote, note)
            && stretchedCopy(datafiles::PaymentLockFile::pathFor(header("normal", 3)) + QStringLiteral(".owner"),
                             datafiles::PaymentLockFile::pathFor(header("large", 3)) + QStringLiteral(".owner"))
            && stretchedCopy(header("normal", 1), header("large", 1))
            && stretchedCopy(payment("normal"), payment("large"))
            && stretchedCopy(hostFile("normal"), hostFile("large"))
            && stretchedCopy(company("normal"), company("large"))
            && stretchedCopy(company("normal") + QStringLiteral(".tmp"), company("large") + QStringLiteral(".tmp"));
    }

    // The read of kind `kind` on one side; false when it did not run as it should.
    bool read(int kind, const char* side)
    {
        const bool large = QLatin1String(side) == QLatin1String("large");
        switch (kind) {
        case 0: {
            datafiles::PostingLock lock(lockFolder(side));
            lock.setCompletes(false);
            const datafiles::PostingLock::Status status = lock.acquire();
            return status == (large ? datafiles::PostingLock::Status::Failed : datafiles::PostingLock::Status::Busy);
        }
        case 1:
            return datafiles::PaymentLockFile::holder(header(side, 1)) == (large ? QString() : QStringLiteral("bob"));
        case 2:
        case 3:
            return datafiles::PaymentLockFile::isLeftByEndedProcess(header(side, kind), QStringLiteral("tester")) != large;
        case 4: {
            datafiles::TransactionHeader h;
            return (datafiles::LoadTransactionHeader(header(side, 1), h) == datafiles::LineFileReader::Status::Accepted)
                != large;
        }
        case 5: {
            datafiles::PaymentRecord record;
            return (datafiles::LoadPaymentFile(payment(side), record) == datafiles::LineFileReader::Status::Accepted)
                != large;
        }
        case 6: {
            const auto isHostFile = [](const QStringList& lines) { return lines.value(0) == datafiles::HostMarker; };
            return (datafiles::LineFileReader::read(hostFile(side), datafiles::HostFileMaxBytes, isHostFile,
                                                    datafiles::LineFileReader::PlainFiles::Refused)
                        .status
                    == datafiles::LineFileReader::Status::Accepted)
                != large;
        }
        case 7: {
            posting::CompanyFile file;
            return file.open(company(side)).ok != large;
        }
        case 8:
            return services::EditLockFile::holderOf(company(side)) == (large ? QString() : QStringLiteral("PC-OTHER"));
        case 9: {
            grid::ListDocument document;
            return grid::ListFileReader::readFile(company(side), document).ok != large;
        }
        }
        return false;
    }
};

Share& share()
{
    static Share made;
    return made;
}

// One read, timed, and the most memory it held beyond what the process held before it.
struct Measured {
    double ms = -1;
    double mb = 0;
};

Measured measure(const std::function<bool()>& read)
{
    PeakProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    const bool ok = read();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return {ok ? ms : -1, probe.growth() / (1024.0 * 1024.0)};
}

void BM_ReadAt256MiBBesideANormalOne(benchmark::State& state)
{
    Share& s = share();
    const int kind = int(state.range(0));
    std::vector<double> ours, baseline;
    double peak = 0, baselinePeak = 0;
    for (auto _ : state) {
        const Measured normal = measure([&] { return s.read(kind, "normal"); });
        const Measured large = measure([&] { return s.read(kind, "large"); });
        if (normal.ms < 0 || large.ms < 0) {
            state.SkipWithError("a read did not go as it should");
            break;
        }
        baseline.push_back(normal.ms);
        ours.push_back(large.ms);
        baselinePeak = std::max(baselinePeak, normal.mb);
        peak = std::max(peak, large.mb);
        state.SetIterationTime(large.ms / 1000.0);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(baseline) > 0 ? median(ours) / median(baseline) : 0;
    state.counters["peak_mb"] = peak;
    state.counters["baseline_peak_mb"] = baselinePeak;
}
BENCHMARK(BM_ReadAt256MiBBesideANormalOne)
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

// Two company files of a million contacts, and a transaction between two of their contacts
// that rises by 1 at every save.
struct MillionContacts {
    static constexpr int Contacts = 1000000;
    static constexpr int PartyRow = Contacts / 2;
    QTemporaryDir dir;
    datafiles::SettingsStore store;
    QString from, to, transaction;
    QByteArray lineItems;
    int posted = 0;

    MillionContacts()
    {
        platform::setProgramFolder(dir.path());
        datafiles::CreateDataFolders();
        store.CompanyName = QStringLiteral("Firma");
        const QString contacts = datafiles::programPath(QStringLiteral("System/RAzar/Contacts/"));
        from = contacts + QStringLiteral("Suppliers.QVC");
        to = contacts + QStringLiteral("Customers.QVC");
        transaction = datafiles::programPath(QStringLiteral("System/RAzar/Transactions/1.QVT"));
        grid::GridCore items;
        items.setColumnCaption(1, QStringLiteral("Item"));
        items.resetRows(1);
        items.setCellText(1, 1, QStringLiteral("Item 1"));
        lineItems = grid::GridFile(items).SaveFileBytes(transaction, true);
        if (!datafiles::SaveSettingsFile(store) || !writeCompany(from, QStringLiteral("Supplier"), Contacts)
            || !writeCompany(to, QStringLiteral("Customer"), Contacts))
            std::abort();
    }

    bool postOnce()
    {
        posting::TransactionPosting posting(store);
        const posting::TransactionResult result = posting.post(
            {posting::SaveKind::Save, oneMoreUnit(from, to, PartyRow, posted), transaction, lineItems});
        if (result.outcome != posting::Outcome::Posted)
            return false;
        ++posted;
        return true;
    }
};

void BM_PostingOnAMillionContacts(benchmark::State& state)
{
    static MillionContacts m;
    std::vector<double> times;
    double peak = 0;
    for (auto _ : state) {
        const Measured posting = measure([] { return m.postOnce(); });
        if (posting.ms < 0) {
            state.SkipWithError("the posting was not made");
            break;
        }
        times.push_back(posting.ms);
        peak = std::max(peak, posting.mb);
        state.SetIterationTime(posting.ms / 1000.0);
    }
    state.counters["posting_ms"] = median(times);
    state.counters["peak_mb"] = peak;
    state.counters["file_mb"] = double(QFileInfo(m.from).size()) / (1024.0 * 1024.0);
    state.counters["bound_mb"] = double(posting::CompanyFile::MaxBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PostingOnAMillionContacts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
