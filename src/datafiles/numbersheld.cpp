#include "datafiles/numbersheld.h"

#include "datafiles/damagedfile.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "datafiles/scramble.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/confinedfolder.h"
#include "platform/safefile.h"
#include "platform/shownname.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace datafiles {

namespace {

const QString HeaderExtension = QStringLiteral(".QVTH");
const QString PaymentExtension = QStringLiteral(".QVP");

QString folderNotRead(const QString& path, int error)
{
    if (error == ELOOP)
        return QStringLiteral("The folder \"%1\" could not be read: it is a symbolic link, or one stands in its path, "
                              "and in a shared folder Quorvane follows none.").arg(platform::shownName(path));
    return QStringLiteral("The folder \"%1\" could not be read: %2.")
        .arg(platform::shownName(path), QString::fromLocal8Bit(std::strerror(error)));
}

// The names of the files in a folder of the data folder (ending with "/"), sorted; a folder
// that is not there holds none. False when it could not be listed, which `held` is told.
bool filesIn(const QString& dataFolder, const QString& folder, QStringList& names, NumbersHeld& held,
             platform::ConfinedFolder& data)
{
    data = platform::ConfinedFolder(dataFolder);
    QList<platform::FolderEntry> entries;
    const int error = data.isOpen() ? data.list(folder.chopped(1), entries) : data.openError();
    if (error == ENOENT)
        return true;
    if (error != 0) {
        const QString path = dataFolder + folder.chopped(1);
        held.notKnown.append({path, folderNotRead(path, error)});
        return false;
    }
    for (const platform::FolderEntry& entry : entries)
        if (!entry.folder)
            names << QFile::decodeName(entry.name);
    std::sort(names.begin(), names.end());
    return true;
}

void take(NumbersHeld& held, const platform::Decimal& number, const QString& path)
{
    if (!held.highest || number > *held.highest) {
        held.highest = number;
        held.file = path;
    }
}

// The number line of a header file as found, in the scramble state in which it reads as a
// number, as the header's readers take it; nullopt with `why` set when its number is not known.
std::optional<platform::Decimal> headerNumber(const platform::ConfinedFolder& data, const QString& relative,
                                              const QString& path, QString& why)
{
    const QString shown = platform::shownName(path);
    QByteArray stored;
    struct stat found {};
    if (const int error = data.readWhole(relative, TransactionHeaderFileMaxBytes, stored, &found); error != 0) {
        why = error == EFBIG ? platform::tooLargeSentence(path, qint64(found.st_size), TransactionHeaderFileMaxBytes)
                             : platform::ConfinedFolder::failure(path, QStringLiteral("read"), error);
        return std::nullopt;
    }
    for (const QByteArray& plain : {scrambled(stored), stored}) {
        const QStringList lines = LineFileReader::linesOf(plain);
        if (!LineFileReader::numberOnLine(TransactionHeaderKeyLine)(lines))
            continue;
        const QString& text = lines.first();
        // A header ends without a line end, after its last line: one that ends inside its
        // first line was cut short there, and "41" may read "4".
        if (lines.size() == 1 && LineFileReader::endsInsideLine(plain)) {
            why = QStringLiteral("The transaction header \"%1\" is damaged: it ends inside its number line (\"%2\").")
                      .arg(shown, platform::shownName(text));
            return std::nullopt;
        }
        if (!isSoundLine(LineRule::Count, text)) {
            why = QStringLiteral("The transaction header \"%1\" is damaged: its number line holds \"%2\", which is not a "
                                 "whole number from 0 of at most 15 digits.").arg(shown, platform::shownName(text));
            return std::nullopt;
        }
        return parseCount(text);
    }
    why = QStringLiteral("The transaction header \"%1\" is damaged: its number line reads as no number, scrambled or "
                         "plain.").arg(shown);
    return std::nullopt;
}

// Whose number a file of the folder holds: nullopt with `why` set when it is not known, with
// `why` empty when the file holds none.
using NumberOf = std::function<std::optional<platform::Decimal>(const platform::ConfinedFolder& data,
                                                                const QString& relative, const QString& path,
                                                                QString& why)>;

// The numbers the files of a folder of the data folder whose names end with the extension hold.
NumbersHeld numbersHeldIn(const QString& dataFolder, const QString& folder, const QString& extension,
                          const NumberOf& numberOf)
{
    NumbersHeld held;
    QStringList names;
    platform::ConfinedFolder data;
    if (!filesIn(dataFolder, folder, names, held, data))
        return held;
    for (const QString& name : names) {
        if (!name.endsWith(extension, Qt::CaseInsensitive))
            continue;
        const QString relative = folder + name;
        const QString path = dataFolder + relative;
        QString why;
        if (const auto number = numberOf(data, relative, path, why))
            take(held, *number, path);
        else if (!why.isEmpty())
            held.notKnown.append({path, why});
    }
    return held;
}

struct CounterWords {
    const char* counter; // "invoice number"
    const char* next;    // "the next invoice"
    const char* holder;  // how the file that holds the highest is named
    const char* none;    // what the page says when no file holds a number
};

CounterWords wordsOf(Counter counter)
{
    if (counter == Counter::Invoice)
        return {"invoice number", "the next invoice", "the transaction header",
                "No transaction in the share holds a number."};
    return {"payment number", "the next payment", "the payment file", "No payment file in the share is named by a number."};
}

} // namespace

