// Invoices saved while the computer worked alone, whose headers name their contacts' company
// files by their full paths, then the computer made the host of a share through the settings
// window's Network page, and payments entered on the host against the invoices in the share.
// A payment reaches the share's copy of a company file of this computer's own data folder
// together with the shared balance, and the file outside the share stays as it was; one whose
// company file lies anywhere else is refused, naming it, and nothing changes. On a user's
// computer both are refused, and the user is told that the first can be entered on the host.
// The host's own copy of such an invoice, which stays in its own data folder, takes neither a
// payment nor a change, however it is reached: each is refused, naming the share's copy, which
// takes them. All through the program's own windows, offscreen.

#include "postingfixture.h"
#include "transactionwindowsfixture.h"
#include "shell/formnames.h"
#include "grid/documents/documentlist.h"
#include "platform/decimal.h"
#include "support/qtprinters.h"
#include "windows/contacts/frmcontacts.h"
#include "windows/payments/frmpayments.h"
#include "windows/transactions/frmtransactions.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <functional>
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
    // On the single machine, an invoice of 188.42 to Ana and (unless told otherwise) one of 50
    // to Bor; then the computer is made the host of a share through the Network page.
    void invoicesThenHost(Books& books, bool toBorToo = true)
    {
        startWithCompany();
        books.bank = ownData() + QStringLiteral("Contacts/Bank.QVC");
        ASSERT_TRUE(postingtest::writeCompanyFile(books.bank, {{"Ana", "0"}}));
        books.kos = folder.makeFolder(QStringLiteral("letters")) + QStringLiteral("/Kos.QVC");
        ASSERT_TRUE(postingtest::writeCompanyFile(books.kos, {{"Bor", "0"}}));
        invoice(books.bank, QStringLiteral("188.42"), ownData() + QStringLiteral("Transactions/1.QVT"));
        if (toBorToo)
            invoice(books.kos, QStringLiteral("50"), ownData() + QStringLiteral("Transactions/2.QVT"));
        const QString ownBalance = toBorToo ? QStringLiteral("-238.42") : QStringLiteral("-188.42");
        ASSERT_EQ(postingtest::balanceOf(books.bank, 1), "188.42");
        ASSERT_EQ(store().Balance.value(), ownBalance);

        books.share = shareFolder();
        prompts.script().clear();
        books.hostFile = createHost(books.share);
        ASSERT_TRUE(store().OptionHost.value()) << prompts->texts().join('|').toStdString();
        books.shared = books.share + QStringLiteral("QVNET/RAzar/");
        ASSERT_EQ(postingtest::balanceOf(books.shared + QStringLiteral("Contacts/Bank.QVC"), 1), "188.42");
        ASSERT_EQ(hostLines(books.hostFile).value(1), ownBalance);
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

// ------------------------------------------------------------------ the host's own copy

// How the host reaches its own copy of invoice 1 (System/RAzar/Transactions/1.QVT), which making
// the host copied into the share: the transactions window still shows it, its recent-file entry
// names it, or the Open dialogs (the transactions window's and the payments window's Open
// Transaction) pass its path, spelt as the user chose it.
enum class Reach { StillShown, RecentFile, OpenDialog };

struct OwnCopyCase {
    const char* name;
    Reach reach;
    // The path the Open dialogs pass, given the own data folder (with its trailing "/") and a
    // folder of the user's own.
    std::function<QString(const QString& ownData, const QString& mine)> spelt = {};
};

void PrintTo(const OwnCopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnCopyOfAnInvoice : public InvoiceBeforeTheHost, public ::testing::WithParamInterface<OwnCopyCase> {
protected:
    // The transactions window holding the host's own copy of invoice 1, as the case reaches it;
    // the path it holds it by.
    QString reachTheOwnCopy(windows::frmTransactions& transactions)
    {
        const OwnCopyCase& c = GetParam();
        const QString own = ownData() + QStringLiteral("Transactions/1.QVT");
        switch (c.reach) {
        case Reach::StillShown:
            break;
        case Reach::RecentFile:
            transactions.cmdNew_Click();
            EXPECT_TRUE(transactions.isUnsaved());
            transactions.file_Click(1);
            break;
        case Reach::OpenDialog: {
            const QString spelt = c.spelt(ownData(), folder.makeFolder(QStringLiteral("mine")) + QLatin1Char('/'));
            transactions.cmdNew_Click();
            EXPECT_TRUE(transactions.isUnsaved());
            prompts->queueOpen(spelt);
            transactions.cmdOpen_Click();
            EXPECT_EQ(transactions.dialog().FileName, spelt);
            EXPECT_EQ(transactions.List1().GetItem(1, 4), QStringLiteral("188.42"));
            return spelt;
        }
        }
        EXPECT_EQ(transactions.dialog().FileName, own);
        EXPECT_EQ(transactions.List1().GetItem(1, 4), QStringLiteral("188.42"));
        return own;
    }

    // The payment of 10 on that copy: started from the transactions window, or through the
    // payments window's Open Transaction for a path the Open dialog passes.
    windows::frmPayments& paymentOf10(windows::frmTransactions& transactions, const QString& path)
    {
        if (GetParam().reach == Reach::OpenDialog)
            return enterPayment(path, QStringLiteral("10"));
        transactions.menu(QStringLiteral("enterPayment"))->trigger();
        auto& payments = form<windows::frmPayments>(FormName::Payments);
        payments.PaymentValue()->setText(QStringLiteral("10"));
        return payments;
    }

    // The sentence of a posting refused on the copy, naming the share's file.
    static QString refusal(const char* what, const QString& path, const Books& books, const char* place,
                           const char* kind, const char* instead)
    {
        return QStringLiteral("%1 \"%2\" lies outside the shared data folder \"%3\", which holds a file of that name "
                              "at the same place, \"%4\": that one is what the shared books count, so this %5 was "
                              "not saved and nothing was changed. %6")
            .arg(QLatin1String(what), path, books.shared.chopped(1), books.shared + QLatin1String(place),
                 QLatin1String(kind),
                 QString::fromLatin1(instead).arg(books.shared + QStringLiteral("Transactions/1.QVT")));
    }
};

// Reached as the window, the recent-file list or the Open dialog gives it, the host's own copy
// of invoice 1 takes neither a payment nor a line added: each is refused before anything
// changes, naming the share's copy, and stays in its window. Entered on the share's copy, the
// same payment moves the shared company file, the shared balance and the share's header
// together, to the cent.
TEST_P(OwnCopyOfAnInvoice, TakesNoPostingAndTheSharesCopyTakesThePayment)
{
    Books books;
    ASSERT_NO_FATAL_FAILURE(invoicesThenHost(books, false));
    const QString sharedBank = books.shared + QStringLiteral("Contacts/Bank.QVC");
    const QString sharedHeader = books.shared + QStringLiteral("Transactions/1.QVTH");
    const QString ownHeader = ownData() + QStringLiteral("Transactions/1.QVTH");
    auto& transactions = form<windows::frmTransactions>(FormName::Transactions);
    const QString path = reachTheOwnCopy(transactions);
    ASSERT_EQ(transactions.lblChangeStatus(), QStringLiteral("0"));

    windows::frmPayments& payments = paymentOf10(transactions, path);
    const QByteArray ownHeaderBytes = postingtest::contentOf(ownHeader);
    postingtest::Snapshot before = postingtest::snapshot({folder.path()});
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(payments.cmdSave_Click());
    // Refused before the window asks for a payment file.
    EXPECT_EQ(prompts->texts(),
              QStringList{refusal("The transaction header file", path + QLatin1Char('H'), books, "Transactions/1.QVTH",
                                  "payment", "Please open the transaction \"%1\" and enter the payment there.")});
    EXPECT_EQ(postingtest::snapshot({folder.path()}), before);
    EXPECT_EQ(payments.windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    EXPECT_EQ(payments.PaymentValue()->text(), QStringLiteral("10"));

    // A line of 4.75 added and Save.
    grid::DocumentList& lines = transactions.List1();
    for (const auto& [column, text] : {std::pair{1, QStringLiteral("Lamp")}, std::pair{2, QStringLiteral("4.75")},
                                       std::pair{3, QStringLiteral("1")}, std::pair{4, QStringLiteral("4.75")}})
        lines.ChangeItem(2, column, text);
    transactions.setlblChangeStatus(QStringLiteral("1"));
    const QString title = transactions.windowTitle();
    before = postingtest::snapshot({folder.path()});
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(transactions.cmdSave_Click());
    EXPECT_EQ(prompts->texts(),
              QStringList{refusal("The transaction file", path, books, "Transactions/1.QVT", "transaction",
                                  "Please open the transaction \"%1\" and save the change there.")});
    EXPECT_EQ(postingtest::snapshot({folder.path()}), before);
    EXPECT_EQ(transactions.lblChangeStatus(), QStringLiteral("1"));
    EXPECT_EQ(transactions.windowTitle(), title);
    EXPECT_EQ(lines.GetItem(2, 4), QStringLiteral("4.75"));

    // The same payment on the share's copy.
    const QStringList headerBefore = postingtest::storedLines(sharedHeader);
    prompts.script().clear();
    if (payments.record().lblChangeStatus.Caption == QLatin1String("1"))
        prompts->queueAnswer(Answer::No); // "Save Changes?" of the payment refused before
    enterPayment(books.shared + QStringLiteral("Transactions/1.QVT"), QStringLiteral("10"));
    prompts->queueSave(books.shared + QStringLiteral("Payments/1.QVP"));
    prompts->queueAnswer(Answer::OK); // "Payment Saved"
    ASSERT_TRUE(payments.cmdSave_Click()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(postingtest::balanceOf(sharedBank, 1), "178.42");
    EXPECT_EQ(hostLines(books.hostFile).value(1), "-178.42");
    const QStringList headerAfter = postingtest::storedLines(sharedHeader);
    EXPECT_EQ(headerAfter.value(15), "10");
    EXPECT_EQ(headerAfter.value(16), "178.42");
    EXPECT_EQ(headerAfter.mid(0, 15), headerBefore.mid(0, 15));
    // The own copy is left as it was: the two are not merged.
    EXPECT_EQ(postingtest::contentOf(ownHeader), ownHeaderBytes);
    EXPECT_EQ(postingtest::balanceOf(books.bank, 1), "188.42");
}

INSTANTIATE_TEST_SUITE_P(
    Reached, OwnCopyOfAnInvoice,
    ::testing::Values(
        OwnCopyCase{"StillShownAfterTheSwitchToHost", Reach::StillShown},
        OwnCopyCase{"NamedByTheRecentFileList", Reach::RecentFile},
        OwnCopyCase{"PassedByTheOpenDialog", Reach::OpenDialog,
                    [](const QString& own, const QString&) { return own + "Transactions/1.QVT"; }},
        OwnCopyCase{"PassedByTheOpenDialogWithADoubledSlash", Reach::OpenDialog,
                    [](const QString& own, const QString&) { return own + "Transactions//1.QVT"; }},
        OwnCopyCase{"PassedByTheOpenDialogThroughDotDot", Reach::OpenDialog,
                    [](const QString& own, const QString&) { return own + "Payments/../Transactions/1.QVT"; }},
        OwnCopyCase{"PassedByTheOpenDialogThroughALinkOfTheUsersOwn", Reach::OpenDialog,
                    [](const QString& own, const QString& mine) {
                        EXPECT_TRUE(QFile::link(own.chopped(1), mine + "books"));
                        return mine + "books/Transactions/1.QVT";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
