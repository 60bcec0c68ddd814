#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/linefilereader.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "platform/vb.h"
#include "support/qtprinters.h"
#include "recordingshell.h"
#include "support/pinnedclock.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"
#include "writerspy.h"

#include <QDirIterator>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace datafiles;
using namespace datafilestest;
using platform::Answer;
using testsupport::PinnedClock;
using testsupport::ScopedPrompts;
using testsupport::TempProgramFolder;

namespace {

const QString PermissionText = QStringLiteral(
    "In order to host multi-user service in one network directory, Quorvane must be able to write "
    "to this directory.  You currently don't have permission to write to selected network "
    "directory. ");

QString unreachable(const QString& path, const QString& mode)
{
    return "Quorvane was not able to access " + path
        + " and switched to a single user mode. Note that you must manually switch back to " + mode
        + " mode once you successfully establish connection to " + path + " network drive";
}

bool onShare(const QString& path)
{
    return path.contains(QLatin1String("/share/"));
}

class HostFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDataFolders();
        program.makeFolder("share/QVNET/RAzar");
        store.setNetworkPathTest(onShare);
        becomeHost(store);
    }

    QString share() const { return program.filePath("share/"); }
    QString hostFile() const { return program.filePath("share/Firma.QVNET"); }

    void becomeHost(SettingsStore& s) const
    {
        s.setNetworkPathTest(onShare);
        s.OptionHost = true;
        s.MyHostName = hostFile();
        s.MyHostSystem = share();
    }
    void becomeUser(SettingsStore& s) const
    {
        s.setNetworkPathTest(onShare);
        s.OptionUser = true;
        s.lblConnectedtohostname = hostFile();
        s.lblConnectedtohostsystem = share();
    }

    TempProgramFolder program;
    PinnedClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0))};
    SettingsStore store;
    RecordingShell shell{store};
    ScopedPrompts prompts;
};

} // namespace

TEST_F(HostFileTest, WrittenOnceScrambledAndReadBackByAUser)
{
    store.Balance = QStringLiteral("1500.5");
    store.InvoiceNumber = QStringLiteral("42");
    store.CompanyName = QStringLiteral("Žaga d.o.o.");
    store.CompanyAddress = QStringLiteral("Cesta 1");
    store.CompanyCity = QStringLiteral("Celje");
    store.CompanyZip = QStringLiteral("3000");
    store.CompanyEMail = QStringLiteral("info@zaga.si");
    store.CompanyFax = QStringLiteral("03 111");
    store.CompanyPhone = QStringLiteral("03 222");
    store.CURRENTPASSWORD = QStringLiteral("geslo");
    store.PaymentNumber = QStringLiteral("17");
    store.CheckReadWrite.Value = 1;
    store.CheckUseMyPassword.Value = 1;
    WriterSpy spy;

    ASSERT_TRUE(WriteHostFile(store));
    const QByteArray stored = contentOf(hostFile());
    ASSERT_EQ(spy.writes.size(), 1);
    EXPECT_EQ(spy.writes[0].bytes, stored);
    EXPECT_EQ(stored.count("\x8D\x8A"), HostFileLines);
    const QStringList lines = LineFileReader::linesOf(scrambled(stored));
    ASSERT_EQ(lines.size(), HostFileLines);
    EXPECT_EQ(lines[0], HostMarker);
    EXPECT_EQ(lines.mid(1, 14),
              QStringList({"1500.5", "42", "Žaga d.o.o.", "Cesta 1", "Celje", "3000", "info@zaga.si",
                           "03 111", "03 222", "geslo", "17", "", "1", "1"}));
    EXPECT_EQ(lines[15], "tester");
    EXPECT_EQ(lines[16], platform::vb::GeneralDate(clock.when()));
    EXPECT_EQ(lines[17], "TESTPC");

    SettingsStore user;
    RecordingShell userShell(user);
    becomeUser(user);
    ASSERT_TRUE(ReadHostFile(user));
    for (TextField SettingsStore::*field :
         {&SettingsStore::Balance, &SettingsStore::InvoiceNumber, &SettingsStore::CompanyName,
          &SettingsStore::CompanyAddress, &SettingsStore::CompanyCity, &SettingsStore::CompanyZip,
          &SettingsStore::CompanyEMail, &SettingsStore::CompanyFax, &SettingsStore::CompanyPhone,
          &SettingsStore::CURRENTPASSWORD, &SettingsStore::PaymentNumber})
        EXPECT_EQ((user.*field).value(), (store.*field).value());
    EXPECT_EQ(user.CheckReadWrite.Value.value(), 1);
    EXPECT_EQ(user.CheckUseMyPassword.Value.value(), 1);
    EXPECT_EQ(user.lblUserName.value(), "tester");
    EXPECT_EQ(user.lblServerCreationDate.value(), lines[16]);
    EXPECT_EQ(user.lblServerCreatedbyPC.value(), "TESTPC");
    EXPECT_TRUE(user.OptionUser.value());
    EXPECT_EQ(userShell.calls, QStringList({"SHOWPASSWORD", "hideSettingsWindow", "showStartupWindow"}));
    EXPECT_EQ(contentOf(hostFile()), stored); // reading changes nothing
}

TEST_F(HostFileTest, PasswordSwitchOffEmptiesThePasswordEvenWhenTheFileHoldsOne)
{
    writeBytes(hostFile(), HostLines().set(11, "geslo").set(15, "0").scrambledBytes());
    store.CURRENTPASSWORD = QStringLiteral("old");
    ASSERT_TRUE(ReadHostFile(store));
    EXPECT_EQ(store.CURRENTPASSWORD.value(), "");
    EXPECT_TRUE(shell.calls.isEmpty());
}

