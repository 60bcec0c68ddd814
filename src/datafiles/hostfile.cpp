#include "datafiles/hostfile.h"

#include "datafiles/damagedfile.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "datafiles/numbersheld.h"
#include "datafiles/postinglock.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsstore.h"
#include "platform/clock.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/textcodec.h"
#include "platform/vb.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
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
LineField switchLine(CheckBoxField& box, StoreField<bool>& damaged)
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
// into the program, nor from there into the share. It is read as it rests, scrambled, and
// given whatever it holds, with its bytes, for NotAHostFile to tell whether it is a host file
// at all and, where not, why not; a file stored plain is never written back scrambled.
LineFileReader::Reading readHostLines(const QString& path)
{
    const platform::ConfinedReads confined(folderOfHostFile(path));
    return LineFileReader::read(path, HostFileMaxBytes, [](const QStringList&) { return true; },
                                LineFileReader::PlainFiles::Refused);
}

// A host file as read: its lines, or why it is no host file.
struct HostReading {
    LineFileReader::Reading reading;
    std::optional<QString> notAHostFile;

    bool read() const { return reading.status == LineFileReader::Status::Accepted; }
    bool isHostFile() const { return read() && !notAHostFile; }
};

HostReading readHostFile(const QString& path)
{
    HostReading host{readHostLines(path), std::nullopt};
    if (host.read())
        host.notAHostFile = NotAHostFile(host.reading.plain);
    return host;
}

// What the user is told of a file at the host file's name that is no host file. On the host
// (the file is this computer's own) the user sets the values again; a user waits for its host.
QString nothingTakenText(const SettingsStore& s, const QString& path, const QString& sentence)
{
    QString text = sentence + QStringLiteral(" Quorvane takes nothing from it. The shared balance and the invoice and "
                                             "payment numbers are not known, and every posting is refused, until they "
                                             "are set again. ")
        + HowToSetSharedValuesAgain(s, path, SharedValuesNotKnown::All) + QLatin1Char(' ');
    if (path == s.MyHostName.value())
        text += QStringLiteral("Update Network writes the host file anew with them and with the two switches as the "
                               "Network page shows them; a value not set is written empty. ");
    return text;
}

// Tells it, once for the same file and the same bytes, with the file as found kept beside it.
void reportNotAHostFile(const SettingsStore& s, const QString& path, const HostReading& host,
                        const platform::ConfinedFolder& share)
{
    reportDamagedFile(path, nothingTakenText(s, path, NotAHostFileSentence(path, *host.notAHostFile)),
                      scrambled(host.reading.plain), &share);
}

// A host file larger than any host file is damaged, as one that is no host file is, and none
// of it is held: it is not kept beside itself, which would mean reading it whole (anybody who
// can write to the share can lay a sparse file of any size there). Told once for the file at
// that size; its sentence names the size.
void reportOversizedHostFile(const SettingsStore& s, const QString& path, const LineFileReader::Reading& reading)
{
    (void)reportDamagedUnkept(path, nothingTakenText(s, path, reading.error).trimmed());
}

// Whether a link stands at the host file's name, or in place of its folder: a write there is
// refused by the write itself, saying so.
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
// A switch read sound from the host file of a host is the host's own setting.
void markMissingSwitches(SettingsStore& s, const QStringList& taken)
{
    if (taken.size() < ReadWriteLine)
        s.hostReadWriteLineDamaged = true;
    if (taken.size() < UseMyPasswordLine)
        s.hostUseMyPasswordLineDamaged = true;
    if (s.networkMode() != NetworkMode::Host)
        return;
    if (!s.hostReadWriteLineDamaged.value())
        s.hostReadWriteKnown = true;
    if (!s.hostUseMyPasswordLineDamaged.value())
        s.hostUseMyPasswordKnown = true;
}

// Which shared balance and counters were set in the settings window since the host file was
// last read or written: such a value is the user's, and is written as set.
using SetHere = std::array<bool, std::size(SharedLines)>;

SetHere setHere(const SettingsStore& s)
{
    const SettingsStore::MoneyValues mine = s.money();
    const SettingsStore::MoneyValues& synced = s.syncedMoney();
    SetHere set{};
    for (size_t i = 0; i < set.size(); ++i)
        set[i] = mine.*SharedLines[i].value != synced.*SharedLines[i].value;
    return set;
}

