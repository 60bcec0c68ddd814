// A computer that worked on a share and now works alone keeps its own books: a transaction or
// a payment it saves changes no file of the share. Two ways there, each through the program's
// own windows, offscreen: the host switched to a single machine on the settings window's
// Network page with a transaction of the share's contacts open, and a user's computer that
// started while the share could not be reached (in a process of its own), the share back
// since. The save is refused with one sentence naming the company file; the shared company
// file, the host file and the computer's own files (its settings, its data folder) keep every
// byte, and the work stays in the window.

#include "postingfixture.h"
#include "transactionwindowsfixture.h"
#include "shell/formnames.h"
#include "grid/documents/documentlist.h"
#include "posting/postingchecks.h"
#include "support/helperprocess.h"
#include "support/qtprinters.h"
#include "windows/contacts/frmcontacts.h"
#include "windows/payments/frmpayments.h"
#include "windows/transactions/frmtransactions.h"

#include <QLineEdit>
#include <QProcess>

using namespace shelltest;
using platform::Answer;

namespace {

namespace FormName = shell::FormName;

// The sentence of a posting refused while working alone.
QString sharedBooks(const QString& companyFile, const char* kind)
{
    return QStringLiteral("The company file \"%1\" belongs to the shared books, which change only while this computer "
                          "is on the network, so this %2 was not saved and nothing was changed.")
        .arg(companyFile, QLatin1String(kind));
}

class WorkingAlone : public TransactionWindowsTest {
protected:
    QString ownData() const { return datafiles::programPath(QStringLiteral("System/RAzar/")); }
    // The messages shown since the script was last cleared, without the file dialogs.
    QStringList messages()
    {
        QStringList texts;
        for (const testsupport::RecordedPrompt& prompt : prompts->recorded())
            if (prompt.kind == testsupport::PromptKind::MsgBox)
                texts << prompt.text;
        return texts;
    }

    // A new transaction from the own company to Ana of the company file: the contact handed
    // over from the contact companies window (which first tells how), one line of that total.
    // The contact window is closed then, as Save would close it first.
    windows::frmTransactions& newTransaction(const QString& companyFile, const QString& total)
    {
        EXPECT_EQ(newTransactionToFirstContact(companyFile).closeWindow(), windows::CloseOutcome::Closed);
        return oneLineOf(total);
    }

    // Settings > Network > Single.
    void switchToASingleMachine()
    {
        showSettingsOn(shell::frmBalance::NetworkTab);
        settings().OptionSingleMachine->click();
        ASSERT_TRUE(store().OptionSingleMachine.value());
    }

    // Save of that new transaction while working alone, into this computer's own data folder as
    // the dialog proposes: refused, nothing changed anywhere, the work kept in the window.
    void saveIsRefusedChangingNothing(windows::frmTransactions& transactions, const QString& companyFile,
                                      const QStringList& folders)
    {
        const postingtest::Snapshot before = postingtest::snapshot(folders);
        const QString balance = store().Balance.value();
        const QString invoice = store().InvoiceNumber.value();
        prompts.script().clear();
        prompts->queueSave(ownData() + QStringLiteral("Transactions/1.QVT"));
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(transactions.cmdSave_Click());
        EXPECT_EQ(messages(), QStringList{sharedBooks(companyFile, "transaction")});
        EXPECT_EQ(prompts->recorded().last().title, posting::HeaderMenuTitle);
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
        EXPECT_EQ(postingtest::snapshot(folders), before);
        EXPECT_EQ(store().Balance.value(), balance);
        EXPECT_EQ(store().InvoiceNumber.value(), invoice);
        EXPECT_EQ(transactions.windowTitle(), QStringLiteral("Transaction [ Unsaved ]"));
        EXPECT_EQ(transactions.lblChangeStatus(), QStringLiteral("1"));
        EXPECT_EQ(transactions.List1().GetItem(1, 4), QStringLiteral("76.23"));
        EXPECT_EQ(transactions.header().tocompany.Caption, companyFile);
    }