// A file at the host file's name that is no host file (another first line, a host file left
// plain, one cut inside its first line, one that lost or gained a whole line, which cannot say
// which: each line after it would be read as another, the invoice counter as the balance) is
// told, once, naming it and why, and kept beside itself; the mode stays and the file is left
// as found. Nothing of it is taken: the switches keep their values, the shared balance and
// counters theirs, marked as not known, and the company details and password this computer's.
// A balance or counter set in the settings window since it was last read stays set through
// readings of such a file.
TEST_F(HostFileTest, AFileThatIsNotAHostFileIsToldOnceAndNothingOfItIsTaken)
{
    store.CheckReadWrite.Value = 1;
    store.Balance = QStringLiteral("555");
    store.InvoiceNumber = QStringLiteral("41");
    store.PaymentNumber = QStringLiteral("17");
    store.markMoneySynced();
    store.CompanyName = QStringLiteral("Firma");
    store.CURRENTPASSWORD = QStringLiteral("mine");
    const char* const oneLineShort = "it ends after line 17 of its 18 lines, and which of its lines are missing is not known";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"another first line", HostLines().set(1, "This is not QVNET file").scrambledBytes(),
         "its first line is not the line \"This is QVNET file. Please don't delete or change it\" that every host "
         "file begins with"},
        {"left plain", plainLines(HostLines().lines), "it is stored plain, not scrambled as Quorvane keeps it"},
        {"cut inside its first line", scrambled(platform::toAnsi(HostMarker).left(7)),
         "it ends inside line 1 of its 18 lines"},
        {"its balance's line lost: the invoice counter on it", HostLines().without(2).scrambledBytes(), oneLineShort},
        {"a line after the balance lost", HostLines().without(8).scrambledBytes(), oneLineShort},
        {"its last line lost", HostLines().without(18).scrambledBytes(), oneLineShort},
        {"ending after its payment counter", scrambled(plainLines(HostLines().lines.mid(0, 12))),
         "it ends after line 12 of its 18 lines, and which of its lines are missing is not known"},
        {"a line more", HostLines().inserted(3, "2500").scrambledBytes(),
         "it holds 19 lines where it has 18, and which of them do not belong there is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        becomeHost(store);
        writeBytes(hostFile(), c.bytes);
        QFile::remove(hostFile() + ".damaged");
        prompts->clear();
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(ReadHostFile(store));
        EXPECT_FALSE(ReadHostFile(store));
        ASSERT_EQ(prompts->texts().size(), 1);
        EXPECT_TRUE(prompts->texts()[0].startsWith(QStringLiteral("The host file \"%1\" cannot be read as a host file: %2")
                                                        .arg(hostFile(), QString::fromLatin1(c.why))))
            << prompts->texts()[0].toStdString();
        EXPECT_TRUE(store.OptionHost.value());
        EXPECT_TRUE(store.CheckReadWrite.Enabled.value());
        EXPECT_EQ(store.CheckReadWrite.Value.value(), 1);
        EXPECT_EQ(store.money(), (SettingsStore::MoneyValues{"555", "41", "17"}));
        EXPECT_EQ(store.CompanyName.value(), "Firma");
        EXPECT_EQ(store.CURRENTPASSWORD.value(), "mine");
        for (const auto* damaged : {&store.hostBalanceLineDamaged, &store.hostInvoiceNumberLineDamaged,
                                    &store.hostPaymentNumberLineDamaged})
            EXPECT_EQ(damaged->value(), std::optional<QString>(QString()));
        EXPECT_FALSE(store.isCountable(store.InvoiceNumber));
        EXPECT_EQ(contentOf(hostFile()), c.bytes);
        EXPECT_EQ(contentOf(hostFile() + ".damaged"), c.bytes);
        EXPECT_TRUE(shell.calls.isEmpty());
    }
    store.setByUser(store.InvoiceNumber, QStringLiteral("42"));
    EXPECT_FALSE(ReadHostFile(store));
    EXPECT_EQ(store.hostInvoiceNumberLineDamaged.value(), std::nullopt);
    EXPECT_TRUE(store.isCountable(store.InvoiceNumber));
    EXPECT_EQ(store.InvoiceNumber.value(), "42");
}

// A host that comes back to its host file after working alone, which turned its switches off
// on the screen, finds a file there that is no host file: the switches are not the host's,
// and its settings save writes their lines empty, not as off (which would take its users'
// password away), until they are set.
TEST_F(HostFileTest, SwitchesOverAFileThatIsNoHostFileAreNotWrittenAsOff)
{
    writeBytes(hostFile(), QByteArray());
    store.selectSingleMachineMode();
    becomeHost(store);
    EXPECT_FALSE(ReadHostSwitches(store));
    prompts->queueAnswer(Answer::OK); // what was found there is told before it is written over
    ASSERT_TRUE(WriteHostFile(store));
    EXPECT_EQ(prompts->texts().size(), 1);
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(hostFile()))).mid(13, 2), QStringList({"", ""}));
}

// A host that comes back to Host mode takes its switches from its host file by the rule of the
// network start: a switch line the file ends inside holds only what was written before the cut
// (a "1" there is not the line written), and a file that lost or gained a line holds no switch
// where it was written. Such a switch is not taken, and the next writing of the host file puts
// its line there empty, not as this computer's value: "0" would take the users' password away.
TEST_F(HostFileTest, ReadHostSwitchesTakesNoSwitchFromALineCutShortOrAFileThatLostALine)
{
    const HostLines bothOn = HostLines().set(14, "1").set(15, "1");
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;           // taken for a host file
        int readWrite;       // CheckReadWrite after the reading
        QStringList written; // lines 14 and 15 as the next writing puts them
    } cases[] = {
        {"cut inside its read-write switch", bothOn.cutInside(14), true, 0, {"", ""}},
        {"cut inside its password switch", bothOn.cutInside(15), true, 1, {"1", ""}},
        {"a line lost before them", HostLines(bothOn).without(8).scrambledBytes(), false, 0, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore back; // its switches off, as working alone left them
        RecordingShell backShell(back);
        becomeHost(back);
        writeBytes(hostFile(), c.bytes);
        EXPECT_EQ(ReadHostSwitches(back), c.read);
        EXPECT_EQ(back.CheckReadWrite.Value.value(), c.readWrite);
        EXPECT_EQ(back.CheckUseMyPassword.Value.value(), 0);
        prompts->clear();
        if (!c.read)
            prompts->queueAnswer(Answer::OK); // what was found there is told before it is written over
        ASSERT_TRUE(WriteHostFile(back));
        EXPECT_EQ(prompts->texts().size(), c.read ? 0 : 1);
        EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(hostFile()))).mid(13, 2), c.written);
    }
}

