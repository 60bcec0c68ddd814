/*
 * Tests that a posting made on a user's computer, or on the host, applies its change to the
 * balance and counters in the share's host file as they stand when it posts, and that the host's
 * own writes of that file never put older values back. They also check that counters typed in the
 * settings window are checked against the documents in the share, and that every refusal leaves
 * both machines' folders byte for byte as they were. NetworkPostingTest builds on HostUserTest,
 * with store as the connected user and hostStore as the host; both read and write the same host
 * file.
 */
#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/linefilewriter.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/scramble.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/safefile.h"
#include "platform/textcodec.h"
#include "postingfixture.h"
#include "posting/paymentposting.h"
#include "posting/transactionposting.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QTemporaryDir>

using namespace postingtest;
using namespace posting;
using datafiles::TransactionHeader;

namespace {

class NetworkPostingTest : public HostUserTest {
protected:
    NetworkPostingTest()
    {
        // ReadHostFile overwrites this, so the first test's check that the balance is "1000" shows
        // that the value came from the host file.
        store.Balance = QStringLiteral("0");
        EXPECT_TRUE(datafiles::ReadHostFile(store));
        // Saves what was just read, so that storedSetting compares later changes against the host
        // file's values.
        saveSettings();
    }

    // Another machine posts meanwhile: the host file holds other values now.
    void anotherMachinePosts(const QString& balance, const QString& invoices, const QString& payments)
    {
        // Writes straight to the host file between the user's read and its posting, as another
        // machine's posting would. The tests then expect the posting to start from these values,
        // not from the user's older copy.
        hostStore.Balance = balance;
        hostStore.InvoiceNumber = invoices;
        hostStore.PaymentNumber = payments;
        ASSERT_TRUE(datafiles::WriteHostFile(hostStore));
    }

    // What the host machine reads from its host file.
    void hostReads()
    {
        // The host's copy changes only when it reads; tests call this to see what a posting left
        // in the file.
        ASSERT_TRUE(datafiles::ReadHostFile(hostStore));
    }

    // A refusal must leave both the user's program folder and the host's folder unchanged.
    Snapshot everything() const { return snapshot({program.path(), hostFolder.path()}); }
};

// The posting applies its change to the host's values as they are when it posts, in the
// connected host's own host file, and changes nothing else there.
TEST_F(NetworkPostingTest, AUsersTransactionReachesTheHostFile)
{
    ASSERT_EQ(store.Balance.value(), "1000");
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("250"));
    fromOwnCompany(h);
    toContact(h, bank, 1, QStringLiteral("Ana"));
    TransactionPosting posting(store);
    ASSERT_TRUE(posting.checkEntry(h, SaveKind::SaveAs));
    // Before the other machine posts, the user expects invoice 42; the posting must not keep that
    // number.
    posting.reloadSharedValues();
    EXPECT_EQ(posting.nextFileName(), "42.QVT");
    const QStringList hostBefore = hostLines(hostFile());

    // The posting now starts from 1100 and invoice 42, not 1000 and 41: the balance becomes 1100 -
    // 250 = 850 and the transaction takes number 43.
    anotherMachinePosts("1100", "42", "7");
    // The name chosen is not the number the posting gives; the header carries the number, checked
    // as "43" below.
    const QString path = sharedFolder("Transactions") + "42a.QVT";
    const TransactionResult result = posting.post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    ASSERT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
    EXPECT_EQ(result.header.TransactionNumber.Caption, "43");
    EXPECT_EQ(store.Balance.value(), "850");
    EXPECT_EQ(store.InvoiceNumber.value(), "43");
    EXPECT_EQ(storedSetting(47), "850");
    EXPECT_EQ(storedSetting(48), "43");
    // Ana's balance in the shared company file moves from 7 by the 250 paid to her.
    EXPECT_EQ(balanceOf(bank, 1), "257");

