#include "datafiles/datafilewriter.h"

#include "platform/confinedfolder.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace datafiles {

namespace {

DataFileWriteFunction& installedWriter()
{
    static DataFileWriteFunction writer;
    return writer;
}

// Whether the error is this user's rights (or a read-only medium) refusing a write.
bool refusedByRights(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool refusesWriting(const QString& path)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return false;
    return refusedByRights(errno);
}

// After a failed write: was it this user's rights (or a read-only medium) that refused it?
bool permissionWasDenied(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && refusesWriting(path))
        return true;
    return info.absoluteDir().exists() && refusesWriting(info.absolutePath());
}

DataFileWrite writeThroughSafeWriter(const QString& path, const QByteArray& bytes)
{
    const platform::FileResult result = platform::writeFileAtomically(path, bytes);
    if (result)
        return {true, false, QString()};
    return {false, permissionWasDenied(path), result.error};
}

} // namespace

DataFileWrite writeDataFile(const QString& path, const QByteArray& bytes)
{
    if (installedWriter())
        return installedWriter()(path, bytes);
    return writeThroughSafeWriter(path, bytes);
}

namespace {

DataFileWrite confinedWrite(const QString& path, int error)
{
    if (error == 0)
        return {true, false, QString()};
    return {false, refusedByRights(error), platform::ConfinedFolder::failure(path, QStringLiteral("written"), error)};
}

} // namespace

DataFileWrite writeDataFile(const platform::ConfinedFolder& folder, const QString& path, const QByteArray& bytes)
{
    if (installedWriter())
        return installedWriter()(path, bytes);
    return confinedWrite(path, folder.writeWhole(folder.relativeName(path), bytes));
}

DataFileWrite writeDataFileFenced(const platform::ConfinedFolder& folder, const QString& path, const QByteArray& bytes,
                                  const std::function<bool()>& lastCheck, bool& lockLost)
{
    lockLost = false;
    if (installedWriter()) {
        lockLost = !lastCheck();
        return lockLost ? DataFileWrite{} : installedWriter()(path, bytes);
    }
    bool checked = false;
    const int error = folder.writeFenced(folder.relativeName(path), bytes, [&] {
        if (!lastCheck()) {
            lockLost = true;
            return ECANCELED;
        }
        checked = true;
        return 0;
    });
    // Past the check, a replacement gone from under its rename was taken away by the lock's
    // next holder: the lock was lost, and nothing was written.
    if (checked && error == ENOENT)
        lockLost = true;
    if (lockLost)
        return {};
    return confinedWrite(path, error);
}

void setDataFileWriter(DataFileWriteFunction writer)
{
    installedWriter() = std::move(writer);
}

} // namespace datafiles