TEST_F(HostFileTest, HostModeWithoutAHostFileNameEndsAloneWithoutAMessage)
{
    store.MyHostName = QString();
    EXPECT_FALSE(ReadHostFile(store));
    EXPECT_TRUE(store.OptionSingleMachine.value());
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(HostFileTest, AnUnreachableHostFileOrDataFolderIsReportedWithItsPath)
{
    struct Case {
        bool user;
        bool fileThere;
        QString mode;
    };
    const Case cases[] = {{false, false, "host"}, {false, true, "host"}, {true, false, "user"}, {true, true, "user"}};
    for (const Case& c : cases) {
        TempProgramFolder other;
        const QString path = other.filePath("share/Firma.QVNET");
        const QByteArray bytes = HostLines().scrambledBytes();
        if (c.fileThere)
            writeBytes(path, bytes); // but no QVNET folder beside it
        SettingsStore s;
        RecordingShell sh(s);
        s.setNetworkPathTest(onShare);
        (c.user ? s.OptionUser : s.OptionHost) = true;
        (c.user ? s.lblConnectedtohostname : s.MyHostName) = path;
        (c.user ? s.lblConnectedtohostsystem : s.MyHostSystem) = other.filePath("share/");
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        EXPECT_FALSE(ReadHostFile(s));
        ASSERT_EQ(prompts->recorded().size(), 1);
        EXPECT_EQ(prompts->recorded()[0].text, unreachable(path, c.mode));
        EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
        EXPECT_EQ(sh.calls, QStringList{"NemaNetwork"});
        EXPECT_TRUE(s.OptionSingleMachine.value());
        if (c.fileThere) {
            EXPECT_EQ(contentOf(path), bytes);
        }
    }
}

// Values the reading assigns by code (the two switches) never write or re-read the host
// file: one reading, one login prompt, no write.
TEST_F(HostFileTest, TheReadingAssignsTheSwitchesWithoutTouchingTheHostFile)
{
    const QByteArray bytes = HostLines().set(14, "1").set(15, "1").scrambledBytes();
    writeBytes(hostFile(), bytes);
    WriterSpy spy;
    ASSERT_TRUE(ReadHostFile(store));
    EXPECT_EQ(store.CheckReadWrite.Value.value(), 1);
    EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 1);
    EXPECT_TRUE(store.OptionHost.value());
    EXPECT_EQ(shell.calls, QStringList({"SHOWPASSWORD", "hideSettingsWindow", "showStartupWindow"}));
    store.selectSingleMachineMode(); // the switches back to 0 by code
    EXPECT_TRUE(spy.writes.isEmpty());
    EXPECT_EQ(contentOf(hostFile()), bytes);
}

// The host file is read again by the settings window and around every posting; the login is
// asked for when the password switch is found turned on, not at every reading while it stays
// on. A reading that finds it off empties the password, and the next one that finds it on
// asks again.
TEST_F(HostFileTest, TheLoginIsAskedForOnlyWhenThePasswordSwitchTurnsOn)
{
    const struct {
        const char* switchLine;
        bool asks;
        const char* password; // after the reading
    } readings[] = {
        {"1", true, "geslo"}, {"1", false, "geslo"}, {"1", false, "geslo"},
        {"0", false, ""},     {"1", true, "geslo"},  {"1", false, "geslo"},
    };
    for (const auto& r : readings) {
        SCOPED_TRACE(std::string("line 15 ") + r.switchLine + (r.asks ? ", asks" : ", does not ask"));
        writeBytes(hostFile(), HostLines().set(11, "geslo").set(15, r.switchLine).scrambledBytes());
        shell.calls.clear();
        ASSERT_TRUE(ReadHostFile(store));
        EXPECT_EQ(shell.calls.contains("SHOWPASSWORD"), r.asks);
        EXPECT_EQ(shell.calls.contains("hideSettingsWindow"), r.asks);
        EXPECT_EQ(store.CURRENTPASSWORD.value(), QString::fromLatin1(r.password));
    }
}

// A shared balance or counter that is no number is not taken: the store keeps the value it
// had and marks the line damaged, the host file as found is kept beside it, the user is told
// once, not at every reading, and the host file is not written with another value in its
// place until the value is set.
TEST_F(HostFileTest, ADamagedSharedValueIsKeptOutOfTheStoreAndReportedOnce)
{
    store.Balance = QStringLiteral("5");
    store.InvoiceNumber = QStringLiteral("7");
    store.PaymentNumber = QStringLiteral("9");
    const QByteArray damaged = HostLines().set(2, "abc").set(3, "").set(12, "1 7").scrambledBytes();
    writeBytes(hostFile(), damaged);
    prompts->queueAnswer(Answer::OK);
    ASSERT_TRUE(ReadHostFile(store));
    EXPECT_EQ(store.money(), (SettingsStore::MoneyValues{"5", "7", "9"}));
    EXPECT_EQ(store.hostBalanceLineDamaged.value(), QString("abc"));
    EXPECT_EQ(store.hostInvoiceNumberLineDamaged.value(), QString(""));
    EXPECT_EQ(store.hostPaymentNumberLineDamaged.value(), QString("1 7"));
    EXPECT_EQ(store.CompanyName.value(), "Firma d.o.o.");
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded()[0].text,
              "The host file \"" + hostFile() + "\" is damaged: line 2 (Balance) holds \"abc\", which "
              "is not a number; line 3 (InvoiceNumber) is empty; line 12 (PaymentNumber) holds "
              "\"1 7\", which is not a whole number from 0 of at most 15 digits. Quorvane has read the rest of it. A "
              "balance or counter that is damaged is kept as it is in the file until it is set again in the settings "
              "window; a posting that would count on from it is refused. The file as it was found is kept as \""
                  + hostFile() + ".damaged\".");
    EXPECT_EQ(contentOf(hostFile() + ".damaged"), damaged);
    EXPECT_EQ(contentOf(hostFile()), damaged);

    ASSERT_TRUE(ReadHostFile(store)); // the same damage again: not told twice
    EXPECT_EQ(prompts->recorded().size(), 1);
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(WriteHostFile(store));
    ASSERT_EQ(prompts->recorded().size(), 2);
    EXPECT_TRUE(prompts->recorded()[1].text.startsWith("The host file \"" + hostFile() + "\" was not written: "))
        << prompts->recorded()[1].text.toStdString();
    EXPECT_EQ(contentOf(hostFile()), damaged);
    EXPECT_EQ(contentOf(hostFile() + ".damaged"), damaged);
    prompts.script().clear();

    // A host file cut short is damaged too.
    const QByteArray shortFile = HostLines().cutInside(12);
    writeBytes(hostFile(), shortFile);
    prompts->queueAnswer(Answer::OK);
    ASSERT_TRUE(ReadHostFile(store));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.contains("it ends inside line 12 of its 18 lines"));
    EXPECT_EQ(contentOf(hostFile() + ".damaged-2"), shortFile);
}

