#pragma once
// Reads the bytes of a list file in any of its three forms (plain, password, scrambled) into
// a ListDocument. Cell lines that do not follow the format are passed over; a file whose
// first lines are not a header and a row count (a picture or a letter given the document's
// extension), or that declares more rows than a grid can hold, is refused, so that it is
// never shown as an empty document and saved over. A file cut short (one that ends before
// its row count, or inside a line) reads as far as it goes, and the document says so
// (ListDocument::cut), so that what it still holds can be rescued without anyone taking it
// for the whole document.

#include "platform/safefile.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace grid {

class ListDocument;

namespace listfilesize {

constexpr qint64 digits(qint64 number)
{
    qint64 count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

// The bytes of a document of `rows` rows and all 32 columns, every cell holding a text of
// `text` characters, in the longest of its forms (the password form), every number at its
// widest and its password line and captions as long as a cell's text.
constexpr qint64 documentBytes(qint64 rows, qint64 text)
{
    constexpr qint64 columns = 32;
    constexpr qint64 lineEnd = 2;
    constexpr qint64 widestNumber = 11; // "-2147483648"
    const qint64 passwordLines = 3 + lineEnd + text + lineEnd; // "#@#", the password line
    const qint64 header = 2 + digits(columns) + 2 + columns * (2 + text + 1 + widestNumber) + lineEnd; // "\\32|#", "||caption|width" each
    const qint64 rowCount = 2 + digits(rows) + lineEnd;
    const qint64 cell = text + 1 + widestNumber + 1 + 3 + 1 + digits(columns) + 1 + digits(rows) + lineEnd; // "text#colour#flags#column#row"
    return passwordLines + header + rowCount + rows * columns * cell;
}

} // namespace listfilesize

class ListFileReader {
public:
    // The most rows a document may declare; the windows themselves stop at 65,001.
    static constexpr int MaxRows = 1048576;
    // The longest line a list file holds, in characters: a cell's line with its text at the
    // longest that anybody keeps in a cell, typed, pasted or imported (a spreadsheet's cell
    // holds at most 32,767 characters) 256 times over. A longer line is no line the program
    // writes: the file is damaged, and its reading stops there, having held no more of the line
    // than this. Anybody who can write to a shared folder can lay a file of one huge line there
    // (a sparse one of zero bytes takes no room on the disk), and its reader would otherwise
    // hold all of it, twice over.
    static constexpr qsizetype LongestLine = qsizetype(1) << 23;
    // The largest list file, in bytes: a file larger than this is judged by its size, before any
    // of it is read, to be damaged, and is refused. Anybody who can write to a shared folder can
    // lay a document of any size there (a sparse one of zero bytes with a line end every few MiB,
    // so that no line is too long, takes no room on the disk), and every computer that opened it
    // would read it to its end. The three kinds of document (item groups, contact companies, a
    // transaction's line items) are one grid with the same limits: 32 columns, and rows added at
    // the end up to 65,001. A cell's text has no limit of its own; the bound is such a document
    // with a text of 256 characters in every cell: 588,657,976 bytes, about 561 MiB. A document
    // of short texts may so have several times the rows (the benchmarks' 325,000 rows of 32 cells
    // take 346 MiB). A save that would write a larger file is refused (GridFile::checkStorable),
    // so that every document saved opens again.
    static constexpr qint64 LargestFileRows = 65001;
    static constexpr qint64 LargestFileCellText = 256;
    static constexpr qint64 LargestFile = listfilesize::documentBytes(LargestFileRows, LargestFileCellText);
    static_assert(LargestFile == 588657976);
    // The password text of a file that has none of its own.
    static constexpr const char* DefaultPassword = "p&z7";

    // Fills `document` from the bytes. On failure `document` is left as it was and the
    // result names `path` in its message.
    static platform::FileResult read(const QByteArray& bytes, ListDocument& document,
                                     const QString& path);
    // The same from the file, read a block at a time: its bytes never stand whole in memory.
    // The file is opened without waiting (a named pipe at its name is refused as no document)
    // and judged by its size on the open handle: one larger than LargestFile is refused, told as
    // damaged, before any of it is read; nothing is read past the size judged, however the file
    // grows meanwhile.
    static platform::FileResult readFile(const QString& path, ListDocument& document);
    // Tests: called with the size readFile judged, right before it reads (a test grows the file
    // there).
    static void setJudgedHook(std::function<void(qint64 size)> hook);

    // The bytes being read, a block at a time.
    class Feed;

private:
    static platform::FileResult readFrom(Feed& feed, ListDocument& document, const QString& path);
};

} // namespace grid
