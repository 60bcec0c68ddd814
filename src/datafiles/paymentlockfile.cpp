#include "datafiles/paymentlockfile.h"

#include "datafiles/fileprocedures.h"
#include "datafiles/linefilereader.h"
#include "datafiles/postinglock.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/textcodec.h"

#include <QRandomGenerator>
#include <optional>
#include <sys/stat.h>

namespace datafiles {

static_assert(PaymentLockFile::MaxNoteBytes >= PostingLock::MaxBytes + 128,
              "a note holds the lines of a posting lock and one more");

namespace {

std::function<void(PaymentLockFile::Step, const QString&)>& stepHook()
{
    static std::function<void(PaymentLockFile::Step, const QString&)> hook;
    return hook;
}

void reachStep(PaymentLockFile::Step step, const QString& path)
{
    if (stepHook())
        stepHook()(step, path);
}

// One lock file, as its note names it: its inode and its modification time.
struct Identity {
    quint64 inode = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& status)
{
    return {quint64(status.st_ino), qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

// The regular file at the path (in a shared folder: no link followed).
std::optional<Identity> identityAt(const QString& path)
{
    struct stat status {};
    if (platform::statusOf(path, status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return identityOf(status);
}

// The note: the holder as the posting lock names one (its token the machine id), then a line
// "lock <inode in hex> <seconds> <nanoseconds>".
const QByteArray IdentityMark = "lock";

QByteArray noteBytes(const LockHolder& owner, const Identity& lock)
{
    return PostingLock::encode(owner, 0) + "\r\n" + IdentityMark + ' ' + QByteArray::number(lock.inode, 16) + ' '
        + QByteArray::number(lock.seconds) + ' ' + QByteArray::number(lock.nanoseconds);
}

struct Note {
    LockHolder owner;
    Identity lock;
    QByteArray bytes;
    QString path;
};

// The bytes of a note, of at most as many as a note holds. A larger one is none: `damaged`, when
// given and still empty, gets the sentence that names it.
bool readNoteBytes(const QString& path, QByteArray& bytes, QString* damaged)
{
    const platform::FileResult read = platform::readWholeFile(path, PaymentLockFile::MaxNoteBytes, bytes);
    if (!read && read.tooLarge && damaged && damaged->isEmpty())
        *damaged = read.error;
    return read.ok;
}

std::optional<Note> readNote(const QString& path, QString* damaged = nullptr)
{
    Note note;
    note.path = path;
    if (!readNoteBytes(path, note.bytes, damaged))
        return std::nullopt;
    const std::optional<LockHolder> owner = PostingLock::decode(note.bytes);
    const QList<QByteArray> parts = note.bytes.split('\n').value(8).trimmed().split(' ');
    if (!owner || parts.size() != 4 || parts[0] != IdentityMark)
        return std::nullopt;
    bool inode = false, seconds = false, nanoseconds = false;
    note.owner = *owner;
    note.lock = {parts[1].toULongLong(&inode, 16), parts[2].toLongLong(&seconds), parts[3].toLongLong(&nanoseconds)};
    if (!inode || !seconds || !nanoseconds)
        return std::nullopt;
    return note;
}

// The holder as this process's notes name it.
LockHolder thisProcess()
{
    LockHolder owner = PostingLock::self();
    owner.token = PostingLock::machineId();
    return owner;
}

// A process of this computer: its name and its machine id.
bool ofThisComputer(const LockHolder& owner)
{
    return owner.computer == PostingLock::self().computer && !owner.token.isEmpty()
        && owner.token == PostingLock::machineId();
}

bool isThisProcess(const LockHolder& owner)
{
    const LockHolder me = PostingLock::self();
    return ofThisComputer(owner) && owner.boot == me.boot && owner.process == me.process
        && owner.started == me.started;
}

// The note of the lock file `lock`, when it has one that names it.
std::optional<Note> noteOf(const QString& headerPath, const Identity& lock, QString* damaged = nullptr)
{
    std::optional<Note> note = readNote(PaymentLockFile::notePathFor(headerPath, lock.inode), damaged);
    if (!note || note->lock != lock)
        return std::nullopt;
    return note;
}

// A name beside the file that only this call uses, for the file taken aside.
QString asidePathFor(const QString& path)
{
    return path + QStringLiteral(".taken-") + QString::number(QRandomGenerator::global()->generate64(), 16);
}

// Takes the lock aside when it is still the one `isTheOne` tells, and then removes its note
// (`note`, when given; else the one named after its inode) and itself: the note first, while
// the lock aside keeps the inode the note is named after.
bool takeAwayIfStill(const QString& headerPath, const std::function<bool(const Identity&)>& isTheOne,
                     const QString& note = QString())
{
    const QString lock = PaymentLockFile::pathFor(headerPath);
    const QString aside = asidePathFor(lock);
    std::optional<Identity> taken;
    const platform::Taken outcome = platform::takeIfStill(lock, aside, [&](const QString& at) {
        reachStep(PaymentLockFile::Step::LookingAside, at);
        taken = identityAt(at);
        return taken && isTheOne(*taken);
    });
    if (outcome == platform::Taken::Missing)
        return true;
    if (outcome != platform::Taken::Taken)
        return false;
    const QString itsNote = note.isEmpty() ? PaymentLockFile::notePathFor(headerPath, taken->inode) : note;
    reachStep(PaymentLockFile::Step::RemovingNote, itsNote);
    (void)platform::removeFile(itsNote);
    reachStep(PaymentLockFile::Step::RemovingLock, aside);
    (void)platform::removeFile(aside);
    return true;
}

// Removes a note written for a file that got no lock's name, only while it is still the one
// written: that file is gone, so another lock file may have its inode by now, and its note
// stand at the name. It is taken aside first and looked at there; another's is put back.
void removeNoteIfStill(const QString& note, const QByteArray& written)
{
    reachStep(PaymentLockFile::Step::LettingNoteGo, note);
    const QString aside = asidePathFor(note);
    if (platform::takeIfStill(note, aside, [&written](const QString& at) {
            QByteArray bytes;
            return platform::readWholeFile(at, PaymentLockFile::MaxNoteBytes, bytes) && bytes == written;
        })
        == platform::Taken::Taken)
        (void)platform::removeFile(aside);
}

// The note an earlier version of this program wrote beside its lock ("<lock>.owner"), naming
// only the holder. A lock such a version left when it was killed is still taken over: an
// upgrade must not leave a transaction that no one can pay. The note does not say which lock
// file it belongs to, so it is taken for the lock standing now, and the take-over checks that
// this very file (its inode and modification time) is the one taken aside.
std::optional<Note> earlierVersionsNote(const QString& headerPath, const Identity& lock, QString* damaged)
{
    Note note;
    note.path = PaymentLockFile::pathFor(headerPath) + QStringLiteral(".owner");
    if (!readNoteBytes(note.path, note.bytes, damaged))
        return std::nullopt;
    const std::optional<LockHolder> owner = PostingLock::decode(note.bytes);
    if (!owner)
        return std::nullopt;
    note.owner = *owner;
    note.lock = lock;
    return note;
}

// The note of a lock left by an ended process of this computer, naming userName; nullopt for
// any other lock.
std::optional<Note> leftByEndedProcess(const QString& headerPath, const QString& userName, QString* damaged)
{
    const std::optional<Identity> lock = identityAt(PaymentLockFile::pathFor(headerPath));
    if (!lock || PaymentLockFile::holder(headerPath) != platform::fromAnsi(platform::toAnsi(userName)))
        return std::nullopt;
    std::optional<Note> note = noteOf(headerPath, *lock, damaged);
    if (!note)
        note = earlierVersionsNote(headerPath, *lock, damaged);
    if (!note || !ofThisComputer(note->owner) || !PostingLock::hasEnded(note->owner))
        return std::nullopt;
    return note;
}

} // namespace

void PaymentLockFile::setStepHook(std::function<void(Step step, const QString& path)> hook)
{
    stepHook() = std::move(hook);
}

QString PaymentLockFile::pathFor(const QString& headerPath)
{
    return headerPath + QStringLiteral(".tmp");
}

QString PaymentLockFile::notePathFor(const QString& headerPath, quint64 inode)
{
    return pathFor(headerPath) + QLatin1Char('.') + QString::number(inode, 16) + QStringLiteral(".owner");
}

bool PaymentLockFile::exists(const QString& headerPath)
{
    return FileExists(pathFor(headerPath));
}

QString PaymentLockFile::holder(const QString& headerPath, QString* error)
{
    QByteArray bytes;
    if (const platform::FileResult read = platform::readWholeFile(pathFor(headerPath), MaxBytes, bytes); !read) {
        if (error)
            *error = read.error;
        return QString();
    }
    return LineFileReader::linesOf(bytes).value(0);
}

platform::FileResult PaymentLockFile::writeNote(const QString& headerPath, const LockHolder& owner)
{
    const QString lock = pathFor(headerPath);
    const std::optional<Identity> identity = identityAt(lock);
    if (!identity)
        return {false, platform::ConfinedFolder::failure(lock, QStringLiteral("read"), ENOENT)};
    return platform::writeFileAtomically(notePathFor(headerPath, identity->inode), noteBytes(owner, *identity));
}

PaymentLockFile::Take PaymentLockFile::take(const QString& headerPath, const QString& userName, QString* error)
{
    const QString lock = pathFor(headerPath);
    const LockHolder owner = thisProcess();
    std::optional<Identity> made;
    QString note;
    QByteArray noteWritten;
    bool noteRefused = false;
    platform::ExclusiveCreation how;
    how.beforeLink = [&](const QString& temporary) -> platform::FileResult {
        made = identityAt(temporary);
        if (!made)
            return {false, platform::ConfinedFolder::failure(lock, QStringLiteral("created"), ENOENT)};
        note = notePathFor(headerPath, made->inode);
        noteWritten = noteBytes(owner, *made);
        reachStep(Step::WritingNote, note);
        // A note that cannot be written where a link stands must not be written through it;
        // and without its note the lock would look like a payment going on for good, once
        // this process ended: no lock is made then.
        platform::FileResult written = platform::writeFileAtomically(note, noteWritten);
        if (!written) {
            noteRefused = true;
            note.clear();
            return written;
        }
        reachStep(Step::MakingVisible, lock);
        return written;
    };
    const platform::FileResult created = platform::createExclusive(lock, platform::toAnsi(userName), how);
    if (created) {
        HideFile(lock);
        // Where the file system makes no hard links, the lock was made in place, as another
        // file: it gets its note now, and the one written for the file that got no name goes
        // (unless the lock has that file's inode again, and so its note's name).
        if (const std::optional<Identity> standing = identityAt(lock); made && standing && standing != made) {
            (void)writeNote(headerPath, owner);
            if (standing->inode != made->inode)
                removeNoteIfStill(note, noteWritten);
        }
        return Take::Taken;
    }
    if (!note.isEmpty())
        removeNoteIfStill(note, noteWritten);
    if (noteRefused) {
        if (error)
            *error = created.error;
        return Take::Refused;
    }
    return FileExists(lock) ? Take::HeldByOther : Take::Failed;
}

void PaymentLockFile::release(const QString& headerPath)
{
    const QString lock = pathFor(headerPath);
    if (!FileExists(lock))
        return;
    UnhideFile(lock);
    reachStep(Step::Releasing, lock);
    QString damaged;
    (void)takeAwayIfStill(headerPath, [&headerPath, &damaged](const Identity& taken) {
        const std::optional<Note> note = noteOf(headerPath, taken, &damaged);
        return note && isThisProcess(note->owner);
    });
    // The note that would tell this lock for this process's own was laid over by another: the
    // lock stays, and other computers honour it, until someone removes it.
    if (!damaged.isEmpty())
        platform::prompts().MsgBox(damaged + QStringLiteral(" Without it Quorvane cannot tell that the payment lock \"%1\" "
                                                            "is this computer's own, so the lock was left in place.")
                                                 .arg(platform::shownName(lock)),
                                   platform::MsgStyle::Critical);
}

bool PaymentLockFile::isLeftByEndedProcess(const QString& headerPath, const QString& userName, QString* damaged)
{
    return leftByEndedProcess(headerPath, userName, damaged).has_value();
}

bool PaymentLockFile::removeIfLeftByEndedProcess(const QString& headerPath, const QString& userName,
                                                 QString* damaged)
{
    const std::optional<Note> judged = leftByEndedProcess(headerPath, userName, damaged);
    if (!judged)
        return false;
    reachStep(Step::JudgedLeft, pathFor(headerPath));
    // Only the lock judged, with the note judged: another copy may have taken it over and
    // made its own in the meantime.
    return takeAwayIfStill(
        headerPath,
        [&](const Identity& taken) {
            QByteArray bytes;
            return taken == judged->lock && platform::readWholeFile(judged->path, MaxNoteBytes, bytes)
                && bytes == judged->bytes;
        },
        judged->path);
}

} // namespace datafiles