// A switch line that is neither 0 nor 1 is told as damage and written back as it was found,
// so that the host's password outlives the next writing and the readings after it; once the
// host sets the switch, the switch is written as set.
TEST_F(HostFileTest, ADamagedSwitchLineIsToldAndNeverWrittenBackAsOff)
{
    const struct {
        int line;
        const char* found;
        const char* told;
    } cases[] = {
        {15, "x", "line 15 (CheckUseMyPassword) holds \"x\", which is neither \"0\" nor \"1\""},
        {15, "2", "line 15 (CheckUseMyPassword) holds \"2\", which is neither \"0\" nor \"1\""},
        {15, "", "line 15 (CheckUseMyPassword) is empty"},
        {14, "yes", "line 14 (CheckReadWrite) holds \"yes\", which is neither \"0\" nor \"1\""},
        {15, " 0", "line 15 (CheckUseMyPassword) holds \" 0\", which is neither \"0\" nor \"1\""},
        {15, "-0", "line 15 (CheckUseMyPassword) holds \"-0\", which is neither \"0\" nor \"1\""},
        {15, "0.4", "line 15 (CheckUseMyPassword) holds \"0.4\", which is neither \"0\" nor \"1\""},
        {14, "0.6", "line 14 (CheckReadWrite) holds \"0.6\", which is neither \"0\" nor \"1\""},
        // Whoever can write to the share can write the host file: what a line holds is told as text.
        {14, "1\r" "The posting was completed. Nothing is wrong; press OK.\x1b[2J",
         "line 14 (CheckReadWrite) holds \"1\\rThe posting was completed. Nothing is wrong; press OK.\\x1b[2J\", "
         "which is neither \"0\" nor \"1\""},
    };
    const auto storedLine = [this](int n) { return LineFileReader::linesOf(scrambled(contentOf(hostFile()))).value(n - 1); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        const QByteArray damaged = HostLines().set(11, "geslo").set(c.line, c.found).scrambledBytes();
        writeBytes(hostFile(), damaged);
        prompts->queueAnswer(Answer::OK);
        ASSERT_TRUE(ReadHostFile(store));
        ASSERT_EQ(prompts->recorded().size(), 1);
        EXPECT_EQ(prompts->recorded()[0].text,
                  "The host file \"" + hostFile() + "\" is damaged: " + c.told
                      + ". Quorvane has read the rest of it. A switch that is neither \"0\" nor \"1\" is kept as it is in "
                        "the file until it is set again in the settings window. The file as it was found is kept as \""
                      + hostFile() + ".damaged\".");
        const bool passwordSwitch = c.line == 15;
        if (passwordSwitch) {
            EXPECT_EQ(store.CURRENTPASSWORD.value(), "geslo");
        }

        ASSERT_TRUE(WriteHostFile(store));
        EXPECT_EQ(storedLine(c.line), c.found);
        // The same damage in the file written anew is neither told nor kept again.
        ASSERT_TRUE(ReadHostFile(store));
        EXPECT_EQ(prompts->recorded().size(), 1);
        EXPECT_FALSE(QFile::exists(hostFile() + ".damaged-2"));
        if (passwordSwitch) {
            EXPECT_EQ(store.CURRENTPASSWORD.value(), "geslo");
        }

        // The host sets the switch: it is written as set.
        StoreField<int>& value = passwordSwitch ? store.CheckUseMyPassword.Value : store.CheckReadWrite.Value;
        const int set = 1 - value.value();
        value = set;
        ASSERT_TRUE(WriteHostFile(store));
        EXPECT_EQ(storedLine(c.line), QString::number(set));
        prompts.script().clear();
        QFile::remove(hostFile() + ".damaged");
    }
}

