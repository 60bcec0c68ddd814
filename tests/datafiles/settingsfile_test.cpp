#include "datafiles/damagedfile.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "recordingshell.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"
#include "writerspy.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace datafiles;
using namespace datafilestest;
using platform::Answer;
using testsupport::ScopedPrompts;
using testsupport::TempProgramFolder;

namespace {

const QString WelcomeText = QStringLiteral(
    " Welcome to Quorvane! Please take a moment and enter your Company Name, Address and other "
    "Information before beginning. ");

QStringList valuesOf(SettingsStore& store)
{
    QStringList values;
    for (const LineField& field : settingsLines(store))
        values << field.get();
    return values;
}

bool onShare(const QString& path)
{
    return path.startsWith(QLatin1String("//")) || path.contains(QLatin1String("/share/"));
}

// A distinct value for every line, of the kind the line holds.
QStringList distinctSettings()
{
    QStringList lines;
    for (int n = 1; n <= SettingsFileLines; ++n) {
        if (n == 2 || n == 47)
            lines << QString::number(n * 10 + 0.25);
        else if (n == 48 || n == 61) // the counters
            lines << QString::number(n * 10);
        else if (n >= 63 && n <= 65)
            lines << (n == 63 ? "True" : "False");
        else if (n == 66 || n == 67)
            lines << (n == 66 ? "1" : "0");
        else if (n == 68 || n == 70)
            lines << QStringLiteral("//srv/share%1/Firma na PC.QVNET").arg(n);
        else if (n == 69 || n == 71)
            lines << QStringLiteral("//srv/share%1/").arg(n - 1);
        else
            lines << QStringLiteral("Vrednost %1 čšž").arg(n);
    }
    return lines;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDataFolders();
        store.setNetworkPathTest(onShare);
    }

    QString path() const { return settingsFilePath(); }
    void writeSettings(const QStringList& lines, bool scrambledAtRest = true)
    {
        const QByteArray plain = plainLines(lines);
        writeBytes(path(), scrambledAtRest ? scrambled(plain) : plain);
    }

    TempProgramFolder program;
    SettingsStore store;
    RecordingShell shell{store};
    ScopedPrompts prompts;
};

} // namespace

TEST_F(SettingsFileTest, SavesSeventyOneScrambledLinesInTheSysFolder)
{
    assignLines(settingsLines(store), distinctSettings());
    WriterSpy spy;
    ASSERT_TRUE(SaveSettingsFile(store));

    EXPECT_EQ(path(), program.filePath("System/RAzar/sys/0.dat"));
    const QByteArray stored = contentOf(path());
    EXPECT_EQ(stored.count("\x8D\x8A"), 71);
    EXPECT_TRUE(stored.endsWith("\x8D\x8A"));
    EXPECT_FALSE(stored.contains('\r') || stored.contains('\n'));
    EXPECT_EQ(scrambled(stored), plainLines(distinctSettings()));
    // One write of the final bytes: the file is never plain on disk, not even for a moment.
    ASSERT_EQ(spy.writes.size(), 1);
    EXPECT_EQ(spy.writes[0].bytes, stored);
}

TEST_F(SettingsFileTest, EveryFieldComesBack)
{
    assignLines(settingsLines(store), distinctSettings());
    ASSERT_EQ(valuesOf(store), distinctSettings());
    ASSERT_TRUE(SaveSettingsFile(store));

    SettingsStore loaded;
    RecordingShell loadedShell(loaded);
    loaded.setNetworkPathTest(onShare);
    EXPECT_EQ(LoadSettingsFile(loaded), LineFileReader::Status::Accepted);
    EXPECT_EQ(valuesOf(loaded), distinctSettings());
    EXPECT_TRUE(loadedShell.calls.isEmpty()); // single machine: no network start
    EXPECT_EQ(loaded.frmItemsfile1.BackColor.value(), RecentFileSlot::NextSlotColor);
}

