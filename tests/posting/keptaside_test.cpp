// Whoever takes the posting lock of the host's share first settles the old tree that a copy of
// the host's data tree left beside the data folder when it lost the lock right after its
// exchange. A document saved into the data folder in the copy's last moment and saved again
// since cannot be carried into the copy without replacing the later save: it is kept beside
// the data folder. The user of that holder, whatever it was about to do, is told where, in
// the sentence the copy itself tells it in, and what it was doing goes on as it would.

#include "datafiles/hostdatacopy.h"
#include "datafiles/hostfile.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/postinglock.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/safefile.h"
#include "postingfixture.h"
#include "posting/paymentposting.h"
#include "posting/postingjournal.h"
#include "posting/transactionposting.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace postingtest;
using namespace posting;

namespace {

class KeptAside : public PostingTest {
protected:
    KeptAside()
    {
        QDir().mkpath(dataFolder() + QStringLiteral("/Contacts"));
        EXPECT_TRUE(makeHost(store, share()));
        store.setNetworkPathTest(onShare);
    }
    QString share() const { return program.filePath(QStringLiteral("share/")); }
    QString dataFolder() const { return share() + QStringLiteral("QVNET/RAzar"); }

    // A Save As from the own company to Ana, as the transactions window asks for it.
    TransactionResult postTransaction()
    {
        datafiles::TransactionHeader h = header(QStringLiteral("10"));
        contactAndOwnCompany(h, bank, QStringLiteral("Ana"), false);
        const QString path = transactionsFolder() + QStringLiteral("%1.QVT").arg(++m_invoices);
        return TransactionPosting(store).post({SaveKind::SaveAs, h, path, lineItemBytes(path)});
    }
    // A payment of 1 on a saved transaction, as the payments window asks for it.
    PaymentResult postPayment()
    {
        datafiles::TransactionHeader h = header(QStringLiteral("100"));
        contactAndOwnCompany(h, bank, QStringLiteral("Ana"), true);
        const QString headerPath = transactionsFolder() + QStringLiteral("9.QVTH");
        EXPECT_TRUE(datafiles::SaveTransactionHeader(headerPath, h));
        datafiles::PaymentRecord record;
        EXPECT_EQ(datafiles::LoadHeaderForPayment(headerPath, record, store), datafiles::PaymentHeaderLoad::Loaded);
        record.setPaymentValueText(QStringLiteral("1"));
        return PaymentPosting(store).post({record, paymentsFolder() + QStringLiteral("8.QVP")});
    }

    // The sentence the holder's user is told for a file kept in `kept`.
    QString toldOne(const QString& kept, const QString& document) const
    {
        return QStringLiteral("A copy into the data folder \"%1\" did not finish, and 1 file saved into it while the copy "
                              "was being made could not be put into the copy without replacing a later change: it is "
                              "kept in \"%2\" (\"%3\").")
            .arg(dataFolder(), kept, document);
    }

    // The contact's company file in the shared data folder, where a host's postings change it.
    QString sharedCompany() const
    {
        const QString path = dataFolder() + QStringLiteral("/Contacts/Bank.QVC");
        EXPECT_TRUE(QDir().mkpath(dataFolder() + QStringLiteral("/Contacts")));
        EXPECT_TRUE(writeCompanyFile(path, {{"Ana", "7"}}));
        return path;
    }

