#pragma once
// Which contact company file a posting reads and writes for a party, given the path the
// transaction's header names it by, and whether a posting may change the files it would.
//
// In host and user mode a posting moves the shared balance and counters in the host file, so
// the company files it changes with them must be the shared ones: a file named below the
// shared data folder is taken as named. On the host, a file named in this computer's own data
// folder, which became the share when the host was made (its copy lies in the shared data
// folder), is that copy: a transaction saved before the computer became the host names its
// parties so. Any other file (a user's own data folder, another computer's, anywhere else) is
// refused before anything changes: posting to it would move the shared balance without its
// contacts, and the books would no longer add up. A user refused a file of what looks like the
// host's own data folder, of which the share holds the copy, is told that the host posts it.
// The header itself keeps the path as it is stored.
//
// The transaction, its header and the payment file are counted where they lie. On a computer
// on the network, one that lies in a data folder outside the shared one (this computer's own,
// however its path is spelled, or another computer's reached through a mount) while the shared
// data folder holds a file at the same place below it is refused before anything changes,
// naming that file: an invoice saved before the computer became the host lies in both, and a
// posting to the copy outside the share would move the shared balance and contacts while the
// share's header, which every computer reads, stays as it was. The two copies are never merged
// (the one outside the share may be stale). A file outside the share that the share holds no
// file of that name for (a transaction saved as a new file into this computer's own data
// folder) is posted as named: the shared balance and contacts move with its own header.
//
// A computer working alone keeps its own books: its own balance and counters move, never the
// shared ones. So while it works alone a posting changes no file below a shared folder this
// installation knows (the folders its settings name for the network, which stay known when it
// falls back to working alone): such a file belongs to the shared books, and changing it would
// move the shared contacts without the shared balance. Any other file, and every file of the
// computer's own data folder, is taken as named.

#include "posting/contactbalances.h"
#include "posting/postingresult.h"

#include <QString>
#include <functional>

namespace datafiles {
class SettingsStore;
}

namespace posting {

// The file for a party whose header names `named` goes to `chosen` (which may be the very
// string named came from); a refusal names the file and says why. kind names the posting in
// the message ("transaction" or "payment"). A symbolic link in a shared folder on the way to
// the file is told as such: it is what keeps the file from being read there.
CheckResult partyFile(const datafiles::SettingsStore& store, ContactBalances::Side side, QString named,
                      const QString& kind, QString& chosen);

// Another file the posting would change (the transaction's file, its header, the payment
// file), named in the message as `what` ("The payment file"): refused while this computer
// works alone when it lies below a shared folder, outside the computer's own data folder; on
// the network, refused when it lies in a data folder outside the shared one that holds a file
// at the same place (or when what stands there cannot be looked at). `instead` gives the
// sentence that tells the user what to do, given that file of the share.
CheckResult ownBooksFile(const datafiles::SettingsStore& store, const QString& path, const QString& what,
                         const QString& kind, const std::function<QString(const QString& copy)>& instead);

// The transaction's file, given its path or its header file's (the transaction's path followed by
// "H"; a transaction's own path ends in ".QVT").
inline QString transactionOf(const QString& path)
{
    return path.endsWith(QLatin1Char('H')) ? path.chopped(1) : path;
}

} // namespace posting
