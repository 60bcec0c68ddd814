// The payments window on a host's shared folder, where any user of the share can lay a
// symbolic link to a file of this computer's user at the transaction's header, its payment
// lock or the lock's note (named after the lock's file, so laid the moment its name is known):
// the transaction is not loaded, one sentence names the file and says a link stands there, no
// lock of this window is left behind, and the linked file keeps its bytes.

#include "paymentsfixture.h"

#include "datafiles/paymentlockfile.h"
#include "platform/confinedfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>

namespace paymentstest {
namespace {

using datafiles::PaymentLockFile;

class PaymentsOnAShare : public PaymentsTest {
public:
    PaymentsOnAShare()
    {
        for (const char* folder : {"Contacts", "Transactions", "Payments"})
            QDir().mkpath(share.path() + QStringLiteral("/QVNET/RAzar/") + QLatin1String(folder));
        machine.beHost(share.path());
    }
    QTemporaryDir share;
};

TEST_F(PaymentsOnAShare, ALinkAtTheHeaderTheLockOrItsNoteRefusesTheTransactionNamingIt)
{
    const QString transactions = share.path() + QStringLiteral("/QVNET/RAzar/Transactions/");
    struct Case {
        const char* what;
        QString linked; // the name made a link ("": the note's, once the lock's file names it)
        const char* done;
    };
    const QString path = transactions + QStringLiteral("41.QVT");
    const QString header = path + QStringLiteral("H");
    const Case cases[] = {
        {"the header, to a plain file whose first line is a number", header, "read"},
        {"the payment lock", PaymentLockFile::pathFor(header), "read"},
        {"the lock's note", QString(), "written"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        openWindow();
        transaction(QStringLiteral("41.QVT"), paymentstest::header(QStringLiteral("500")), transactions);
        const QString victim = program.makeFolder(QStringLiteral("victim")) + QStringLiteral("/mine.txt");
        const QByteArray precious = "1000\r\nthe victim's own accounts\r\n";
        {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(precious);
        }
        if (c.linked.isEmpty()) {
            PaymentLockFile::setStepHook([&](PaymentLockFile::Step step, const QString& path) {
                if (step == PaymentLockFile::Step::WritingNote) {
                    c.linked = path;
                    EXPECT_TRUE(QFile::link(victim, path));
                }
            });
        } else {
            QFile::remove(c.linked);
            ASSERT_TRUE(QFile::link(victim, c.linked));
        }

        prompts.script().clear();
        prompts->queueAnswer(platform::Answer::OK);
        openTransaction(path);
        PaymentLockFile::setStepHook({});
        ASSERT_EQ(prompts->recorded().size(), 2); // the dialog, then the one sentence
        EXPECT_EQ(prompts->recorded()[1].text, platform::ConfinedFolder::failure(c.linked, QString::fromLatin1(c.done), ELOOP));
        EXPECT_EQ(prompts->recorded()[1].style, platform::MsgStyle::Critical);
        EXPECT_EQ(shown(QStringLiteral("TransactionNumber")), QString());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
        EXPECT_FALSE(window->heldLock().holds());
        EXPECT_EQ(bytesOf(victim), precious);
        EXPECT_EQ(QDir(program.filePath(QStringLiteral("victim"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"mine.txt"});
        // This window left no lock: only the link laid stands beside the transaction.
        QStringList expected{"41.QVT", "41.QVTH"};
        if (c.linked != header)
            expected << QFileInfo(c.linked).fileName();
        EXPECT_EQ(QDir(transactions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);

        window.reset();
        QDir(transactions).removeRecursively();
        QDir().mkpath(transactions);
        QDir(program.filePath(QStringLiteral("victim"))).removeRecursively();
    }
}

} // namespace
} // namespace paymentstest
