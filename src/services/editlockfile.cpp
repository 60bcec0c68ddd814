/*
 * Makes, reads and removes a document's ".tmp" lock, and tracks which documents this window holds.
 * take tries an exclusive create first. When that fails, it reads the existing lock with holderOf
 * and counts it as held only when namesComputer matches. release removes only the locks that still
 * name the computer.
 */
#include "services/editlockfile.h"

#include "datafiles/fileprocedures.h"
#include "platform/textcodec.h"

namespace services {

namespace {

std::function<void(const QString&)>& removalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void HeldLocks::setRemovalHook(std::function<void(const QString& lock)> hook)
{
    removalHook() = std::move(hook);
}

QString EditLockFile::pathOf(const QString& document)
{
    return document + QStringLiteral(".tmp");
}

std::optional<QString> EditLockFile::holderOf(const QString& document, QString* unreadable)
{
    const QString lock = pathOf(document);
    if (!datafiles::FileExists(lock))
        return std::nullopt;
    QByteArray bytes;
    if (const platform::FileResult read = platform::readWholeFile(lock, MaxBytes, bytes); !read) {
        if (unreadable)
            *unreadable = read.error;
        // An unreadable lock yields "" rather than nothing, so it still counts as a lock that
        // exists.
        return QString();
    }
    // Only the text before the first line feed counts, cut again at its first carriage return:
    // "PC1\r\nold" gives "PC1".
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (const qsizetype cr = line.indexOf('\r'); cr >= 0)
        line.truncate(cr);
    return platform::fromAnsi(line);
}

// A name the code page cannot hold is stored with "?" in its place, so it is compared in
// the form it has in the file.
bool EditLockFile::namesComputer(const QString& holder, const QString& computer)
{
    return holder == platform::fromAnsi(platform::toAnsi(computer));
}

HeldLocks::Take HeldLocks::take(const QString& document, const QString& computer)
{
    const platform::FileResult made =
        platform::createExclusive(EditLockFile::pathOf(document), platform::toAnsi(computer));
    if (made) {
        m_held.insert(document);
        return {Take::Status::Held, computer, QString()};
    }
    QString unreadable;
    const auto holder = EditLockFile::holderOf(document, &unreadable);
    // After a failed create, finding no lock file means the create failed for another reason, and
    // that error is returned.
    if (!holder)
        return {Take::Status::Failed, QString(), made.error};
    if (!EditLockFile::namesComputer(*holder, computer))
        return {Take::Status::Foreign, *holder, unreadable};
    m_held.insert(document);
    return {Take::Status::Held, *holder, QString()};
}

void HeldLocks::release(const QString& computer, const QString& keep)
{
    // m_held is changed inside the loop, so the loop walks a copy of it.
    const QSet<QString> held = m_held;
    for (const QString& document : held) {
        if (document == keep)
            continue;
        // Each document leaves the held set even when its file is gone or names another computer;
        // only a file still naming this one is removed.
        m_held.remove(document);
        const auto holder = EditLockFile::holderOf(document);
        if (!holder || !EditLockFile::namesComputer(*holder, computer))
            continue;
        const QString lock = EditLockFile::pathOf(document);
        if (removalHook())
            removalHook()(lock);
        (void)platform::removeFile(lock); // a failure leaves it; nothing to tell
    }
}

} // namespace services