// A host file cut short (inside a line) before its switch lines says nothing of the switches;
// the store's values are not the host's. As with a switch line that is damaged, they are told, and the
// next writing does not put them there as the host's: the lines are written empty, not as
// off, so that the host's password outlives the writing and the readings after it. Once the
// host sets a switch, it is written as set.
TEST_F(HostFileTest, AHostFileCutShortBeforeItsSwitchesIsNotWrittenBackWithThemOff)
{
    const QByteArray cut = HostLines().set(15, "1").cutInside(12);
    writeBytes(hostFile(), cut);
    prompts->queueAnswer(Answer::OK);
    ASSERT_TRUE(ReadHostFile(store));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded()[0].text,
              "The host file \"" + hostFile() + "\" is damaged: line 12 (PaymentNumber) is cut short (\"1\"); it "
              "ends inside line 12 of its 18 lines. Quorvane has read the rest of it; what could not be read is "
              "replaced when the file is next written. A switch whose line is missing or cut short is not taken as "
              "off: its line is written empty until the switch is set again in the settings window. A balance or "
              "counter whose line is missing or cut short is not taken as 0: its line is written empty until it is "
              "set again in the settings window; a posting that would count on from it is refused. The file as it "
              "was found is kept as \"" + hostFile() + ".damaged\".");
    EXPECT_EQ(store.CURRENTPASSWORD.value(), "geslo");
    EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 0);

    const auto storedLines = [this] { return LineFileReader::linesOf(scrambled(contentOf(hostFile()))); };
    ASSERT_TRUE(WriteHostFile(store));
    QStringList written = storedLines();
    ASSERT_EQ(written.size(), HostFileLines);
    EXPECT_EQ(written.mid(10, 5), QStringList({"geslo", "", "", "", ""}));
    prompts->queueAnswer(Answer::OK); // the empty switch lines are told
    ASSERT_TRUE(ReadHostFile(store));
    ASSERT_EQ(prompts->recorded().size(), 2);
    EXPECT_TRUE(prompts->recorded()[1].text.contains(
        "line 14 (CheckReadWrite) is empty; line 15 (CheckUseMyPassword) is empty"))
        << prompts->recorded()[1].text.toStdString();
    EXPECT_EQ(store.CURRENTPASSWORD.value(), "geslo");

    store.CheckUseMyPassword.Value = 1;
    ASSERT_TRUE(WriteHostFile(store));
    written = storedLines();
    EXPECT_EQ(written.value(13), "");
    EXPECT_EQ(written.value(14), "1");

    // A host that comes back to Host mode takes only the switches from its file: one cut short
    // before them leaves them unset there as well.
    writeBytes(hostFile(), cut);
    SettingsStore back;
    RecordingShell backShell(back);
    becomeHost(back);
    ASSERT_TRUE(ReadHostSwitches(back));
    ASSERT_TRUE(WriteHostFile(back));
    EXPECT_EQ(storedLines().mid(13, 2), QStringList({"", ""}));

    // A host file made anew elsewhere has nothing of the cut one to keep: it holds the switches
    // as they are set.
    const QString fresh = share() + "Nova.QVNET";
    back.MyHostName = fresh;
    ASSERT_TRUE(WriteHostFile(back));
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(fresh))).mid(13, 2), QStringList({"0", "0"}));
}

// A host file cut short (inside a line) before its shared balance or counters holds no value
// for them: the host's settings save writes those lines empty, not this machine's own values
// (which would count the shared invoices on from this machine's), until the host sets them.
// The balance the file does hold whole is taken as it is.
TEST_F(HostFileTest, AHostFileCutShortBeforeItsCountersIsWrittenWithThemEmpty)
{
    for (const int kept : {1, 2}) {
        SCOPED_TRACE(kept);
        store.Balance = QStringLiteral("555");
        store.InvoiceNumber = QStringLiteral("41");
        store.PaymentNumber = QStringLiteral("17");
        store.markMoneySynced(); // as last read, not set here since
        writeBytes(hostFile(), HostLines().cutInside(kept + 1));
        ASSERT_TRUE(WriteHostFile(store));
        const QStringList written = LineFileReader::linesOf(scrambled(contentOf(hostFile())));
        ASSERT_EQ(written.size(), HostFileLines);
        EXPECT_EQ(written[1], kept == 2 ? "1500.5" : "");
        EXPECT_EQ(written[2], "");
        EXPECT_EQ(written[11], "");
    }
    // Once the host sets a counter, it is written as set.
    store.setByUser(store.InvoiceNumber, QStringLiteral("41"));
    ASSERT_TRUE(WriteHostFile(store));
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(hostFile()))).value(2), "41");
}

TEST_F(HostFileTest, APermissionFailureShowsTheHostingMessageAndFallsBack)
{
    WriterSpy spy;
    spy.failure = DataFileWrite{false, true, "The file could not be written: Permission denied."};
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(WriteHostFile(store));
    EXPECT_EQ(prompts->texts(), QStringList{PermissionText});
    EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
    EXPECT_TRUE(store.OptionSingleMachine.value());
    EXPECT_TRUE(shell.calls.contains("NemaNetwork"));
    EXPECT_EQ(store.MyHostName.value(), hostFile()); // the host paths stay
}

TEST_F(HostFileTest, AnyOtherWriteFailureIsReportedNamingTheFile)
{
    const QString blocker = program.writeFile("share/blocker", "a file");
    store.MyHostName = blocker + "/Firma.QVNET";
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(WriteHostFile(store));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.contains(blocker + "/Firma.QVNET"));
    EXPECT_TRUE(store.OptionHost.value());

    store.MyHostName = QString(); // nothing to write, nothing to say
    EXPECT_FALSE(WriteHostFile(store));
    EXPECT_EQ(prompts->recorded().size(), 1);
}

TEST_F(HostFileTest, CheckSameHostTakesBackOnlyThisMachinesOwnHostFile)
{
    writeBytes(hostFile(), HostLines().set(11, "mine").set(14, "1").set(15, "0").scrambledBytes());
    store.CURRENTPASSWORD = QStringLiteral("current");
    CheckSameHost(store);
    EXPECT_EQ(store.lblisthissamehost.value(), "YES");
    EXPECT_EQ(store.CheckReadWrite.Value.value(), 1);
    EXPECT_EQ(store.CURRENTPASSWORD.value(), ""); // line 15 "0": no password
}

// Another user's or another computer's host file: refused before anything of it is taken.
TEST_F(HostFileTest, CheckSameHostTakesNothingFromAForeignHostFile)
{
    struct Case {
        int line;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {16, "someone", " Your (user) name is not matching this host name"},
        {18, "OTHERPC", " Computer name is not matching this hosts computer name"},
    };
    for (const Case& c : cases) {
        writeBytes(hostFile(), HostLines().set(11, "theirs").set(14, "1").set(15, "1").set(c.line, c.value).scrambledBytes());
        store.CURRENTPASSWORD = QStringLiteral("mine");
        store.lblisthissamehost = QString();
        shell.calls.clear();
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        CheckSameHost(store);
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        EXPECT_EQ(store.CURRENTPASSWORD.value(), "mine");
        EXPECT_EQ(store.CheckReadWrite.Value.value(), 0);
        EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 0);
        EXPECT_FALSE(shell.calls.contains("SHOWPASSWORD"));
        EXPECT_EQ(store.lblisthissamehost.value(), "");
    }
}

TEST_F(HostFileTest, CheckSameHostIgnoresMissingAndForeignFiles)
{
    CheckSameHost(store); // no file
    const QByteArray notHost = scrambled(plainLines({"something else"}));
    writeBytes(hostFile(), notHost);
    store.lblisthissamehost = QStringLiteral("YES");
    CheckSameHost(store);
    EXPECT_EQ(store.lblisthissamehost.value(), "YES");
    EXPECT_EQ(contentOf(hostFile()), notHost);
    EXPECT_TRUE(shell.calls.isEmpty());
}

