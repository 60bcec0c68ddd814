/*
 * Tests a SettingsStore of text, option and checkbox fields. They cover its starting values, how
 * numbers-only fields fall back to "0", which changes reach watchers, how the three network
 * options stay exclusive, and when host paths are kept, cleared or reported. Each test builds a
 * fresh store. Where a RecordingShell is built on it, the shell's visible and tab fields decide
 * whether a message is shown, and ScopedPrompts records each prompt's text and supplies queued
 * answers. A test that expects a prompt queues its answer before the assignment that raises it.
 */
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "recordingshell.h"
#include "platform/systeminfo.h"
#include "support/scopedprompts.h"

#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace datafiles;
using datafilestest::RecordingShell;
using platform::Answer;
using testsupport::ScopedPrompts;

namespace {

// Rule given to setNetworkPathTest: a path counts as a network path only if it begins with "//",
// so "//srv/share/Firm.QVNET" is one and any QTemporaryDir path is not.
bool startsWithTwoSlashes(const QString& path)
{
    return path.startsWith(QLatin1String("//"));
}

} // namespace

TEST(SettingsStore, StartsWithTheInitialValues)
{
    SettingsStore store;
    EXPECT_EQ(store.frmItemsHeight.value(), "6210");
    EXPECT_EQ(store.frmFileSearchWidth.value(), "4800");
    EXPECT_EQ(store.frmContactstoolbarchecked.value(), "True");
    EXPECT_EQ(store.Balance.value(), "0");
    EXPECT_EQ(store.PrintExcelFile.value(), "No");
    EXPECT_EQ(store.lblEXCELSTATUS.value(), "NERADI");
    EXPECT_TRUE(store.OptionSingleMachine.value());
    EXPECT_FALSE(store.OptionHost.value() || store.OptionUser.value());
    EXPECT_FALSE(store.CheckReadWrite.Enabled.value());
    EXPECT_EQ(store.frmItemsfile2.BackColor.value(), RecentFileSlot::NextSlotColor);
    // SingleMachine follows from OptionSingleMachine starting true and both other options false.
    EXPECT_EQ(store.networkMode(), NetworkMode::SingleMachine);
}

// What the user types is told where he sees the field; a value set by code (a file read, a
// posting) becomes "0" as well, without a word about typing.
TEST(SettingsStore, NumbersOnlyFieldsBecomeZeroWithTheMessageOnlyWhereTheUserSeesThem)
{
    struct Case {
        QString text;
        bool visible;
        int tab;
        QString result;
        bool message;
    };
    // Each row holds the text, the window's visibility, the tab, the expected value and whether a
    // message is expected. "12a" in a hidden window becomes "0" silently; "" on tab 0 of a shown
    // window becomes "0" with the message; "x" on tab 4 becomes "0" silently though the window is
    // shown, so the tab matters too.
    const Case cases[] = {
        {"125.50", true, 0, "125.50", false},
        {" -3 ", true, 0, " -3 ", false},
        {"12a", false, 0, "0", false},
        {"", true, 0, "0", true},
        {"-", true, 1, "0", true},
        {"x", true, 4, "0", false},
    };
    // A pointer to member runs the same rows over all three numbers-only fields.
    for (TextField SettingsStore::*field :
         {&SettingsStore::Balance, &SettingsStore::InvoiceNumber, &SettingsStore::PaymentNumber}) {
        for (const Case& c : cases) {
            for (const bool typed : {true, false}) {
                SettingsStore store;
                RecordingShell shell(store);
                shell.visible = c.visible;
                shell.tab = c.tab;
                ScopedPrompts prompts;
                // Only a typed text can be told; an assignment by code never prompts, whatever the
                // row expects.
                const bool told = typed && c.message;
                if (told)
                    prompts->queueAnswer(Answer::OK);
                (store.*field) = QStringLiteral("7");
                // setByUser is the typed path; the plain assignment below is the path taken by
                // code.
                if (typed)
                    store.setByUser(store.*field, c.text);
                else
                    (store.*field) = c.text;
                EXPECT_EQ((store.*field).value(), c.result) << c.text.toStdString();
                EXPECT_EQ(prompts->texts(), told ? QStringList{"YOU CAN ENTER ONLY NUMBERS!"} : QStringList{})
                    << c.text.toStdString() << (typed ? ", typed" : ", set by code");
            }
        }
    }
}

TEST(SettingsStore, WatchersSeeOnlyRealChangesAndTheCorrectedValue)
{
    SettingsStore store;
    QStringList seen;
    store.Balance.watch([&] { seen << store.Balance.value(); });
    store.Balance = QStringLiteral("0"); // no change
    store.Balance = QStringLiteral("5");
    store.Balance = QStringLiteral("abc");
    // The "0" assignment matched the starting value and was not reported; "abc" was reported as
    // its corrected "0", not as the text given.
    EXPECT_EQ(seen, QStringList({"5", "0"}));
}

