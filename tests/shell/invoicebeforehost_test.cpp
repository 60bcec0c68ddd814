// Invoices saved while the computer worked alone, whose headers name their contacts' company
// files by their full paths, then the computer made the host of a share through the settings
// window's Network page, and payments entered on the host against the invoices in the share.
// A payment reaches the share's copy of a company file of this computer's own data folder
// together with the shared balance, and the file outside the share stays as it was; one whose
// company file lies anywhere else is refused, naming it, and nothing changes. All through the
// program's own windows, offscreen.

#include "postingfixture.h"
#include "settingsfixture.h"
#include "shell/formnames.h"
#include "grid/documents/documentlist.h"
#include "platform/decimal.h"
#include "support/qtprinters.h"
#include "windows/contacts/frmcontacts.h"
#include "windows/payments/frmpayments.h"
#include "windows/transactions/frmtransactions.h"

#include <QAction>
#include <QLineEdit>

using namespace shelltest;
using platform::Answer;

namespace {

namespace FormName = shell::FormName;

class InvoiceBeforeTheHost : public SettingsTest {
protected:
    template <class Window>
    Window& form(const QString& name)
    {
        shell::ProgramWindow* entry = program->windows().find(name);
        EXPECT_TRUE(entry) << name.toStdString();
        return static_cast<Window&>(entry->form());
    }

    // On the single machine: a new transaction, the contact handed to it from the contact
    // companies window (which first tells how), one line of that
    // total, and Save, which asks for the file.
    void invoice(const QString& companyFile, const QString& total, const QString& path)
    {
        if (program->windows().find(FormName::Transactions))
            form<windows::frmTransactions>(FormName::Transactions).cmdNew_Click();
        else
            click(main().lblTransactions);
        prompts->queueAnswer(Answer::OK); // how to transfer
        click(main().lblContacts);
        auto& contacts = form<windows::frmContacts>(FormName::Contacts);
        prompts->queueOpen(companyFile);
        contacts.cmdOpen_Click();
        contacts.List1().SelectItem(1, 1, 1);
        contacts.menu(QStringLiteral("TransferTo"))->trigger();

        auto& transactions = form<windows::frmTransactions>(FormName::Transactions);
        grid::DocumentList& list = transactions.List1();
        for (const auto& [column, text] : {std::pair{1, QStringLiteral("Desk")}, std::pair{2, total},
                                           std::pair{3, QStringLiteral("1")}, std::pair{4, total}})
            list.ChangeItem(1, column, text);
        transactions.setlblChangeStatus(QStringLiteral("1"));
        prompts->queueSave(path);
        prompts->queueAnswer(Answer::OK); // "Transaction Saved"
        ASSERT_TRUE(transactions.cmdSave_Click()) << prompts->texts().join('|').toStdString();
    }

    // On the host: Open Transaction in the payments window (which takes the transaction's
    // payment lock) and the value typed; then Save.
    windows::frmPayments& enterPayment(const QString& transaction, const QString& value)
    {
        click(main().lblPayments);
        auto& payments = form<windows::frmPayments>(FormName::Payments);
        prompts->queueOpen(transaction);
        payments.cmdFind_Click();
        payments.PaymentValue()->setText(value);
        return payments;
    }

    static platform::Decimal amount(const QString& text) { return platform::Decimal::fromText(text).value_or(platform::Decimal()); }

