#pragma once
// A copy of a folder tree that lands whole or not at all, and keeps what others write into
// the destination while it runs. The files are copied, without a flush for each, into a
// staging folder beside the destination that also holds the destination's own files (as
// links, so nothing of them is copied); the staging folder is then made durable at once and
// exchanged with the destination in one rename. Whatever changed in the destination since
// its files were linked (a document saved, an edit lock taken or let go) is carried into the
// staging folder before the exchange, and what changed in the last moments before it is
// carried from the old tree into the new one right after.
//
// The destination lies in a shared folder that other users write to as well, so every change
// the copy makes there goes through a handle on that share (platform::ConfinedFolder), and no
// link met there is followed.
//
// The staging folder lies in a work folder of its own beside the destination
// (".<name>.~<hex>/tree"), together with what the copy saw of the destination at its last look
// and what it put where ("seen"). After the exchange the old tree lies at the staging folder's
// name; it may hold a document saved in the copy's last moment, so it is never simply removed:
// whoever settles it (the copy itself, or, when the copy stopped or died, the next holder of
// the posting lock, or a later copy) carries such files into the new tree, keeps beside the
// destination ("<name> kept <hex>") what cannot be put there without replacing a later change,
// and only then removes the rest. A work folder that never took the destination's place is
// removed, through handles and taken aside first.

#include "platform/confinedfolder.h"
#include "platform/safefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace datafiles {

// One version of a file: a file saved anew (a new file renamed over the name) or written in
// place gets another stamp.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file of a copy's destination that is newer than the source's file of the same name and
// holds other bytes.
struct NewerFile {
    QString path; // relative to the destination, "/" between folders
    QDateTime modified;
    FileStamp stamp;
};

// The moments of a staged copy at which tests stop it, as another writer would find it.
enum class TreeCopyStep {
    DestinationLinked,  // the destination's files are linked into the staging folder
    SourceCopied,       // the source's files are copied there too, not yet durable
    ChangesKept,        // what changed in the destination is carried over; the last check is next
    ExchangeNext,       // the copy may go on by its last check and has its folders open; the exchange is next
    SteppedAside,       // where no exchange can be made: the old tree stepped aside; the new one goes in next
    Exchanged,          // the copy has taken the destination's place; its look at the lock is next
    CarryingOver,       // a file saved in the last moments is about to be carried into the new tree
    OldFileRemoved,     // a file of the old tree that no one needs any more was removed
    StagingFound,       // a holder found a staging folder left behind; it takes it aside next
    StagingRemovalNext, // that staging folder is taken aside and settled; its removal is next
    RecordRemoved,      // a holder removed the record of a work folder it settled; the rest of it goes next
    RecordCounted,      // a holder counted the lines of a dead copy's record; it reads them next
};
// Called at each step (tests); an empty function removes it.
void setTreeCopyStepHook(std::function<void(TreeCopyStep)> hook);

// The moments at which tests act on one file that a copy, or the question about newer files,
// reads.
enum class TreeFileStep {
    Comparing, // a shared file newer than the source's was found; both are opened to compare their bytes next
    Judged,    // a file to be copied or compared is open and judged; its bytes are read next
};
// Called with the step and the file's path below its tree (tests); an empty function removes it.
void setTreeFileHook(std::function<void(TreeFileStep step, const QString& relative)> hook);

struct TreeCopyOptions {
    // The shared folder that holds the destination's folder: every change the copy makes
    // beside and below the destination goes through a handle on it. Empty: the folder above
    // the destination's folder.
    QString share;
    // A file of the same name in the destination is replaced; without it that is a failure.
    bool overwrite = true;
    // When set, a destination file newer than the source's is replaced only when it is
    // listed here and has not changed since it was listed; every other newer file is kept.
    std::optional<std::vector<NewerFile>> replacedNewer;
    // Paths of the source (relative, "/" between folders) that are not copied.
    std::function<bool(const QString& relative)> leftOut;
    // The most bytes a file of the tree at a path (relative, "/" between folders) holds: the
    // bound of its kind. A file of the source or of the destination that is larger, or that is
    // no regular file at all (a named pipe, a socket, a device), is damaged: none of it is read
    // and it is left as it was found. One of the source is not copied; one of the destination
    // stays where it is, untouched, and no file of the source is copied over it; the copy goes
    // on with the rest. Without it a file is copied however large it is. Either way a file is
    // copied no further than the size it had when it was opened, however it grows meanwhile.
    std::function<qint64(const QString& relative)> largestOf;
    // When given, receives the sentence for the user that names the damaged files the copy left
    // as it found them ("" when there were none). Without it, a copy that left any tells them in
    // its result, as a copy that was made but not whole.
    QString* leftAsFound = nullptr;
    // Asked right before the exchange, and again before the last changes are carried into
    // the new tree: a sentence ends the copy with it as the error (the destination as it was,
    // when asked before the exchange). After the exchange a refusal leaves the old tree, with
    // what was saved into it in the last moments, to whoever holds the lock next.
    std::function<std::optional<QString>()> refusedBeforeExchange;
    // Called, on the copying thread, after each file of the source.
    std::function<void()> fileCopied;
    // When given, receives what the copy kept aside as it settled the work folders of dead
    // copies it found beside the destination at its start, and the files of the destination it
    // did not take along (beyond what a copy takes of the names of no file of the program's):
    // the sentences for the user that name the files and where ("" when nothing was kept).
    QString* keptAside = nullptr;
};

