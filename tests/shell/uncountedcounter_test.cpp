// Counters that cannot be counted on, through the real flows of the program: the start, a
// Save As in the transactions window or a payment in the payments window, the host's
// settings save (Update Network), the close and a restart. A counter line cut short (the file
// ends inside it, or before it) or holding no count, in the settings file of a single machine
// or in the host file of a host and of its user, is told at the start, refuses every posting
// and is never written with a number nobody set. A settings file whose key line is damaged is
// read as far as it goes, and a network posting keeps this computer's damaged settings lines.
// A file at the host file's name that cannot be taken for a host file (empty, of empty lines,
// written by another program, another file, or cut short inside or right after its first
// line) is told at the start of a host and of a user, kept as found, refuses every posting
// naming the host file, and the host's settings save writes no shared value it did not read.

#include "datafiles/damagedfile.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsfile.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/safefile.h"
#include "platform/textcodec.h"
#include "posting/transactionposting.h"
#include "postingfiles.h"
#include "settingsfixture.h"
#include "shell/formnames.h"
#include "windows/payments/frmpayments.h"
#include "windows/transactions/frmtransactions.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

using namespace shelltest;
using platform::Answer;

namespace {

enum class Mode { SingleMachine, Host, User };
enum class Posting { SaveAs, Payment };
// How the counter's line is damaged: the file ends inside it ("41" read as "4") or right
// before it, or the line holds a text whole.
enum class Damage { CutInside, CutBefore, Holds };

constexpr int SettingsInvoiceLine = 48;
constexpr int SettingsPaymentLine = 61;
constexpr int HostInvoiceLine = 3;
constexpr int HostPaymentLine = 12;

QByteArray plainBytes(const QStringList& lines)
{
    QByteArray plain;
    for (const QString& line : lines)
        plain += platform::toAnsi(line) + "\r\n";
    return plain;
}

// A file's stored bytes from its lines, each ended by CR LF; scrambled, as the files rest.
QByteArray wholeBytes(const QStringList& lines)
{
    return datafiles::scrambled(plainBytes(lines));
}

// The same up to line `endsIn`, which is cut to its first character with no line end
// (Damage::CutInside) or left out with all after it (Damage::CutBefore).
QByteArray cutBytes(const QStringList& lines, int endsIn, Damage damage)
{
    QByteArray plain = plainBytes(lines.mid(0, endsIn - 1));
    if (damage == Damage::CutInside)
        plain += platform::toAnsi(lines[endsIn - 1].left(1));
    return datafiles::scrambled(plain);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The lines with the key line (a window's height) damaged.
QStringList withLineTwo(QStringList lines)
{
    lines[1] = QStringLiteral("abc");
    return lines;
}

QByteArray bytesOf(const QString& path)
{
    return postingtest::contentOf(path);
}

class UncountedCounter : public SettingsTest {
protected:
    QString share() const { return folder.filePath(QStringLiteral("share/")); }
    QString hostFile() const { return share() + QStringLiteral("Firma.QVNET"); }
    QString dataRoot() const
    {
        return m_mode == Mode::SingleMachine ? folder.filePath(QStringLiteral("System/RAzar/"))
                                             : share() + QStringLiteral("QVNET/RAzar/");
    }
    QString bank() const { return dataRoot() + QStringLiteral("Contacts/Bank.QVC"); }
    QString transaction(const QString& name) const { return dataRoot() + QStringLiteral("Transactions/") + name; }
    QString payment(const QString& name) const { return dataRoot() + QStringLiteral("Payments/") + name; }
    // The header of a transaction of 30 from the own company to Ana of Bank.QVC.
    datafiles::TransactionHeader thirtyToAna() const
    {
        datafiles::TransactionHeader h;
        h.Value.Caption = QStringLiteral("30");
        h.FromMyCompany = {QStringLiteral("Firma"), true};
        h.ToMyCompany = {QStringLiteral("Firma"), false};
        h.tocompany = {bank(), true};
        h.tocontact = {QStringLiteral("Ana"), true};
        h.tocompanyiselected.Caption = QStringLiteral("1");
        return h;
    }

    // The own company as the installation keeps it, on this computer and in a host's host file.
    static void fillOwnCompany(datafiles::SettingsStore& s)
    {
        postingtest::fillFirma(s);
        fillCompanyDetails(s);
        s.CompanyName = QStringLiteral("Firma");
        s.PaymentNumber = QStringLiteral("17");
    }
    // The installation of the mode: the own company with a balance of 1000, the invoice
    // counter at 41 and the payment counter at 17 where the mode keeps them (network users may
    // write), Ana of Bank.QVC, and transaction 40 from the own company to Ana, worth 30.
    void install(Mode mode)
    {
        m_mode = mode;
        datafiles::CreateDataFolders();
        datafiles::SettingsStore s;
        fillOwnCompany(s);
        if (mode != Mode::SingleMachine) {
            datafiles::SettingsStore host;
            fillOwnCompany(host);
            ASSERT_TRUE(postingtest::makeHost(host, share()));
        }
        if (mode == Mode::Host) {
            s.OptionHost = true;
            s.MyHostName = hostFile();
            s.MyHostSystem = share();
        } else if (mode == Mode::User) {
            s.OptionUser = true;
            s.lblConnectedtohostname = hostFile();
            s.lblConnectedtohostsystem = share();
        }
        ASSERT_TRUE(datafiles::SaveSettingsFile(s));
        for (const char* kind : {"Contacts", "Transactions", "Payments"})
            ASSERT_TRUE(QDir().mkpath(dataRoot() + QLatin1String(kind)));
        ASSERT_TRUE(postingtest::writeCompanyFile(bank(), {{QStringLiteral("Ana"), QStringLiteral("0")}}));
        datafiles::TransactionHeader h = thirtyToAna();
        h.TransactionNumber.Caption = QStringLiteral("40");
        const QString forty = transaction(QStringLiteral("40.QVT"));
        writeBytes(forty, postingtest::lineItemBytes(forty));
        ASSERT_TRUE(datafiles::SaveTransactionHeader(forty + QStringLiteral("H"), h));
    }
    // The file that keeps the own values in the mode, and its lines as they rest.
    QString valuesFile() const { return m_mode == Mode::SingleMachine ? datafiles::settingsFilePath() : hostFile(); }
    QStringList valuesLines() const
    {
        if (m_mode != Mode::SingleMachine)
            return postingtest::hostLines(valuesFile());
        return datafiles::LineFileReader::read(valuesFile(), datafiles::SettingsFileMaxBytes, datafiles::LineFileReader::numberOnLine(2)).lines;
    }

    // A start of the program, the network paths taken for a share's; the messages it shows
    // are answered (as many as `messages`). Where the file was cut short before the own
    // company's details, the user enters them again.
    void start(int messages)
    {
        for (int k = 0; k < messages; ++k)
            prompts->queueAnswer(Answer::OK);
        makeProgram();
        takeFoldersForShares(store());
        startProgram();
        waitForProbe();
        if (store().CompanyAddress.value().isEmpty()) {
            fillCompanyDetails(store());
            store().CompanyName = QStringLiteral("Firma");
        }
    }
    // What a posting writes: the company files, transactions and payments, the settings file
    // and the host file (not the locks the windows take on what they open).
    postingtest::Snapshot written() const
    {
        postingtest::Snapshot files = postingtest::snapshot({dataRoot()});
        std::erase_if(files, [](const auto& file) { return file.first.contains(QLatin1String(".tmp")); });
        for (const QString& path : {datafiles::settingsFilePath(), hostFile()})
            files[path] = bytesOf(path);
        return files;
    }
    void closeProgram()
    {
        main().close();
        ASSERT_TRUE(program->ended());
        program.reset();
    }

    // Save As of transaction 40 in the transactions window, opened from the launcher, under
    // `name`; the name the dialog proposed is returned in `proposed`. True when it posted.
    bool saveAs(const QString& name, QString& proposed)
    {
        click(main().lblTransactions);
        shell::ProgramWindow* entry = program->windows().find(shell::FormName::Transactions);
        if (!entry)
            return false;
        auto& window = static_cast<windows::frmTransactions&>(entry->form());
        if (window.windowTitle() != QLatin1String("Transaction [ 40.QVT ]")) {
            prompts->queueOpen(transaction(QStringLiteral("40.QVT")));
            window.cmdOpen_Click();
        }
        return saveThroughDialog(transaction(name), proposed, [&window] { return window.saveas_Click(); });
    }
    // A payment of 5 on transaction 40 in the payments window, opened from the launcher, saved
    // as `name`.
    bool pay(const QString& name, QString& proposed)
    {
        click(main().lblPayments);
        shell::ProgramWindow* entry = program->windows().find(shell::FormName::Payments);
        if (!entry)
            return false;
        auto& window = static_cast<windows::frmPayments&>(entry->form());
        prompts->queueOpen(transaction(QStringLiteral("40.QVT")));
        window.cmdFind_Click();
        window.PaymentValue()->setText(QStringLiteral("5"));
        return saveThroughDialog(payment(name), proposed, [&window] { return window.cmdSave_Click(); });
    }
    // A save whose dialog is answered with `file`, and its message ("Transaction Saved",
    // "Payment Saved", or why not) with OK; the name the dialog proposed goes to `proposed`.
    // True when it posted.
    bool saveThroughDialog(const QString& file, QString& proposed, const std::function<bool()>& save)
    {
        prompts->queueSave(file);
        prompts->queueAnswer(Answer::OK);
        const qsizetype before = prompts->recorded().size();
        const bool posted = save();
        for (qsizetype k = before; k < prompts->recorded().size(); ++k)
            if (prompts->recorded()[k].kind == testsupport::PromptKind::ShowSave)
                proposed = prompts->recorded()[k].dialog.FileName;
        return posted;
    }
    bool post(Posting posting, const QString& name, QString& proposed)
    {
        return posting == Posting::SaveAs ? saveAs(name + QStringLiteral(".QVT"), proposed)
                                          : pay(name + QStringLiteral(".QVP"), proposed);
    }
    QString lastText() { return prompts->recorded().isEmpty() ? QString() : prompts->recorded().last().text; }

    Mode m_mode = Mode::SingleMachine;
};

struct Case {
    const char* name;
    Mode mode;
    Posting posting;
    Damage damage;
    const char* holds; // Damage::Holds: the counter line's text
    const char* told;  // in the start's message
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class UncountedCounterTable : public UncountedCounter, public ::testing::WithParamInterface<Case> {};

TEST_P(UncountedCounterTable, IsToldRefusedAndNeverWrittenWithANumberNobodySet)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(install(c.mode));
    const bool invoice = c.posting == Posting::SaveAs;
    const int line = c.mode == Mode::SingleMachine ? (invoice ? SettingsInvoiceLine : SettingsPaymentLine)
                                                   : (invoice ? HostInvoiceLine : HostPaymentLine);
    const QStringList whole = valuesLines();
    ASSERT_EQ(whole.value(line - 1), invoice ? "41" : "17");
    if (c.damage == Damage::Holds) {
        QStringList lines = whole;
        lines[line - 1] = QString::fromLatin1(c.holds);
        writeBytes(valuesFile(), wholeBytes(lines));
    } else {
        writeBytes(valuesFile(), cutBytes(whole, line, c.damage));
    }
    const QByteArray found = bytesOf(valuesFile());

    // The start tells it.
    start(1);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].contains(QString::fromLatin1(c.told))) << prompts->texts()[0].toStdString();
    prompts.script().clear();

    // The settings window shows the counter damaged, as found: empty where the line was cut.
    const bool cut = c.damage != Damage::Holds;
    click(main().lblBalance);
    QLineEdit* counter = invoice ? settings().InvoiceNumber : settings().PaymentNumber;
    EXPECT_EQ(counter->text(), "");
    EXPECT_EQ(counter->placeholderText(), QStringLiteral("damaged (\"%1\")").arg(cut ? QString() : QString::fromLatin1(c.holds)));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    // No number is proposed, and the posting is refused, naming the line; nothing is written.
    const QString refusal = QStringLiteral("%1 on line %2 of the %3")
                                .arg(invoice ? QStringLiteral("The invoice number") : QStringLiteral("The payment number"))
                                .arg(line)
                                .arg(c.mode == Mode::SingleMachine ? QStringLiteral("settings file") : QStringLiteral("host file"));
    const auto refused = [&](const char* step) {
        SCOPED_TRACE(step);
        const postingtest::Snapshot before = written();
        QString proposed = QStringLiteral("<no dialog>");
        EXPECT_FALSE(post(c.posting, QStringLiteral("New"), proposed)) << lastText().toStdString();
        EXPECT_EQ(proposed, "");
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical) << lastText().toStdString();
        EXPECT_TRUE(lastText().contains(refusal)) << lastText().toStdString();
        const postingtest::Snapshot after = written();
        QStringList changed;
        for (const auto& [path, bytes] : after)
            if (!before.contains(path) || before.at(path) != bytes)
                changed << path;
        for (const auto& [path, bytes] : before)
            if (!after.contains(path))
                changed << path;
        EXPECT_EQ(changed, QStringList()) << "a refused posting wrote files";
        prompts.script().clear();
    };
    refused("at the first start");

