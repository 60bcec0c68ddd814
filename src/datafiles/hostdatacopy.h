#pragma once
// The copy of this machine's data tree into a host's shared data folder. It runs under the
// posting lock of that folder, as a posting does, so that no posting of another computer is
// cut in two by it; a file someone saved there that is newer than this machine's copy is
// replaced only when the user agreed; and what this machine's own postings keep beside its
// data (their lock, journals and markers) is no data and stays behind.

#include "datafiles/stagedtreecopy.h"

#include <QString>
#include <functional>
#include <vector>

namespace datafiles {

class HostDataCopy {
public:
    // The most bytes a file of the data tree holds, by its path below the tree: its kind's
    // bound (see TreeCopyOptions::largestOf).
    using Bounds = std::function<qint64(const QString& relative)>;

    // The shared files newer than this machine's files of the same name, newest first.
    // Listed before the user is asked, without the lock: the copy itself replaces only those
    // still as they were listed. A damaged file (beyond `largestOf`, or no regular file) is not
    // read, and not listed.
    static std::vector<NewerFile> newerShared(const QString& local, const QString& shared,
                                              const Bounds& largestOf = {});

    // Makes the shared folder when it is missing (each folder on the way made as the walk to it
    // reaches it, no link of another user's followed), takes its posting lock (waiting for a
    // posting of another computer as a posting does, and completing one cut short) and
    // copies. A shared file newer than this machine's is replaced only when it is among
    // `replaced`; every other file of the same name is replaced. While the lock is kept by
    // another, or once it is no longer ours, nothing is copied and the result says why.
    // A file of either tree that is damaged by `largestOf` (or no regular file) is left as it
    // was found and the copy goes on with the rest. `keptAside`, when given, receives what
    // taking the lock kept aside of an earlier copy's old tree (PostingLock::notice), what the
    // copy kept aside of one that taking left for later, and the damaged files the copy left as
    // found, for the user beside the result, whatever it is; without it those are told in the
    // result.
    static platform::FileResult copy(const QString& local, const QString& shared,
                                     const std::vector<NewerFile>& replaced,
                                     const std::function<void()>& fileCopied = {}, QString* keptAside = nullptr,
                                     const Bounds& largestOf = {});

    // Whether a path of a data tree (relative, "/" between folders) is the posting lock's or
    // its journals' rather than data.
    static bool isPostingBookkeeping(const QString& relative);
};

} // namespace datafiles
