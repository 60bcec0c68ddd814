#include "posting/partyfiles.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/settingsstore.h"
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

} // namespace

CheckResult partyFile(const datafiles::SettingsStore& store, ContactBalances::Side side, QString named,
                      const QString& kind, QString& chosen)
{
    const datafiles::NetworkMode mode = store.networkMode();
    chosen = named;
    if (mode == datafiles::NetworkMode::SingleMachine)
        return {};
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

} // namespace posting
