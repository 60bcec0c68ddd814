// Loaded into a child process (LD_PRELOAD) by tests that need a file system call to meet
// something at one exact moment, as another user or a network file system would make it.
//
// A folder on the way to a shared folder that another user swaps for a link and back between
// two looks of the opener: the first time the folder named by QUORVANE_SWAP_NAME is opened as a
// folder without following a link, the folder steps aside and a link of another user's (to
// QUORVANE_SWAP_TARGET) stands at its name for that one look; the folder is back at its name
// before the call returns, as it would be when the opener looks again. QUORVANE_SWAP_DONE is
// made once that happened.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using OpenAt = int (*)(int, const char*, int, ...);
using Link = int (*)(const char*, const char*);
using LinkAt = int (*)(int, const char*, int, const char*, int);

namespace {

bool swapped = false;

int swapAround(OpenAt real, int folder, const char* path, int flags, mode_t mode)
{
    const char* name = getenv("QUORVANE_SWAP_NAME");
    const char* target = getenv("QUORVANE_SWAP_TARGET");
    const char* done = getenv("QUORVANE_SWAP_DONE");
    if (swapped || !name || !target || !done || strcmp(path, name) != 0 || !(flags & O_DIRECTORY)
        || !(flags & O_NOFOLLOW))
        return real(folder, path, flags, mode);
    swapped = true;
    char aside[4096];
    snprintf(aside, sizeof aside, "%s.aside", name);
    if (renameat(folder, name, folder, aside) != 0 || symlinkat(target, folder, name) != 0
        || fchownat(folder, name, 65534, 65534, AT_SYMLINK_NOFOLLOW) != 0)
        abort();
    const int fd = real(folder, path, flags, mode);
    const int error = errno;
    if (unlinkat(folder, name, 0) != 0 || renameat(folder, aside, folder, name) != 0)
        abort();
    const int made = open(done, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0)
        close(made);
    errno = error;
    return fd;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

// A link whose answer the file system lost: the name of the new file given by QUORVANE_LOST_LINK_NAME
// is made, but the call reports the retried call's "exists", as a network file system does
// that lost the server's first answer. Once; QUORVANE_LOST_LINK_DONE is made when it happened.
bool answerLost(const char* made)
{
    static bool lost = false;
    const char* name = getenv("QUORVANE_LOST_LINK_NAME");
    const char* done = getenv("QUORVANE_LOST_LINK_DONE");
    const char* slash = strrchr(made, '/');
    if (lost || !name || !done || strcmp(slash ? slash + 1 : made, name) != 0)
        return false;
    lost = true;
    const int marker = open(done, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (marker >= 0)
        close(marker);
    return true;
}

} // namespace

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static OpenAt real;
    if (!real)
        real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return swapAround(real, folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    static OpenAt real;
    if (!real)
        real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat64"));
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return swapAround(real, folder, path, flags, mode);
}

extern "C" int link(const char* from, const char* to)
{
    static Link real;
    if (!real)
        real = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "link"));
    if (real(from, to) != 0)
        return -1;
    if (answerLost(to)) {
        errno = EEXIST;
        return -1;
    }
    return 0;
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static LinkAt real;
    if (!real)
        real = reinterpret_cast<LinkAt>(dlsym(RTLD_NEXT, "linkat"));
    if (real(fromFolder, from, toFolder, to, flags) != 0)
        return -1;
    if (answerLost(to)) {
        errno = EEXIST;
        return -1;
    }
    return 0;
}
