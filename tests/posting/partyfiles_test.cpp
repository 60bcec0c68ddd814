// Which company file a posting changes for a party, by where its header names it. On the host,
// a file named in this computer's own data folder (a transaction saved before the computer
// became the host) is its copy in the shared data folder, and the header keeps its name; in
// host and user mode a file anywhere else outside the shared data folder is refused, naming
// it, before anything changes (a user told that the host posts one of the host's own data
// folder); on a single machine the file named is the one changed. A computer that worked on a
// share and fell back to working alone changes no file of the share: every file a posting
// would change there is refused, naming it. On the network, a transaction, its header or a
// payment file in a data folder outside the share, of which the shared data folder holds a file
// at the same place, is refused, naming that file; one the share holds no such file for is
// posted as named.

#include "datafiles/hostfile.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/transactionheaderfile.h"
#include "postingfixture.h"
#include "posting/paymentposting.h"
#include "posting/postingchecks.h"
#include "posting/transactionposting.h"
#include "support/qtprinters.h"

#include "platform/confinedfolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>

using namespace postingtest;
using namespace posting;
using datafiles::TransactionHeader;

namespace {

// Alone: the host (a user) of the share that fell back to working alone, its settings still
// naming the share. HostAboveAlone: the same host, its share the folder that holds its program
// folder.
enum class Mode { SingleMachine, Host, User, HostAlone, UserAlone, HostAboveAlone };
enum class Kind { Payment, TransactionSave };

class PartyFiles : public PostingTest {
public:
    using PostingTest::contactsFolder;
    using PostingTest::paymentsFolder;
    using PostingTest::program;
    using PostingTest::transactionsFolder;

    QString share() const { return m_share.isEmpty() ? program.filePath(QStringLiteral("share/")) : m_share; }
    QString sharedContacts() const { return share() + QStringLiteral("QVNET/RAzar/Contacts/"); }
    QString sharedTransactions() const { return share() + QStringLiteral("QVNET/RAzar/Transactions/"); }
    QString elsewhere() const { return program.makeFolder(QStringLiteral("elsewhere")) + QLatin1Char('/'); }
    // A company file of Ana outside every data folder.
    QString companyElsewhere() const
    {
        const QString path = elsewhere() + QStringLiteral("Bank.QVC");
        EXPECT_TRUE(writeCompanyFile(path, {{"Ana", "7"}}));
        return path;
    }

    // A company file of Ana in the folder given (made when missing).
    QString companyIn(const QString& folder) const
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("Bank.QVC");
        EXPECT_TRUE(writeCompanyFile(path, {{"Ana", "7"}}));
        return path;
    }

    // This computer becomes the host of the share, or a user of it (another computer being
    // its host), or stays alone, or falls back to working alone after either; the share holds
    // a copy of this computer's Bank.QVC, with another balance, as making the host copies it.
    void become(Mode mode)
    {
        ASSERT_TRUE(writeCompanyFile(contactsFolder() + QStringLiteral("Bank.QVC"), {{"Ana", "7"}}));
        fillFirma(store);
        if (mode == Mode::SingleMachine) {
            saveSettings();
            return;
        }
        if (mode == Mode::HostAboveAlone)
            m_share = program.path() + QLatin1Char('/');
        if (mode == Mode::Host || mode == Mode::HostAlone || mode == Mode::HostAboveAlone) {
            ASSERT_TRUE(makeHost(store, share()));
        } else {
            datafiles::SettingsStore host;
            fillFirma(host);
            ASSERT_TRUE(makeHost(host, share()));
            store.OptionUser = true;
            store.lblConnectedtohostname = share() + QStringLiteral("Firma.QVNET");
            store.lblConnectedtohostsystem = share();
            ASSERT_TRUE(datafiles::ReadHostFile(store));
        }
        if (mode == Mode::HostAlone || mode == Mode::UserAlone || mode == Mode::HostAboveAlone)
            store.selectSingleMachineMode(); // as the fall-back does, the share's paths kept
        saveSettings();
        ASSERT_TRUE(writeCompanyFile(sharedContacts() + QStringLiteral("Bank.QVC"), {{"Ana", "20"}}));
    }

    // A file at that place below the shared data folder ("Transactions/41.QVTH"), as making
    // the host copies one of this computer's data folder there.
    void shareHolds(const QString& place) const
    {
        const QString path = share() + QStringLiteral("QVNET/RAzar/") + place;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the share's copy");
    }
    // The folder of this computer's own data folder reached through a link of the user's own.
    QString ownTransactionsThroughALink() const
    {
        EXPECT_TRUE(QFile::link(program.filePath(QStringLiteral("System/RAzar")), elsewhere() + QStringLiteral("books")));
        return elsewhere() + QStringLiteral("books/Transactions/");
    }

