/*
 * Builds the files the posting tests lay out and reads back what they leave, without the test
 * framework, so the crash test's child process can link it too. Company and line-item files go
 * through the grid core and its file writer, so their bytes are the program's own format. Host
 * files are read back unscrambled through the line reader. The settings helpers fill a store for
 * the own company, then make it the share's host or, in another program folder, a user of that
 * host.
 */
#include "postingfiles.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/hostdatacopy.h"
#include "datafiles/hostfile.h"
#include "datafiles/linefilereader.h"
#include "datafiles/scramble.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "datafiles/stagedtreecopy.h"
#include "grid/documents/gridfile.h"
#include "grid/gridcore.h"
#include "platform/programfolder.h"
#include "platform/safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <limits>
#include <optional>

namespace postingtest {

Snapshot snapshot(const QStringList& folders)
{
    Snapshot files;
    for (const QString& folder : folders) {
        // Hidden and system entries are included, so a posting's dot-named bookkeeping files
        // appear too; keys are full paths.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = contentOf(path);
        }
    }
    return files;
}

QByteArray contentOf(const QString& path)
{
    QByteArray bytes;
    (void)platform::readWholeFile(path, std::numeric_limits<qint64>::max(), bytes); // what the test laid, however large
    return bytes;
}

bool writeCompanyFile(const QString& path, const std::vector<Contact>& contacts)
{
    grid::GridCore core;
    core.setColumnCaption(1, QStringLiteral("Contact Name"));
    core.AddColumn(0, 80, QStringLiteral("Balance"));
    core.AddColumn(0, 80, QStringLiteral("Address"));
    core.resetRows(int(contacts.size()));
    // Rows are 1-based: contact i goes to row i+1, so {("A","5"),("B","7")} gives rows 1 and 2
    // with addresses "Street 1" and "Street 2".
    for (int r = 1; r <= int(contacts.size()); ++r) {
        core.setCellText(r, 1, contacts[size_t(r - 1)].first);
        core.setCellText(r, 2, contacts[size_t(r - 1)].second);
        core.setCellText(r, 3, QStringLiteral("Street %1").arg(r));
    }
    // Needs at least one contact. Row 1's balance cell is replaced by a whole GridCell with the
    // same text, so the file also stores cell formatting.
    core.setCell(1, 2, grid::GridCell{contacts.front().second, true, false, false, 0xFFu});
    grid::GridFile file(core);
    return file.SaveFileAs(path, true).ok;
}

QByteArray lineItemBytes(const QString& path, int items)
{
    grid::GridCore core;
    core.setColumnCaption(1, QStringLiteral("Item"));
    for (const char* caption : {"Price", "Quantity", "Total"})
        core.AddColumn(0, 80, QString::fromLatin1(caption));
    core.resetRows(items);
    for (int r = 1; r <= items; ++r) {
        // Price is always 10 and the total is 10 times the row, so row 3 reads "Item 3", 10, 3,
        // 30.
        core.setCellText(r, 1, QStringLiteral("Item %1").arg(r));
        core.setCellText(r, 2, QStringLiteral("10"));
        core.setCellText(r, 3, QString::number(r));
        core.setCellText(r, 4, QString::number(10 * r));
    }
    const grid::GridFile file(core);
    return file.SaveFileBytes(path, true);
}

QStringList hostLines(const QString& path)
{
    // The stored bytes are unscrambled first, then split into lines.
    return datafiles::LineFileReader::linesOf(datafiles::scrambled(contentOf(path)));
}

bool onShare(const QString& path)
{
    // A plain substring test: "/x/share/Firma.QVNET" counts, "/x/shared/a" does not.
    return path.contains(QLatin1String("/share/"));
}

void fillFirma(datafiles::SettingsStore& store)
{
    store.setNetworkPathTest(onShare);
    store.CompanyName = QStringLiteral("Firma");
    store.Balance = QStringLiteral("1000");
    store.InvoiceNumber = QStringLiteral("41");
    store.PaymentNumber = QStringLiteral("7");
    store.CheckReadWrite.Value = 1;
}

