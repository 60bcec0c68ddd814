/*
 * Tests the byte scramble, which flips the top bit of each byte, and the line files built on it.
 * LineFileWriter turns lines into Windows-1250 bytes with CRLF ends, in plain or scrambled form.
 * LineFileReader reads them back, and a caller's key check on the lines decides whether the stored
 * bytes were scrambled or plain; a plain file that passes is written back scrambled. The last
 * tests fix the exact text forms that option, switch and counter lines are taken in.
 */
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "datafiles/linefilewriter.h"
#include "datafiles/scramble.h"
#include "platform/safefile.h"
#include "platform/vb.h"
#include "support/tempprogramfolder.h"
#include "writerspy.h"

#include <QFile>
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace datafiles;
using datafilestest::WriterSpy;
using testsupport::TempProgramFolder;

namespace {

// Reads back the bytes on disk, so a test can compare them byte for byte with what it laid or
// expects.
QByteArray contentOf(const QString& path)
{
    QByteArray bytes;
    platform::readWholeFile(path, std::numeric_limits<qint64>::max(), bytes); // what the test laid, however large
    return bytes;
}

bool firstLineNumeric(const QStringList& lines)
{
    const auto key = LineFileReader::line(lines, 1);
    return key && platform::vb::IsNumeric(*key);
}

} // namespace

