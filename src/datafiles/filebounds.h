#pragma once
// The most bytes the program writes into the small files it reads whole and that other
// computers' copies of it write too. Anybody who can write to a shared folder can lay a file
// of any size at one of these names (a sparse one takes no room on the disk); each reader
// reads such a file within the bound of its kind and takes a larger one, by its size and
// before holding any of it, for a damaged one. Each bound stands well above what the program
// writes, so that every file it writes reads back whatever its texts.

#include <QtGlobal>

namespace datafiles {

// The longest line of a line file (the settings, transaction header, payment and host files):
// twice the longest text a text box takes (32,767 characters, one byte each in the file), and
// far longer than the longest path (4,096 bytes). A file's bound is all its lines at that
// length, so that one long text (a note, a contact's name) may take the room the short lines
// leave.
inline constexpr qint64 LongestLineFileLine = 64 * 1024;
constexpr qint64 lineFileMaxBytes(int lines)
{
    return qint64(lines) * LongestLineFileLine;
}

// A lock that names its holder with one name (an edit lock the computer's, a payment lock the
// user's), written without a line end: the longest names the systems allow have 256
// characters, one byte each in the file; a line or two of them fits many times over.
inline constexpr qint64 NameLockMaxBytes = 1024;

} // namespace datafiles
