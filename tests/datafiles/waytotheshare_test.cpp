// The way to a shared folder runs through folders that other users may write to: a shared
// drive with a folder per department and one per company, the host file two folders below the
// drive's top. Another user of the drive renames the department's folder away and lays, in its
// place, a link to a folder of the host's user. The host's settings save is refused with one
// sentence naming the host file, and so is the host's copy of its data tree into the share,
// naming the data folder; nothing is made or changed in the host user's folder. Real processes
// under two user ids play the two users.

#include "datafiles/hostdatacopy.h"
#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "recordingshell.h"
#include "support/childprompts.h"
#include "support/otheruser.h"
#include "support/qtprinters.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafiles;
using namespace datafilestest;
using testsupport::ChildAsUser;
using testsupport::UserRun;
using testsupport::runAsUser;

namespace {

constexpr uid_t HostUser = 61001;  // the host's installation runs as this user
constexpr uid_t OtherUser = 61002; // another user of the shared drive

// The work run as the user, in a child process stopping itself (SIGSTOP) once in the work,
// at the moment the test wants another user to act: `whileStopped` runs then, and the child
// goes on. `stopped` tells whether it ever stopped.
UserRun asUserStoppedOnce(uid_t user, const std::function<QString()>& work, const std::function<void()>& whileStopped,
                          bool& stopped)
{
    ChildAsUser child(user, work);
    stopped = child.waitUntilStopped();
    if (stopped) {
        whileStopped();
        child.resume();
    }
    return child.wait();
}

void own(const QString& path, uid_t user, mode_t mode)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

class TheWayToAShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "two users of a shared drive take root to play";
        ASSERT_TRUE(top.isValid());
        own(top.path(), 0, 0755);
        // The shared drive, which every user of it may write to, and the company's folder two
        // folders below its top, made by the host's user.
        ASSERT_TRUE(QDir().mkpath(drive() + "Dept/Company/QVNET/RAzar"));
        own(drive(), 0, 0777);
        for (const char* folder : {"Dept", "Dept/Company", "Dept/Company/QVNET", "Dept/Company/QVNET/RAzar"})
            own(drive() + folder, HostUser, 0777);
        // The host user's home, which nobody else may enter, with a link of the user's own to
        // the drive, reached through a link of the system's (as a network mount often is).
        ASSERT_TRUE(QDir().mkpath(home() + "private/Company"));
        for (const char* folder : {"", "private", "private/Company"})
            own(home() + folder, HostUser, 0700);
        ASSERT_EQ(::symlink(QFile::encodeName(drive()).constData(), QFile::encodeName(top.filePath("mnt")).constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(top.filePath("mnt")).constData(), QFile::encodeName(home() + "office").constData()),
                  0);
        ASSERT_EQ(::lchown(QFile::encodeName(home() + "office").constData(), HostUser, HostUser), 0);
    }

    QString drive() const { return top.filePath("drive") + "/"; }
    QString home() const { return top.filePath("home") + "/"; }
    // The host file as the host's settings name it: through the user's own link.
    QString hostFile() const { return home() + "office/Dept/Company/Firma.QVNET"; }

    // The host's installation, in a child as the host's user: its store as the start leaves it
    // (the host of the host file), given to `act`. Gives what it told, then what `act` gave.
    UserRun asTheHost(const std::function<QString(SettingsStore&)>& act) const
    {
        const QString file = hostFile();
        return runAsUser(HostUser, [file, &act] {
            testsupport::RecordedPrompts prompts;
            platform::setPrompts(&prompts);
            SettingsStore store;
            RecordingShell shell(store);
            store.setNetworkPathTest([](const QString&) { return true; });
            store.OptionHost = true;
            store.MyHostName = file;
            store.MyHostSystem = QFileInfo(file).absolutePath() + QLatin1Char('/');
            const QString outcome = act(store);
            platform::setPrompts(nullptr);
            return (prompts.texts + QStringList{outcome}).join(QLatin1Char('\n'));
        });
    }

    // The host's installation saving its settings, as the settings window does: its store as
    // the start left it, the company's details changed, WriteHostFile. Gives what it told, and
    // "written" when it reported the save done.
    UserRun hostSaves(const QString& city) const
    {
        return asTheHost([&city](SettingsStore& store) {
            store.CompanyName = QStringLiteral("Firma d.o.o.");
            store.CompanyCity = city;
            return WriteHostFile(store) ? QStringLiteral("written") : QStringLiteral("refused");
        });
    }

    // The host's first settings save, which writes the host file in the share.
    void hostSavesFirst() const
    {
        const UserRun first = hostSaves(QStringLiteral("Celje"));
        ASSERT_TRUE(first.ok()) << first.status;
        ASSERT_EQ(first.told, QStringLiteral("written"));
    }

    // The other user renames the department's folder away and lays a link of his own to the
    // folder given in its place; "swapped" when it was done.
    UserRun swapTheDepartmentFor(const QString& target) const
    {
        const QString dept = drive() + "Dept";
        return runAsUser(OtherUser, [dept, target] {
            const QByteArray name = QFile::encodeName(dept);
            const bool swapped = ::rename(name.constData(), (name + ".moved").constData()) == 0
                && ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
            return swapped ? QStringLiteral("swapped") : QString::fromLocal8Bit(std::strerror(errno));
        });
    }
    void putTheDepartmentBack() const
    {
        ASSERT_TRUE(QFile::remove(drive() + "Dept"));
        ASSERT_TRUE(QDir().rename(drive() + "Dept.moved", drive() + "Dept"));
    }

    QTemporaryDir top;
};