    // The host's settings save writes no number in its place: a line it finds missing or cut
    // short is written empty, one holding a text is not written over at all.
    if (c.mode == Mode::Host) {
        click(main().lblBalance);
        prompts.script().clear();
        if (!cut)
            prompts->queueAnswer(Answer::OK);
        settings().CmdUpdateNetwork->click();
        EXPECT_EQ(prompts->texts().size(), cut ? 0 : 1) << prompts->texts().join('|').toStdString();
        if (!cut) {
            EXPECT_TRUE(lastText().contains("was not written: line " + QString::number(line))) << lastText().toStdString();
        }
        prompts.script().clear();
    }

    // The close keeps the line as found, empty where it was cut.
    closeProgram();
    const QString kept = valuesLines().value(line - 1, QStringLiteral("<none>"));
    if (c.mode == Mode::User)
        EXPECT_EQ(bytesOf(valuesFile()), found);
    else
        EXPECT_EQ(kept, cut ? QString() : QString::fromLatin1(c.holds));

    // A restart tells it again where the file is no longer as the first start found it (in
    // this one process, the same damage is told once), and still counts on from nothing.
    const bool rewritten = bytesOf(valuesFile()) != found;
    start(rewritten ? 1 : 0);
    EXPECT_EQ(prompts->texts().size(), rewritten ? 1 : 0) << prompts->texts().join('|').toStdString();
    prompts.script().clear();
    refused("after a restart");
}