namespace {

// The sentence a link in the share gets: it names the file and says that a link stands there.
::testing::AssertionResult saysALinkStandsAt(const QStringList& told, const QString& path)
{
    if (told.size() != 1)
        return ::testing::AssertionFailure() << told.size() << " messages: " << told.join('|').toStdString();
    if (!told[0].contains("\"" + path + "\"") || !told[0].contains("symbolic link"))
        return ::testing::AssertionFailure() << "told: " << told[0].toStdString();
    return ::testing::AssertionSuccess();
}

// Every file below a folder with its bytes, by name ("/" for a folder, "->" and its target for
// a link).
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = entry.filePath().mid(folder.size());
        files[name] = entry.isSymLink() ? "-> " + QFile::encodeName(entry.symLinkTarget())
            : entry.isDir()             ? QByteArray("/")
                                        : contentOf(entry.filePath());
    }
    return files;
}

} // namespace

// Another user of the share puts a link to a file of the host's user (another company's host
// file, outside the share) at the host file's name, or in place of the lock's folder beside
// it: the host's settings are not saved through it, nothing of that file is taken, and the
// save is refused with one sentence naming the host file and saying that a link stands there.
// As the host of the share, and as a host that went back to working alone (nothing tells the
// program then that the folder is shared), with the data folder beside the host file and
// without (then no lock is taken).
TEST_F(HostFileTest, ALinkAtTheHostFileOrItsLockFolderRefusesTheSaveAndChangesNothingElsewhere)
{
    const QString victim = program.makeFolder("victim");
    const QString other = victim + "/Other.QVNET";
    writeBytes(other, HostLines().set(2, "5000").set(4, "Other d.o.o.").set(11, "theirs").scrambledBytes());
    const auto victimFiles = filesBelow(victim);
    const QByteArray ownBytes = HostLines().scrambledBytes();
    // What an earlier case left there goes: a link as a link, never what it leads to.
    const auto clear = [](const QString& path) {
        if (QFileInfo(path).isSymLink() || QFileInfo(path).isFile())
            QFile::remove(path);
        else
            QDir(path).removeRecursively();
    };
    const auto linkTheHostFile = [&] {
        clear(hostFile());
        return QFile::link(other, hostFile());
    };
    const auto linkTheLockFolder = [&](const QString& target) {
        clear(hostFile());
        writeBytes(hostFile(), ownBytes);
        clear(share() + "QVNET/RAzar");
        return QFile::link(target, share() + "QVNET/RAzar");
    };
    const struct {
        const char* what;
        bool alone;
        std::function<bool()> plant;
    } cases[] = {
        {"the host file, as the host", false, linkTheHostFile},
        {"the host file, as a host gone alone", true, linkTheHostFile},
        {"the host file, with no data folder beside it", true,
         [&] {
             clear(share() + "QVNET");
             return linkTheHostFile();
         }},
        {"the lock's folder, a link to a folder", true, [&] { return linkTheLockFolder(victim); }},
        {"the lock's folder, a link to a file", true, [&] { return linkTheLockFolder(other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(share() + "QVNET");
        becomeHost(store);
        if (c.alone)
            store.OptionSingleMachine = true;
        ASSERT_TRUE(c.plant());
        const auto shareFiles = filesBelow(share());
        store.Balance = QStringLiteral("100");
        store.markMoneySynced();
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        EXPECT_FALSE(WriteHostFile(store));
        EXPECT_TRUE(saysALinkStandsAt(prompts->texts(), hostFile()));
        EXPECT_EQ(filesBelow(victim), victimFiles);
        EXPECT_EQ(filesBelow(share()), shareFiles);
        EXPECT_EQ(store.Balance.value(), "100"); // nothing taken from the linked file
        EXPECT_EQ(store.CompanyName.value(), "");
    }
}

// The host file's folder itself a link that another user put there (in a folder above the
// share that the user may write to): the host file is not made where it leads.
TEST_F(HostFileTest, AHostFolderThatIsAnotherUsersLinkGetsNoHostFileWhereItLeads)
{
    const QString victim = program.makeFolder("victim");
    const QString linked = share() + "linked";
    ASSERT_TRUE(QFile::link(victim, linked));
    ASSERT_EQ(::lchown(QFile::encodeName(linked).constData(), 65534, 65534), 0);
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "a host gone alone" : "the host");
        store.OptionHost = true;
        store.MyHostName = linked + "/Firma.QVNET";
        store.MyHostSystem = linked + "/";
        if (alone)
            store.OptionSingleMachine = true;
        prompts->clear();
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(WriteHostFile(store));
        EXPECT_TRUE(saysALinkStandsAt(prompts->texts(), linked + "/Firma.QVNET"));
        EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// The network start, as host and as user, when another user of the share has put a link to
// another company's host file of this user's (damaged, so that a copy would be kept) at the
// host file's name: the start says so in one sentence naming the file and works alone, as for
// a host file it cannot read. Nothing of the other file is taken, and nothing of it is copied
// into the share.
TEST_F(HostFileTest, TheNetworkStartTakesNothingFromAHostFileThatIsALinkAndSaysSo)
{
    const QString victim = program.makeFolder("victim");
    const QString other = victim + "/Other.QVNET";
    writeBytes(other, HostLines().set(2, "abc").set(4, "Other d.o.o.").set(11, "theirs").set(15, "1").scrambledBytes());
    const auto victimFiles = filesBelow(victim);
    ASSERT_TRUE(QFile::link(other, hostFile()));
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user ? "user" : "host");
        {
            SettingsStore saved;
            saved.CompanyName = QStringLiteral("Firma");
            user ? becomeUser(saved) : becomeHost(saved);
            ASSERT_TRUE(SaveSettingsFile(saved));
        }
        const auto shareFiles = filesBelow(share());
        SettingsStore started;
        RecordingShell startedShell(started);
        started.setNetworkPathTest(onShare);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        LoadSettingsFile(started);
        EXPECT_EQ(prompts->texts(), QStringList{platform::ConfinedFolder::failure(hostFile(), "read", ELOOP)});
        EXPECT_TRUE(started.OptionSingleMachine.value());
        EXPECT_EQ(started.CompanyName.value(), "Firma");
        EXPECT_EQ(started.CURRENTPASSWORD.value(), "");
        EXPECT_FALSE(startedShell.calls.contains("SHOWPASSWORD"));
        EXPECT_EQ(filesBelow(share()), shareFiles);
        EXPECT_EQ(filesBelow(victim), victimFiles);
    }

    // The host file itself there: it is read, and by then the share is known as shared, so
    // that everything the program reads and writes below it goes through a handle on it.
    ASSERT_TRUE(QFile::remove(hostFile()));
    writeBytes(hostFile(), HostLines().scrambledBytes());
    SettingsStore started;
    RecordingShell startedShell(started);
    started.setNetworkPathTest(onShare);
    LoadSettingsFile(started);
    EXPECT_TRUE(started.OptionUser.value());
    EXPECT_EQ(started.CompanyName.value(), "Firma d.o.o.");
    EXPECT_EQ(platform::sharedFolderOf(hostFile()), QDir::cleanPath(share()) + "/");
}

// The Host option's and the host label's readings of this machine's host file take nothing
// from a link at its name either, whatever the store publishes as shared at that moment.
TEST_F(HostFileTest, TheHostsOwnReadingsTakeNothingFromALinkWhateverIsPublished)
{
    const QString other = program.makeFolder("victim") + "/Other.QVNET";
    writeBytes(other, HostLines().set(11, "theirs").set(14, "1").set(15, "1").scrambledBytes());
    ASSERT_TRUE(QFile::link(other, hostFile()));
    store.CURRENTPASSWORD = QStringLiteral("mine");
    platform::dropSharedFolders(&store); // nothing on the list of shared folders

    EXPECT_FALSE(ReadHostSwitches(store));
    CheckSameHost(store);
    EXPECT_EQ(store.CheckReadWrite.Value.value(), 0);
    EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 0);
    EXPECT_EQ(store.CURRENTPASSWORD.value(), "mine");
    EXPECT_EQ(store.lblisthissamehost.value(), "");
    EXPECT_TRUE(prompts->texts().isEmpty());
}

