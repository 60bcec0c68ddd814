#include "datafiles/datafoldertree.h"

#include "datafiles/fileprocedures.h"
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "platform/programfolder.h"
#include "platform/safefile.h"


namespace datafiles {

namespace {

// A folder of the tree reached through a handle: the share's, when the folder lies below a
// share the settings name (a host may share the folder that holds the program folder, and
// its other users then write in the tree too), else a handle on the folder that holds it (on
// the folder itself, `itself`), opened following only this user's and the system's links (the
// settings may not be read yet). Either way no link below the handle's folder is followed.
struct TreeFolder {
    platform::ConfinedFolder handle;
    QString relative; // the folder's name below the handle's folder
};

TreeFolder treeFolder(const QString& folder, bool itself = false)
{
    const QString path = programPath(folder);
    if (const QString share = platform::sharedFolderOf(path); !share.isEmpty()) {
        platform::ConfinedFolder handle(share);
        QString relative = handle.relativeName(path);
        return {std::move(handle), std::move(relative)};
    }
    if (itself)
        return {platform::ConfinedFolder(path), QStringLiteral(".")};
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    return {platform::ConfinedFolder(cut < 0 ? platform::programFolder() : programPath(folder.left(cut))),
            folder.mid(cut + 1)};
}

} // namespace

const QStringList& DataFolderTree()
{
    static const QStringList tree = {
        QStringLiteral("System"),
        QStringLiteral("System/Temp"),
        QStringLiteral("System/Sound"),
        QStringLiteral("System/RAzar"),
        QStringLiteral("System/RAzar/Items"),
        QStringLiteral("System/RAzar/Contacts"),
        QStringLiteral("System/RAzar/Payments"),
        QStringLiteral("System/RAzar/Transactions"),
        QStringLiteral("System/RAzar/Forms"),
        QStringLiteral("System/RAzar/Template"),
        QStringLiteral("System/RAzar/Template/Item"),
        QStringLiteral("System/RAzar/Template/Payments"),
        QStringLiteral("System/RAzar/Template/Contacts"),
        QStringLiteral("System/RAzar/Template/Transaction"),
        QStringLiteral("System/RAzar/sys"),
    };
    return tree;
}

void CreateDataFolders()
{
    // One level each, through a handle: a link that another user of a share puts in place of
    // a folder of the tree makes nothing where it leads. A failure is passed over.
    for (const QString& folder : DataFolderTree()) {
        const TreeFolder made = treeFolder(folder);
        (void)made.handle.makeFolder(made.relative);
    }
}

int removeLeftoverTemporaryFiles()
{
    return platform::removeStaleTemporaryFilesBelow(programPath(DataFolderTree().first()));
}

QString programPath(const QString& relative)
{
    return platform::programFolder() + QLatin1Char('/') + relative;
}

QString tempFolder()
{
    return programPath(QStringLiteral("System/Temp/"));
}

QString settingsFilePath()
{
    return programPath(QStringLiteral("System/RAzar/sys/0.dat"));
}

QString soundFilePath()
{
    return programPath(QStringLiteral("System/Sound/2.wav"));
}

void emptyTempFolder()
{
    // Listed and emptied through a handle: when a link stands in place of the folder (or of
    // one above it in the tree), nothing of the folder it leads to is removed; a link in the
    // folder is removed itself.
    const TreeFolder temp = treeFolder(QStringLiteral("System/Temp"), true);
    platform::FileHandle folder;
    QList<platform::FolderEntry> entries;
    if (temp.handle.openFolder(temp.relative, folder) != 0 || platform::listIn(folder.fd(), entries) != 0)
        return;
    for (const platform::FolderEntry& entry : entries)
        if (!entry.folder)
            (void)platform::removeIn(folder.fd(), entry.name);
}

QString DataRoot(const SettingsStore& store)
{
    switch (store.networkMode()) {
    case NetworkMode::Host:
        return store.MyHostSystem.value() + QStringLiteral("QVNET/RAzar/");
    case NetworkMode::User:
        return store.lblConnectedtohostsystem.value() + QStringLiteral("QVNET/RAzar/");
    case NetworkMode::SingleMachine:
        break;
    }
    return programPath(QStringLiteral("System/RAzar/"));
}

QString networkFolderProblem(const SettingsStore& store, const QString& kindFolder, const QString& outOfReach)
{
    QString linkMet;
    for (const QString& host : {store.MyHostSystem.value(), store.lblConnectedtohostsystem.value()}) {
        if (host.isEmpty())
            continue;
        QString folder = host + QStringLiteral("QVNET/RAzar/") + kindFolder;
        if (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        // A folder reached only through a symbolic link below the share is not the share's,
        // wherever the link leads (another user of the share may have laid it): nothing below
        // the share follows it, and neither does this look.
        const QString link = LinkInShareSentence(folder, QStringLiteral("opened"));
        if (link.isEmpty() && FolderExists(folder))
            return QString();
        if (linkMet.isEmpty())
            linkMet = link;
    }
    return linkMet.isEmpty() ? outOfReach : linkMet;
}

} // namespace datafiles
