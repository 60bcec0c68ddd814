#pragma once
// The file-system steps that the staged tree copy, its record and the settling of dead copies
// share: the names in a copy's work folder, the opening of the source and of folders below a
// handle without following a link, the exchange of two names and the rename that never
// replaces, the opening of a file to copy or compare it (never waiting, judged on its handle
// by its kind's bound), the copy of one open file within the size judged, the stamps by which
// a version of a file is told, and the hooks at which tests stop a copy. Nothing here knows
// what a copy or a settling is for; it owns only how one step is made safely through handles.

#include "datafiles/stagedtreecopy.h"
#include "platform/confinedfolder.h"
#include "platform/safefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <sys/stat.h>

namespace datafiles::treecopy {

// Tells the test hook (setTreeCopyStepHook) that a copy reached a step.
void reach(TreeCopyStep step);
std::function<void(TreeCopyStep)>& stepHook();
// Tells the test hook (setTreeFileHook) that a copy, or the question about newer files, reached
// a step at one file.
void reachFile(TreeFileStep step, const QByteArray& relative);
std::function<void(TreeFileStep, const QString&)>& fileHook();

// Tests: whether the file system is taken for one that cannot exchange two names.
bool exchangeUnsupported();
void setExchangeUnsupported(bool unsupported);

// The names in a copy's work folder.
inline const QByteArray TreeName = "tree";   // the staging folder; after the exchange, the old tree
inline const QByteArray AsideName = "old";   // the old tree stepped aside, where two names cannot be exchanged
inline const QByteArray DoneName = "done";   // an old tree whose last files are carried: only its removal is left
inline const QByteArray SeenName = "seen";   // what the copy saw of the destination and put where

inline const platform::FileResult Done{true, QString()};

platform::FileResult failed(const QString& what, const QString& path, int error);
platform::FileResult notMade(const QString& path, int error);

QString join(const QString& folder, const QString& name);
QByteArray below(const QByteArray& relative, const QByteArray& name);
QString folderOrSelf(const QString& folder);
QByteArray randomHex();

qint64 modifiedNs(const struct stat& info);
FileStamp stampOf(const struct stat& info);
// The version of a file that was seen, looked at again on any computer (each numbers the
// device of a share its own way).
bool sameVersion(const FileStamp& seen, const struct stat& now);

// The copy's source folder, opened without following another user's link. -1 with errno.
int openSource(const QString& source);
// The entries of an open folder of the source. False when the folder cannot be read (errno).
bool listFolder(int folder, QList<platform::FolderEntry>& entries);
// A folder of an open one, entered as a folder only. -1 with errno.
int openSub(int folder, const QByteArray& name);
// The folders of a path below an open folder entered one by one, following no link.
int openBelow(int root, const QByteArray& relative);

bool cannotExchange(int error);
// Exchanges two names in one step. 0 or the error.
int exchangeAt(int oneFolder, const QByteArray& one, int otherFolder, const QByteArray& other);
// Renames only when nothing stands at `to`. 0 or the error.
int renameNoReplaceAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);

// A file of the source or of the destination opened to copy or compare its bytes, judged on
// its handle.
struct JudgedFile {
    platform::FileHandle file; // open when the file was taken
    struct stat info {};       // its state as judged (a damaged one's too)
    int error = 0;             // why it could not be opened (0 when it was, and when it is damaged)
    bool damaged = false;      // no regular file, or larger than its kind's bound: none of it is read
    bool taken() const { return file.isOpen(); }
};
// Opens a file of an open folder to copy or compare its bytes. A link at the name is not
// followed (ELOOP), and the open never waits: a named pipe that a user of the share lays at a
// name is not waited on until someone writes into it. The file is judged on the handle opened,
// never by a look at its name before (which another user may swap meanwhile): only a regular
// file of at most `largest` bytes (no bound when it is negative) is taken; a named pipe, a
// socket, a device, or a file larger than that is damaged. A folder at the name gives EISDIR.
// `relative` names the file to the test hook.
JudgedFile openToCopy(int folder, const QByteArray& name, const QByteArray& relative, qint64 largest);
// What makes a file judged so damaged, for the user: "is a named pipe", "holds 5000 bytes,
// more than Quorvane ever writes into such a file (4096 at most)".
QString damagedText(const struct stat& info, qint64 largest);

// A new file `name` in the folder with the bytes of the file taken, no more than the size it
// was judged at however it grows meanwhile (as far as it goes, should it be cut shorter). 0 or
// the error.
int copyOpenFile(const JudgedFile& in, int folder, const QByteArray& name, mode_t mode, bool keepMode,
                 struct stat* copied);
// Whether two files taken hold the same bytes, read no further than the size they were judged at.
bool sameBytes(const JudgedFile& ours, const JudgedFile& theirs);

// What a tree holds: every entry by its path relative to the tree, with the file's stamp.
struct Seen {
    bool folder = false;
    FileStamp stamp;
};
using TreeState = std::map<QByteArray, Seen>;

// Reads what a tree holds below an open folder. `looked`, when given, tells which files to look
// at (folders are always entered): the others are passed by their names alone.
void readTree(int folder, const QByteArray& relative, TreeState& state,
              const std::function<bool(int folder, const QByteArray& name, const QByteArray& path)>& looked = {});

} // namespace datafiles::treecopy