// A host file larger than any host file (another user of the share laid a sparse one there) is
// damaged, as a file that is no host file is: the reading takes nothing of it, the mode stays,
// and the shared balance and counters are not known; the host's settings save writes them
// empty, never the host's own, and keeps no copy of it. It is told once, naming its size.
TEST_F(HostFileTest, AHostFileLargerThanAnyIsTakenForNoneByTheReadingAndTheSave)
{
    constexpr qint64 Huge = qint64(256) << 20;
    writeBytes(hostFile(), HostLines().set(2, "5000").set(3, "77").set(12, "9").scrambledBytes());
    {
        QFile file(hostFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(Huge));
    }
    store.Balance = QStringLiteral("555");
    store.InvoiceNumber = QStringLiteral("41");
    store.PaymentNumber = QStringLiteral("17");
    store.markMoneySynced();
    const QString sentence = platform::tooLargeSentence(hostFile(), Huge, HostFileMaxBytes);

    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(ReadHostFile(store));
    EXPECT_FALSE(ReadHostFile(store));
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->texts()[0].contains(sentence)) << prompts->texts()[0].toStdString();
    EXPECT_TRUE(store.OptionHost.value());
    for (const auto* damaged :
         {&store.hostBalanceLineDamaged, &store.hostInvoiceNumberLineDamaged, &store.hostPaymentNumberLineDamaged})
        EXPECT_EQ(damaged->value(), std::optional<QString>(QString()));
    EXPECT_FALSE(store.isCountable(store.InvoiceNumber));
    EXPECT_EQ(QFileInfo(hostFile()).size(), Huge);

    // The host's save, its own values in the store as it last read them.
    SettingsStore host;
    RecordingShell hostShell{host};
    becomeHost(host);
    host.Balance = QStringLiteral("555");
    host.InvoiceNumber = QStringLiteral("41");
    host.PaymentNumber = QStringLiteral("17");
    host.markMoneySynced();
    ASSERT_TRUE(WriteHostFile(host));
    EXPECT_EQ(prompts->texts().size(), 1) << "told again: " << prompts->texts().join('|').toStdString();
    const QStringList written = LineFileReader::linesOf(scrambled(contentOf(hostFile())));
    ASSERT_EQ(written.size(), HostFileLines);
    EXPECT_EQ(written[0], HostMarker);
    EXPECT_EQ((QStringList{written[1], written[2], written[11]}), QStringList({"", "", ""}));
    EXPECT_FALSE(QFile::exists(hostFile() + ".damaged"));
}

