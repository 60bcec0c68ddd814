#pragma once
// The three kinds of line of a list file, written and read: the header line (column count,
// captions, widths), the row-count line and the cell line. A cell line is read from the
// right, so that its text may hold "#".

#include "grid/documents/listfilecell.h"
#include "grid/documents/listfilecolumn.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <bit>
#include <cstdint>
#include <optional>

namespace grid {

class GridRow;
class ListFileSource;

class ListFileLines {
public:
    struct Header {
        std::optional<int> count; // the count written before the entries
        QList<ListFileColumn> entries;
    };
    struct CellLine {
        int row = 0;
        int column = 0;
        // A field that does not read leaves the cell's value as it was.
        std::optional<bool> bold, underline, italic;
        std::optional<int32_t> color;
        QStringView text; // a piece of the line
    };

    // Append one line without its line end.
    static void appendHeaderLine(QString& out, const ListFileSource& source);
    static void appendRowCountLine(QString& out, int rows);
    static void appendCellLine(QString& out, const ListFileCell& cell, int row, int column);
    // The same for cell `column` of a grid row, read in place.
    static void appendCellLine(QString& out, const GridRow& cells, int row, int column);
    // The length of the line each of them appends, counted without making it.
    static qsizetype headerLineLength(const ListFileSource& source);
    static qsizetype rowCountLineLength(int rows);
    static qsizetype cellLineLength(const GridRow& cells, int row, int column);
    // The parts of that: a text as a line holds it (CR LF written as LF), and the fields after
    // the texts of one row's cells ("#colour#flags#column#row"), the row's part counted once.
    static qsizetype lineSafeLength(QStringView text);
    class CellFields {
    public:
        explicit CellFields(int row) : m_fixed(1 + 1 + 3 + 1 + 1 + numberLength(row)) {}
        qsizetype length(uint32_t color, int column) const
        {
            return m_fixed + numberLength(int32_t(color)) + numberLength(column);
        }
        // At their widest, for any colour and a column up to `lastColumn`.
        qsizetype widest(int lastColumn) const { return m_fixed + 11 + numberLength(lastColumn); }

    private:
        qsizetype m_fixed; // the marks, the flags and the row
    };

    // Empty when the line has no "|" after its first character.
    static std::optional<Header> parseHeaderLine(QStringView line);
    // The number after the first two characters; empty when it does not read as one. A
    // number beyond the 32-bit range, a double's range included, comes back as the largest
    // (or smallest) 64-bit value.
    static std::optional<qint64> parseRowCountLine(QStringView line);
    // Empty when the line has too few "#" or its row or column does not read as a number.
    static std::optional<CellLine> parseCellLine(QStringView line);

    // A whole number in [low, high]: plain decimal digits directly, anything else by the
    // classic numeric conversion. Empty when it does not convert or is out of range.
    static std::optional<qint64> parseWhole(QStringView text, qint64 low, qint64 high);

private:
    // The most characters a 64-bit number takes in decimal, its minus sign included.
    static constexpr int MaxNumberLength = 20;
    // Writes the number in decimal at `out`; gives the number of characters written.
    static int putNumber(char16_t* out, qint64 value);
    static void appendNumber(QString& out, qint64 value);
    // The characters of the number in decimal, from its bits rather than by division: a save
    // counts every cell's line.
    static qsizetype numberLength(qint64 value)
    {
        static constexpr quint64 Powers[] = {0, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                             10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                             100000000000ull, 1000000000000ull, 10000000000000ull,
                                             100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                                             100000000000000000ull, 1000000000000000000ull,
                                             10000000000000000000ull};
        if (value >= 0 && value < 100) // a column, a colour of none
            return value < 10 ? 1 : 2;
        const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        const int guess = (std::bit_width(magnitude) * 1233) >> 12; // about log10
        return (value < 0 ? 1 : 0) + guess + 1 - (magnitude < Powers[guess] ? 1 : 0);
    }
    // A carriage return would end the line early: CR LF and a lone CR are written as LF.
    static void appendLineSafe(QString& out, QStringView text);
    static void appendCellLine(QString& out, QStringView text, int32_t color, bool bold,
                               bool underline, bool italic, int row, int column);
    static std::optional<bool> parseFlag(QChar digit);
};

} // namespace grid
