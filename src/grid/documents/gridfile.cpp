/*
 * Moves a grid between a GridCore and a list file. OpenFile has ListFileReader fill a
 * ListDocument, then rebuilds the core's columns and rows from it. The save paths run
 * checkStorable and turn the grid into bytes through ListFileWriter, reading it via a CoreSource
 * view, and hand those bytes to platform::writeFileAtomically. Three remembered fields decide,
 * through savesAs, whether a save writes in place with the kept password line or as a new file
 * with the default one: the opened name, the encrypted flag and the password line. SaveFileBytes
 * and SaveFileWritten split one save into making the bytes and recording the result, for callers
 * that write the bytes themselves.
 */
#include "grid/documents/gridfile.h"

#include "grid/documents/listdocument.h"
#include "grid/documents/listfilelines.h"
#include "grid/documents/listfilereader.h"
#include "grid/documents/listfilesource.h"
#include "grid/documents/listfilewriter.h"
#include "grid/gridcore.h"
#include "grid/gridrow.h"
#include "platform/shownname.h"
#include "platform/textcodec.h"

#include <algorithm>

namespace grid {

namespace {

// The grid as the writer reads it.
class CoreSource final : public ListFileSource {
public:
    explicit CoreSource(const GridCore& core) : m_core(core) {}
    int columnCount() const override { return m_core.ColumnCount(); }
    QString caption(int column) const override { return m_core.GetColumnHeader(column); }
    int width(int column) const override { return m_core.GetWidthColumn(column); }
    int rowCount() const override { return m_core.ListCount(); }
    const GridRow& row(int r) const override { return m_core.row(r); }

private:
    // Only a reference, so a CoreSource must not outlive its core; bytes() and checkStorable()
    // keep each one within a single call.
    const GridCore& m_core;
};

// A column whose width did not read gets the width of a new grid's column.
constexpr int FallbackWidth = 100;

} // namespace

GridFile::GridFile(GridCore& core) : m_core(core) {}

// The file is read whole into a separate ListDocument before anything here changes, so a failed
// read returns with the grid and the remembered fields untouched.
platform::FileResult GridFile::OpenFile(const QString& FileName)
{
    ListDocument document;
    if (auto result = ListFileReader::readFile(FileName, document); !result.ok)
        return result;

    m_openedFileName = FileName;
    // Both the scrambled and the password form count as encrypted, so either can later be saved in
    // place in an encrypted form.
    m_isEncrypted = document.form != ListDocument::Form::Plain;
    // The default password text is kept when the file was plain or ended before a second line in
    // the password form.
    m_passwordLine = document.passwordLine.value_or(QString::fromLatin1(ListFileReader::DefaultPassword));
    m_openedCut = document.cut;
    load(document);
    return {true, QString()};
}

void GridFile::load(ListDocument& document)
{
    // Even a file without a single usable line starts from an empty grid, so that the old
    // document never stands under the new name, not even in column 1's caption and width.
    m_core.ClearEntireList();
    m_core.LetWidthColumn(1, FallbackWidth);
    m_core.setColumnCaption(1, QString());
    loadColumns(document);
    // takeRows moves the rows out, which is why load takes the document by non-const reference.
    m_core.resetRows(document.takeRows());
    m_core.ClearUndoRedo(); // the column rebuild recorded steps
    m_core.RenderAllColumns();
    m_core.SetScrollers();
}

void GridFile::loadColumns(const ListDocument& document)
{
    const auto& entries = document.columns;
    if (entries.isEmpty())
        return;
    if (entries[0].width)
        m_core.LetWidthColumn(1, *entries[0].width);
    m_core.setColumnCaption(1, entries[0].caption);
    // Example: a header declaring 5 columns with 3 entries gives count 3; one declaring 2 with 3
    // entries gives 2, and the third entry is dropped. Without a declared count, every entry is
    // used.
    const int declared = document.declaredColumnCount.value_or(int(entries.size()));
    const int count = std::min(declared, int(entries.size()));
    // Column 1 already exists after load's reset, so only entries from the second on add columns,
    // and adding stops at GridCore::MaxColumns however many the file lists.
    for (int k = 2; k <= count && m_core.ColumnCount() < GridCore::MaxColumns; ++k)
        m_core.AddColumn(0, entries[k - 1].width.value_or(FallbackWidth), entries[k - 1].caption);
}

QByteArray GridFile::bytes(bool Encrypted, const QString& passwordLine) const
{
    const CoreSource source(m_core);
    // Encrypted picks the scrambled form, which carries passwordLine; the plain form takes none.
    return Encrypted ? ListFileWriter::scrambledBytes(source, passwordLine)
                     : ListFileWriter::plainBytes(source);
}

platform::FileResult GridFile::checkStorable(const QString& FileName) const
{
    const QString file = QStringLiteral("The file \"%1\"").arg(platform::shownName(FileName));
    // at is the index in text of the first character firstUnheld reports.
    const auto refusal = [&file](const QString& where, QStringView text, qsizetype at) {
        return platform::FileResult{false, platform::unstorableRefusal(file, where, text, at)};
    };
    // A line or a file longer than the reader takes would be saved, and then never opened again.
    const auto tooLongLine = [&file](const QString& where, qsizetype length) {
        return platform::FileResult{
            false, QStringLiteral("%1 was not saved: %2 would make a line of %3 characters in it, longer than any "
                                  "line Quorvane opens (%4 at most). Shorten that text and save again.")
                       .arg(file, where, QString::number(length), QString::number(ListFileReader::LongestLine))};
    };
    const CoreSource source(m_core);
    const int columns = m_core.ColumnCount();
    for (int c = 1; c <= columns; ++c) {
        const QString caption = m_core.GetColumnHeader(c);
        if (const qsizetype at = platform::firstUnheld(caption); at >= 0)
            return refusal(QStringLiteral("the caption of column %1").arg(c), caption, at);
    }
    // Counted after every caption has passed, from the same pieces appendHeaderLine writes.
    const qsizetype header = ListFileLines::headerLineLength(source);
    if (header > ListFileReader::LongestLine)
        return tooLongLine(QStringLiteral("the captions of its columns"), header);
    // The bytes of its longest form, the password form, with the password line a save writes.
    // A cell's line is counted first by its text's size, which a line break in it (CR LF,
    // written as LF) only makes larger, and its fields at their widest: a line or a file that
    // comes out too long so is counted again exactly.
    constexpr qint64 LineEnd = 2;
    // The same password line SaveFile and SaveFileBytes would choose, since the password form
    // writes it as a line of its own.
    const QString passwordLine = savesAs(FileName, true) ? QString::fromLatin1(ListFileReader::DefaultPassword) : m_passwordLine;
    const int rows = m_core.ListCount();
    const qint64 firstLines = 3 + LineEnd + passwordLine.size() + LineEnd + header + LineEnd
        + ListFileLines::rowCountLineLength(rows) + LineEnd;
    qint64 bytes = firstLines;
    for (int r = 1; r <= rows; ++r) {
        const GridRow& cells = m_core.row(r);
        // extent() is one past the row's highest column, so cells beyond the grid's columns or the
        // row's end are not counted.
        const int last = std::min(columns, cells.extent() - 1);
        // One bound for the whole row, valid for any colour and any column up to last, so no
        // cell's colour is read on the fast path.
        const qsizetype widestFields = ListFileLines::CellFields(r).widest(last);
        for (int c = 1; c <= last; ++c) {
            const QStringView text = cells.textView(c);
            // An empty cell writes no line at all.
            if (text.isEmpty())
                continue;
            const auto cell = [&] {
                const QString caption = m_core.GetColumnHeader(c);
                const QString column = caption.isEmpty() ? QString::number(c)
                                                         : QStringLiteral("%1 (\"%2\")").arg(QString::number(c), platform::shownName(caption));
                return QStringLiteral("the cell in row %1, column %2").arg(QString::number(r), column);
            };
            if (const qsizetype at = platform::firstUnheld(text); at >= 0)
                return refusal(cell(), text, at);
            // text.size() is never below lineSafeLength, since CR LF becomes one LF; only when
            // this bound passes LongestLine is the exact length counted, so a line that fits by
            // the bound costs no second scan.
            qsizetype line = text.size() + widestFields;
            if (line > ListFileReader::LongestLine && (line = ListFileLines::cellLineLength(cells, r, c)) > ListFileReader::LongestLine)
                return tooLongLine(cell(), line);
            bytes += line + LineEnd;
        }
    }
    // The sum of bounds can overstate the file; only then is every line counted exactly, so a grid
    // near the limit is not refused on the estimate alone.
    if (bytes > ListFileReader::LargestFile) {
        bytes = firstLines;
        for (int r = 1; r <= rows; ++r) {
            const GridRow& cells = m_core.row(r);
            for (int c = 1, last = std::min(columns, cells.extent() - 1); c <= last; ++c)
                if (!cells.textView(c).isEmpty())
                    bytes += ListFileLines::cellLineLength(cells, r, c) + LineEnd;
        }
    }
    if (bytes > ListFileReader::LargestFile)
        return {false, QStringLiteral("%1 was not saved: the document would make it %2 bytes long, more than any "
                                      "document Quorvane opens (%3 at most). Move some of its rows into another "
                                      "document, or shorten its longest texts, and save again.")
                           .arg(file, QString::number(bytes), QString::number(ListFileReader::LargestFile))};
    return {true, QString()};
}

platform::FileResult GridFile::write(const QString& FileName, bool Encrypted, const QString& passwordLine)
{
    // Refuses before any checking or byte-making when the conversion tables are unavailable.
    if (!platform::AnsiTables::get())
        return {false, QStringLiteral("The file \"%1\" could not be written: this system cannot convert "
                                      "Windows-1250 text.").arg(platform::shownName(FileName))};
    // checkStorable runs before any bytes are made, so a refused grid leaves the file on disk as
    // it was.
    if (auto storable = checkStorable(FileName); !storable.ok)
        return storable;
    return platform::writeFileAtomically(FileName, bytes(Encrypted, passwordLine));
}

platform::FileResult GridFile::SaveFileAs(const QString& FileName, bool Encrypted)
{
    // Always the default password line; the remembered name and form change only after a
    // successful write.
    auto result = write(FileName, Encrypted, QString::fromLatin1(ListFileReader::DefaultPassword));
    if (result.ok) {
        m_openedFileName = FileName;
        m_isEncrypted = Encrypted;
    }
    return result;
}

bool GridFile::savesAs(const QString& FileName, bool Encrypted) const
{
    // Saving a file last known as encrypted in the plain form still counts as in place; only
    // asking for encryption of a file known as plain, or another name, goes through SaveFileAs.
    return FileName != m_openedFileName || (Encrypted && !m_isEncrypted);
}

platform::FileResult GridFile::SaveFile(const QString& FileName, bool Encrypted)
{
    if (savesAs(FileName, Encrypted))
        return SaveFileAs(FileName, Encrypted);
    return write(FileName, Encrypted, m_passwordLine);
}

QByteArray GridFile::SaveFileBytes(const QString& FileName, bool Encrypted) const
{
    // The same password-line choice as SaveFile, so these bytes match what SaveFile would write;
    // no checkStorable is run here.
    return bytes(Encrypted, savesAs(FileName, Encrypted)
                                ? QString::fromLatin1(ListFileReader::DefaultPassword)
                                : m_passwordLine);
}

void GridFile::SaveFileWritten(const QString& FileName, bool Encrypted)
{
    // An in-place save changes no remembered field, just as SaveFile's write path leaves them.
    if (!savesAs(FileName, Encrypted))
        return;
    m_openedFileName = FileName;
    m_isEncrypted = Encrypted;
}

} // namespace grid