INSTANTIATE_TEST_SUITE_P(
    Table, UncountedCounterTable,
    ::testing::Values(
        Case{"SettingsInvoiceCounterCutInside", Mode::SingleMachine, Posting::SaveAs, Damage::CutInside, nullptr,
             "line 48 (InvoiceNumber) is cut short (\"4\"); it ends inside line 48 of its 71 lines"},
        Case{"SettingsPaymentCounterCutInside", Mode::SingleMachine, Posting::Payment, Damage::CutInside, nullptr,
             "line 61 (PaymentNumber) is cut short (\"1\"); it ends inside line 61 of its 71 lines"},
        Case{"HostInvoiceCounterCutInsideOnTheHost", Mode::Host, Posting::SaveAs, Damage::CutInside, nullptr,
             "line 3 (InvoiceNumber) is cut short (\"4\"); it ends inside line 3 of its 18 lines"},
        Case{"HostPaymentCounterCutInsideOnTheHost", Mode::Host, Posting::Payment, Damage::CutInside, nullptr,
             "line 12 (PaymentNumber) is cut short (\"1\")"},
        Case{"HostInvoiceCounterCutInsideOnAUser", Mode::User, Posting::SaveAs, Damage::CutInside, nullptr,
             "line 3 (InvoiceNumber) is cut short (\"4\")"},
        Case{"HostPaymentCounterCutInsideOnAUser", Mode::User, Posting::Payment, Damage::CutInside, nullptr,
             "line 12 (PaymentNumber) is cut short (\"1\")"},
        Case{"HostInvoiceCounterOfSixteenDigits", Mode::Host, Posting::SaveAs, Damage::Holds, "1234567890123456",
             "line 3 (InvoiceNumber) holds \"1234567890123456\", which is not a whole number from 0 of at most 15 digits"},
        Case{"HostPaymentCounterGroupedOnAUser", Mode::User, Posting::Payment, Damage::Holds, "1,000",
             "line 12 (PaymentNumber) holds \"1,000\", which is one number to some and another to others"}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file whose key line is damaged (a window's height reading "abc") is no reason to
// count the invoices from 1 again: it is read as far as it goes, and what it holds soundly is
// used. One cut short after its first line holds no balance or counters: they are not known,
// and postings are refused until the user sets them in the settings window.
TEST_F(UncountedCounter, ASettingsFileWithADamagedKeyLineIsReadAsFarAsItGoes)
{
    struct Case {
        const char* what;
        bool cutAfterTheFirstLine;
        const char* told;
    };
    for (const Case& c : {Case{"a window's height damaged", false, "line 2 (frmItemsHeight) holds \"abc\", which is not a number"},
                          Case{"cut after its first line", true, "it ends after line 1 of its 71 lines"}}) {
        SCOPED_TRACE(c.what);
        program.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        ASSERT_NO_FATAL_FAILURE(install(Mode::SingleMachine));
        const QStringList lines = valuesLines();
        writeBytes(datafiles::settingsFilePath(),
                   c.cutAfterTheFirstLine ? cutBytes(lines, 2, Damage::CutBefore) : wholeBytes(withLineTwo(lines)));
        prompts.script().clear();
        start(1);
        ASSERT_EQ(prompts->texts().size(), 1);
        EXPECT_TRUE(prompts->texts()[0].contains(QString::fromLatin1(c.told))) << prompts->texts()[0].toStdString();
        prompts.script().clear();

        QString proposed;
        if (c.cutAfterTheFirstLine) {
            EXPECT_FALSE(saveAs(QStringLiteral("New.QVT"), proposed));
            EXPECT_EQ(proposed, "");
            EXPECT_TRUE(lastText().startsWith("The balance of your company is not known")) << lastText().toStdString();
            EXPECT_FALSE(QFile::exists(transaction(QStringLiteral("New.QVT"))));
            // The user sets the balance and the invoice counter.
            prompts.script().clear();
            click(main().lblBalance);
            for (const auto& [edit, typed] : {std::pair{settings().Balance, "1000"}, std::pair{settings().InvoiceNumber, "41"}}) {
                edit->setFocus();
                QTest::keyClicks(edit, QString::fromLatin1(typed));
            }
            EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
            prompts.script().clear();
        }
        ASSERT_TRUE(saveAs(QStringLiteral("42.QVT"), proposed)) << lastText().toStdString();
        EXPECT_EQ(proposed, "42.QVT");
        datafiles::TransactionHeader posted;
        ASSERT_EQ(datafiles::LoadTransactionHeader(transaction(QStringLiteral("42.QVTH")), posted),
                  datafiles::LineFileReader::Status::Accepted);
        EXPECT_EQ(posted.TransactionNumber.Caption, "42");
        closeProgram();
        EXPECT_EQ(settingsLine(2), "6210");
        EXPECT_EQ(settingsLine(47), "970");
        EXPECT_EQ(settingsLine(48), "42");
        // The payment counter of a file cut short is still not known.
        EXPECT_EQ(settingsLine(61), c.cutAfterTheFirstLine ? "" : "17");
    }
}

// In network mode the shared values are the host file's; this computer's settings file keeps
// its own copy of them, and lines of it found damaged there are kept as found by a posting, as
// by the close, until the user sets the values.
TEST_F(UncountedCounter, ANetworkPostingKeepsThisComputersDamagedSettingsLinesAsFound)
{
    ASSERT_NO_FATAL_FAILURE(install(Mode::Host));
    QStringList lines = datafiles::LineFileReader::read(datafiles::settingsFilePath(), datafiles::SettingsFileMaxBytes,
                                                        datafiles::LineFileReader::numberOnLine(2)).lines;
    lines[SettingsInvoiceLine - 1] = QStringLiteral("12a");
    lines[47 - 1] = QStringLiteral("abc");
    lines[SettingsPaymentLine - 1] = QString();
    writeBytes(datafiles::settingsFilePath(), wholeBytes(lines));
    start(1);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].contains("line 48 (InvoiceNumber) holds \"12a\"")) << prompts->texts()[0].toStdString();
    prompts.script().clear();

    QString proposed;
    ASSERT_TRUE(saveAs(QStringLiteral("42.QVT"), proposed)) << lastText().toStdString();
    EXPECT_EQ(proposed, "42.QVT");
    EXPECT_EQ(postingtest::hostLines(hostFile()).mid(1, 2), QStringList({"970", "42"}));
    const QStringList kept{"abc", "12a", ""};
    const auto settingsValues = [this] { return QStringList{settingsLine(47), settingsLine(48), settingsLine(61)}; };
    EXPECT_EQ(settingsValues(), kept);
    closeProgram();
    EXPECT_EQ(settingsValues(), kept);
}

// A file at the host file's name that the program cannot take for a host file, laid out as it
// is found: empty, empty lines only, a host file with a carriage return alone at each line's
// end, or with a byte-order mark before its first line, a file cut inside its first line,
// another file entirely (a price list, and the host file stored plain), a host file of its
// first line alone (it ends at a line end before its 18th: which lines it lost is not known);
// and one cut short inside its first line, before everything it shares.
enum class Layout {
    Empty,
    OneEmptyLine,
    EmptyLines,
    CarriageReturnsAlone,
    ByteOrderMark,
    CutInsideItsFirstLine,
    AnotherFile,
    StoredPlain,
    FirstLineAlone,
    FirstLineWithoutItsLineEnd,
};

// The bytes of the layout, from the lines of the host file it stands for.
QByteArray laidOut(Layout layout, const QStringList& lines)
{
    const QByteArray marker = platform::toAnsi(datafiles::HostMarker);
    switch (layout) {
    case Layout::Empty:
        return {};
    case Layout::OneEmptyLine:
        return datafiles::scrambled("\r\n");
    case Layout::EmptyLines:
        return datafiles::scrambled(QByteArray("\r\n").repeated(datafiles::HostFileLines));
    case Layout::CarriageReturnsAlone:
        return datafiles::scrambled(plainBytes(lines).replace("\r\n", "\r"));
    case Layout::ByteOrderMark:
        return datafiles::scrambled("\xEF\xBB\xBF" + plainBytes(lines));
    case Layout::CutInsideItsFirstLine:
        return datafiles::scrambled(marker.left(20));
    case Layout::AnotherFile:
        return plainBytes({QStringLiteral("Price list"), QStringLiteral("Chair;40"), QStringLiteral("Table;120")});
    case Layout::StoredPlain:
        return plainBytes(lines);
    case Layout::FirstLineAlone:
        return datafiles::scrambled(marker + "\r\n");
    case Layout::FirstLineWithoutItsLineEnd:
        return datafiles::scrambled(marker);
    }
    return {};
}

// Whether the layout is no host file at all; the other is a host file cut short.
bool isNoHostFile(Layout layout)
{
    return layout != Layout::FirstLineWithoutItsLineEnd;
}

struct LayoutCase {
    const char* name;
    Mode mode;
    Layout layout;
    const char* told;    // what the start says is wrong with it
    const char* refused; // what a posting says of it
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const NoHostFile = "cannot be read as a host file: ";
const char* const BalanceNotKnown = "The balance of your company on line 2 of the host file";

#define LAYOUT(name, layout, told, refused)                                                                            \
    LayoutCase{name "OnTheHost", Mode::Host, Layout::layout, told, refused},                                         \
        LayoutCase{name "OnAUser", Mode::User, Layout::layout, told, refused}

const LayoutCase LayoutCases[] = {
    LAYOUT("Empty", Empty, "cannot be read as a host file: it is empty (0 bytes).", NoHostFile),
    LAYOUT("OneEmptyLine", OneEmptyLine, "cannot be read as a host file: it holds empty lines only.", NoHostFile),
    LAYOUT("EmptyLines", EmptyLines, "cannot be read as a host file: it holds empty lines only.", NoHostFile),
    LAYOUT("CarriageReturnsAlone", CarriageReturnsAlone,
           "cannot be read as a host file: its lines end with a carriage return alone, where Quorvane ends them with "
           "CR LF: another program has rewritten it",
           NoHostFile),
    LAYOUT("ByteOrderMark", ByteOrderMark,
           "cannot be read as a host file: it begins with a byte-order mark, which Quorvane never writes: another "
           "program has rewritten it",
           NoHostFile),
    LAYOUT("CutInsideItsFirstLine", CutInsideItsFirstLine,
           "cannot be read as a host file: it ends inside line 1 of its 18 lines.", NoHostFile),
    LAYOUT("AnotherFile", AnotherFile,
           "cannot be read as a host file: its first line is not the line \"This is QVNET file. Please don't delete "
           "or change it\" that every host file begins with.",
           NoHostFile),
    LAYOUT("StoredPlain", StoredPlain,
           "cannot be read as a host file: it is stored plain, not scrambled as Quorvane keeps it", NoHostFile),
    LAYOUT("FirstLineAlone", FirstLineAlone,
           "cannot be read as a host file: it ends after line 1 of its 18 lines, and which of its lines are missing is "
           "not known.",
           NoHostFile),
    LAYOUT("FirstLineWithoutItsLineEnd", FirstLineWithoutItsLineEnd,
           "is damaged: it ends inside line 1 of its 18 lines.", BalanceNotKnown),
};

#undef LAYOUT

class HostFileTakenForNone : public UncountedCounter, public ::testing::WithParamInterface<LayoutCase> {
protected:
    QString named() const { return QStringLiteral("host file \"%1\"").arg(hostFile()); }
};

// The start tells it, once, naming the host file and what is wrong with it, and stays in its
// mode; the file is kept as found, and beside itself. Nothing of it is taken: the settings
// window shows the shared balance and counters as not known, and a transaction's Save As and
// a payment are refused, naming the host file, not a company file, before anything changes.
TEST_P(HostFileTakenForNone, IsToldAtTheStartKeptAsFoundAndEveryPostingIsRefusedNamingIt)
{
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(install(c.mode));
    const QByteArray found = laidOut(c.layout, valuesLines());
    writeBytes(hostFile(), found);

    start(1);
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    const QString told = prompts->texts()[0];
    EXPECT_TRUE(told.startsWith("The " + named() + ' ')) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
    EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
    EXPECT_TRUE(c.mode == Mode::Host ? store().OptionHost.value() : store().OptionUser.value());
    EXPECT_EQ(bytesOf(hostFile()), found);
    EXPECT_TRUE(QFile::exists(hostFile() + QStringLiteral(".damaged")));
    EXPECT_EQ(bytesOf(hostFile() + QStringLiteral(".damaged")), found);
    prompts.script().clear();

    expectBalanceAndCountersNotKnown();
    prompts.script().clear();

    for (const Posting posting : {Posting::SaveAs, Posting::Payment}) {
        SCOPED_TRACE(posting == Posting::SaveAs ? "Save As" : "payment");
        const postingtest::Snapshot before = written();
        QString proposed = QStringLiteral("<no dialog>");
        EXPECT_FALSE(post(posting, QStringLiteral("New"), proposed)) << lastText().toStdString();
        EXPECT_EQ(proposed, "");
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
        EXPECT_TRUE(lastText().contains(named())) << lastText().toStdString();
        EXPECT_TRUE(lastText().contains(QString::fromLatin1(c.refused))) << lastText().toStdString();
        if (isNoHostFile(c.layout)) {
            EXPECT_TRUE(lastText().contains(QString::fromLatin1(c.told))) << lastText().toStdString();
        }
        EXPECT_TRUE(written() == before) << "a refused posting wrote files";
        prompts.script().clear();
    }

    closeProgram();
    EXPECT_EQ(bytesOf(hostFile()), found);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostFileTakenForNone, ::testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

class HostSaveOverNoHostFile : public HostFileTakenForNone {
protected:
    // The host started, its settings window showing its own invoice counter, 41, while a user
    // posts invoice 42 into the host file.
    void hostShowsItsCounterWhileAUserPostsInvoice42()
    {
        ASSERT_NO_FATAL_FAILURE(install(Mode::Host));
        start(0);
        ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        click(main().lblBalance);
        ASSERT_EQ(settings().InvoiceNumber->text(), "41");
        ASSERT_NO_FATAL_FAILURE(aUserPostsInvoice42());
        ASSERT_EQ(shared(), QStringList({"970", "42", "17"}));
    }

    // Another computer, a user of the host in a program folder of its own, posts invoice 42: a
    // transaction of 30 from the own company to Ana, numbered on from the host file's counter.
    void aUserPostsInvoice42()
    {
        const QString other = folder.filePath(QStringLiteral("user"));
        ASSERT_TRUE(postingtest::makeUserOf(other, share()));
        ProgramFolderScope scope(other);
        datafiles::SettingsStore user;
        takeFoldersForShares(user);
        (void)datafiles::LoadSettingsFile(user);
        const datafiles::TransactionHeader h = thirtyToAna();
        const QString path = transaction(QStringLiteral("42.QVT"));
        posting::TransactionPosting userPosting(user);
        const posting::TransactionResult result =
            userPosting.post({posting::SaveKind::SaveAs, h, path, postingtest::lineItemBytes(path)});
        ASSERT_EQ(result.outcome, posting::Outcome::Posted) << result.notice.text.toStdString();
    }
    // The shared balance, invoice counter and payment counter as the host file holds them.
    QStringList shared() const
    {
        const QStringList lines = valuesLines();
        return {lines.value(1, "<none>"), lines.value(2, "<none>"), lines.value(11, "<none>")};
    }
};

// A user posts invoice 42 while the host's settings window shows its own counter, 41; then the
// host file is found in one of the layouts. The host's settings save (Update Network) writes
// the shared balance and counters empty, never the host's own, which would number the next
// invoice 42 again; a file that is no host file is told, and kept, before it is written over.
// Found so again and read again by the pages of the settings window, the host enters the
// invoice counter; after another page and back, the save writes it as entered, the balance
// and the payment counter still empty.
TEST_P(HostSaveOverNoHostFile, WritesTheSharedValuesEmptyUntilTheyAreSetNeverItsOwn)
{
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(hostShowsItsCounterWhileAUserPostsInvoice42());
    const QByteArray found = laidOut(c.layout, valuesLines());
    const bool noHostFile = isNoHostFile(c.layout);

    writeBytes(hostFile(), found);
    prompts.script().clear();
    if (noHostFile)
        prompts->queueAnswer(Answer::OK);
    settings().CmdUpdateNetwork->click();
    ASSERT_EQ(prompts->texts().size(), noHostFile ? 1 : 0) << prompts->texts().join('|').toStdString();
    if (noHostFile) {
        EXPECT_TRUE(prompts->texts()[0].contains(QString::fromLatin1(c.told))) << prompts->texts()[0].toStdString();
        EXPECT_EQ(bytesOf(hostFile() + QStringLiteral(".damaged")), found);
    }
    EXPECT_EQ(shared(), QStringList({"", "", ""}));
    EXPECT_EQ(valuesLines().value(3), "Firma");

    writeBytes(hostFile(), found);
    prompts.script().clear();
    if (!noHostFile)
        prompts->queueAnswer(Answer::OK); // the host file cut short is told at its first reading
    settings().SSTab1->setCurrentIndex(1);
    settings().SSTab1->setCurrentIndex(0);
    EXPECT_EQ(settings().InvoiceNumber->placeholderText(), "damaged (\"\")");
    settings().InvoiceNumber->setFocus();
    QTest::keyClicks(settings().InvoiceNumber, QStringLiteral("42"));
    settings().SSTab1->setCurrentIndex(1);
    settings().SSTab1->setCurrentIndex(0);
    EXPECT_EQ(settings().InvoiceNumber->text(), "42");
    settings().CmdUpdateNetwork->click();
    EXPECT_EQ(prompts->texts().size(), noHostFile ? 0 : 1) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(shared(), QStringList({"", "42", ""}));
}

// The same with a host file another user of the share made larger than any host file (a sparse
// file takes no room): it is damaged, as a file that is no host file is. Choosing a page of the
// settings window reads it, tells it once and stays on the network; the host's settings save
// writes the shared balance and counters empty, never the host's own, and holds none of the
// file (it is not kept beside itself, which would mean reading it whole).
TEST_F(HostSaveOverNoHostFile, AHostFileLargerThanAnyIsTakenForNoneAndWrittenWithTheSharedValuesEmpty)
{
    ASSERT_NO_FATAL_FAILURE(hostShowsItsCounterWhileAUserPostsInvoice42());

    constexpr qint64 Huge = qint64(256) << 20;
    ASSERT_TRUE(QFile::resize(hostFile(), Huge));
    const QString tooLarge = platform::tooLargeSentence(hostFile(), Huge, datafiles::HostFileMaxBytes);
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    settings().SSTab1->setCurrentIndex(1);
    settings().SSTab1->setCurrentIndex(0);
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->texts()[0].contains(tooLarge)) << prompts->texts()[0].toStdString();
    EXPECT_TRUE(store().OptionHost.value());
    EXPECT_EQ(settings().InvoiceNumber->placeholderText(), "damaged (\"\")");

    settings().CmdUpdateNetwork->click();
    EXPECT_EQ(prompts->texts().size(), 1) << "told once: " << prompts->texts().join('|').toStdString();
    EXPECT_EQ(shared(), QStringList({"", "", ""}));
    EXPECT_EQ(valuesLines().value(3), "Firma");
    EXPECT_FALSE(QFile::exists(hostFile() + QStringLiteral(".damaged")));
}

std::vector<LayoutCase> onTheHost()
{
    std::vector<LayoutCase> cases;
    std::copy_if(std::begin(LayoutCases), std::end(LayoutCases), std::back_inserter(cases),
                 [](const LayoutCase& c) { return c.mode == Mode::Host; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostSaveOverNoHostFile, ::testing::ValuesIn(onTheHost()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
