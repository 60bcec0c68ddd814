#pragma once
// Which names of a data tree are the program's files, and how much work a staged tree copy and
// a settling of dead copies spend on the other names. Anybody who can write to the share can
// lay any number of names in the data tree, or in a dead copy's work folder beside it, at one
// hard link each; the program's own files (its documents, transaction headers and payment
// files, the locks and notes it writes beside them, its templates and settings, and a temporary
// file while its writer may still live) are always taken along and carried, the others only
// within a budget, the rest left out of the copy or kept aside as they are, never removed.

#include <QByteArray>

namespace datafiles::treecopy {

// Whether a file name is one the program gives a file of its data tree: it holds one of the
// marks of the program's files (".QVI", ".QVC", ".QVT", ".QVP", ".xls", ".dat", in any case),
// which every name it derives from one of them keeps (a header "<transaction>H", a lock
// "<document>.tmp", a note, a damaged copy, a temporary file), or it is one of the posting's
// own ("posting.", ".posting."). A temporary file is judged by its age besides (see callers).
bool isProgramFileName(const QByteArray& name);

// Whether a file name is one of the temporary files of the program's safe writes.
bool isTemporaryName(const QByteArray& name);

// How many names of the destination that are none of the program's files one copy takes along,
// and how many names of dead copies' work folders one settling moves or removes (see
// StagedTreeCopy); lowered by tests.
qint64 othersPerCopy();
qint64 namesPerSettling();
void setNameBudgets(qint64 othersPerCopy, qint64 namesPerSettling);

} // namespace datafiles::treecopy
