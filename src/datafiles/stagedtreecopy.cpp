/*
 * Serves the staged tree copy's entry points by handing the work to the copier, the settler and
 * shared helpers. newerFiles opens the destination through a handle on its share and the source,
 * walks both trees in step, and returns the destination files that are newer and hold other bytes,
 * newest first. The hook and test setters only store what they are given.
 */
#include "datafiles/stagedtreecopy.h"

#include "datafiles/treecopier.h"
#include "datafiles/treenames.h"
#include "datafiles/treesettler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace datafiles {

using namespace treecopy;
using platform::ConfinedFolder;
using platform::FileHandle;
using platform::FolderEntry;

namespace {

// Walks one folder level by descriptors and recurses into sub-folders open on both sides. A file
// is listed only when both are regular, the destination's is strictly later, and it is still later
// and differs once both are opened and judged.
void newerBelow(int source, int destination, const QByteArray& relative,
                const std::function<bool(const QString&)>& leftOut,
                const std::function<qint64(const QString&)>& largestOf,
                std::vector<NewerFile>& found)
{
    QList<FolderEntry> entries;
    if (!listFolder(source, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        // The path is relative to the tree root with "/" between folders. A left-out folder skips
        // its whole subtree.
        if (leftOut && leftOut(QFile::decodeName(path)))
            continue;
        if (entry.folder) {
            // A folder missing or unopenable on either side is passed over without descending.
            const FileHandle theirs(openSub(destination, entry.name));
            const FileHandle ours(openSub(source, entry.name));
            if (theirs.isOpen() && ours.isOpen())
                newerBelow(ours.fd(), theirs.fd(), path, leftOut, largestOf, found);
            continue;
        }
        struct stat a {}, b {};
        // A cheap stat filter runs before anything is opened. It skips temporary save files,
        // non-regular or missing entries, and a destination whose time is equal or older.
        if (platform::isTemporaryFileName(QFile::decodeName(entry.name)) || platform::statIn(source, entry.name, a) != 0
            || !S_ISREG(a.st_mode) || platform::statIn(destination, entry.name, b) != 0 || !S_ISREG(b.st_mode)
            || stampOf(b).modifiedNs <= stampOf(a).modifiedNs)
            continue;
        // Either may have been swapped since that look: both are judged again on the handles
        // that are read. A damaged one (a named pipe, a file larger than its kind's) is no
        // version of the other: none of it is read, and it is not listed (the copy tells it). One
        // that cannot be read is listed, as one that differs.
        reachFile(TreeFileStep::Comparing, path);
        // A value of -1 stands for no bound when no largestOf is given.
        const qint64 largest = largestOf ? largestOf(QFile::decodeName(path)) : -1;
        const JudgedFile ours = openToCopy(source, entry.name, path, largest);
        // When the source's file is damaged, the destination's is never opened.
        const JudgedFile theirs = ours.damaged ? JudgedFile() : openToCopy(destination, entry.name, path, largest);
        if (ours.damaged || theirs.damaged)
            continue;
        // Stamps come from the opened handles when they were taken, else from the earlier stat,
        // because either file may have been replaced since.
        const FileStamp stamp = stampOf(theirs.taken() ? theirs.info : b);
        if (stamp.modifiedNs <= stampOf(ours.taken() ? ours.info : a).modifiedNs || sameBytes(ours, theirs))
            continue;
        // Nanoseconds become milliseconds, e.g. 1500000000123456789 becomes 1500000000123.
        found.push_back({QFile::decodeName(path), QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000), stamp});
    }
}

} // namespace

void setTreeCopyStepHook(std::function<void(TreeCopyStep)> hook)
{
    stepHook() = std::move(hook);
}

void setTreeFileHook(std::function<void(TreeFileStep step, const QString& relative)> hook)
{
    fileHook() = std::move(hook);
}

platform::FileResult StagedTreeCopy::copy(const QString& source, const QString& destination,
                                          const TreeCopyOptions& options)
{
    // Both entry points clean the absolute path, so a relative or "a/../b" destination names one
    // folder.
    const QString clean = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    return Copier(source, clean, options).run();
}

std::vector<NewerFile> StagedTreeCopy::newerFiles(const QString& source, const QString& destination,
                                                  const std::function<bool(const QString&)>& leftOut,
                                                  const QString& share,
                                                  const std::function<qint64(const QString&)>& largestOf)
{
    std::vector<NewerFile> found;
    const QString clean = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    const ConfinedFolder folder(shareFor(clean, share));
    const QString target = folder.relativeName(clean);
    FileHandle tree;
    // An empty relative name or an unopenable folder yields an empty list rather than a failure.
    if (target.isEmpty() || folder.openFolder(target, tree) != 0)
        return found;
    const FileHandle ours(openSource(source));
    if (!ours.isOpen())
        return found;
    newerBelow(ours.fd(), tree.fd(), QByteArray(), leftOut, largestOf, found);
    // The sort is stable, so files with equal times keep their walk order.
    std::stable_sort(found.begin(), found.end(), [](const NewerFile& a, const NewerFile& b) {
        return a.stamp.modifiedNs > b.stamp.modifiedNs;
    });
    return found;
}

QString StagedTreeCopy::revokeStaging(const platform::ConfinedFolder& share, const QString& destination,
                                      const std::function<bool(const QString& relative)>& leftOut)
{
    if (!share.isOpen() || destination.isEmpty())
        return QString();
    const qsizetype cut = destination.lastIndexOf(QLatin1Char('/'));
    // "data/books" splits into folder "data" and name "books". "books" gives cut -1, an empty
    // folder, and mid(0), the whole name.
    return settleDeadCopies(share, cut < 0 ? QString() : destination.left(cut), destination.mid(cut + 1), leftOut);
}

void StagedTreeCopy::setExchangeUnsupportedForTests(bool unsupported)
{
    setExchangeUnsupported(unsupported);
}

void StagedTreeCopy::setNameBudgetsForTests(qint64 othersPerCopy, qint64 namesPerSettling)
{
    setNameBudgets(othersPerCopy, namesPerSettling);
}

bool StagedTreeCopy::isStagingName(const QString& name, const QString& destinationName)
{
    return platform::isTemporaryFileOf(name, destinationName);
}

} // namespace datafiles
