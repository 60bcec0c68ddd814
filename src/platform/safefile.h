#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a temporary file
// in the same folder, are flushed and then renamed over the target. A failure leaves the
// old file as it was and is reported. A writer killed before its rename leaves its
// temporary file behind; such leftovers are removed once they are surely dead.

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

class ConfinedFolder;

struct FileResult {
    bool ok = false;
    QString error; // a sentence naming the file, for the user, when !ok
    // A read refused the file for its size (`size`): it is larger than the program writes it,
    // which makes it a damaged one.
    bool tooLarge = false;
    qint64 size = 0;
    explicit operator bool() const { return ok; }
};

// Whether a write first removes the stale temporary files of earlier writes of its target.
// Removing them lists the target's folder, which a copy of many files into one folder
// should not do for every file.
enum class StaleTemporaries { Remove, Keep };

// Replaces the file's content with the bytes (creating it when missing). The stale
// temporary files of earlier writes of the same target are removed first, unless told.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               StaleTemporaries stale = StaleTemporaries::Remove);

// Creates a new file holding the bytes only when no file of that name exists yet, in one
// step, so that two machines cannot both take a lock: the bytes are written to a temporary
// file first and then linked to the name, which fails when the name exists. So the file is
// never seen without its bytes, and a crash leaves no empty lock. On a file system without
// hard links the file is created exclusively (O_EXCL) and written at once. Fails when it
// exists. Stale temporary files of earlier attempts are removed first, as a write does.
// `mode` is the new file's permission bits (before the umask). `beforeLink`, when given, is
// asked once the bytes are flushed and right before the name is made, with the path of the
// temporary file that gets it: a failure it gives makes nothing, removes the temporary file
// and is returned (a writer that must still hold a lock at the moment its file becomes
// visible checks it there; one that must put something beside the file first, named after
// it, finds it there).
struct ExclusiveCreation {
    unsigned mode = 0666;
    std::function<FileResult(const QString& made)> beforeLink;
};
FileResult createExclusive(const QString& path, const QByteArray& bytes, const ExclusiveCreation& how = {});

// The two halves of a write, for a writer that replaces several files as one change: the
// bytes go to a new temporary file beside the target, flushed to the disk and named in
// `replacement`; replaceWith later renames it over the target. These temporary files are
// named ".<name>.~p<hex>", apart from those of writeFileAtomically, so that no age-based
// sweep removes one that a journal still names; their writer sweeps them itself.
FileResult writeReplacement(const QString& path, const QByteArray& bytes, QString& replacement);
// Renames the replacement over the target; the folder is flushed when told (a caller that
// renames several files into one folder flushes it once, with syncFolder).
FileResult replaceWith(const QString& replacement, const QString& path, bool flushFolder = true);
// Flushes a folder, so that the names changed in it last.
void syncFolder(const QString& folder);
// Whether a file name is a replacement's temporary file.
bool isReplacementFileName(const QString& fileName);

// Whether a file name is a fenced replacement: one written by a holder of the posting lock
// that renames it over its file right after its last check of the lock
// (ConfinedFolder::writeFenced), ".<name>.~l<hex>". Whoever takes the lock next removes every
// such file first, so that a holder that slept between its check and its rename finds its
// replacement gone and changes nothing.
bool isFencedFileName(const QString& fileName);

// Takes the file at `path` away only while it is still the one meant. A look followed by an
// unlink would remove whatever another holder put at the name between the two; instead the
// name is first renamed to `aside`, a name only this caller uses, and `isTheOne` looks at the
// file there. What is not the one meant is put back by a rename that refuses a taken name, so
// that a file put at the name meanwhile is never replaced; when the name is taken again by
// then, it stays at `aside`.
enum class Taken {
    Taken,     // it was the one: it now lies at `aside`, for the caller to remove or keep
    Missing,   // no file stood at `path`
    PutBack,   // another file stood there: it is back at `path`
    LeftAside, // another file stood there, and `path` was taken again meanwhile: it is at `aside`
    Failed,    // the rename failed; `error` says why
};
Taken takeIfStill(const QString& path, const QString& aside, const std::function<bool(const QString& aside)>& isTheOne,
                  QString* error = nullptr);
// The same through a handle on a shared folder, with names below it; `isTheOne` is given the
// name below it where the file now lies.
Taken takeIfStill(const ConfinedFolder& folder, const QString& relative, const QString& aside,
                  const std::function<bool(const QString& aside)>& isTheOne, QString* error = nullptr);