// A file name may hold a line break, and a recent file's path and title are saved in the
// settings file: each is still written on one line, the break as a space, so that the file
// keeps its 71 lines and reads back whole, the balance where it belongs.
TEST_F(SettingsFileTest, AValueHoldingALineBreakIsSavedOnOneLine)
{
    assignLines(settingsLines(store), distinctSettings());
    store.frmItemsfile1.Caption = QStringLiteral("/data/Oak\nand pine.QVI");
    store.frmItemsfile1.ToolTipText = QStringLiteral("Oak\r\nand pine.QVI");
    ASSERT_TRUE(SaveSettingsFile(store));
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(path()))).size(), SettingsFileLines);

    SettingsStore loaded;
    RecordingShell loadedShell(loaded);
    loaded.setNetworkPathTest(onShare);
    EXPECT_EQ(LoadSettingsFile(loaded), LineFileReader::Status::Accepted);
    EXPECT_TRUE(prompts->recorded().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(loaded.frmItemsfile1.Caption.value(), "/data/Oak and pine.QVI");
    EXPECT_EQ(loaded.frmItemsfile1.ToolTipText.value(), "Oak and pine.QVI");
    EXPECT_EQ(valuesOf(loaded).mid(13), distinctSettings().mid(13));
}

// A file that lost or gained a whole line (it ends at a line end before its 71st, or holds
// more) cannot say which: every line after that one is read as another, the invoice counter as
// the balance, the balance as the invoice counter, a host path as a switch. It is told as a
// whole and kept beside itself, and only the windows' lines (1 to 46) are taken. The balance,
// counters and switches are kept empty, and every save writes them so, never as what stands on
// their lines now, until they are set; the company details, password, templates, network mode
// and host files keep their initial values: no network start is made from the lines around
// them.
TEST_F(SettingsFileTest, AFileThatLostOrGainedALineGivesOnlyTheLinesOfItsWindows)
{
    const QStringList host = withLine(withLine(distinctSettings(), 63, "False"), 64, "True");
    const auto lost = [&host](int n) {
        QStringList lines = host;
        lines.removeAt(n - 1);
        return lines;
    };
    QStringList gained = host;
    gained.insert(20, QStringLiteral("a line more"));
    const QString oneShort = QStringLiteral("it ends after line 70 of its 71 lines, and which of its lines are missing is not known");
    const struct {
        const char* what;
        QStringList lines;
        QString why;
    } cases[] = {
        {"a line lost before the balance", lost(30), oneShort},
        {"a line lost after the balance", lost(50), oneShort},
        {"its last line lost", lost(71), oneShort},
        {"ending after line 60", host.mid(0, 60),
         "it ends after line 60 of its 71 lines, and which of its lines are missing is not known"},
        {"a line more", gained, "it holds 72 lines where it has 71, and which of them do not belong there is not known"},
        {"lines after the 71st", host + QStringList{"72", "73"},
         "it holds 73 lines where it has 71, and which of them do not belong there is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder folder;
        CreateDataFolders();
        writeSettings(c.lines);
        const QByteArray found = contentOf(path());
        SettingsStore loaded;
        RecordingShell loadedShell(loaded);
        loaded.setNetworkPathTest(onShare);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        EXPECT_EQ(LoadSettingsFile(loaded), LineFileReader::Status::Accepted);
        ASSERT_EQ(prompts->recorded().size(), 1);
        const QString text = prompts->recorded()[0].text;
        EXPECT_TRUE(text.startsWith("The settings file \"" + path() + "\" is damaged: " + c.why
                                    + ". Quorvane has taken from it only the placements of its windows and their "
                                      "recent files (lines 1 to 46). Line 47 (Balance), line 48 (InvoiceNumber) and "
                                      "line 61 (PaymentNumber) are not taken"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Nor are line 66 (CheckReadWrite) and line 67 (CheckUseMyPassword)")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("kept as \"" + path() + ".damaged\".")) << text.toStdString();
        EXPECT_EQ(contentOf(path() + ".damaged"), found);

        SettingsStore expected;
        assignLines(settingsLines(expected), c.lines.mid(0, 46));
        QStringList values = valuesOf(expected);
        for (const int kept : {47, 48, 61, 66, 67})
            values[kept - 1] = QString();
        EXPECT_EQ(valuesOf(loaded), values);
        EXPECT_TRUE(loaded.OptionSingleMachine.value());
        EXPECT_TRUE(loadedShell.calls.isEmpty()); // no network start
        EXPECT_FALSE(loaded.isCountable(loaded.InvoiceNumber));

        // The save writes the file anew, its values empty, the file as found still on disk
        // until then.
        ASSERT_TRUE(SaveSettingsFile(loaded));
        const QStringList saved = LineFileReader::linesOf(scrambled(contentOf(path())));
        ASSERT_EQ(saved.size(), SettingsFileLines);
        EXPECT_EQ(saved.mid(0, 46), c.lines.mid(0, 46));
        for (const int kept : {47, 48, 61, 66, 67})
            EXPECT_EQ(saved[kept - 1], "") << "line " << kept;
    }
}

// A damaged file (a number line damaged, or the file cut short inside a line: the lines before
// the cut stand where they were written) is still read line by line as far as it goes, but the
// user is told once
// which lines were damaged, and the file as found is kept beside it before the next save
// writes the store's values over it; the balance, counter and switch lines among them stay
// as found, empty where the file ends before them.
TEST_F(SettingsFileTest, ADamagedFileIsReadAsFarAsItGoesReportedAndKeptBeforeTheSave)
{
    struct Case {
        const char* what;
        QStringList lines;
        bool plain;
        QStringList damage; // what the message names
        bool lastLineEnded = true;
    };
    const QStringList full = distinctSettings();
    const Case cases[] = {
        {"cut short", {"2", "7000", "8000"}, false, {"it ends inside line 3 of its 71 lines"}, false},
        {"no numbers", withLine(withLine(full, 47, "12a"), 48, ""), false,
         {"line 47 (Balance) holds \"12a\", which is not a number", "line 48 (InvoiceNumber) is empty"}},
        {"payment counter, found plain", withLine(full, 61, "x"), true,
         {"line 61 (PaymentNumber) holds \"x\", which is not a whole number from 0 of at most 15 digits"}},
        {"cut short after a bad balance", withLine(full, 47, "1.2.3").mid(0, 50), false,
         {"line 47 (Balance)", "it ends inside line 50 of its 71 lines"}, false},
        // Every line there, but the last one without the line end the program writes.
        {"its last line not ended", full, false, {"it ends inside line 71 of its 71 lines"}, false},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        CreateDataFolders();
        if (c.lastLineEnded)
            writeSettings(c.lines, !c.plain);
        else
            writeBytes(path(), scrambled(plainLines(c.lines, LastLineEnd::Omitted)));
        const QByteArray found = contentOf(path());
        SettingsStore loaded;
        RecordingShell loadedShell(loaded);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        EXPECT_EQ(LoadSettingsFile(loaded), LineFileReader::Status::Accepted) << c.what;
        // Read as ever: the lines it has, a number where one belongs; the balance, counter and
        // switch lines as found, empty where the file ends before them.
        SettingsStore expected;
        assignLines(settingsLines(expected), c.lines);
        QStringList values = valuesOf(expected);
        for (const int kept : {47, 48, 61, 66, 67})
            if (kept > c.lines.size())
                values[kept - 1] = QString();
        EXPECT_EQ(valuesOf(loaded), values) << c.what;

        ASSERT_EQ(prompts->recorded().size(), 1) << c.what;
        const QString text = prompts->recorded()[0].text;
        EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
        EXPECT_TRUE(text.startsWith("The settings file \"" + path() + "\" is damaged: ")) << text.toStdString();
        for (const QString& damage : c.damage)
            EXPECT_TRUE(text.contains(damage)) << c.what << ": " << text.toStdString();
        const QString copy = path() + ".damaged";
        EXPECT_TRUE(text.endsWith("The file as it was found is kept as \"" + copy + "\".")) << text.toStdString();
        EXPECT_EQ(contentOf(copy), found) << c.what;

        ASSERT_TRUE(SaveSettingsFile(loaded));
        const QStringList saved = LineFileReader::linesOf(scrambled(contentOf(path())));
        EXPECT_EQ(saved.size(), SettingsFileLines);
        for (const int kept : {47, 48, 61, 66, 67})
            EXPECT_EQ(saved.value(kept - 1), c.lines.value(kept - 1)) << c.what << ", line " << kept;
        EXPECT_EQ(contentOf(copy), found) << c.what; // the save leaves the copy alone
    }
}

// The own balance, the counters and the host's two switches as a damaged line holds them:
// told at the start, never taken into the store, and written back byte for byte by every save
// until the user sets the value; then the value set is written, "0" included (the value the
// field showed all along).
TEST_F(SettingsFileTest, ADamagedBalanceCounterOrSwitchIsToldAndKeptAsFoundUntilTheUserSetsIt)
{
    const struct {
        int line;
        const char* found;
        const char* told;
    } cases[] = {
        {48, "12a", "line 48 (InvoiceNumber) holds \"12a\", which is not a whole number from 0 of at most 15 digits"},
        {48, "1234567890123456", "line 48 (InvoiceNumber) holds \"1234567890123456\", which is not a whole number"},
        {48, "1E+50", "line 48 (InvoiceNumber) holds \"1E+50\", which is not a whole number"},
        {48, "-5", "line 48 (InvoiceNumber) holds \"-5\", which is not a whole number"},
        {61, "41.5", "line 61 (PaymentNumber) holds \"41.5\", which is not a whole number"},
        {61, "1,000", "line 61 (PaymentNumber) holds \"1,000\", which is one number to some and another to others"},
        {61, "", "line 61 (PaymentNumber) is empty"},
        {47, "abc", "line 47 (Balance) holds \"abc\", which is not a number"},
        {66, "2", "line 66 (CheckReadWrite) holds \"2\", which is neither \"0\" nor \"1\""},
        {66, "x", "line 66 (CheckReadWrite) holds \"x\", which is neither"},
        {67, "-0", "line 67 (CheckUseMyPassword) holds \"-0\", which is neither"},
        {67, "", "line 67 (CheckUseMyPassword) is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TempProgramFolder folder;
        CreateDataFolders();
        QStringList lines = withLine(distinctSettings(), 67, "1"); // protected by the password
        lines = withLine(lines, c.line, QString::fromLatin1(c.found));
        writeSettings(lines);
        const QByteArray found = contentOf(path());
        SettingsStore loaded;
        RecordingShell loadedShell(loaded);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);
        LoadSettingsFile(loaded);
        ASSERT_EQ(prompts->recorded().size(), 1);
        EXPECT_TRUE(prompts->recorded()[0].text.contains(QString::fromLatin1(c.told))) << prompts->texts()[0].toStdString();
        const bool isSwitch = c.line >= 66;
        EXPECT_TRUE(prompts->recorded()[0].text.contains(
            isSwitch ? "A switch that is neither \"0\" nor \"1\" is kept as it is in the file until it is set again"
                     : "A balance or counter that is damaged is kept as it is in the file until it is set again"));
        // The field keeps its value: the damaged text is never taken, nor a switch taken as off.
        TextField& field = c.line == 47 ? loaded.Balance : c.line == 48 ? loaded.InvoiceNumber : loaded.PaymentNumber;
        StoreField<int>& box = c.line == 66 ? loaded.CheckReadWrite.Value : loaded.CheckUseMyPassword.Value;
        if (!isSwitch) {
            EXPECT_EQ(field.value(), "0");
        }
        if (c.line != 47 && !isSwitch) {
            EXPECT_FALSE(loaded.isCountable(field)); // no number is proposed from it
        }

        // Every save writes the file as it was found, twice over.
        ASSERT_TRUE(SaveSettingsFile(loaded));
        EXPECT_EQ(contentOf(path()), found);
        ASSERT_TRUE(SaveSettingsFile(loaded));
        EXPECT_EQ(contentOf(path()), found);

        // The user sets the value: it is written as set.
        if (isSwitch)
            loaded.setByUser(c.line == 66 ? loaded.CheckReadWrite : loaded.CheckUseMyPassword, 0);
        else
            loaded.setByUser(field, QStringLiteral("0"));
        ASSERT_TRUE(SaveSettingsFile(loaded));
        EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(path()))), withLine(lines, c.line, "0"));
        if (isSwitch) {
            EXPECT_EQ(box.value(), 0);
        }
    }
}

