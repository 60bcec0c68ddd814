#include "datafiles/settingsstore.h"

#include "datafiles/damagedfile.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/machineidentity.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/systeminfo.h"
#include "platform/vb.h"

#include <QFileInfo>

namespace datafiles {

namespace {

constexpr int NetworkTab = 4;

// Stands in for the windows while none is attached: it changes the store and shows nothing.
class StoreOnlyShell : public ShellHooks {
public:
    explicit StoreOnlyShell(SettingsStore& store) : m_store(store) {}
    void NemaNetwork() override { m_store.selectSingleMachineMode(); }
    void UPISEPCNAME() override { m_store.lblComputerName = thisComputerName(); }
    void SaznaUserName() override { m_store.lblUserName = thisUserNameOrUnknown(); }
    void SHOWPASSWORD() override {}
    void hideSettingsWindow() override {}
    void showStartupWindow() override {}
    void showWelcome() override {}
    bool settingsWindowVisible() const override { return false; }
    int settingsSelectedTab() const override { return 0; }

private:
    SettingsStore& m_store;
};

} // namespace

SettingsStore::SettingsStore() : m_standIn(std::make_unique<StoreOnlyShell>(*this))
{
    installReactions();
}

SettingsStore::~SettingsStore()
{
    // The program keeps one store for its run, so its folders stay shared to the end; a store
    // that goes before (another program's in one test process) takes its own folders along.
    platform::dropSharedFolders(this);
}

SettingsStore::MoneyValues SettingsStore::freshestMoney(const MoneyValues& onDisk) const
{
    const auto freshest = [](const QString& mine, const QString& synced, const QString& disk) {
        return mine == synced ? disk : mine;
    };
    return {freshest(Balance.value(), m_syncedMoney.Balance, onDisk.Balance),
            freshest(InvoiceNumber.value(), m_syncedMoney.InvoiceNumber, onDisk.InvoiceNumber),
            freshest(PaymentNumber.value(), m_syncedMoney.PaymentNumber, onDisk.PaymentNumber)};
}

const std::array<SettingsStore::MoneySlot, 3>& SettingsStore::moneySlots()
{
    static const std::array<MoneySlot, 3> each{{
        {&SettingsStore::Balance, &SettingsStore::BalanceLineDamaged, &SettingsStore::hostBalanceLineDamaged,
         &MoneyValues::Balance},
        {&SettingsStore::InvoiceNumber, &SettingsStore::InvoiceNumberLineDamaged,
         &SettingsStore::hostInvoiceNumberLineDamaged, &MoneyValues::InvoiceNumber},
        {&SettingsStore::PaymentNumber, &SettingsStore::PaymentNumberLineDamaged,
         &SettingsStore::hostPaymentNumberLineDamaged, &MoneyValues::PaymentNumber},
    }};
    return each;
}

const SettingsStore::MoneySlot* SettingsStore::moneySlotOf(const TextField& value) const
{
    for (const MoneySlot& slot : moneySlots())
        if (&(this->*slot.field) == &value)
            return &slot;
    return nullptr;
}

std::pair<SettingsStore::DamagedLine*, SettingsStore::DamagedLine*> SettingsStore::damagedLinesOf(const TextField& value)
{
    if (const MoneySlot* slot = moneySlotOf(value))
        return {&(this->*slot->damaged), &(this->*slot->hostDamaged)};
    return {nullptr, nullptr};
}

SettingsStore::SwitchLines SettingsStore::switchLinesOf(const CheckBoxField& box) const
{
    if (&box == &CheckReadWrite)
        return {&SettingsStore::ReadWriteLineDamaged, &SettingsStore::hostReadWriteLineDamaged,
                &SettingsStore::hostReadWriteKnown};
    return {&SettingsStore::UseMyPasswordLineDamaged, &SettingsStore::hostUseMyPasswordLineDamaged,
            &SettingsStore::hostUseMyPasswordKnown};
}

void SettingsStore::takeMoney(const MoneyValues& values, const MoneyValues& onDisk)
{
    for (const MoneySlot& slot : moneySlots()) {
        TextField& field = this->*slot.field;
        const QString& taken = values.*slot.synced;
        const QString& disk = onDisk.*slot.synced;
        // The text of a damaged line kept as found is the file's, not a value: run through the
        // field's rule it would become "0", and be shown and written as if it had been set.
        const bool keptAsFound = damagedInForce(field) == taken;
        if (!keptAsFound)
            field = taken;
        // A value taken from the file that its rule replaced (one that is no number becomes "0")
        // is synced as the field holds it: it was not changed here, so the next posting reads
        // the file again instead of taking the replacement for a value set here.
        m_syncedMoney.*slot.synced = taken == disk ? field.value() : disk;
    }
}

std::optional<QString> SettingsStore::damagedInForce(const TextField& value) const
{
    const MoneySlot* slot = moneySlotOf(value);
    if (!slot)
        return std::nullopt;
    return (this->*(networkMode() == NetworkMode::SingleMachine ? slot->damaged : slot->hostDamaged)).value();
}

std::optional<QString> SettingsStore::damagedInForce(const CheckBoxField& box) const
{
    const SwitchLines lines = switchLinesOf(box);
    switch (networkMode()) {
    case NetworkMode::SingleMachine:
        return (this->*lines.damaged).value();
    case NetworkMode::Host:
        if ((this->*lines.hostDamaged).value() && !(this->*lines.hostKnown).value())
            return QString();
        break;
    case NetworkMode::User:
        break;
    }
    return std::nullopt;
}

void SettingsStore::markLoadedSwitchesAsTheHosts()
{
    if (!OptionHost.value())
        return;
    for (CheckBoxField* box : {&CheckReadWrite, &CheckUseMyPassword}) {
        const SwitchLines lines = switchLinesOf(*box);
        if (!(this->*lines.damaged).value())
            this->*lines.hostKnown = true;
    }
}

void SettingsStore::setByUser(TextField& field, const QString& value)
{
    if (const MoneySlot* slot = moneySlotOf(field)) {
        // Synced as the text found, which the field never holds: whatever the user sets, "0"
        // included, is his and is written, not taken for the file's unchanged value.
        if (const std::optional<QString> inForce = damagedInForce(field))
            m_syncedMoney.*slot->synced = *inForce;
        this->*slot->damaged = std::nullopt;
        this->*slot->hostDamaged = std::nullopt;
    }
    // Only what the user types is told: a value read from a file keeps to its own rules.
    if (!platform::vb::IsNumeric(value) && shell().settingsWindowVisible() && shell().settingsSelectedTab() != NetworkTab)
        platform::prompts().MsgBox(QStringLiteral("YOU CAN ENTER ONLY NUMBERS!"), platform::MsgStyle::Critical);
    field = value;
}

void SettingsStore::setByUser(CheckBoxField& box, int value)
{
    const SwitchLines lines = switchLinesOf(box);
    this->*lines.damaged = std::nullopt;
    box.Value = value;
    this->*lines.hostDamaged = false;
    this->*lines.hostKnown = true;
}

SettingsStore::SwitchState SettingsStore::switchState(const CheckBoxField& box) const
{
    const SwitchLines lines = switchLinesOf(box);
    return {box.Value.value(), (this->*lines.damaged).value(), (this->*lines.hostDamaged).value(),
            (this->*lines.hostKnown).value()};
}

void SettingsStore::restoreSwitch(CheckBoxField& box, const SwitchState& state)
{
    const SwitchLines lines = switchLinesOf(box);
    box.Value = state.value; // clears the host line's marks: set again below
    this->*lines.damaged = state.damaged;
    this->*lines.hostDamaged = state.hostDamaged;
    this->*lines.hostKnown = state.hostKnown;
}

bool SettingsStore::isCountable(const TextField& counter) const
{
    return !damagedInForce(counter) && isSoundLine(LineRule::Count, counter.value());
}

void SettingsStore::installReactions()
{
    Balance.setReaction([this] { keepNumeric(Balance); });
    InvoiceNumber.setReaction([this] { keepNumeric(InvoiceNumber); });
    PaymentNumber.setReaction([this] { keepNumeric(PaymentNumber); });
    OptionSingleMachine.setReaction([this] { selectOption(OptionSingleMachine); });
    OptionHost.setReaction([this] { selectOption(OptionHost); });
    OptionUser.setReaction([this] { selectOption(OptionUser); });
    MyHostName.setReaction([this] { checkMyHostName(); });
    // A switch that changes is the host's own setting only while this computer is the host.
    CheckReadWrite.Value.watch([this] {
        hostReadWriteKnown = OptionHost.value();
        hostReadWriteLineDamaged = false;
    });
    CheckUseMyPassword.Value.watch([this] {
        hostUseMyPasswordKnown = OptionHost.value();
        hostUseMyPasswordLineDamaged = false;
    });
    lblConnectedtohostname.setReaction([this] { checkConnectedHostName(); });
    // Every file below a folder the settings name for the network is reached through a handle
    // on it, from the moment it is named to the end of the store, whatever the mode.
    for (TextField* host : {&MyHostName, &MyHostSystem, &lblConnectedtohostname, &lblConnectedtohostsystem})
        host->watch([this] { publishSharedFolder(); });
}

QStringList SettingsStore::sharedFolders() const
{
    // The folders the settings name for the network, of host and user alike, whatever the
    // mode: the folder of each host file, and each folder a data root is formed from (the
    // host file's own folder, unless a settings file was edited by hand).
    QStringList folders;
    for (const QString& hostFile : {MyHostName.value(), lblConnectedtohostname.value()})
        if (!hostFile.isEmpty())
            folders << QFileInfo(hostFile).absolutePath() + QLatin1Char('/');
    for (const QString& system : {MyHostSystem.value(), lblConnectedtohostsystem.value()})
        if (!system.isEmpty())
            folders << system;
    return folders;
}

void SettingsStore::publishSharedFolder()
{
    platform::addSharedFolders(sharedFolders(), this);
}

void SettingsStore::setShell(ShellHooks* shell)
{
    m_shell = shell;
}

ShellHooks& SettingsStore::shell()
{
    return m_shell ? *m_shell : *m_standIn;
}

void SettingsStore::setNetworkPathTest(NetworkPathTest test)
{
    m_networkPathTest = std::move(test);
}

bool SettingsStore::isNetworkPath(const QString& path) const
{
    return m_networkPathTest ? m_networkPathTest(path) : platform::isNetworkPath(path);
}

// A balance or counter that does not read as a number becomes "0". The user is told of what
// he types (setByUser), not of what another window or a file sets: a reading of the host file
// while the window is up would otherwise speak of typing when nothing was typed.
void SettingsStore::keepNumeric(TextField& field)
{
    if (!platform::vb::IsNumeric(field.value()))
        field = QStringLiteral("0");
}

// An option that becomes selected clears the other two of its group; clearing one runs
// nothing.
void SettingsStore::selectOption(OptionField& chosen)
{
    if (!chosen.value())
        return;
    for (OptionField* option : {&OptionSingleMachine, &OptionHost, &OptionUser})
        if (option != &chosen)
            *option = false;
    enableSwitchesForMode();
}

void SettingsStore::enableSwitchesForMode()
{
    CheckReadWrite.Enabled = OptionHost.value();
    CheckUseMyPassword.Enabled = OptionHost.value();
}

// Whether a host path is seen to lie off the network. A host file that is not there proves
// nothing: a share that is not mounted looks like a missing path or an empty local folder,
// and a stored host path must outlive it (the network start reports the unreachable host
// and keeps the paths for when the share is back). Only while the user is choosing a new
// host file in the settings window is a file not yet made judged by its folder.
bool SettingsStore::isLocalHostPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (FileExists(path))
        return !isNetworkPath(path);
    if (!shell().settingsWindowVisible())
        return false;
    const QString folder = GetFolderOfPath(path);
    return FolderExists(folder) && !isNetworkPath(folder);
}