// The host's settings save before and after the other user swapped the department's folder for
// a link to the host user's own folder, one that holds no host file and one that holds a
// private one of the user's: the first save is written in the share, the second refused.
TEST_F(TheWayToAShare, AFolderAboveTheShareSwappedForAnotherUsersLinkRefusesTheHostsSettingsSave)
{
    ASSERT_NO_FATAL_FAILURE(hostSavesFirst());
    const QByteArray shared = contentOf(drive() + "Dept/Company/Firma.QVNET");
    ASSERT_FALSE(shared.isEmpty());

    const QString privateHostFile = home() + "private/Company/Firma.QVNET";
    for (const bool privateOneThere : {false, true}) {
        SCOPED_TRACE(privateOneThere ? "a private host file there" : "no host file there");
        if (privateOneThere) {
            writeBytes(privateHostFile, HostLines().set(4, "Private d.o.o.").set(11, "own password").scrambledBytes());
            own(privateHostFile, HostUser, 0600);
        }
        const auto before = treeOf(home() + "private");

        const UserRun swap = runAsUser(OtherUser, [this] {
            const QByteArray dept = QFile::encodeName(drive() + "Dept");
            const bool swapped = ::rename(dept.constData(), (dept + ".moved").constData()) == 0
                && ::symlink(QFile::encodeName(home() + "private").constData(), dept.constData()) == 0;
            return swapped ? QStringLiteral("swapped") : QString::fromLocal8Bit(std::strerror(errno));
        });
        ASSERT_EQ(swap.told, QStringLiteral("swapped"));

        const UserRun second = hostSaves(QStringLiteral("Maribor"));
        EXPECT_TRUE(second.ok()) << second.status;
        EXPECT_EQ(second.told.split(QLatin1Char('\n')),
                  QStringList({platform::ConfinedFolder::failure(hostFile(), QStringLiteral("written"), ELOOP),
                               QStringLiteral("refused")}));
        EXPECT_EQ(treeOf(home() + "private"), before);
        EXPECT_EQ(contentOf(drive() + "Dept.moved/Company/Firma.QVNET"), shared);

        ASSERT_TRUE(QFile::remove(drive() + "Dept"));
        ASSERT_TRUE(QDir().rename(drive() + "Dept.moved", drive() + "Dept"));
    }
}

