// A host file that is none, set again on the host's Balance page: a host and a user of one
// share, each in its own program folder, through their real windows. The host saves invoices
// 1 and 2, the user invoice 3 (and payment 1); then another program's file lies at the host
// file's name, and the host starts again. Its settings save (Update Network) takes no counter
// below the highest number the share's transactions and payments hold, naming the file that
// holds it, and writes nothing then; the Balance page shows those numbers beside the values
// that are not known. A counter at or above is taken, the next Save As proposes a free name
// and gets the next number, and the books add up. The save writes the Network page's switches
// as the page shows them, so that the postings after it tell nothing and lay no copy; a damage
// kept in the host file is told, and kept, once per start. A posting refused over a host file
// that is none says what to do, and a line the file lacks is told as missing.

#include "postingfixture.h"
#include "transactionwindowsfixture.h"
#include "datafiles/damagedfile.h"
#include "datafiles/scramble.h"
#include "platform/decimal.h"
#include "platform/textcodec.h"
#include "shell/formnames.h"
#include "windows/payments/frmpayments.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

using namespace shelltest;
using platform::Answer;

namespace {

namespace FormName = shell::FormName;

// Another program's file, laid at the host file's name.
const QByteArray PriceList = "Price list\r\nChair;40\r\nTable;120\r\n";

platform::Decimal amount(const QString& text)
{
    return platform::Decimal::fromText(text).value_or(platform::Decimal(-999999));
}

class HostFileSetAgain : public TransactionWindowsTest {
protected:
    QString sharedBank() const { return shared + QStringLiteral("Contacts/Bank.QVC"); }
    QString transaction(const QString& name) const { return shared + QStringLiteral("Transactions/") + name; }
    QString payment(const QString& name) const { return shared + QStringLiteral("Payments/") + name; }
    // The shared balance, invoice counter and payment counter, and the two switches, as the
    // host file holds them.
    QStringList sharedLines() const
    {
        const QStringList lines = postingtest::hostLines(hostFile);
        return {lines.value(1, "<none>"), lines.value(2, "<none>"), lines.value(11, "<none>"), lines.value(13, "<none>"),
                lines.value(14, "<none>")};
    }
    // Whether the books add up: the own balance and Ana's together as at the start.
    void expectTheBooksAddUp() const
    {
        EXPECT_EQ(amount(postingtest::hostLines(hostFile).value(1)) + amount(postingtest::balanceOf(sharedBank(), 1)),
                  amount(QStringLiteral("1000")));
    }

    // Runs the steps as the user's computer: its program folder and its windows.
    void asUser(const std::function<void()>& steps)
    {
        ProgramFolderScope scope(userFolder);
        program.swap(user);
        struct SwapBack {
            std::unique_ptr<shell::Program>& a;
            std::unique_ptr<shell::Program>& b;
            ~SwapBack() { a.swap(b); }
        } back{program, user};
        steps();
    }

