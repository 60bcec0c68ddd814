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

namespace grid {

class ListDocument;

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
    // The password text of a file that has none of its own.
    static constexpr const char* DefaultPassword = "p&z7";

    // Fills `document` from the bytes. On failure `document` is left as it was and the
    // result names `path` in its message.
    static platform::FileResult read(const QByteArray& bytes, ListDocument& document,
                                     const QString& path);
    // The same from the file, read a block at a time: its bytes never stand whole in memory,
    // and nothing is read past the size the file had when it was opened. The file is opened
    // without waiting: a named pipe or a device at its name is refused as no document.
    static platform::FileResult readFile(const QString& path, ListDocument& document);

    // The bytes being read, a block at a time.
    class Feed;

private:
    static platform::FileResult readFrom(Feed& feed, ListDocument& document, const QString& path);
};

} // namespace grid