TEST(SettingsStore, OptionGroupKeepsOneModeAndEnablesTheSwitchesForHostOnly)
{
    SettingsStore store;
    // Choosing Host clears OptionSingleMachine and enables both checkboxes.
    store.OptionHost = true;
    EXPECT_FALSE(store.OptionSingleMachine.value());
    EXPECT_TRUE(store.CheckReadWrite.Enabled.value());
    EXPECT_TRUE(store.CheckUseMyPassword.Enabled.value());
    EXPECT_EQ(store.networkMode(), NetworkMode::Host);

    // Choosing User clears Host and disables the checkboxes again.
    store.OptionUser = true;
    EXPECT_FALSE(store.OptionHost.value());
    EXPECT_FALSE(store.CheckReadWrite.Enabled.value());
    EXPECT_EQ(store.networkMode(), NetworkMode::User);

    store.OptionUser = false; // clearing runs nothing: no mode is selected now
    EXPECT_FALSE(store.OptionSingleMachine.value() || store.OptionHost.value() || store.OptionUser.value());
    // With no option set, networkMode still answers SingleMachine.
    EXPECT_EQ(store.networkMode(), NetworkMode::SingleMachine);
}

TEST(SettingsStore, SingleMachineModeKeepsTheHostPaths)
{
    SettingsStore store;
    // With this rule the "//srv" paths below count as network paths, so none is cleared as local.
    store.setNetworkPathTest(startsWithTwoSlashes);
    store.OptionHost = true;
    store.CheckReadWrite.Value = 1;
    store.CheckUseMyPassword.Value = 1;
    store.MyHostName = QStringLiteral("//srv/share/Firm.QVNET");
    store.MyHostSystem = QStringLiteral("//srv/share/");
    store.lblConnectedtohostname = QStringLiteral("//srv/other/Host.QVNET");
    // Leaving host mode zeroes both checkbox values and disables CheckUseMyPassword, but keeps all
    // three paths.
    store.selectSingleMachineMode();
    EXPECT_TRUE(store.OptionSingleMachine.value());
    EXPECT_FALSE(store.OptionHost.value());
    EXPECT_EQ(store.CheckReadWrite.Value.value(), 0);
    EXPECT_EQ(store.CheckUseMyPassword.Value.value(), 0);
    EXPECT_FALSE(store.CheckUseMyPassword.Enabled.value());
    EXPECT_EQ(store.MyHostName.value(), "//srv/share/Firm.QVNET");
    EXPECT_EQ(store.MyHostSystem.value(), "//srv/share/");
    EXPECT_EQ(store.lblConnectedtohostname.value(), "//srv/other/Host.QVNET");
}

TEST(SettingsStore, ALocalHostFileIsClearedSilentlyWhileTheWindowIsHidden)
{
    QTemporaryDir local;
    const QString hostFile = local.filePath("Firm.QVNET");
    // An empty file makes the host name point at an existing local file.
    QFile(hostFile).open(QIODevice::WriteOnly);
    // A hidden window clears the path silently, a shown one prompts once; both call NemaNetwork
    // once.
    for (bool visible : {false, true}) {
        SettingsStore store;
        RecordingShell shell(store);
        shell.visible = visible;
        store.setNetworkPathTest(startsWithTwoSlashes);
        ScopedPrompts prompts;
        if (visible)
            prompts->queueAnswer(Answer::OK);
        store.OptionHost = true;
        // The folder is given before the file name, in the same order as the later cases.
        store.MyHostSystem = local.path() + "/";
        store.MyHostName = hostFile;
        // A local host file clears both fields, and the store falls back to single machine.
        EXPECT_EQ(store.MyHostName.value(), "");
        EXPECT_EQ(store.MyHostSystem.value(), "");
        EXPECT_TRUE(store.OptionSingleMachine.value());
        EXPECT_EQ(shell.calls, QStringList{"NemaNetwork"});
        EXPECT_EQ(prompts->texts(), visible ? QStringList{"Select from directories available at your network drives. "}
                                            : QStringList{});
    }
}

// A host path that cannot be found (a share not mounted yet: the path is missing, or its
// mount point is an empty local folder) is never cleared: it is no proof of a local path.
// Only a new host file the user is choosing, not made yet, is judged by its folder.
TEST(SettingsStore, AHostPathThatCannotBeFoundIsKept)
{
    QTemporaryDir local;
    // An empty local folder, so paths below it cannot be found.
    QDir().mkpath(local.filePath("mnt/office")); // an empty mount point
    struct Case {
        QString path;
        bool visible;
        bool kept;
    };
    // No path rule is set here. The Data paths lack their folder, so they are kept even with the
    // window shown. The direct path's folder exists locally, so with the window shown it is
    // cleared with one prompt.
    const Case cases[] = {
        {local.filePath("mnt/office/Firm.QVNET"), false, true},
        {local.filePath("mnt/office/Data/Firm.QVNET"), false, true},
        {local.filePath("mnt/office/Data/Firm.QVNET"), true, true}, // no folder to judge
        {local.filePath("mnt/office/Firm.QVNET"), true, false},     // a new host in a local folder
    };
    for (const Case& c : cases) {
        for (bool user : {false, true}) {
            SettingsStore store;
            RecordingShell shell(store);
            shell.visible = c.visible;
            ScopedPrompts prompts;
            if (!c.kept)
                prompts->queueAnswer(Answer::OK);
            (user ? store.OptionUser : store.OptionHost) = true;
            TextField& name = user ? store.lblConnectedtohostname : store.MyHostName;
            TextField& folder = user ? store.lblConnectedtohostsystem : store.MyHostSystem;
            folder = QFileInfo(c.path).path() + "/";
            name = c.path;
            const std::string what = c.path.toStdString() + (user ? " as user" : " as host")
                + (c.visible ? ", window shown" : "");
            EXPECT_EQ(name.value(), c.kept ? c.path : QString()) << what;
            EXPECT_EQ(folder.value().isEmpty(), !c.kept) << what;
            EXPECT_EQ(store.OptionSingleMachine.value(), !c.kept) << what;
            // A cleared path raises exactly one prompt; a kept one raises none.
            EXPECT_EQ(prompts->recorded().size(), c.kept ? 0 : 1) << what;
        }
    }
}

