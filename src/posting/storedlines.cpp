/*
 * Reads a small data file's lines without writing to it. The bytes are tried first after passing
 * through datafiles::scrambled and then as they lie, and the first reading with a number on the
 * key line is kept; a missing file stays Missing.
 */
#include "posting/storedlines.h"

#include "datafiles/fileprocedures.h"
#include "datafiles/linefilereader.h"
#include "datafiles/scramble.h"
#include "platform/safefile.h"
#include "platform/shownname.h"

namespace posting {

StoredLines StoredLines::read(const QString& path, int keyLine, qint64 maxBytes)
{
    StoredLines stored;
    if (!datafiles::FileExists(path)) {
        // A link there is told, not taken for a file that is not there.
        stored.error = datafiles::LinkInShareSentence(path, QStringLiteral("read"));
        // The result is Unreadable only when that sentence is not empty; otherwise it stays
        // Missing with no error.
        if (!stored.error.isEmpty())
            stored.status = Status::Unreadable;
        return stored;
    }
    QByteArray bytes;
    if (auto result = platform::readWholeFile(path, maxBytes, bytes); !result) {
        stored.status = Status::Unreadable;
        stored.error = result.error;
        return stored;
    }
    const auto keyTest = datafiles::LineFileReader::numberOnLine(keyLine);
    // If the key line reads as a number both ways, the scrambled reading wins, because it is tried
    // first.
    for (const QByteArray& plain : {datafiles::scrambled(bytes), bytes}) {
        QStringList lines = datafiles::LineFileReader::linesOf(plain);
        if (keyTest(lines)) {
            stored.status = Status::Read;
            stored.lines = std::move(lines);
            stored.lastLineCut = datafiles::LineFileReader::endsInsideLine(plain);
            // This is the byte count on disk, which is the same for either reading.
            stored.size = bytes.size();
            return stored;
        }
    }
    stored.status = Status::Unreadable;
    stored.error = QStringLiteral("The file \"%1\" could not be read: it is not a file Quorvane "
                                  "wrote, or it is damaged.").arg(platform::shownName(path));
    return stored;
}

} // namespace posting
