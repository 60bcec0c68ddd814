#pragma once
// Every setting of the program and the run-time values all windows share, one field per
// setting, named as the settings file and the windows name them. Setting a field runs its
// rule at once (numbers only, the option group of the network modes, the network-path test
// of the host paths); the settings window shows the store and adds the user's own clicks.

#include "datafiles/networkmode.h"
#include "datafiles/shellhooks.h"
#include "datafiles/storefield.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace datafiles {

class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Placement, bars and recent files of the item groups window (settings lines 1-13).
    TextField frmItemsWindowState{QStringLiteral("0")};
    TextField frmItemsHeight{QStringLiteral("6210")};
    TextField frmItemsWidth{QStringLiteral("9060")};
    TextField frmItemsLeft{QStringLiteral("1275")};
    TextField frmItemsTop{QStringLiteral("1380")};
    TextField frmItemstoolbarchecked{QStringLiteral("True")};
    TextField frmItemstextbarchecked{QStringLiteral("True")};
    RecentFileSlot frmItemsfile1, frmItemsfile2, frmItemsfile3;

    // The same for the contact companies window (lines 14-26).
    TextField frmContactsWindowState{QStringLiteral("0")};
    TextField frmContactsHeight{QStringLiteral("6210")};
    TextField frmContactsWidth{QStringLiteral("9060")};
    TextField frmContactsLeft{QStringLiteral("1275")};
    TextField frmContactsTop{QStringLiteral("1380")};
    TextField frmContactstoolbarchecked{QStringLiteral("True")};
    TextField frmContactstextbarchecked{QStringLiteral("True")};
    RecentFileSlot frmContactsfile1, frmContactsfile2, frmContactsfile3;

    // The same for the transactions window (lines 27-39).
    TextField frmTransactionsWindowState{QStringLiteral("0")};
    TextField frmTransactionsHeight{QStringLiteral("6210")};
    TextField frmTransactionsWidth{QStringLiteral("9060")};
    TextField frmTransactionsLeft{QStringLiteral("1275")};
    TextField frmTransactionsTop{QStringLiteral("1380")};
    TextField frmTransactionstoolbarchecked{QStringLiteral("True")};
    TextField frmTransactionstextbarchecked{QStringLiteral("True")};
    RecentFileSlot frmTransactionsfile1, frmTransactionsfile2, frmTransactionsfile3;

    // Placement of the file search window (lines 40-46).
    TextField frmFileSearchWindowState{QStringLiteral("0")};
    TextField frmFileSearchHeight{QStringLiteral("6210")};
    TextField frmFileSearchWidth{QStringLiteral("4800")};
    TextField frmFileSearchLeft{QStringLiteral("1275")};
    TextField frmFileSearchTop{QStringLiteral("1380")};
    TextField frmFileSearchtoolbarchecked{QStringLiteral("True")};
    TextField frmFileSearchtextbarchecked{QStringLiteral("True")};

    // Own balance and counters, kept numeric (lines 47, 48, 61).
    TextField Balance{QStringLiteral("0")};
    TextField InvoiceNumber{QStringLiteral("0")};
    TextField PaymentNumber{QStringLiteral("0")};

    // The own company (lines 49-55) and the login password in plain text (line 56).
    TextField CompanyName, CompanyAddress, CompanyCity, CompanyZip, CompanyEMail, CompanyFax,
        CompanyPhone;
    TextField CURRENTPASSWORD;

    // Chosen form templates, "" for the default one (lines 57-60).
    TemplateButton Item, Contact, Transaction, Payment;

    // Line 62: kept and written back, used by nothing.
    TextField Reserved;

    // The network mode, one option selected (lines 63-65), and the host's two switches,
    // enabled while Host is selected (lines 66, 67).
    OptionField OptionSingleMachine{true};
    OptionField OptionHost, OptionUser;
    CheckBoxField CheckReadWrite, CheckUseMyPassword;

    // This machine's host file and its folder (with the trailing separator), and the host
    // file used as a user and its folder (lines 68-71).
    TextField MyHostName, MyHostSystem, lblConnectedtohostname, lblConnectedtohostsystem;

    // Run-time values, not saved.
    TextField ActiveList;
    TextField PrintExcelFile{QStringLiteral("No")};
    TextField lblEXCELSTATUS{QStringLiteral("NERADI")};
    TextField lblComputerName, lblUserName, lblServerCreationDate, lblServerCreatedbyPC,
        lblisthissamehost;
    // Whether a host file read in this run found the host's password switch on and asked for
    // the login, with no reading since that found it off. While it holds, reading the host
    // file again asks for no login: only a switch turned on anew does.
    bool hostLoginAsked = false;
    // Whether the host file last read held neither 0 nor 1 on a switch's line (14 for
    // CheckReadWrite, 15 for CheckUseMyPassword), or did not reach that line, with the switch
    // not set since. Writing the host file then keeps that line as the file holds it: a damaged
    // switch is never written back as "off", which would clear the host's password at the next
    // reading. (A line the file lacks is written as the switch stands where that is the
    // host's own setting: see hostReadWriteKnown.)
    StoreField<bool> hostReadWriteLineDamaged{false};
    StoreField<bool> hostUseMyPasswordLineDamaged{false};
    // Whether a switch holds the host's own setting: set while this computer was the host (by
    // the user, read sound from its host file or written there, or loaded from a settings file
    // saved as the host, see markLoadedSwitchesAsTheHosts). Not so once working alone turned it off
    // (NemaNetwork), nor when it was taken from another host's file. Over a host file that holds
    // no line for the switch (it is no host file, or ends before the line) the host's writing
    // puts the switch there as the Network page shows it while it is the host's own; otherwise
    // the line is written as found (empty where missing), and the page shows the switch as
    // damaged.
    StoreField<bool> hostReadWriteKnown{false};
    StoreField<bool> hostUseMyPasswordKnown{false};
    // At the start of a host: the switches loaded from the settings file, where their lines
    // were sound, are the host's own setting (the settings file keeps what the host set).
    void markLoadedSwitchesAsTheHosts();

    // Lines of the settings file found damaged when it was read, or when a save read it again:
    // a balance that is no number (line 47), a counter that is no whole number from 0 of at
    // most 15 digits (48, 61), a switch that is neither "0" nor "1" (66, 67), or one of these
    // lines missing from a file cut short, or cut short itself (""); the balance and counters
    // of a settings file that could not be read at all are not known either (""). Each holds
    // the line's text as found until the user sets the value in the settings window. Meanwhile
    // the settings file keeps the line as found, the field keeps the value it had (never the
    // damaged text), and on a single machine, where the settings file holds the values in
    // force, the window shows the value damaged and a posting that counts on from it is
    // refused.
    using DamagedLine = StoreField<std::optional<QString>>;
    DamagedLine BalanceLineDamaged, InvoiceNumberLineDamaged, PaymentNumberLineDamaged, ReadWriteLineDamaged,
        UseMyPasswordLineDamaged;
    // The same for the shared balance and counters of the host file in use (lines 2, 3 and 12),
    // by the same rules, as its last reading found them: in host and user mode these are the
    // values in force. A line the host file does not reach, or that is cut short, is written
    // empty when this host writes its host file; a damaged one refuses that writing.
    DamagedLine hostBalanceLineDamaged, hostInvoiceNumberLineDamaged, hostPaymentNumberLineDamaged;
    // The damaged line of a balance or counter in force: the settings file's on a single
    // machine, the host file's in network mode; nullopt while the value in force is sound.
    std::optional<QString> damagedInForce(const TextField& value) const;
    // The damaged line of a switch in force: the settings file's on a single machine. In
    // network mode the host file decides the switches: on the host, a switch is damaged ("")
    // while its host file line is damaged or missing and the switch is not the host's own
    // setting (hostReadWriteKnown), which its writing then keeps as found.
    std::optional<QString> damagedInForce(const CheckBoxField& box) const;
    // The settings file's and the host file's damaged lines of a balance or counter (nullptr
    // for another field).
    std::pair<DamagedLine*, DamagedLine*> damagedLinesOf(const TextField& value);
    // The user sets a balance or counter in the settings window (what he types, or "0" from the
    // comma key): the damaged lines of it are no longer kept, and the value counts as set here,
    // to be written as it is, even where it equals the one the field held. A text that is no
    // number is refused with "YOU CAN ENTER ONLY NUMBERS!" while the window shows it, and the
    // field becomes "0".
    void setByUser(TextField& field, const QString& value);
    // The user sets a switch in the settings window: a damaged line of it is no longer kept,
    // and the switch is the host's own setting.
    void setByUser(CheckBoxField& box, int value);
    // A switch as it stands, to be put back when what the user set could not be stored.
    struct SwitchState {
        int value = 0;
        std::optional<QString> damaged;
        bool hostDamaged = false;
        bool hostKnown = false;
    };
    SwitchState switchState(const CheckBoxField& box) const;
    void restoreSwitch(CheckBoxField& box, const SwitchState& state);
    // Whether the invoice or payment counter in force can be counted on: a whole number from 0
    // of at most 15 digits, its line in the file in force not damaged.
    bool isCountable(const TextField& counter) const;

    // The own balance and counters as they were last read from the settings or host file, or
    // written there by a posting. A value that still equals its synced one was not changed on
    // this machine since, so a posting or a save takes the value on disk, which another copy
    // or computer may have posted to meanwhile; a value changed here (the settings window)
    // is the user's and is kept.
    struct MoneyValues {
        QString Balance, InvoiceNumber, PaymentNumber;
        bool operator==(const MoneyValues&) const = default;
    };
    MoneyValues money() const { return {Balance.value(), InvoiceNumber.value(), PaymentNumber.value()}; }
    const MoneyValues& syncedMoney() const { return m_syncedMoney; }
    void markMoneySynced() { m_syncedMoney = money(); }
    // Each value of the store, or the one on disk where the store's was not changed here.
    MoneyValues freshestMoney(const MoneyValues& onDisk) const;
    // Takes the values, counting onDisk as what the file holds now (a value kept from this
    // machine's own change stays unsynced until it is written). A value that is the text of
    // its damaged line in force is not taken: the field keeps its value.
    void takeMoney(const MoneyValues& values, const MoneyValues& onDisk);

    // The windows above; nullptr uses a stand-in that changes only the store.
    void setShell(ShellHooks* shell);
    ShellHooks& shell();

    // How a host path is recognised as lying on the network; tests decide it themselves. A
    // host path is refused as local only when its file is there (or, while the settings
    // window is shown, when the folder it would be made in is there) and lies off the
    // network; a path that cannot be found is kept.
    using NetworkPathTest = std::function<bool(const QString& path)>;
    void setNetworkPathTest(NetworkPathTest test); // empty restores the platform's test
    bool isNetworkPath(const QString& path) const;

    // The body of NemaNetwork: Single selected, Host and User cleared, both switches 0; the
    // four host paths keep their values.
    void selectSingleMachineMode();

    NetworkMode networkMode() const;
    // The host file of the current mode: MyHostName, lblConnectedtohostname or "".
    QString modeHostFile() const;
    // The shared folders the settings name, in every mode: the folder of each host file (this
    // machine's own and the one it connects to) and each folder a data root is formed from.
    // Every file below them is reached through a handle on them, following no link; once named,
    // a folder stays shared for as long as the store lives (platform::addSharedFolders).
    QStringList sharedFolders() const;

