// Invoices saved while the computer worked alone, whose headers name their contacts' company
// files by their full paths, then the computer made the host of a share through the settings
// window's Network page, and payments entered on the host against the invoices in the share.
// A payment reaches the share's copy of a company file of this computer's own data folder
// together with the shared balance, and the file outside the share stays as it was; one whose
// company file lies anywhere else is refused, naming it, and nothing changes. On a user's
// computer both are refused, and the user is told that the first can be entered on the host.
// All through the program's own windows, offscreen.

#include "postingfixture.h"
#include "transactionwindowsfixture.h"
#include "shell/formnames.h"
#include "grid/documents/documentlist.h"
#include "platform/decimal.h"
#include "support/qtprinters.h"
#include "windows/contacts/frmcontacts.h"
#include "windows/payments/frmpayments.h"
#include "windows/transactions/frmtransactions.h"

#include <QLineEdit>
#include <memory>

using namespace shelltest;
using platform::Answer;

namespace {

namespace FormName = shell::FormName;

class InvoiceBeforeTheHost : public TransactionWindowsTest {
protected:
    // On the single machine: a new transaction, the contact handed to it from the contact
    // companies window (which first tells how), one line of that
    // total, and Save, which asks for the file.
    void invoice(const QString& companyFile, const QString& total, const QString& path)
    {
        newTransactionToFirstContact(companyFile);
        windows::frmTransactions& transactions = oneLineOf(total);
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

    // What the host's books hold once it is made.
    struct Books {
        QString bank;     // Ana's company file, in the host's own data folder
        QString kos;      // Bor's, in no data folder
        QString share;
        QString hostFile;
        QString shared;   // the shared data folder, with a trailing "/"
    };
    // On the single machine, an invoice of 188.42 to Ana and one of 50 to Bor; then the
    // computer is made the host of a share through the Network page.
    void invoicesThenHost(Books& books)
    {
        startWithCompany();
        books.bank = ownData() + QStringLiteral("Contacts/Bank.QVC");
        ASSERT_TRUE(postingtest::writeCompanyFile(books.bank, {{"Ana", "0"}}));
        books.kos = folder.makeFolder(QStringLiteral("letters")) + QStringLiteral("/Kos.QVC");
        ASSERT_TRUE(postingtest::writeCompanyFile(books.kos, {{"Bor", "0"}}));
        invoice(books.bank, QStringLiteral("188.42"), ownData() + QStringLiteral("Transactions/1.QVT"));
        invoice(books.kos, QStringLiteral("50"), ownData() + QStringLiteral("Transactions/2.QVT"));
        ASSERT_EQ(postingtest::balanceOf(books.bank, 1), "188.42");
        ASSERT_EQ(store().Balance.value(), "-238.42");

        books.share = shareFolder();
        prompts.script().clear();
        books.hostFile = createHost(books.share);
        ASSERT_TRUE(store().OptionHost.value()) << prompts->texts().join('|').toStdString();
        books.shared = books.share + QStringLiteral("QVNET/RAzar/");
        ASSERT_EQ(postingtest::balanceOf(books.shared + QStringLiteral("Contacts/Bank.QVC"), 1), "188.42");
        ASSERT_EQ(hostLines(books.hostFile).value(1), "-238.42");
        // The invoices in the share name the company files as they were saved.
        ASSERT_TRUE(postingtest::storedLines(books.shared + QStringLiteral("Transactions/1.QVTH")).contains(books.bank));
    }
};

TEST_F(InvoiceBeforeTheHost, APaymentOnTheHostMovesTheSharedCompanyFileWithTheSharedBalance)
{
    Books books;
    ASSERT_NO_FATAL_FAILURE(invoicesThenHost(books));
    const QString& bank = books.bank;
    const QString& kos = books.kos;
    const QString& share = books.share;
    const QString& hostFile = books.hostFile;
    const QString& shared = books.shared;
    const QString sharedBank = shared + QStringLiteral("Contacts/Bank.QVC");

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

// A user's computer, in a program folder of its own, connected to that host through its
// Network page: both payments are refused before the window asks for a payment file, and
// nothing changes. The one whose company file lies in the host's own data folder, of which the
// share holds the copy, is told to be entered on the host; the other, which the host refuses
// as well, is not. The host then enters the first.
TEST_F(InvoiceBeforeTheHost, AUserIsToldThatAPaymentTheHostPostsCanBeEnteredThere)
{
    testsupport::TempProgramFolder userFolder;
    const QString hostFolder = folder.path();
    Books books;
    {
        ProgramFolderScope scope(hostFolder);
        ASSERT_NO_FATAL_FAILURE(invoicesThenHost(books));
        settings().CheckReadWrite->click(); // network users may write
    }

    std::unique_ptr<shell::Program> user;
    {
        ProgramFolderScope scope(userFolder.path());
        ASSERT_NO_FATAL_FAILURE(startUserOf(books.hostFile, user));
        ASSERT_TRUE(user->store().OptionUser.value()) << prompts->texts().join('|').toStdString();
        ASSERT_EQ(user->store().CheckReadWrite.Value.value(), 1);

        click(user->startupWindow().lblPayments);
        auto& payments = static_cast<windows::frmPayments&>(user->windows().find(FormName::Payments)->form());
        const QString outside = QStringLiteral("The company file \"%1\" that this transfer is going to lies outside "
                                               "the shared data folder \"%2\", where the shared balance is kept, so "
                                               "this payment was not saved and nothing was changed.")
                                    .arg(QStringLiteral("%1"), books.share + QStringLiteral("QVNET/RAzar"));
        const struct {
            const char* transaction;
            QString told;
        } cases[] = {
            {"1.QVT", outside.arg(books.bank) + QStringLiteral(" This payment can be entered on the host computer.")},
            {"2.QVT", outside.arg(books.kos)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.transaction);
            prompts.script().clear();
            if (payments.record().lblChangeStatus.Caption == QLatin1String("1"))
                prompts->queueAnswer(Answer::No); // "Save Changes?" of the payment refused before
            prompts->queueOpen(books.shared + QStringLiteral("Transactions/") + QLatin1String(c.transaction));
            payments.cmdFind_Click();
            payments.PaymentValue()->setText(QStringLiteral("12.5"));
            const postingtest::Snapshot before = postingtest::snapshot({hostFolder, userFolder.path()});
            prompts.script().clear();
            prompts->queueAnswer(Answer::OK);
            EXPECT_FALSE(payments.cmdSave_Click());
            EXPECT_EQ(prompts->texts(), QStringList{c.told});
            EXPECT_EQ(postingtest::snapshot({hostFolder, userFolder.path()}), before);
            EXPECT_EQ(payments.windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
        }
        user.reset(); // its payment lock goes with it
    }

    ProgramFolderScope scope(hostFolder);
    windows::frmPayments& payments = enterPayment(books.shared + QStringLiteral("Transactions/1.QVT"), QStringLiteral("12.5"));
    prompts.script().clear();
    prompts->queueSave(books.shared + QStringLiteral("Payments/1.QVP"));
    prompts->queueAnswer(Answer::OK); // "Payment Saved"
    ASSERT_TRUE(payments.cmdSave_Click()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(postingtest::balanceOf(books.shared + QStringLiteral("Contacts/Bank.QVC"), 1), "175.92");
    EXPECT_EQ(hostLines(books.hostFile).value(1), "-225.92");
}

} // namespace
