#include "posting/partyfiles.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "platform/shownname.h"
#include "posting/postingchecks.h"

#include <QDir>
#include <QFileInfo>

namespace posting {

namespace {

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
        && below(path, datafiles::programPath(QStringLiteral("System/RAzar"))).isEmpty();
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

} // namespace

CheckResult partyFile(const datafiles::SettingsStore& store, ContactBalances::Side side, QString named,
                      const QString& kind, QString& chosen)
{
    const datafiles::NetworkMode mode = store.networkMode();
    chosen = named;
    if (mode == datafiles::NetworkMode::SingleMachine) {
        if (!ofTheSharedBooks(named))
            return {};
        return sharedBooks(QStringLiteral("The company file"), named, kind, HeaderMenuTitle);
    }
    const QString shared = datafiles::DataRoot(store);
    if (!below(named, shared).isEmpty())
        return {};
    if (mode == datafiles::NetworkMode::Host) {
        const QString own = datafiles::programPath(QStringLiteral("System/RAzar"));
        if (const QString relative = below(named, own); !relative.isEmpty()) {
            chosen = QDir::cleanPath(shared) + QLatin1Char('/') + relative;
            return {};
        }
    }
    return refuse(side == ContactBalances::Side::From ? Refusal::FromOutsideShare : Refusal::ToOutsideShare,
                  QStringLiteral("The company file \"%1\" that this transfer is %2 lies outside the shared data "
                                 "folder \"%3\", where the shared balance is kept, so this %4 was not saved and "
                                 "nothing was changed.")
                      .arg(platform::shownName(named), sideWord(side), platform::shownName(QDir::cleanPath(shared)), kind),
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
