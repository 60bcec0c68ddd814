#pragma once
// Reads a small data file in the line-file form. The file is read once and never changed
// in order to be read: its bytes are tried first as stored scrambled and then, where the
// file's form allows, as found plain; the state whose own lines pass the file's key test
// is taken. A file found plain and accepted is written back scrambled, as it rests.
//
// In a shared folder the file is read and written back through a handle on the share, so no
// symbolic link is followed: a link at its name, or on its way, refuses the reading with a
// sentence naming the file, also when it was laid between the read and the write-back, and
// nothing is written through it.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace datafiles {

class LineFileReader {
public:
    enum class Status {
        Missing,    // no such file
        Unreadable, // it exists but could not be read (or, found plain, not written back: a link stood there;
                    // or it is larger than the program writes it: damaged, and not read at all)
        Accepted,   // lines holds the file's values
        Rejected,   // neither state passed the key test; the file is left as it was
    };
    enum class PlainFiles { Accepted, Refused };

    struct Reading {
        Status status = Status::Missing;
        QStringList lines;
        bool foundPlain = false;
        QString error; // a sentence naming the file, when it was unreadable
        bool tooLarge = false; // unreadable for its size
        QByteArray plain; // the accepted state's bytes, for a last value that spans lines

        // Whether the last line has no line end: every file this program writes ends with
        // one, so such a line was cut short, and its text is not what was written.
        bool lastLineCut() const { return endsInsideLine(plain); }
    };

    // Tells whether the lines of one state are the file's real content.
    using KeyTest = std::function<bool(const QStringList& lines)>;
    // The key test of the files keyed by a number: line n (1-based) is there and numeric.
    static KeyTest numberOnLine(int n);

    // `maxBytes` is the most the program writes into the file: a larger one is not read.
    static Reading read(const QString& path, qint64 maxBytes, const KeyTest& keyTest,
                        PlainFiles plainFiles = PlainFiles::Accepted);

    // The lines of plain bytes as a text-file reader sees them: split at LF, a CR before
    // it dropped, nothing after a final line end; each line decoded from Windows-1250.
    static QStringList linesOf(const QByteArray& plain);

    // Whether plain bytes end inside a line (no line end after the last one).
    static bool endsInsideLine(const QByteArray& plain) { return !plain.isEmpty() && !plain.endsWith('\n'); }

    // Line n (1-based) when the file has it.
    static std::optional<QString> line(const QStringList& lines, int n);

    // Tests: called with the file's path once a file found plain was read and accepted, right
    // before it is written back (a test stops the reader there).
    static void setWriteBackHook(std::function<void(const QString& path)> hook);
};

} // namespace datafiles
