#include "datafiles/paymentlockfile.h"

#include "datafiles/fileprocedures.h"
#include "datafiles/linefilereader.h"
#include "datafiles/postinglock.h"
#include "platform/safefile.h"
#include "platform/textcodec.h"

namespace datafiles {

namespace {

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void reachStep(const QString& path)
{
    if (stepHook())
        stepHook()(path);
}

} // namespace

void PaymentLockFile::setStepHook(std::function<void(const QString& path)> hook)
{
    stepHook() = std::move(hook);
}

QString PaymentLockFile::pathFor(const QString& headerPath)
{
    return headerPath + QStringLiteral(".tmp");
}

bool PaymentLockFile::exists(const QString& headerPath)
{
    return FileExists(pathFor(headerPath));
}

QString PaymentLockFile::holder(const QString& headerPath, QString* error)
{
    QByteArray bytes;
    if (const platform::FileResult read = platform::readWholeFile(pathFor(headerPath), bytes); !read) {
        if (error)
            *error = read.error;
        return QString();
    }
    return LineFileReader::linesOf(bytes).value(0);
}

QString PaymentLockFile::ownerPathFor(const QString& headerPath)
{
    return pathFor(headerPath) + QStringLiteral(".owner");
}

PaymentLockFile::Take PaymentLockFile::take(const QString& headerPath, const QString& userName, QString* error)
{
    const QString lock = pathFor(headerPath);
    if (platform::createExclusive(lock, platform::toAnsi(userName))) {
        HideFile(lock);
        LockHolder owner = PostingLock::self();
        owner.token = PostingLock::machineId();
        const QString note = ownerPathFor(headerPath);
        reachStep(note);
        // Without its note the lock would look like a payment going on for good, once this
        // process ended; and a note that cannot be written where a link stands must not be
        // written through it. The lock just taken is let go again.
        if (const platform::FileResult written = platform::writeFileAtomically(note, PostingLock::encode(owner, 0));
            !written) {
            reachStep(lock);
            (void)platform::removeFile(lock);
            if (error)
                *error = written.error;
            return Take::Refused;
        }
        return Take::Taken;
    }
    return FileExists(lock) ? Take::HeldByOther : Take::Failed;
}

void PaymentLockFile::release(const QString& headerPath)
{
    const QString lock = pathFor(headerPath);
    if (!FileExists(lock))
        return;
    UnhideFile(lock);
    reachStep(lock);
    (void)platform::removeFile(lock);
    const QString note = ownerPathFor(headerPath);
    reachStep(note);
    (void)platform::removeFile(note);
}

bool PaymentLockFile::isLeftByEndedProcess(const QString& headerPath, const QString& userName)
{
    if (!exists(headerPath) || holder(headerPath) != platform::fromAnsi(platform::toAnsi(userName)))
        return false;
    QByteArray bytes;
    if (!platform::readWholeFile(ownerPathFor(headerPath), bytes))
        return false;
    const std::optional<LockHolder> owner = PostingLock::decode(bytes);
    if (!owner)
        return false;
    const LockHolder me = PostingLock::self();
    // The same computer: its name and machine id. Then its process must have ended.
    if (owner->computer != me.computer || owner->token != PostingLock::machineId() || owner->token.isEmpty())
        return false;
    return PostingLock::hasEnded(*owner);
}

} // namespace datafiles