// Another copy of the program sets a value whose line this one keeps as found (its user
// typed it there, or its posting counted on from it once set): the save takes the value from
// the file instead of writing the damaged line back over it. A line another copy damaged is
// kept as it is now.
TEST_F(SettingsFileTest, AKeptLineIsTakenAgainOnceAnotherCopyHasSetIt)
{
    writeSettings(withLine(distinctSettings(), 48, "12a"));
    prompts->queueAnswer(Answer::OK);
    LoadSettingsFile(store);
    ASSERT_TRUE(store.InvoiceNumberLineDamaged.value().has_value());

    writeSettings(withLine(withLine(distinctSettings(), 48, "20"), 61, "7x"));
    ASSERT_TRUE(SaveSettingsFile(store));
    const QStringList saved = LineFileReader::linesOf(scrambled(contentOf(path())));
    EXPECT_EQ(saved.value(47), "20");
    EXPECT_EQ(saved.value(60), "7x");
    EXPECT_EQ(store.InvoiceNumber.value(), "20");
    EXPECT_FALSE(store.InvoiceNumberLineDamaged.value().has_value());
    EXPECT_EQ(store.PaymentNumberLineDamaged.value(), QString("7x"));
    EXPECT_EQ(store.PaymentNumber.value(), "610");
}

