// A transaction in the host's shared folder whose header file another user of the share made a
// symbolic link to a file of this computer's user, one whose first line is a number (a plain
// header's reader would take it, and write it back scrambled): the header is neither read nor
// written; the transaction opens read-only with one sentence naming the header file.

#include "transactionfixture.h"

#include "platform/confinedfolder.h"

#include <QTemporaryDir>
#include <cerrno>

namespace transactiontest {
namespace {

TEST_F(TransactionWindow, AHeaderThatIsALinkInTheShareIsNeitherReadNorScrambled)
{
    QTemporaryDir shared;
    const QString sharedTransactions = shared.path() + QStringLiteral("/QVNET/RAzar/Transactions/");
    QDir().mkpath(sharedTransactions);
    program.beHost(shared.path());
    program.store.MyHostName = shared.path() + QStringLiteral("/Firma.QVNET");
    openWindow();
    const QString path = sharedTransactions + QStringLiteral("17.QVT");
    writeTransaction(path, headerToContact(QStringLiteral("17"), QStringLiteral("30"), QStringLiteral("x")));
    const QString header = path + QStringLiteral("H");
    const QString victim = folder.writeFile(QStringLiteral("victim/mine.txt"), "1000\r\nthe victim's own accounts\r\n");
    ASSERT_TRUE(QFile::remove(header));
    ASSERT_TRUE(QFile::link(victim, header));

    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    openThroughDialog(path);
    ASSERT_EQ(prompts->recorded().size(), 2); // the dialog, then the one sentence
    EXPECT_EQ(prompts->recorded()[1].text, platform::ConfinedFolder::failure(header, QStringLiteral("read"), ELOOP));
    EXPECT_EQ(prompts->recorded()[1].title, QStringLiteral("Transaction Header File"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Transaction READ-ONLY [17.QVT ]"));
    EXPECT_FALSE(window->button(QStringLiteral("cmdSave"))->isEnabled());
    EXPECT_EQ(shown("TransactionNumber"), QStringLiteral("0"));
    EXPECT_EQ(postingtest::contentOf(victim), QByteArray("1000\r\nthe victim's own accounts\r\n"));
}

} // namespace
} // namespace transactiontest
