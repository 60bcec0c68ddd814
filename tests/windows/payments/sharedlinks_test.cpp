// The payments window on a host's shared folder, where any user of the share can lay a
// symbolic link to a file or a folder of this computer's user: at the transaction's header, its
// payment lock or the lock's note (named after the lock's file, so laid the moment its name is
// known), at the payment file being saved, or in place of the data folder. Each is told once,
// with one sentence that names the file and says a link stands there; nothing is loaded or
// posted, no lock of this window is left behind, and nothing outside the share changes.

#include "paymentsfixture.h"

#include "datafiles/paymentfile.h"
#include "datafiles/paymentlockfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/confinedfolder.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cerrno>

namespace paymentstest {
namespace {

using datafiles::PaymentLockFile;
using platform::Answer;
using testsupport::PromptKind;

class PaymentsOnAShare : public PaymentsTest {
public:
    PaymentsOnAShare()
    {
        for (const char* folder : {"Contacts", "Transactions", "Payments"})
            QDir().mkpath(sharedFolder(folder));
        machine.beHost(share.path());
    }
    ~PaymentsOnAShare() override { datafiles::PostingLock::setBreakStepHook({}); }

    QString dataFolder() const { return share.path() + QStringLiteral("/QVNET/RAzar"); }
    QString sharedFolder(const char* kind) const
    {
        return dataFolder() + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/');
    }
    // A transaction of 500 from the own company to Ana of the shared Bank.QVC.
    QString sharedTransaction()
    {
        datafiles::TransactionHeader h = header(QStringLiteral("500"));
        fromOwnCompany(h);
        toContact(h, company(QStringLiteral("Bank.QVC"), {{"Ana", "0"}}, sharedFolder("Contacts")), 1,
                  QStringLiteral("Ana"));
        return transaction(QStringLiteral("41.QVT"), h, sharedFolder("Transactions"));
    }
    // Every file of the program folder (the victim's folder and the settings file among them)
    // and of the share, by path, but for the one named: the link the test lays.
    postingtest::Snapshot everythingBut(const QString& link) const
    {
        postingtest::Snapshot files = postingtest::snapshot({program.path(), share.path()});
        files.erase(link);
        return files;
    }
    // The messages shown, without the file dialogs.
    QStringList messages()
    {
        QStringList texts;
        for (const testsupport::RecordedPrompt& prompt : prompts->recorded())
            if (prompt.kind == PromptKind::MsgBox)
                texts << prompt.text;
        return texts;
    }
    static QString linkMet(const QString& path, const char* done)
    {
        return platform::ConfinedFolder::failure(path, QString::fromLatin1(done), ELOOP);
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

// When another user of the share lays a link at the payment file being saved.
enum class LaidWhen { Beforehand, WhileTheDialogIsShown, WhileThePostingTakesItsLock };

struct LinkAtThePaymentFile {
    const char* name;
    LaidWhen when;
};

void PrintTo(const LinkAtThePaymentFile& c, std::ostream* os)
{
    *os << c.name;
}

class ALinkAtThePaymentFile : public PaymentsOnAShare, public ::testing::WithParamInterface<LinkAtThePaymentFile> {};

// The payment is saved under a name where a link to a file of this computer's user stands, laid
// before the save, while its dialog is shown, or while the posting takes its lock: one sentence
// names the file and says a link stands there (not "already existing", not "saved meanwhile by
// another posting"); nothing is posted, and the payment stays in the window, its lock held.
TEST_P(ALinkAtThePaymentFile, IsToldOnceAndNothingIsPosted)
{
    openWindow();
    const QString path = sharedTransaction();
    openTransaction(path);
    window->PaymentValue()->setText(QStringLiteral("200"));
    const QString file = sharedFolder("Payments") + QStringLiteral("8.QVP");
    const QString victim = program.writeFile(QStringLiteral("victim/mine.QVP"), "the victim's own payment");
    const auto layTheLink = [&] { ASSERT_TRUE(QFile::link(victim, file)); };
    const postingtest::Snapshot before = everythingBut(file);

    prompts.script().clear();
    switch (GetParam().when) {
    case LaidWhen::Beforehand:
        layTheLink();
        prompts->queueSave(file);
        break;
    case LaidWhen::WhileTheDialogIsShown:
        prompts->queueSave(file, layTheLink);
        break;
    case LaidWhen::WhileThePostingTakesItsLock:
        prompts->queueSave(file);
        datafiles::PostingLock::setBreakStepHook([&](datafiles::PostingLock::BreakStep step) {
            if (step == datafiles::PostingLock::BreakStep::LockWritten && !QFileInfo(file).isSymLink())
                layTheLink();
        });
        break;
    }
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(window->cmdSave_Click());
    datafiles::PostingLock::setBreakStepHook({});

    const QString told = linkMet(file, "written");
    const bool posting = GetParam().when == LaidWhen::WhileThePostingTakesItsLock;
    EXPECT_EQ(messages(),
              QStringList{posting ? QStringLiteral("The payment was not saved and no balance was changed. ") + told : told});
    EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
    EXPECT_EQ(everythingBut(file), before);
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    EXPECT_EQ(window->PaymentValue()->text(), QStringLiteral("200"));
    EXPECT_TRUE(window->heldLock().holds());
}

INSTANTIATE_TEST_SUITE_P(
    When, ALinkAtThePaymentFile,
    ::testing::Values(LinkAtThePaymentFile{"Beforehand", LaidWhen::Beforehand},
                      LinkAtThePaymentFile{"WhileTheDialogIsShown", LaidWhen::WhileTheDialogIsShown},
                      LinkAtThePaymentFile{"WhileThePostingTakesItsLock", LaidWhen::WhileThePostingTakesItsLock}),
    [](const auto& info) { return std::string(info.param.name); });

class ALinkInPlaceOfTheDataFolder : public PaymentsOnAShare, public ::testing::WithParamInterface<bool> {};

// Another user of the share puts a link to a data folder of this computer's user in place of
// the shared data folder; that folder has the same folders, and files of the share's names or
// none. Saving the payment shown, Open Payment, Open Transaction and Enter Payment each tell it
// once, where "File Don't Exist!" was told before: the first three at their network check,
// naming the folder it looks for, Enter Payment, which has none, naming the file it reads
// first (where a file stands at the lock's name, the lock). Nothing is loaded or posted, and
// the folder the link leads to keeps what it holds.
TEST_P(ALinkInPlaceOfTheDataFolder, IsToldOnceAtEachLoad)
{
    const QString path = sharedTransaction();
    const QString header = path + QStringLiteral("H");
    const QString payment = sharedFolder("Payments") + QStringLiteral("8.QVP");
    datafiles::PaymentRecord stored;
    stored.TransactionNumber = {QStringLiteral("40"), QStringLiteral("40")};
    ASSERT_TRUE(datafiles::SavePaymentFile(payment, stored));
    openWindow();
    openTransaction(path);
    window->PaymentValue()->setText(QStringLiteral("200"));

    const QString victims = program.makeFolder(QStringLiteral("victim"));
    for (const char* kind : {"Contacts", "Transactions", "Payments"})
        QDir().mkpath(victims + QLatin1Char('/') + QLatin1String(kind));
    if (GetParam()) { // files of the names the share's data folder holds
        const QString relative = QDir(dataFolder()).relativeFilePath(header);
        program.writeFile(QStringLiteral("victim/") + relative, "21\r\nthe victim's own header\r\n");
        program.writeFile(QStringLiteral("victim/") + relative + QStringLiteral(".tmp"),
                          "the victim's lock-named file");
        program.writeFile(QStringLiteral("victim/Payments/8.QVP"), "the victim's own payment");
    }
    const postingtest::Snapshot before = postingtest::snapshot({victims});
    ASSERT_TRUE(QDir().rename(dataFolder(), dataFolder() + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(victims, dataFolder()));

    const auto toldOnce = [&](const QString& file, const char* done) {
        EXPECT_EQ(messages(), QStringList{linkMet(file, done)});
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
        EXPECT_EQ(shown(QStringLiteral("TransactionNumber")), QString());
        prompts.script().clear();
    };
    const QString payments = sharedFolder("Payments").chopped(1);
    {
        SCOPED_TRACE("Save");
        prompts.script().clear();
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(window->cmdSave_Click());
        EXPECT_EQ(messages(), QStringList{linkMet(payments, "opened")});
        EXPECT_EQ(window->PaymentValue()->text(), QStringLiteral("200"));
        prompts.script().clear();
    }
    window.reset();
    openWindow();
    {
        SCOPED_TRACE("Open Payment");
        prompts->queueAnswer(Answer::OK);
        window->cmdOpen_Click();
        EXPECT_EQ(prompts->recorded().size(), 1); // no dialog
        EXPECT_EQ(messages(), QStringList{linkMet(dataFolder(), "opened")});
        prompts.script().clear();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    }
    {
        SCOPED_TRACE("Open Transaction");
        prompts->queueAnswer(Answer::OK);
        openTransaction(path);
        toldOnce(payments, "opened");
    }
    const QString readFirst = GetParam() ? PaymentLockFile::pathFor(header) : header;
    {
        SCOPED_TRACE("Enter Payment");
        prompts->queueAnswer(Answer::OK);
        window->enterPayment(path);
        toldOnce(readFirst, "read");
    }
    window.reset();
    EXPECT_EQ(postingtest::snapshot({victims}), before);
    ASSERT_TRUE(QFile::remove(dataFolder()));
    ASSERT_TRUE(QDir().rename(dataFolder() + QStringLiteral(".moved"), dataFolder()));
}

INSTANTIATE_TEST_SUITE_P(Victims, ALinkInPlaceOfTheDataFolder, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "WithFilesOfTheNames" : "WithoutThem");
                         });

// Where the network checks look for the shared folders, another user of the share has put a
// link in place of the data folder ("QVNET") or of the payments folder, to a folder of this
// computer's user without them or with folders and a payment of the same names. Save tells it
// at its check, naming the payments folder; Open Payment at its own, before its dialog, naming
// the data folder, or, for a link in place of the payments folder, which that check does not
// look for, when the chosen payment is read; and so when the link is laid in place of the data
// folder while the dialog is shown. A link in place of the transactions folder, which Save's
// check does not look for, is told when Save reads the transaction's header. Each is told
// once, nothing is loaded or posted, and the victim's folder keeps what it holds. A data
// folder really out of reach is told as the network error, as before.
TEST_F(PaymentsOnAShare, ALinkOnTheWayToTheNetworkFoldersIsToldOnce)
{
    enum class InPlaceOf { DataFolder, PaymentsFolder, TransactionsFolder, Nothing };
    struct Case {
        const char* what;
        bool user; // a user of the share who may write, or its host
        InPlaceOf linked;
        bool victimHasTheNames;
    };
    const Case cases[] = {
        {"host, in place of the data folder, to a folder without its folders", false, InPlaceOf::DataFolder, false},
        {"user, in place of the data folder, to one with its folders", true, InPlaceOf::DataFolder, true},
        {"host, in place of the payments folder, to an empty folder", false, InPlaceOf::PaymentsFolder, false},
        {"user, in place of the payments folder, to one with the payment", true, InPlaceOf::PaymentsFolder, true},
        {"host, in place of the transactions folder, to an empty folder", false, InPlaceOf::TransactionsFolder, false},
        {"host, the data folder out of reach", false, InPlaceOf::Nothing, false},
    };
    const QString data = share.path() + QStringLiteral("/QVNET");
    const QString payments = sharedFolder("Payments").chopped(1);
    const QString payment = payments + QStringLiteral("/8.QVP");
    datafiles::PaymentRecord stored;
    stored.TransactionNumber = {QStringLiteral("40"), QStringLiteral("40")};
    ASSERT_TRUE(datafiles::SavePaymentFile(payment, stored));
    const QString path = sharedTransaction();
    const QString transactions = QFileInfo(path).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.user)
            machine.beUser(share.path(), true);
        else
            machine.beHost(share.path());
        openWindow();
        openTransaction(path);
        window->PaymentValue()->setText(QStringLiteral("200"));
        const QString victim = program.makeFolder(QStringLiteral("victim"));
        const QString replaced = c.linked == InPlaceOf::DataFolder       ? data
            : c.linked == InPlaceOf::TransactionsFolder                   ? transactions
                                                                          : payments;
        if (c.victimHasTheNames) {
            const QString below = c.linked == InPlaceOf::DataFolder ? QStringLiteral("RAzar/Payments/") : QString();
            for (const char* kind : {"Contacts", "Transactions"})
                QDir().mkpath(victim + QStringLiteral("/RAzar/") + QLatin1String(kind));
            program.writeFile(QStringLiteral("victim/") + below + QStringLiteral("8.QVP"), "the victim's own payment");
        }
        const postingtest::Snapshot before = postingtest::snapshot({victim});
        if (c.linked == InPlaceOf::Nothing) {
            ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
        } else {
            ASSERT_TRUE(QDir().rename(replaced, replaced + QStringLiteral(".moved")));
            ASSERT_TRUE(QFile::link(victim, replaced));
        }
        {
            SCOPED_TRACE("Save");
            prompts.script().clear();
            prompts->queueAnswer(Answer::OK);
            EXPECT_FALSE(window->cmdSave_Click());
            EXPECT_EQ(prompts->recorded().size(), 1);
            const QString told = c.linked == InPlaceOf::Nothing
                ? QStringLiteral("Network connection error. Can't find Network Payments Directory.")
                : c.linked == InPlaceOf::TransactionsFolder ? linkMet(path + QStringLiteral("H"), "read")
                                                            : linkMet(payments, "opened");
            EXPECT_EQ(messages(), QStringList{told});
            EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
            EXPECT_EQ(window->PaymentValue()->text(), QStringLiteral("200"));
        }
        window.reset();
        openWindow();
        if (c.linked != InPlaceOf::TransactionsFolder) { // which Open Payment does not reach
            SCOPED_TRACE("Open Payment");
            prompts.script().clear();
            const bool dialog = c.linked == InPlaceOf::PaymentsFolder;
            if (dialog)
                prompts->queueOpen(payment);
            prompts->queueAnswer(Answer::OK);
            window->cmdOpen_Click();
            EXPECT_EQ(prompts->recorded().size(), dialog ? 2 : 1);
            const QString told = c.linked == InPlaceOf::Nothing ? QStringLiteral("Network connection error. Can't find "
                                                                                 "Network Directory.")
                : dialog                                        ? linkMet(payment, "read")
                                                                : linkMet(dataFolder(), "opened");
            EXPECT_EQ(messages(), QStringList{told});
            EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
            EXPECT_EQ(shown(QStringLiteral("TransactionNumber")), QString());
        }
        window.reset();
        EXPECT_EQ(postingtest::snapshot({victim}), before);
        if (c.linked == InPlaceOf::Nothing) {
            ASSERT_TRUE(QDir().rename(data + QStringLiteral(".moved"), data));
        } else {
            ASSERT_TRUE(QFile::remove(replaced));
            ASSERT_TRUE(QDir().rename(replaced + QStringLiteral(".moved"), replaced));
        }
        QDir(victim).removeRecursively();
        // The payment lock that the window could not let go of through the link.
        const QDir transactions(sharedFolder("Transactions"));
        for (const QString& name : transactions.entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("41.QVT") && name != QLatin1String("41.QVTH"))
                QFile::remove(transactions.filePath(name));
    }

    SCOPED_TRACE("Open Payment, the data folder a link as the dialog is shown");
    machine.beHost(share.path());
    openWindow();
    const QString victim = program.makeFolder(QStringLiteral("victim"));
    prompts.script().clear();
    prompts->queueOpen(payment, [&] {
        ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::link(victim, data));
    });
    prompts->queueAnswer(Answer::OK);
    window->cmdOpen_Click();
    EXPECT_EQ(messages(), QStringList{linkMet(payment, "read")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Payment [ Unsaved ]"));
    EXPECT_EQ(shown(QStringLiteral("TransactionNumber")), QString());
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    window.reset();
    ASSERT_TRUE(QFile::remove(data));
    ASSERT_TRUE(QDir().rename(data + QStringLiteral(".moved"), data));
}

} // namespace
} // namespace paymentstest
