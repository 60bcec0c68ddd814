#pragma once
// The record a staged tree copy writes into its work folder before its exchange ("seen"): what
// it saw of the destination at its last look and what it put where in the new tree. This file
// owns the record's form, its writing out and its reading back, line by line within the
// bounds any copy writes and within the budget one settling of dead copies may spend, as a
// holder of the posting lock reads the record of a copy that died.

#include "datafiles/treecopysteps.h"
#include "datafiles/treenames.h"

#include <QByteArray>
#include <QString>
#include <map>

namespace datafiles::treecopy {

// What the new tree holds at a file's path, as the copy put it there.
struct Placed {
    quint64 inode = 0;
    bool fromDestination = false; // the destination's own file, not one of the source
};

// What a copy saw of the destination at its last look, and what it put where in the new
// tree, as it writes it into its work folder before the exchange: whoever settles the old
// tree later tells by it what was saved there after that look. (The staging folder, should
// the exchange never have been made, holds nothing but what it names.)
struct Manifest {
    TreeState seen;
    std::map<QByteArray, Placed> placed;

    QByteArray encode() const;
};

// How the record of a copy that no longer works in its work folder was read.
enum class ManifestRead {
    Read,
    Missing,
    Unreadable,    // damaged, or not a file: settled as if the copy had looked at nothing
    BeyondAnyCopy, // larger than any copy writes: it is not read
    OverBudget,    // more than is left to read in this settling: not read now
};

// How much one settling of dead copies (a taking of the posting lock, or a copy at its start)
// spends: of their records, in bytes, as much as one record may hold; of the names of their
// work folders (their old trees, and whatever else lies there), as many as cost as much
// (StagedTreeCopy::MaxNamesPerSettling), each name it moves or removes costing one. Reading
// a record, holding its entries and settling by them costs in proportion to the record's bytes,
// and settling a tree in proportion to its names; and anybody who can write to the share can
// lay any number of work folders, each with a record (or one record linked into all of them)
// and a tree of any number of names, one folder and one link each. Whatever they lay, a
// settling costs no more than reading one record of the largest size, twice over: a record that
// does not fit in what is left stays, with its work folder, for a later settling, and so do the
// names a settling does not reach. (A budget of time would settle less on a busy computer and
// a different amount on each.)
struct RecordBudget {
    qint64 bytesLeft = StagedTreeCopy::MaxRecordBytes;
    qint64 namesLeft = namesPerSettling();
};

// Reads a record through the share. Its size is told before any of it is read, and its lines
// are counted before any of them is held: a record beyond what any copy writes costs its
// reader no more than one read through it. A record within those limits is read only when the
// budget has its size left, which it then spends.
ManifestRead readManifest(const platform::ConfinedFolder& share, const QString& relative, Manifest& manifest,
                          RecordBudget& budget);

} // namespace datafiles::treecopy
