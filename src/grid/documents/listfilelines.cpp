/*
 * Writes and parses the three line kinds of a list file. Writers append straight into a QString
 * through fixed char16_t buffers, and each writer has a length function that counts the same
 * characters without building the line, which checkStorable uses. Parsers return empty optionals
 * where a line does not read. parseWhole takes the writer's plain digits directly and hands
 * anything else to the classic conversion, and parseCellLine finds its fields from the right.
 */
#include "grid/documents/listfilelines.h"

#include "grid/documents/listfilesource.h"
#include "grid/gridrow.h"
#include "platform/vb.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace grid {

int ListFileLines::putNumber(char16_t* out, qint64 value)
{
    char16_t digits[MaxNumberLength];
    int start = MaxNumberLength;
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing.
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[--start] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--start] = u'-';
    // Digits were built from the right; out needs room for the returned count, at most
    // MaxNumberLength. Example: -405 writes "-405" and returns 4.
    std::copy(digits + start, digits + MaxNumberLength, out);
    return MaxNumberLength - start;
}

void ListFileLines::appendNumber(QString& out, qint64 value)
{
    char16_t digits[MaxNumberLength];
    out.append(reinterpret_cast<const QChar*>(digits), putNumber(digits, value));
}

qsizetype ListFileLines::lineSafeLength(QStringView text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text.size();
    // Matches appendLineSafe: each CR LF loses one character, and a lone CR stays one character as
    // LF. Example: "a\r\nb\rc" has 6 characters and one CR LF, giving 5.
    return text.size() - text.count(QLatin1String("\r\n"));
}

void ListFileLines::appendLineSafe(QString& out, QStringView text)
{
    if (!text.contains(QLatin1Char('\r'))) {
        out.append(text);
        return;
    }
    QString safe = text.toString();
    // CR LF pairs go first; turning lone CRs into LF first would make each pair two line feeds.
    safe.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    safe.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.append(safe);
}

void ListFileLines::appendHeaderLine(QString& out, const ListFileSource& source)
{
    const int count = source.columnCount();
    // Layout: two backslashes, the count, "|#", then "||", caption, "|" and width for each column.
    // Example: one column "Name" of width 100 gives \\1|#||Name|100.
    out.append(QLatin1String("\\\\"));
    appendNumber(out, count);
    out.append(QLatin1String("|#"));
    for (int c = 1; c <= count; ++c) {
        out.append(QLatin1String("||"));
        appendLineSafe(out, source.caption(c));
        out.append(QLatin1Char('|'));
        appendNumber(out, source.width(c));
    }
}

qsizetype ListFileLines::headerLineLength(const ListFileSource& source)
{
    const int count = source.columnCount();
    // The same pieces appendHeaderLine writes; for the example, 2+1+2 + 2+4+1+3 = 15.
    qsizetype length = 2 + numberLength(count) + 2;
    for (int c = 1; c <= count; ++c)
        length += 2 + lineSafeLength(source.caption(c)) + 1 + numberLength(source.width(c));
    return length;
}

qsizetype ListFileLines::rowCountLineLength(int rows)
{
    // Two backslashes and the count, as appendRowCountLine writes them.
    return 2 + numberLength(rows);
}

qsizetype ListFileLines::cellLineLength(const GridRow& cells, int row, int column)
{
    // The colour is passed unsigned but CellFields counts it as int32_t, the way appendCellLine
    // writes it.
    return lineSafeLength(cells.textView(column)) + CellFields(row).length(cells.color(column), column);
}

void ListFileLines::appendRowCountLine(QString& out, int rows)
{
    out.append(QLatin1String("\\\\"));
    appendNumber(out, rows);
}

void ListFileLines::appendCellLine(QString& out, const ListFileCell& cell, int row, int column)
{
    appendCellLine(out, cell.text, cell.color, cell.bold, cell.underline, cell.italic, row, column);
}

void ListFileLines::appendCellLine(QString& out, const GridRow& cells, int row, int column)
{
    appendCellLine(out, cells.textView(column), int32_t(cells.color(column)), cells.bold(column),
                   cells.underline(column), cells.italic(column), row, column);
}

void ListFileLines::appendCellLine(QString& out, QStringView text, int32_t color, bool bold,
                                   bool underline, bool italic, int row, int column)
{
    appendLineSafe(out, text);
    // The fields after the text, put together first and appended in one piece.
    char16_t tail[4 + 3 + 3 * MaxNumberLength];
    // tail holds four "#" marks, three flag digits and three numbers of at most MaxNumberLength
    // characters. Example: colour 255, bold only, column 2, row 7 append "#255#100#2#7" after the
    // text.
    int n = 0;
    const auto put = [&](qint64 value) { n += putNumber(tail + n, value); };
    tail[n++] = u'#';
    put(color);
    tail[n++] = u'#';
    tail[n++] = bold ? u'1' : u'0';
    tail[n++] = underline ? u'1' : u'0';
    tail[n++] = italic ? u'1' : u'0';
    tail[n++] = u'#';
    put(column);
    tail[n++] = u'#';
    put(row);
    out.append(reinterpret_cast<const QChar*>(tail), n);
}

