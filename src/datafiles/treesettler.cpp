#include "datafiles/treesettler.h"

#include "platform/shownname.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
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
        if (m_outcome.revoked || m_outcome.error != 0)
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
    if (finishPass(done.fd(), QByteArray())
        && (::unlinkat(work.fd(), DoneName.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT))
        m_outcome.settled = true;
    else
        fail(ENOTEMPTY, inTree(QByteArray()));
    return;
}

// A file of the old tree that no one needs any more: the version the copy saw at its last look
// (linked into the new tree, or replaced by the source's on purpose), the copy's own file
// swapped out by a carry, or the very file the new tree holds at its name.
bool Settler::disposable(const QByteArray& path, const struct stat& info) const
{
    const auto seen = m_manifest.seen.find(path);
    if (seen != m_manifest.seen.end() && !seen->second.folder && sameVersion(seen->second.stamp, info))
        return true;
    const auto placed = m_manifest.placed.find(path);
    if (placed != m_manifest.placed.end() && placed->second.inode == quint64(info.st_ino))
        return true;
    struct stat live {};
    return m_share.status(inLive(path), live) == 0 && live.st_ino == info.st_ino && !S_ISDIR(live.st_mode);
}

void Settler::carryPass(int folder, const QByteArray& relative)
{
    QList<FolderEntry> entries;
    if (const int listed = platform::listIn(folder, entries); listed != 0) {
        fail(listed, inTree(relative));
        return;
    }
    for (const FolderEntry& entry : entries) {
        if (m_outcome.revoked || m_outcome.error != 0)
            return;
        const QByteArray path = below(relative, entry.name);
        struct stat info {};
        if (isLeftOut(path) || platform::statIn(folder, entry.name, info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const FileHandle sub(openSub(folder, entry.name));
            if (sub.isOpen())
                carryPass(sub.fd(), path);
            continue;
        }
        if (!disposable(path, info))
            carryOne(folder, entry.name, path);
    }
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
// arrived since the first pass) carried or kept. Folders emptied so are removed; what keeps
// arriving is looked at again, a few times at most. True when the folder is empty.
bool Settler::finishPass(int folder, const QByteArray& relative)
{
    for (int pass = 0; pass < 3; ++pass) {
        QList<FolderEntry> entries;
        if (const int listed = platform::listIn(folder, entries); listed != 0) {
            fail(listed, inTree(relative));
            return false;
        }
        if (entries.isEmpty())
            return true;
        for (const FolderEntry& entry : entries) {
            const QByteArray path = below(relative, entry.name);
            struct stat info {};
            if (platform::statIn(folder, entry.name, info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                const FileHandle sub(openSub(folder, entry.name));
                if (sub.isOpen() && finishPass(sub.fd(), path))
                    ::unlinkat(folder, entry.name.constData(), AT_REMOVEDIR);
                continue;
            }
            if (isLeftOut(path))
                ::unlinkat(folder, entry.name.constData(), 0);
            else if (disposable(path, info)) {
                if (::unlinkat(folder, entry.name.constData(), 0) == 0)
                    reach(TreeCopyStep::OldFileRemoved);
            } else
                carryOne(folder, entry.name, path);
        }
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

// Keeps a file that cannot be carried beside the destination, at its path in the kept folder.
void Settler::keep(int folder, const QByteArray& name, const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    const QString into = cut > 0 ? join(m_kept, QFile::decodeName(path.left(cut))) : m_kept;
    FileHandle kept;
    int error = m_share.makeFolders(into);
    if (error == 0)
        error = m_share.openFolder(into, kept);
    const QByteArray leaf = cut > 0 ? path.mid(cut + 1) : path;
    for (int n = 1; error == 0; ++n) {
        const QByteArray tried = n == 1 ? leaf : leaf + " (" + QByteArray::number(n) + ')';
        const int moved = renameNoReplaceAt(folder, name, kept.fd(), tried);
        if (moved == 0) {
            m_outcome.kept << QFile::decodeName(path);
            return;
        }
        if (moved == ENOENT)
            return; // carried by another meanwhile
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

namespace {

QString hexOf(const QByteArray& workName, const QString& destinationName)
{
    return QFile::decodeName(workName).mid(destinationName.size() + 3);
}

// Keeps the old tree of a dead copy whose record is beyond any copy's whole, as it is, beside
// the destination: at the name a settling keeps files under, or a free one beside it. Returns
// that name below the share; "" when none could be taken (the tree stays where it is).
QString keepWhole(int work, const QByteArray& tree, int parent, const QString& folder, const QString& kept)
{
    for (int n = 1; n <= 50; ++n) {
        const QString tried = n == 1 ? kept : kept + QStringLiteral(" (%1)").arg(n);
        const QByteArray leaf = QFile::encodeName(tried.mid(folder.isEmpty() ? 0 : folder.size() + 1));
        const int moved = renameNoReplaceAt(work, tree, parent, leaf);
        if (moved == 0)
            return tried;
        if (moved != EEXIST && moved != ENOTEMPTY)
            break;
    }
    return QString();
}

// Settles a work folder that a copy left beside the destination and no longer works in (it
// died, or stopped and lost its lock): taken aside to a name of this holder's own first, and
// its tree renamed, so that the copy, should it wake, finds neither and puts nothing in place;
// a tree that never took the destination's place is removed, an old tree settled. An old tree
// whose record is beyond what any copy writes is not settled by it: it is kept whole. One whose
// record no longer fits in what is left of the budget stays, taken aside, for a later settling.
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
            keptWhole = keepWhole(held.fd(), tree, parent.fd(), folder, kept);
            if (keptWhole.isEmpty())
                return QString(); // the tree stays, for the next holder
        } else if (!tree.isEmpty()) {
            outcome = Settler(share, workPath, tree, destination, kept, manifest, leftOut).run();
        }
    }
    // What this holder kept aside is told, whether or not the rest could be settled: it lies in
    // the kept folder from now on.
    QString told;
    if (!keptWhole.isEmpty())
        told = QStringLiteral("A copy into the data folder \"%1\" did not finish, and its record of what it saw there "
                              "is larger than any copy writes: the files it left are kept as they were in \"%2\".")
                   .arg(platform::shownName(share.pathOf(destination)), platform::shownName(share.pathOf(keptWhole)));
    else if (outcome && !outcome->kept.isEmpty())
        told = keptSentence(QStringLiteral("A copy into the data folder \"%1\" did not finish, and").arg(platform::shownName(share.pathOf(destination))),
                            outcome->kept, share.pathOf(kept));
    if (outcome && !outcome->settled)
        return told; // what could not be settled stays for the next holder
    reach(TreeCopyStep::StagingRemovalNext);
    (void)share.removeTree(workPath);
    return told;
}

} // namespace

QString settleDeadCopies(const ConfinedFolder& share, const QString& folder, const QString& name,
                         const std::function<bool(const QString&)>& leftOut,
                         const std::function<bool(const struct stat&)>& chosen)
{
    QList<FolderEntry> entries;
    if (share.list(folderOrSelf(folder), entries) != 0)
        return QString();
    struct Found {
        QByteArray name;
        struct stat info;
    };
    std::vector<Found> found;
    for (const FolderEntry& entry : entries) {
        struct stat info {};
        if (entry.folder && StagedTreeCopy::isStagingName(QFile::decodeName(entry.name), name)
            && share.status(join(folder, QFile::decodeName(entry.name)), info) == 0 && (!chosen || chosen(info)))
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
