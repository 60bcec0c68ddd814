#pragma once
// A data file found damaged while it was read line by line: a line that should hold a
// number and does not, or a file cut short. The reading goes on as ever, but before the
// program writes its own values over the file, the file as it was found is kept beside it
// and the user is told which file and which lines were damaged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class ConfinedFolder;
}

namespace datafiles {

// How a line must read: as a number (vb::IsNumeric), as a count (a whole number from 0 of at
// most 15 digits that reads the same to everyone, as the counters are), or as a switch ("0"
// or "1").
enum class LineRule { Number, Count, Switch };

// A line (1-based) that must read by its rule, and the field it belongs to. A kept line
// (a balance, counter or switch) found damaged is kept as found when the file is next written,
// until its value is set anew in the settings window; one missing from a file cut short, or cut
// short itself, is written empty until then. Any other line found damaged is replaced with the
// program's value.
struct NumberLine {
    int line;
    QString field;
    LineRule rule = LineRule::Number;
    bool kept = false;
};

// Whether a line's text is sound by the rule.
bool isSoundLine(LineRule rule, const QString& text);

// Where a file keeps the balance, the invoice and payment counters and the two switches (the
// settings file and the host file, each at its own lines).
struct KeptLineNumbers {
    int balance;
    int invoiceNumber;
    int paymentNumber;
    int readWrite;
    int useMyPassword;
};
// The kept lines of such a file, in that order: the balance by the number rule, the counters
// as counts, the switches as switches.
QList<NumberLine> keptLinesAt(const KeptLineNumbers& at);

// How the messages tell a line that does not read by its rule: "line 3 (InvoiceNumber) holds
// "12a", which is not a whole number from 0 of at most 15 digits", or "... is empty".
QString damagedLineText(const NumberLine& number, const QString& text);

// The lines of a reading that may be taken into fields: all of them, but for a last line that
// is cut short (lastLineCut) and is one of the kept lines, which is taken as missing.
QStringList linesToTake(const QStringList& lines, bool lastLineCut, const QList<NumberLine>& numberLines);

// Why the lines of a file of lineCount lines no longer stand where they were written, as the
// user is told it ("it ends after line 70 of its 71 lines, and which of its lines is missing is
// not known"); nullopt when they do. A file that ends at a line end before its last line, or
// holds more lines than its own, has lost or gained a line somewhere: every line after that one
// is read as the line before or after it, a counter as the balance, and where that happened
// cannot be told. (A file that ends inside a line, lastLineCut, was cut short there: the lines
// before the cut stand where they were written.)
std::optional<QString> linesOutOfPlace(int lineCount, const QStringList& lines, bool lastLineCut);

// Checks the lines read from the file at path: all lineCount lines must be there, the last
// one ended by a line end (lastLineCut tells that it is not), and each number line the file
// has must read by its rule. When one does not, the file's bytes as found are kept beside it
// and the user is told, naming the file (kind: "settings file") and its damaged lines; once
// per run for the same file and the same damage (the lines and what they hold), however the
// rest of the file has changed since. True when the user was told now. A file of a
// shared folder was read through a handle on it (`share`), and its copy is kept through that
// handle too (see keepDamagedCopy).
bool reportDamagedLines(const QString& kind, const QString& path, int lineCount,
                        const QList<NumberLine>& numberLines, const QStringList& lines, bool lastLineCut,
                        const QByteArray& bytesAsFound, const platform::ConfinedFolder* share = nullptr);

// Tells the user `text`, a sentence naming the file at path and what is wrong with it, followed
// by where the file as found is kept: its bytes are kept beside it first (keepDamagedCopy).
// Once per run for the same file and the same bytes; true when the user was told now.
bool reportDamagedFile(const QString& path, const QString& text, const QByteArray& bytesAsFound,
                       const platform::ConfinedFolder* share = nullptr);
// Tells the user `text`, a sentence naming the file at path and why it is damaged, once per
// run for the same file and the same sentence, keeping nothing beside it: for a file larger
// than any of its kind, which keeping would mean reading whole (the sentence names its size,
// so one that grows again is told again). True when the user was told now.
bool reportDamagedUnkept(const QString& path, const QString& text);

// Keeps a copy of the bytes of the file found at path beside it: "<path>.damaged", or
// "<path>.damaged-2" and so on when an earlier copy holds other bytes (an identical one is
// taken as it is). The copy's path; "" with error set when it could not be kept. With a
// shared folder's handle, every copy is looked at and written through it, following no link:
// a link at a copy's name is passed over as a copy of other bytes, never written through.
QString keepDamagedCopy(const QString& path, const QByteArray& bytes, QString& error,
                        const platform::ConfinedFolder* share = nullptr);

// The sentence that tells the user where the copy is, or why there is none.
QString damagedCopySentence(const QString& copyPath, const QString& error);

} // namespace datafiles