// A host file of our own must lie on the network.
void SettingsStore::checkMyHostName()
{
    if (!isLocalHostPath(MyHostName.value()))
        return;
    if (shell().settingsWindowVisible())
        platform::prompts().MsgBox(
            QStringLiteral("Select from directories available at your network drives. "),
            platform::MsgStyle::Critical);
    MyHostName = QString();
    MyHostSystem = QString();
    shell().NemaNetwork();
}

// The host file used as a user must lie on the network; this is reported even while the
// settings window is hidden.
void SettingsStore::checkConnectedHostName()
{
    if (lblConnectedtohostname.value() == QLatin1String("0")) {
        lblConnectedtohostname = QString();
        return;
    }
    const QString path = lblConnectedtohostname.value();
    if (!isLocalHostPath(path))
        return;
    platform::prompts().MsgBox(
        platform::shownName(path) + QStringLiteral(" Host is not located on your Network or host file is corupted. QVNET "
                              "switched to single mode. Note that you must manually switch back to "
                              "network mode once you successfully host / establish connection to host"),
        platform::MsgStyle::Critical);
    lblConnectedtohostname = QString();
    lblConnectedtohostsystem = QString();
    shell().NemaNetwork();
}

void SettingsStore::selectSingleMachineMode()
{
    // The switches turned off here are no host's setting, whatever they were before.
    hostReadWriteKnown = false;
    hostUseMyPasswordKnown = false;
    OptionSingleMachine = true;
    OptionHost = false;
    CheckReadWrite.Value = 0;
    CheckUseMyPassword.Value = 0;
    OptionUser = false;
}

NetworkMode SettingsStore::networkMode() const
{
    if (OptionHost.value())
        return NetworkMode::Host;
    if (OptionUser.value())
        return NetworkMode::User;
    return NetworkMode::SingleMachine;
}

QString SettingsStore::modeHostFile() const
{
    switch (networkMode()) {
    case NetworkMode::Host:
        return MyHostName.value();
    case NetworkMode::User:
        return lblConnectedtohostname.value();
    case NetworkMode::SingleMachine:
        break;
    }
    return QString();
}

} // namespace datafiles
