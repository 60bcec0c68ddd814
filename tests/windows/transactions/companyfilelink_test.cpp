// A new transaction to a contact of a share's company file, saved while a symbolic link stands
// on the way to that file: in place of the share's contacts folder, or, laid by another user of
// the shared drive, in place of a folder above the share. Nothing in a share follows such a
// link, so the company file cannot be read there. Save As tells the link, naming the company
// file, where it said the file did not exist any more; nothing is posted or written, and the
// transaction stays in the window, marked changed.

#include "transactionfixture.h"

#include "datafiles/hostfile.h"
#include "platform/confinedfolder.h"

#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

namespace transactiontest {
namespace {

class CompanyFileLink : public TransactionWindow {
protected:
    // A shared drive with a folder per department, the share two folders below its top, and a
    // host of the share that lets its users write; this computer is a user of it.
    void beUserOfTheShare()
    {
        ASSERT_TRUE(top.isValid());
        for (const char* kind : {"Contacts", "Transactions", "Payments"})
            ASSERT_TRUE(QDir().mkpath(share() + QStringLiteral("QVNET/RAzar/") + QLatin1String(kind)));
        datafiles::SettingsStore host;
        host.setNetworkPathTest([](const QString&) { return true; });
        host.CompanyName = QStringLiteral("Firma");
        host.InvoiceNumber = QStringLiteral("41");
        host.CheckReadWrite.Value = 1;
        host.MyHostName = share() + QStringLiteral("Firma.QVNET");
        ASSERT_TRUE(datafiles::WriteHostFile(host));
        program.store.setNetworkPathTest([](const QString&) { return true; });
        program.store.lblConnectedtohostname = share() + QStringLiteral("Firma.QVNET");
        program.beUser(share().chopped(1), true);
    }
    QString share() const { return top.filePath(QStringLiteral("drive/Dept/Company/")); }
    QString sharedFolder(const char* kind) const
    {
        return share() + QStringLiteral("QVNET/RAzar/") + QLatin1String(kind) + QLatin1Char('/');
    }
    // The folder is renamed away and a link to an empty folder of this computer's user laid in
    // its place, owned by `owner`.
    void linkInPlaceOf(const QString& folder, uid_t owner)
    {
        const QString victim = top.filePath(QStringLiteral("victim"));
        ASSERT_TRUE(QDir().mkpath(victim));
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(folder).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), owner, owner), 0);
    }

    QTemporaryDir top;
};

TEST_F(CompanyFileLink, SaveAsTellsTheLinkNamingTheCompanyFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "laying a link of another user's takes root";
    ASSERT_NO_FATAL_FAILURE(beUserOfTheShare());
    const QString bank = sharedFolder("Contacts") + QStringLiteral("Bank.QVC");
    ASSERT_TRUE(postingtest::writeCompanyFile(bank, {{"Ana", "7"}}));
    const QString saved = sharedFolder("Transactions") + QStringLiteral("17.QVT");
    writeTransaction(saved, headerToContact(QStringLiteral("17"), QStringLiteral("30"), bank));
    openWindow();
    openThroughDialog(saved);
    window->cmdNew_Click(); // the parties stay: from the own company to Ana of the share
    setLine(1, QStringLiteral("Desk"), QStringLiteral("250"), QStringLiteral("1"), QStringLiteral("250"));

    struct Case {
        const char* what;
        bool aboveTheShare; // in place of the department's folder, else of the share's contacts
        bool alone;         // the computer fell back to working alone, its settings naming the share
    };
    const Case cases[] = {
        {"a user, a link in place of the share's contacts folder", false, false},
        {"fallen back to working alone, another user's link in place of a folder above the share", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString replaced = c.aboveTheShare ? top.filePath(QStringLiteral("drive/Dept"))
                                                 : sharedFolder("Contacts").chopped(1);
        linkInPlaceOf(replaced, c.aboveTheShare ? 65534 : ::geteuid());
        if (c.alone)
            program.store.selectSingleMachineMode();
        const QStringList folders{folder.path(), top.path()};
        const postingtest::Snapshot before = postingtest::snapshot(folders);

        prompts.script().clear();
        // Into the designed folder of the mode, which asks nothing more.
        prompts->queueSave((c.alone ? transactionsFolder() : sharedFolder("Transactions")) + QStringLiteral("42.QVT"));
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(window->cmdSave_Click());
        ASSERT_EQ(prompts->recorded().size(), 2);
        EXPECT_EQ(prompts->recorded()[1].text, platform::ConfinedFolder::failure(bank, QStringLiteral("read"), ELOOP));
        EXPECT_EQ(prompts->recorded()[1].style, platform::MsgStyle::Critical);
        EXPECT_EQ(postingtest::snapshot(folders), before);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Transaction [ Unsaved ]"));
        EXPECT_EQ(window->lblChangeStatus(), QStringLiteral("1"));
        EXPECT_EQ(window->List1().GetItem(1, 4), QStringLiteral("250"));
        EXPECT_EQ(window->header().tocompany.Caption, bank);

        ASSERT_TRUE(QFile::remove(replaced));
        ASSERT_TRUE(QDir().rename(replaced + QStringLiteral(".moved"), replaced));
        QDir(top.filePath(QStringLiteral("victim"))).removeRecursively();
    }
}

} // namespace
} // namespace transactiontest