// A save that finds a damaged line while the settings window shows the Balance page says
// nothing: the numbers-only message is for what the user types.
TEST_F(SettingsFileTest, AKeptLineIsSavedWithoutTheNumbersOnlyMessage)
{
    writeSettings(withLine(distinctSettings(), 48, "12a"));
    prompts->queueAnswer(Answer::OK);
    LoadSettingsFile(store);
    prompts->clear();
    shell.visible = true;
    shell.tab = 0;
    ASSERT_TRUE(SaveSettingsFile(store));
    EXPECT_TRUE(prompts->recorded().isEmpty());
    EXPECT_EQ(LineFileReader::linesOf(scrambled(contentOf(path()))).value(47), "12a");
}

// An earlier copy of other damage is not written over; the same damage found again is kept
// once.
TEST_F(SettingsFileTest, EveryDamagedFileFoundKeepsACopyOfItsOwn)
{
    const QByteArray earlier = "an earlier damaged file";
    writeBytes(path() + ".damaged", earlier);
    writeSettings({"0", "6210"});
    const QByteArray found = contentOf(path());
    prompts->queueAnswer(Answer::OK);
    LoadSettingsFile(store);
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.contains(path() + ".damaged-2"));
    EXPECT_EQ(contentOf(path() + ".damaged"), earlier);
    EXPECT_EQ(contentOf(path() + ".damaged-2"), found);

    QString error;
    EXPECT_EQ(keepDamagedCopy(path(), found, error), path() + ".damaged-2");
    EXPECT_FALSE(QFile::exists(path() + ".damaged-3"));
}

