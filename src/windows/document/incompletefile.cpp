/*
 * Builds the two messages an incomplete file gives, each from its cut and path: notice() adds how
 * Save and Save As treat the file, and overwriteQuestion() asks before this document is written
 * over it.
 */
#include "windows/document/incompletefile.h"

#include "platform/shownname.h"

namespace windows {

QString IncompleteFile::notice() const
{
    return cut.described(path)
        + QStringLiteral("\n\nWhat it still holds is shown. Save asks before it writes over this file; Save As can "
                         "keep the document under another name.");
}

QString IncompleteFile::overwriteQuestion() const
{
    return QStringLiteral("The file \"%1\" was incomplete when it was opened: it was cut short. %2\n\nWrite this "
                          "document over it, as it is shown now?")
        .arg(platform::shownName(path), cut.rowsSentence());
}

} // namespace windows
