// A settings file or a host file that lost one whole line in the middle (one line short, ending
// at a line end), through the real start, the settings window and a Save As in the
// transactions window, on a single machine and on a host and a user of one share. Every line
// after the lost one is read as the one before it (the invoice counter on the balance's line),
// and which line was lost is not known: the start tells it, no balance, counter or switch is
// taken from it, and no posting counts on from one until the user sets what the message names.
// Then a Save As of 250.75 posts from the balance the file held, and the own balance and the
// contacts still add up.

#include "datafiles/linefilewriter.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/decimal.h"
#include "postingfiles.h"
#include "postingfixture.h"
#include "transactionwindowsfixture.h"
#include "windows/document/documentwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <tuple>

using namespace shelltest;
using platform::Answer;

namespace {

enum class Mode { SingleMachine, Host, User };

struct Layout {
    const char* name;
    Mode mode;
    int lost; // the line lost from the file that keeps the balance in the mode
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

// The own company's values as the installation keeps them (postingtest::fillFirma), and what
// the settings window's boxes are set to when the message names them.
const QString Balance = QStringLiteral("1000");
const QString InvoiceNumber = QStringLiteral("41");
const QString PaymentNumber = QStringLiteral("7");

class LineLost : public TransactionWindowsTest, public ::testing::WithParamInterface<Layout> {
protected:
    Mode mode() const { return GetParam().mode; }
    QString share() const { return folder.filePath(QStringLiteral("share/")); }
    QString hostFile() const { return share() + QStringLiteral("Firma.QVNET"); }
    QString dataRoot() const
    {
        return mode() == Mode::SingleMachine ? folder.filePath(QStringLiteral("System/RAzar/"))
                                             : share() + QStringLiteral("QVNET/RAzar/");
    }
    QString bank() const { return dataRoot() + QStringLiteral("Contacts/Bank.QVC"); }
    QString transaction(const QString& name) const { return dataRoot() + QStringLiteral("Transactions/") + name; }
    // The file that keeps the own balance and counters in the mode.
    QString valuesFile() const { return mode() == Mode::SingleMachine ? datafiles::settingsFilePath() : hostFile(); }
    QString ownBalance() const
    {
        return postingtest::hostLines(valuesFile()).value(mode() == Mode::SingleMachine ? 46 : 1);
    }

    // The own company Firma with a balance of 1000 and its counters at 41 and 7, where the mode
    // keeps them; Ana, at 0, in Bank.QVC. A user's host is another computer.
    void install()
    {
        datafiles::CreateDataFolders();
        datafiles::SettingsStore s;
        postingtest::fillFirma(s);
        fillCompanyDetails(s);
        s.CompanyName = QStringLiteral("Firma");
        if (mode() == Mode::Host) {
            ASSERT_TRUE(postingtest::makeHost(s, share()));
        } else if (mode() == Mode::User) {
            datafiles::SettingsStore host;
            postingtest::fillFirma(host);
            ASSERT_TRUE(postingtest::makeHost(host, share()));
            s.OptionUser = true;
            s.lblConnectedtohostname = hostFile();
            s.lblConnectedtohostsystem = share();
        }
        ASSERT_TRUE(datafiles::SaveSettingsFile(s));
        ASSERT_TRUE(QDir().mkpath(dataRoot() + QStringLiteral("Transactions")));
        ASSERT_TRUE(postingtest::writeCompanyFile(bank(), {{QStringLiteral("Ana"), QStringLiteral("0")}}));
    }
    // The file as a disk or a copy leaves it with one whole line lost.
    void loseLine(int n)
    {
        QStringList lines = postingtest::hostLines(valuesFile());
        ASSERT_EQ(lines.size(), mode() == Mode::SingleMachine ? datafiles::SettingsFileLines : datafiles::HostFileLines);
        lines.removeAt(n - 1);
        datafiles::LineFileWriter writer(datafiles::LastLineEnd::Written);
        for (const QString& line : lines)
            writer.add(line);
        ASSERT_TRUE(writer.writeTo(valuesFile()));
    }