// Removes a file; a link at the name is removed itself, and a missing file is no failure.
FileResult removeFile(const QString& path);
// Renames a file or a folder, replacing a file at `to`; both names lie in one shared folder,
// or in none.
FileResult renameFile(const QString& from, const QString& to);
// Makes the folder and every missing folder on its way.
FileResult makeFolders(const QString& path);
// Removes a folder and everything below it: it is taken aside to a name of its own first, then
// removed level by level through handles, no link followed (a link met is removed itself).
FileResult removeTree(const QString& path);

// The file a write of the path replaces: the target of a symbolic link, else the path (in a
// shared folder always the path: no link is followed there).
QString resolvedTarget(const QString& path);

// Writes all the bytes to an open file, however many calls it takes; false on an error
// (errno tells it).
bool writeAll(int fd, const QByteArray& bytes);
// Writes the bytes, flushes them to the disk and closes the file; the error, 0 when none.
int writeFlushAndClose(int fd, const QByteArray& bytes);
// Hard links are not made on this file system at all (as opposed to refused for this name).
bool hardLinksUnsupported(int error);

// Reads a whole file of at most `maxBytes`, the most the program ever writes into it: any
// larger one is refused by its size before any of it is read (tooLarge, told as damaged), and
// nothing is read past the size it had then, however it grows meanwhile. Anybody who can
// write to a shared folder can lay a file of any size there (a sparse one takes no room), and
// every computer that reads it would otherwise hold all of it. Below a shared folder the
// file is read through a handle on it, no link followed.
FileResult readWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
// The sentence that tells a file refused for its size: it names the file, how large it is
// and the most the program writes into it.
QString tooLargeSentence(const QString& path, qint64 size, qint64 maxBytes);

// The temporary files these writers make beside a target are named ".<name>.~<hex>".
// Whether a file name is one of them, of any target or of the target named.
bool isTemporaryFileName(const QString& fileName);
// The same for a name as a folder listing gives it, decoded only when it starts with "." (most
// names do not): a walk over many names passes the others by their bytes alone.
bool isTemporaryFileName(const QByteArray& listedName);
bool isTemporaryFileOf(const QString& fileName, const QString& targetName);

// How long, in seconds, a temporary file in the open folder must have stood unchanged before
// it is taken for a dead writer's: a live writer changes it all the time and renames it within
// moments. An hour on this machine's own disks; a day on a network share, where another
// machine, whose clock may differ from ours by hours, may be writing it. The file system is
// the one the folder's handle lies on, never one that a path, which a link in it could lead
// elsewhere, names; where that cannot be told, a day.
qint64 staleTemporaryFileAge(int folder);
// The same for a folder below a shared folder ("." for the folder itself), reached through it.
qint64 staleTemporaryFileAge(const ConfinedFolder& share, const QString& relative);
// Tests: the mounts file that staleTemporaryFileAge reads instead of the kernel's ("" restores
// the kernel's).
void setMountsFileForTests(const QString& path);

// Removes the stale temporary files beside the target (its symbolic link followed);
// returns how many were removed. Failures are passed over.
int removeStaleTemporaryFiles(const QString& target);

// Removes the stale temporary files anywhere below the folder `relative` of the shared folder
// ("." for the folder itself), through handles: no symbolic link is followed on the way to it
// or below it, at the moment of each removal too, and how old a file must be is decided by the
// file system the swept folder lies on. Returns how many were removed; failures are passed
// over (a link met is passed over). One sweep looks at no more files named as temporary files
// than MaxTemporaryLooks, the rest left for the next; any other name it passes by its
// listing alone.
int removeStaleTemporaryFilesBelow(const ConfinedFolder& share, const QString& relative);
// The same below a folder of this computer's own, named by its path.
int removeStaleTemporaryFilesBelow(const QString& folder);
// Tests: called with the path of each file right before that removal (a test stops there).
void setStaleRemovalHook(std::function<void(const QString& path)> hook);
// How many files named as temporary files one sweep below a folder (or one copy of a data tree)
// looks at, to tell by their age whether their writers are dead. Anybody who can write to a
// share can lay there any number of such names, or of others, at one link each, and every start
// of every computer sweeps it: a sweep costs no more than this many looks, however many are
// laid (the removable ones go, and the next sweep looks further), and no name of another kind
// costs it more than its listing. Killed writers leave one file each; this is more than any
// number of them left between two starts.
constexpr int MaxTemporaryLooks = 10000;
int temporaryLooks();
// Tests: a lower number of looks (0 restores it).
void setTemporaryLooksForTests(int looks);

} // namespace platform
