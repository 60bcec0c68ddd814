// The host's copy of its data tree copies each file within the bound of its kind: never less
// than the program itself reads of that kind (so that no file it writes is left behind), and a
// file beyond it is left as found and told once the copy has ended, beside its result.

#include "datafiles/filebounds.h"
#include "datafiles/paymentfile.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/settingsfile.h"
#include "datafiles/transactionheaderfile.h"
#include "posting/companyfile.h"
#include "services/editlockfile.h"
#include "shell/hosttreecopy.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using shell::HostTreeCopy;

namespace {

// The most the program reads of each kind of file, by a name of that kind in the data tree.
struct Kind {
    const char* path;
    qint64 read;
};

} // namespace

// Each kind is copied up to at least what the program reads of it, and a document (whatever
// its name: a document may be opened and saved under any) up to the largest document, which no
// other kind's bound passes.
TEST(HostTreeCopyBounds, EveryKindIsCopiedAsFarAsTheProgramReadsIt)
{
    const Kind kinds[] = {
        {"Contacts/Bank.QVC", posting::CompanyFile::MaxBytes},
        {"Contacts/bank.qvc", posting::CompanyFile::MaxBytes},
        {"Contacts/Bank.QVC.damaged-2", posting::CompanyFile::MaxBytes},
        {"Transactions/T1.QVTH", datafiles::TransactionHeaderFileMaxBytes},
        {"Payments/P1.QVP", datafiles::PaymentFileMaxBytes},
        {"sys/0.dat", datafiles::SettingsFileMaxBytes},
        {"Items/Oak.QVI.tmp", services::EditLockFile::MaxBytes},
        {"Transactions/T1.QVTH.tmp", datafiles::PaymentLockFile::MaxBytes},
        {"Transactions/T1.QVTH.tmp.1f2e.owner", datafiles::PaymentLockFile::MaxNoteBytes},
        {"Transactions/T1.QVTH.tmp.owner", datafiles::PaymentLockFile::MaxNoteBytes},
        {"Contacts/Bank.qvc.tmp", services::EditLockFile::MaxBytes},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.path);
        EXPECT_GE(HostTreeCopy::largestFileOf(QLatin1String(kind.path)), kind.read);
        EXPECT_LT(HostTreeCopy::largestFileOf(QLatin1String(kind.path)), HostTreeCopy::LargestDocumentBytes);
    }
    // A document may be opened under any name, and saved under it again.
    for (const char* document : {"Items/Oak.QVI", "Transactions/T1.QVT", "Items/Oak.txt", "Items/Notes.tmp",
                                 "Items/Notes.owner", "Template/Item/Item Form.xls", "Items/Oak.QVI.damaged",
                                 "Items/.Oak.QVI.~1f2e"}) {
        SCOPED_TRACE(document);
        EXPECT_EQ(HostTreeCopy::largestFileOf(QLatin1String(document)), HostTreeCopy::LargestDocumentBytes);
    }
}

// The host's own tree holds a company file larger than any posting reads, and an item group of
// the same size, both sparse. The copy is made: the item group is copied (its holes kept, so it
// costs nothing), the company file is left where it is and told once the copy has ended.
TEST(HostTreeCopyBounds, ACompanyFileBeyondItsBoundIsLeftAndToldADocumentAsLargeIsCopied)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScopedPrompts prompts;
    folder.writeFile(QStringLiteral("from/Items/Oak.QVI"), "ours");
    const qint64 size = posting::CompanyFile::MaxBytes + 1;
    for (const char* name : {"from/Contacts/Big.QVC", "from/Items/Big.QVI"}) {
        QFile file(folder.writeFile(QLatin1String(name), "head"));
        ASSERT_TRUE(file.resize(size));
    }
    const QString dataFolder = folder.filePath(QStringLiteral("share/QVNET/RAzar"));

    prompts->queueAnswer(platform::Answer::OK);
    const platform::FileResult copied = HostTreeCopy::copy(folder.filePath(QStringLiteral("from")), dataFolder, nullptr);
    ASSERT_TRUE(copied) << copied.error.toStdString();
    EXPECT_EQ(QFileInfo(dataFolder + QStringLiteral("/Items/Big.QVI")).size(), size);
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("/Contacts/Big.QVC")));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Information);
    EXPECT_EQ(prompts->recorded().first().text,
              QStringLiteral("The data folder \"%1\" was copied, but a file found damaged was left as it was found, "
                             "neither read nor copied: \"%2\" holds %3 bytes, more than Quorvane ever writes into such a "
                             "file (%4 at most).")
                  .arg(dataFolder, folder.filePath(QStringLiteral("from/Contacts/Big.QVC")), QString::number(size),
                       QString::number(posting::CompanyFile::MaxBytes)));
}

// The share holds a company file saved since this computer's, beyond what any posting reads: it
// is no newer version of this computer's file, so the user is asked nothing of it (none of it is
// read), and the copy keeps it as it is, as it keeps every newer file the user did not agree to
// replace.
TEST(HostTreeCopyBounds, NoQuestionIsAskedOfANewerSharedFileBeyondItsBound)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScopedPrompts prompts;
    const QString ours = folder.writeFile(QStringLiteral("from/Contacts/Bank.QVC"), "our bank");
    const timespec dayAgo{std::time(nullptr) - 24 * 3600, 0};
    const timespec times[2] = {dayAgo, dayAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ours).constData(), times, 0), 0);
    const QString dataFolder = folder.filePath(QStringLiteral("share/QVNET/RAzar"));
    const QString theirs = folder.writeFile(QStringLiteral("share/QVNET/RAzar/Contacts/Bank.QVC"), "head");
    ASSERT_TRUE(QFile(theirs).resize(posting::CompanyFile::MaxBytes + 1));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &before), 0);

    const platform::FileResult copied = HostTreeCopy::copy(folder.filePath(QStringLiteral("from")), dataFolder, nullptr);
    ASSERT_TRUE(copied) << copied.error.toStdString();
    EXPECT_EQ(prompts->recorded().size(), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
}
