// The invoice counter of a single machine damaged in its settings file, through the real
// starts and shut-downs of the program: the start tells it, no posting counts on from it, and
// no close writes 0 in its place, which would number the next invoice 1 again. A damaged
// switch is set in the settings window the start names, and is not told again.

#include "datafiles/linefilereader.h"
#include "datafiles/linefilewriter.h"
#include "datafiles/scramble.h"
#include "datafiles/transactionheaderfile.h"
#include "postingfiles.h"
#include "posting/transactionposting.h"
#include "settingsfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>

using namespace shelltest;
using platform::Answer;

namespace {

constexpr int InvoiceNumberLine = 48;

class DamagedCounterTest : public SettingsTest {
protected:
    QString transactions() { return datafiles::DataRoot(store()) + QStringLiteral("Transactions/"); }
    QString bank() { return datafiles::DataRoot(store()) + QStringLiteral("Contacts/Bank.QVC"); }

    // One unit from the own company to Ana, saved as a new transaction under `name` (the
    // name proposed when none is given).
    posting::TransactionResult postInvoice(const QString& name = QString())
    {
        datafiles::TransactionHeader h;
        h.Value.Caption = QStringLiteral("1");
        h.FromMyCompany = {store().CompanyName.value(), true};
        h.ToMyCompany = {store().CompanyName.value(), false};
        h.tocompany = {bank(), true};
        h.tocontact = {QStringLiteral("Ana"), true};
        h.tocompanyiselected.Caption = QStringLiteral("1");
        posting::TransactionPosting posting(store());
        posting.reloadSharedValues();
        const QString path = transactions() + (name.isEmpty() ? posting.nextFileName() : name);
        return posting.post({posting::SaveKind::SaveAs, h, path, postingtest::lineItemBytes(path)});
    }
    QString invoiceNumberOf(const QString& name)
    {
        datafiles::TransactionHeader h;
        (void)datafiles::LoadTransactionHeader(transactions() + name + QStringLiteral("H"), h);
        return h.TransactionNumber.Caption;
    }
    void closeAndStartAgain()
    {
        main().close();
        ASSERT_TRUE(program->ended());
        program.reset();
        startProgram();
        waitForProbe();
        takeFoldersForShares(store());
    }
};

TEST_F(DamagedCounterTest, ACloseKeepsTheDamagedLineAndNoInvoiceNumberIsGivenTwice)
{
    startWithCompany();
    ASSERT_TRUE(postingtest::writeCompanyFile(bank(), {{QStringLiteral("Ana"), QStringLiteral("0")}}));
    for (const char* name : {"1.QVT", "2.QVT", "3.QVT"}) {
        const posting::TransactionResult posted = postInvoice();
        ASSERT_EQ(posted.outcome, posting::Outcome::Posted) << posted.notice.text.toStdString();
        EXPECT_EQ(posted.FileName, transactions() + name);
    }
    main().close();
    ASSERT_EQ(settingsLine(InvoiceNumberLine), "3");

    setSettingsLine(InvoiceNumberLine, QStringLiteral("12a"));
    const QByteArray damaged = settingsBytes();
    program.reset();
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    startProgram();
    waitForProbe();
    takeFoldersForShares(store());
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].contains("line 48 (InvoiceNumber) holds \"12a\"")) << prompts->texts()[0].toStdString();

    // The posting is refused, proposing no number; nothing is written.
    posting::TransactionPosting proposing(store());
    proposing.reloadSharedValues();
    EXPECT_EQ(proposing.nextFileName(), "");
    const posting::TransactionResult refused = postInvoice(QStringLiteral("New.QVT"));
    EXPECT_NE(refused.outcome, posting::Outcome::Posted);
    EXPECT_TRUE(refused.notice.text.contains("line 48 of the settings file")) << refused.notice.text.toStdString();
    EXPECT_FALSE(QFile::exists(transactions() + "New.QVT"));

    // The close writes the file as it was found, so the next start tells the same damage again
    // (the start tells it of any file holding it) and the posting is still refused.
    closeAndStartAgain();
    EXPECT_EQ(settingsLine(InvoiceNumberLine), "12a");
    EXPECT_EQ(settingsBytes(), damaged);
    EXPECT_NE(postInvoice(QStringLiteral("New.QVT")).outcome, posting::Outcome::Posted);

    // Once the user enters the counter in the settings window, invoices go on from it.
    showSettingsOn(shell::frmBalance::BalanceTab);
    EXPECT_EQ(settings().InvoiceNumber->placeholderText(), "damaged (\"12a\")");
    settings().InvoiceNumber->setFocus();
    QTest::keyClicks(settings().InvoiceNumber, QStringLiteral("3"));
    const posting::TransactionResult fourth = postInvoice();
    ASSERT_EQ(fourth.outcome, posting::Outcome::Posted) << fourth.notice.text.toStdString();
    EXPECT_EQ(fourth.FileName, transactions() + "4.QVT");
    for (const char* name : {"1.QVT", "2.QVT", "3.QVT", "4.QVT"})
        EXPECT_EQ(invoiceNumberOf(QString::fromLatin1(name)), QString::fromLatin1(name).chopped(4));
    main().close();
    EXPECT_EQ(settingsLine(InvoiceNumberLine), "4");
}

// A host's switch found damaged in a single machine's settings file is told at every start
// as kept until it is set in the settings window. The Network page offers it there, partly
// checked, though the switches are the host's; a click sets it, another takes the click
// back, and no host file is written for it. The close writes it, and the next start says
// nothing.
TEST_F(DamagedCounterTest, ADamagedSwitchOfASingleMachineIsSetOnTheNetworkPageAndNotToldAgain)
{
    startWithCompany();
    main().close();
    program.reset();
    setSettingsLine(67, QStringLiteral("2"));
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    startProgram();
    waitForProbe();
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].contains("line 67 (CheckUseMyPassword) holds \"2\"")) << prompts->texts()[0].toStdString();
    EXPECT_TRUE(prompts->texts()[0].contains("kept as it is in the file until it is set again in the settings window"));

    showSettingsOn(shell::frmBalance::NetworkTab);
    QCheckBox* box = settings().CheckUseMyPassword;
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(settings().CheckReadWrite->isEnabled()); // a sound switch stays the host's
    prompts.script().clear();
    click(box);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(store().CheckUseMyPassword.Value.value(), 1);
    click(box);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(store().CheckUseMyPassword.Value.value(), 0);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(store().OptionSingleMachine.value());
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    main().close();
    EXPECT_EQ(settingsLine(67), "0");
    program.reset();
    startProgram();
    waitForProbe();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

} // namespace
