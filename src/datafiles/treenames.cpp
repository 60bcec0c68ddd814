#include "datafiles/treenames.h"

#include "datafiles/stagedtreecopy.h"
#include "platform/safefile.h"

#include <atomic>

namespace datafiles::treecopy {

namespace {

std::atomic<qint64> othersBudget{StagedTreeCopy::MaxOthersPerCopy};
std::atomic<qint64> settlingBudget{StagedTreeCopy::MaxNamesPerSettling};

} // namespace

bool isProgramFileName(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    if (lower.startsWith("posting.") || lower.startsWith(".posting."))
        return true;
    for (const char* mark : {".qvi", ".qvc", ".qvt", ".qvp", ".xls", ".dat"})
        if (lower.contains(mark))
            return true;
    return false;
}

bool isTemporaryName(const QByteArray& name)
{
    return platform::isTemporaryFileName(name);
}

qint64 othersPerCopy()
{
    return othersBudget;
}

qint64 namesPerSettling()
{
    return settlingBudget;
}

void setNameBudgets(qint64 othersPerCopy, qint64 namesPerSettling)
{
    othersBudget = othersPerCopy > 0 ? othersPerCopy : StagedTreeCopy::MaxOthersPerCopy;
    settlingBudget = namesPerSettling > 0 ? namesPerSettling : StagedTreeCopy::MaxNamesPerSettling;
}

} // namespace datafiles::treecopy
