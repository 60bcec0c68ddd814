#pragma once
// A handle on a shared folder through which the files below it are read, written, renamed and
// removed by names relative to it, following no symbolic link at any part of the name at the
// moment of each call. Anybody who can write to a share can turn a file or a folder in it into
// a link to a file elsewhere on a computer that uses the share; a name resolved again at each
// call would then make that computer read, replace or remove the file the link leads to. Here
// such a call fails instead (ELOOP), whenever the link was made.
//
// Every operation returns 0 or the error number: ENOENT (or ENOTDIR) when the file or a folder
// on its way is missing, ELOOP when a symbolic link stands anywhere on its way, EXDEV when the
// name would climb out of the folder, EFBIG when a file is larger than the caller reads (a
// damaged file: whoever reads a file of a share bounds it by what the program writes into it,
// so that nobody who can write to the share makes every reader hold gigabytes).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <dirent.h>
#include <functional>

struct stat;

namespace platform {

// An open file descriptor, closed when the handle goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// One entry of a folder listed through a handle: its name, and whether it is a folder (a
// symbolic link never is, whatever it leads to).
struct FolderEntry {
    QByteArray name;
    bool folder = false;
};

// The entries of an open folder, read one at a time as the loop asks for them, without "."
// and "..": however many names anybody laid in the folder, the listing holds one. (An entry
// added or removed while the loop runs may or may not be met; every other one is met once.)
//     for (FolderListing listing(fd); listing.next(entry);) ...; listing.error()
class FolderListing {
public:
    explicit FolderListing(int folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The next entry; false at the end, or when the folder could not be read (error()).
    bool next(FolderEntry& entry);
    // Why the folder could not be listed to its end, 0 when it could.
    int error() const { return m_error; }

private:
    int m_folder;
    DIR* m_listing = nullptr;
    int m_error = 0;
};

class ConfinedFolder {
public:
    // Opens the folder. No symbolic link on the way to it, the folder's own name included, is
    // followed unless that link is this user's own or the system's (ELOOP otherwise): a user who
    // can write to any folder on the way (a shared drive's folder above the share) could
    // otherwise put a link to a folder of this user's in place of a folder there.
    explicit ConfinedFolder(const QString& root);
    // The same, the folder and every folder missing on the way to it made first, each in the
    // folder the walk has reached by the same rule: a link of another user's on the way is
    // refused (ELOOP) before anything is made where it leads, where making the folders by
    // their path would follow it.
    static ConfinedFolder made(const QString& root);
    // No folder yet (one is moved in later): every call fails (ENOENT).
    ConfinedFolder() = default;
    ConfinedFolder(ConfinedFolder&&) noexcept = default;
    ConfinedFolder& operator=(ConfinedFolder&&) noexcept = default;

    bool isOpen() const { return m_root.isOpen(); }
    // Why the folder could not be opened (0 when it is open).
    int openError() const { return m_openError; }
    // The folder's path, clean and absolute, with a trailing "/".
    const QString& root() const { return m_path; }
    // The name below the folder of a path inside it ("a/b.QVC"), or an empty text when the
    // path does not lead into it. A path spelled otherwise (through a link of the user's to
    // the folder, say) counts when a folder on its way is this one; nothing below is followed.
    QString relativeName(const QString& path) const;
    // The path of a name below the folder.
    QString pathOf(const QString& relative) const { return m_path + relative; }

    // Opens a regular file for reading (EISDIR for a folder, EINVAL for anything else, such as
    // a named pipe, which is never waited on).
    int openForReading(const QString& relative, FileHandle& file) const;
    // Opens a file with the flags of open(2) (O_RDWR, ...); O_NOFOLLOW and O_CLOEXEC are added.
    int openFile(const QString& relative, int flags, FileHandle& file) const;
    // Reads a whole file of at most `limit` bytes, as readWholeOpen does. `found`, when given,
    // gets the status of the file opened (also when it was refused for its size).
    int readWhole(const QString& relative, qint64 limit, QByteArray& bytes, struct stat* found = nullptr) const;
    // Opens the folder that holds the name, for the operations below, and gives the name's
    // last part.
    int openParent(const QString& relative, FileHandle& folder, QByteArray& leaf) const;
    // Opens a folder below this one ("." for this one), for listing and for the operations
    // below on names in it.
    int openFolder(const QString& relative, FileHandle& folder) const;

