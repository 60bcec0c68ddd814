#include "services/readonlyfile.h"

#include "platform/confinedfolder.h"

#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace {

bool readOnly(const struct stat& info, const std::function<bool()>& mayWrite)
{
    if (!S_ISREG(info.st_mode))
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return !mayWrite();
}

} // namespace

bool isReadOnlyFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // In a shared folder looked at through a handle on it, no link followed: a link there is
    // no read-only document (its save refuses it, naming it).
    if (const QString share = platform::sharedFolderOf(path); !share.isEmpty()) {
        const platform::ConfinedFolder folder(share);
        platform::FileHandle parent;
        QByteArray leaf;
        struct stat info {};
        if (folder.openParent(folder.relativeName(path), parent, leaf) != 0
            || platform::statIn(parent.fd(), leaf, info) != 0)
            return false;
        return readOnly(info, [&] {
            return ::faccessat(parent.fd(), leaf.constData(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
        });
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    return readOnly(info, [&] { return ::access(name.constData(), W_OK) == 0; });
}

} // namespace services
