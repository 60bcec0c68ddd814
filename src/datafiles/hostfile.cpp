#include "datafiles/hostfile.h"

#include "datafiles/damagedfile.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "datafiles/postinglock.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsstore.h"
#include "platform/clock.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/vb.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace datafiles {

namespace {

enum HostLine {
    BalanceLine = 2,
    InvoiceNumberLine = 3,
    PasswordLine = 11,
    PaymentNumberLine = 12,
    ReadWriteLine = 14,
    UseMyPasswordLine = 15,
    UserNameLine = 16,
    ComputerNameLine = 18,
};

void critical(const QString& text)
{
    platform::prompts().MsgBox(text, platform::MsgStyle::Critical);
}

QString unreachableMessage(const QString& path, const QString& mode)
{
    return QStringLiteral("Quorvane was not able to access ") + platform::shownName(path)
        + QStringLiteral(" and switched to a single user mode. Note that you must manually switch "
                         "back to ")
        + mode + QStringLiteral(" mode once you successfully establish connection to ") + platform::shownName(path)
        + QStringLiteral(" network drive");
}

// The mode's host file and the data folder beside it must be reachable; otherwise the user
// is told and the machine works alone.
bool hostReachable(SettingsStore& store, const QString& file, const QString& folder, const QString& mode)
{
    if (file.isEmpty())
        return true;
    const bool reachable = FileExists(file)
        && (folder.isEmpty() || FolderExists(HostDataFolder(file)));
    if (!reachable) {
        critical(unreachableMessage(file, mode));
        store.shell().NemaNetwork();
    }
    return reachable;
}

bool isHostFile(const QStringList& lines)
{
    return LineFileReader::line(lines, 1) == HostMarker;
}

bool isCompleteEnoughHostFile(const QStringList& lines)
{
    return isHostFile(lines) && LineFileReader::line(lines, 2).has_value();
}

// Line 15 decides the password: 0 means none, 1 means users must log in. The login is asked
// for when the switch is found on after it was off or unread (at the network start, or when
// the host has just turned its protection on), not at every reading while it stays on: the
// settings window and the postings read the host file again and again, and a host asking each
// time would send itself back to the login whenever it opened its own settings.
void applyPasswordSwitch(SettingsStore& store, const QString& line)
{
    const auto value = parseCheck(line); // a damaged line neither clears nor asks
    if (!value)
        return;
    if (*value == 0) {
        store.CURRENTPASSWORD = QString();
        store.hostLoginAsked = false;
    } else if (*value == 1 && !store.hostLoginAsked) {
        store.hostLoginAsked = true;
        store.shell().SHOWPASSWORD();
        store.shell().hideSettingsWindow();
        store.shell().showStartupWindow();
    }
}

// The shared balance and counters, and the switches, as the host file must hold them: by the
// same rules as the settings file (a counter is a whole number from 0 of at most 15 digits).
// Each is kept as found while damaged, empty while missing or cut short.
const QList<NumberLine>& keptHostLines()
{
    static const QList<NumberLine> lines = keptLinesAt({.balance = BalanceLine,
                                                        .invoiceNumber = InvoiceNumberLine,
                                                        .paymentNumber = PaymentNumberLine,
                                                        .readWrite = ReadWriteLine,
                                                        .useMyPassword = UseMyPasswordLine});
    return lines;
}

// A shared balance or counter: its line of the host file as checked, its field and damaged
// mark in the store.
struct SharedLine {
    const NumberLine& checked;
    TextField SettingsStore::*field;
    SettingsStore::DamagedLine SettingsStore::*damaged;
    QString SettingsStore::MoneyValues::*value;
};

const SharedLine SharedLines[] = {
    {keptHostLines()[0], &SettingsStore::Balance, &SettingsStore::hostBalanceLineDamaged,
     &SettingsStore::MoneyValues::Balance},
    {keptHostLines()[1], &SettingsStore::InvoiceNumber, &SettingsStore::hostInvoiceNumberLineDamaged,
     &SettingsStore::MoneyValues::InvoiceNumber},
    {keptHostLines()[2], &SettingsStore::PaymentNumber, &SettingsStore::hostPaymentNumberLineDamaged,
     &SettingsStore::MoneyValues::PaymentNumber},
};

// A shared balance or counter line as read: a sound one is the field's value; a damaged one
// leaves the field as it is (its text is never run through the field's rule, which would
// make it 0) and is marked, to be shown and told as damaged until the user sets the value.
LineField sharedLine(SettingsStore& s, const SharedLine& shared)
{
    TextField& field = s.*shared.field;
    SettingsStore::DamagedLine& damaged = s.*shared.damaged;
    return {[&field] { return field.value(); },
            [&field, &damaged, rule = shared.checked.rule](const QString& line) {
                if (!isSoundLine(rule, line)) {
                    damaged = line;
                    return;
                }
                damaged = std::nullopt;
                field = line;
            }};
}

// A line written from one value and, when read, passed over.
LineField writtenOnly(std::function<QString()> get)
{
    return {std::move(get), [](const QString&) {}};
}

// A switch's line: "0" or "1" sets the switch; anything else leaves it as it is and marks
// the line damaged, so that writing the host file keeps the line as found.
LineField switchLine(CheckBoxField& box, bool& damaged)
{
    return {[&box] { return QString::number(box.Value.value()); },
            [&box, &damaged](const QString& line) {
                const auto value = parseCheck(line);
                if (value)
                    box.Value = *value;
                damaged = !value;
            }};
}

LineField passwordSwitchLine(SettingsStore& store)
{
    const LineField line = switchLine(store.CheckUseMyPassword, store.hostUseMyPasswordLineDamaged);
    return {line.get, [&store, set = line.set](const QString& text) {
                set(text);
                applyPasswordSwitch(store, text);
            }};
}

// The 18 lines: what a host writes from its store and what a reading takes into the store.
// Lines 16 to 18 name who wrote the file, when and where; a reader keeps them apart from its
// own names.
LineTable hostLines(SettingsStore& s)
{
    LineTable table{writtenOnly([] { return HostMarker; })};
    table.push_back(sharedLine(s, SharedLines[0]));
    table.push_back(sharedLine(s, SharedLines[1]));
    for (TextField* field : {&s.CompanyName, &s.CompanyAddress, &s.CompanyCity, &s.CompanyZip, &s.CompanyEMail,
                             &s.CompanyFax, &s.CompanyPhone, &s.CURRENTPASSWORD})
        table.push_back(textLine(*field));
    table.push_back(sharedLine(s, SharedLines[2]));
    table.push_back(writtenOnly([&s] { return s.Reserved.value(); }));
    table.push_back(switchLine(s.CheckReadWrite, s.hostReadWriteLineDamaged));
    table.push_back(passwordSwitchLine(s));
    table.push_back(textLine(s.lblUserName));
    table.push_back({[] { return platform::vb::GeneralDate(platform::now()); },
                     [&s](const QString& line) { s.lblServerCreationDate = line; }});
    table.push_back({[&s] { return s.lblComputerName.value(); },
                     [&s](const QString& line) { s.lblServerCreatedbyPC = line; }});
    return table;
}

// The folder that holds a host file: a shared folder, which other users of the share write to.
QString folderOfHostFile(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The host file is read through a handle on its folder, whatever the mode takes for shared:
// a link that another user of the share puts at its name, or in place of the folder, brings
// nothing of another file of this user's (another company's host file, its password and all)
// into the program, nor from there into the share.
LineFileReader::Reading readHostLines(const QString& path, const LineFileReader::KeyTest& keyTest)
{
    const platform::ConfinedReads confined(folderOfHostFile(path));
    return LineFileReader::read(path, HostFileMaxBytes, keyTest, LineFileReader::PlainFiles::Refused);
}

// Whether a link stands at the host file's name, or in place of its folder: its reading was
// refused for that, and the user is told so rather than left to wonder why the network went.
bool linkStandsAt(const platform::ConfinedFolder& folder, const QString& path)
{
    if (!folder.isOpen())
        return folder.openError() == ELOOP;
    struct stat info {};
    return folder.status(folder.relativeName(path), info) == 0 && S_ISLNK(info.st_mode);
}

// The shared balance, counters and switches are checked before they are assigned, and the
// user is told of those that are damaged, missing or cut short, as for the settings file.
void reportDamage(const QString& path, const LineFileReader::Reading& reading, const platform::ConfinedFolder& share)
{
    reportDamagedLines(QStringLiteral("host file"), path, HostFileLines, keptHostLines(), reading.lines,
                       reading.lastLineCut(), scrambled(reading.plain), &share);
}

// A shared line the host file read did not hold whole (it was cut short before it, or inside
// it) is damaged: a balance or counter as an empty one, the field keeping its value, a switch
// as one holding neither "0" nor "1", the switch keeping its value. Neither is the host's.
void markMissingSwitches(SettingsStore& s, const QStringList& taken)
{
    if (taken.size() < ReadWriteLine)
        s.hostReadWriteLineDamaged = true;
    if (taken.size() < UseMyPasswordLine)
        s.hostUseMyPasswordLineDamaged = true;
}

void markMissingLines(SettingsStore& s, const QStringList& taken)
{
    for (const SharedLine& shared : SharedLines)
        if (taken.size() < shared.checked.line)
            s.*shared.damaged = QString();
    markMissingSwitches(s, taken);
}

// A switch line found damaged when the host file was read, the switch not set since, is
// written as the host file holds it now; empty where it is cut short before that line, never
// as the store's value, which would be taken for the host's ("0" clears its password).
void keepDamagedSwitches(SettingsStore& s, const QStringList& stored, LineTable& table)
{
    if (stored.isEmpty())
        return; // no host file there now: nothing of it to keep
    const std::pair<int, bool> switches[] = {{ReadWriteLine, s.hostReadWriteLineDamaged},
                                             {UseMyPasswordLine, s.hostUseMyPasswordLineDamaged}};
    for (const auto& [n, damaged] : switches)
        if (damaged)
            table[size_t(n - 1)].get = [text = LineFileReader::line(stored, n).value_or(QString())] { return text; };
}

// The host file as it stands: its lines that may be taken (a kept line cut short is left out),
// none when it does not read as one.
QStringList storedHostLines(const QString& path)
{
    if (!FileExists(path))
        return {};
    const LineFileReader::Reading reading = readHostLines(path, isHostFile);
    if (reading.status != LineFileReader::Status::Accepted)
        return {};
    return linesToTake(reading.lines, reading.lastLineCut(), keptHostLines());
}

void fallBackWithoutMessage(SettingsStore& store)
{
    store.OptionSingleMachine = true;
    store.CheckReadWrite.Enabled = false;
    store.CheckUseMyPassword.Enabled = false;
}

} // namespace

QString HostDataFolder(const QString& hostFilePath)
{
    return GetFolderOfPath(hostFilePath) + QStringLiteral("QVNET");
}

// The host file holds the shared balance and counters, which users' postings move. Under the
// posting lock of the share, each value this machine did not set since it read the file is
// written as the file holds it now, so that writing the host's settings never puts an older
// value back, nor one of this machine's in place of one the file does not hold: a line that
// is empty, missing or cut short is written empty, as the settings file keeps such a line,
// until the value is set here. A line holding a text that does not read by its rule refuses
// the writing: what it is told as is returned, one entry a line. The store takes the values
// found, and the damaged marks of the host file in use are brought up to date with them.
QStringList takeSharedValues(SettingsStore& s, const QStringList& stored, LineTable& table)
{
    if (stored.isEmpty())
        return {}; // no host file there now: the store's values make it
    const bool inUse = s.modeHostFile() == s.MyHostName.value();
    using Values = SettingsStore::MoneyValues;
    const Values mine = s.money();
    const Values& synced = s.syncedMoney();
    Values taken = mine;
    Values onDisk;
    QStringList damaged;
    for (const SharedLine& shared : SharedLines) {
        const QString text = LineFileReader::line(stored, shared.checked.line).value_or(QString());
        onDisk.*shared.value = text;
        if (mine.*shared.value != synced.*shared.value)
            continue; // set here: written as it is
        const bool sound = isSoundLine(shared.checked.rule, text);
        if (!sound && !text.isEmpty())
            damaged << damagedLineText(shared.checked, text);
        if (inUse)
            s.*shared.damaged = sound ? std::nullopt : std::optional<QString>(text);
        taken.*shared.value = text;
        table[size_t(shared.checked.line - 1)].get = [text] { return text; };
    }
    if (inUse)
        s.takeMoney(taken, onDisk);
    return damaged;
}

QString notWrittenOverDamage(const QString& path, const QStringList& damaged)
{
    return QStringLiteral("The host file \"%1\" was not written: %2. Writing it would have put a value nobody set in "
                          "place of the damaged one. Nothing was changed. Enter the value on the Balance page of the "
                          "settings window, then try again.")
        .arg(platform::shownName(path), damaged.join(QStringLiteral("; ")));
}

// The posting lock taken before the host file is written, waiting for a posting as a
// posting waits for another; when it is not ours, the sentence for the user.
std::optional<QString> refusalToWrite(PostingLock& lock, const QString& path)
{
    const QString notWritten = QStringLiteral("The host file \"%1\" was not written; nothing was changed.").arg(platform::shownName(path));
    switch (lock.acquire()) {
    case PostingLock::Status::Held:
        return std::nullopt;
    case PostingLock::Status::Busy:
        return QStringLiteral("%1 is saving a posting into \"%2\" right now. %3 Please try again in a moment.")
            .arg(lock.holder().describe(), platform::shownName(lock.folder()), notWritten);
    case PostingLock::Status::Unfinished:
    case PostingLock::Status::Failed:
        break;
    }
    return lock.error() + QLatin1Char(' ') + notWritten;
}

// A holder stopped past its lease may have lost the lock to another computer's posting,
// whose values must not be written over.
QString lockLost(const QString& folder, const QString& path)
{
    return QStringLiteral("The posting lock of \"%1\" was taken over. The host file \"%2\" was not written; nothing "
                          "was changed. Please try again.")
        .arg(platform::shownName(folder), platform::shownName(path));
}

bool WriteHostFile(SettingsStore& s)
{
    const QString path = s.MyHostName.value();
    if (path.isEmpty())
        return false;
    s.shell().SaznaUserName();
    s.shell().UPISEPCNAME();
    // The host file is written through a handle on its folder, whatever the mode: a link
    // there (at its name, or in place of the folder) refuses the write, saying so.
    const platform::ConfinedFolder folder(folderOfHostFile(path));
    // The postings of every computer write the shared balance and counters into this file
    // under the posting lock of the host's data folder; so is it written here, or not at all.
    // Without that folder no posting can run there, and the lock has no place to be. A link
    // standing in its place is no absence: the lock refuses it. (A folder that cannot be
    // entered refuses the write itself, naming the host file.)
    PostingLock lock(HostDataFolder(path) + QStringLiteral("/RAzar/"));
    struct stat lockFolder {};
    const int found = folder.status(folder.relativeName(lock.folder()), lockFolder);
    const bool locked = folder.isOpen()
        && (found == ELOOP || (found == 0 && (S_ISDIR(lockFolder.st_mode) || S_ISLNK(lockFolder.st_mode))));
    const std::optional<QString> refusal = locked ? refusalToWrite(lock, path) : std::nullopt;
    // Whatever becomes of the host file: what taking the lock kept aside is told.
    if (!lock.notice().isEmpty())
        platform::prompts().MsgBox(lock.notice(), platform::MsgStyle::Information);
    if (refusal) {
        critical(*refusal);
        return false;
    }
    const QStringList stored = storedHostLines(path);
    LineTable table = hostLines(s);
    const QStringList damaged = takeSharedValues(s, stored, table);
    if (!damaged.isEmpty()) {
        critical(notWrittenOverDamage(path, damaged));
        return false;
    }
    keepDamagedSwitches(s, stored, table);
    PostingLock::reachStep(PostingLock::BreakStep::HostFileRead);
    const LineFileWriter writer = writerFor(table, LastLineEnd::Written);
    bool lost = false;
    const DataFileWrite result = !locked ? writeDataFile(folder, path, writer.scrambledBytes())
                                         : writeDataFileFenced(folder, path, writer.scrambledBytes(), [&lock] {
                                               if (!lock.stillHeld())
                                                   return false;
                                               PostingLock::reachStep(PostingLock::BreakStep::HostFileChecked);
                                               return true;
                                           }, lost);
    if (lost) {
        critical(lockLost(lock.folder(), path));
        return false;
    }
    if (result) {
        if (s.modeHostFile() == path)
            s.markMoneySynced(); // the shared values this machine works with are on disk now
        return true;
    }
    if (result.permissionDenied) {
        critical(QStringLiteral(
            "In order to host multi-user service in one network directory, Quorvane must be able "
            "to write to this directory.  You currently don't have permission to write to "
            "selected network directory. "));
        s.shell().NemaNetwork();
    } else {
        critical(result.error);
    }
    return false;
}

bool ReadHostFile(SettingsStore& s)
{
    if (s.OptionHost.value()
        && !hostReachable(s, s.MyHostName.value(), s.MyHostSystem.value(), QStringLiteral("host")))
        return false;
    if (s.OptionUser.value()
        && !hostReachable(s, s.lblConnectedtohostname.value(), s.lblConnectedtohostsystem.value(),
                          QStringLiteral("user")))
        return false;
    const QString file = s.modeHostFile();
    if (file.isEmpty()) {
        fallBackWithoutMessage(s);
        return false;
    }
    const platform::ConfinedFolder share(folderOfHostFile(file));
    const LineFileReader::Reading reading = readHostLines(file, isCompleteEnoughHostFile);
    if (reading.status != LineFileReader::Status::Accepted) {
        // A host file larger than any host file is damaged, and told, naming it, as a link in
        // its place is.
        if (reading.status == LineFileReader::Status::Unreadable && (reading.tooLarge || linkStandsAt(share, file)))
            critical(reading.error);
        fallBackWithoutMessage(s);
        return false;
    }
    reportDamage(file, reading, share);
    const QStringList taken = linesToTake(reading.lines, reading.lastLineCut(), keptHostLines());
    assignLines(hostLines(s), taken);
    markMissingLines(s, taken);
    s.markMoneySynced();
    return true;
}

bool ReadHostSwitches(SettingsStore& s)
{
    const QString path = s.MyHostName.value();
    if (path.isEmpty() || !FileExists(path))
        return false;
    const LineFileReader::Reading reading = readHostLines(path, isHostFile);
    if (reading.status != LineFileReader::Status::Accepted)
        return false;
    const std::pair<int, LineField> switches[] = {
        {ReadWriteLine, switchLine(s.CheckReadWrite, s.hostReadWriteLineDamaged)},
        {UseMyPasswordLine, switchLine(s.CheckUseMyPassword, s.hostUseMyPasswordLineDamaged)}};
    for (const auto& [n, field] : switches)
        if (const auto line = LineFileReader::line(reading.lines, n))
            field.set(*line);
    markMissingSwitches(s, reading.lines);
    return true;
}

void CheckSameHost(SettingsStore& s)
{
    const QString path = s.MyHostName.value();
    if (!FileExists(path))
        return;
    const LineFileReader::Reading reading = readHostLines(path, isHostFile);
    if (reading.status != LineFileReader::Status::Accepted)
        return;
    const auto lineText = [&](int n) { return LineFileReader::line(reading.lines, n).value_or(QString()); };

    s.shell().SaznaUserName();
    if (s.lblUserName.value() != lineText(UserNameLine)) {
        critical(QStringLiteral(" Your (user) name is not matching this host name"));
        return;
    }
    s.shell().UPISEPCNAME();
    if (s.lblComputerName.value() != lineText(ComputerNameLine)) {
        critical(QStringLiteral(" Computer name is not matching this hosts computer name"));
        return;
    }
    // Our own host file: its password and switches are ours to take back.
    const LineTable table = hostLines(s);
    for (const int n : {PasswordLine, ReadWriteLine, UseMyPasswordLine})
        if (const auto line = LineFileReader::line(reading.lines, n))
            table[size_t(n - 1)].set(*line);
    s.lblisthissamehost = QStringLiteral("YES");
}

} // namespace datafiles