std::optional<qint64> ListFileLines::parseWhole(QStringView text, qint64 low, qint64 high)
{
    // The writer's own form: an optional minus and up to 18 digits.
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative)
        i = 1;
    const qsizetype digits = text.size() - i;
    // Eighteen digits always fit in qint64, so this path cannot overflow; longer numbers go to the
    // conversion.
    if (digits > 0 && digits <= 18) {
        qint64 value = 0;
        bool plain = true;
        for (; i < text.size(); ++i) {
            const char16_t ch = text[i].unicode();
            if (ch < u'0' || ch > u'9') {
                plain = false;
                break;
            }
            value = value * 10 + (ch - u'0');
        }
        if (plain) {
            if (negative)
                value = -value;
            if (value < low || value > high)
                return std::nullopt;
            return value;
        }
    }
    // Anything else ("+5", " 7", "3.0") as the classic conversion reads it.
    const auto number = platform::vb::CDbl(text.toString());
    if (!number)
        return std::nullopt;
    // Rounding is half to even: "2.5" reads as 2 and "3.5" as 4.
    const double whole = platform::vb::RoundHalfEven(*number);
    // Written as a negated range test so that a NaN would also be refused.
    if (!(whole >= double(low) && whole <= double(high)))
        return std::nullopt;
    return qint64(whole);
}

std::optional<bool> ListFileLines::parseFlag(QChar digit)
{
    if (digit == QLatin1Char('0'))
        return false;
    // Any digit from 1 to 9 counts as set; a non-digit leaves the field unread.
    if (digit >= QLatin1Char('1') && digit <= QLatin1Char('9'))
        return true;
    return std::nullopt;
}

std::optional<ListFileLines::Header> ListFileLines::parseHeaderLine(QStringView line)
{
    // The count runs from index 2 to the first "|" at index 1 or later. Example: "\\3|#||A|50"
    // reads count 3 and one entry.
    const qsizetype bar = line.size() > 1 ? line.indexOf(QLatin1Char('|'), 1) : -1;
    if (bar < 0)
        return std::nullopt;
    Header header;
    if (bar > 2) {
        if (auto count = parseWhole(line.mid(2, bar - 2), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max()))
            header.count = int(*count);
    }
    // Entries start after the last "|#||"; with none, or nothing after it, the header holds only
    // its count.
    const qsizetype start = line.lastIndexOf(QLatin1String("|#||"));
    if (start < 0)
        return header;
    const QStringView rest = line.mid(start + 4);
    if (rest.isEmpty())
        return header;
    for (QStringView entry : rest.split(u"||")) {
        ListFileColumn column;
        // The width follows the entry's last "|", so a caption may hold "|"; with no "|", last is
        // -1 and the whole entry is read as a width.
        const qsizetype last = entry.lastIndexOf(QLatin1Char('|'));
        if (last >= 0)
            column.caption = entry.left(last).toString();
        if (auto width = parseWhole(entry.mid(last + 1), std::numeric_limits<int16_t>::min(),
                                    std::numeric_limits<int16_t>::max()))
            column.width = int(*width);
        header.entries.append(column);
    }
    return header;
}

std::optional<qint64> ListFileLines::parseRowCountLine(QStringView line)
{
    // Fewer than three characters leave no number after the first two.
    if (line.size() < 3)
        return std::nullopt;
    const QStringView text = line.mid(2);
    if (auto rows = parseWhole(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
        return *rows;
    // A number beyond the 32-bit range is still a count, one that no grid can hold; so is a
    // number beyond even a double's range (309 digits and more), which the conversion refuses.
    const QString number = text.toString();
    if (const auto value = platform::vb::CDbl(number))
        return *value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // The classic conversion reads such a number as infinite, of either sign: the sign is
    // taken from the text.
    if (!std::isinf(platform::vb::Val(number)))
        return std::nullopt;
    // The sign comes from the trimmed text because an infinite value from Val would carry no
    // usable count.
    return number.trimmed().startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                         : std::numeric_limits<qint64>::max();
}

std::optional<ListFileLines::CellLine> ListFileLines::parseCellLine(QStringView line)
{
    constexpr qint64 IntMin = std::numeric_limits<int32_t>::min();
    constexpr qint64 IntMax = std::numeric_limits<int32_t>::max();
    // Positions are zero-based here: rowMark is the last "#", columnMark the one before it,
    // three flag digits stand just before columnMark, the character before them closes the
    // colour field, and colourMark is the last "#" before that character.
    const qsizetype rowMark = line.lastIndexOf(QLatin1Char('#'));
    if (rowMark < 1)
        return std::nullopt;
    const qsizetype columnMark = line.lastIndexOf(QLatin1Char('#'), rowMark - 1);
    if (columnMark < 5)
        return std::nullopt;
    // Example: "ab#255#100#2#7" has rowMark 12 and columnMark 10, so colourEnd is 6, colourMark is
    // 2, the colour reads "255" and the text is "ab".
    const qsizetype colourEnd = columnMark - 4;
    const qsizetype colourMark = line.lastIndexOf(QLatin1Char('#'), colourEnd - 1);
    if (colourMark < 0)
        return std::nullopt;

    const auto row = parseWhole(line.mid(rowMark + 1), IntMin, IntMax);
    const auto column = parseWhole(line.mid(columnMark + 1, rowMark - columnMark - 1), IntMin, IntMax);
    if (!row || !column)
        return std::nullopt;

    CellLine cell;
    cell.row = int(*row);
    cell.column = int(*column);
    cell.bold = parseFlag(line[columnMark - 3]);
    cell.underline = parseFlag(line[columnMark - 2]);
    cell.italic = parseFlag(line[columnMark - 1]);
    if (auto colour = parseWhole(line.mid(colourMark + 1, colourEnd - colourMark - 1), IntMin, IntMax))
        cell.color = int32_t(*colour);
    // Everything before colourMark is text, so a "#" inside the text is kept.
    cell.text = line.left(colourMark);
    return cell;
}

} // namespace grid