    // Index 1 is the balance line and index 2 the invoice number line of the host file.
    QStringList hostAfter = hostLines(hostFile());
    EXPECT_EQ(hostAfter.value(1), "850");
    EXPECT_EQ(hostAfter.value(2), "43");
    // Puts the two lines the posting may change back to their earlier text, so the comparison
    // below checks that nothing else moved.
    for (const int changed : {2, 3}) // the others stay as the host wrote them
        hostAfter[changed - 1] = hostBefore.value(changed - 1);
    hostAfter[16] = hostBefore.value(16); // except the moment the other machine wrote
    EXPECT_EQ(hostAfter, hostBefore);
    // The host sees the user's posting only after it reads its file again.
    hostReads();
    EXPECT_EQ(hostStore.Balance.value(), "850");
    EXPECT_EQ(hostStore.InvoiceNumber.value(), "43");
}

TEST_F(NetworkPostingTest, AUsersPaymentReachesTheHostFile)
{
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("500"));
    fromContact(h, bank, 1, QStringLiteral("Ana"));
    toOwnCompany(h);
    const QString headerPath = sharedFolder("Transactions") + "9.QVTH";
    ASSERT_TRUE(datafiles::SaveTransactionHeader(headerPath, h));
    datafiles::PaymentRecord record;
    // The payment is loaded from a header in the share, as the payment window does before the
    // posting.
    ASSERT_EQ(datafiles::LoadHeaderForPayment(headerPath, record, store), datafiles::PaymentHeaderLoad::Loaded);
    record.setPaymentValueText(QStringLiteral("100"));

    // With the host file at 900 and payment number 9, the payment of 100 leaves the balance at 800
    // and takes number 10; Ana's 7 becomes 107.
    anotherMachinePosts("900", "41", "9");
    PaymentPosting posting(store);
    const PaymentResult result = posting.post({record, sharedFolder("Payments") + "8.QVP"});
    ASSERT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
    EXPECT_EQ(store.Balance.value(), "800");
    EXPECT_EQ(store.PaymentNumber.value(), "10");
    EXPECT_EQ(balanceOf(bank, 1), "107");
    hostReads();
    EXPECT_EQ(hostStore.Balance.value(), "800");
    EXPECT_EQ(hostStore.PaymentNumber.value(), "10");
    EXPECT_EQ(storedSetting(61), "10");
}

TEST_F(NetworkPostingTest, TheHostsOwnPostingWritesItsHostFile)
{
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("100"));
    fromContact(h, bank, 1, QStringLiteral("Ana"));
    toOwnCompany(h);
    // Here the host posts with its own store, so the host file is written from the host's side;
    // the user then reads 1000 + 100 = 1100.
    TransactionPosting posting(hostStore);
    const QString path = sharedFolder("Transactions") + "42.QVT";
    const TransactionResult result = posting.post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    ASSERT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
    EXPECT_EQ(hostStore.Balance.value(), "1100");
    ASSERT_TRUE(datafiles::ReadHostFile(store));
    EXPECT_EQ(store.Balance.value(), "1100");
    EXPECT_EQ(store.InvoiceNumber.value(), "42");
}

// The host wrote its host file from the values it had read (a switch of the settings window
// writes it): a user's posting made since is not put back. A value the host changed itself
// is its own and is written.
TEST_F(NetworkPostingTest, TheHostsSettingsNeverPutAnOlderBalanceBack)
{
    // The host reads before the user posts, so its values become stale once the user's posting
    // lands.
    hostReads();
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("100.1"));
    fromOwnCompany(h);
    toContact(h, bank, 1, QStringLiteral("Ana"));
    TransactionPosting posting(store);
    const QString path = sharedFolder("Transactions") + "42.QVT";
    ASSERT_EQ(posting.post({SaveKind::SaveAs, h, path, lineItemBytes(path)}).outcome, Outcome::Posted);
    const QString posted = hostLines(hostFile()).value(1);
    // The user's posting of 100.1 moved the shared balance away from the 1000 the host still
    // holds.
    ASSERT_NE(posted, "1000");

    // Changing this switch writes the whole host file; the balance line must keep the user's
    // posting rather than the host's stale 1000.
    hostStore.CheckReadWrite.Value = 0; // the host's switch, written at once
    ASSERT_TRUE(datafiles::WriteHostFile(hostStore));
    QStringList lines = hostLines(hostFile());
    EXPECT_EQ(lines.value(1), posted);
    EXPECT_EQ(lines.value(2), "42");
    // Index 13 is the line of the read-write switch the host just cleared.
    EXPECT_EQ(lines.value(13), "0");
    EXPECT_EQ(hostStore.Balance.value(), posted) << "the host shows what it wrote";

    // A value the host changed itself is written: the payment number, index 11, becomes 20 while
    // the balance stays as posted.
    hostStore.PaymentNumber = QStringLiteral("20"); // typed in the settings window
    ASSERT_TRUE(datafiles::WriteHostFile(hostStore));
    lines = hostLines(hostFile());
    EXPECT_EQ(lines.value(11), "20");
    EXPECT_EQ(lines.value(1), posted);
}

