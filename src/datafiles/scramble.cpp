#include "datafiles/scramble.h"

#include "platform/confinedfolder.h"
#include "platform/shownname.h"

#include <sys/stat.h>

namespace datafiles {

QByteArray scrambled(QByteArray bytes)
{
    char* p = bytes.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        p[i] = char(uchar(p[i]) ^ 0x80u);
    return bytes;
}

platform::FileResult ScrambleFile(const QString& path, qint64 maxBytes)
{
    // Looked at as the read and the write below reach it: in a shared folder through a handle
    // on it, a link not followed (the read then refuses it, naming it).
    struct stat info {};
    if (platform::statusOf(path, info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
        return {false, QStringLiteral("The file \"%1\" is read-only.").arg(platform::shownName(path))};
    QByteArray bytes;
    if (auto read = platform::readWholeFile(path, maxBytes, bytes); !read)
        return read;
    return platform::writeFileAtomically(path, scrambled(std::move(bytes)));
}

} // namespace datafiles
