// The largest list file the program writes, more than 512 MiB (the size from which the
// system's converter gives an empty text): it opens with all its rows and saves back the same
// bytes, and a character more in it is not saved, since the file would never open again.
// Long-running: it writes about 560 MB twice and needs about 2 GB of memory for the grid and
// the save.

#include "grid/documents/gridfile.h"
#include "grid/documents/listfilereader.h"
#include "grid/documents/listfilescrambler.h"
#include "grid/gridcore.h"

#include "support/qtprinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using grid::GridCore;
using grid::GridFile;
using grid::ListFileReader;
using grid::ListFileScrambler;

namespace {

constexpr int Rows = 65000;
constexpr int Columns = 32;
// 65,000 x 32 lines of about 283 bytes, as long as the texts of the largest file make them; the
// last cell holds what the file lacks of that size beside them.
constexpr int TextLength = 266;

// What a cell's text holds at `i`, after its start: "ža" over and over, in Windows-1250, and
// past the length of the other cells' texts a line break every 100,000 letters.
char letterAt(qsizetype i)
{
    if (i >= TextLength && (i - TextLength) % 100000 == 99999)
        return '\n';
    return i % 2 ? 'a' : '\x9E';
}

// Cell texts of Central European letters: "r<row>c<column> " and then the letters, the last
// cell `extra` letters longer.
QString cellText(int row, int column, qsizetype extra = 0)
{
    QString text = QStringLiteral("r%1c%2 ").arg(row).arg(column);
    while (text.size() < TextLength + extra) {
        const char letter = letterAt(text.size());
        text.append(letter == '\x9E' ? QChar(u'ž') : QChar(QLatin1Char(letter)));
    }
    return text;
}

// The lines of one row, in Windows-1250; column 2 is bold and red, and the last column's text
// `extra` letters longer. The letters after the start come from one ready line, so that making
// the file costs little beside opening it.
void appendRow(QByteArray& out, int row, qsizetype extra = 0)
{
    static QByteArray letters;
    for (int c = 1; c <= Columns; ++c) {
        const qsizetype length = TextLength + (c == Columns ? extra : 0);
        if (letters.size() < length) {
            letters = QByteArray(length, 'a');
            for (qsizetype i = 0; i < letters.size(); ++i)
                letters[i] = letterAt(i);
        }
        const qsizetype start = out.size();
        out += "r" + QByteArray::number(row) + "c" + QByteArray::number(c) + " ";
        out.append(letters.constData() + (out.size() - start), length - (out.size() - start));
        out += "#" + QByteArray(c == 2 ? "255#100#" : "0#000#") + QByteArray::number(c) + "#"
               + QByteArray::number(row) + "\r\n";
    }
}

struct Written {
    qint64 size = 0;
    QByteArray hash;
};

// Writes the scrambled file, exactly `size` bytes long, a row at a time and gives its hash.
// The letters the rows lack of that size go into the last cell; that cell's added length comes
// back in `extra`.
Written writeLargeFile(const QString& path, qint64 size, qsizetype& extra)
{
    QByteArray head = "#@#\r\np&z7\r\n\\\\32|#||Name|120";
    for (int c = 2; c <= Columns; ++c)
        head += "||C" + QByteArray::number(c) + "|" + QByteArray::number(40 + c);
    head += "\r\n\\\\" + QByteArray::number(Rows) + "\r\n";
    qint64 rows = 0;
    QByteArray piece;
    for (int r = 1; r <= Rows; ++r) {
        piece.resize(0);
        appendRow(piece, r);
        rows += piece.size();
    }
    extra = qsizetype(size - head.size() - rows);
    if (extra < 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 offset = 0;
    for (int r = 0; r <= Rows; ++r) {
        piece.resize(0);
        if (r == 0)
            piece = head;
        else
            appendRow(piece, r, r == Rows ? extra : 0);
        // The scrambling's last chunk depends on the total, which is the size.
        for (qsizetype done = 0; done < piece.size();) {
            const auto key = ListFileScrambler::keyFrom(offset + done, size, piece.size() - done);
            ListFileScrambler::applyKey(piece.data() + done, key.data(), qsizetype(key.size()));
            done += qsizetype(key.size());
        }
        hash.addData(piece);
        if (file.write(piece) != piece.size())
            return {};
        offset += piece.size();
    }
    return {offset, hash.result()};
}

Written readBack(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return {file.size(), hash.result()};
}

} // namespace

TEST(GridFileLarge, TheLargestFileOpensWholeAndSavesBackTheSameBytesAndOneCharacterMoreIsNotSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.QVI"));
    qsizetype extra = 0;
    const Written written = writeLargeFile(path, ListFileReader::LargestFile, extra);
    ASSERT_EQ(written.size, ListFileReader::LargestFile);
    ASSERT_GT(written.size, qint64(512) * 1024 * 1024);
    ASSERT_LT(extra, ListFileReader::LongestLine - 300);

    GridCore g;
    GridFile file(g);
    const auto opened = file.OpenFile(path);
    ASSERT_TRUE(opened.ok) << opened.error.toStdString();
    ASSERT_EQ(g.ListCount(), Rows);
    ASSERT_EQ(g.ColumnCount(), Columns);
    EXPECT_EQ(g.GetColumnHeader(1), QStringLiteral("Name"));
    EXPECT_EQ(g.GetWidthColumn(32), 72);
    for (const auto& [r, c] : {std::pair{1, 1}, {32768, 17}, {Rows, 2}})
        EXPECT_EQ(g.GetItem(r, c), cellText(r, c)) << r << ", " << c;
    EXPECT_EQ(g.GetItem(Rows, Columns), cellText(Rows, Columns, extra));
    EXPECT_EQ(g.cell(Rows, 2), (grid::GridCell{cellText(Rows, 2), true, false, false, 255}));

    // Saved in place, the file keeps its bytes; so too with its line breaks typed as CR LF,
    // which it holds as LF.
    ASSERT_GT(cellText(Rows, Columns, extra).count(QLatin1Char('\n')), 1);
    for (const QString& last : {cellText(Rows, Columns, extra), cellText(Rows, Columns, extra).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))}) {
        g.setCellText(Rows, Columns, last);
        const auto saved = file.SaveFile(path, true);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const Written back = readBack(path);
        EXPECT_EQ(back.size, written.size);
        EXPECT_EQ(back.hash, written.hash);
    }

    // A character more would make a file the program no longer opens: nothing is written.
    g.setCellText(1, 1, cellText(1, 1) + QLatin1Char('a'));
    const auto refused = file.SaveFile(path, true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error,
              QStringLiteral("The file \"%1\" was not saved: the document would make it %2 bytes long, more than any "
                             "document Quorvane opens (%3 at most). Move some of its rows into another document, or "
                             "shorten its longest texts, and save again.")
                  .arg(path, QString::number(ListFileReader::LargestFile + 1), QString::number(ListFileReader::LargestFile)));
    EXPECT_EQ(readBack(path).hash, written.hash);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("large.QVI")});
}