    const QString bank = sharedCompany();
    int m_invoices = 41;
};

// Every holder of the lock that a user waits on: its own work is done, and its user is told
// what was kept where.
TEST_F(KeptAside, EveryHolderOfTheLockTellsItsUserWhatItsTakingKeptAsideAndGoesOn)
{
    struct Holder {
        const char* name;
        // Does its work, checks that it went as it goes without anything kept, and returns
        // what its user is told beside it.
        std::function<QString()> run;
    };
    const Holder holders[] = {
        {"a transaction's posting",
         [&] {
             const TransactionResult result = postTransaction();
             EXPECT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
             EXPECT_EQ(result.keptAside.style, platform::MsgStyle::Information);
             return result.keptAside.text;
         }},
        {"a payment's posting",
         [&] {
             const PaymentResult result = postPayment();
             EXPECT_EQ(result.outcome, Outcome::Posted) << result.notice.text.toStdString();
             EXPECT_EQ(result.keptAside.style, platform::MsgStyle::Information);
             return result.keptAside.text;
         }},
        {"the completion of what a posting cut short, as a start makes it",
         [&] {
             const PendingPosting pending = CompletePendingPosting(dataFolder() + QLatin1Char('/'));
             EXPECT_EQ(pending.state, PendingPosting::State::None);
             return pending.keptAside;
         }},
        {"the host's writing of its host file",
         [&] {
             store.CompanyCity = QStringLiteral("Maribor");
             prompts->queueAnswer(platform::Answer::OK);
             EXPECT_TRUE(datafiles::WriteHostFile(store));
             EXPECT_EQ(hostLines(store.MyHostName.value()).value(5), QStringLiteral("Maribor"));
             EXPECT_EQ(prompts->recorded().size(), 1);
             EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Information);
             return prompts->recorded().last().text;
         }},
        {"another copy of the host's data tree",
         [&] {
             QString kept;
             const platform::FileResult copied = datafiles::HostDataCopy::copy(
                 program.filePath(QStringLiteral("System/RAzar")), dataFolder(), {}, {}, &kept);
             EXPECT_TRUE(copied) << copied.error.toStdString();
             // The transaction the first holder saved in this computer's own data folder.
             EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Transactions/42.QVT")));
             return kept;
         }},
    };
    const QString document = QStringLiteral("Contacts/Late.QVC");
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        prompts.script().clear();
        ASSERT_TRUE(leaveAnOldTreeToKeep(share(), dataFolder(), {document}));
        const QString told = holder.run();

        const QStringList kept = keptBeside(dataFolder());
        ASSERT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(contentOf(kept.first() + QLatin1Char('/') + document), "saved in the copy's last moment");
        EXPECT_EQ(contentOf(dataFolder() + QLatin1Char('/') + document), "saved again since");
        EXPECT_EQ(told, toldOne(kept.first(), document));
        EXPECT_TRUE(QDir(kept.first()).removeRecursively());
    }

    // Told once: the next holder finds nothing more to keep, and tells nothing.
    const TransactionResult next = postTransaction();
    EXPECT_EQ(next.outcome, Outcome::Posted);
    EXPECT_EQ(next.keptAside.text, QString());
}

// Many kept files are named three at most, the rest counted; a posting refused after the lock
// was taken is told of them beside its refusal.
TEST_F(KeptAside, ARefusedPostingIsToldTooAndManyFilesAreCounted)
{
    const QStringList documents = {"Contacts/A.QVC", "Contacts/B.QVC", "Items/C.QVI", "Items/D.QVI", "E.QVI"};
    QDir().mkpath(dataFolder() + QStringLiteral("/Items"));
    ASSERT_TRUE(leaveAnOldTreeToKeep(share(), dataFolder(), documents));
    postingtest::lock(bank, "Other");

    const TransactionResult result = postTransaction();
    EXPECT_EQ(result.refusal, Refusal::ToLocked);
    const QStringList kept = keptBeside(dataFolder());
    ASSERT_EQ(kept.size(), 1);
    const QString& told = result.keptAside.text;
    EXPECT_TRUE(told.contains(QStringLiteral("5 files saved into it while the copy was being made could not be put "
                                             "into the copy without replacing a later change: they are kept in \"%1\" (")
                                  .arg(kept.first())))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QLatin1String(", 2 more)."))) << told.toStdString();
    int named = 0;
    for (const QString& document : documents) {
        named += told.contains(QLatin1Char('"') + document + QLatin1Char('"'));
        EXPECT_EQ(contentOf(kept.first() + QLatin1Char('/') + document), "saved in the copy's last moment");
    }
    EXPECT_EQ(named, 3) << told.toStdString();
}

} // namespace
