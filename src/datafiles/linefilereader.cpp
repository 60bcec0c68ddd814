#include "datafiles/linefilereader.h"

#include "datafiles/datafilewriter.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/scramble.h"
#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "platform/textcodec.h"
#include "platform/vb.h"

#include <cerrno>

namespace datafiles {

namespace {

std::function<void(const QString&)>& writeBackHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Writes a file found plain back scrambled; a failure leaves it plain, as it was read. In a
// shared folder the write goes through a handle on the share: a link that stands at the name
// by now, or on its way, is not written through, and that is told, naming the file (the
// reading is then refused); nothing is told otherwise.
QString writeBack(const QString& path, const QByteArray& bytes)
{
    const QString share = platform::sharedFolderOf(path);
    if (share.isEmpty()) {
        (void)writeDataFile(path, bytes);
        return QString();
    }
    const platform::ConfinedFolder folder(share);
    const int error = folder.writeWhole(folder.relativeName(path), bytes);
    return error == ELOOP ? platform::ConfinedFolder::failure(path, QStringLiteral("written"), error) : QString();
}

} // namespace

void LineFileReader::setWriteBackHook(std::function<void(const QString& path)> hook)
{
    writeBackHook() = std::move(hook);
}

LineFileReader::Reading LineFileReader::read(const QString& path, qint64 maxBytes, const KeyTest& keyTest,
                                             PlainFiles plainFiles)
{
    Reading reading;
    if (!FileExists(path)) {
        // A link in place of a folder on its way may lead to a folder without the file: that is
        // told, not taken for a file that is not there.
        reading.error = LinkInShareSentence(path, QStringLiteral("read"));
        if (!reading.error.isEmpty())
            reading.status = Status::Unreadable;
        return reading;
    }
    QByteArray stored;
    if (auto result = platform::readWholeFile(path, maxBytes, stored); !result) {
        reading.status = Status::Unreadable;
        reading.error = result.error;
        reading.tooLarge = result.tooLarge;
        return reading;
    }
    reading.plain = scrambled(stored);
    reading.lines = linesOf(reading.plain);
    if (keyTest(reading.lines)) {
        reading.status = Status::Accepted;
        return reading;
    }
    reading.plain.clear();
    reading.lines.clear();
    if (plainFiles == PlainFiles::Refused) {
        reading.status = Status::Rejected;
        return reading;
    }
    QStringList plainLines = linesOf(stored);
    if (!keyTest(plainLines)) {
        reading.status = Status::Rejected;
        return reading;
    }
    if (writeBackHook())
        writeBackHook()(path);
    // It rests scrambled.
    if (const QString refused = writeBack(path, scrambled(stored)); !refused.isEmpty()) {
        reading.status = Status::Unreadable;
        reading.error = refused;
        return reading;
    }
    reading.status = Status::Accepted;
    reading.foundPlain = true;
    reading.lines = std::move(plainLines);
    reading.plain = stored;
    return reading;
}

QStringList LineFileReader::linesOf(const QByteArray& plain)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < plain.size()) {
        qsizetype end = plain.indexOf('\n', start);
        const qsizetype next = end < 0 ? plain.size() : end + 1;
        if (end < 0)
            end = plain.size();
        else if (end > start && plain.at(end - 1) == '\r')
            --end;
        lines.append(platform::fromAnsi(plain.mid(start, end - start)));
        start = next;
    }
    return lines;
}

LineFileReader::KeyTest LineFileReader::numberOnLine(int n)
{
    return [n](const QStringList& lines) {
        const auto key = line(lines, n);
        return key && platform::vb::IsNumeric(*key);
    };
}

std::optional<QString> LineFileReader::line(const QStringList& lines, int n)
{
    if (n < 1 || n > lines.size())
        return std::nullopt;
    return lines.at(n - 1);
}

} // namespace datafiles