TEST(SettingsStore, ALocalConnectedHostIsReportedEvenWhileTheWindowIsHidden)
{
    QTemporaryDir local;
    const QString hostFile = local.filePath("Host.QVNET");
    QFile(hostFile).open(QIODevice::WriteOnly);
    SettingsStore store;
    RecordingShell shell(store);
    store.setNetworkPathTest(startsWithTwoSlashes);
    ScopedPrompts prompts;
    // An answer is queued although the shell's visibility is left as built, since this report is
    // shown either way.
    prompts->queueAnswer(Answer::OK);
    store.OptionUser = true;
    store.lblConnectedtohostsystem = local.path() + "/";
    store.lblConnectedtohostname = hostFile;
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded()[0].text,
              hostFile + " Host is not located on your Network or host file is corupted. "
              "QVNET switched to single mode. Note that you must manually switch back to network "
              "mode once you successfully host / establish connection to host");
    // The report uses the critical style, not a plain one.
    EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
    EXPECT_EQ(store.lblConnectedtohostname.value(), "");
    EXPECT_EQ(store.lblConnectedtohostsystem.value(), "");
    EXPECT_TRUE(store.OptionSingleMachine.value());

    // A network path is kept as given.
    store.lblConnectedtohostname = QStringLiteral("//srv/share/Host.QVNET");
    EXPECT_EQ(store.lblConnectedtohostname.value(), "//srv/share/Host.QVNET");
    // "0" is stored as an empty name.
    store.lblConnectedtohostname = QStringLiteral("0"); // "0" stands for no host
    EXPECT_EQ(store.lblConnectedtohostname.value(), "");
}

TEST(SettingsStore, WithoutAShellTheStandInChangesOnlyTheStore)
{
    // No RecordingShell is built, so store.shell() calls act on the store alone.
    SettingsStore store;
    store.OptionHost = true;
    // NemaNetwork sets single-machine mode.
    store.shell().NemaNetwork();
    EXPECT_TRUE(store.OptionSingleMachine.value());
    store.shell().SaznaUserName();
    EXPECT_FALSE(store.lblUserName.value().isEmpty());
    // UPISEPCNAME copies platform::computerName() into lblComputerName.
    store.shell().UPISEPCNAME();
    EXPECT_EQ(store.lblComputerName.value(), platform::computerName());
}

namespace {

// Every folder the settings name for the network is shared from the moment it is named, in
// every mode, the host's and the user's alike: the folder of each host file, and each folder a
// data root is formed from, here apart from it (as a settings file edited by hand can have
// them). Every file below one is then reached through a handle on it. When the store goes, its
// folders go with it.
TEST(SettingsStore, SharesEveryFolderTheSettingsNameForTheNetworkInEveryMode)
{
    // Four folders, one for each host file and data root, kept apart as a hand-edited settings
    // file may have them.
    const QString folders[] = {QStringLiteral("/srv/hostfile/"), QStringLiteral("/srv/hostsystem/"),
                               QStringLiteral("/srv/userfile/"), QStringLiteral("/srv/usersystem/")};
    // The same four folders are named under each of the three modes.
    for (OptionField SettingsStore::*mode :
         {&SettingsStore::OptionSingleMachine, &SettingsStore::OptionHost, &SettingsStore::OptionUser}) {
        {
            SettingsStore store;
            store.*mode = true;
            store.MyHostName = folders[0] + QStringLiteral("Firma.QVNET");
            store.MyHostSystem = folders[1];
            store.lblConnectedtohostname = folders[2] + QStringLiteral("Firma.QVNET");
            store.lblConnectedtohostsystem = folders[3];
            // A file several levels below each folder resolves to that folder while the store
            // lives.
            for (const QString& folder : folders)
                EXPECT_EQ(platform::sharedFolderOf(folder + QStringLiteral("QVNET/RAzar/Items/a.QVI")), folder);
        }
        // Once the store is destroyed, none of the four resolves to a shared folder.
        for (const QString& folder : folders)
            EXPECT_EQ(platform::sharedFolderOf(folder + QStringLiteral("QVNET/RAzar/Items/a.QVI")), QString());
    }
}

} // namespace