// A document of the share named by the drive's own path, not through the user's link that the
// settings name the share by (as a file dialog that walked the drive gives it): it is a file of
// the share all the same. The other user swaps the department's folder for a link to the host
// user's own folder, which holds the same folders: the save is refused, naming the document and
// the link, and nothing is written in the host user's folder.
TEST_F(TheWayToAShare, ADocumentSpelledByTheDrivesPathIsNotSavedThroughAnotherUsersLink)
{
    const QString items = "Company/QVNET/RAzar/Items";
    ASSERT_TRUE(QDir().mkpath(home() + "private/" + items));
    QString made = home() + "private";
    for (const QString& part : items.split('/'))
        own(made += '/' + part, HostUser, 0700);
    own(drive() + "Dept/Company/QVNET/RAzar", HostUser, 0777);
    ASSERT_TRUE(QDir().mkpath(drive() + "Dept/" + items));
    own(drive() + "Dept/" + items, HostUser, 0777);
    const QString document = drive() + "Dept/" + items + "/Oak.QVI";
    const auto save = [this, &document](const QByteArray& bytes) {
        return asTheHost([&document, &bytes](SettingsStore&) {
            const platform::FileResult written = platform::writeFileAtomically(document, bytes);
            return written ? QStringLiteral("written") : written.error;
        });
    };

    const UserRun first = save("first");
    ASSERT_TRUE(first.ok()) << first.status;
    ASSERT_EQ(first.told, QStringLiteral("written"));
    ASSERT_EQ(contentOf(document), "first");

    const auto before = treeOf(home() + "private");
    ASSERT_EQ(swapTheDepartmentFor(home() + "private").told, QStringLiteral("swapped"));
    const UserRun second = save("second");
    EXPECT_TRUE(second.ok()) << second.status;
    EXPECT_EQ(second.told, platform::ConfinedFolder::failure(document, QStringLiteral("written"), ELOOP));
    EXPECT_EQ(treeOf(home() + "private"), before);
    EXPECT_EQ(contentOf(drive() + "Dept.moved/" + items + "/Oak.QVI"), "first");
    ASSERT_NO_FATAL_FAILURE(putTheDepartmentBack());
}

// Another user of the drive makes the host file one that the host's user may not read: the
// host's start says so, naming the file and why, and works alone, as it does with a host file
// out of reach, rather than leaving the host to wonder where the network went.
TEST_F(TheWayToAShare, AHostFileTheHostMayNotReadIsToldAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(hostSavesFirst());
    const QString shared = drive() + "Dept/Company/Firma.QVNET";
    const QByteArray bytes = contentOf(shared);
    own(shared, OtherUser, 0600);

    const QString file = hostFile();
    const UserRun start = asTheHost([](SettingsStore& store) {
        (void)ReadHostFile(store);
        return store.OptionSingleMachine.value() ? QStringLiteral("alone") : QStringLiteral("on the network");
    });
    EXPECT_TRUE(start.ok()) << start.status;
    const QStringList told = start.told.split(QLatin1Char('\n'));
    ASSERT_EQ(told.size(), 2) << start.told.toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1\"").arg(file))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Permission denied"))) << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("alone"));
    EXPECT_EQ(contentOf(shared), bytes);
}

// The same file at the host's settings save: what it holds is not known, so nothing is written
// over it. Written anew from the host's own values, it would put the host's balance and
// counters in place of those the users' postings moved there.
TEST_F(TheWayToAShare, AHostFileTheHostMayNotReadIsNotWrittenOverByItsSettingsSave)
{
    ASSERT_NO_FATAL_FAILURE(hostSavesFirst());
    const QString shared = drive() + "Dept/Company/Firma.QVNET";
    const QByteArray bytes = contentOf(shared);
    own(shared, OtherUser, 0600);

    const UserRun save = hostSaves(QStringLiteral("Maribor"));
    EXPECT_TRUE(save.ok()) << save.status;
    const QStringList told = save.told.split(QLatin1Char('\n'));
    ASSERT_EQ(told.size(), 2) << save.told.toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1\"").arg(hostFile()))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Permission denied"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("was not written"))) << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("refused"));
    EXPECT_EQ(contentOf(shared), bytes);
}

} // namespace