TEST_F(SettingsFileTest, FirstRunShowsTheWelcomeAndKeepsTheInitialValues)
{
    program.writeFile("System/Temp/Temp.tmp", "ERROR");
    prompts->queueAnswer(Answer::OK);
    EXPECT_EQ(LoadSettingsFile(store), LineFileReader::Status::Missing);
    EXPECT_EQ(shell.calls, QStringList{"showWelcome"});
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded()[0].text, WelcomeText);
    EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Information);
    SettingsStore initial;
    EXPECT_EQ(valuesOf(store), valuesOf(initial));
    EXPECT_FALSE(QFile::exists(program.filePath("System/Temp/Temp.tmp")));
    EXPECT_FALSE(QFile::exists(path())); // a first run writes nothing

    // Closing at once writes the initial values; the next start is no first run.
    ASSERT_TRUE(SaveSettingsFile(store));
    SettingsStore next;
    RecordingShell nextShell(next);
    EXPECT_EQ(LoadSettingsFile(next), LineFileReader::Status::Accepted);
    EXPECT_TRUE(nextShell.calls.isEmpty());
    EXPECT_EQ(next.CompanyName.value(), "");
}

// The key line must be read in the state being tried: a file left plain is read whole on
// the second try, and no field ever holds the unreadable text of the first.
TEST_F(SettingsFileTest, APlainFileIsReadWholeAndScrambledAgain)
{
    writeSettings(distinctSettings(), false);
    QStringList seen;
    store.frmItemsWindowState.watch([&] { seen << store.frmItemsWindowState.value(); });

    EXPECT_EQ(LoadSettingsFile(store), LineFileReader::Status::Accepted);
    EXPECT_EQ(valuesOf(store), distinctSettings());
    EXPECT_EQ(seen, QStringList{"Vrednost 1 čšž"});
    EXPECT_EQ(contentOf(path()), scrambled(plainLines(distinctSettings())));
}