bool isMissing(const QStringList& taken, const SharedLine& shared)
{
    return taken.size() < shared.checked.line;
}

// A value set here that the file does not reach stays set: the user has entered what the
// file lacks, and a reading again (a page of the settings window chosen) does not take it back.
void markMissingLines(SettingsStore& s, const QStringList& taken, const SetHere& set)
{
    for (size_t i = 0; i < set.size(); ++i)
        if (isMissing(taken, SharedLines[i]) && !set[i])
            s.*SharedLines[i].damaged = QString();
    markMissingSwitches(s, taken);
}

// Once the lines are taken, the values the file holds count as on disk; one set here that the
// file does not reach stays set here.
void syncTakenValues(SettingsStore& s, const QStringList& taken, const SetHere& set)
{
    const SettingsStore::MoneyValues synced = s.syncedMoney();
    SettingsStore::MoneyValues onDisk = s.money();
    for (size_t i = 0; i < set.size(); ++i)
        if (isMissing(taken, SharedLines[i]) && set[i])
            onDisk.*SharedLines[i].value = synced.*SharedLines[i].value;
    s.takeMoney(s.money(), onDisk);
}

// A switch line found damaged when the host file was read, the switch not set since, is
// written as the host file holds it now; empty where it is cut short before that line, never
// as a value of the store's that is not the host's, which would be taken for the host's ("0"
// clears its password). Where the file holds no line for it (it is no host file, or ends
// before the line) and the switch is the host's own setting, it is written as the Network page
// shows it: the host decides its switches, and an empty line would be told as damaged to
// every computer at every reading. Once written, a switch written as the store holds it is
// the host's own setting, which its host file now holds.
class SwitchesWritten {
public:
    SwitchesWritten(SettingsStore& s, const std::optional<QStringList>& found, LineTable& table) : m_store(s)
    {
        for (Switch& sw : m_switches) {
            if (!found || !(s.*sw.damaged).value())
                continue; // no host file there now, or a sound line: the store's value
            const std::optional<QString> line = LineFileReader::line(*found, sw.line);
            if (!line && (s.*sw.known).value())
                continue; // the store's value, as the page shows it
            table[size_t(sw.line - 1)].get = [text = line.value_or(QString())] { return text; };
            sw.kept = true;
        }
    }
    void written()
    {
        if (m_store.networkMode() != NetworkMode::Host)
            return;
        for (const Switch& sw : m_switches) {
            if (sw.kept)
                continue;
            m_store.*sw.damaged = false;
            m_store.*sw.known = true;
        }
    }

private:
    struct Switch {
        int line;
        StoreField<bool> SettingsStore::*damaged;
        StoreField<bool> SettingsStore::*known;
        bool kept = false;
    };
    SettingsStore& m_store;
    Switch m_switches[2] = {
        {ReadWriteLine, &SettingsStore::hostReadWriteLineDamaged, &SettingsStore::hostReadWriteKnown},
        {UseMyPasswordLine, &SettingsStore::hostUseMyPasswordLineDamaged, &SettingsStore::hostUseMyPasswordKnown}};
};

// The host file as it stands before it is written over.
struct StoredHostFile {
    // Its lines that may be taken (a kept line cut short is left out); none when it is no host
    // file, or one larger than any, whose every line is as one it does not reach; nullopt when
    // no file stands there, and the store's values make it.
    std::optional<QStringList> lines;
    // Not empty when a file stands there that could not be read (its permissions, the disk):
    // what it holds is not known, so nothing is written over it.
    QString unreadable;
};

// Such a file is told (once) before anything is written over it, and kept where it can be.
StoredHostFile storedHostLines(const SettingsStore& s, const QString& path, const platform::ConfinedFolder& folder)
{
    if (!FileExists(path))
        return {};
    const HostReading host = readHostFile(path);
    if (!host.read()) {
        if (host.reading.tooLarge) {
            reportOversizedHostFile(s, path, host.reading);
            return {QStringList(), QString()};
        }
        // A link there is refused by the write, which says so.
        if (host.reading.status == LineFileReader::Status::Unreadable && !linkStandsAt(folder, path))
            return {std::nullopt, host.reading.error};
        return {};
    }
    if (host.notAHostFile) {
        reportNotAHostFile(s, path, host, folder);
        return {QStringList(), QString()};
    }
    return {linesToTake(host.reading.lines, host.reading.lastLineCut(), keptHostLines()), QString()};
}