namespace {

// The host copies its data tree into the share while the other user swaps the department's
// folder for a link to a folder of the host user's own that holds no folder of the company's
// name: between the host's listing of the newer shared files and its copy (the question about
// them leaves the time), and while the copy takes the share's posting lock (its sweep of what
// earlier holders left). The share's folders are made as the share is opened, walking to it: the
// copy is refused with the sentence that says a link stands on the way, and nothing is made in
// the host user's folder, where making the share's folders by their path would have made the
// company's folder there.
TEST_F(TheWayToAShare, AFolderAboveTheShareSwappedForALinkAsTheHostCopiesMakesNothingWhereItLeads)
{
    // The host's own data tree, in its home, and an empty folder of its own there.
    const QString local = home() + "data/RAzar";
    ASSERT_TRUE(QDir().mkpath(local + "/Items"));
    writeBytes(local + "/Items/Oak.QVI", "the host's oak");
    ASSERT_TRUE(QDir().mkpath(home() + "documents"));
    for (const char* folder : {"data", "data/RAzar", "data/RAzar/Items", "data/RAzar/Items/Oak.QVI", "documents"})
        own(home() + folder, HostUser, 0700);
    // The data folder as the host's settings name it, through the user's own link to the drive.
    const QString shared = home() + "office/Dept/Company/QVNET/RAzar";

    // A share not made yet is made on the way through the user's own link and the system's.
    const UserRun first = runAsUser(HostUser, [&] {
        const platform::FileResult result = HostDataCopy::copy(local, home() + "office/Dept/Branch/QVNET/RAzar", {});
        return result ? QStringLiteral("copied") : result.error;
    });
    EXPECT_TRUE(first.ok()) << first.status;
    EXPECT_EQ(first.told, QStringLiteral("copied"));
    EXPECT_EQ(contentOf(drive() + "Dept/Branch/QVNET/RAzar/Items/Oak.QVI"), "the host's oak");

    enum class Moment { BeforeTheCopy, AtTheLocksSweep };
    for (const Moment moment : {Moment::BeforeTheCopy, Moment::AtTheLocksSweep}) {
        SCOPED_TRACE(moment == Moment::BeforeTheCopy ? "between the listing and the copy" : "at the lock's sweep");
        const auto homeBefore = treeOf(home());
        const auto shareBefore = treeOf(drive() + "Dept/Company");
        bool stopped = false;
        const UserRun copied = asUserStoppedOnce(
            HostUser,
            [&] {
                if (moment == Moment::AtTheLocksSweep) {
                    PostingLock::setBreakStepHook([](PostingLock::BreakStep step) {
                        static bool once = false;
                        if (step == PostingLock::BreakStep::Sweeping && !once) {
                            once = true;
                            ::raise(SIGSTOP);
                        }
                    });
                }
                (void)HostDataCopy::newerShared(local, shared);
                if (moment == Moment::BeforeTheCopy)
                    ::raise(SIGSTOP);
                const platform::FileResult result = HostDataCopy::copy(local, shared, {});
                return result ? QStringLiteral("copied") : result.error;
            },
            [&] {
                const UserRun swap = swapTheDepartmentFor(home() + "documents");
                EXPECT_EQ(swap.told, QStringLiteral("swapped"));
            },
            stopped);
        ASSERT_TRUE(stopped) << "the copy never came to the moment";
        EXPECT_TRUE(copied.ok()) << copied.status;
        EXPECT_EQ(copied.told, platform::ConfinedFolder::failure(shared, QStringLiteral("made"), ELOOP));
        EXPECT_EQ(treeOf(home()), homeBefore) << "something was made in the host user's own folder";
        EXPECT_EQ(treeOf(drive() + "Dept.moved/Company"), shareBefore);
        putTheDepartmentBack();
    }
}

// The walk that makes the share's folders makes each folder missing on the way in the folder it
// has reached, then opens it as any other. Another user of the drive swaps, right after the walk
// made a folder, that folder or the one above it for a link of his own to a folder of the host
// user's (one holding a folder of the same name): nothing is made where the link leads, and the
// host's copy is refused with the sentence for a link on the way.
TEST_F(TheWayToAShare, AFolderJustMadeOnTheWaySwappedForAnotherUsersLinkMakesNothingWhereItLeads)
{
    const QString local = home() + "data/RAzar";
    ASSERT_TRUE(QDir().mkpath(local + "/Items"));
    writeBytes(local + "/Items/Oak.QVI", "the host's oak");
    ASSERT_TRUE(QDir().mkpath(home() + "documents/Branch"));
    for (const char* folder :
         {"data", "data/RAzar", "data/RAzar/Items", "data/RAzar/Items/Oak.QVI", "documents", "documents/Branch"})
        own(home() + folder, HostUser, 0700);
    // The share two folders below the department's, each made on the way.
    const QString shared = home() + "office/Dept/Branch/Office/QVNET/RAzar";
    struct Case {
        const char* name;
        QString swapped;
        QString told; // the link on the way, as the copy meets it
    };
    // Above the folder just made, the walk goes on in the folder it holds; the lock, taken by its
    // path next, meets the link.
    const Case cases[] = {
        {"the folder just made", drive() + "Dept/Branch", platform::ConfinedFolder::failure(shared, QStringLiteral("made"), ELOOP)},
        {"the folder above it", drive() + "Dept",
         platform::ConfinedFolder::failure(shared + "/" + PostingLock::fileName(), QStringLiteral("created"), ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto homeBefore = treeOf(home());
        bool stopped = false;
        const UserRun copied = asUserStoppedOnce(
            HostUser,
            [&] {
                platform::setMadeFolderHook([](const QByteArray& name) {
                    static bool once = false;
                    if (name == "Branch" && !std::exchange(once, true))
                        ::raise(SIGSTOP);
                });
                const platform::FileResult result = HostDataCopy::copy(local, shared, {});
                platform::setMadeFolderHook({});
                return result ? QStringLiteral("copied") : result.error;
            },
            [&] {
                const QString swapped = c.swapped;
                const QString target = home() + "documents";
                const UserRun swap = runAsUser(OtherUser, [swapped, target] {
                    const QByteArray name = QFile::encodeName(swapped);
                    const bool done = ::rename(name.constData(), (name + ".moved").constData()) == 0
                        && ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
                    return done ? QStringLiteral("swapped") : QString::fromLocal8Bit(std::strerror(errno));
                });
                EXPECT_EQ(swap.told, QStringLiteral("swapped"));
            },
            stopped);
        ASSERT_TRUE(stopped) << "the walk never made the folder";
        EXPECT_TRUE(copied.ok()) << copied.status;
        EXPECT_EQ(copied.told, c.told);
        EXPECT_EQ(treeOf(home()), homeBefore) << "something was made in the host user's own folder";
        // Put back for the next case, the folder made gone.
        ASSERT_TRUE(QFile::remove(c.swapped));
        ASSERT_TRUE(QDir(c.swapped + ".moved").removeRecursively() || QDir(drive() + "Dept.moved").exists());
        if (QDir(drive() + "Dept.moved").exists()) {
            ASSERT_TRUE(QDir(drive() + "Dept.moved/Branch").removeRecursively());
            ASSERT_TRUE(QDir().rename(drive() + "Dept.moved", drive() + "Dept"));
        }
    }
}

} // namespace