bool makeHost(datafiles::SettingsStore& store, const QString& share)
{
    // The share must end in "/": "/t/share/" gives "/t/share/QVNET/RAzar/Contacts" and its two
    // siblings.
    for (const char* kind : {"Contacts", "Transactions", "Payments"})
        QDir().mkpath(share + QStringLiteral("QVNET/RAzar/") + QLatin1String(kind));
    store.OptionHost = true;
    store.MyHostName = share + QStringLiteral("Firma.QVNET");
    store.MyHostSystem = share;
    return datafiles::WriteHostFile(store);
}

// Sets up a tree copy that saves the documents at its last two steps and is refused right after
// its exchange, then checks that it failed and left its hidden old tree.
bool leaveAnOldTreeToKeep(const QString& share, const QString& dataFolder, const QStringList& documents)
{
    using datafiles::TreeCopyStep;
    // The copy brings a tree of its own, from a folder beside the data.
    const QString source = QDir(share).filePath(QStringLiteral("copied tree"));
    QDir().mkpath(source + QStringLiteral("/Items"));
    // The copied tree holds one item of its own under Items.
    if (!platform::writeFileAtomically(source + QStringLiteral("/Items/Oak.QVI"), "the host's oak"))
        return false;
    bool saved = true;
    const auto save = [&](const QByteArray& bytes) {
        for (const QString& document : documents)
            saved = platform::writeFileAtomically(QDir(dataFolder).filePath(document), bytes).ok && saved;
    };
    // Just before the exchange the documents get the first text, which ends up in the old tree;
    // just after it they get the second, which stays in the data folder.
    datafiles::setTreeCopyStepHook([&](TreeCopyStep step) {
        if (step == TreeCopyStep::ExchangeNext)
            save("saved in the copy's last moment");
        else if (step == TreeCopyStep::Exchanged)
            save("saved again since");
    });
    // The copy's look at its lock: still its own before the exchange, lost right after it.
    int looks = 0;
    datafiles::TreeCopyOptions options;
    options.share = share;
    options.leftOut = datafiles::HostDataCopy::isPostingBookkeeping;
    options.refusedBeforeExchange = [&looks]() -> std::optional<QString> {
        // The first look lets the copy go on; the second, after the exchange, refuses it, so a
        // result with looks == 2 proves the refusal came at that point.
        if (looks++ == 0)
            return std::nullopt;
        return QStringLiteral("the posting lock was lost");
    };
    const platform::FileResult copied = datafiles::StagedTreeCopy::copy(source, dataFolder, options);
    // The hook is cleared before anything else runs a tree copy.
    datafiles::setTreeCopyStepHook({});
    QDir(source).removeRecursively();
    const QFileInfo data(QDir::cleanPath(dataFolder));
    // For a data folder ".../RAzar" exactly one hidden folder ".RAzar.~*" must lie beside it.
    return saved && looks == 2 && !copied
        && QDir(data.absolutePath())
                   .entryList({QLatin1Char('.') + data.fileName() + QStringLiteral(".~*")}, QDir::Dirs | QDir::Hidden)
                   .size()
            == 1;
}

QStringList keptBeside(const QString& dataFolder)
{
    const QFileInfo data(QDir::cleanPath(dataFolder));
    const QDir beside(data.absolutePath());
    // Matches "RAzar kept *" for a data folder named RAzar and returns full paths.
    QStringList kept = beside.entryList({data.fileName() + QStringLiteral(" kept *")}, QDir::Dirs);
    for (QString& name : kept)
        name = beside.filePath(name);
    return kept;
}

bool makeUserOf(const QString& programFolder, const QString& share)
{
    const QString ownFolder = platform::programFolder();
    QDir().mkpath(programFolder);
    // The process-wide program folder is switched so that the data folders and the settings file
    // are made in the other folder.
    platform::setProgramFolder(programFolder);
    datafiles::CreateDataFolders();
    datafiles::SettingsStore user;
    user.setNetworkPathTest(onShare);
    user.CompanyName = QStringLiteral("Firma");
    user.OptionUser = true;
    user.lblConnectedtohostname = share + QStringLiteral("Firma.QVNET");
    user.lblConnectedtohostsystem = share;
    const bool saved = datafiles::SaveSettingsFile(user);
    // Restored whether or not the save succeeded.
    platform::setProgramFolder(ownFolder);
    return saved;
}

} // namespace postingtest