// A file whose key line reads as no number in either scramble state is still read as far as
// it goes in the state in which it is made of lines, nothing of it written back: a damaged
// window height is no reason to start the invoices from 1 again. The key line is replaced by
// the store's value; the balance, counter and switch lines the file does not reach are kept
// empty. A file with no line end in either state is no line file at all: the initial settings
// are taken, but for the balance and counters, which are not known.
TEST_F(SettingsFileTest, AFileWhoseKeyLineIsDamagedIsReadAsFarAsItGoes)
{
    const QStringList full = withLine(distinctSettings(), 2, "not a height");
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList taken; // the lines the store takes; none when nothing is read
        const char* told;
    };
    const Case cases[] = {
        {"all its lines", scrambled(plainLines(full)), full,
         "is damaged: line 2 (frmItemsHeight) holds \"not a height\", which is not a number. Quorvane has read the "
         "rest of it; what could not be read is replaced when the file is next written. The file as it was found"},
        {"cut short, left plain", plainLines({"2", "not a height", "7000"}, LastLineEnd::Omitted),
         {"2", "not a height", "7000"},
         "is damaged: line 2 (frmItemsHeight) holds \"not a height\", which is not a number; it ends inside line 3 of "
         "its 71 lines."},
        {"cut after its first line", scrambled(plainLines({"2"})), {"2"},
         "it ends after line 1 of its 71 lines, and which of its lines are missing is not known."},
        {"no line end at all", "2", {},
         "could not be read. Quorvane starts with its initial settings, but for the balance, the invoice number and "
         "the payment number the file held, which are not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder folder;
        CreateDataFolders();
        writeBytes(path(), c.bytes);
        SettingsStore loaded;
        RecordingShell loadedShell(loaded);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);
        WriterSpy spy;

        EXPECT_EQ(LoadSettingsFile(loaded), LineFileReader::Status::Rejected);
        SettingsStore expected;
        QStringList taken = c.taken;
        if (taken.size() >= 2)
            taken[1] = expected.frmItemsHeight.value();
        assignLines(settingsLines(expected), taken);
        QStringList values = valuesOf(expected);
        const bool read = !taken.isEmpty();
        for (const int kept : {47, 48, 61, 66, 67})
            if (kept > taken.size() && (read || kept <= 61))
                values[kept - 1] = QString();
        EXPECT_EQ(valuesOf(loaded), values);
        EXPECT_EQ(contentOf(path()), c.bytes);
        EXPECT_TRUE(spy.writes.isEmpty());
        ASSERT_EQ(prompts->recorded().size(), 1);
        EXPECT_TRUE(prompts->recorded()[0].text.contains(QString::fromLatin1(c.told))) << prompts->texts()[0].toStdString();
        // The next save writes the store over it: it is kept beside it first.
        EXPECT_TRUE(prompts->recorded()[0].text.endsWith("kept as \"" + path() + ".damaged\"."));
        EXPECT_EQ(contentOf(path() + ".damaged"), c.bytes);
        // No number is proposed from a counter that was not read.
        EXPECT_EQ(loaded.isCountable(loaded.InvoiceNumber), c.taken.size() >= 48);
    }
}

