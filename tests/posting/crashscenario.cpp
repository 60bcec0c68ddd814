/*
 * Prepares and runs one posting scenario: a transaction or a payment, posted alone, as the host,
 * or as a user connected to a host's share. prepare writes the settings, the bank's company file
 * with its contact Ana, a host file on the share where the mode needs one and, for payments, a
 * header of 500 to pay against. post then loads those settings and posts either a Save As of 250
 * into 42.QVT or a payment of 100 into 8.QVP. It prints the outcome's name on the output and the
 * notice on the error output. files, writeSteps and postingFolder give counts and the folder each
 * scenario posts into.
 */
#include "crashscenario.h"

#include <cstdio>

#include "datafiles/datafoldertree.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/transactionheaderfile.h"
#include "postingfiles.h"
#include "posting/paymentposting.h"
#include "posting/transactionposting.h"


namespace crashtest {

namespace {

QString bankFile(const datafiles::SettingsStore& store)
{
    return datafiles::DataRoot(store) + QStringLiteral("Contacts/Bank.QVC");
}

QString paymentHeader(const datafiles::SettingsStore& store)
{
    return datafiles::DataRoot(store) + QStringLiteral("Transactions/9.QVTH");
}

// A transaction between the own company and the bank's first contact.
datafiles::TransactionHeader between(const QString& value, const QString& bank, bool ownSends)
{
    datafiles::TransactionHeader h;
    h.TransactionNumber.Caption = QStringLiteral("9");
    h.Value.Caption = value;
    h.FromMyCompany = {QStringLiteral("Firma"), ownSends};
    h.ToMyCompany = {QStringLiteral("Firma"), !ownSends};
    // When ownSends is true the bank and its contact fill the receiving side (to*), otherwise the
    // sending side (from*), opposite the own company.
    datafiles::HeaderMenu& company = ownSends ? h.tocompany : h.fromcompany;
    datafiles::HeaderMenu& contact = ownSends ? h.tocontact : h.fromcontact;
    company = {bank, true};
    contact = {QStringLiteral("Ana"), true};
    (ownSends ? h.tocompanyiselected : h.fromcompanyiselected).Caption = QStringLiteral("1");
    return h;
}

// How the posting ended on the output, and what it was told on the error output.
void tell(posting::Outcome outcome, const posting::Notice& notice)
{
    // Refused is the default, so it is also printed for any outcome the switch does not name.
    const char* name = "Refused";
    switch (outcome) {
    case posting::Outcome::Posted:
        name = "Posted";
        break;
    case posting::Outcome::NotWritten:
        name = "NotWritten";
        break;
    case posting::Outcome::Deferred:
        name = "Deferred";
        break;
    case posting::Outcome::Refused:
        break;
    }
    std::printf("%s\n", name);
    // The outcome is flushed before the notice goes out, so it is already written even if the
    // process stops right after.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", notice.text.toLocal8Bit().constData());
}

} // namespace

const Scenario Scenarios[ScenarioCount] = {
    {"TransactionAlone", Kind::Transaction, Mode::Alone},
    {"TransactionOnTheHost", Kind::Transaction, Mode::Host},
    {"TransactionAsAUser", Kind::Transaction, Mode::User},
    {"PaymentAlone", Kind::Payment, Mode::Alone},
    {"PaymentOnTheHost", Kind::Payment, Mode::Host},
    {"PaymentAsAUser", Kind::Payment, Mode::User},
};

QString share()
{
    return datafiles::programPath(QStringLiteral("share/"));
}

QString hostFile()
{
    return share() + QStringLiteral("Firma.QVNET");
}

bool prepare(const Scenario& scenario)
{
    datafiles::CreateDataFolders();
    datafiles::SettingsStore store;
    postingtest::fillFirma(store);
    if (scenario.mode == Mode::Host && !postingtest::makeHost(store, share()))
        return false;
    // In User mode the host is built from a separate store, and this store only records that it
    // connects to the host's file and system folder on the share.
    if (scenario.mode == Mode::User) {
        // The host is another computer; this one only connects to its file.
        datafiles::SettingsStore host;
        postingtest::fillFirma(host);
        if (!postingtest::makeHost(host, share()))
            return false;
        store.OptionUser = true;
        store.lblConnectedtohostname = hostFile();
        store.lblConnectedtohostsystem = share();
    }
    if (!datafiles::SaveSettingsFile(store) || !postingtest::writeCompanyFile(bankFile(store), {{"Ana", "7"}}))
        return false;
    // A payment needs a header to pay against: 9.QVTH, worth 500, sent by the bank's contact to
    // the own company.
    if (scenario.kind == Kind::Payment)
        return datafiles::SaveTransactionHeader(paymentHeader(store),
                                                between(QStringLiteral("500"), bankFile(store), false));
    return true;
}

bool preparePeer(const QString& peerFolder)
{
    return postingtest::makeUserOf(peerFolder, share());
}

bool post(const Scenario& scenario)
{
    datafiles::SettingsStore store;
    store.setNetworkPathTest(postingtest::onShare);
    datafiles::LoadSettingsFile(store);
    if (scenario.kind == Kind::Transaction) {
        // With POSTING_INTO_OWN_FOLDER set, the transaction is written into the program's
        // System/RAzar folder instead of the data root.
        const QString root = qEnvironmentVariableIsSet("POSTING_INTO_OWN_FOLDER")
            ? datafiles::programPath(QStringLiteral("System/RAzar/"))
            : datafiles::DataRoot(store);
        const QString path = root + QStringLiteral("Transactions/42.QVT");
        posting::TransactionPosting posting(store);
        const posting::TransactionResult result = posting.post(
            {posting::SaveKind::SaveAs, between(QStringLiteral("250"), bankFile(store), true), path,
             postingtest::lineItemBytes(path)});
        tell(result.outcome, result.notice);
        return result.posted();
    }
    datafiles::PaymentRecord payment;
    // If the header cannot be loaded, the scenario fails without printing an outcome.
    if (datafiles::LoadHeaderForPayment(paymentHeader(store), payment, store) != datafiles::PaymentHeaderLoad::Loaded)
        return false;
    payment.setPaymentValueText(QStringLiteral("100"));
    posting::PaymentPosting posting(store);
    const posting::PaymentResult result = posting.post({payment, datafiles::DataRoot(store) + QStringLiteral("Payments/8.QVP")});
    tell(result.outcome, result.notice);
    return result.posted();
}

int files(const Scenario& scenario)
{
    // Alone writes 4 files; Host and User add the host file, making 5.
    return 4 + (scenario.mode != Mode::Alone ? 1 : 0); // company, header, items or payment, settings, host
}

int writeSteps(const Scenario& scenario)
{
    // The result is twice files plus 3: 11 for Alone, 13 for Host or User.
    return files(scenario) + 2 + files(scenario) + 1;
}

QString postingFolder(const Scenario& scenario)
{
    // Host and User post into the share's QVNET/RAzar folder, while Alone posts into the program's
    // own System/RAzar folder.
    return scenario.mode != Mode::Alone ? share() + QStringLiteral("QVNET/RAzar/")
                                        : datafiles::programPath(QStringLiteral("System/RAzar/"));
}

} // namespace crashtest