    // The status of what stands at the name, not followed when it is a link.
    int status(const QString& relative, struct stat& info) const;
    // The entries of a folder below this one ("." for this one), without "." and "..".
    int list(const QString& relative, QList<FolderEntry>& entries) const;
    // Makes one folder (its parent must exist); EEXIST when something stands there.
    int makeFolder(const QString& relative, unsigned mode = 0777) const;
    // Makes the folder and every missing folder on its way; a folder there already is fine.
    int makeFolders(const QString& relative) const;
    // Removes the file, or the link itself when a link stands at the name.
    int remove(const QString& relative) const;
    // Renames `from` to `to`, replacing a file at `to` (never following a link at either).
    int rename(const QString& from, const QString& to) const;
    // Renames `from` to `to` only when nothing stands at `to` (EEXIST otherwise).
    int renameNoReplace(const QString& from, const QString& to) const;
    // Exchanges what stands at the two names, in one step.
    int exchange(const QString& one, const QString& other) const;
    // Makes `to` a second name of the file at `from` (a link at `from` is not followed); fails
    // with EEXIST when anything stands at `to`.
    int link(const QString& from, const QString& to) const;

    // Replaces the file's content with the bytes, creating it when missing: a temporary file
    // beside it, flushed, renamed over it, the folder flushed. A link at the name refuses it,
    // and so does a file that may not be written to. Stale temporary files of earlier writes
    // of the name are removed first when told.
    int writeWhole(const QString& relative, const QByteArray& bytes, bool removeStale = true) const;
    // Creates a file holding the bytes only when nothing stands at the name, in one step: the
    // bytes are written and flushed under a temporary name first and then linked to the name.
    // `beforeLink`, when given, is asked right before the name is made: false makes nothing
    // (ECANCELED).
    int createExclusive(const QString& relative, const QByteArray& bytes, unsigned mode = 0666,
                        const std::function<bool()>& beforeLink = {}) const;
    // The same, `beforeLink` given the temporary file's name below the folder, for a caller that
    // must put something named after that file beside it before the file gets its name.
    int createExclusive(const QString& relative, const QByteArray& bytes, unsigned mode,
                        const std::function<bool(const QString& temporary)>& beforeLink) const;
    // Writes the bytes under the posting lock: a fenced replacement (".<name>.~l<hex>") is
    // written and flushed beside the file, `lastCheck` is asked (the holder's last check of its
    // lock; a non-zero error refuses, and is returned), and the replacement is renamed over
    // the file and the folder flushed. A holder that slept between its check and its rename
    // finds its replacement taken away by the lock's next holder, which removes every fenced
    // replacement first: the rename then fails with ENOENT and nothing was written.
    int writeFenced(const QString& relative, const QByteArray& bytes, const std::function<int()>& lastCheck) const;
    // Removes a folder and everything in it. It is first renamed to a name of its own beside
    // it, so that what is removed is the tree that stood at the name at that moment, then
    // removed level by level through handles, no link followed: a link met anywhere is removed
    // itself, and nothing it leads to is touched. A link at the name itself is removed as a
    // link.
    int removeTree(const QString& relative) const;

    // A sentence for the user: the file could not be `done` ("read", "written"), and why.
    static QString failure(const QString& path, const QString& done, int error);

    // Tests: walk the name part by part, as on a kernel without openat2, instead.
    static void setWalkOnly(bool walkOnly);

private:
    ConfinedFolder(const QString& root, bool make);
    int open(const QString& relative, int flags, FileHandle& file) const;
    int openTwoParents(const QString& from, const QString& to, FileHandle& fromFolder, QByteArray& fromLeaf,
                       FileHandle& toFolder, QByteArray& toLeaf) const;

