#include "posting/partyfiles.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "platform/shownname.h"
#include "posting/postingchecks.h"

#include <QDir>
#include <QFileInfo>

namespace posting {

namespace {

const QString DataFolderPart = QStringLiteral("/System/RAzar/");

// This computer's own data folder, where its own books are kept.
QString ownDataFolder()
{
    return datafiles::programPath(QStringLiteral("System/RAzar"));
}

// The part of a path after a folder it is spelled inside of, "" when it is not; spelled as
// written, "." and ".." taken away, no link looked at.
QString below(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.startsWith(root) ? clean.mid(root.size()) : QString();
}

// While this computer works alone, whether a file belongs to the shared books: it lies below
// a shared folder the settings name, and not in this computer's own data folder, where its own
// books are kept (a shared folder holds it when the settings name a folder above the program
// folder).
bool ofTheSharedBooks(const QString& path)
{
    return !platform::sharedFolderOf(path).isEmpty()
        && below(path, ownDataFolder()).isEmpty();
}

// A file of the shared books that a posting would change while this computer works alone.
CheckResult sharedBooks(const QString& what, const QString& path, const QString& kind, const QString& title)
{
    return refuse(Refusal::SharedBooksWhileAlone,
                  QStringLiteral("%1 \"%2\" belongs to the shared books, which change only while this computer is "
                                 "on the network, so this %3 was not saved and nothing was changed.")
                      .arg(what, platform::shownName(path), kind),
                  title);
}

// A symbolic link in a shared folder at the file or on its way to it: nothing below a share
// follows one, so the file is not read there, and the user is told why rather than that the
// file is missing.
CheckResult linkOnTheWay(const QString& path)
{
    const QString link = datafiles::LinkInShareSentence(path, QStringLiteral("read"));
    if (link.isEmpty())
        return {};
    return refuse(Refusal::FileUnreadable, link, HeaderMenuTitle);
}

// On a user's computer, whether the host would post to a file named outside the share: one
// in a data folder that is not this computer's own, whose copy the shared data folder holds.
// The host's own data folder was copied into the share when the host was made, and the host
// posts a file of its own data folder to that copy (a transaction saved before it became the
// host names its parties so). A file of this computer's own data folder, or one the share
// holds no copy of, the host would refuse as well.
bool hostPostsTo(const QString& named, const QString& shared)
{
    const QString clean = QDir::cleanPath(QFileInfo(named).absoluteFilePath());
    if (!below(clean, ownDataFolder()).isEmpty())
        return false;
    const QString sharedRoot = QDir::cleanPath(shared) + QLatin1Char('/');
    for (qsizetype at = clean.indexOf(DataFolderPart); at >= 0; at = clean.indexOf(DataFolderPart, at + 1)) {
        const QString relative = clean.mid(at + DataFolderPart.size());
        if (!relative.isEmpty() && datafiles::FileExists(sharedRoot + relative))
            return true;
    }
    return false;
}

// What a refused user can do instead: the host posts such a file.
QString onTheHost(const QString& kind)
{
    return QStringLiteral(" This %1 can be %2 on the host computer.")
        .arg(kind, kind == QLatin1String("payment") ? QStringLiteral("entered") : QStringLiteral("saved"));
}

} // namespace

CheckResult partyFile(const datafiles::SettingsStore& store, ContactBalances::Side side, QString named,
                      const QString& kind, QString& chosen)
{
    const datafiles::NetworkMode mode = store.networkMode();
    chosen = named;
    if (mode == datafiles::NetworkMode::SingleMachine) {
        if (!ofTheSharedBooks(named))
            return {};
        if (auto link = linkOnTheWay(named); !link)
            return link;
        return sharedBooks(QStringLiteral("The company file"), named, kind, HeaderMenuTitle);
    }
    const QString shared = datafiles::DataRoot(store);
    if (!below(named, shared).isEmpty())
        return linkOnTheWay(chosen);
    if (mode == datafiles::NetworkMode::Host) {
        const QString own = ownDataFolder();
        if (const QString relative = below(named, own); !relative.isEmpty()) {
            chosen = QDir::cleanPath(shared) + QLatin1Char('/') + relative;
            return linkOnTheWay(chosen);
        }
    }
    QString text = QStringLiteral("The company file \"%1\" that this transfer is %2 lies outside the shared data "
                                  "folder \"%3\", where the shared balance is kept, so this %4 was not saved and "
                                  "nothing was changed.")
                       .arg(platform::shownName(named), sideWord(side), platform::shownName(QDir::cleanPath(shared)), kind);
    if (mode == datafiles::NetworkMode::User && hostPostsTo(named, shared))
        text += onTheHost(kind);
    return refuse(side == ContactBalances::Side::From ? Refusal::FromOutsideShare : Refusal::ToOutsideShare, text,
                  HeaderMenuTitle);
}

CheckResult ownBooksFile(const datafiles::SettingsStore& store, const QString& path, const QString& what,
                         const QString& kind)
{
    if (store.networkMode() != datafiles::NetworkMode::SingleMachine || !ofTheSharedBooks(path))
        return {};
    return sharedBooks(what, path, kind, QString());
}

} // namespace posting
