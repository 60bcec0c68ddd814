#include "datafiles/settingsfile.h"

#include "datafiles/damagedfile.h"
#include "datafiles/datafilewriter.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsstore.h"
#include "datafiles/scramble.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "platform/shownname.h"
#include "platform/vb.h"

#include <QFileInfo>
#include <memory>
#include <optional>

namespace datafiles {

namespace {

constexpr int KeyLine = 2; // frmItemsHeight
// Lines 1 to 46 place the program's windows and list their recent files; the lines after them
// hold the books' values, the own company, the password and the network.
constexpr int LastWindowLine = 46;
constexpr int BalanceLine = 47;
constexpr int InvoiceNumberLine = 48;
constexpr int PaymentNumberLine = 61;
constexpr int ReadWriteLine = 66;
constexpr int UseMyPasswordLine = 67;

// The lines that must read by their rule, and are kept as found (empty where the file ends
// before them) while they do not.
const QList<NumberLine>& keptLines()
{
    static const QList<NumberLine> lines = keptLinesAt({.balance = BalanceLine,
                                                        .invoiceNumber = InvoiceNumberLine,
                                                        .paymentNumber = PaymentNumberLine,
                                                        .readWrite = ReadWriteLine,
                                                        .useMyPassword = UseMyPasswordLine});
    return lines;
}

SettingsStore::DamagedLine& damagedLineOf(SettingsStore& s, int line)
{
    switch (line) {
    case BalanceLine:
        return s.BalanceLineDamaged;
    case InvoiceNumberLine:
        return s.InvoiceNumberLineDamaged;
    case PaymentNumberLine:
        return s.PaymentNumberLineDamaged;
    case ReadWriteLine:
        return s.ReadWriteLineDamaged;
    default:
        return s.UseMyPasswordLineDamaged;
    }
}

// A balance or counter line: a sound one is the field's value; a damaged one leaves the
// field as it is and is written back as found until the user sets the value.
LineField moneyLine(TextField& field, SettingsStore::DamagedLine& damaged, LineRule rule)
{
    return {[&field, &damaged] { return damaged.value().value_or(field.value()); },
            [&field, &damaged, rule](const QString& line) {
                if (!isSoundLine(rule, line)) {
                    damaged = line;
                    return;
                }
                damaged = std::nullopt;
                field = line;
            }};
}

// A switch line the same way: anything but "0" or "1" is never taken as off, nor written so.
LineField switchLine(StoreField<int>& value, SettingsStore::DamagedLine& damaged)
{
    return {[&value, &damaged] { return damaged.value().value_or(QString::number(value.value())); },
            [&value, &damaged](const QString& line) {
                const auto check = parseCheck(line);
                if (!check) {
                    damaged = line;
                    return;
                }
                damaged = std::nullopt;
                value = *check;
            }};
}

// The kept lines a file cut short does not reach are damaged as empty ones: the store's
// values there are not the file's.
void markMissingLines(SettingsStore& s, const QStringList& lines)
{
    for (const NumberLine& kept : keptLines())
        if (kept.line > lines.size())
            damagedLineOf(s, kept.line) = QString();
}

void addPlacement(LineTable& table, TextField& state, TextField& height, TextField& width,
                  TextField& left, TextField& top, TextField& toolbar, TextField& textbar)
{
    for (TextField* field : {&state, &height, &width, &left, &top, &toolbar, &textbar})
        table.push_back(textLine(*field));
}

void addRecentFiles(LineTable& table, RecentFileSlot& one, RecentFileSlot& two, RecentFileSlot& three)
{
    for (RecentFileSlot* slot : {&one, &two, &three}) {
        table.push_back(textLine(slot->Caption));
        table.push_back(textLine(slot->ToolTipText));
    }
}

// A host file's path and its folder. When the path's own rule refuses it (not on the
// network), the folder line that follows is refused with it: a folder without its host file
// means nothing.
void addHostPath(LineTable& table, TextField& name, TextField& folder)
{
    auto refused = std::make_shared<bool>(false);
    table.push_back({[&name] { return name.value(); },
                     [&name, refused](const QString& line) {
                         name = line;
                         *refused = !line.isEmpty() && name.value().isEmpty();
                     }});
    table.push_back({[&folder] { return folder.value(); },
                     [&folder, refused](const QString& line) {
                         if (!*refused)
                             folder = line;
                     }});
}

void welcomeFirstRun(SettingsStore& store)
{
    store.shell().showWelcome();
    platform::prompts().MsgBox(
        QStringLiteral(" Welcome to Quorvane! Please take a moment and enter your Company Name, "
                       "Address and other Information before beginning. "),
        platform::MsgStyle::Information);
}

// A file that cannot be read, or is no line file in either scramble state, would be lost at
// the next save, which writes the initial settings over it: it is kept beside it first. The
// balance and counters it held are not known, so they are not taken as the initial 0: they
// are kept empty, and refuse the postings, until the user sets them in the settings window.
void reportUnreadable(const QString& path, const LineFileReader::Reading& reading)
{
    // One larger than any settings file says so first.
    QString text = reading.tooLarge ? reading.error + QLatin1Char(' ') : QString();
    text += QStringLiteral("The settings file \"%1\" could not be read. Quorvane starts with its initial "
                           "settings, but for the balance, the invoice number and the payment number the file "
                           "held, which are not known: a posting that would count on from them is refused until "
                           "they are set in the settings window.").arg(platform::shownName(path));
    QByteArray found;
    if (reading.status == LineFileReader::Status::Rejected
        && platform::readWholeFile(path, SettingsFileMaxBytes, found)) {
        QString error;
        const QString copy = keepDamagedCopy(path, found, error);
        text += QLatin1Char(' ') + damagedCopySentence(copy, error);
    }
    platform::prompts().MsgBox(text, platform::MsgStyle::Critical);
}

void markMoneyNotKnown(SettingsStore& s)
{
    for (SettingsStore::DamagedLine* line : {&s.BalanceLineDamaged, &s.InvoiceNumberLineDamaged, &s.PaymentNumberLineDamaged})
        *line = QString();
}

// The lines that are checked when the file is read: the key line, which is replaced with the
// store's value where it is damaged, and the kept lines.
QList<NumberLine> checkedLines()
{
    return QList<NumberLine>{{KeyLine, QStringLiteral("frmItemsHeight")}} + keptLines();
}

// "line 47 (Balance), line 48 (InvoiceNumber) and line 61 (PaymentNumber)": the kept lines
// of one kind, balance and counters or switches.
QString keptLinesNamed(bool switches)
{
    QStringList named;
    for (const NumberLine& kept : keptLines())
        if ((kept.rule == LineRule::Switch) == switches)
            named << QStringLiteral("line %1 (%2)").arg(kept.line).arg(kept.field);
    const QString last = named.takeLast();
    return named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// What the user is told of a file whose lines no longer stand where they were written (why:
// linesOutOfPlace). Only the windows' own lines are taken from it: a line out of place there
// costs a window's size or a recent-file entry, nothing more. None of the lines after them is,
// where one out of place would count the books on from another value (the invoice counter as
// the balance), put another company's details on the invoices, lock the user out with another
// line for a password, or take the network mode and a host file from the lines around them.
QString outOfPlaceText(const QString& path, const QString& why)
{
    QString numbers = keptLinesNamed(false);
    numbers[0] = numbers[0].toUpper(); // it begins a sentence
    return QStringLiteral("The settings file \"%1\" is damaged: %2. Quorvane has taken from it only the placements "
                          "of its windows and their recent files (lines 1 to %3). %4 are not taken: they are written "
                          "empty until they are set again on the Balance page of the settings window, and a posting "
                          "that would count on from them is refused. Nor are %5, written empty until they are set "
                          "again on the Network page, nor the company details, the login password, the form "
                          "templates, the network mode and the host files: Quorvane works on this computer alone, "
                          "and asks for no password, until they are set again in the settings window. ")
        .arg(platform::shownName(path), why, QString::number(LastWindowLine), numbers, keptLinesNamed(true));
}

// The lines read are checked before they are assigned, and the user is told of those that
// are damaged or missing: a balance, counter or switch among them is kept as found, the rest
// is replaced by the store's own values when the file is next written. A file whose lines are
// out of place is told as a whole.
void reportDamage(const QString& path, const LineFileReader::Reading& reading)
{
    const QByteArray found = reading.foundPlain ? reading.plain : scrambled(reading.plain);
    if (const auto why = linesOutOfPlace(SettingsFileLines, reading.lines, reading.lastLineCut())) {
        (void)reportDamagedFile(path, outOfPlaceText(path, *why), found);
        return;
    }
    reportDamagedLines(QStringLiteral("settings file"), path, SettingsFileLines, checkedLines(), reading.lines,
                       reading.lastLineCut(), found);
}

// A file whose key line reads as no number in either scramble state is still read as far as
// it goes when it is made of lines in one of them, as every file this program writes is: its
// own lines end in CR LF, scrambled or not; the state with more of them is taken. Nothing is
// written back. No reading when neither state holds a line end.
std::optional<LineFileReader::Reading> readByLineEnds(const QString& path)
{
    QByteArray stored;
    if (!platform::readWholeFile(path, SettingsFileMaxBytes, stored))
        return std::nullopt;
    const QByteArray unscrambled = scrambled(stored);
    const qsizetype endsScrambled = unscrambled.count("\r\n");
    const qsizetype endsPlain = stored.count("\r\n");
    if (endsScrambled == endsPlain)
        return std::nullopt;
    LineFileReader::Reading reading;
    reading.status = LineFileReader::Status::Accepted;
    reading.foundPlain = endsPlain > endsScrambled;
    reading.plain = reading.foundPlain ? stored : unscrambled;
    reading.lines = LineFileReader::linesOf(reading.plain);
    return reading;
}

// Assigns what was read, each field's rule running as its line is assigned: a key line that
// is no number is not taken (the store's value is written in its place), and a kept line cut
// short is taken as missing. The kept lines the file does not reach are kept empty. Of a file
// whose lines are out of place only the windows' lines are taken; the store keeps its own
// values for the others, the kept lines among them empty.
void takeLines(SettingsStore& store, const LineFileReader::Reading& reading)
{
    QStringList lines = linesToTake(reading.lines, reading.lastLineCut(), keptLines());
    if (linesOutOfPlace(SettingsFileLines, reading.lines, reading.lastLineCut()))
        lines = lines.mid(0, LastWindowLine);
    if (lines.size() >= KeyLine && !platform::vb::IsNumeric(lines.at(KeyLine - 1)))
        lines[KeyLine - 1] = store.frmItemsHeight.value();
    assignLines(settingsLines(store), lines);
    markMissingLines(store, lines);
    store.markMoneySynced();
}

} // namespace

LineTable settingsLines(SettingsStore& s)
{
    LineTable table;
    table.reserve(SettingsFileLines);
    addPlacement(table, s.frmItemsWindowState, s.frmItemsHeight, s.frmItemsWidth, s.frmItemsLeft,
                 s.frmItemsTop, s.frmItemstoolbarchecked, s.frmItemstextbarchecked);
    addRecentFiles(table, s.frmItemsfile1, s.frmItemsfile2, s.frmItemsfile3);
    addPlacement(table, s.frmContactsWindowState, s.frmContactsHeight, s.frmContactsWidth,
                 s.frmContactsLeft, s.frmContactsTop, s.frmContactstoolbarchecked,
                 s.frmContactstextbarchecked);
    addRecentFiles(table, s.frmContactsfile1, s.frmContactsfile2, s.frmContactsfile3);
    addPlacement(table, s.frmTransactionsWindowState, s.frmTransactionsHeight,
                 s.frmTransactionsWidth, s.frmTransactionsLeft, s.frmTransactionsTop,
                 s.frmTransactionstoolbarchecked, s.frmTransactionstextbarchecked);
    addRecentFiles(table, s.frmTransactionsfile1, s.frmTransactionsfile2, s.frmTransactionsfile3);
    addPlacement(table, s.frmFileSearchWindowState, s.frmFileSearchHeight, s.frmFileSearchWidth,
                 s.frmFileSearchLeft, s.frmFileSearchTop, s.frmFileSearchtoolbarchecked,
                 s.frmFileSearchtextbarchecked);
    table.push_back(moneyLine(s.Balance, s.BalanceLineDamaged, LineRule::Number));
    table.push_back(moneyLine(s.InvoiceNumber, s.InvoiceNumberLineDamaged, LineRule::Count));
    for (TextField* field : {&s.CompanyName, &s.CompanyAddress, &s.CompanyCity, &s.CompanyZip,
                             &s.CompanyEMail, &s.CompanyFax, &s.CompanyPhone, &s.CURRENTPASSWORD,
                             &s.Item.ToolTipText, &s.Contact.ToolTipText, &s.Transaction.ToolTipText,
                             &s.Payment.ToolTipText})
        table.push_back(textLine(*field));
    table.push_back(moneyLine(s.PaymentNumber, s.PaymentNumberLineDamaged, LineRule::Count));
    table.push_back(textLine(s.Reserved));
    table.push_back(optionLine(s.OptionSingleMachine));
    table.push_back(optionLine(s.OptionHost));
    table.push_back(optionLine(s.OptionUser));
    table.push_back(switchLine(s.CheckReadWrite.Value, s.ReadWriteLineDamaged));
    table.push_back(switchLine(s.CheckUseMyPassword.Value, s.UseMyPasswordLineDamaged));
    addHostPath(table, s.MyHostName, s.MyHostSystem);
    addHostPath(table, s.lblConnectedtohostname, s.lblConnectedtohostsystem);
    // Each value is written on its own line. A line break in one (the name of a file the user
    // opened may hold one) would make it two lines and put every line after it one off, the
    // balance on the invoice counter's line: it is written as a space.
    for (LineField& line : table)
        line.get = [get = std::move(line.get)] {
            QString text = get();
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return text;
        };
    return table;
}

// On a single machine the settings file holds the own balance and counters, and another
// copy of the program may have posted to them since this one read them: under the posting
// lock, each value not changed here since is taken from the file, so a save never puts an
// older value back. Such a value that is damaged in the file (by hand, or kept so by another
// copy) is kept as found rather than replaced; one that is sound again is taken. (In network
// mode the host file holds them; WriteHostFile does the same.)
void takeFresherMoney(SettingsStore& store)
{
    const LineFileReader::Reading reading =
        LineFileReader::read(settingsFilePath(), SettingsFileMaxBytes, LineFileReader::numberOnLine(KeyLine));
    if (reading.status != LineFileReader::Status::Accepted)
        return;
    // A line the file is cut short before, or inside, holds no value: it is kept empty. So is
    // every line of a file whose lines are out of place: which holds what is not known.
    const QStringList whole = linesOutOfPlace(SettingsFileLines, reading.lines, reading.lastLineCut())
        ? QStringList()
        : linesToTake(reading.lines, reading.lastLineCut(), keptLines());
    const auto line = [&](int n) { return LineFileReader::line(whole, n).value_or(QString()); };
    const SettingsStore::MoneyValues onDisk{line(BalanceLine), line(InvoiceNumberLine), line(PaymentNumberLine)};
    const SettingsStore::MoneyValues fresh = store.freshestMoney(onDisk);
    const SettingsStore::MoneyValues mine = store.money();
    const SettingsStore::MoneyValues& synced = store.syncedMoney();
    using Values = SettingsStore::MoneyValues;
    const struct {
        int line;
        LineRule rule;
        QString Values::*value;
    } moneyLines[] = {{BalanceLine, LineRule::Number, &Values::Balance},
                      {InvoiceNumberLine, LineRule::Count, &Values::InvoiceNumber},
                      {PaymentNumberLine, LineRule::Count, &Values::PaymentNumber}};
    for (const auto& money : moneyLines) {
        if (mine.*money.value != synced.*money.value)
            continue; // set here: written as it is
        const QString& disk = onDisk.*money.value;
        damagedLineOf(store, money.line) = isSoundLine(money.rule, disk) ? std::nullopt : std::optional<QString>(disk);
    }
    store.takeMoney(fresh, onDisk);
}

void RefreshMoneyFromSettingsFile(SettingsStore& store)
{
    takeFresherMoney(store);
}

namespace {

// How often a save whose lock was taken over meanwhile takes it again and writes afresh.
constexpr int SaveAttempts = 3;

void critical(const QString& text)
{
    platform::prompts().MsgBox(text, platform::MsgStyle::Critical);
}

// The posting lock taken before the settings file is written, waiting for a posting as a
// posting waits for another; when it is not ours, the sentence for the user. Without the lock
// nothing is written: a posting of another copy may be between its read of the balance and
// counters and its write of them, and a save now would put the older values back over it.
std::optional<QString> refusalToSave(PostingLock& lock, const QString& path)
{
    const QString notSaved = QStringLiteral("The settings file \"%1\" was not saved; nothing in it was changed.").arg(platform::shownName(path));
    switch (lock.acquire()) {
    case PostingLock::Status::Held:
        return std::nullopt;
    case PostingLock::Status::Busy:
        return QStringLiteral("%1 is saving a posting into \"%2\" right now. %3 Written now, it could put an older "
                              "balance, invoice number or payment number back over that posting.")
            .arg(lock.holder().describe(), platform::shownName(lock.folder()), notSaved);
    case PostingLock::Status::Unfinished:
    case PostingLock::Status::Failed:
        break;
    }
    return lock.error() + QLatin1Char(' ') + notSaved;
}

QString lockTakenOver(const QString& folder, const QString& path)
{
    return QStringLiteral("The posting lock of \"%1\" was taken over by other postings each time the settings file "
                          "\"%2\" was about to be written (%3 times). The settings file was not saved; nothing in "
                          "it was changed.")
        .arg(platform::shownName(folder), platform::shownName(path), QString::number(SaveAttempts));
}

} // namespace

bool SaveSettingsFile(SettingsStore& store)
{
    const QString path = settingsFilePath();
    if (store.networkMode() != NetworkMode::SingleMachine)
        return saveLines(settingsLines(store), LastLineEnd::Written, path);
    // The own balance and counters are in this file, and the postings of every copy of the
    // program write it under the posting lock of the program's data: so is it written here,
    // fenced as they are, through a handle on the folder the lock's holders write in.
    const QString lockFolder = PostingLock::folderFor(store);
    const platform::ConfinedFolder folder(PostingLock::shareOf(lockFolder));
    for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
        PostingLock lock(lockFolder);
        if (const std::optional<QString> refusal = refusalToSave(lock, path)) {
            critical(*refusal);
            return false;
        }
        takeFresherMoney(store);
        PostingLock::reachStep(PostingLock::BreakStep::SettingsRead);
        const LineFileWriter writer = writerFor(settingsLines(store), LastLineEnd::Written);
        // A holder stopped past its lease after its read may have lost the lock to a posting
        // of another copy, whose values it must not write over: it writes nothing then, and
        // reads the fresher values again under the lock taken again.
        bool lost = false;
        const DataFileWrite result = writeDataFileFenced(folder, path, writer.scrambledBytes(), [&lock] {
            if (!lock.stillHeld())
                return false;
            PostingLock::reachStep(PostingLock::BreakStep::SettingsFileChecked);
            return true;
        }, lost);
        if (lost)
            continue;
        if (!result) {
            critical(result.error);
            return false;
        }
        store.markMoneySynced();
        return true;
    }
    critical(lockTakenOver(lockFolder, path));
    return false;
}

LineFileReader::Status LoadSettingsFile(SettingsStore& store)
{
    const QString path = settingsFilePath();
    // The program folder may lie in a share (a host may share the folder that holds it), and
    // the settings are read before they name any share: so the file is read through a handle
    // on its folder, opened following only this user's and the system's links, and no link at
    // its name is followed. One that another user put there would bring a file of this user's
    // from elsewhere into the settings, and from there into the share at their next save.
    const platform::ConfinedReads confined(QFileInfo(path).absolutePath());
    const LineFileReader::Reading reading = readLines(path, KeyLine, SettingsFileMaxBytes);
    switch (reading.status) {
    case LineFileReader::Status::Missing:
        welcomeFirstRun(store);
        break;
    case LineFileReader::Status::Accepted:
        reportDamage(path, reading);
        takeLines(store, reading);
        break;
    case LineFileReader::Status::Rejected:
        if (const std::optional<LineFileReader::Reading> asFarAsItGoes = readByLineEnds(path)) {
            reportDamage(path, *asFarAsItGoes);
            takeLines(store, *asFarAsItGoes);
            break;
        }
        [[fallthrough]];
    case LineFileReader::Status::Unreadable:
        reportUnreadable(path, reading);
        markMoneyNotKnown(store);
        break;
    }
    if (!store.OptionSingleMachine.value())
        ReadHostFile(store);
    return reading.status;
}

} // namespace datafiles