    // What one save showed and proposed.
    struct Saved {
        bool posted = false;
        QString proposed = QStringLiteral("<no dialog>"); // the file name the dialog proposed
        QStringList messages;                             // the messages shown while saving
    };
    // Calls `save`, its dialog answered with `path` and each message with OK.
    Saved saveThroughDialog(const QString& path, const std::function<bool()>& save)
    {
        prompts->queueSave(path);
        prompts->queueAnswer(Answer::OK); // "Transaction Saved", "Payment Saved", or why not
        const qsizetype from = prompts->recorded().size();
        Saved saved;
        saved.posted = save();
        for (qsizetype k = from; k < prompts->recorded().size(); ++k) {
            const testsupport::RecordedPrompt& prompt = prompts->recorded()[k];
            if (prompt.kind == testsupport::PromptKind::ShowSave)
                saved.proposed = QFileInfo(prompt.dialog.FileName).fileName();
            else if (prompt.kind == testsupport::PromptKind::MsgBox)
                saved.messages << prompt.text;
        }
        return saved;
    }
    // A new invoice of one line of `total` to Ana of the shared Bank.QVC, saved through Save,
    // whose dialog is answered with `name` in the share's Transactions folder.
    Saved invoice(const QString& total, const QString& name)
    {
        newTransactionToFirstContact(sharedBank());
        windows::frmTransactions& transactions = oneLineOf(total);
        return saveThroughDialog(transaction(name), [&transactions] { return transactions.cmdSave_Click(); });
    }
    // A payment of `value` on the shared transaction, saved as `name` in the share's Payments
    // folder.
    Saved pay(const QString& transactionName, const QString& value, const QString& name)
    {
        // The contacts window shows the company file the last posting changed, and holds its
        // edit lock, which a payment would refuse.
        if (shell::ProgramWindow* contacts = program->windows().find(FormName::Contacts))
            contacts->form().close();
        click(main().lblPayments);
        auto& payments = form<windows::frmPayments>(FormName::Payments);
        prompts->queueOpen(transaction(transactionName));
        payments.cmdFind_Click();
        payments.PaymentValue()->setText(value);
        return saveThroughDialog(payment(name), [&payments] { return payments.cmdSave_Click(); });
    }

    // A computer made the host of a share through its Network page, network users allowed to
    // write; what else its data folder holds is copied into the share (`ownData`).
    void aHostWhoseUsersMayWrite(const std::function<void()>& ownData = {})
    {
        startWithCompany();
        if (ownData)
            ownData();
        share = shareFolder();
        shared = share + QStringLiteral("QVNET/RAzar/");
        prompts.script().clear();
        hostFile = createHost(share);
        ASSERT_TRUE(store().OptionHost.value()) << prompts->texts().join('|').toStdString();
        settings().CheckReadWrite->click();
        ASSERT_EQ(sharedLines().mid(3), QStringList({"1", "0"}));
    }

    // The host, with a balance of 1000 and Ana of Bank.QVC, made the host of a share (network
    // users may write), saves invoices 1 and 2 of 10 and 20; a user's computer connected to it
    // through its own Network page saves invoice 3 of 12.50.
    void invoicesOfTheHostAndAUser()
    {
        ASSERT_NO_FATAL_FAILURE(aHostWhoseUsersMayWrite([this] {
            store().Balance = QStringLiteral("1000");
            ASSERT_TRUE(postingtest::writeCompanyFile(datafiles::programPath(QStringLiteral("System/RAzar/Contacts/Bank.QVC")),
                                                      {{QStringLiteral("Ana"), QStringLiteral("0")}}));
        }));
        ASSERT_EQ(invoice(QStringLiteral("10"), QStringLiteral("1.QVT")).proposed, "1.QVT");
        ASSERT_EQ(invoice(QStringLiteral("20"), QStringLiteral("2.QVT")).proposed, "2.QVT");

        userFolder = folder.makeFolder(QStringLiteral("user"));
        {
            ProgramFolderScope scope(userFolder);
            ASSERT_NO_FATAL_FAILURE(startUserOf(hostFile, user));
            ASSERT_EQ(user->store().CheckReadWrite.Value.value(), 1);
        }
        asUser([this] { ASSERT_EQ(invoice(QStringLiteral("12.50"), QStringLiteral("3.QVT")).proposed, "3.QVT"); });
        ASSERT_EQ(sharedLines(), QStringList({"957.5", "3", "0", "1", "0"}));
        ASSERT_EQ(postingtest::storedLines(transaction(QStringLiteral("3.QVTH"))).value(0), "3");
    }