// A file that cannot be read at all: the initial settings, but for the balance and counters,
// which are not known and are kept empty until the user sets them.
TEST_F(SettingsFileTest, AFileThatCannotBeOpenedLeavesTheInitialValuesButNotTheCounters)
{
    program.makeFolder("System/RAzar/sys/0.dat");
    prompts->queueAnswer(Answer::OK);
    SettingsStore initial;
    EXPECT_EQ(LoadSettingsFile(store), LineFileReader::Status::Unreadable);
    QStringList values = valuesOf(initial);
    for (const int notKnown : {47, 48, 61})
        values[notKnown - 1] = QString();
    EXPECT_EQ(valuesOf(store), values);
    EXPECT_FALSE(store.isCountable(store.PaymentNumber));
    EXPECT_TRUE(shell.calls.isEmpty());
}

// Reading never changes the file: a read-only file reads as well as any, and nothing is
// written to read it.
TEST_F(SettingsFileTest, ReadingLeavesTheFileUntouched)
{
    writeSettings(distinctSettings());
    const QByteArray stored = contentOf(path());
    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    WriterSpy spy;
    EXPECT_EQ(LoadSettingsFile(store), LineFileReader::Status::Accepted);
    EXPECT_EQ(valuesOf(store), distinctSettings());
    EXPECT_TRUE(spy.writes.isEmpty());
    EXPECT_EQ(contentOf(path()), stored);
}

TEST_F(SettingsFileTest, OptionLinesReadAsTrueFalseOrNumbers)
{
    struct Case {
        QStringList options;
        bool single, host, user;
    };
    const Case cases[] = {
        {{"True", "False", "False"}, true, false, false},
        {{"-1", "0", "0"}, true, false, false},
        {{"false", "0", "true"}, false, false, true},
        {{"0", "-1", "FALSE"}, false, true, false},
        {{"yes", "", "False"}, true, false, false}, // unreadable lines leave the option alone
    };
    for (const Case& c : cases) {
        SettingsStore loaded;
        QStringList lines = distinctSettings();
        for (int i = 0; i < 3; ++i)
            lines[62 + i] = c.options[i];
        assignLines(settingsLines(loaded), lines);
        EXPECT_EQ(loaded.OptionSingleMachine.value(), c.single) << c.options.join(',').toStdString();
        EXPECT_EQ(loaded.OptionHost.value(), c.host) << c.options.join(',').toStdString();
        EXPECT_EQ(loaded.OptionUser.value(), c.user) << c.options.join(',').toStdString();
    }
}

// Balances and counters written with digit grouping are numbers: they load and save as they
// stand.
TEST_F(SettingsFileTest, GroupedNumbersSurviveALoadAndASave)
{
    QStringList lines = distinctSettings();
    lines[46] = "1,500.50";
    lines[47] = "1 500";
    lines[60] = "2 500";
    writeSettings(lines);
    LoadSettingsFile(store);
    EXPECT_EQ(store.Balance.value(), "1,500.50");
    EXPECT_EQ(store.InvoiceNumber.value(), "1 500");
    EXPECT_EQ(store.PaymentNumber.value(), "2 500");
    EXPECT_TRUE(prompts->recorded().isEmpty());
    ASSERT_TRUE(SaveSettingsFile(store));
    EXPECT_EQ(contentOf(path()), scrambled(plainLines(lines)));
}

TEST_F(SettingsFileTest, ALocalHostPathIsClearedAndTheProgramStartsAlone)
{
    const QString hostFile = program.writeFile("home/Firma.QVNET", HostLines().scrambledBytes());
    QStringList lines = distinctSettings();
    lines[62] = "False";
    lines[63] = "True";
    lines[67] = hostFile;
    lines[68] = program.filePath("home/");
    writeSettings(lines);
    LoadSettingsFile(store);
    EXPECT_EQ(store.MyHostName.value(), "");
    EXPECT_EQ(store.MyHostSystem.value(), "");
    EXPECT_TRUE(store.OptionSingleMachine.value());
    EXPECT_EQ(shell.calls, QStringList{"NemaNetwork"}); // and no message, no network start
}

