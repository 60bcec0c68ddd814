// The start in network mode sweeps the share's data folder of the temporary files that killed
// writers left. Another user of the share may have laid a link there, in place of the data
// folder itself or deeper, to a folder of this computer's user that holds files named as this
// program names its temporary files, old enough to go: the start removes nothing outside the
// share, and goes on. How old a file must be is the share's own: a day on a network share, an
// hour on this computer's disk, whatever a link leads to.

#include "datafiles/hostfile.h"
#include "platform/safefile.h"
#include "programfixture.h"
#include "support/otheruser.h"
#include "support/scopedmounts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace {

constexpr qint64 Hour = 60 * 60;
constexpr qint64 Day = 24 * Hour;

// A file named as a temporary file of this program, last changed `age` seconds ago.
void leave(const QString& path, qint64 age)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("left by a writer");
    file.close();
    const timespec when{std::time(nullptr) - age, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Every file and folder below a folder, by relative path.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct LinkPlace {
    const char* name;
    const char* at;      // below the share
    bool networkShare;   // the share on a network file system, by the mounts file
};

void PrintTo(const LinkPlace& place, std::ostream* os)
{
    *os << place.name;
}

// This computer as the host of a share in its temporary folder.
class HostStart : public ProgramTest {
protected:
    QString share() const { return folder.filePath(QStringLiteral("share/")); }
    QString contacts() const { return share() + QStringLiteral("QVNET/RAzar/Contacts/"); }

    // This computer as the host of the share, its settings and host file written.
    void writeHost()
    {
        datafiles::CreateDataFolders();
        QDir().mkpath(contacts());
        datafiles::SettingsStore host;
        host.setNetworkPathTest([](const QString&) { return true; });
        host.CompanyName = QStringLiteral("Kos");
        host.OptionHost = true;
        host.MyHostName = share() + QStringLiteral("Firma.QVNET");
        host.MyHostSystem = share();
        ASSERT_TRUE(datafiles::WriteHostFile(host));
        ASSERT_TRUE(datafiles::SaveSettingsFile(host));
    }

    // One start of the program as the host, ended again.
    void startOnce()
    {
        makeProgram();
        program->store().setNetworkPathTest([](const QString&) { return true; });
        startProgram();
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(program->store().OptionHost.value());
        program.reset();
    }
};

class StartSweep : public HostStart, public ::testing::WithParamInterface<LinkPlace> {};

TEST_P(StartSweep, RemovesNothingThroughALinkAndTakesTheSharesAge)
{
    ASSERT_NO_FATAL_FAILURE(writeHost());
    ASSERT_NO_FATAL_FAILURE(leave(contacts() + QStringLiteral(".Bank.QVC.~1a2b"), 2 * Day));
    ASSERT_NO_FATAL_FAILURE(leave(contacts() + QStringLiteral(".Old.QVC.~2b3c"), 2 * Hour));
    // The victim's folder, as deep as the data folder, which nobody else may enter.
    const QString victim = folder.makeFolder(QStringLiteral("victim"));
    for (const QString& name : {QStringLiteral(".A.QVC.~1"), QStringLiteral("RAzar/Contacts/.C.QVC.~3")})
        ASSERT_NO_FATAL_FAILURE(leave(victim + QLatin1Char('/') + name, 2 * Day));
    for (const QString& name : {QStringLiteral(".B.QVC.~2"), QStringLiteral("RAzar/Contacts/.D.QVC.~4")})
        ASSERT_NO_FATAL_FAILURE(leave(victim + QLatin1Char('/') + name, 2 * Hour));
    ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QStringList victimFiles = filesBelow(victim);

    const QString at = share() + QString::fromLatin1(GetParam().at);
    if (QFileInfo(at).isDir()) {
        ASSERT_TRUE(QDir().rename(at, at + QStringLiteral(".moved")));
    }
    QDir().mkpath(QFileInfo(at).absolutePath());
    ASSERT_TRUE(QFile::link(victim, at));
    const testsupport::ScopedMounts mounts(GetParam().networkShare ? share() : QString());

    makeProgram();
    program->store().setNetworkPathTest([](const QString&) { return true; });
    startProgram();
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(program->store().OptionHost.value());
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(filesBelow(victim), victimFiles);
    EXPECT_TRUE(QFileInfo(at).isSymLink());

    // The share's own: a dead writer's of two days goes, one of two hours only on this
    // computer's disk. Where the data folder itself was the link, none of the share's was swept.
    const bool dataFolderLinked = QString::fromLatin1(GetParam().at) == QLatin1String("QVNET");
    const QString own = dataFolderLinked ? share() + QStringLiteral("QVNET.moved/RAzar/Contacts/") : contacts();
    EXPECT_EQ(QFile::exists(own + QStringLiteral(".Bank.QVC.~1a2b")), dataFolderLinked);
    EXPECT_EQ(QFile::exists(own + QStringLiteral(".Old.QVC.~2b3c")), dataFolderLinked || GetParam().networkShare);
}

INSTANTIATE_TEST_SUITE_P(Places, StartSweep,
                         ::testing::Values(LinkPlace{"InPlaceOfTheDataFolder", "QVNET", true},
                                           LinkPlace{"InTheDataFolder", "QVNET/Old", true},
                                           LinkPlace{"DeepBelow", "QVNET/RAzar/Contacts/Archive", true},
                                           LinkPlace{"DeepBelowOnThisComputersDisk", "QVNET/RAzar/Contacts/Archive",
                                                     false}),
                         [](const ::testing::TestParamInfo<LinkPlace>& info) { return std::string(info.param.name); });

// Another user of the share lays in the data folder temporary files of the program's naming that
// their writers left long ago, and many names of no file the program keeps, one link each to a
// file of theirs. Each start looks at no more such temporary files than one sweep may (here
// lowered to 10): it removes that many, the next start the next ones; a name of any other kind
// costs the sweep no look and stays, as the program's own documents do. Real processes under
// two user ids (the share's other user lays them).
TEST_F(HostStart, EachStartSweepsNoMoreTemporaryFilesThanItsBudgetTheRestAtTheNext)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs two user ids: run as root";
    constexpr uid_t ShareUser = 61001;
    constexpr int Stale = 25, Notes = 200, Looks = 10;
    ASSERT_NO_FATAL_FAILURE(writeHost());
    folder.writeFile("share/QVNET/RAzar/Contacts/Bank.QVC", "the host's own");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(contacts()).constData(), 0777), 0);
    const QString theirs = folder.makeFolder(QStringLiteral("theirs")) + QStringLiteral("/laid");
    ASSERT_NO_FATAL_FAILURE(leave(theirs, 2 * Day));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), ShareUser, ShareUser), 0);
    const testsupport::UserRun laid = testsupport::runAsUser(ShareUser, [&]() -> QString {
        for (int n = 0; n < Stale + Notes; ++n) {
            const QString name = n < Stale ? QStringLiteral(".C%1.QVC.~a%1").arg(n) : QStringLiteral("note %1").arg(n);
            if (::link(QFile::encodeName(theirs).constData(), QFile::encodeName(contacts() + name).constData()) != 0)
                return QString::fromLocal8Bit(std::strerror(errno));
        }
        return QString();
    });
    ASSERT_TRUE(laid.ok() && laid.told.isEmpty()) << laid.describe() << laid.told.toStdString();
    const QStringList notes = QDir(contacts()).entryList({QStringLiteral("note *")}, QDir::Files);
    ASSERT_EQ(notes.size(), Notes);

    platform::setTemporaryLooksForTests(Looks);
    int removed = 0;
    platform::setStaleRemovalHook([&removed](const QString&) { ++removed; });
    for (const int expected : {Looks, Looks, Stale - 2 * Looks, 0}) {
        removed = 0;
        startOnce();
        EXPECT_EQ(removed, expected);
    }
    platform::setStaleRemovalHook({});
    platform::setTemporaryLooksForTests(0);
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(QDir(contacts()).entryList({QStringLiteral(".C*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(contacts()).entryList({QStringLiteral("note *")}, QDir::Files), notes);
    EXPECT_TRUE(QFile::exists(contacts() + QStringLiteral("Bank.QVC")));
}

} // namespace