    // A Save of the transaction in the window, which goes to Save As, answered with 42.QVT and
    // its message with OK. True when it posted; the name the dialog proposed goes to `proposed`.
    bool saveAs(windows::frmTransactions& transactions, QString& proposed)
    {
        prompts->queueSave(transaction(QStringLiteral("42.QVT")));
        prompts->queueAnswer(Answer::OK);
        const qsizetype before = prompts->recorded().size();
        const bool posted = transactions.cmdSave_Click();
        for (qsizetype k = before; k < prompts->recorded().size(); ++k)
            if (prompts->recorded()[k].kind == testsupport::PromptKind::ShowSave)
                proposed = prompts->recorded()[k].dialog.FileName;
        return posted;
    }

    // The user sets in the settings window what the start's message names. On a single machine
    // the message names each line; a host file taken for none names the shared values as a
    // whole, and the host sets them and writes the host file anew (the two switches among them,
    // the password one not turned on without a password).
    void setWhatTheMessageNames(const QString& told)
    {
        const bool hostFileTakenForNone = told.contains(QLatin1String("Quorvane takes nothing from it."));
        click(main().lblBalance);
        for (const auto& [edit, value, named] :
             {std::tuple{settings().Balance, Balance, "Line 47 (Balance)"},
              std::tuple{settings().InvoiceNumber, InvoiceNumber, "line 48 (InvoiceNumber)"},
              std::tuple{settings().PaymentNumber, PaymentNumber, "line 61 (PaymentNumber)"}}) {
            if (!hostFileTakenForNone && !told.contains(QLatin1String(named), Qt::CaseInsensitive))
                continue;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, value);
        }
        settings().SSTab1->setCurrentIndex(shell::frmBalance::NetworkTab);
        if (mode() == Mode::SingleMachine) {
            // A damaged switch shows partly checked: a click sets it, another takes it back.
            if (told.contains(QLatin1String("line 66 (CheckReadWrite)")))
                click(settings().CheckReadWrite); // on, as it was
            if (told.contains(QLatin1String("line 67 (CheckUseMyPassword)"))) {
                click(settings().CheckUseMyPassword);
                click(settings().CheckUseMyPassword); // off, as it was
            }
        } else if (mode() == Mode::Host) {
            click(settings().CheckReadWrite);
            click(settings().CheckReadWrite); // on, as it was
            prompts->queueAnswer(Answer::OK); // the current password is empty
            prompts->queueAnswer(Answer::OK); // security disabled
            click(settings().CheckUseMyPassword);
            settings().SSTab1->setCurrentIndex(shell::frmBalance::BalanceTab);
            settings().CmdUpdateNetwork->click();
        }
    }
};

TEST_P(LineLost, NoValueIsTakenFromTheFileAndOnceSetTheBooksAddUp)
{
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_NO_FATAL_FAILURE(loseLine(GetParam().lost));
    const QByteArray found = postingtest::contentOf(valuesFile());

    // The start tells it, and keeps the file as found.
    prompts->queueAnswer(Answer::OK);
    makeProgram();
    takeFoldersForShares(store());
    startProgram();
    waitForProbe();
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    const QString told = prompts->texts()[0];
    if (mode() == Mode::SingleMachine) {
        EXPECT_TRUE(told.contains("is damaged: it ends after line 70 of its 71 lines, and which of its lines are "
                                  "missing is not known"))
            << told.toStdString();
        EXPECT_TRUE(told.contains("Line 47 (Balance), line 48 (InvoiceNumber) and line 61 (PaymentNumber) are not "
                                  "taken"))
            << told.toStdString();
        EXPECT_TRUE(told.contains("line 66 (CheckReadWrite) and line 67 (CheckUseMyPassword)")) << told.toStdString();
        EXPECT_TRUE(store().OptionSingleMachine.value());
    } else {
        EXPECT_TRUE(told.startsWith(QStringLiteral("The host file \"%1\" cannot be read as a host file: it ends after "
                                                   "line 17 of its 18 lines, and which of its lines are missing is "
                                                   "not known. Quorvane takes nothing from it.")
                                        .arg(hostFile())))
            << told.toStdString();
        EXPECT_TRUE(mode() == Mode::Host ? store().OptionHost.value() : store().OptionUser.value());
    }
    EXPECT_EQ(postingtest::contentOf(valuesFile() + QStringLiteral(".damaged")), found);
    prompts.script().clear();

    // The own company's details are not taken from a settings file whose lines are out of
    // place: they are asked for again.
    if (mode() == Mode::SingleMachine) {
        ASSERT_TRUE(main().Welcome->isVisible());
        const QList<QLineEdit*> fields = main().Welcome->companyFields();
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(i == 0 ? QStringLiteral("Firma") : CompanyDetails.value(i));
        prompts->queueAnswer(Answer::OK); // thank you
        click(main().Welcome->Command3);
        ASSERT_FALSE(main().Welcome->isVisible());
        prompts.script().clear();
    }

    // The settings window shows none of the values as taken.
    expectBalanceAndCountersNotKnown();

    // A Save As of 250.75 to Ana is refused; nothing is written, and the work stays.
    EXPECT_EQ(newTransactionToFirstContact(bank()).closeWindow(), windows::CloseOutcome::Closed);
    windows::frmTransactions& transactions = oneLineOf(QStringLiteral("250.75"));
    prompts.script().clear();
    const postingtest::Snapshot before = postingtest::snapshot({folder.path()});
    QString proposed;
    EXPECT_FALSE(saveAs(transactions, proposed)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
    EXPECT_TRUE(prompts->recorded().last().text.contains(mode() == Mode::SingleMachine ? "of the settings file"
                                                                                         : "cannot be read as a host file"))
        << prompts->recorded().last().text.toStdString();
    EXPECT_TRUE(postingtest::snapshot({folder.path()}) == before) << "a refused posting wrote files";
    EXPECT_EQ(transactions.lblChangeStatus(), QStringLiteral("1"));
    prompts.script().clear();

    // The user sets what the message names (on a user, the host computer does and writes its
    // host file anew); the same Save As posts, numbered on from 41, from the balance of 1000.
    if (mode() == Mode::User) {
        datafiles::SettingsStore host;
        postingtest::fillFirma(host);
        ASSERT_TRUE(postingtest::makeHost(host, share()));
    } else {
        setWhatTheMessageNames(told);
    }
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    prompts.script().clear();
    ASSERT_TRUE(saveAs(transactions, proposed)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->texts(), QStringList({"Save Transaction As:", "Transaction Saved"}));
    EXPECT_EQ(proposed, "42.QVT");
    datafiles::TransactionHeader posted;
    ASSERT_EQ(datafiles::LoadTransactionHeader(transaction(QStringLiteral("42.QVTH")), posted),
              datafiles::LineFileReader::Status::Accepted);
    EXPECT_EQ(posted.TransactionNumber.Caption, "42");
    const QString ana = postingtest::balanceOf(bank(), 1);
    EXPECT_EQ(ownBalance(), "749.25");
    EXPECT_EQ(ana, "250.75");
    const auto own = platform::Decimal::fromText(ownBalance());
    const auto contact = platform::Decimal::fromText(ana);
    ASSERT_TRUE(own && contact);
    EXPECT_EQ((*own + *contact).text(), Balance) << "the own balance and the contacts no longer add up";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LineLost,
    ::testing::Values(Layout{"SettingsFileLostALineBeforeItsBalance", Mode::SingleMachine, 30},
                      Layout{"SettingsFileLostALineAfterItsBalance", Mode::SingleMachine, 50},
                      Layout{"HostFileLostItsBalanceLineOnTheHost", Mode::Host, 2},
                      Layout{"HostFileLostALineAfterItsBalanceOnTheHost", Mode::Host, 8},
                      Layout{"HostFileLostItsBalanceLineOnAUser", Mode::User, 2},
                      Layout{"HostFileLostALineAfterItsBalanceOnAUser", Mode::User, 8}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