TEST_F(SettingsFileTest, ALocalConnectedHostPathIsReportedAndEmptied)
{
    const QString hostFile = program.writeFile("home/Host.QVNET", HostLines().scrambledBytes());
    QStringList lines = distinctSettings();
    lines[62] = "False";
    lines[64] = "True";
    lines[69] = hostFile;
    lines[70] = program.filePath("home/");
    writeSettings(lines);
    prompts->queueAnswer(Answer::OK);
    LoadSettingsFile(store);
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.startsWith(hostFile + " Host is not located"));
    EXPECT_EQ(store.lblConnectedtohostname.value(), "");
    EXPECT_EQ(store.lblConnectedtohostsystem.value(), "");
    EXPECT_TRUE(store.OptionSingleMachine.value());
}

// A share that is not mounted at start: its mount point is an empty local folder. The
// network start reports the unreachable host and works alone, but the stored paths stay,
// and the next save keeps the network set-up for when the share is back.
TEST_F(SettingsFileTest, AHostOnAShareNotMountedKeepsItsPaths)
{
    store.setNetworkPathTest({}); // the machine's own mount table
    program.makeFolder("mnt/office");
    const QString hostFile = program.filePath("mnt/office/Firma.QVNET");
    const QString folder = program.filePath("mnt/office/");
    for (const bool user : {false, true}) {
        QStringList lines = distinctSettings();
        lines[62] = "False";
        lines[63] = user ? "False" : "True";
        lines[64] = user ? "True" : "False";
        lines[67] = user ? QString() : hostFile;
        lines[68] = user ? QString() : folder;
        lines[69] = user ? hostFile : QString();
        lines[70] = user ? folder : QString();
        writeSettings(lines);
        SettingsStore loaded;
        RecordingShell loadedShell(loaded);
        prompts->clear();
        prompts->queueAnswer(Answer::OK);

        LoadSettingsFile(loaded);
        EXPECT_EQ(prompts->texts(),
                  QStringList{"Quorvane was not able to access " + hostFile
                              + " and switched to a single user mode. Note that you must manually "
                                "switch back to " + (user ? "user" : "host")
                              + " mode once you successfully establish connection to " + hostFile
                              + " network drive"});
        EXPECT_TRUE(loaded.OptionSingleMachine.value());
        ASSERT_TRUE(SaveSettingsFile(loaded));
        const QStringList saved = LineFileReader::linesOf(scrambled(contentOf(path())));
        EXPECT_EQ(saved.mid(67, 4), lines.mid(67, 4)) << (user ? "user" : "host");
        EXPECT_EQ(saved.mid(62, 3), QStringList({"True", "False", "False"}));
    }
}

// A host whose users log in with its password: the one network start after line 71 reads
// the host file and asks for the password once; nothing is written while loading.
TEST_F(SettingsFileTest, HostModeStartsTheNetworkOnceAfterTheLastLine)
{
    const QString share = program.makeFolder("share");
    program.makeFolder("share/QVNET");
    const QString hostFile = share + "/Firma.QVNET";
    const QByteArray hostBytes = HostLines().set(14, "1").set(15, "1").scrambledBytes();
    writeBytes(hostFile, hostBytes);

    QStringList lines = distinctSettings();
    lines[62] = "0";
    lines[63] = "-1";
    lines[64] = "false";
    lines[65] = "0";
    lines[66] = "1";
    lines[67] = hostFile;
    lines[68] = share + "/";
    writeSettings(lines);
    WriterSpy spy;

    LoadSettingsFile(store);
    EXPECT_TRUE(store.OptionHost.value());
    EXPECT_EQ(store.Balance.value(), "1500.5");
    EXPECT_EQ(store.CheckReadWrite.Value.value(), 1);
    EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 1);
    EXPECT_EQ(store.CURRENTPASSWORD.value(), "geslo");
    EXPECT_EQ(shell.calls, QStringList({"SHOWPASSWORD", "hideSettingsWindow", "showStartupWindow"}));
    EXPECT_TRUE(spy.writes.isEmpty());
    EXPECT_EQ(contentOf(hostFile), hostBytes);
}

TEST_F(SettingsFileTest, AFailedSaveIsReportedNamingTheFile)
{
    QDir(program.filePath("System/RAzar/sys")).removeRecursively();
    program.writeFile("System/RAzar/sys", "a file where the folder belongs");
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(SaveSettingsFile(store));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.contains(path()));
    EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
}