    // The host of a share, made through the Network page, with Ana's company file in the share.
    QString hostWithASharedCompanyFile()
    {
        startWithCompany();
        const QString share = shareFolder();
        createHost(share);
        EXPECT_TRUE(store().OptionHost.value()) << prompts->texts().join('|').toStdString();
        const QString bank = share + QStringLiteral("QVNET/RAzar/Contacts/Bank.QVC");
        EXPECT_TRUE(postingtest::writeCompanyFile(bank, {{"Ana", "0"}}));
        return bank;
    }
};

TEST_F(WorkingAlone, AHostSwitchedToASingleMachineSavesNoTransactionToTheShare)
{
    const QString bank = hostWithASharedCompanyFile();
    windows::frmTransactions& transactions = newTransaction(bank, QStringLiteral("76.23"));
    switchToASingleMachine();

    // The program folder holds the share, the host file among its files.
    saveIsRefusedChangingNothing(transactions, bank, {folder.path()});
}

TEST_F(WorkingAlone, AHostSwitchedToASingleMachineSavesNoPaymentToTheShare)
{
    const QString bank = hostWithASharedCompanyFile();
    const QString transaction = shareFolder() + QStringLiteral("QVNET/RAzar/Transactions/1.QVT");
    windows::frmTransactions& transactions = newTransaction(bank, QStringLiteral("100"));
    prompts->queueSave(transaction);
    prompts->queueAnswer(Answer::OK); // "Transaction Saved"
    ASSERT_TRUE(transactions.cmdSave_Click()) << prompts->texts().join('|').toStdString();
    ASSERT_EQ(postingtest::balanceOf(bank, 1), "100");
    switchToASingleMachine();

    click(main().lblPayments);
    auto& payments = form<windows::frmPayments>(FormName::Payments);
    prompts->queueOpen(transaction);
    payments.cmdFind_Click();
    payments.PaymentValue()->setText(QStringLiteral("40"));
    const postingtest::Snapshot before = postingtest::snapshot({folder.path()});
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(payments.cmdSave_Click());
    // Refused before the window asks for a payment file.
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded().first().text, sharedBooks(bank, "payment"));
    EXPECT_EQ(postingtest::snapshot({folder.path()}), before);
    EXPECT_EQ(payments.windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    EXPECT_EQ(payments.PaymentValue()->text(), QStringLiteral("40"));
}

// A user's computer that starts while the share cannot be reached, in a process of its own:
// the start tells that it works alone now. Once the share is back, a new transaction to a
// contact of the share's company file is refused, and neither the share (its company file,
// its host file) nor the computer's own files change.
TEST_F(WorkingAlone, AUserThatStartedWithoutTheShareSavesNothingToItOnceItIsBack)
{
    const QString share = shareFolder();
    {
        datafiles::SettingsStore host; // another computer's
        host.setNetworkPathTest([](const QString&) { return true; });
        postingtest::fillFirma(host);
        ASSERT_TRUE(postingtest::makeHost(host, share));
    }
    ASSERT_TRUE(postingtest::writeCompanyFile(share + QStringLiteral("QVNET/RAzar/Contacts/Bank.QVC"), {{"Ana", "0"}}));
    const QString away = share.chopped(1) + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(share, away));
    const QString signalFolder = folder.makeFolder(QStringLiteral("signals")) + QLatin1Char('/');

    QProcess user;
    testsupport::startHelper(user, QStringLiteral("WorkingAloneHelper.AUserComputer"),
                             {{"QUORVANE_ALONE_SHARE", share}, {"QUORVANE_ALONE_SIGNALS", signalFolder}});
    ASSERT_TRUE(testsupport::waitForSignal(signalFolder + QStringLiteral("started"), user))
        << user.readAll().toStdString();
    ASSERT_TRUE(QDir().rename(away, share));
    const postingtest::Snapshot before = postingtest::snapshot({share});
    testsupport::signalWith(signalFolder + QStringLiteral("restored"));
    EXPECT_TRUE(testsupport::helperPassed(user)) << user.readAll().toStdString();
    EXPECT_EQ(postingtest::snapshot({share}), before);
}

// The user's computer of the test above; it does nothing when started otherwise.
class WorkingAloneHelper : public WorkingAlone {};

TEST_F(WorkingAloneHelper, AUserComputer)
{
    const QString share = qEnvironmentVariable("QUORVANE_ALONE_SHARE");
    const QString signalFolder = qEnvironmentVariable("QUORVANE_ALONE_SIGNALS");
    if (share.isEmpty() || signalFolder.isEmpty())
        return;
    const QString hostFile = share + QStringLiteral("Firma.QVNET");
    {
        datafiles::CreateDataFolders();
        datafiles::SettingsStore s;
        s.setNetworkPathTest([](const QString&) { return true; });
        fillCompanyDetails(s);
        s.OptionUser = true;
        s.lblConnectedtohostname = hostFile;
        s.lblConnectedtohostsystem = share;
        ASSERT_TRUE(datafiles::SaveSettingsFile(s));
    }
    makeProgram();
    takeFoldersForShares(store());
    prompts->queueAnswer(Answer::OK);
    startProgram();
    waitForProbe();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Quorvane was not able to access %1 and switched to a single user "
                                                     "mode. Note that you must manually switch back to user mode once "
                                                     "you successfully establish connection to %1 network drive")
                                          .arg(hostFile)});
    ASSERT_TRUE(store().OptionSingleMachine.value());
    testsupport::signalWith(signalFolder + QStringLiteral("started"));
    testsupport::awaitSignal(signalFolder + QStringLiteral("restored"));

    const QString bank = share + QStringLiteral("QVNET/RAzar/Contacts/Bank.QVC");
    windows::frmTransactions& transactions = newTransaction(bank, QStringLiteral("76.23"));
    saveIsRefusedChangingNothing(transactions, bank, {folder.path(), share});
}

} // namespace
