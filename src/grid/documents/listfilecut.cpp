/*
 * Turns a ListFileCut, the declared row count and the highest row found, into an English message.
 * described() names the file and appends rowsSentence(), which picks singular or plural wording
 * and covers a missing row count.
 */
#include "grid/documents/listfilecut.h"

#include "platform/shownname.h"

namespace grid {

QString ListFileCut::rowsSentence() const
{
    const int found = lastRowFound;
    const QString foundPart = found == 0   ? QStringLiteral("no rows were found in it")
                              : found == 1 ? QStringLiteral("row 1 was found")
                                           : QStringLiteral("rows 1 to %1 were found").arg(found);
    if (!declaredRows)
        return QStringLiteral("It ends before its row count, so how many rows it should hold is not known, and %1.")
            .arg(foundPart);
    const int declared = *declaredRows;
    // Example: declaredRows 5 and lastRowFound 3 give "It should hold 5 rows, and rows 1 to 3 were
    // found."
    return QStringLiteral("It should hold %1 %2, and %3.")
        .arg(QString::number(declared), declared == 1 ? QStringLiteral("row") : QStringLiteral("rows"), foundPart);
}

QString ListFileCut::described(const QString& path) const
{
    return QStringLiteral("The file \"%1\" is incomplete: it was cut short, and what came after the cut is missing. %2")
        .arg(platform::shownName(path), rowsSentence());
}

} // namespace grid