    QString ownData() const { return datafiles::programPath(QStringLiteral("System/RAzar/")); }
};

TEST_F(InvoiceBeforeTheHost, APaymentOnTheHostMovesTheSharedCompanyFileWithTheSharedBalance)
{
    startWithCompany();
    const QString bank = ownData() + QStringLiteral("Contacts/Bank.QVC");
    ASSERT_TRUE(postingtest::writeCompanyFile(bank, {{"Ana", "0"}}));
    const QString kos = folder.makeFolder(QStringLiteral("letters")) + QStringLiteral("/Kos.QVC");
    ASSERT_TRUE(postingtest::writeCompanyFile(kos, {{"Bor", "0"}}));
    invoice(bank, QStringLiteral("188.42"), ownData() + QStringLiteral("Transactions/1.QVT"));
    invoice(kos, QStringLiteral("50"), ownData() + QStringLiteral("Transactions/2.QVT"));
    ASSERT_EQ(postingtest::balanceOf(bank, 1), "188.42");
    ASSERT_EQ(store().Balance.value(), "-238.42");

    const QString share = shareFolder();
    prompts.script().clear();
    const QString hostFile = createHost(share);
    ASSERT_TRUE(store().OptionHost.value()) << prompts->texts().join('|').toStdString();
    const QString shared = share + QStringLiteral("QVNET/RAzar/");
    const QString sharedBank = shared + QStringLiteral("Contacts/Bank.QVC");
    ASSERT_EQ(postingtest::balanceOf(sharedBank, 1), "188.42");
    ASSERT_EQ(hostLines(hostFile).value(1), "-238.42");
    // The invoices in the share name the company files as they were saved.
    ASSERT_TRUE(postingtest::storedLines(shared + QStringLiteral("Transactions/1.QVTH")).contains(bank));

    // The invoice to Kos: its company file lies in no data folder, and the payment is refused
    // before the window asks for a payment file.
    windows::frmPayments& payments = enterPayment(shared + QStringLiteral("Transactions/2.QVT"), QStringLiteral("10"));
    const postingtest::Snapshot before = postingtest::snapshot({folder.path()});
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(payments.cmdSave_Click());
    EXPECT_EQ(prompts->texts(),
              QStringList{QStringLiteral("The company file \"%1\" that this transfer is going to lies outside the shared "
                                         "data folder \"%2\", where the shared balance is kept, so this payment was "
                                         "not saved and nothing was changed.")
                              .arg(kos, share + QStringLiteral("QVNET/RAzar"))});
    EXPECT_EQ(payments.windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    EXPECT_EQ(postingtest::snapshot({folder.path()}), before);

    // The invoice to Ana: the payment reaches the share's Bank.QVC and the shared balance.
    const QByteArray ownBankBefore = postingtest::contentOf(bank);
    const QByteArray ownHeaderBefore = postingtest::contentOf(ownData() + QStringLiteral("Transactions/1.QVTH"));
    const QStringList headerBefore = postingtest::storedLines(shared + QStringLiteral("Transactions/1.QVTH"));
    enterPayment(shared + QStringLiteral("Transactions/1.QVT"), QStringLiteral("12.5"));
    prompts.script().clear();
    prompts->queueSave(shared + QStringLiteral("Payments/1.QVP"));
    prompts->queueAnswer(Answer::OK); // "Payment Saved"
    ASSERT_TRUE(payments.cmdSave_Click()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->texts().last(), "Payment Saved");

    EXPECT_EQ(postingtest::balanceOf(sharedBank, 1), "175.92");
    EXPECT_EQ(hostLines(hostFile).value(1), "-225.92");
    // The shared books add up: the own balance against the shared contacts' (Kos's 50 lies
    // outside them).
    EXPECT_EQ(amount(hostLines(hostFile).value(1)) + amount(postingtest::balanceOf(sharedBank, 1)),
              amount(QStringLiteral("-50")));
    // Outside the share nothing moved, and the header keeps the company file's name.
    EXPECT_EQ(postingtest::contentOf(bank), ownBankBefore);
    EXPECT_EQ(postingtest::contentOf(ownData() + QStringLiteral("Transactions/1.QVTH")), ownHeaderBefore);
    const QStringList headerAfter = postingtest::storedLines(shared + QStringLiteral("Transactions/1.QVTH"));
    EXPECT_EQ(headerAfter.indexOf(bank), headerBefore.indexOf(bank));
    EXPECT_EQ(headerAfter.value(15), "12.5");
    // The contact companies window shows the file the payment changed.
    EXPECT_EQ(form<windows::frmContacts>(FormName::Contacts).List1().GetItem(1, 2), "175.92");
}

} // namespace
