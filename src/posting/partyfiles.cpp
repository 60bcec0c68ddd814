#include "posting/partyfiles.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/settingsstore.h"
#include "platform/confinedfolder.h"
#include "platform/shownname.h"
#include "posting/postingchecks.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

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

// The places below data folders at which a path lies as it is spelled ("." and ".." taken
// away, no link looked at): what follows each "/System/RAzar/" in it, the outermost first.
QStringList dataFolderPlaces(const QString& path)
{
    QStringList places;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (qsizetype at = clean.indexOf(DataFolderPart); at >= 0; at = clean.indexOf(DataFolderPart, at + 1))
        if (const QString relative = clean.mid(at + DataFolderPart.size()); !relative.isEmpty())
            places << relative;
    return places;
}

// The place below this computer's own data folder at which a file lies, however its path
// reaches it: spelled inside it, or led there by a link of the user's own; "" when it lies
// elsewhere. Links are followed here only to compare the names: a place found so is only ever
// looked at in the share, and can only keep a posting from being made.
QString ownPlace(const QString& path)
{
    if (const QString spelled = below(path, ownDataFolder()); !spelled.isEmpty())
        return spelled;
    const QString own = QFileInfo(ownDataFolder()).canonicalFilePath();
    const QFileInfo file(path);
    QString resolved = file.canonicalFilePath(); // a link at the file itself is followed too
    if (resolved.isEmpty()) {                    // a file not written yet: its folder's place
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (!folder.isEmpty())
            resolved = folder + QLatin1Char('/') + file.fileName();
    }
    return own.isEmpty() || resolved.isEmpty() ? QString() : below(resolved, own);
}

// Whether a file stands at a path of the share, looked at through a handle on the share so
// that no link there is followed: 0, with `held` set for a file; a missing file or folder is
// no error; otherwise the error that kept it from being looked at (ELOOP for a link at the
// name or on its way).
int sharedFileStands(const QString& path, bool& held)
{
    held = false;
    struct stat info {};
    const int error = platform::statusOf(path, info);
    if (error == ENOENT || error == ENOTDIR)
        return 0;
    if (error != 0)
        return error;
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    held = S_ISREG(info.st_mode);
    return 0;
}

// On a user's computer, whether the host would post to a file named outside the share: one
// in a data folder that is not this computer's own, whose copy the shared data folder holds.
// The host's own data folder was copied into the share when the host was made, and the host
// posts a file of its own data folder to that copy (a transaction saved before it became the
// host names its parties so). A file of this computer's own data folder, or one the share
// holds no copy of, the host would refuse as well.
bool hostPostsTo(const QString& named, const QString& shared)
{
    if (!below(named, ownDataFolder()).isEmpty())
        return false;
    const QString sharedRoot = QDir::cleanPath(shared) + QLatin1Char('/');
    for (const QString& place : dataFolderPlaces(named)) {
        bool held = false;
        if (sharedFileStands(sharedRoot + place, held) == 0 && held)
            return true;
    }
    return false;
}

// On the network: a file the posting would change that lies in a data folder outside the
// shared one, while the shared data folder holds a file at the same place. That file is the
// one every computer reads; posting to the other would move the shared balance and contacts
// while it stays as it was.
CheckResult sharedCopyHeld(const datafiles::SettingsStore& store, const QString& path, const QString& what,
                           const QString& kind, const std::function<QString(const QString&)>& instead)
{
    const QString shared = QDir::cleanPath(datafiles::DataRoot(store));
    if (!below(path, shared).isEmpty())
        return {};
    QStringList places = dataFolderPlaces(path);
    if (const QString own = ownPlace(path); !own.isEmpty() && !places.contains(own))
        places.prepend(own);
    for (const QString& place : places) {
        const QString copy = shared + QLatin1Char('/') + place;
        bool held = false;
        if (const int error = sharedFileStands(copy, held); error != 0)
            return refuse(Refusal::SharedCopyHeld,
                          QStringLiteral("%1 \"%2\" lies outside the shared data folder \"%3\", and whether that "
                                         "folder holds a file at the same place could not be told. %4 So this %5 was "
                                         "not saved and nothing was changed.")
                              .arg(what, platform::shownName(path), platform::shownName(shared),
                                   platform::ConfinedFolder::failure(copy, QStringLiteral("looked at"), error), kind));
        if (held)
            return refuse(Refusal::SharedCopyHeld,
                          QStringLiteral("%1 \"%2\" lies outside the shared data folder \"%3\", which holds a file "
                                         "of that name at the same place, \"%4\": that one is what the shared books "
                                         "count, so this %5 was not saved and nothing was changed. %6")
                              .arg(what, platform::shownName(path), platform::shownName(shared),
                                   platform::shownName(copy), kind, instead(copy)));
    }
    return {};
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
                         const QString& kind, const std::function<QString(const QString& copy)>& instead)
{
    if (store.networkMode() != datafiles::NetworkMode::SingleMachine)
        return sharedCopyHeld(store, path, what, kind, instead);
    if (!ofTheSharedBooks(path))
        return {};
    return sharedBooks(what, path, kind, QString());
}

} // namespace posting
