#include "posting/sharedvalues.h"

#include "datafiles/damagedfile.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "datafiles/numbersheld.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "platform/shownname.h"
#include "platform/vb.h"
#include "posting/filechangeset.h"
#include "posting/postingchecks.h"
#include "posting/storedlines.h"


namespace posting {

namespace {

using datafiles::LineFileReader;

using platform::Decimal;

// The sentence for a value that does not read as an amount.
QString unreadable(const QString& place, const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("%1 is empty.").arg(place);
    if (platform::vb::IsNumeric(text))
        return QStringLiteral("%1 is \"%2\", which has more digits than Quorvane can hold exactly.").arg(place, platform::shownName(text));
    return QStringLiteral("%1 is not a number (\"%2\").").arg(place, platform::shownName(text));
}

QByteArray scrambledLines(const QStringList& lines)
{
    datafiles::LineFileWriter writer(datafiles::LastLineEnd::Written);
    for (const QString& line : lines)
        writer.add(line);
    return writer.scrambledBytes();
}

} // namespace

SharedValues::Status SharedValues::prepare(const Change& change)
{
    m_change = change;
    m_hostFile = m_store.networkMode() == datafiles::NetworkMode::SingleMachine
        ? QString()
        : m_store.modeHostFile();
    // What the files hold now, under the posting lock: another copy of the program or
    // another computer may have posted since this store read them.
    datafiles::SettingsStore::MoneyValues onDisk = m_store.money();
    int cutLine = 0;          // the line of the file read that is cut short, if any
    bool fromStore = false;   // no settings file can be read whole: the store's values stand
    std::optional<QString> outOfPlace; // why the settings file's lines no longer stand where they were written
    if (!m_hostFile.isEmpty() && changes()) {
        // Read as it rests, whatever it holds, so that a file that is no host file is told why.
        const LineFileReader::Reading reading = LineFileReader::read(
            m_hostFile, datafiles::HostFileMaxBytes, [](const QStringList&) { return true; },
            LineFileReader::PlainFiles::Refused);
        // A file that is no host file, or larger than any, is none: what the shared values are
        // is not known until they are set again, which the user is told how.
        const QString notKnown = QStringLiteral(" The shared balance and the invoice and payment numbers it keeps are "
                                                "not known. ")
            + datafiles::HowToSetSharedValuesAgain(m_store, m_hostFile, datafiles::SharedValuesNotKnown::All);
        if (reading.status != LineFileReader::Status::Accepted) {
            m_error = reading.error.isEmpty()
                ? QStringLiteral("The host file \"%1\" could not be read as a host file.").arg(platform::shownName(m_hostFile))
                : reading.error;
            if (reading.tooLarge)
                m_error += notKnown;
            return Status::HostFileUnreadable;
        }
        if (const std::optional<QString> why = datafiles::NotAHostFile(reading.plain)) {
            m_error = datafiles::NotAHostFileSentence(m_hostFile, *why) + notKnown;
            return Status::HostFileUnreadable;
        }
        m_hostLines = reading.lines;
        m_hostRead = reading.plain.size(); // as many bytes as were read: each is unscrambled in its place
        m_linesFound = int(reading.lines.size());
        if (reading.lastLineCut())
            cutLine = int(m_hostLines.size());
        while (m_hostLines.size() < datafiles::HostFileLines)
            m_hostLines.append(QString());
        onDisk = {m_hostLines.at(HostBalanceLine - 1), m_hostLines.at(HostInvoiceNumberLine - 1),
                  m_hostLines.at(HostPaymentNumberLine - 1)};
    } else if (m_hostFile.isEmpty() && changes()) {
        const StoredLines settings =
            StoredLines::read(datafiles::settingsFilePath(), SettingsKeyLine, datafiles::SettingsFileMaxBytes);
        if (settings.status == StoredLines::Status::Read) {
            m_settingsRead = settings.size;
            onDisk = {settings.line(SettingsBalanceLine), settings.line(SettingsInvoiceNumberLine),
                      settings.line(SettingsPaymentNumberLine)};
            outOfPlace = datafiles::linesOutOfPlace(datafiles::SettingsFileLines, settings.lines, settings.lastLineCut);
            m_linesFound = int(settings.lines.size());
            if (settings.lastLineCut)
                cutLine = int(settings.lines.size());
        } else {
            fromStore = true;
        }
    }
    using Values = datafiles::SettingsStore::MoneyValues;
    Values base = m_store.freshestMoney(onDisk);
    // A value that differs from the one last read or written was set in the settings window.
    const Values mine = m_store.money();
    const Values& synced = m_store.syncedMoney();
    // A value the file holds cut short, or the store holds as not known, is no value: the
    // posting is refused when it moves it, and otherwise writes it as it is kept.
    const struct {
        bool moved;
        const char* what;
        int settingsLine, hostLine;
        const datafiles::TextField& field;
        QString Values::*value;
    } values[] = {
        {!change.balance.isZero(), "The balance of your company", SettingsBalanceLine, HostBalanceLine, m_store.Balance,
         &Values::Balance},
        {change.invoiceNumbers != 0, "The invoice number", SettingsInvoiceNumberLine, HostInvoiceNumberLine,
         m_store.InvoiceNumber, &Values::InvoiceNumber},
        {change.paymentNumbers != 0, "The payment number", SettingsPaymentNumberLine, HostPaymentNumberLine,
         m_store.PaymentNumber, &Values::PaymentNumber},
    };
    for (const auto& v : values) {
        if (mine.*v.value != synced.*v.value)
            continue;
        const QString what = QString::fromLatin1(v.what);
        // Which line holds it is not known: none is taken for it, nor written back in its place.
        if (outOfPlace) {
            if (v.moved) {
                m_error = QStringLiteral("%1 is not known, for the file is damaged: %2. Set it on the Balance page of the "
                                         "settings window.")
                              .arg(placeOf(what, v.settingsLine, v.hostLine, false), *outOfPlace);
                return Status::ValueUnreadable;
            }
            base.*v.value = QString();
            continue;
        }
        if (cutLine != 0 && cutLine == (m_hostFile.isEmpty() ? v.settingsLine : v.hostLine)) {
            if (v.moved) {
                m_error = QStringLiteral("%1 is \"%2\", cut short: the file ends inside that line, so what it held is "
                                         "not known. Set it on the Balance page of the settings window.")
                              .arg(placeOf(what, v.settingsLine, v.hostLine, false), platform::shownName(base.*v.value));
                return Status::ValueUnreadable;
            }
            base.*v.value = QString();
        } else if (const int line = m_hostFile.isEmpty() ? v.settingsLine : v.hostLine; v.moved && line > m_linesFound
                   && m_linesFound >= 0) {
            // The file ends before the line: it holds no value there, not an empty one.
            m_error = QStringLiteral("%1 is missing: the file ends %2 line %3 of its %4 lines. %5")
                          .arg(placeOf(what, v.settingsLine, v.hostLine, false),
                               cutLine != 0 ? QStringLiteral("inside") : QStringLiteral("after"))
                          .arg(m_linesFound)
                          .arg(m_hostFile.isEmpty() ? datafiles::SettingsFileLines : datafiles::HostFileLines)
                          .arg(whatToDo());
            return Status::ValueUnreadable;
        } else if (const std::optional<QString> kept = m_store.damagedInForce(v.field); fromStore && kept) {
            if (v.moved) {
                m_error = QStringLiteral("%1 is not known: the settings file \"%2\" could not be read whole, and it "
                                         "has not been set in the settings window since.")
                              .arg(what, platform::shownName(datafiles::settingsFilePath()));
                return Status::ValueUnreadable;
            }
            base.*v.value = *kept;
        }
    }
    m_storedBalance = base.Balance;
    m_balance = base.Balance;
    m_invoiceNumber = base.InvoiceNumber;
    m_paymentNumber = base.PaymentNumber;
    // Only the values the posting moves are read; the others are written back as they are.
    if (!change.balance.isZero()) {
        if (platform::vb::IsAmbiguousNumber(base.Balance))
            return Status::BalanceAmbiguous;
        const auto balance = Decimal::fromText(base.Balance);
        if (!balance) {
            m_error = unreadable(placeOf(QStringLiteral("The balance of your company"), SettingsBalanceLine,
                                         HostBalanceLine, mine.Balance != synced.Balance),
                                 base.Balance);
            if (base.Balance.isEmpty() && !m_hostFile.isEmpty() && mine.Balance == synced.Balance)
                m_error += QLatin1Char(' ') + whatToDo();
            return Status::ValueUnreadable;
        }
        m_newBalance = *balance + change.balance;
        if (m_newBalance.range() == Decimal::Range::TooLarge)
            return Status::BalanceTooLarge;
        if (!m_newBalance.writtenExactly())
            return Status::BalanceNotExact;
        m_balance = m_newBalance.text();
    }
    const struct {
        int count;
        const char* what;
        int settingsLine, hostLine;
        QString Values::*value;
        QString& counted;
        datafiles::Counter counter;
    } counters[] = {
        {change.invoiceNumbers, "The invoice number", SettingsInvoiceNumberLine, HostInvoiceNumberLine,
         &Values::InvoiceNumber, m_invoiceNumber, datafiles::Counter::Invoice},
        {change.paymentNumbers, "The payment number", SettingsPaymentNumberLine, HostPaymentNumberLine,
         &Values::PaymentNumber, m_paymentNumber, datafiles::Counter::Payment},
    };
    for (const auto& c : counters) {
        if (c.count == 0)
            continue;
        const bool setHere = mine.*c.value != synced.*c.value;
        if (!countOn(base.*c.value, c.count, placeOf(QString::fromLatin1(c.what), c.settingsLine, c.hostLine, setHere),
                     c.counted)) {
            if ((base.*c.value).isEmpty() && !m_hostFile.isEmpty() && !setHere)
                m_error += QLatin1Char(' ') + whatToDo();
            return Status::ValueUnreadable;
        }
    }
    // A counter set in the settings window where the host file holds none to count on is the
    // user's word for the numbers given so far, and this posting writes it into the host file
    // whether it moves it or not: one below a number the share's documents hold would give
    // that number again.
    for (const auto& c : counters) {
        if (m_hostFile.isEmpty() || mine.*c.value == synced.*c.value
            || (cutLine != c.hostLine && datafiles::isSoundLine(datafiles::LineRule::Count, m_hostLines.at(c.hostLine - 1))))
            continue;
        const auto refusal = datafiles::counterRefusal(
            c.counter, base.*c.value, datafiles::numbersHeld(c.counter, datafiles::SharedDataFolder(m_hostFile)));
        if (refusal) {
            m_error = *refusal;
            return Status::ValueUnreadable;
        }
    }
    return Status::Ready;
}

QString SharedValues::whatToDo() const
{
    if (m_hostFile.isEmpty())
        return QStringLiteral("Set it on the Balance page of the settings window.");
    return datafiles::HowToSetSharedValuesAgain(m_store, m_hostFile, datafiles::SharedValuesNotKnown::One);
}

QString SharedValues::placeOf(const QString& what, int settingsLine, int hostLine, bool setHere) const
{
    if (setHere)
        return QStringLiteral("%1 set in the settings window").arg(what);
    if (m_hostFile.isEmpty())
        return QStringLiteral("%1 on line %2 of the settings file \"%3\"")
            .arg(what)
            .arg(settingsLine)
            .arg(platform::shownName(datafiles::settingsFilePath()));
    return QStringLiteral("%1 on line %2 of the host file \"%3\"").arg(what).arg(hostLine).arg(platform::shownName(m_hostFile));
}

bool SharedValues::countOn(const QString& text, int count, const QString& place, QString& counted)
{
    if (platform::vb::IsAmbiguousNumber(text)) {
        m_error = ambiguousBalance(place, text);
        return false;
    }
    if (!Decimal::fromText(text)) {
        m_error = unreadable(place, text);
        return false;
    }
    const QString digits = QString::number(Decimal::WrittenDigits);
    // A counter below 0 was never written by a posting: it is damaged, as one with a fraction is.
    const auto number = datafiles::parseCount(text);
    if (!number) {
        m_error = QStringLiteral("%1 is \"%2\", which is not a whole number from 0 of at most %3 digits.")
                      .arg(place, platform::shownName(text), digits);
        return false;
    }
    const Decimal next = *number + Decimal(count);
    if (!datafiles::isCount(next)) {
        m_error = QStringLiteral("%1 is \"%2\", and the next number would have more than %3 digits.").arg(place, platform::shownName(text), digits);
        return false;
    }
    counted = next.text();
    return true;
}

QString SharedValues::balanceFile() const
{
    return m_hostFile.isEmpty() ? datafiles::settingsFilePath() : m_hostFile;
}

void SharedValues::addFiles(FileChangeSet& files) const
{
    if (!changes())
        return;
    files.add(datafiles::settingsFilePath(), settingsBytes(), m_settingsRead);
    if (!m_hostFile.isEmpty())
        files.add(m_hostFile, hostBytes(), m_hostRead);
}

void SharedValues::applyToStore() const
{
    if (!changes())
        return;
    m_store.takeMoney({m_balance, m_invoiceNumber, m_paymentNumber}, {m_balance, m_invoiceNumber, m_paymentNumber});
}

// On a single machine the settings file holds the values in force. In network mode it keeps
// a copy of the shared values, but a line of it found damaged there is kept as found, as the
// settings file's own save keeps it, until the user sets the value.
QByteArray SharedValues::settingsBytes() const
{
    const auto table = datafiles::settingsLines(m_store);
    QStringList lines = datafiles::writerFor(table, datafiles::LastLineEnd::Written).values();
    const struct {
        int line;
        const QString& value;
        const datafiles::SettingsStore::DamagedLine& damaged;
    } values[] = {{SettingsBalanceLine, m_balance, m_store.BalanceLineDamaged},
                  {SettingsInvoiceNumberLine, m_invoiceNumber, m_store.InvoiceNumberLineDamaged},
                  {SettingsPaymentNumberLine, m_paymentNumber, m_store.PaymentNumberLineDamaged}};
    for (const auto& v : values)
        if (m_hostFile.isEmpty() || !v.damaged.value())
            lines[v.line - 1] = v.value;
    return scrambledLines(lines);
}

// Only the three values change; every other line stays as the host holds it, so that the
// host's company details, password, switches and the names of who made it are kept.
QByteArray SharedValues::hostBytes() const
{
    QStringList lines = m_hostLines;
    lines[HostBalanceLine - 1] = m_balance;
    lines[HostInvoiceNumberLine - 1] = m_invoiceNumber;
    lines[HostPaymentNumberLine - 1] = m_paymentNumber;
    return scrambledLines(lines);
}

} // namespace posting
