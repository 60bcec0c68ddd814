#include "datafiles/hostdatacopy.h"

#include "datafiles/postinglock.h"
#include "platform/confinedfolder.h"
#include "platform/shownname.h"

namespace datafiles {

bool HostDataCopy::isPostingBookkeeping(const QString& relative)
{
    // The lock and the journals lie in the data folder itself, every one named after the
    // posting; the documents lie in the folders below it.
    return !relative.contains(QLatin1Char('/'))
        && (relative.startsWith(QLatin1String("posting.")) || relative.startsWith(QLatin1String(".posting.")));
}

std::vector<NewerFile> HostDataCopy::newerShared(const QString& local, const QString& shared, const Bounds& largestOf)
{
    return StagedTreeCopy::newerFiles(local, shared, isPostingBookkeeping, PostingLock::shareOf(shared), largestOf);
}

platform::FileResult HostDataCopy::copy(const QString& local, const QString& shared,
                                        const std::vector<NewerFile>& replaced,
                                        const std::function<void()>& fileCopied, QString* keptAside,
                                        const Bounds& largestOf)
{
    // The share's own folder is the user's choice; it is made as it is opened, every folder on
    // the way made where the walk to it reached, no link of another user's followed (one laid on
    // the way since the user chose the folder makes nothing where it leads). The folders below
    // it are made through the handle on it.
    const QString share = PostingLock::shareOf(shared);
    const platform::ConfinedFolder folder = platform::ConfinedFolder::made(share);
    const int made = folder.makeFolders(folder.relativeName(shared));
    if (made != 0)
        return {false, platform::ConfinedFolder::failure(shared, QStringLiteral("made"), made)};
    PostingLock lock(shared);
    const PostingLock::Status taken = lock.acquire();
    if (keptAside)
        *keptAside = lock.notice();
    switch (taken) {
    case PostingLock::Status::Held:
        break;
    case PostingLock::Status::Busy:
        return {false, QStringLiteral("%1 is saving a posting into \"%2\" right now. Nothing was copied; please "
                                      "try again in a moment.")
                           .arg(lock.holder().describe(), platform::shownName(shared))};
    case PostingLock::Status::Unfinished:
    case PostingLock::Status::Failed:
        return {false, lock.error()};
    }
    TreeCopyOptions options;
    options.share = share;
    options.replacedNewer = replaced;
    options.leftOut = isPostingBookkeeping;
    options.fileCopied = fileCopied;
    options.largestOf = largestOf;
    // What the copy's own settling at its start keeps aside (of dead copies the lock's taking
    // left for a later one) is told beside what the taking kept, and so are the damaged files
    // it left as found.
    QString keptAtTheStart, leftAsFound;
    options.keptAside = &keptAtTheStart;
    if (keptAside)
        options.leftAsFound = &leftAsFound;
    // A holder that was stopped for longer than its lease may have lost the lock to another
    // computer's posting: then the copy must not be put over what that posting writes.
    options.refusedBeforeExchange = [&lock, &shared]() -> std::optional<QString> {
        if (lock.stillHeld())
            return std::nullopt;
        return QStringLiteral("The posting lock of \"%1\" was taken over while the data folder was being copied. "
                              "Nothing was copied; please try again.")
            .arg(platform::shownName(shared));
    };
    const platform::FileResult copied = StagedTreeCopy::copy(local, shared, options);
    if (keptAside) {
        for (const QString& told : {keptAtTheStart, leftAsFound})
            if (!told.isEmpty())
                *keptAside = keptAside->isEmpty() ? told : *keptAside + QLatin1Char(' ') + told;
    }
    return copied;
}

} // namespace datafiles