private:
    // A balance or counter of a store: its field, its damaged lines (the settings file's and
    // the host file's) and its synced value.
    struct MoneySlot {
        TextField SettingsStore::*field;
        DamagedLine SettingsStore::*damaged;
        DamagedLine SettingsStore::*hostDamaged;
        QString MoneyValues::*synced;
    };
    static const std::array<MoneySlot, 3>& moneySlots();
    // The slot of this store's balance or counter `value`; nullptr for another field.
    const MoneySlot* moneySlotOf(const TextField& value) const;
    // The damaged marks of a switch of a store: its line of the settings file's and of the
    // host file's.
    struct SwitchLines {
        DamagedLine SettingsStore::*damaged;
        StoreField<bool> SettingsStore::*hostDamaged;
        StoreField<bool> SettingsStore::*hostKnown;
    };
    SwitchLines switchLinesOf(const CheckBoxField& box) const;

    void installReactions();
    void publishSharedFolder();
    void keepNumeric(TextField& field);
    void selectOption(OptionField& chosen);
    void enableSwitchesForMode();
    bool isLocalHostPath(const QString& path);
    void checkMyHostName();
    void checkConnectedHostName();

    std::unique_ptr<ShellHooks> m_standIn;
    ShellHooks* m_shell = nullptr;
    NetworkPathTest m_networkPathTest;
    MoneyValues m_syncedMoney{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
};

} // namespace datafiles