    // Another user of the share puts a link to a folder of this computer's user, one without
    // the company file, in place of the share's contacts folder.
    void linkInPlaceOfTheSharedContacts()
    {
        const QString contacts = sharedContacts().chopped(1);
        ASSERT_TRUE(QDir().rename(contacts, contacts + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::link(elsewhere(), contacts));
    }

    // A transaction of 100, posted, saved in the folder, from Ana of the company file named to
    // the own company; its path.
    QString savedTransaction(const QString& folder, const QString& named)
    {
        TransactionHeader h = header(QStringLiteral("100"), QStringLiteral("100"));
        contactAndOwnCompany(h, named, QStringLiteral("Ana"), true);
        const QString path = folder + QStringLiteral("41.QVT");
        EXPECT_TRUE(datafiles::SaveTransactionHeader(path + QLatin1Char('H'), h));
        QFile items(path);
        EXPECT_TRUE(items.open(QIODevice::WriteOnly));
        items.write(lineItemBytes(path));
        return path;
    }

    // What the window holds of that transaction, as it asks for the posting: the payment of
    // 30 typed after Open Transaction (which takes its payment lock), or the transaction
    // opened and changed to 130.
    struct Entry {
        datafiles::PaymentRecord payment;
        TransactionHeader header;
    };
    Entry enter(Kind kind, const QString& transaction)
    {
        Entry entry;
        if (kind == Kind::Payment) {
            EXPECT_EQ(datafiles::LoadHeaderForPayment(transaction + QLatin1Char('H'), entry.payment, store),
                      datafiles::PaymentHeaderLoad::Loaded);
            entry.payment.setPaymentValueText(QStringLiteral("30"));
        } else {
            EXPECT_EQ(datafiles::LoadTransactionHeader(transaction + QLatin1Char('H'), entry.header),
                      datafiles::LineFileReader::Status::Accepted);
            entry.header.Value.Caption = QStringLiteral("130");
        }
        return entry;
    }
    // The posting of that entry; a payment goes to the payments folder beside the transaction's
    // unless another file is chosen.
    struct Posted {
        Outcome outcome = Outcome::Refused;
        Refusal refusal = Refusal::None;
        Notice notice;
        QStringList contactFiles;
    };
    Posted post(Kind kind, const QString& transaction, const Entry& entry, const QString& paymentFile = QString())
    {
        if (kind == Kind::Payment) {
            const QString file = paymentFile.isEmpty()
                ? QDir::cleanPath(QFileInfo(transaction).absolutePath() + QStringLiteral("/../Payments/8.QVP"))
                : paymentFile;
            const PaymentResult result = PaymentPosting(store).post({entry.payment, file, true});
            return {result.outcome, result.refusal, result.notice, result.contactFiles};
        }
        const TransactionResult result =
            TransactionPosting(store).post({SaveKind::Save, entry.header, transaction, lineItemBytes(transaction)});
        return {result.outcome, result.refusal, result.notice, result.contactFiles};
    }
    Posted post(Kind kind, const QString& transaction) { return post(kind, transaction, enter(kind, transaction)); }

    // The own balance where the mode keeps it.
    QString ownBalance() const
    {
        return store.networkMode() == datafiles::NetworkMode::SingleMachine ? storedSetting(47)
                                                                            : hostLines(share() + "Firma.QVNET").value(1);
    }
    Snapshot everything() const { return snapshot({program.path()}); }

    QString m_share;
};

// ------------------------------------------------------------------ the file changed

struct Changed {
    const char* name;
    Mode mode;
    Kind kind;
    // Where the transaction lies, and where its header names the company file.
    std::function<QString(PartyFiles&)> transactionFolder;
    std::function<QString(PartyFiles&)> named;
    // The file the posting changes: Ana's balance there moves by 30 (her payment, or her
    // 30 more), and no other company file changes.
    std::function<QString(PartyFiles&)> changed;
};

void PrintTo(const Changed& c, std::ostream* os)
{
    *os << c.name;
}

class ChangedFile : public PartyFiles, public ::testing::WithParamInterface<Changed> {};

TEST_P(ChangedFile, IsTheSharedOneInNetworkModeAndTheHeaderKeepsItsName)
{
    const Changed& c = GetParam();
    become(c.mode);
    const QString named = c.named(*this);
    const QString transaction = savedTransaction(c.transactionFolder(*this), named);
    const QString changed = c.changed(*this);
    const QString balanceBefore = balanceOf(changed, 1);
    Snapshot others = everything();
    others.erase(changed);
    const QStringList headerBefore = storedLines(transaction + QLatin1Char('H'));
    const qint64 ownBefore = ownBalance().toLongLong();

    const Posted result = post(c.kind, transaction);
    ASSERT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
    ASSERT_EQ(result.contactFiles.size(), 1);
    EXPECT_EQ(QDir::cleanPath(result.contactFiles.first()), changed);
    // Ana pays 30, or is owed 30 more: her balance and the own balance move alike.
    const qint64 moved = c.kind == Kind::Payment ? 30 : -30;
    EXPECT_EQ(balanceOf(changed, 1).toLongLong(), balanceBefore.toLongLong() + moved);
    EXPECT_EQ(ownBalance().toLongLong(), ownBefore + (c.kind == Kind::Payment ? -30 : 30));
    const Snapshot now = everything();
    for (const auto& [path, bytes] : others) {
        if (QFileInfo(path).suffix() == QLatin1String("QVC")) {
            EXPECT_EQ(now.at(path), bytes) << path.toStdString() << " changed";
        }
    }
    // The header names the company file as it did.
    const QStringList headerAfter = storedLines(transaction + QLatin1Char('H'));
    ASSERT_EQ(headerAfter.size(), headerBefore.size());
    EXPECT_EQ(headerAfter.indexOf(named), headerBefore.indexOf(named));
    EXPECT_NE(headerAfter.indexOf(named), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedFile,
    ::testing::Values(
        Changed{"APaymentOnTheHostOfATransactionSavedBeforeIt", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.sharedTransactions(); },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"ATransactionSavedAgainOnTheHost", Mode::Host, Kind::TransactionSave,
                [](PartyFiles& t) { return t.sharedTransactions(); },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"AFileNamedInTheShareWithDotsInItsPath", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.sharedTransactions(); },
                [](PartyFiles& t) { return t.sharedContacts() + "../Contacts/./Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"AFileAnywhereOnASingleMachine", Mode::SingleMachine, Kind::TransactionSave,
                [](PartyFiles& t) { return t.transactionsFolder(); },
                [](PartyFiles& t) { return t.companyElsewhere(); },
                [](PartyFiles& t) { return t.elsewhere() + "Bank.QVC"; }},
        // Working alone after the network, the computer's own books go on as before.
        Changed{"AloneAfterHostingAFileOfItsOwnDataFolder", Mode::HostAlone, Kind::TransactionSave,
                [](PartyFiles& t) { return t.transactionsFolder(); },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }},
        Changed{"AloneAfterHostingTheFolderThatHoldsItsProgramFolder", Mode::HostAboveAlone, Kind::Payment,
                [](PartyFiles& t) { return t.transactionsFolder(); },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }},
        // On the network, a transaction of a data folder outside the share that the share holds
        // no file of that name for is posted as named: its header moves with the shared books.
        Changed{"OnTheHostATransactionOfItsOwnDataFolderTheShareHoldsNoFileOf", Mode::Host, Kind::TransactionSave,
                [](PartyFiles& t) { return t.transactionsFolder(); },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        // What stands at the share's place is no file of that name: a folder there, or a file
        // in place of the folder the place lies in (which no file can lie below).
        Changed{"OnTheHostATransactionOfItsOwnDataFolderWhereTheShareHoldsAFolderOfThatName", Mode::Host,
                Kind::TransactionSave,
                [](PartyFiles& t) {
                    EXPECT_TRUE(QDir().mkpath(t.sharedTransactions() + "41.QVT"));
                    EXPECT_TRUE(QDir().mkpath(t.sharedTransactions() + "41.QVTH"));
                    return t.transactionsFolder();
                },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"OnTheHostAPaymentOnATransactionOfItsOwnWhereTheShareHoldsAFileForItsFolder", Mode::Host, Kind::Payment,
                [](PartyFiles& t) {
                    EXPECT_TRUE(QDir(t.sharedTransactions()).removeRecursively());
                    t.shareHolds("Transactions");
                    return t.transactionsFolder();
                },
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"OnAUsersComputerAPaymentOnATransactionOfItsOwnTheShareHoldsNoFileOf", Mode::User, Kind::Payment,
                [](PartyFiles& t) {
                    t.shareHolds("Transactions/40.QVTH"); // another transaction's
                    return t.transactionsFolder();
                },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; },
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Changed{"AloneAfterUsingTheShareAPaymentOfItsOwn", Mode::UserAlone, Kind::Payment,
                [](PartyFiles& t) { return t.transactionsFolder(); },
                [](PartyFiles& t) { return t.companyElsewhere(); },
                [](PartyFiles& t) { return t.elsewhere() + "Bank.QVC"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ refused

struct Refused {
    const char* name;
    Mode mode;
    Kind kind;
    // Where the header names the company file (made there when the case has one there).
    std::function<QString(PartyFiles&)> named;
    Refusal refusal;
    // The message, "%1" the file named, "%2" the shared data folder, "%3" the transaction's
    // file, "%4" the sentence of a link on the way to the file named, "%5" the payment file,
    // "%6" the sentence of a link on the way to the share's Bank.QVC, "%7" that of a link at the
    // payment file, "%8" that of a link at the share's 41.QVTH; empty: not looked at.
    const char* text;
    // The payment file chosen, when not the payments folder's next one.
    std::function<QString(PartyFiles&)> paymentFile = {};
    // Where the transaction lies, when not in the share.
    std::function<QString(PartyFiles&)> transactionFolder = {};
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFile : public PartyFiles, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedFile, ChangesNothingAndNamesTheFile)
{
    const Refused& c = GetParam();
    become(c.mode);
    const QString named = c.named(*this);
    const QString transaction =
        savedTransaction(c.transactionFolder ? c.transactionFolder(*this) : sharedTransactions(), named);
    const Entry entry = enter(c.kind, transaction);
    const Snapshot before = everything();
    const QString ownBefore = ownBalance();

    const Posted result = post(c.kind, transaction, entry, c.paymentFile ? c.paymentFile(*this) : QString());
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.refusal, c.refusal) << result.notice.text.toStdString();
    if (*c.text) {
        const QString expected =
            QString::fromUtf8(c.text)
                .replace(QStringLiteral("%8"), platform::ConfinedFolder::failure(sharedTransactions() + "41.QVTH",
                                                                                 QStringLiteral("looked at"), ELOOP))
                .replace(QStringLiteral("%7"),
                         platform::ConfinedFolder::failure(c.paymentFile ? c.paymentFile(*this) : QString(),
                                                           QStringLiteral("written"), ELOOP))
                .replace(QStringLiteral("%6"),
                         platform::ConfinedFolder::failure(sharedContacts() + "Bank.QVC", QStringLiteral("read"), ELOOP))
                .replace(QStringLiteral("%5"), c.paymentFile ? c.paymentFile(*this) : QString())
                .replace(QStringLiteral("%4"), platform::ConfinedFolder::failure(named, QStringLiteral("read"), ELOOP))
                .replace(QStringLiteral("%3"), transaction)
                .replace(QStringLiteral("%2"), share() + "QVNET/RAzar")
                .replace(QStringLiteral("%1"), named);
        EXPECT_EQ(result.notice.text, expected);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(ownBalance(), ownBefore);
    // A payment is refused so as early as the window asks, before its file dialog.
    if (c.kind == Kind::Payment && !c.paymentFile) {
        EXPECT_EQ(PaymentPosting(store).checkParties(entry.payment).refusal, c.refusal);
    }
}

constexpr const char* OutsideFrom =
    "The company file \"%1\" that this transfer is coming from lies outside the shared data folder \"%2\", where "
    "the shared balance is kept, so this %3 was not saved and nothing was changed.";

// The sentences of the table, by the posting.
#define OUTSIDE_FROM(kind)                                                                                   \
    "The company file \"%1\" that this transfer is coming from lies outside the shared data folder \"%2\", " \
    "where the shared balance is kept, so this " kind " was not saved and nothing was changed."
#define COPY_IN_THE_SHARE(file, copy, kind)                                                                    \
    file " lies outside the shared data folder \"%2\", which holds a file of that name at the same place, \"" copy \
         "\": that one is what the shared books count, so this " kind " was not saved and nothing was changed. "
#define HEADER_HELD(kind) COPY_IN_THE_SHARE("The transaction header file \"%3H\"", "%2/Transactions/41.QVTH", kind)
#define FILE_HELD COPY_IN_THE_SHARE("The transaction file \"%3\"", "%2/Transactions/41.QVT", "transaction")
#define NOT_TOLD                                                                                               \
    "The transaction header file \"%3H\" lies outside the shared data folder \"%2\", and whether that folder " \
    "holds a file at the same place could not be told. %8 So this payment was not saved and nothing was changed."
#define OPEN_FOR_A_PAYMENT "Please open the transaction \"%2/Transactions/41.QVT\" and enter the payment there."
#define OPEN_TO_SAVE "Please open the transaction \"%2/Transactions/41.QVT\" and save the change there."
#define SHARED_BOOKS(file, kind)                                                                             \
    file " belongs to the shared books, which change only while this computer is on the network, so this " kind \
         " was not saved and nothing was changed."

// The share holds files at those places; the transaction names Ana's company file of this
// computer's own data folder (as an invoice saved before the host names it), or of the share.
std::function<QString(PartyFiles&)> shareHolding(std::initializer_list<const char*> places, bool bankInTheShare = false)
{
    const std::vector<const char*> held(places);
    return [held, bankInTheShare](PartyFiles& t) {
        for (const char* place : held)
            t.shareHolds(QString::fromLatin1(place));
        return (bankInTheShare ? t.sharedContacts() : t.contactsFolder()) + QStringLiteral("Bank.QVC");
    };
}

QString ownTransactions(PartyFiles& t)
{
    return t.transactionsFolder();
}

QString outside(const char* kind)
{
    return QString::fromUtf8(OutsideFrom).replace(QStringLiteral("%3"), QString::fromLatin1(kind));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFile,
    ::testing::Values(
        Refused{"OnTheHostAFileOutsideBothDataFolders", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.companyElsewhere(); }, Refusal::FromOutsideShare, ""},
        Refused{"OnTheHostAPathLeavingTheShareByItsDots", Mode::Host, Kind::TransactionSave,
                [](PartyFiles& t) {
                    t.companyElsewhere();
                    return t.sharedContacts() + "../../../../elsewhere/Bank.QVC";
                },
                Refusal::FromOutsideShare, ""},
        Refused{"OnAUsersComputerItsOwnDataFolder", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::FromOutsideShare, ""},
        Refused{"OnAUsersComputerAnotherComputersDataFolder", Mode::User, Kind::TransactionSave,
                [](PartyFiles& t) { return t.program.filePath("gone/hostmachine/System/RAzar/Contacts/Bank.QVC"); },
                Refusal::FromOutsideShare, ""},
        // A folder whose name begins as the data folder's does is not inside it.
        Refused{"OnAUsersComputerAFolderBesideTheSharedDataFolder", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.companyIn(t.share() + "QVNET/RAzarOld/Contacts/"); },
                Refusal::FromOutsideShare, ""},
        Refused{"OnTheHostAFolderBesideItsOwnDataFolder", Mode::Host, Kind::TransactionSave,
                [](PartyFiles& t) {
                    // Were it taken as inside, its copy would be looked for in the share's "Old".
                    t.companyIn(t.share() + "QVNET/RAzar/Old/Contacts/");
                    return t.companyIn(t.program.filePath("System/RAzarOld/Contacts/"));
                },
                Refusal::FromOutsideShare, ""},
        Refused{"OnTheHostAFileOfItsDataFolderWithoutASharedCopy", Mode::Host, Kind::Payment,
                [](PartyFiles& t) {
                    const QString own = t.contactsFolder() + "Kos.QVC";
                    EXPECT_TRUE(writeCompanyFile(own, {{"Ana", "7"}}));
                    return own;
                },
                Refusal::FromFileMissing, ""},
        // A user is told that the host posts a file of the host's own data folder, of which the
        // share holds the copy (an invoice saved before the host was made); not for one the share
        // holds no copy of, which the host would refuse as well.
        Refused{"OnAUsersComputerTheHostsDataFolderForAPayment", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.program.filePath("hostmachine/System/RAzar/Contacts/Bank.QVC"); },
                Refusal::FromOutsideShare, OUTSIDE_FROM("payment") " This payment can be entered on the host computer."},
        Refused{"OnAUsersComputerTheHostsDataFolderForATransaction", Mode::User, Kind::TransactionSave,
                [](PartyFiles& t) { return t.program.filePath("hostmachine/System/RAzar/Contacts/Bank.QVC"); },
                Refusal::FromOutsideShare,
                OUTSIDE_FROM("transaction") " This transaction can be saved on the host computer."},
        Refused{"OnAUsersComputerADataFolderTheShareHoldsNoCopyOf", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.program.filePath("hostmachine/System/RAzar/Contacts/Kos.QVC"); },
                Refusal::FromOutsideShare, OUTSIDE_FROM("payment")},
        // Nor for one whose place in the share holds a link another user laid (to a company file
        // elsewhere): the host refuses a link there, and a user's look at it follows none.
        Refused{"OnAUsersComputerADataFolderWhoseCopyInTheShareIsALink", Mode::User, Kind::Payment,
                [](PartyFiles& t) {
                    const QString elsewhere = t.elsewhere() + "Kos.QVC";
                    EXPECT_TRUE(writeCompanyFile(elsewhere, {{"Ana", "7"}}));
                    EXPECT_TRUE(QFile::link(elsewhere, t.sharedContacts() + "Kos.QVC"));
                    return t.program.filePath("hostmachine/System/RAzar/Contacts/Kos.QVC");
                },
                Refusal::FromOutsideShare, OUTSIDE_FROM("payment")},
        Refused{"OnTheHostAFileOfAnotherDataFolder", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.program.filePath("desk/System/RAzar/Contacts/Bank.QVC"); },
                Refusal::FromOutsideShare, OUTSIDE_FROM("payment")},
        // A link in the share on the way to the company file is told, not a missing file.
        Refused{"OnAUsersComputerALinkInPlaceOfTheSharedContacts", Mode::User, Kind::TransactionSave,
                [](PartyFiles& t) {
                    t.linkInPlaceOfTheSharedContacts();
                    return t.sharedContacts() + "Bank.QVC";
                },
                Refusal::FileUnreadable, "%4"},
        // On the host, a file of its own data folder is looked for in the share, and a link there
        // is told, naming the shared copy it stands on the way to.
        Refused{"OnTheHostALinkInPlaceOfTheSharedCopyOfItsOwnFile", Mode::Host, Kind::Payment,
                [](PartyFiles& t) {
                    t.linkInPlaceOfTheSharedContacts();
                    return t.contactsFolder() + "Bank.QVC";
                },
                Refusal::FileUnreadable, "%6"},
        // Working alone, a link on the way to a shared company file is told as such, not as a
        // file of the shared books.
        Refused{"AloneALinkInPlaceOfTheSharedContacts", Mode::HostAlone, Kind::TransactionSave,
                [](PartyFiles& t) {
                    t.linkInPlaceOfTheSharedContacts();
                    return t.sharedContacts() + "Bank.QVC";
                },
                Refusal::FileUnreadable, "%4"},
        // Fallen back to working alone: every file a posting would change in the share is
        // refused, naming it, the company file first, however its path is spelt.
        Refused{"AloneAfterHostingAPaymentToTheSharedCompanyFile", Mode::HostAlone, Kind::Payment,
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }, Refusal::SharedBooksWhileAlone,
                SHARED_BOOKS("The company file \"%1\"", "payment")},
        Refused{"AloneAfterUsingTheShareATransactionToTheSharedFileSpeltOtherwise", Mode::UserAlone,
                Kind::TransactionSave, [](PartyFiles& t) { return t.sharedContacts() + "..//Contacts/./Bank.QVC"; },
                Refusal::SharedBooksWhileAlone, SHARED_BOOKS("The company file \"%1\"", "transaction")},
        Refused{"AloneATransactionOfTheShareToAFileOfItsOwn", Mode::HostAlone, Kind::TransactionSave,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::SharedBooksWhileAlone,
                SHARED_BOOKS("The transaction file \"%3\"", "transaction")},
        Refused{"AloneAPaymentOnATransactionOfTheShareToAFileOfItsOwn", Mode::UserAlone, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::SharedBooksWhileAlone,
                SHARED_BOOKS("The transaction header file \"%3H\"", "payment")},
        Refused{"AloneAPaymentOfItsOwnSavedInTheShare", Mode::HostAlone, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::SharedBooksWhileAlone,
                SHARED_BOOKS("The payment file \"%5\"", "payment"),
                [](PartyFiles& t) { return t.share() + "QVNET/RAzar/Payments/8.QVP"; },
                [](PartyFiles& t) { return t.transactionsFolder(); }},
        // Another user's link at the payment file's name in the share, to a file of this
        // computer's user: not written through, and told as a link, not as a file saved meanwhile.
        Refused{"OnAUsersComputerAPaymentFileThatIsALinkInTheShare", Mode::User, Kind::Payment,
                [](PartyFiles& t) {
                    const QString mine = t.elsewhere() + "Mine.QVP";
                    EXPECT_TRUE(writeCompanyFile(mine, {{"mine", "1"}}));
                    EXPECT_TRUE(QDir().mkpath(t.share() + "QVNET/RAzar/Payments"));
                    EXPECT_TRUE(QFile::link(mine, t.share() + "QVNET/RAzar/Payments/8.QVP"));
                    return t.sharedContacts() + "Bank.QVC";
                },
                Refusal::NotWritable, "The payment was not saved and no balance was changed. %7",
                [](PartyFiles& t) { return t.share() + "QVNET/RAzar/Payments/8.QVP"; }},
        // Working alone, a path that reaches the share through a link of the user's own (a
        // folder of theirs leading to the share) is of the shared books all the same.
        Refused{"AloneAPaymentFileNamedThroughALinkToTheShare", Mode::HostAlone, Kind::Payment,
                [](PartyFiles& t) {
                    EXPECT_TRUE(QFile::link(t.share().chopped(1), t.elsewhere() + "sharelink"));
                    EXPECT_TRUE(QDir().mkpath(t.share() + "QVNET/RAzar/Payments"));
                    return t.contactsFolder() + "Bank.QVC";
                },
                Refusal::SharedBooksWhileAlone, SHARED_BOOKS("The payment file \"%5\"", "payment"),
                [](PartyFiles& t) { return t.elsewhere() + "sharelink/QVNET/RAzar/Payments/8.QVP"; },
                [](PartyFiles& t) { return t.transactionsFolder(); }},
        Refused{"AloneACompanyFileNamedThroughALinkToTheShare", Mode::HostAlone, Kind::TransactionSave,
                [](PartyFiles& t) {
                    EXPECT_TRUE(QFile::link(t.share().chopped(1), t.elsewhere() + "sharelink"));
                    return t.elsewhere() + "sharelink/QVNET/RAzar/Contacts/Bank.QVC";
                },
                Refusal::SharedBooksWhileAlone, SHARED_BOOKS("The company file \"%1\"", "transaction"), {},
                [](PartyFiles& t) { return t.transactionsFolder(); }},
        // On the network, a transaction, its header or a payment file in a data folder outside
        // the share, of which the shared data folder holds a file at the same place (the host's
        // own copy of an invoice saved before it became the host), is refused before anything
        // changes, naming the share's file, however its path is spelt; the company file named
        // in this computer's own data folder would itself be posted to the share's copy.
        Refused{"OnTheHostAPaymentOnItsOwnCopyOfAnInvoiceOfTheShare", Mode::Host, Kind::Payment,
                shareHolding({"Transactions/41.QVT", "Transactions/41.QVTH"}), Refusal::SharedCopyHeld,
                HEADER_HELD("payment") OPEN_FOR_A_PAYMENT, {}, ownTransactions},
        Refused{"OnTheHostASaveOfItsOwnCopyOfAnInvoiceOfTheShare", Mode::Host, Kind::TransactionSave,
                shareHolding({"Transactions/41.QVT", "Transactions/41.QVTH"}), Refusal::SharedCopyHeld,
                FILE_HELD OPEN_TO_SAVE, {}, ownTransactions},
        // The share holds only the header: the file the posting would write there is told.
        Refused{"OnTheHostASaveWhereTheShareHoldsOnlyTheHeader", Mode::Host, Kind::TransactionSave,
                shareHolding({"Transactions/41.QVTH"}), Refusal::SharedCopyHeld,
                HEADER_HELD("transaction") OPEN_TO_SAVE, {}, ownTransactions},
        Refused{"OnTheHostItsOwnCopySpeltWithADoubledSlash", Mode::Host, Kind::Payment,
                shareHolding({"Transactions/41.QVTH"}), Refusal::SharedCopyHeld,
                HEADER_HELD("payment") OPEN_FOR_A_PAYMENT, {},
                [](PartyFiles& t) { return t.program.path() + "/System//RAzar/Transactions/"; }},
        Refused{"OnTheHostItsOwnCopySpeltThroughDotDot", Mode::Host, Kind::TransactionSave,
                shareHolding({"Transactions/41.QVT"}), Refusal::SharedCopyHeld, FILE_HELD OPEN_TO_SAVE, {},
                [](PartyFiles& t) { return t.transactionsFolder() + "../Payments/../Transactions/"; }},
        Refused{"OnTheHostItsOwnCopyReachedThroughALinkOfTheUsersOwn", Mode::Host, Kind::Payment,
                shareHolding({"Transactions/41.QVTH"}), Refusal::SharedCopyHeld,
                HEADER_HELD("payment") OPEN_FOR_A_PAYMENT, {},
                [](PartyFiles& t) { return t.ownTransactionsThroughALink(); }},
        // What stands at the share's place cannot be looked at (another user's link at it or on
        // its way): it may be the copy, so nothing is posted.
        Refused{"OnTheHostALinkAtTheSharesPlaceOfItsOwnCopy", Mode::Host, Kind::Payment,
                [](PartyFiles& t) {
                    EXPECT_TRUE(QDir().mkpath(t.sharedTransactions()));
                    EXPECT_TRUE(QFile::link(t.companyElsewhere(), t.sharedTransactions() + "41.QVTH"));
                    return t.contactsFolder() + "Bank.QVC";
                },
                Refusal::SharedCopyHeld, NOT_TOLD, {}, ownTransactions},
        Refused{"OnTheHostALinkInPlaceOfTheSharesTransactionsFolder", Mode::Host, Kind::Payment,
                [](PartyFiles& t) {
                    const QString transactions = t.sharedTransactions().chopped(1);
                    EXPECT_TRUE(QDir().rename(transactions, transactions + ".moved"));
                    EXPECT_TRUE(QFile::link(t.elsewhere(), transactions));
                    return t.contactsFolder() + "Bank.QVC";
                },
                Refusal::SharedCopyHeld, NOT_TOLD, {}, ownTransactions},
        Refused{"OnTheHostAPaymentFileOfItsOwnDataFolderNamedAsOneOfTheShare", Mode::Host, Kind::Payment,
                shareHolding({"Payments/8.QVP"}), Refusal::SharedCopyHeld,
                COPY_IN_THE_SHARE("The payment file \"%5\"", "%2/Payments/8.QVP", "payment")
                "Please save the payment in the shared data folder under another name.",
                [](PartyFiles& t) { return t.paymentsFolder() + "8.QVP"; }},
        // A user's computer alike, for its own data folder and for the host's, reached through
        // a mount of the host's program folder.
        Refused{"OnAUsersComputerItsOwnFileOfANameTheShareHolds", Mode::User, Kind::Payment,
                shareHolding({"Transactions/41.QVTH"}, true), Refusal::SharedCopyHeld,
                HEADER_HELD("payment") OPEN_FOR_A_PAYMENT, {}, ownTransactions},
        Refused{"OnAUsersComputerTheHostsOwnCopyOfAnInvoiceOfTheShare", Mode::User, Kind::TransactionSave,
                shareHolding({"Transactions/41.QVT"}, true), Refusal::SharedCopyHeld, FILE_HELD OPEN_TO_SAVE, {},
                [](PartyFiles& t) { return t.program.makeFolder("hostmachine/System/RAzar/Transactions") + "/"; }},
        // A file the payment changes, named otherwise than the posting names it, is that file all
        // the same: as typed, and as the header stores the party's path.
        Refused{"APaymentFileNamedAsTheSharedCopyItChanges", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::PaymentFileChanged, "",
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Refused{"APaymentFileNamedWithADoubledSlash", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::PaymentFileChanged, "",
                [](PartyFiles& t) { return t.sharedContacts() + "/Bank.QVC"; }},
        Refused{"APaymentFileNamedThroughDot", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::PaymentFileChanged, "",
                [](PartyFiles& t) { return t.sharedContacts() + "./Bank.QVC"; }},
        Refused{"APaymentFileNamedThroughDotDot", Mode::Host, Kind::Payment,
                [](PartyFiles& t) { return t.contactsFolder() + "Bank.QVC"; }, Refusal::PaymentFileChanged, "",
                [](PartyFiles& t) { return t.sharedContacts() + "../Contacts/Bank.QVC"; }},
        Refused{"APaymentFileNamedAsTheHeaderSpellsTheCompanyFileOtherwise", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.share() + "QVNET//RAzar/./Contacts/../Contacts/Bank.QVC"; },
                Refusal::PaymentFileChanged, "", [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }},
        Refused{"APaymentFileNamedAsTheCompanyFileTheHeaderSpellsWithADoubledSlash", Mode::User, Kind::Payment,
                [](PartyFiles& t) { return t.sharedContacts() + "/Bank.QVC"; }, Refusal::PaymentFileChanged, "",
                [](PartyFiles& t) { return t.sharedContacts() + "Bank.QVC"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The sentence names the file as the header names it and the shared data folder, for either
// posting and either side.
TEST_F(PartyFiles, TheRefusalNamesTheFileTheSideAndThePosting)
{
    become(Mode::User);
    const QString own = contactsFolder() + QStringLiteral("Bank.QVC");
    const QString transaction = savedTransaction(sharedTransactions(), own);
    const QString folder = share() + QStringLiteral("QVNET/RAzar");

    Posted result = post(Kind::Payment, transaction);
    EXPECT_EQ(result.notice.text, outside("payment").arg(own, folder));
    EXPECT_EQ(result.notice.title, HeaderMenuTitle);
    EXPECT_EQ(result.notice.style, platform::MsgStyle::Critical);
    result = post(Kind::TransactionSave, transaction);
    EXPECT_EQ(result.notice.text, outside("transaction").arg(own, folder));

    TransactionHeader h = header(QStringLiteral("50"));
    contactAndOwnCompany(h, own, QStringLiteral("Ana"), false);
    const QString path = sharedTransactions() + QStringLiteral("42.QVT");
    const TransactionResult toAna = TransactionPosting(store).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    EXPECT_EQ(toAna.refusal, Refusal::ToOutsideShare);
    EXPECT_EQ(toAna.notice.text, outside("transaction").arg(own, folder).replace("coming from", "going to"));
}

// Save As into this computer's own data folder on the host: refused where the shared data
// folder holds a file of that name at the same place, naming it; posted as named elsewhere, the
// shared balance and contacts moving together with its own header, as before.
TEST_F(PartyFiles, ASaveAsIntoItsOwnDataFolderIsRefusedOnlyWhereTheShareHoldsTheName)
{
    become(Mode::Host);
    shareHolds(QStringLiteral("Transactions/42.QVT"));
    TransactionHeader h = header(QStringLiteral("50"));
    contactAndOwnCompany(h, contactsFolder() + QStringLiteral("Bank.QVC"), QStringLiteral("Ana"), false);
    const auto saveAs = [&](const QString& path) {
        return TransactionPosting(store).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    };

    const Snapshot before = everything();
    TransactionResult taken = saveAs(transactionsFolder() + QStringLiteral("42.QVT"));
    EXPECT_EQ(taken.refusal, Refusal::SharedCopyHeld);
    const QString folder = share() + QStringLiteral("QVNET/RAzar");
    EXPECT_EQ(taken.notice.text,
              QStringLiteral("The transaction file \"%1\" lies outside the shared data folder \"%2\", which holds a "
                             "file of that name at the same place, \"%2/Transactions/42.QVT\": that one is what the "
                             "shared books count, so this transaction was not saved and nothing was changed. Please save "
                             "this transaction in the shared data folder under another name.")
                  .arg(transactionsFolder() + QStringLiteral("42.QVT"), folder));
    EXPECT_EQ(everything(), before);

    // A file not written yet, named through a link of the user's own to the data folder.
    const QString throughALink = ownTransactionsThroughALink() + QStringLiteral("42.QVT");
    const Snapshot withTheLink = everything();
    EXPECT_EQ(saveAs(throughALink).notice.text, taken.notice.text.replace(transactionsFolder() + "42.QVT", throughALink));
    EXPECT_EQ(everything(), withTheLink);

    const QString sharedBank = sharedContacts() + QStringLiteral("Bank.QVC");
    const TransactionResult posted = saveAs(transactionsFolder() + QStringLiteral("43.QVT"));
    ASSERT_EQ(posted.outcome, Outcome::Posted) << posted.notice.text.toStdString();
    EXPECT_EQ(balanceOf(sharedBank, 1), "70");
    EXPECT_EQ(ownBalance(), "950");
    EXPECT_EQ(storedLines(transactionsFolder() + QStringLiteral("43.QVTH")).value(datafiles::TransactionHeaderKeyLine - 1),
              "42");
}

// A transaction of the share lies in the shared data folder, whatever stands there: another
// user's link there to the host's own copy is told as a link in the share, which is never
// written through, not as a file outside the share.
TEST_F(PartyFiles, ALinkInTheShareToItsOwnCopyIsToldAsALinkInTheShare)
{
    become(Mode::Host);
    const QString own = savedTransaction(transactionsFolder(), contactsFolder() + QStringLiteral("Bank.QVC"));
    const QString shared = savedTransaction(sharedTransactions(), contactsFolder() + QStringLiteral("Bank.QVC"));
    ASSERT_TRUE(QFile::remove(shared));
    ASSERT_TRUE(QFile::link(own, shared));
    const Snapshot before = everything();

    const Posted result = post(Kind::TransactionSave, shared);
    EXPECT_EQ(result.outcome, Outcome::NotWritten);
    EXPECT_EQ(result.notice.text,
              QStringLiteral("The transaction was not saved and no balance was changed. ")
                  + platform::ConfinedFolder::failure(shared, QStringLiteral("read"), ELOOP));
    EXPECT_EQ(everything(), before);
}

// A link of the user's own at the file itself, leading to the host's own copy of an invoice of
// the share: that copy all the same.
TEST_F(PartyFiles, ItsOwnCopyNamedByALinkOfTheUsersOwnAtTheFileIsRefused)
{
    become(Mode::Host);
    const QString own = savedTransaction(transactionsFolder(), contactsFolder() + QStringLiteral("Bank.QVC"));
    shareHolds(QStringLiteral("Transactions/41.QVTH"));
    const QString mine = elsewhere() + QStringLiteral("invoice.QVT");
    ASSERT_TRUE(QFile::link(own + QLatin1Char('H'), mine + QLatin1Char('H')));
    const Entry entry = enter(Kind::Payment, mine);
    const Snapshot before = everything();

    const Posted result = post(Kind::Payment, mine, entry, paymentsFolder() + QStringLiteral("8.QVP"));
    EXPECT_EQ(result.refusal, Refusal::SharedCopyHeld);
    EXPECT_TRUE(result.notice.text.startsWith(QStringLiteral("The transaction header file \"%1H\" lies outside the "
                                                             "shared data folder \"%2QVNET/RAzar\", which holds a file "
                                                             "of that name at the same place, \"%3\"")
                                                  .arg(mine, share(), sharedTransactions() + QStringLiteral("41.QVTH"))))
        << result.notice.text.toStdString();
    EXPECT_EQ(everything(), before);
}

} // namespace
