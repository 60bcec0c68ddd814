#pragma once
// The payment lock: a small file beside a transaction's header file (its path followed by
// ".tmp") naming the user who is entering a payment for that transaction, so that no other
// machine loads the same transaction for payment meanwhile. Not scrambled, no line end.
//
// The lock itself names only a user, and other installations read it so. Beside it, a note
// that only this program reads names the computer and process that took it, so that a lock
// left by a process of this computer that has ended (killed, or the computer restarted) is
// taken over rather than blocking the transaction for good. The note is named after the lock
// file's inode ("<lock>.<inode in hex>.owner") and records the lock file's inode and
// modification time, so that it belongs to that one file:
// - Taking: the lock's bytes are written under a temporary name, the note of that file is
//   written, and only then does the file get the lock's name, by a hard link that fails when
//   the name stands. A lock of this program is never seen without its note, and of two
//   takers only one makes the name. (Where the file system makes no hard links, the lock is
//   created in place and gets its note right after: only there does a lock stand without its
//   note for a moment, and one whose taker is killed in it is honoured as another's is.)
// - Taking over and letting go: the lock is first renamed to a name only this process uses,
//   and looked at there; what is not the lock meant is put back. Its note is removed while
//   the lock, aside, still holds the inode the note is named after (no other lock can have
//   it then), and the lock aside last. So no one removes a lock or a note another process
//   made meanwhile, and no lock stands at the name without its note.
// A lock without a note (another installation's) is honoured as another computer's is. An
// earlier version of this program wrote its note as "<lock>.owner", naming the holder only; a
// lock with such a note naming an ended process of this computer is taken over as well, the
// file taken aside being the very one judged.
//
// In a shared folder the lock and its note are read, written and removed through a handle on
// the share (the whole-file functions do so by themselves), so that a symbolic link that
// another user of the share lays at their names, or on their way, is never followed.
//
// Neither is read past the most the program writes into it: one larger (a sparse file another
// user of the share lays there takes no room on the disk) is damaged and not read at all. A
// lock so is honoured as one that cannot be read; a note so is no note, and the lock it
// stands beside is honoured as another's. Either is told, naming it.

#include "datafiles/filebounds.h"
#include "platform/safefile.h"

#include <QString>
#include <functional>

namespace datafiles {

struct LockHolder;

class PaymentLockFile {
public:
    // The most bytes a lock holds as the program writes it: a user's name.
    static constexpr qint64 MaxBytes = NameLockMaxBytes;
    // The most bytes a note holds as the program writes it: the lines of a posting lock
    // (PostingLock::MaxBytes) and the line that names the lock file.
    static constexpr qint64 MaxNoteBytes = 4096 + 128;

    // The lock of the header at headerPath: headerPath & ".tmp".
    static QString pathFor(const QString& headerPath);

    static bool exists(const QString& headerPath);

    // The user named in the lock (its first line); "" when it cannot be read, and then
    // `error`, when given, holds a sentence naming the lock and saying why.
    static QString holder(const QString& headerPath, QString* error = nullptr);

    enum class Take {
        Taken,        // the lock is ours now
        HeldByOther,  // a lock already stood there (another machine was quicker)
        Failed,       // it could not be created for another reason
        Refused,      // the note could not be written (a link stands at its name, say): no lock
                      // was made, and `error` says why
    };
    // Makes the lock naming userName, with its note, in one step that fails when a lock
    // already exists.
    static Take take(const QString& headerPath, const QString& userName, QString* error = nullptr);

    // Lets go of the lock when it is still this process's own (its note names this process),
    // and removes its note; another's lock and note stay. A missing lock or a failure is
    // passed over.
    // A note larger than any note is told, naming it, and the lock stays.
    static void release(const QString& headerPath);

    // Whether the lock at headerPath names userName and its note a process of this computer
    // that has ended; another computer's lock, and a lock without its note, never are. A note
    // larger than any note is none; `damaged`, when given, then gets a sentence naming it.
    static bool isLeftByEndedProcess(const QString& headerPath, const QString& userName,
                                     QString* damaged = nullptr);
    // Takes such a lock away, with its note. True when no lock of an ended process stands at
    // the name any more (taken away here, or meanwhile by another copy; whoever takes the lock
    // next does so in one step); false when the lock is to be honoured: it is no such lock, or
    // another was made in its place (`damaged` as above).
    static bool removeIfLeftByEndedProcess(const QString& headerPath, const QString& userName,
                                           QString* damaged = nullptr);

    // The note of the lock file whose inode is `inode`.
    static QString notePathFor(const QString& headerPath, quint64 inode);
    // Writes the note of the lock standing at the name now, naming `owner` (whose token is the
    // machine id of its computer). A lock made where the file system makes no hard links gets
    // its note so, once it stands; tests lay the notes of other processes so.
    static platform::FileResult writeNote(const QString& headerPath, const LockHolder& owner);

    // The moments of taking, taking over and letting go, where tests stop or kill a process:
    // each is the last moment before the call that acts, given with the path it acts on.
    enum class Step {
        WritingNote,   // taking: the lock's bytes lie under a temporary name; the note is
                       // written next (the note's path)
        MakingVisible, // taking: the note stands; the lock gets its name next (the lock's path)
        JudgedLeft,    // taking over: the lock was judged left by an ended process; it is
                       // taken aside next (the lock's path)
        Releasing,     // letting go: a lock stands at the name; it is taken aside next, to be
                       // removed if it is still this process's own (the lock's path)
        LookingAside,  // taking over or letting go: what stood at the lock's name lies aside; it
                       // is looked at next, and put back unless it is the lock meant (its path
                       // there)
        RemovingNote,  // taking over or letting go: the lock lies aside; its note is removed
                       // next (the note's path)
        RemovingLock,  // taking over or letting go: the note is gone; the lock lying aside is
                       // removed next (its path there)
        LettingNoteGo, // taking: another lock got the name first (or, where no hard links are
                       // made, the lock was made in place, as another file); the note written
                       // for the file that got no name is removed next, if it is still the one
                       // written (the note's path)
    };
    static void setStepHook(std::function<void(Step step, const QString& path)> hook);
};

} // namespace datafiles
