// The files this computer reads whole from its own program folder are read within the most the
// program writes into them too: one of 256 MiB (sparse: it takes no room on the disk) is taken
// for a damaged one and not read, and the work goes on in little memory (the child doing it may
// come to hold no more than 64 MiB beyond what it holds). The files of a share, where another
// user lays such files, are tried in the posting tests.

#include "datafiles/damagedfile.h"
#include "datafiles/datafoldertree.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "support/childprompts.h"
#include "support/otheruser.h"
#include "support/qtprinters.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace datafiles;

namespace {

constexpr qint64 Huge = qint64(256) << 20;

// The file made 256 MiB long in place, as `truncate -s 256M` does: what it held stays at its start.
void stretch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(Huge)) << path.toStdString();
}

struct Case {
    const char* name;
    std::function<QString(testsupport::TempProgramFolder&)> lay;       // gives the file made 256 MiB long
    std::function<QStringList(testsupport::TempProgramFolder&)> read; // gives what it told, then its outcome
    std::function<QString(const QString& laid)> told;                 // the one message expected ("" for none)
    const char* outcome;
};

TEST(BoundedReads, AFileOfThisComputerLargerThanAnyIsNotReadEither)
{
    const Case cases[] = {
        {"the settings file, loaded at the start",
         [](testsupport::TempProgramFolder&) {
             CreateDataFolders();
             SettingsStore store;
             store.CompanyName = QStringLiteral("Firma");
             EXPECT_TRUE(SaveSettingsFile(store));
             return settingsFilePath();
         },
         [](testsupport::TempProgramFolder&) {
             SettingsStore store;
             const bool unreadable = LoadSettingsFile(store) == LineFileReader::Status::Unreadable;
             return QStringList{unreadable ? QStringLiteral("unreadable") : QStringLiteral("read")};
         },
         [](const QString& laid) {
             return platform::tooLargeSentence(laid, Huge, SettingsFileMaxBytes)
                 + QStringLiteral(" The settings file \"%1\" could not be read. Quorvane starts with its initial settings, "
                                  "but for the balance, the invoice number and the payment number the file held, which "
                                  "are not known: a posting that would count on from them is refused until they are set "
                                  "in the settings window.").arg(laid);
         },
         "unreadable"},
        // Another copy of the program may have posted: the money values are taken again from
        // the settings file, and one larger than any gives none, silently (the start told it).
        {"the settings file, its money values taken again before a posting",
         [](testsupport::TempProgramFolder&) {
             CreateDataFolders();
             SettingsStore store;
             store.Balance = QStringLiteral("5");
             EXPECT_TRUE(SaveSettingsFile(store));
             return settingsFilePath();
         },
         [](testsupport::TempProgramFolder&) {
             SettingsStore store;
             store.Balance = QStringLiteral("7");
             store.markMoneySynced();
             RefreshMoneyFromSettingsFile(store);
             return QStringList{store.Balance.value()};
         },
         [](const QString&) { return QString(); }, "7"},
        {"a damaged file's copy kept earlier, looked at before another is kept",
         [](testsupport::TempProgramFolder& program) {
             const QString copy = program.writeFile("0.dat.damaged", "other bytes");
             return copy;
         },
         [](testsupport::TempProgramFolder& program) {
             QString error;
             const QString kept = keepDamagedCopy(program.filePath("0.dat"), "found", error);
             return QStringList{QFileInfo(kept).fileName()};
         },
         [](const QString&) { return QString(); }, "0.dat.damaged-2"},
        {"a file toggled whole",
         [](testsupport::TempProgramFolder& program) { return program.writeFile("a.dat", "abc"); },
         [](testsupport::TempProgramFolder& program) {
             const platform::FileResult toggled = ScrambleFile(program.filePath("a.dat"), SettingsFileMaxBytes);
             return QStringList{toggled.error, toggled.tooLarge ? QStringLiteral("too large") : QStringLiteral("toggled")};
         },
         [](const QString& laid) { return platform::tooLargeSentence(laid, Huge, SettingsFileMaxBytes); }, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder program;
        const QString laid = c.lay(program);
        ASSERT_NO_FATAL_FAILURE(stretch(laid));
        const testsupport::UserRun run = testsupport::runAsUser(
            ::geteuid(),
            [&] {
                testsupport::RecordedPrompts prompts;
                platform::setPrompts(&prompts);
                const QStringList outcome = c.read(program);
                platform::setPrompts(nullptr);
                return (prompts.texts + outcome).join(QLatin1Char('\n'));
            },
            qint64(64) << 20);
        ASSERT_TRUE(run.ok()) << run.describe();
        QStringList told = run.told.split(QLatin1Char('\n'));
        EXPECT_EQ(told.takeLast(), c.outcome);
        told.removeAll(QString());
        const QString expected = c.told(laid);
        EXPECT_EQ(told, expected.isEmpty() ? QStringList() : QStringList{expected});
        EXPECT_EQ(QFileInfo(laid).size(), Huge) << "the file was changed";
    }
}

} // namespace
