// A list file read from the disk as a whole: opened without waiting, a named pipe or a device
// at a document's name being no document.

#include "grid/documents/listdocument.h"
#include "grid/documents/listfilereader.h"
#include "platform/confinedfolder.h"

#include "support/otheruser.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using grid::ListDocument;
using grid::ListFileReader;

namespace {

QString notADocument(const QString& path)
{
    return QStringLiteral("The file \"%1\" could not be opened: it is not a document of this program, or it is "
                          "damaged (its first lines do not hold a document's column and row counts).")
        .arg(path);
}

} // namespace

// A named pipe nobody writes to would hold its reader for good; it, and a device, are no
// document, in a shared folder or elsewhere. Each is read in a child process that a watchdog
// ends should the reading wait.
TEST(ListFileBounds, ANamedPipeOrADeviceAtADocumentsNameIsNoDocumentAndIsNotWaitedOn)
{
    QTemporaryDir dir;
    const QString share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share));
    const QString pipe = dir.filePath(QStringLiteral("Pipe.QVI"));
    const QString sharedPipe = share + QStringLiteral("/Pipe.QVI");
    for (const QString& path : {pipe, sharedPipe})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    for (const QString& path : {pipe, sharedPipe, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        const testsupport::UserRun run = testsupport::runAsUser(::geteuid(), [&] {
            ::alarm(120); // only a reading that waits for good comes this far
            int owner = 0;
            platform::addSharedFolders({share}, &owner);
            ListDocument document;
            const platform::FileResult read = ListFileReader::readFile(path, document);
            platform::dropSharedFolders(&owner);
            return read.ok ? QStringLiteral("opened") : read.error;
        });
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_EQ(run.told, notADocument(path));
    }
}
