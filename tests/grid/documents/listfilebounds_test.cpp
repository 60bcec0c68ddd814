// A list file read from the disk as a whole: judged by its size on the open handle before any
// of it is read, one larger than any the program writes refused as damaged and one of exactly
// that size read to its end; read no further than the size judged, however it grows meanwhile;
// and opened without waiting, a named pipe or a device at a document's name being no document.

#include "grid/documents/listdocument.h"
#include "grid/documents/listfilereader.h"
#include "platform/confinedfolder.h"
#include "platform/safefile.h"

#include "support/otheruser.h"
#include "support/qtprinters.h"
#include "support/sparsedocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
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

// The judged hook for one test.
struct JudgedHook {
    explicit JudgedHook(std::function<void(qint64)> hook) { ListFileReader::setJudgedHook(std::move(hook)); }
    ~JudgedHook() { ListFileReader::setJudgedHook({}); }
};

} // namespace

// The largest file the program writes is read to its very end; one byte more and it is
// damaged: refused by its size, naming it, and the document is left as it was.
TEST(ListFileBounds, AFileOfTheLargestSizeIsReadToItsEndAndALargerOneIsRefusedBySize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Laid.QVI"));

    ASSERT_TRUE(testsupport::laySparseDocument(path, ListFileReader::LargestFile));
    ListDocument document;
    const platform::FileResult read = ListFileReader::readFile(path, document);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(document.rowCount(), 30);
    EXPECT_EQ(document.at(30, 1).text, testsupport::sparseDocumentLastCell());
    EXPECT_FALSE(document.cut);

    ASSERT_TRUE(testsupport::laySparseDocument(path, ListFileReader::LargestFile + 1));
    ListDocument kept;
    kept.columns = {{QStringLiteral("kept"), 70}};
    const platform::FileResult refused = ListFileReader::readFile(path, kept);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_EQ(refused.size, ListFileReader::LargestFile + 1);
    EXPECT_EQ(refused.error, platform::tooLargeSentence(path, ListFileReader::LargestFile + 1, ListFileReader::LargestFile));
    EXPECT_EQ(kept.columns.value(0).caption, QStringLiteral("kept"));
}

// Another user of the share writes on at the file once its reader judged its size: what was
// written after is not read, not even the three bytes that tell the file's form.
TEST(ListFileBounds, AFileGrowingWhileReadIsReadNoFurtherThanItsJudgedSize)
{
    const struct {
        const char* what;
        QByteArray judged;
        QByteArray grown;
        int columns;
        int rows;
        const char* firstCell;
    } cases[] = {
        {"a document grown by a row", "\\\\1|#||Name|120\r\n\\\\2\r\nfirst#0#000#1#1\r\n", "second#0#000#1#2\r\n", 1, 2,
         "first"},
        // Judged empty, it is a new document.
        {"an empty file grown into a document in the password form", "",
         "#@#\r\np&z7\r\n\\\\1|#||Name|120\r\n\\\\1\r\nfirst#0#000#1#1\r\n", 0, 1, ""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("Growing.QVI"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.judged), c.judged.size());
        }
        qint64 judged = -1;
        const JudgedHook hook([&](qint64 size) {
            judged = size;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_EQ(file.write(c.grown), c.grown.size());
        });
        ListDocument document;
        const platform::FileResult read = ListFileReader::readFile(path, document);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(judged, c.judged.size());
        EXPECT_EQ(QFileInfo(path).size(), c.judged.size() + c.grown.size());
        EXPECT_EQ(document.form, ListDocument::Form::Plain);
        EXPECT_EQ(document.columnCount(), c.columns);
        EXPECT_EQ(document.rowCount(), c.rows);
        EXPECT_EQ(document.at(1, 1).text, QString::fromLatin1(c.firstCell));
        EXPECT_EQ(document.at(2, 1).text, QString());
        EXPECT_FALSE(document.cut);
    }
}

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