TEST(Scramble, TogglesTheTopBitOfEveryByte)
{
    // 'a' is 0x61, and flipping bit 7 gives 0xE1; CR and LF become 0x8D and 0x8A.
    EXPECT_EQ(scrambled("abc"), QByteArray::fromHex("E1E2E3"));
    EXPECT_EQ(scrambled(QByteArray::fromHex("E1E2E3")), "abc");
    EXPECT_EQ(scrambled("\r\n"), QByteArray::fromHex("8D8A"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Scrambling twice restores every one of the 256 byte values, so the same call both scrambles
    // and unscrambles.
    EXPECT_EQ(scrambled(scrambled(all)), all);
}

TEST(Scramble, ScrambleFileTogglesInPlaceAndLeavesAReadOnlyFileAlone)
{
    TempProgramFolder program;
    const QString file = program.writeFile("a.dat", "abc");
    EXPECT_TRUE(ScrambleFile(file, 3));
    EXPECT_EQ(contentOf(file), QByteArray::fromHex("E1E2E3"));
    EXPECT_TRUE(ScrambleFile(file, 3));
    EXPECT_EQ(contentOf(file), "abc");

    // With only owner-read permission the in-place toggle must fail and leave the bytes as they
    // were.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_FALSE(ScrambleFile(file, 3));
    EXPECT_EQ(contentOf(file), "abc");
    EXPECT_FALSE(ScrambleFile(program.filePath("missing.dat"), 3));
}

TEST(LineFileWriter, WritesWindows1250LinesWithCrLfScrambled)
{
    // Š and š are 0x8A and 0x9A and € is 0x80 in Windows-1250; ☺ has no code there and is written
    // as "?".
    LineFileWriter withLastEnd(LastLineEnd::Written);
    withLastEnd.add(QStringLiteral("Šoštanj"));
    withLastEnd.add(optionText(true));
    withLastEnd.add(optionText(false));
    withLastEnd.add(QString::number(1));
    withLastEnd.add(QStringLiteral("€ ☺"));
    EXPECT_EQ(withLastEnd.plainBytes(),
              QByteArray("\x8A" "o\x9A" "tanj\r\nTrue\r\nFalse\r\n1\r\n\x80 ?\r\n"));
    EXPECT_EQ(withLastEnd.scrambledBytes(), scrambled(withLastEnd.plainBytes()));

    // Omitted drops only the CRLF after the last line; the lines between still end in CRLF.
    LineFileWriter withoutLastEnd(LastLineEnd::Omitted);
    withoutLastEnd.add("1");
    withoutLastEnd.add("2");
    EXPECT_EQ(withoutLastEnd.plainBytes(), "1\r\n2");
}

TEST(LineFileReader, SplitsLinesAsATextReaderDoes)
{
    EXPECT_EQ(LineFileReader::linesOf("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(LineFileReader::linesOf("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(LineFileReader::linesOf("a\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(LineFileReader::linesOf(""), QStringList());
    // The reader decodes Windows-1250 just as the writer encodes it, so 0x8A reads back as Š.
    EXPECT_EQ(LineFileReader::linesOf("\x8A"), QStringList({QStringLiteral("Š")}));
}

TEST(LineFileReader, ReadsAScrambledFileWithoutChangingIt)
{
    TempProgramFolder program;
    const QByteArray stored = scrambled("7\r\nsecond\r\n");
    const QString file = program.writeFile("h.dat", stored);
    WriterSpy spy;
    // The key passes only after unscrambling, so foundPlain stays false and the spy must record no
    // write.
    const auto reading = LineFileReader::read(file, 1000, firstLineNumeric);
    EXPECT_EQ(reading.status, LineFileReader::Status::Accepted);
    EXPECT_EQ(reading.lines, QStringList({"7", "second"}));
    EXPECT_FALSE(reading.foundPlain);
    EXPECT_TRUE(spy.writes.isEmpty());
    EXPECT_EQ(contentOf(file), stored);
}

TEST(LineFileReader, APlainFileIsReadAndWrittenBackScrambled)
{
    TempProgramFolder program;
    const QString file = program.writeFile("h.dat", "7\r\nsecond");
    // Here the key passes on the plain bytes, so the reader reports foundPlain and rewrites the
    // file scrambled.
    const auto reading = LineFileReader::read(file, 1000, firstLineNumeric);
    EXPECT_EQ(reading.status, LineFileReader::Status::Accepted);
    EXPECT_TRUE(reading.foundPlain);
    EXPECT_EQ(reading.lines, QStringList({"7", "second"}));
    EXPECT_EQ(contentOf(file), scrambled("7\r\nsecond"));
}

TEST(LineFileReader, AFileWhoseKeyFailsInBothStatesIsLeftAsFound)
{
    TempProgramFolder program;
    const QByteArray stored = "not a number\r\n7\r\n";
    const QString file = program.writeFile("h.dat", stored);
    WriterSpy spy;
    const auto reading = LineFileReader::read(file, 1000, firstLineNumeric);
    EXPECT_EQ(reading.status, LineFileReader::Status::Rejected);
    EXPECT_TRUE(reading.lines.isEmpty());
    EXPECT_TRUE(spy.writes.isEmpty());
    EXPECT_EQ(contentOf(file), stored);
}

TEST(LineFileReader, APlainFileIsRefusedWhereTheFormAllowsOnlyTheScrambledState)
{
    TempProgramFolder program;
    const QString file = program.writeFile("h.dat", "7\r\n");
    // With Refused, a key that passes only in the plain state is not enough, and nothing is
    // rewritten.
    const auto reading =
        LineFileReader::read(file, 1000, firstLineNumeric, LineFileReader::PlainFiles::Refused);
    EXPECT_EQ(reading.status, LineFileReader::Status::Rejected);
    EXPECT_EQ(contentOf(file), "7\r\n");
}

TEST(LineFileReader, MissingAndUnreadableFiles)
{
    TempProgramFolder program;
    EXPECT_EQ(LineFileReader::read(program.filePath("none.dat"), 1000, firstLineNumeric).status,
              LineFileReader::Status::Missing);
    // A folder bearing a data file's name is Unreadable rather than Missing, and the error names
    // its path.
    const QString folder = program.makeFolder("folder.dat");
    const auto reading = LineFileReader::read(folder, 1000, firstLineNumeric);
    EXPECT_EQ(reading.status, LineFileReader::Status::Unreadable);
    EXPECT_TRUE(reading.error.contains(folder));
}

TEST(LineField, OptionAndCheckConversions)
{
    struct OptionCase {
        QString line;
        std::optional<bool> selected;
    };
    // Options take True in any letter case, -1 or 1 as selected, and False or 0 as not; anything
    // else, empty included, gives no value.
    const OptionCase options[] = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"-1", true}, {"1", true},
        {"False", false}, {"false", false}, {"0", false},
        {"", std::nullopt}, {"Yes", std::nullopt},
    };
    for (const OptionCase& c : options)
        EXPECT_EQ(parseOption(c.line), c.selected) << c.line.toStdString();

    struct CheckCase {
        QString line;
        std::optional<int> value;
    };
    // A check takes only the exact text "0" or "1"; padding, words and other digits give no value.
    const CheckCase checks[] = {
        {"0", 0}, {"1", 1}, {" 1 ", std::nullopt}, {"True", std::nullopt}, {"5", std::nullopt}, {"", std::nullopt},
    };
    for (const CheckCase& c : checks)
        EXPECT_EQ(parseCheck(c.line), c.value) << c.line.toStdString();
    EXPECT_EQ(optionText(true), "True");
    EXPECT_EQ(optionText(false), "False");
}

// A switch line is taken only as this program writes it, and a counter only as a whole number
// from 0 of at most 15 digits: a line taken as whole by a looser reading would switch a host's
// password off (" 0", "-0", "0.4"), on ("0.6"), or count an invoice on from below 0 ("-5"),
// with nobody having set it so. Every other form is damaged.
TEST(LineField, SwitchAndCounterLinesAreTakenOnlyInTheFormsWritten)
{
    const struct {
        const char* line;
        std::optional<int> value;
    } switches[] = {
        {"0", 0}, {"1", 1},
        {" 0", std::nullopt}, {"0 ", std::nullopt}, {"-0", std::nullopt}, {"+1", std::nullopt},
        {"0.4", std::nullopt}, {"0.6", std::nullopt}, {"1.0", std::nullopt}, {"01", std::nullopt},
        {"1E+0", std::nullopt}, {"2", std::nullopt}, {"-1", std::nullopt}, {"True", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : switches)
        EXPECT_EQ(parseCheck(QString::fromLatin1(c.line)), c.value) << "switch \"" << c.line << '"';

    const struct {
        const char* line;
        const char* value; // nullptr: damaged
    } counters[] = {
        {"0", "0"}, {"41", "41"}, {"999999999999999", "999999999999999"},
        {"-5", nullptr}, {"-1", nullptr}, {"-0.5", nullptr}, {"41.5", nullptr}, {"1E+50", nullptr},
        {"1000000000000000", nullptr}, {"abc", nullptr}, {"", nullptr},
    };
    for (const auto& c : counters) {
        const auto count = parseCount(QString::fromLatin1(c.line));
        // Both sides become optional text, so a damaged line (nullptr in the table) and an
        // accepted count are checked by one comparison; "1000000000000000" has 16 digits and must
        // come out empty.
        EXPECT_EQ(count ? std::optional<QString>(count->text()) : std::nullopt,
                  c.value ? std::optional<QString>(QString::fromLatin1(c.value)) : std::nullopt)
            << "counter \"" << c.line << '"';
    }
}