// A file at the host file's name that is no host file gives nothing: each shared line is as
// one the file does not reach, but for a balance or counter set in the settings window since
// it was last read, which is still to be written as set.
void takeNothing(SettingsStore& s)
{
    markMissingLines(s, {}, setHere(s));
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

QString SharedDataFolder(const QString& hostFilePath)
{
    return HostDataFolder(hostFilePath) + QStringLiteral("/RAzar/");
}

// A file whose first line is the marker is a host file, damaged or not, and its lines are
// judged one by one, as long as they stand where they were written: one that lost or gained a
// whole line cannot say which, and every line after it would be read as another (the invoice
// counter as the balance, a user name as a switch). Any other file is not read at all; what is
// told of it is what the user can check or recognise.
std::optional<QString> NotAHostFile(const QByteArray& plain)
{
    const QByteArray marker = platform::toAnsi(HostMarker);
    // The first line as a text-file reader sees it: up to LF, a CR before it dropped.
    const auto firstLine = [](const QByteArray& bytes) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0)
            return bytes;
        return bytes.left(end > 0 && bytes.at(end - 1) == '\r' ? end - 1 : end);
    };
    if (firstLine(plain) == marker)
        return linesOutOfPlace(HostFileLines, LineFileReader::linesOf(plain), LineFileReader::endsInsideLine(plain));
    const QString rewritten = QStringLiteral(": another program has rewritten it, and what else it changed there is not known");
    if (plain.isEmpty())
        return QStringLiteral("it is empty (0 bytes)");
    for (const char* bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (plain.startsWith(bom))
            return QStringLiteral("it begins with a byte-order mark, which Quorvane never writes") + rewritten;
    if (plain.startsWith(marker + '\r'))
        return QStringLiteral("its lines end with a carriage return alone, where Quorvane ends them with CR LF") + rewritten;
    if (std::all_of(plain.begin(), plain.end(), [](char c) { return c == '\r' || c == '\n'; }))
        return QStringLiteral("it holds empty lines only");
    if (!plain.contains('\n') && marker.startsWith(plain))
        return QStringLiteral("it ends inside line 1 of its %1 lines").arg(HostFileLines);
    if (firstLine(scrambled(plain)) == marker)
        return QStringLiteral("it is stored plain, not scrambled as Quorvane keeps it") + rewritten;
    return QStringLiteral("its first line is not the line \"%1\" that every host file begins with").arg(HostMarker);
}

QString HowToSetSharedValuesAgain(const SettingsStore& s, const QString& path, SharedValuesNotKnown which)
{
    const QString what = which == SharedValuesNotKnown::All ? QStringLiteral("them") : QStringLiteral("it");
    if (path == s.MyHostName.value())
        return QStringLiteral("Set %1 on the Balance page of the settings window and press Update Network: an invoice "
                              "or payment number is taken at or above the highest one the share's transactions and "
                              "payments hold, which the page shows.").arg(what);
    return QStringLiteral("The host computer sets %1 on the Balance page of its settings window and writes its host "
                          "file anew with Update Network.").arg(what);
}

QString NotAHostFileSentence(const QString& path, const QString& why)
{
    return QStringLiteral("The host file \"%1\" cannot be read as a host file: %2.").arg(platform::shownName(path), why);
}

