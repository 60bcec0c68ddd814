#include "services/filestamp.h"

#include "platform/confinedfolder.h"

#include <sys/stat.h>

namespace services {

namespace {

int64_t nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    // In a shared folder a link is not followed: what stands there is no file of the document
    // (its save refuses it), not another version of it.
    struct stat info {};
    if (path.isEmpty() || platform::statusOf(path, info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.m_device = uint64_t(info.st_dev);
    stamp.m_inode = uint64_t(info.st_ino);
    stamp.m_size = int64_t(info.st_size);
    stamp.m_modified = nanoseconds(info.st_mtim);
    return stamp;
}

} // namespace services