class StagedTreeCopy {
public:
    // No copy writes a record of what it saw and placed anywhere near these. A record names
    // each folder and file of the destination as the copy saw it, and each file as it placed
    // it, in a line of some 40 to 70 bytes: a large data folder of this program (20,000
    // invoices with their headers and payments, some 60,000 files) makes one of about 120,000
    // entries and 7 MB. One beyond them is taken as damaged before anything of it is held:
    // anybody who can write to the share can put one there, and every holder of the posting
    // lock on every computer reads it.
    static constexpr qint64 MaxRecordBytes = qint64(32) << 20;
    static constexpr qint64 MaxRecordEntries = 400000;
    // A copy takes along into its tree every file of the destination that is the program's
    // (its documents, transaction headers, payment files, the locks and notes it writes beside
    // them, its templates and settings, and a temporary file while its writer may still live),
    // and no more than this many others: names of no file the program keeps, and temporary files
    // their writers left long ago. Anybody who can write to the share can lay any number of names
    // in the data tree, at one link each, and every copy would link, record and look at each
    // again. Those beyond it stay out of the copy: they leave the data folder with the old tree
    // and are kept, as they are, beside it (told, never removed). A user who keeps files of
    // other programs in the data folder keeps far fewer than this.
    static constexpr qint64 MaxOthersPerCopy = 10000;
    // One settling of dead copies (see revokeStaging) moves or removes no more than this many
    // names of their work folders. A name moved or removed costs a rename or a removal and a
    // look at the file, about as much as reading and holding eight lines of a record does; so a
    // settling costs no more than settling one record of the largest size does, whatever anybody
    // laid there at one link a name. What is left waits for a later settling; only moves carry
    // anything, so nothing is lost meanwhile.
    static constexpr qint64 MaxNamesPerSettling = MaxRecordEntries / 8;

    // Copies the files and sub-folders of source, at every depth, into destination, which
    // may exist already and keeps every file the copy does not replace; a file of the same
    // name is replaced (its permissions kept, a read-only one refused). A copied file keeps
    // the time its source was last changed. Symbolic links in the source are not followed
    // and the temporary files of saves are not copied.
    static platform::FileResult copy(const QString& source, const QString& destination,
                                     const TreeCopyOptions& options = {});

    // The files of destination that are newer than source's files of the same name and
    // differ from them, newest first; leftOut, share and largestOf as for a copy. A file of
    // either found damaged is none: it is not read (the copy tells it).
    static std::vector<NewerFile> newerFiles(const QString& source, const QString& destination,
                                             const std::function<bool(const QString&)>& leftOut = {},
                                             const QString& share = QString(),
                                             const std::function<qint64(const QString&)>& largestOf = {});

    // Whether a name in the destination's folder is one of the staging folders of a copy to
    // the folder named `destinationName`.
    static bool isStagingName(const QString& name, const QString& destinationName);

    // Takes away the staging folders of copies to `destination` (a name below the share): each
    // is renamed to a fresh name first, so that a copy that is still running (or wakes from a
    // sleep) finds its staging folder gone and puts nothing in place. One that never took the
    // destination's place is removed; an old tree that a copy put aside by its exchange is
    // settled (what was saved into it in the copy's last moments carried into the destination,
    // what cannot be kept beside it), then removed. A new holder of the posting lock calls it:
    // such copies run under the lock, and one whose holder lost the lock must not exchange its
    // tree with what was posted since. Paths that `leftOut` names (the lock's own files) are
    // never carried. An old tree whose record is beyond what any copy writes is not judged by
    // it: it is kept beside the destination whole, as it is. One call reads no more of the
    // records than one record may hold (MaxRecordBytes), the oldest work folders first; a work
    // folder whose record does not fit in what is left stays as it is, for a later call, and so
    // does whatever is left of the old trees once a call has moved or removed as many of their
    // names as MaxNamesPerSettling. A file of an old tree that is none of the program's (and was
    // not one the copy saw there) is not carried into the destination: it is kept beside it.
    // Returns the sentence for the user that names the files kept aside and where, as a copy
    // that settles its own old tree tells it ("" when none was kept).
    [[nodiscard]] static QString revokeStaging(const platform::ConfinedFolder& share, const QString& destination,
                                               const std::function<bool(const QString& relative)>& leftOut = {});

    // Tests: the file system is taken for one that cannot exchange two names or refuse to
    // replace one in a rename (as network file systems), so that the ways round are taken.
    static void setExchangeUnsupportedForTests(bool unsupported);
    // Tests: lower budgets of names taken along per copy and settled per settling (0 restores
    // each).
    static void setNameBudgetsForTests(qint64 othersPerCopy, qint64 namesPerSettling);
};

} // namespace datafiles