// The host file holds the shared balance and counters, which users' postings move. Under the
// posting lock of the share, each value this machine did not set since it read the file is
// written as the file holds it now, so that writing the host's settings never puts an older
// value back, nor one of this machine's in place of one the file does not hold: a line that
// is empty, missing or cut short is written empty, as the settings file keeps such a line,
// until the value is set here. A line holding a text that does not read by its rule refuses
// the writing: what it is told as is returned, one entry a line. The store takes the values
// found, and the damaged marks of the host file in use are brought up to date with them.
QStringList takeSharedValues(SettingsStore& s, const std::optional<QStringList>& found, LineTable& table)
{
    if (!found)
        return {}; // no host file there now: the store's values make it
    const QStringList& stored = *found;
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

// A counter set in the settings window where the host file as found holds none that can be
// counted on (it is no host file, or larger than any, or its line is missing, cut short, empty
// or damaged) is the host's word for which numbers the share has given: it must not lie below
// a number the share's transactions or payments hold, which would be given again. The share's
// folders are read for it under the posting lock, so that no posting adds to them meanwhile.
std::optional<QString> counterBelowNumbersHeld(const SettingsStore& s, const std::optional<QStringList>& stored,
                                               const QString& path)
{
    if (!stored)
        return std::nullopt; // no host file there: the store's values make it
    const SettingsStore::MoneyValues mine = s.money();
    const SettingsStore::MoneyValues& synced = s.syncedMoney();
    const struct {
        Counter counter;
        const SharedLine& shared;
    } counters[] = {{Counter::Invoice, SharedLines[1]}, {Counter::Payment, SharedLines[2]}};
    for (const auto& c : counters) {
        const QString& value = mine.*c.shared.value;
        if (value == synced.*c.shared.value)
            continue; // not set here: written as the file holds it
        if (const auto found = LineFileReader::line(*stored, c.shared.checked.line);
            found && isSoundLine(LineRule::Count, *found))
            continue;
        if (auto refusal = counterRefusal(c.counter, value, numbersHeld(c.counter, SharedDataFolder(path))))
            return refusal;
    }
    return std::nullopt;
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
    PostingLock lock(SharedDataFolder(path));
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
    const StoredHostFile asFound = storedHostLines(s, path, folder);
    if (!asFound.unreadable.isEmpty()) {
        critical(asFound.unreadable + QStringLiteral(" The host file was not written, so that the shared balance and "
                                                   "counters it holds are not replaced with values nobody read; "
                                                   "nothing was changed."));
        return false;
    }
    const std::optional<QStringList>& stored = asFound.lines;
    if (const std::optional<QString> below = counterBelowNumbersHeld(s, stored, path)) {
        critical(QStringLiteral("The host file \"%1\" was not written; nothing was changed. ").arg(platform::shownName(path))
                 + *below);
        return false;
    }
    LineTable table = hostLines(s);
    const QStringList damaged = takeSharedValues(s, stored, table);
    if (!damaged.isEmpty()) {
        critical(notWrittenOverDamage(path, damaged));
        return false;
    }
    SwitchesWritten switches(s, stored, table);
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
        if (s.modeHostFile() == path) {
            s.markMoneySynced(); // the shared values this machine works with are on disk now
            switches.written();
        }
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
    const HostReading host = readHostFile(file);
    if (host.reading.tooLarge) {
        // Damaged, as a file that is no host file is: the mode stays, and nothing is taken.
        reportOversizedHostFile(s, file, host.reading);
        takeNothing(s);
        return false;
    }
    if (!host.read()) {
        // It cannot be read at all: told, as a host file out of reach is.
        if (host.reading.status == LineFileReader::Status::Unreadable)
            critical(host.reading.error);
        fallBackWithoutMessage(s);
        return false;
    }
    if (host.notAHostFile) {
        reportNotAHostFile(s, file, host, share);
        takeNothing(s);
        return false;
    }
    const LineFileReader::Reading& reading = host.reading;
    reportDamage(file, reading, share);
    const QStringList taken = linesToTake(reading.lines, reading.lastLineCut(), keptHostLines());
    const SetHere set = setHere(s);
    assignLines(hostLines(s), taken);
    markMissingLines(s, taken, set);
    syncTakenValues(s, taken, set);
    return true;
}

bool ReadHostSwitches(SettingsStore& s)
{
    const QString path = s.MyHostName.value();
    if (path.isEmpty() || !FileExists(path))
        return false;
    const HostReading host = readHostFile(path);
    if (!host.read())
        return false;
    if (host.notAHostFile) {
        markMissingSwitches(s, {});
        return false;
    }
    // A switch line the file ends inside holds only what was written before the cut.
    const QStringList taken = linesToTake(host.reading.lines, host.reading.lastLineCut(), keptHostLines());
    const std::pair<int, LineField> switches[] = {
        {ReadWriteLine, switchLine(s.CheckReadWrite, s.hostReadWriteLineDamaged)},
        {UseMyPasswordLine, switchLine(s.CheckUseMyPassword, s.hostUseMyPasswordLineDamaged)}};
    for (const auto& [n, field] : switches)
        if (const auto line = LineFileReader::line(taken, n))
            field.set(*line);
    markMissingSwitches(s, taken);
    return true;
}

void CheckSameHost(SettingsStore& s)
{
    const QString path = s.MyHostName.value();
    if (!FileExists(path))
        return;
    const HostReading host = readHostFile(path);
    if (!host.isHostFile())
        return;
    const LineFileReader::Reading& reading = host.reading;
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
