// A host may share the folder that holds its program folder: the program's own data folder
// tree then lies in the share, where the other users of the share write too. One of them who
// puts a link in place of a folder or a file of the tree reaches nothing of this computer's
// user through it: the scratch folder emptied before each read, the folders of the tree made
// at each start, the settings file read at each start (before the settings name the share),
// the sound played before the spreadsheet commands, and the host's copy of its data tree into
// the share all stop at the link. The other user is a real one (a child
// process that takes its id); the victim's folder lies outside the share, its own.

#include "datafiles/datafoldertree.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/stagedtreecopy.h"
#include "platform/confinedfolder.h"
#include "platform/wavefile.h"
#include "recordingshell.h"
#include "support/otheruser.h"
#include "support/scopedprompts.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafiles;
using datafilestest::ageFile;
using datafilestest::contentOf;
using datafilestest::writeBytes;
using testsupport::runAsUser;
using testsupport::UserRun;

namespace {

constexpr uid_t OtherUser = 61002; // another user of the share

// A short mono 16-bit wave, as the program plays.
QByteArray shortWave()
{
    const auto le = [](quint32 value, int size) {
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    const QByteArray fmt = "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    const QByteArray data = "data" + le(800, 4) + QByteArray(800, '\x01');
    const QByteArray body = "WAVE" + fmt + data;
    return "RIFF" + le(quint32(body.size()), 4) + body;
}

class ProgramFolderInAShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "two users of a share take root to play";
        // The share's folders are open to each of its users.
        CreateDataFolders();
        QDirIterator folders(program.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0777), 0);
        while (folders.hasNext())
            ASSERT_EQ(::chmod(QFile::encodeName(folders.next()).constData(), 0777), 0);
        platform::addSharedFolders({share()}, this);
        ASSERT_TRUE(victim.isValid());
    }
    void TearDown() override { platform::dropSharedFolders(this); }

    QString share() const { return program.path() + QLatin1Char('/'); }
    QString victimFile(const QString& name) const { return victim.filePath(name); }

    // The other user puts a link to the victim's folder (or a file in it) in place of a name of
    // the tree, the folder or file that stood there moved aside.
    void swapForLink(const QString& relative, const QString& target)
    {
        const QByteArray name = QFile::encodeName(programPath(relative));
        const UserRun run = runAsUser(OtherUser, [&] {
            if (::access(name.constData(), F_OK) == 0 && std::rename(name.constData(), (name + ".moved").constData()) != 0)
                return QStringLiteral("not moved aside");
            return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0 ? QString()
                                                                                          : QStringLiteral("no link");
        });
        ASSERT_TRUE(run.ok()) << run.describe();
        ASSERT_EQ(run.told, QString());
    }

    // Every file below the folder, by its name below it.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(folder).relativeFilePath(it.next());
        return names;
    }

    testsupport::TempProgramFolder program;
    QTemporaryDir victim; // the victim's own folder outside the share, root's alone
};

// The tree is made and emptied as safely at the start, before the settings name the share, as
// once they name it.
class TheTreeInAShare : public ProgramFolderInAShare, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ProgramFolderInAShare::SetUp();
        if (!GetParam())
            platform::dropSharedFolders(static_cast<ProgramFolderInAShare*>(this));
    }
};

INSTANTIATE_TEST_SUITE_P(Moments, TheTreeInAShare, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "NamedByTheSettings" : "AtTheStart");
});

TEST_P(TheTreeInAShare, TheScratchFolderSwappedForALinkIsNotEmptiedWhereItLeads)
{
    // Emptied as ever while it is the share's folder.
    writeBytes(tempFolder() + QStringLiteral("Temp.tmp"), "ERROR");
    emptyTempFolder();
    EXPECT_FALSE(QFile::exists(tempFolder() + QStringLiteral("Temp.tmp")));

    writeBytes(victimFile(QStringLiteral("letter.txt")), "the victim's letter");
    swapForLink(QStringLiteral("System/Temp"), victim.path());
    emptyTempFolder();
    EXPECT_EQ(contentOf(victimFile(QStringLiteral("letter.txt"))), "the victim's letter");
}

