#pragma once
// A plain list file of any size that takes almost no room on the disk, as another user of a
// share can lay one at a document's name: a document's first lines (two columns, 30 rows), then
// zero bytes with a line end every 4 MiB, so that no line is longer than a reader takes, and at
// its very end one cell line (row 30, column 1, "the end"). Only the blocks that hold those
// lines are written.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// The text of the cell the file's last line fills (row 30, column 1).
inline QString sparseDocumentLastCell()
{
    return QStringLiteral("the end");
}

// Lays the file at `path` (made anew, mode 0644), exactly `size` bytes long; false when it
// could not be made.
inline bool laySparseDocument(const QString& path, qint64 size)
{
    const QByteArray head = "\\\\2|#||Item Name|220||Price|60\r\n\\\\30\r\n";
    const QByteArray last = "\r\n" + sparseDocumentLastCell().toLatin1() + "#0#000#1#30\r\n";
    constexpr qint64 Step = qint64(4) << 20;
    if (size < head.size() + last.size())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto put = [fd](const QByteArray& bytes, qint64 at) {
        return ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(at)) == bytes.size();
    };
    bool ok = ::ftruncate(fd, off_t(size)) == 0 && put(head, 0) && put(last, size - last.size());
    for (qint64 end = Step; ok && end < size - last.size(); end += Step)
        ok = put("\r\n", end - 2);
    return ::close(fd) == 0 && ok;
}

} // namespace testsupport