    FileHandle m_root;
    int m_openError = 0;
    QString m_path;
};

// The shared folders this installation has known: folders that users of other computers write
// to as well. Every file below one is read, written, created, renamed and removed through a
// ConfinedFolder on it (the whole-file functions of safefile.h do so by themselves). Whoever
// keeps the network settings adds them as they become known (`owner` tells its folders apart),
// and a folder once added stays shared while its owner lives, whatever the mode becomes: a
// document of the share may still be open in a window after the program fell back to working
// alone. The owner drops its folders when it goes. A name that is no absolute path is passed
// over.
void addSharedFolders(const QStringList& folders, const void* owner);
void dropSharedFolders(const void* owner);
// The shared folder that holds the path (clean, absolute, with a trailing "/"), or an empty
// text when no shared folder holds it. A path spelled otherwise than the folder was added
// (through a link of the user's, another mount of it) is held by the first shared folder on
// its way, so that it too is reached only through the folder.
QString sharedFolderOf(const QString& path);
// Opens a regular file for reading, as ConfinedFolder::openForReading does (never waiting on a
// named pipe; EISDIR for a folder, EINVAL for anything else): below a shared folder through a
// handle on it, no link followed; elsewhere by its path. 0 or the error number.
int openFileForReading(const QString& path, FileHandle& file);
// The status of what stands at the path: below a shared folder through a handle on it, where
// a link at the name is not followed (the link's own status is given) and one on the way
// refuses it (ELOOP); elsewhere by its path, links followed. 0 or the error number.
int statusOf(const QString& path, struct stat& info);

// Reads the whole of an open regular file (EISDIR for a folder, EINVAL for anything else) of
// at most `limit` bytes: a larger one is refused (EFBIG) by its size before any of it is read,
// and nothing is read past the size it had then, however it grows meanwhile, so the bytes
// never outgrow the limit. `found`, when given, gets the file's status (also when refused).
int readWholeOpen(int fd, qint64 limit, QByteArray& bytes, struct stat* found = nullptr);
// Tests: called with the size a whole-file read judged, right before it reads (a test grows
// the file there).
void setWholeReadHook(std::function<void(qint64 size)> hook);
// Tests: called with a folder's name right after the walk of ConfinedFolder::made made it (or
// found it made meanwhile), before the walk opens it (a test swaps it for a link there).
void setMadeFolderHook(std::function<void(const QByteArray& name)> hook);

// In a folder opened by openParent, on a name in it (no "/"):
// the file's status, the name not followed (0, ENOENT, ...);
int statIn(int folder, const QByteArray& name, struct stat& info);
// a new temporary file holding the bytes, flushed to the disk, with the permissions of the
// file it is to replace, named as writeReplacement (".<name>.~p<hex>") or, `fenced`, as a
// fenced replacement (".<name>.~l<hex>", see isFencedFileName); a name that is a link or not
// a regular file, or a file that cannot be written to, is refused;
int writeReplacementIn(int folder, const QByteArray& name, const QByteArray& bytes, QByteArray& replacement,
                       bool fenced = false);
// the same, with the temporary name's mark given ("" for the ".<name>.~<hex>" of a whole-file
// write, "p" for a replacement, "l" for a fenced one);
int writeTemporaryIn(int folder, const QByteArray& name, const QByteArray& bytes, const char* mark,
                     QByteArray& temporary);
// makes `to` a second name of the file `from` (neither followed); EEXIST when `to` stands;
int linkIn(int folder, const QByteArray& from, const QByteArray& to);
// lists the folder: its entries without "." and "..";
int listIn(int folder, QList<FolderEntry>& entries);
// removes the folder `name` and everything below it through handles, following no link (a
// link met is removed itself);
int removeTreeIn(int folder, const QByteArray& name);
// Tests: called with the folder and the name of each folder right before removeTreeIn enters it.
void setTreeRemovalHook(std::function<void(int folder, const QByteArray& name)> hook);
// removes the temporary files of earlier writes of `name` left unchanged for as long as
// staleTemporaryFileAge gives for the folder (looked up only when such a file stands there;
// see removeStaleTemporaryFiles); returns how many;
int removeStaleTemporariesIn(int folder, const QByteArray& name);
// renames `from` over `to`, where `to` must be no symbolic link;
int replaceIn(int folder, const QByteArray& from, const QByteArray& to);
// removes the file;
int removeIn(int folder, const QByteArray& name);
// flushes the folder, so that the names changed in it last.
void syncFolderHandle(int folder);

// While one lives on a thread, readWholeFile reads a file spelled below its folder through a
// handle on that folder, following no link: what a posting reads in a shared folder under its
// lock is what lies there, never a file elsewhere that a link, made and taken away again
// before the posting writes, leads to. Scopes nest; the innermost holds.
class ConfinedReads {
public:
    explicit ConfinedReads(const QString& folder);
    ~ConfinedReads();
    ConfinedReads(const ConfinedReads&) = delete;
    ConfinedReads& operator=(const ConfinedReads&) = delete;

    // The file's bytes read through the innermost scope's folder, at most `limit` of them, as
    // readWhole reads them (`error` 0 or why not, `found` the file's status); false when no
    // scope holds the path, which is then read by its path.
    static bool read(const QString& path, qint64 limit, QByteArray& bytes, int& error, struct stat& found);

private:
    ConfinedFolder m_folder;
    ConfinedReads* m_outer;
};

} // namespace platform
