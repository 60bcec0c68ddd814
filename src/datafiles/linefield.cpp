/*
 * Converts between data-file lines and field values and wraps the line-file writer and reader: a
 * table of LineFields becomes a writer for saveLines, and the lines readLines returns are fed back
 * through assignLines, whose setters run the parse rules below.
 */
#include "datafiles/linefield.h"

#include "datafiles/datafoldertree.h"
#include "platform/prompts.h"
#include "platform/textcodec.h"
#include "platform/vb.h"

namespace datafiles {

QString optionText(bool selected)
{
    return selected ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> parseOption(const QString& line)
{
    // The words are matched trimmed and in any letter case (" true " selects), but the number test
    // below takes the line as it stands.
    const QString word = line.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = platform::vb::CDbl(line))
        return *number != 0;
    return std::nullopt;
}

// A switch line is the program's own "0" or "1". Read as a number, " 0", "-0" or "0.4" would
// turn a host's password protection off, and "0.6" on, with nobody having set it so.
std::optional<int> parseCheck(const QString& line)
{
    if (line == QLatin1String("0"))
        return 0;
    if (line == QLatin1String("1"))
        return 1;
    return std::nullopt;
}

bool isCount(const platform::Decimal& number)
{
    // The limit is 10^15, so the highest count is 999999999999999 (fifteen nines); 10^15 itself is
    // refused.
    static const platform::Decimal limit(1'000'000'000'000'000LL);
    return number.isWhole() && !number.isNegative() && number < limit;
}

std::optional<platform::Decimal> parseCount(const QString& text)
{
    const auto number = platform::Decimal::fromText(text);
    if (!number || !isCount(*number))
        return std::nullopt;
    return number;
}

std::optional<UnstorableText> firstUnstorableLine(const NamedLines& lines)
{
    for (const NamedLine& named : lines) {
        const QString text = named.line.get();
        // firstUnheld gives -1 when every character can be stored; the first field holding one it
        // cannot store ends the search.
        if (const qsizetype at = platform::firstUnheld(text); at >= 0)
            return UnstorableText{QString::fromLatin1(named.field), text, at};
    }
    return std::nullopt;
}

LineFileWriter writerFor(const LineTable& table, LastLineEnd lastLineEnd)
{
    LineFileWriter writer(lastLineEnd);
    for (const LineField& field : table)
        writer.add(field.get());
    return writer;
}

bool saveLines(const LineTable& table, LastLineEnd lastLineEnd, const QString& path)
{
    const DataFileWrite result = writerFor(table, lastLineEnd).writeTo(path);
    if (!result)
        platform::prompts().MsgBox(result.error, platform::MsgStyle::Critical);
    return result.ok;
}

LineFileReader::Reading readLines(const QString& path, int keyLine, qint64 maxBytes)
{
    emptyTempFolder();
    return LineFileReader::read(path, maxBytes, LineFileReader::numberOnLine(keyLine));
}

void reportNotRead(const LineFileReader::Reading& reading, const QString& rejected,
                   const QString& title)
{
    // An empty error means the file was read but neither state passed the key test, so the
    // caller's sentence naming the file is shown.
    const QString& text = reading.error.isEmpty() ? rejected : reading.error;
    platform::prompts().MsgBox(text, platform::MsgStyle::Critical, title);
}

void assignLines(const LineTable& table, const QStringList& lines)
{
    // The shorter of the two decides: 18 lines read into a 17-field table assign 17 fields.
    const size_t count = std::min(table.size(), size_t(lines.size()));
    for (size_t i = 0; i < count; ++i)
        table[i].set(lines.at(qsizetype(i)));
}

} // namespace datafiles