// A counter set in the settings window where the host file holds none to count on (the file
// ends inside its line, or inside one before it) is the host's word for the numbers given so far, and a posting writes
// it into the host file whether it moves it or not: below a number the share's documents hold
// (a transaction's header, a payment file's name) it refuses the posting, naming that file, and
// nothing changes; at or above it, it is taken.
TEST_F(NetworkPostingTest, ACounterSetWhereTheHostFileHoldsNoneIsCheckedAgainstTheShare)
{
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader sold = header(QStringLiteral("500"));
    sold.TransactionNumber.Caption = QStringLiteral("3");
    fromContact(sold, bank, 1, QStringLiteral("Ana"));
    toOwnCompany(sold);
    // The share holds transaction header 3 and payment file 2.QVP, so a counter set below either
    // would give a number out again.
    const QString three = sharedFolder("Transactions") + "3.QVTH";
    ASSERT_TRUE(datafiles::SaveTransactionHeader(three, sold));
    const QString paid = sharedFolder("Payments") + "2.QVP";
    {
        QFile file(paid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("a payment"), 9);
    }
    // The whole file is kept here because each round below replaces the host file with a cut copy
    // of it.
    const QStringList whole = hostLines(hostFile());
    // setByUser marks the three values as typed in the settings window, not read from the file.
    const auto set = [this](const QString& balance, const QString& invoices, const QString& payments) {
        hostStore.setByUser(hostStore.Balance, balance);
        hostStore.setByUser(hostStore.InvoiceNumber, invoices);
        hostStore.setByUser(hostStore.PaymentNumber, payments);
    };

    TransactionHeader h = header(QStringLiteral("100"));
    fromOwnCompany(h);
    toContact(h, bank, 1, QStringLiteral("Ana"));
    const auto saveAs = [&](const QString& name) {
        const QString path = sharedFolder("Transactions") + name;
        return TransactionPosting(hostStore).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    };
    datafiles::PaymentRecord record;
    const auto payThree = [&](const QString& name, PaymentResult& result) {
        ASSERT_EQ(datafiles::LoadHeaderForPayment(three, record, hostStore), datafiles::PaymentHeaderLoad::Loaded);
        record.setPaymentValueText(QStringLiteral("100"));
        result = PaymentPosting(hostStore).post({record, sharedFolder("Payments") + name});
        // Without this, the header's payment lock taken by the load stays held and the next
        // payThree could not load it again.
        datafiles::PaymentLockFile::release(three); // as the window lets it go
    };
    const QString invoiceBelow = QStringLiteral("The invoice number set in the settings window, 1, is below 3, the "
                                                "number of the transaction header \"%1\" in the share: the next "
                                                "invoice would take a number given before.").arg(three);
    const QString paymentBelow = QStringLiteral("The payment number set in the settings window, 1, is below 2, the "
                                                "number of the payment file \"%1\" in the share: the next payment "
                                                "would take a number given before.").arg(paid);
    // The second case is an invoice posting refused for the payment counter: the posting writes
    // all three counters, so each is checked, whichever it moves.
    const struct {
        const char* what;
        QStringList values;
        std::function<Notice()> post;
        const QString& refused;
    } refusals[] = {
        {"an invoice below the share's", {"1200", "1", "2"}, [&] { return saveAs(QStringLiteral("New.QVT")).notice; },
         invoiceBelow},
        {"an invoice, the payment counter written below", {"1200", "3", "1"},
         [&] { return saveAs(QStringLiteral("New.QVT")).notice; }, paymentBelow},
        {"a payment below the share's", {"1200", "3", "1"},
         [&] {
             PaymentResult result;
             payThree(QStringLiteral("New.QVP"), result);
             return result.notice;
         },
         paymentBelow},
    };
    // The file ends inside its balance line, or inside its invoice number line ("41" read "4").
    for (const int endsInside : {2, 3}) {
        SCOPED_TRACE(endsInside);
        // The kept lines are written with their line ends; the one character appended next has
        // none, so the file ends inside that line.
        datafiles::LineFileWriter cut(datafiles::LastLineEnd::Written);
        for (const QString& line : whole.mid(0, endsInside - 1))
            cut.add(line);
        const QByteArray bytes = cut.scrambledBytes() + datafiles::scrambled(platform::toAnsi(whole.at(endsInside - 1).left(1)));
        {
            QFile file(hostFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        for (const auto& c : refusals) {
            SCOPED_TRACE(c.what);
            set(c.values[0], c.values[1], c.values[2]);
            const Snapshot before = everything();
            const Notice notice = c.post();
            EXPECT_TRUE(notice.text.startsWith(c.refused)) << notice.text.toStdString();
            // Each refusal happens before anything is written, in both folders.
            EXPECT_EQ(everything(), before);
        }
    }

    set(QStringLiteral("1200"), QStringLiteral("3"), QStringLiteral("2"));
    PaymentResult third;
    payThree(QStringLiteral("3.QVP"), third);
    ASSERT_EQ(third.outcome, Outcome::Posted) << third.notice.text.toStdString();
    const TransactionResult fourth = saveAs(QStringLiteral("4.QVT"));
    ASSERT_EQ(fourth.outcome, Outcome::Posted) << fourth.notice.text.toStdString();
    EXPECT_EQ(fourth.header.TransactionNumber.Caption, "4");
    // Balance 1200 less the payment of 100 and the transaction of 100 leaves 1000; the invoice
    // counter is 4.
    EXPECT_EQ(hostLines(hostFile()).mid(1, 2), QStringList({"1000", "4"}));
    // Index 11 holds the payment counter, moved from 2 to 3 by the payment.
    EXPECT_EQ(hostLines(hostFile()).value(11), "3");
}

// A posting refused for a shared value the host file does not hold says which, and what to
// do: a line the file lacks is missing, not empty, and a host file larger than any holds none
// of them; on a user's computer, the host computer sets them again.
TEST_F(NetworkPostingTest, ARefusalForASharedValueTheHostFileDoesNotHoldSaysWhatToDo)
{
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("100"));
    fromOwnCompany(h);
    toContact(h, bank, 1, QStringLiteral("Ana"));
    const QStringList whole = hostLines(hostFile());
    const auto lay = [this](const QStringList& lines) {
        datafiles::LineFileWriter writer(datafiles::LastLineEnd::Written);
        for (const QString& line : lines)
            writer.add(line);
        ASSERT_TRUE(writer.writeTo(hostFile()));
    };
    // Clears the text of file line n but keeps the line, so the file reads as empty there, not as
    // ending early.
    const auto without = [&whole](int n) {
        QStringList lines = whole;
        lines[n - 1].clear();
        return lines;
    };
    const QString place = QStringLiteral(" on line %1 of the host file \"%2\" is ");
    // %1 is "it" for one value and "them" for the three unknown when the whole file is refused.
    const QString setAgain = QStringLiteral("The host computer sets %1 on the Balance page of its settings window and "
                                            "writes its host file anew with Update Network.");
    const struct {
        const char* name;
        std::function<void()> lay;
        QString told;
    } cases[] = {
        {"the balance empty", [&] { lay(without(2)); },
         "The balance of your company" + place.arg(2).arg(hostFile()) + "empty. " + setAgain.arg("it")},
        {"the invoice number empty", [&] { lay(without(3)); },
         "The invoice number" + place.arg(3).arg(hostFile()) + "empty. " + setAgain.arg("it")},
        {"the balance missing",
         [this] {
             QFile file(hostFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             const QByteArray firstLineOnly = datafiles::scrambled(platform::toAnsi(datafiles::HostMarker));
             ASSERT_EQ(file.write(firstLineOnly), firstLineOnly.size());
         },
         "The balance of your company" + place.arg(2).arg(hostFile())
             + "missing: the file ends inside line 1 of its 18 lines. " + setAgain.arg("it")},
        {"a host file larger than any",
         [&] {
             lay(whole);
             // Grows the laid file to 256 MiB, a size the tooLargeSentence call reports against
             // HostFileMaxBytes.
             QFile::resize(hostFile(), qint64(256) << 20);
         },
         platform::tooLargeSentence(hostFile(), qint64(256) << 20, datafiles::HostFileMaxBytes)
             + " The shared balance and the invoice and payment numbers it keeps are not known. " + setAgain.arg("them")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.lay();
        const Snapshot before = everything();
        const QString path = sharedFolder("Transactions") + "New.QVT";
        const TransactionResult result = TransactionPosting(store).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
        // Every case ends with the same closing sentence after the reason and what to do.
        EXPECT_EQ(result.notice.text, c.told + " Therefore, this transaction will not be completed!");
        EXPECT_EQ(everything(), before);
    }
}

// Declared ahead because the case table's change function takes this fixture before it is defined.
class NetworkRefusalTest;

struct NetworkRefused {
    const char* name;
    std::function<void(NetworkRefusalTest&)> change;
    Refusal refusal;
    const char* text;
};

// Lets gtest print a case by its name instead of the bytes of the struct.
void PrintTo(const NetworkRefused& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkRefusalTest : public NetworkPostingTest, public ::testing::WithParamInterface<NetworkRefused> {
public:
    // The host takes write rights away and the user reads that into store, so the user's posting
    // is refused as read only.
    void lockOutUsers()
    {
        hostStore.CheckReadWrite.Value = 0;
        ASSERT_TRUE(datafiles::WriteHostFile(hostStore));
        ASSERT_TRUE(datafiles::ReadHostFile(store));
    }
    // A missing shared Transactions folder is reported as a lost network connection.
    void dropSharedTransactions() { QDir(sharedFolder("Transactions")).removeRecursively(); }
    // Bytes that are no host file give HostFileUnreadable; that case checks no text.
    void spoilHostFile() { writeBytes(hostFile(), "not a host file"); }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
};

// A refused posting changes nothing on either machine.
TEST_P(NetworkRefusalTest, ChangesNothingOnEitherSide)
{
    const NetworkRefused& c = GetParam();
    const QString bank = sharedFolder("Contacts") + "Bank.QVC";
    ASSERT_TRUE(writeCompanyFile(bank, {{"Ana", "7"}}));
    TransactionHeader h = header(QStringLiteral("100"));
    fromOwnCompany(h);
    toContact(h, bank, 1, QStringLiteral("Ana"));
    // The posting's file lies in the program folder, which everything() covers, so any write there
    // would show.
    const QString path = program.filePath("elsewhere.QVT");
    c.change(*this);
    const Snapshot before = everything();
    TransactionPosting posting(store);
    const TransactionResult result = posting.post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    EXPECT_EQ(result.refusal, c.refusal) << result.notice.text.toStdString();
    // An empty text in the table means the message is not checked, only the refusal kind.
    if (*c.text) {
        EXPECT_EQ(result.notice.text, c.text);
    }
    EXPECT_EQ(everything(), before);
    // The user's balance stays at the 1000 read in the constructor.
    EXPECT_EQ(store.Balance.value(), "1000");
}

// Each instance is named by its case name, which must therefore be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkRefusalTest,
    ::testing::Values(
        NetworkRefused{"UsersMayOnlyRead", [](NetworkRefusalTest& t) { t.lockOutUsers(); },
                       Refusal::NetworkUserMayNotWrite,
                       "Network users are not allowed to edit files. Contact your network host for assistance. "},
        NetworkRefused{"SharedFolderGone",
                       [](NetworkRefusalTest& t) { t.dropSharedTransactions(); },
                       Refusal::NetworkFolderMissing,
                       "Network connection error. Can't find Network Transactions Directory."},
        NetworkRefused{"HostFileSpoilt", [](NetworkRefusalTest& t) { t.spoilHostFile(); },
                       Refusal::HostFileUnreadable, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
