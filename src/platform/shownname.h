#pragma once
// A file's name or path as a message shows it. A name below a shared folder is chosen by
// whoever can write to the share; set raw into a message, a line break and a sentence of its
// own, a terminal escape or a mark that turns the direction of the text around would read as
// this program's own words. Shown through here, every character that is not seen as itself
// is written as an escape, and a very long name keeps its start and its end around "…".

#include <QString>

namespace platform {

constexpr qsizetype ShownNameLongest = 200;

// The name with each control character (C0, DEL, C1), line and paragraph separator, direction
// mark, embedding, override and isolate, other invisible format character and lone surrogate
// written as an escape: "\n", "\r" and "\t", "\x1b" for the other characters up to U+00FF,
// "\u202e" up to U+FFFF, "\U000e0041" above. Letters of every script, spaces, the joiners
// that some scripts write with and the replacement character that stands for a byte the
// file system's name could not be read as are shown as they are. A name that would show
// longer than ShownNameLongest characters keeps its start and its end (the file's name and
// extension) around "…", never cutting an escape or a character in two. What this gives is
// shown the same when given again.
QString shownName(const QString& pathOrName);

} // namespace platform
