#include "datafiles/treesettler.h"

#include "platform/shownname.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace datafiles::treecopy {

using platform::ConfinedFolder;
using platform::FileHandle;
using platform::FolderEntry;

namespace {

// Keeps a tree of a work folder whole, as it is, beside the destination: at the name `kept`
// (below the share), or at a free one beside it. Returns that name below the share; "" when
// none could be taken (the tree stays where it is).
QString keepWhole(const ConfinedFolder& share, int work, const QByteArray& tree, const QString& kept)
{
    for (int n = 1; n <= 50; ++n) {
        const QString tried = n == 1 ? kept : kept + QStringLiteral(" (%1)").arg(n);
        FileHandle parent;
        QByteArray leaf;
        if (share.openParent(tried, parent, leaf) != 0)
            break;
        const int moved = renameNoReplaceAt(work, tree, parent.fd(), leaf);
        if (moved == 0)
            return tried;
        if (moved != EEXIST && moved != ENOTEMPTY)
            break;
    }
    return QString();
}

} // namespace

SettleOutcome Settler::run()
{
    settle();
    m_outcome.tree = m_tree;
    return m_outcome;
}

void Settler::settle()
{
    if (m_tree != DoneName) {
        FileHandle tree;
        if (const int opened = m_share.openFolder(inTree(QByteArray()), tree); opened != 0) {
            if (opened == ENOENT)
                m_outcome.revoked = true;
            else
                fail(opened, inTree(QByteArray()));
            return;
        }
        carryPass(tree.fd(), QByteArray());
        if (m_outcome.revoked || m_outcome.error != 0 || m_outcome.outOfBudget)
            return;
        carryDeletions();
        // Every file saved in the last moments is in the new tree or kept by now: the old tree
        // holds only files that are no one's any more, and whoever takes it over from here on
        // only removes them. Done by its name, so that it fails once a holder of the lock took
        // the work folder over: that holder settles the tree then.
        FileHandle work;
        int committed = m_share.openFolder(m_work, work);
        if (committed == 0)
            committed = renameNoReplaceAt(work.fd(), m_tree, work.fd(), DoneName);
        if (committed != 0) {
            if (committed == ENOENT)
                m_outcome.revoked = true;
            else
                fail(committed, inTree(QByteArray()));
            return;
        }
        m_tree = DoneName;
    }
    FileHandle work;
    if (const int opened = m_share.openFolder(m_work, work); opened != 0) {
        if (opened == ENOENT)
            m_outcome.revoked = true;
        else
            fail(opened, m_work);
        return;
    }
    const FileHandle done(openSub(work.fd(), DoneName));
    if (!done.isOpen()) {
        if (errno == ENOENT)
            m_outcome.settled = true; // removed by another already
        else
            fail(errno, inTree(QByteArray()));
        return;
    }
    bool changed = false;
    if (finishPass(done.fd(), QByteArray(), changed)
        && (::unlinkat(work.fd(), DoneName.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)) {
        m_outcome.settled = true;
        return;
    }
    if (m_outcome.error != 0 || m_outcome.outOfBudget)
        return;
    if (m_leftAsItIs) {
        // All that is left holds none of the program's files: it goes, as it is, with the
        // folders that hold it, beside the destination.
        m_outcome.keptWhole = keepWhole(m_share, work.fd(), DoneName, m_kept);
        if (!m_outcome.keptWhole.isEmpty()) {
            m_outcome.settled = true;
            return;
        }
    }
    fail(ENOTEMPTY, inTree(QByteArray()));
}

// Whether a file of the old tree is one of the program's: a temporary file while its writer may
// still live, any other by its name.
bool Settler::isProgramsFile(int folder, const QByteArray& name, const struct stat& info)
{
    if (!isTemporaryName(name))
        return isProgramFileName(name);
    if (m_staleAge < 0)
        m_staleAge = platform::staleTemporaryFileAge(folder);
    return qint64(std::time(nullptr)) - qint64(info.st_mtime) < m_staleAge;
}

// Without a budget (the copy's own old tree), a file that is none of the program's and that the
// copy did not see there is left where it is without a look at it, passed by its name alone; so
// is a temporary file the copy did not see, once the settling has looked at as many as a copy
// may (the others are judged by their age).
bool Settler::passedByName(const FolderEntry& entry, const QByteArray& path)
{
    if (m_budget || entry.folder)
        return false;
    const bool temporary = isTemporaryName(entry.name);
    if (!temporary && isProgramFileName(entry.name))
        return false;
    if (!m_recordedOthers) {
        // What the record names that is not plainly the program's: few, so looked up quickly.
        m_recordedOthers.emplace();
        const auto notPlainlyTheProgramS = [](const QByteArray& recorded) {
            const QByteArray leaf = recorded.mid(recorded.lastIndexOf('/') + 1);
            return isTemporaryName(leaf) || !isProgramFileName(leaf);
        };
        for (const auto& [seen, _] : m_manifest.seen)
            if (notPlainlyTheProgramS(seen))
                m_recordedOthers->insert(seen);
        for (const auto& [placed, _] : m_manifest.placed)
            if (notPlainlyTheProgramS(placed))
                m_recordedOthers->insert(placed);
    }
    if (m_recordedOthers->contains(path))
        return false;
    if (temporary && (m_lookedAt.contains(path) || m_lookedAt.size() < platform::temporaryLooks())) {
        m_lookedAt.insert(path);
        return false;
    }
    m_leftAsItIs = true;
    return true;
}

// A file of the old tree that no one needs any more: the version the copy saw at its last look
// (linked into the new tree, or replaced by the source's on purpose), the copy's own file
// swapped out by a carry, or the very file of the program's that the new tree holds at its name.
bool Settler::disposable(const QByteArray& path, const struct stat& info, bool programs) const
{
    const auto seen = m_manifest.seen.find(path);
    if (seen != m_manifest.seen.end() && !seen->second.folder && sameVersion(seen->second.stamp, info))
        return true;
    const auto placed = m_manifest.placed.find(path);
    if (placed != m_manifest.placed.end() && placed->second.inode == quint64(info.st_ino))
        return true;
    struct stat live {};
    return programs && m_share.status(inLive(path), live) == 0 && live.st_ino == info.st_ino && !S_ISDIR(live.st_mode);
}

// One more name moved or removed: false once the budget is spent, and the settling stops.
bool Settler::spend()
{
    if (!m_budget)
        return true;
    if (m_budget->namesLeft <= 0) {
        m_outcome.outOfBudget = true;
        return false;
    }
    --m_budget->namesLeft;
    return true;
}

// A file of the old tree that nobody else holds: carried into the new tree when it is the
// program's; otherwise kept aside (within a budget), or left where it is. True when it was
// moved (or tried).
bool Settler::settleFile(int folder, const QByteArray& name, const QByteArray& path, bool programs)
{
    if (!programs && !m_budget) {
        m_leftAsItIs = true;
        return false;
    }
    if (!spend())
        return false;
    if (programs)
        carryOne(folder, name, path);
    else
        keep(folder, name, path, true);
    return true;
}

void Settler::carryPass(int folder, const QByteArray& relative)
{
    platform::FolderListing listing(folder);
    for (FolderEntry entry; listing.next(entry);) {
        if (m_outcome.revoked || m_outcome.error != 0 || m_outcome.outOfBudget)
            return;
        const QByteArray path = below(relative, entry.name);
        struct stat info {};
        if (isLeftOut(path) || passedByName(entry, path) || platform::statIn(folder, entry.name, info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const FileHandle sub(openSub(folder, entry.name));
            if (sub.isOpen())
                carryPass(sub.fd(), path);
            continue;
        }
        const bool programs = isProgramsFile(folder, entry.name, info);
        if (!disposable(path, info, programs))
            (void)settleFile(folder, entry.name, path, programs);
    }
    if (listing.error() != 0)
        fail(listing.error(), inTree(relative));
}

// Files removed from the old tree after the copy's last look: where the new tree still holds
// the copy's link to the same file, that link goes back into the old tree at its name, and is
// removed with it (a file saved at the name in the new tree meanwhile is judged there too, and
// carried back).
void Settler::carryDeletions()
{
    for (const auto& [path, seen] : m_manifest.seen) {
        if (seen.folder || isLeftOut(path))
            continue;
        const auto placed = m_manifest.placed.find(path);
        if (placed == m_manifest.placed.end() || !placed->second.fromDestination
            || placed->second.inode != seen.stamp.inode)
            continue;
        struct stat gone {}, there {};
        if (m_share.status(inTree(path), gone) != ENOENT || m_share.status(inLive(path), there) != 0
            || quint64(there.st_ino) != placed->second.inode)
            continue;
        const qsizetype cut = path.lastIndexOf('/');
        if (cut > 0 && m_share.makeFolders(inTree(path.left(cut))) != 0)
            continue;
        FileHandle from, to;
        QByteArray a, b;
        if (m_share.openParent(inLive(path), from, a) != 0 || m_share.openParent(inTree(path), to, b) != 0)
            continue;
        reach(TreeCopyStep::CarryingOver);
        (void)renameNoReplaceAt(from.fd(), a, to.fd(), b);
    }
}

// The old tree's files, judged one by one: one no one needs is removed, any other (one that
// arrived since the first pass) carried or kept, or left where it is. Folders emptied so are
// removed; what keeps arriving is looked at again, a few times at most. True when the folder is
// empty; `changed` tells whether anything was done below it.
bool Settler::finishPass(int folder, const QByteArray& relative, bool& changed)
{
    for (int pass = 0; pass < 3; ++pass) {
        bool met = false;
        bool changedHere = false;
        platform::FolderListing listing(folder);
        for (FolderEntry entry; listing.next(entry);) {
            if (m_outcome.error != 0 || m_outcome.outOfBudget)
                return false;
            met = true;
            const QByteArray path = below(relative, entry.name);
            struct stat info {};
            if (passedByName(entry, path))
                continue;
            if (platform::statIn(folder, entry.name, info) != 0) {
                changedHere = true; // gone meanwhile
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                const FileHandle sub(openSub(folder, entry.name));
                if (sub.isOpen() && finishPass(sub.fd(), path, changedHere) && spend()) {
                    ::unlinkat(folder, entry.name.constData(), AT_REMOVEDIR);
                    changedHere = true;
                }
                continue;
            }
            const bool programs = isProgramsFile(folder, entry.name, info);
            if (isLeftOut(path) || disposable(path, info, programs)) {
                if (!spend())
                    return false;
                if (::unlinkat(folder, entry.name.constData(), 0) == 0 && !isLeftOut(path))
                    reach(TreeCopyStep::OldFileRemoved);
                changedHere = true;
            } else if (settleFile(folder, entry.name, path, programs)) {
                changedHere = true;
            }
        }
        if (listing.error() != 0) {
            fail(listing.error(), inTree(relative));
            return false;
        }
        changed = changed || changedHere;
        if (!met)
            return true;
        if (!changedHere || m_outcome.outOfBudget)
            return false; // only what stays where it is is left
    }
    return false;
}

// Carries one file saved in the last moments into the new tree: to a name that is free there,
// or over the copy's own file at its name, in one exchange; a later change at the name keeps
// it aside instead, as does anything that stands in its way.
void Settler::carryOne(int folder, const QByteArray& name, const QByteArray& path)
{
    const QString live = inLive(path);
    struct stat there {};
    const int found = m_share.status(live, there);
    const auto placed = m_manifest.placed.find(path);
    if (found == ENOENT) {
        // Nothing stands there: the file goes there as it is, never over anything. (One the
        // copy had put there and someone removed since comes back: removed, not lost.)
        const qsizetype cut = path.lastIndexOf('/');
        FileHandle into;
        QByteArray leaf;
        if ((cut < 0 || m_share.makeFolders(inLive(path.left(cut))) == 0) && m_share.openParent(live, into, leaf) == 0) {
            reach(TreeCopyStep::CarryingOver);
            const int moved = renameNoReplaceAt(folder, name, into.fd(), leaf);
            if (moved == 0 || moved == ENOENT) // carried, here or by another meanwhile
                return;
        }
    } else if (found == 0 && placed != m_manifest.placed.end() && quint64(there.st_ino) == placed->second.inode
               && S_ISREG(there.st_mode)) {
        FileHandle into;
        QByteArray leaf;
        if (m_share.openParent(live, into, leaf) == 0) {
            reach(TreeCopyStep::CarryingOver);
            int swapped = exchangeAt(folder, name, into.fd(), leaf);
            if (cannotExchange(swapped))
                swapped = replaceWithoutExchange(folder, name, into.fd(), leaf, placed->second.inode);
            if (swapped == 0) {
                // What came out of the new tree is the copy's own, unless a save landed at the
                // name since the look: that one goes back. What the old tree then holds at the
                // name is judged when it is removed.
                struct stat back {};
                if (platform::statIn(folder, name, back) == 0 && quint64(back.st_ino) != placed->second.inode)
                    (void)exchangeAt(folder, name, into.fd(), leaf);
                return;
            }
            if (swapped == ENOENT)
                return;
        }
    }
    keep(folder, name, path);
}

// Where two names cannot be exchanged: the later save gets a second name beside the copy's
// file, which it is renamed over once the copy's file is seen still standing there.
int Settler::replaceWithoutExchange(int folder, const QByteArray& name, int into, const QByteArray& leaf,
                                    quint64 placed)
{
    const QByteArray step = '.' + leaf + ".~c" + randomHex();
    if (::linkat(folder, name.constData(), into, step.constData(), 0) != 0)
        return errno == ENOENT ? ENOENT : EEXIST;
    struct stat there {};
    if (platform::statIn(into, leaf, there) != 0 || quint64(there.st_ino) != placed
        || ::renameat(into, step.constData(), into, leaf.constData()) != 0) {
        ::unlinkat(into, step.constData(), 0);
        return EEXIST;
    }
    ::unlinkat(folder, name.constData(), 0); // it stands in the new tree now
    return 0;
}

// The folder below the kept folder that keeps the files of `path`'s folder, made when missing,
// and held from one file to the next of the same folder. -1 with the error when it cannot be.
int Settler::keptFolderFor(const QByteArray& path, int& error)
{
    const qsizetype cut = path.lastIndexOf('/');
    const QByteArray at = cut > 0 ? path.left(cut) : QByteArray();
    if (m_keptFolder.isOpen() && at == m_keptAt)
        return m_keptFolder.fd();
    const QString into = at.isEmpty() ? m_kept : join(m_kept, QFile::decodeName(at));
    FileHandle opened;
    error = m_share.makeFolders(into);
    if (error == 0)
        error = m_share.openFolder(into, opened);
    if (error != 0)
        return -1;
    m_keptFolder = std::move(opened);
    m_keptAt = at;
    return m_keptFolder.fd();
}

// Keeps a file beside the destination, at its path in the kept folder: one saved in the last
// moments that cannot be carried, or (`others`) one that is none of the program's.
void Settler::keep(int folder, const QByteArray& name, const QByteArray& path, bool others)
{
    int error = 0;
    const int kept = keptFolderFor(path, error);
    const QByteArray leaf = path.mid(path.lastIndexOf('/') + 1);
    for (int n = 1; error == 0; ++n) {
        const QByteArray tried = n == 1 ? leaf : leaf + " (" + QByteArray::number(n) + ')';
        const int moved = renameNoReplaceAt(folder, name, kept, tried);
        if (moved == 0) {
            if (!others)
                m_outcome.kept << QFile::decodeName(path);
            else if (m_outcome.othersKept++ < 3)
                m_outcome.othersNamed << QFile::decodeName(path);
            return;
        }
        if (moved == ENOENT)
            return; // carried by another meanwhile (or the kept folder went: it stays, for a later settling)
        if (moved != EEXIST || n == 50)
            error = moved;
    }
    fail(error, inTree(path));
}

QString keptFolderOf(const QString& folder, const QString& name, const QString& hex)
{
    return join(folder, name + QStringLiteral(" kept ") + hex);
}

QString keptSentence(const QString& lead, const QStringList& kept, const QString& keptFolder)
{
    QStringList named = kept.mid(0, 3);
    for (QString& path : named)
        path = QLatin1Char('"') + platform::shownName(path) + QLatin1Char('"');
    if (kept.size() > named.size())
        named << QStringLiteral("%1 more").arg(kept.size() - named.size());
    return QStringLiteral("%1 %2 saved into it while the copy was being made could not be put into the copy without "
                          "replacing a later change: %3 kept in \"%4\" (%5).")
        .arg(lead, kept.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(kept.size()),
             kept.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"), platform::shownName(keptFolder),
             named.join(QStringLiteral(", ")));
}

QString othersSentence(const QString& lead, bool notTaken, qint64 count, const QStringList& named,
                       const QString& keptFolder)
{
    QStringList shown;
    for (const QString& path : named)
        shown << QLatin1Char('"') + platform::shownName(path) + QLatin1Char('"');
    if (count > shown.size())
        shown << QStringLiteral("%1 more").arg(count - shown.size());
    const QString files = count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
    const QString they = count == 1 ? QStringLiteral("it is") : QStringLiteral("they are");
    if (notTaken)
        return QStringLiteral("%1 held %2 of no kind Quorvane keeps, more than a copy takes along (%3 at most): %4 "
                              "not in the copy, but kept as found, with the folders that hold them, in \"%5\" (%6).")
            .arg(lead, files, QString::number(othersPerCopy()), they, platform::shownName(keptFolder),
                 shown.join(QStringLiteral(", ")));
    return QStringLiteral("%1 %2 of no kind Quorvane keeps lay where it had left what it replaced: %3 not put into "
                          "the data folder, but kept in \"%4\" (%5).")
        .arg(lead, files, they, platform::shownName(keptFolder), shown.join(QStringLiteral(", ")));
}

namespace {

QString hexOf(const QByteArray& workName, const QString& destinationName)
{
    return QFile::decodeName(workName).mid(destinationName.size() + 3);
}

bool removeAllIn(int folder, RecordBudget& budget);

// Removes what stands at the name, a folder with everything below it, through handles and
// following no link, each name removed costing one of the budget. True when it is gone; what
// the budget does not reach stays, for a later settling.
bool removeNames(int folder, const QByteArray& name, RecordBudget& budget)
{
    const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below < 0 && errno == ENOENT)
        return true;
    if (below < 0 && errno != ENOTDIR && errno != ELOOP)
        return false;
    if (below >= 0 && !removeAllIn(FileHandle(below).fd(), budget))
        return false;
    if (budget.namesLeft <= 0)
        return false;
    --budget.namesLeft;
    return ::unlinkat(folder, name.constData(), below >= 0 ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT;
}

// Removes everything in an open folder, within the budget. True when it is empty.
bool removeAllIn(int folder, RecordBudget& budget)
{
    bool all = true;
    platform::FolderListing listing(folder);
    for (FolderEntry entry; listing.next(entry);) {
        if (!removeNames(folder, entry.name, budget)) {
            all = false;
            if (budget.namesLeft <= 0)
                return false;
        }
    }
    return all && listing.error() == 0;
}

// Removes a settled work folder within the budget, as it stands at its name now (a link there is
// removed alone, never what it leads to): its record first, so that what is left of it is never
// settled by a record that no longer tells what it holds, then what else it holds, then the
// folder. True when it is gone.
bool removeWork(int parent, const QByteArray& work, RecordBudget& budget)
{
    const int opened = ::openat(parent, work.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return removeNames(parent, work, budget);
    const FileHandle held(opened);
    if (!removeNames(held.fd(), SeenName, budget))
        return false;
    reach(TreeCopyStep::RecordRemoved);
    if (!removeAllIn(held.fd(), budget) || budget.namesLeft <= 0)
        return false;
    --budget.namesLeft;
    return ::unlinkat(parent, work.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Settles a work folder that a copy left beside the destination and no longer works in (it
// died, or stopped and lost its lock): taken aside to a name of this holder's own first, and
// its tree renamed, so that the copy, should it wake, finds neither and puts nothing in place;
// a tree that never took the destination's place is removed, an old tree settled. An old tree
// whose record is beyond what any copy writes is not settled by it: it is kept whole. One whose
// record no longer fits in what is left of the budget stays, taken aside, for a later settling,
// and so does one whose names the budget does not all reach.
// Returns the sentence for the user that names what it kept aside ("" when it kept nothing).
QString settleWork(const ConfinedFolder& share, const QString& folder, const QString& name, const QByteArray& found,
                   const std::function<bool(const QString&)>& leftOut, RecordBudget& budget)
{
    reach(TreeCopyStep::StagingFound);
    FileHandle parent;
    if (share.openFolder(folderOrSelf(folder), parent) != 0)
        return QString();
    QByteArray work;
    int taken = EEXIST;
    for (int attempt = 0; attempt < 100 && taken == EEXIST; ++attempt) {
        work = '.' + QFile::encodeName(name) + ".~" + randomHex();
        taken = renameNoReplaceAt(parent.fd(), found, parent.fd(), work);
    }
    if (taken != 0)
        return QString();
    const QString workPath = join(folder, QFile::decodeName(work));
    const FileHandle held(openSub(parent.fd(), work));
    const QString destination = join(folder, name);
    const QString kept = keptFolderOf(folder, name, hexOf(found, name));
    std::optional<SettleOutcome> outcome;
    QString keptWhole;
    if (held.isOpen()) {
        // A copy stopped right where the destination steps aside for its tree, its folders open,
        // finds the name taken: the destination is never put into a work folder taken over.
        // (One stopped right at its exchange may still make it, before this holder settles the
        // tree: that tree is then the old one, and settled as such.)
        const int fence = ::openat(held.fd(), AsideName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   0600);
        if (fence >= 0)
            ::close(fence);
        const QString record = join(workPath, QFile::decodeName(SeenName));
        const auto isFolder = [&held](const QByteArray& entry) {
            struct stat info {};
            return platform::statIn(held.fd(), entry, info) == 0 && S_ISDIR(info.st_mode);
        };
        // Which tree is the old one, and whether what its copy recorded tells how to settle it.
        QByteArray tree;
        bool recorded = true;
        struct stat seen {};
        if (isFolder(DoneName)) {
            tree = DoneName;
        } else if (isFolder(AsideName)) {
            // The destination stepped aside. When the new tree never took its place, what stands
            // there now holds none of the old one's files: they all go back, by the same rules.
            tree = AsideName;
            recorded = !isFolder(TreeName);
        } else if (isFolder(TreeName) && share.status(record, seen) != ENOENT) {
            // The copy recorded what it saw, so it may have made its exchange: the tree is the
            // old one, or the staging folder, all of whose files the record names. (One with a
            // record that cannot be read is settled as if nothing of it had been looked at:
            // nothing of it is lost.)
            tree = TreeName;
        }
        Manifest manifest;
        const ManifestRead read =
            tree.isEmpty() || !recorded ? ManifestRead::Missing : readManifest(share, record, manifest, budget);
        if (read == ManifestRead::OverBudget)
            return QString(); // grown since it was looked at: it stays, under this holder's name, for later
        if (read == ManifestRead::BeyondAnyCopy) {
            // No copy wrote it, so it tells nothing of the tree's files; and settling by it would
            // cost every holder of the lock as much as reading it.
            keptWhole = keepWhole(share, held.fd(), tree, kept);
            if (keptWhole.isEmpty())
                return QString(); // the tree stays, for the next holder
        } else if (!tree.isEmpty()) {
            outcome = Settler(share, workPath, tree, destination, kept, manifest, leftOut, &budget).run();
        }
    }
    // What this holder kept aside is told, whether or not the rest could be settled: it lies in
    // the kept folder from now on.
    QStringList told;
    const QString lead = QStringLiteral("A copy into the data folder \"%1\" did not finish, and")
                             .arg(platform::shownName(share.pathOf(destination)));
    if (!keptWhole.isEmpty())
        told << QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it saw "
                               "there is larger than any copy writes: the files it left are kept as they were in "
                               "\"%2\".")
                    .arg(platform::shownName(share.pathOf(destination)), platform::shownName(share.pathOf(keptWhole)));
    if (outcome && !outcome->kept.isEmpty())
        told << keptSentence(lead, outcome->kept, share.pathOf(kept));
    if (outcome && outcome->othersKept > 0)
        told << othersSentence(lead, false, outcome->othersKept, outcome->othersNamed, share.pathOf(kept));
    if (outcome && !outcome->settled)
        return told.join(QLatin1Char(' ')); // what could not be settled stays for a later settling
    reach(TreeCopyStep::StagingRemovalNext);
    (void)removeWork(parent.fd(), work, budget);
    return told.join(QLatin1Char(' '));
}

} // namespace

QString settleDeadCopies(const ConfinedFolder& share, const QString& folder, const QString& name,
                         const std::function<bool(const QString&)>& leftOut,
                         const std::function<bool(const struct stat&)>& chosen)
{
    FileHandle listed;
    if (share.openFolder(folderOrSelf(folder), listed) != 0)
        return QString();
    struct Found {
        QByteArray name;
        struct stat info;
    };
    std::vector<Found> found;
    // Only a work folder's name is looked at: whatever else lies there costs its listing alone.
    const QByteArray start = '.' + QFile::encodeName(name) + ".~";
    platform::FolderListing listing(listed.fd());
    for (FolderEntry entry; listing.next(entry);) {
        struct stat info {};
        if (entry.folder && entry.name.startsWith(start)
            && StagedTreeCopy::isStagingName(QFile::decodeName(entry.name), name)
            && platform::statIn(listed.fd(), entry.name, info) == 0 && S_ISDIR(info.st_mode)
            && (!chosen || chosen(info)))
            found.push_back({entry.name, info});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.info.st_ctim.tv_sec, a.info.st_ctim.tv_nsec, a.name)
            < std::tie(b.info.st_ctim.tv_sec, b.info.st_ctim.tv_nsec, b.name);
    });
    RecordBudget budget;
    QStringList told;
    for (const Found& work : found) {
        // Not even taken aside, which would change it now: it keeps its place for the next.
        if (budget.namesLeft <= 0)
            break;
        struct stat record {};
        if (share.status(join(join(folder, QFile::decodeName(work.name)), QFile::decodeName(SeenName)), record) == 0
            && S_ISREG(record.st_mode) && record.st_size <= StagedTreeCopy::MaxRecordBytes
            && record.st_size > budget.bytesLeft)
            continue;
        if (const QString kept = settleWork(share, folder, name, work.name, leftOut, budget); !kept.isEmpty())
            told << kept;
    }
    return told.join(QLatin1Char(' '));
}

} // namespace datafiles::treecopy