    // Another program's file at the host file's name; the host starts again and is told so
    // once, and its Balance page shows the shared values as not known.
    void hostFileBecomesNoneAndTheHostStartsAgain()
    {
        ASSERT_NO_FATAL_FAILURE(layHostFile(PriceList));
        ASSERT_NO_FATAL_FAILURE(startAgainAnswering(1));
        ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
        EXPECT_TRUE(prompts->texts()[0].contains(QStringLiteral("The host file \"%1\" cannot be read as a host file").arg(hostFile)));
        EXPECT_TRUE(prompts->texts()[0].contains(
            "Set them on the Balance page of the settings window and press Update Network: an invoice or payment "
            "number is taken at or above the highest one the share's transactions and payments hold, which the page "
            "shows."))
            << prompts->texts()[0].toStdString();
        EXPECT_TRUE(store().OptionHost.value());
        prompts.script().clear();
        click(main().lblBalance);
        settings().SSTab1->setCurrentIndex(shell::frmBalance::BalanceTab);
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        for (QLineEdit* value : {settings().Balance, settings().InvoiceNumber, settings().PaymentNumber})
            EXPECT_EQ(value->placeholderText(), "damaged (\"\")");
    }

    void layHostFile(const QByteArray& bytes) const
    {
        QFile file(hostFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static bool shown(const QLabel* label) { return !label->isHidden(); }

    // Types the value into the field of the Balance page, over what it shows.
    static void type(QLineEdit* edit, const QString& value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }
    // Update Network, its messages (as many as `messages`) answered; the messages it shows.
    QStringList updateNetwork(int messages = 0)
    {
        prompts.script().clear();
        for (int k = 0; k < messages; ++k)
            prompts->queueAnswer(Answer::OK);
        settings().CmdUpdateNetwork->click();
        return prompts->texts();
    }
    // What a posting or a save writes in the share: not the copies of damaged files kept
    // beside them, nor the locks the windows take on what they open.
    postingtest::Snapshot shareFiles() const
    {
        postingtest::Snapshot files = postingtest::snapshot({share});
        std::erase_if(files, [](const auto& file) {
            return file.first.contains(QLatin1String(".damaged")) || file.first.contains(QLatin1String(".tmp"));
        });
        return files;
    }

    ~HostFileSetAgain() override
    {
        if (!user)
            return;
        ProgramFolderScope scope(userFolder);
        user.reset();
    }

    QString share, hostFile, shared, userFolder;
    std::unique_ptr<shell::Program> user;
};

// The scenario. The host types its own last values (balance 957.5, invoice counter 2,
// payment counter 0) while the share holds invoice 3: the save is refused, naming 3.QVTH, and
// nothing is written. Typed 3, the counter is taken with the switches as the Network page
// shows them; the next Save As proposes 4.QVT and the invoice gets number 4; the books add up.
TEST_F(HostFileSetAgain, AnInvoiceCounterBelowTheSharesIsRefusedNamingTheFileAndOneAtOrAboveIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(invoicesOfTheHostAndAUser());
    ASSERT_NO_FATAL_FAILURE(hostFileBecomesNoneAndTheHostStartsAgain());
    EXPECT_TRUE(shown(settings().lblInvoiceNumbersHeld));
    EXPECT_EQ(settings().lblInvoiceNumbersHeld->text(), "Highest in the share: 3 (3.QVTH).");
    EXPECT_TRUE(shown(settings().lblPaymentNumbersHeld));
    EXPECT_EQ(settings().lblPaymentNumbersHeld->text(), "No payment file in the share is named by a number.");
    EXPECT_EQ(settings().CheckReadWrite->checkState(), Qt::Checked);
    EXPECT_EQ(settings().CheckUseMyPassword->checkState(), Qt::Unchecked);

    type(settings().Balance, QStringLiteral("957.5"));
    type(settings().InvoiceNumber, QStringLiteral("2"));
    type(settings().PaymentNumber, QStringLiteral("0"));
    EXPECT_TRUE(shown(settings().lblInvoiceNumbersHeld)) << "shown while the host types";
    const postingtest::Snapshot before = shareFiles();
    EXPECT_EQ(updateNetwork(1),
              QStringList{QStringLiteral("The host file \"%1\" was not written; nothing was changed. The invoice number "
                                         "set in the settings window, 2, is below 3, the number of the transaction "
                                         "header \"%2\" in the share: the next invoice would take a number given "
                                         "before. Set the invoice number to 3 or above on the Balance page of the "
                                         "settings window.")
                              .arg(hostFile, transaction(QStringLiteral("3.QVTH")))});
    EXPECT_TRUE(shareFiles() == before) << "a refused save wrote files";
    EXPECT_TRUE(shown(settings().lblInvoiceNumbersHeld));

    type(settings().InvoiceNumber, QStringLiteral("3"));
    EXPECT_EQ(updateNetwork(), QStringList());
    EXPECT_EQ(sharedLines(), QStringList({"957.5", "3", "0", "1", "0"}));
    EXPECT_FALSE(shown(settings().lblInvoiceNumbersHeld));
    EXPECT_FALSE(shown(settings().lblPaymentNumbersHeld));

    const Saved fourth = invoice(QStringLiteral("10"), QStringLiteral("4.QVT"));
    EXPECT_TRUE(fourth.posted);
    EXPECT_EQ(fourth.proposed, "4.QVT");
    EXPECT_EQ(fourth.messages, QStringList({"Transaction Saved"}));
    EXPECT_EQ(postingtest::storedLines(transaction(QStringLiteral("4.QVTH"))).value(0), "4");
    EXPECT_EQ(sharedLines().mid(0, 2), QStringList({"947.5", "4"}));
    EXPECT_EQ(postingtest::balanceOf(sharedBank(), 1), "52.5");
    expectTheBooksAddUp();
}

// The same for the payment counter: the user's payment on invoice 3 lies in the share as
// 1.QVP. Typed 0 the counter is refused naming 1.QVP; typed 1 it is taken, and the host's next
// payment proposes 2.QVP.
TEST_F(HostFileSetAgain, APaymentCounterBelowTheSharesIsRefusedNamingTheFileAndOneAtOrAboveIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(invoicesOfTheHostAndAUser());
    asUser([this] {
        const Saved first = pay(QStringLiteral("3.QVT"), QStringLiteral("5"), QStringLiteral("1.QVP"));
        EXPECT_EQ(first.proposed, "1.QVP") << first.messages.join('|').toStdString();
    });
    ASSERT_EQ(sharedLines().mid(0, 3), QStringList({"962.5", "3", "1"}));
    ASSERT_NO_FATAL_FAILURE(hostFileBecomesNoneAndTheHostStartsAgain());
    EXPECT_EQ(settings().lblPaymentNumbersHeld->text(), "Highest in the share: 1 (1.QVP).");

    type(settings().Balance, QStringLiteral("962.5"));
    type(settings().InvoiceNumber, QStringLiteral("3"));
    type(settings().PaymentNumber, QStringLiteral("0"));
    const postingtest::Snapshot before = shareFiles();
    EXPECT_EQ(updateNetwork(1),
              QStringList{QStringLiteral("The host file \"%1\" was not written; nothing was changed. The payment number "
                                         "set in the settings window, 0, is below 1, the number of the payment file "
                                         "\"%2\" in the share: the next payment would take a number given before. Set "
                                         "the payment number to 1 or above on the Balance page of the settings window.")
                              .arg(hostFile, payment(QStringLiteral("1.QVP")))});
    EXPECT_TRUE(shareFiles() == before) << "a refused save wrote files";

    type(settings().PaymentNumber, QStringLiteral("1"));
    EXPECT_EQ(updateNetwork(), QStringList());
    EXPECT_EQ(sharedLines().mid(0, 3), QStringList({"962.5", "3", "1"}));
    const Saved second = pay(QStringLiteral("1.QVT"), QStringLiteral("4"), QStringLiteral("2.QVP"));
    EXPECT_TRUE(second.posted);
    EXPECT_EQ(second.proposed, "2.QVP");
    EXPECT_EQ(sharedLines().mid(0, 3), QStringList({"966.5", "3", "2"}));
    expectTheBooksAddUp();
}

// Once the host has set the values again, every computer's postings find a whole host file:
// five invoices saved on the user's computer tell nothing and lay no copy of the host file.
// A damage that stays in the host file (a payment counter no invoice moves) is told, and kept,
// once: not again at each of five postings, though each writes the host file anew.
TEST_F(HostFileSetAgain, PostingsAfterTheSaveTellNothingAndADamageKeptIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(invoicesOfTheHostAndAUser());
    ASSERT_NO_FATAL_FAILURE(hostFileBecomesNoneAndTheHostStartsAgain());
    type(settings().Balance, QStringLiteral("957.5"));
    type(settings().InvoiceNumber, QStringLiteral("3"));
    type(settings().PaymentNumber, QStringLiteral("0"));
    ASSERT_EQ(updateNetwork(), QStringList());
    ASSERT_EQ(sharedLines(), QStringList({"957.5", "3", "0", "1", "0"}));
    const QStringList copies{QFileInfo(hostFile).fileName() + QStringLiteral(".damaged")};
    const auto copiesLaid = [this] {
        return QDir(share).entryList({QStringLiteral("*.damaged*")}, QDir::Files, QDir::Name);
    };
    ASSERT_EQ(copiesLaid(), copies);

    asUser([&] {
        for (int n = 4; n <= 8; ++n) {
            SCOPED_TRACE(n);
            const QString name = QStringLiteral("%1.QVT").arg(n);
            const Saved saved = invoice(QStringLiteral("1"), name);
            EXPECT_EQ(saved.proposed, name);
            EXPECT_EQ(saved.messages, QStringList({"Transaction Saved"}));
        }
    });
    EXPECT_EQ(copiesLaid(), copies);

    // The payment counter damaged behind the programs' backs.
    QStringList lines = postingtest::hostLines(hostFile);
    lines[11] = QStringLiteral("x");
    QByteArray plain;
    for (const QString& line : lines)
        plain += platform::toAnsi(line) + "\r\n";
    ASSERT_NO_FATAL_FAILURE(layHostFile(datafiles::scrambled(plain)));
    asUser([&] {
        for (int n = 9; n <= 13; ++n) {
            SCOPED_TRACE(n);
            const QString name = QStringLiteral("%1.QVT").arg(n);
            if (n == 9)
                prompts->queueAnswer(Answer::OK); // the damage, told once
            const Saved saved = invoice(QStringLiteral("1"), name);
            EXPECT_EQ(saved.proposed, name);
            ASSERT_EQ(saved.messages.size(), n == 9 ? 2 : 1) << saved.messages.join('|').toStdString();
            EXPECT_EQ(saved.messages.first().contains("line 12 (PaymentNumber) holds \"x\""), n == 9)
                << saved.messages.join('|').toStdString();
            EXPECT_EQ(saved.messages.last(), "Transaction Saved");
        }
    });
    EXPECT_EQ(postingtest::hostLines(hostFile).value(11), "x");
    EXPECT_EQ(copiesLaid(), copies + QStringList{QFileInfo(hostFile).fileName() + QStringLiteral(".damaged-2")});
    expectTheBooksAddUp();
}

// A host that went back to working alone (which turned its switches off) comes back to a host
// file that holds none of them: the Network page shows both switches as not known, and the save
// writes their lines empty, not as off. A switch the host then sets is written as set, the other
// still as found.
TEST_F(HostFileSetAgain, SwitchesTurnedOffByWorkingAloneAreShownAndWrittenAsNotKnown)
{
    ASSERT_NO_FATAL_FAILURE(aHostWhoseUsersMayWrite());

    ASSERT_NO_FATAL_FAILURE(layHostFile(PriceList));
    settings().NemaNetwork();
    prompts.script().clear();
    settings().OptionHost->click();
    ASSERT_TRUE(store().OptionHost.value());
    for (QCheckBox* box : {settings().CheckReadWrite, settings().CheckUseMyPassword}) {
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_EQ(updateNetwork(1).size(), 1) << "what lay there is told before it is written over";
    EXPECT_EQ(sharedLines().mid(3), QStringList({"", ""}));

    prompts.script().clear();
    click(settings().CheckReadWrite);
    EXPECT_EQ(settings().CheckReadWrite->checkState(), Qt::Checked);
    EXPECT_EQ(settings().CheckUseMyPassword->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(sharedLines().mid(3), QStringList({"1", ""}));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

// A switch the host's settings file holds damaged is no setting of the host's: started again
// over a host file that is none, the host sees it on the Network page as not known, and the
// save writes its line empty, not as the store's value; the other switch as the page shows it.
TEST_F(HostFileSetAgain, ASwitchTheSettingsFileHoldsDamagedIsWrittenEmptyOverNone)
{
    ASSERT_NO_FATAL_FAILURE(aHostWhoseUsersMayWrite());

    ASSERT_NO_FATAL_FAILURE(startAgainAnswering(2, [this] {
        setSettingsLine(67, QStringLiteral("2"));
        layHostFile(PriceList);
    }));
    ASSERT_TRUE(store().OptionHost.value());
    showSettingsOn(shell::frmBalance::NetworkTab);
    EXPECT_EQ(settings().CheckReadWrite->checkState(), Qt::Checked);
    EXPECT_EQ(settings().CheckUseMyPassword->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(updateNetwork(), QStringList());
    EXPECT_EQ(sharedLines().mid(3), QStringList({"1", ""}));
}

// A posting refused over a host file that is none says what to do: on the host, set the
// values on its Balance page; on a user's computer, the host does. A host file that ends inside
// its first line tells the balance's line as missing, not as empty.
TEST_F(HostFileSetAgain, APostingOverAHostFileThatIsNoneSaysWhatToDo)
{
    ASSERT_NO_FATAL_FAILURE(invoicesOfTheHostAndAUser());
    const QString onTheHost = QStringLiteral("Set %1 on the Balance page of the settings window and press Update Network");
    const QString onAUser = QStringLiteral("The host computer sets %1 on the Balance page of its settings window and "
                                           "writes its host file anew with Update Network.");
    const QString missing = QStringLiteral("The balance of your company on line 2 of the host file \"%1\" is missing: "
                                           "the file ends inside line 1 of its 18 lines. ").arg(hostFile);
    const struct {
        const char* name;
        QByteArray bytes;
        QString told; // from the start of the refusal
        const char* them;
    } layouts[] = {
        {"another program's file", PriceList,
         QStringLiteral("The host file \"%1\" cannot be read as a host file: ").arg(hostFile), "them"},
        {"its first line without its line end", datafiles::scrambled(platform::toAnsi(datafiles::HostMarker)), missing,
         "it"},
    };
    // The transaction typed on each computer stays in its window, refused, and is saved again.
    bool typedOnTheHost = false, typedOnTheUser = false;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_NO_FATAL_FAILURE(layHostFile(layout.bytes));
        for (const bool host : {true, false}) {
            SCOPED_TRACE(host ? "on the host" : "on a user");
            const auto refused = [&] {
                const postingtest::Snapshot before = shareFiles();
                bool& typed = host ? typedOnTheHost : typedOnTheUser;
                prompts.script().clear();
                // What lies there is told where it is first read, once in the run.
                prompts->queueAnswer(Answer::OK);
                const Saved saved = typed ? saveThroughDialog(transaction(QStringLiteral("New.QVT")), [this] {
                    return form<windows::frmTransactions>(FormName::Transactions).cmdSave_Click();
                })
                                          : invoice(QStringLiteral("1"), QStringLiteral("New.QVT"));
                typed = true;
                EXPECT_FALSE(saved.posted);
                ASSERT_FALSE(saved.messages.isEmpty());
                const QString text = saved.messages.last();
                EXPECT_TRUE(text.startsWith(layout.told)) << text.toStdString();
                EXPECT_TRUE(text.contains((host ? onTheHost : onAUser).arg(QString::fromLatin1(layout.them))))
                    << text.toStdString();
                EXPECT_TRUE(shareFiles() == before) << "a refused posting wrote files";
                prompts.script().clear();
            };
            if (host)
                refused();
            else
                asUser(refused);
        }
    }
}

} // namespace
