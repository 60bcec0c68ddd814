#pragma once
// The invoice and payment numbers a data folder's documents hold, read without changing any
// of them. A transaction's number is line 1 of its header file (".QVTH" in the Transactions
// folder): the number its Save As gave it, which every later save and payment keeps. A payment
// file holds no number of its own (its lines name the transaction it pays); the payment's number
// is its file's name ("8.QVP" in the Payments folder), which the payments window proposes from
// the payment counter. A host whose host file no longer holds its counters sets them again at
// or above the highest of these, so that no number is given twice.
//
// The folders are those of a shared data folder: every file is read through a handle on it,
// following no link, within the most the program writes into it, and nothing that could keep a
// reader waiting (a named pipe) is opened.

#include "platform/decimal.h"

#include <QList>
#include <QString>
#include <optional>

namespace datafiles {

struct NumbersHeld {
    // A file whose number is not known (a header damaged, larger than any header, a link, one
    // that cannot be read), or a folder that cannot be listed: its path, and the sentence that
    // names it and says why.
    struct NotKnown {
        QString path;
        QString why;
    };

    // The highest number held, and the file that holds it (the first by name where several
    // do); none while no file holds a number.
    std::optional<platform::Decimal> highest;
    QString file;
    QList<NotKnown> notKnown;
};

// The transaction numbers of the header files in the Transactions folder of the data folder
// (its path ends with "/"). A header's number is taken only where its number line is whole and
// a count, in the scramble state in which it reads as a number; any other header is not known.
NumbersHeld invoiceNumbersHeld(const QString& dataFolder);
// The payment numbers the names of the payment files in its Payments folder are: "<digits>.QVP"
// (the extension in any letter case); a file named otherwise holds no number.
NumbersHeld paymentNumbersHeld(const QString& dataFolder);

// The two counters of the shared values, as the checks below tell of them.
enum class Counter { Invoice, Payment };
// The numbers the documents the counter numbers hold: transactions or payments.
NumbersHeld numbersHeld(Counter counter, const QString& dataFolder);

// Why `value`, a counter set in the settings window over one the host file does not hold,
// cannot be taken: it is no whole number from 0 of at most 15 digits, it lies below the highest
// number the share's documents hold (the next document would take a number given before), or a
// number held is not known; each told naming the file and what to do. nullopt when it may be
// taken.
std::optional<QString> counterRefusal(Counter counter, const QString& value, const NumbersHeld& held);

// What the settings window shows beside a counter that is not known: the highest number the
// share's documents hold and the file that holds it, and the files whose number is not known.
QString numbersHeldText(Counter counter, const NumbersHeld& held);

} // namespace datafiles