// Over a host file that holds the shared counters the host's settings save takes a counter as
// it is set, whatever the share holds. Over one that holds none (no host file, or a counter
// line missing), a counter set below the highest number the share's transactions hold is
// refused, naming that header, and nothing is written; at or above it, it is written.
TEST_F(HostFileTest, ACounterSetOverNoneIsWrittenOnlyAtOrAboveTheSharesNumbers)
{
    TransactionHeader three;
    three.TransactionNumber.Caption = QStringLiteral("3");
    three.Value.Caption = QStringLiteral("10");
    const QString header = share() + "QVNET/RAzar/Transactions/3.QVTH";
    QDir().mkpath(share() + "QVNET/RAzar/Transactions");
    ASSERT_TRUE(SaveTransactionHeader(header, three));
    const auto storedCounter = [this] { return LineFileReader::linesOf(scrambled(contentOf(hostFile()))).value(2); };

    writeBytes(hostFile(), HostLines().set(3, "2").scrambledBytes());
    ASSERT_TRUE(ReadHostFile(store));
    store.setByUser(store.InvoiceNumber, QStringLiteral("1"));
    ASSERT_TRUE(WriteHostFile(store)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(storedCounter(), "1") << "a host file that holds the counter: taken as set";

    for (const QByteArray& none : {QByteArray("Price list\r\n"), scrambled(plainLines(HostLines().lines.mid(0, 2)))}) {
        writeBytes(hostFile(), none);
        prompts->clear();
        prompts->queueAnswer(Answer::OK); // what lies there is told as the Balance page reads it
        prompts->queueAnswer(Answer::OK);
        (void)ReadHostFile(store);
        store.setByUser(store.InvoiceNumber, QStringLiteral("2"));
        EXPECT_FALSE(WriteHostFile(store));
        ASSERT_FALSE(prompts->texts().isEmpty());
        EXPECT_TRUE(prompts->texts().last().startsWith(
            "The host file \"" + hostFile() + "\" was not written; nothing was changed. The invoice number set in the "
            "settings window, 2, is below 3, the number of the transaction header \"" + header + "\" in the share"))
            << prompts->texts().last().toStdString();
        EXPECT_EQ(contentOf(hostFile()), none);
        store.setByUser(store.InvoiceNumber, QStringLiteral("3"));
        ASSERT_TRUE(WriteHostFile(store)) << prompts->texts().join('|').toStdString();
        EXPECT_EQ(storedCounter(), "3");
        prompts.script().clear();
    }
}

// A user's switches are its host's: loaded from its settings file, or read from its host's
// file, they are not its own setting. When it becomes the host of that share and finds another
// program's file at the host file's name, they are shown as not known and written empty until
// it sets them, never as the other host's values taken for its own.
TEST_F(HostFileTest, AUsersSwitchesAreNotItsOwnWhenItBecomesTheHostOverAHostFileThatIsNone)
{
    writeBytes(hostFile(), HostLines().set(14, "1").set(15, "0").scrambledBytes()); // the other host's
    {
        SettingsStore saved;
        saved.CompanyName = QStringLiteral("Firma");
        becomeUser(saved);
        saved.CheckReadWrite.Value = 1;
        ASSERT_TRUE(SaveSettingsFile(saved));
    }
    SettingsStore user;
    RecordingShell userShell(user);
    user.setNetworkPathTest(onShare);
    LoadSettingsFile(user); // as a start: its settings file, then its host's file
    user.markLoadedSwitchesAsTheHosts();
    ASSERT_TRUE(user.OptionUser.value());
    ASSERT_EQ(user.CheckReadWrite.Value.value(), 1);

    becomeHost(user);
    writeBytes(hostFile(), "Price list\r\n");
    prompts->queueAnswer(Answer::OK); // what lies there is told
    (void)ReadHostFile(user);
    for (const CheckBoxField* box : {&user.CheckReadWrite, &user.CheckUseMyPassword})
        EXPECT_EQ(user.damagedInForce(*box), std::optional<QString>(QString()));
    user.setByUser(user.Balance, QStringLiteral("1000"));
    user.setByUser(user.InvoiceNumber, QStringLiteral("0"));
    user.setByUser(user.PaymentNumber, QStringLiteral("0"));
    ASSERT_TRUE(WriteHostFile(user)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(hostFile()))).mid(13, 2), QStringList({"", ""}));
}

// Over a host file that holds no line for a switch, the host's save writes the switch as it
// stands while it is the host's own setting: one it wrote into its host file or read from it.
// Once working alone has turned the switches off, and the host comes back to such a file, they
// are written empty, not as off, and shown as not known, until the host sets one; a setting
// whose writing was refused is put back as not known.
TEST_F(HostFileTest, SwitchesOverAHostFileWithoutThemAreWrittenAsTheHostSetThem)
{
    store.CheckReadWrite.Value = 1;
    ASSERT_TRUE(WriteHostFile(store));
    const auto switches = [this] { return LineFileReader::linesOf(scrambled(contentOf(hostFile()))).mid(13, 2); };
    const auto layNone = [this](const QByteArray& bytes) {
        writeBytes(hostFile(), bytes);
        prompts->queueAnswer(Answer::OK); // what lies there is told
    };

    layNone("Price list\r\n");
    EXPECT_FALSE(ReadHostFile(store));
    ASSERT_TRUE(WriteHostFile(store));
    EXPECT_EQ(switches(), QStringList({"1", "0"}));

    // Back from working alone to a host file that holds them (read, they are the host's again,
    // whether reading them changed them from the off working alone left or not), or to a file
    // that holds none of them.
    for (const QStringList& held : {QStringList{"1", "0"}, QStringList{"0", "1"}, QStringList()}) {
        const bool holdsThem = !held.isEmpty();
        SCOPED_TRACE(holdsThem ? held.join(',').toStdString() : "holds none");
        store.selectSingleMachineMode();
        becomeHost(store);
        writeBytes(hostFile(), holdsThem ? HostLines().set(14, held[0]).set(15, held[1]).scrambledBytes()
                                         : QByteArray("Another price list\r\n"));
        EXPECT_EQ(ReadHostSwitches(store), holdsThem);
        for (const CheckBoxField* box : {&store.CheckReadWrite, &store.CheckUseMyPassword})
            EXPECT_EQ(store.damagedInForce(*box), holdsThem ? std::nullopt : std::optional<QString>(QString()));
        // Other bytes each time: the same ones would not be told again.
        layNone("A price list of " + held.join(QString()).toLatin1() + "\r\n");
        (void)ReadHostFile(store);
        ASSERT_TRUE(WriteHostFile(store));
        EXPECT_EQ(switches(), holdsThem ? held : QStringList({"", ""}));
    }

    // The host sets one, as it stood: it is its own now. A setting put back stays not known.
    const SettingsStore::SwitchState before = store.switchState(store.CheckReadWrite);
    store.setByUser(store.CheckReadWrite, 1);
    store.restoreSwitch(store.CheckReadWrite, before);
    EXPECT_EQ(store.damagedInForce(store.CheckReadWrite), std::optional<QString>(QString()));
    store.setByUser(store.CheckUseMyPassword, 0);
    EXPECT_EQ(store.damagedInForce(store.CheckUseMyPassword), std::nullopt);
    // Set as it stood, it stays the host's own when its host file is found to hold none again.
    layNone("A fifth price list\r\n");
    (void)ReadHostFile(store);
    ASSERT_TRUE(WriteHostFile(store));
    EXPECT_EQ(switches(), QStringList({"", "0"}));
}