NumbersHeld invoiceNumbersHeld(const QString& dataFolder)
{
    return numbersHeldIn(dataFolder, TransactionsFolder, HeaderExtension, headerNumber);
}

NumbersHeld paymentNumbersHeld(const QString& dataFolder)
{
    return numbersHeldIn(dataFolder, PaymentsFolder, PaymentExtension,
                         [](const platform::ConfinedFolder&, const QString& relative, const QString&, QString&) {
                             // The name the payments window proposes: the number written out in digits.
                             const QString name = QFileInfo(relative).fileName();
                             const QString stem = name.chopped(PaymentExtension.size());
                             if (stem.isEmpty() || stem.size() > 15
                                 || !std::all_of(stem.begin(), stem.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                                 return std::optional<platform::Decimal>();
                             return parseCount(stem);
                         });
}

NumbersHeld numbersHeld(Counter counter, const QString& dataFolder)
{
    return counter == Counter::Invoice ? invoiceNumbersHeld(dataFolder) : paymentNumbersHeld(dataFolder);
}

std::optional<QString> counterRefusal(Counter counter, const QString& value, const NumbersHeld& held)
{
    const CounterWords words = wordsOf(counter);
    const QString what = QString::fromLatin1(words.counter);
    const QString set = QStringLiteral("The %1 set in the settings window").arg(what);
    const QString where = QStringLiteral("on the Balance page of the settings window");
    if (!isSoundLine(LineRule::Count, value))
        return QStringLiteral("%1, \"%2\", is not a whole number from 0 of at most 15 digits. Set it %3.")
            .arg(set, platform::shownName(value), where);
    if (!held.notKnown.isEmpty()) {
        QStringList why;
        for (const NumbersHeld::NotKnown& file : held.notKnown)
            why << file.why;
        return QStringLiteral("%1 cannot be checked against the numbers given before, which the share's files hold: "
                              "%2 No %3 set in the settings window is taken until what is named can be read, or is "
                              "moved out of the share.")
            .arg(set, why.join(QLatin1Char(' ')), what);
    }
    const platform::Decimal number = *parseCount(value);
    if (held.highest && number < *held.highest)
        return QStringLiteral("%1, %2, is below %3, the number of %4 \"%5\" in the share: %6 would take a number "
                              "given before. Set the %7 to %3 or above %8.")
            .arg(set, number.text(), held.highest->text(), QString::fromLatin1(words.holder),
                 platform::shownName(held.file), QString::fromLatin1(words.next), what, where);
    return std::nullopt;
}

QString numbersHeldText(Counter counter, const NumbersHeld& held)
{
    QString text = held.highest ? QStringLiteral("Highest in the share: %1 (%2).")
                                      .arg(held.highest->text(), platform::shownName(QFileInfo(held.file).fileName()))
                                : QString::fromLatin1(wordsOf(counter).none);
    if (!held.notKnown.isEmpty()) {
        QStringList names;
        for (const NumbersHeld::NotKnown& file : held.notKnown)
            names << platform::shownName(QFileInfo(file.path).fileName());
        text += QStringLiteral(" Not known, damaged or unreadable: %1.").arg(names.join(QStringLiteral(", ")));
    }
    return text;
}

} // namespace datafiles