TEST_P(TheTreeInAShare, AFolderOfTheTreeSwappedForALinkMakesNothingWhereItLeads)
{
    swapForLink(QStringLiteral("System/RAzar"), victim.path());
    CreateDataFolders();
    EXPECT_EQ(QDir(victim.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // A folder of the tree that is missing is still made.
    ASSERT_TRUE(QDir(programPath(QStringLiteral("System/Sound"))).removeRecursively());
    CreateDataFolders();
    EXPECT_TRUE(QFileInfo(programPath(QStringLiteral("System/Sound"))).isDir());
}

TEST_F(ProgramFolderInAShare, TheSoundLaidAsALinkToAFileOfTheVictimsIsNotRead)
{
    writeBytes(soundFilePath(), shortWave());
    ASSERT_TRUE(platform::WaveFile::load(soundFilePath()).has_value()); // the share's own sound plays

    writeBytes(victimFile(QStringLiteral("ring.wav")), shortWave());
    swapForLink(QStringLiteral("System/Sound/2.wav"), victimFile(QStringLiteral("ring.wav")));
    EXPECT_FALSE(platform::WaveFile::load(soundFilePath()).has_value());
}

TEST_F(ProgramFolderInAShare, TheDataTreeSwappedForALinkIsNotCopiedIntoTheShare)
{
    // The share holds a company file of the name the victim's folder holds, newer and other.
    const QString destination = share() + QStringLiteral("QVNET/RAzar");
    writeBytes(destination + QStringLiteral("/Contacts/Secret.QVC"), "the share's company file");
    writeBytes(victimFile(QStringLiteral("Contacts/Secret.QVC")), "the victim's company file");
    ageFile(victimFile(QStringLiteral("Contacts/Secret.QVC")), 3600);
    swapForLink(QStringLiteral("System/RAzar"), victim.path());

    const QString source = programPath(QStringLiteral("System/RAzar"));
    EXPECT_TRUE(StagedTreeCopy::newerFiles(source, destination, {}, share()).empty());
    EXPECT_FALSE(CopyFolderTree(source, destination, true).ok);
    EXPECT_EQ(filesBelow(share() + QStringLiteral("QVNET")), QStringList{QStringLiteral("RAzar/Contacts/Secret.QVC")});
    EXPECT_EQ(contentOf(destination + QStringLiteral("/Contacts/Secret.QVC")), "the share's company file");
}

// At the start the settings have named no share yet: a link laid at the settings file leads
// to nothing, even then.
TEST_F(ProgramFolderInAShare, TheSettingsFileLaidAsALinkIsNotReadAtTheStart)
{
    platform::dropSharedFolders(this);
    {
        SettingsStore victims;
        victims.CompanyName = QStringLiteral("Victim Ltd");
        ASSERT_TRUE(SaveSettingsFile(victims));
    }
    ASSERT_TRUE(QFile::rename(settingsFilePath(), victimFile(QStringLiteral("0.dat"))));
    swapForLink(QStringLiteral("System/RAzar/sys/0.dat"), victimFile(QStringLiteral("0.dat")));

    testsupport::ScopedPrompts prompts;
    prompts->queueAnswer(platform::Answer::OK); // the file could not be read: told
    SettingsStore store;
    datafilestest::RecordingShell shell{store};
    EXPECT_EQ(LoadSettingsFile(store), LineFileReader::Status::Unreadable);
    EXPECT_NE(store.CompanyName.value(), QStringLiteral("Victim Ltd"));
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_TRUE(prompts->recorded()[0].text.contains(QStringLiteral("could not be read"))) << prompts->recorded()[0].text.toStdString();
}

} // namespace
