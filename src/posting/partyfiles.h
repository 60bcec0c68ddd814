#pragma once
// Which contact company file a posting reads and writes for a party, given the path the
// transaction's header names it by.
//
// On a single machine it is the file named. In host and user mode a posting moves the shared
// balance and counters in the host file, so the company files it changes with them must be the
// shared ones: a file named below the shared data folder is taken as named. On the host, a
// file named in this computer's own data folder, which became the share when the host was made
// (its copy lies in the shared data folder), is that copy: a transaction saved before the
// computer became the host names its parties so. Any other file (a user's own data folder,
// another computer's, anywhere else) is refused before anything changes: posting to it would
// move the shared balance without its contacts, and the books would no longer add up. The
// header itself keeps the path as it is stored.

#include "posting/contactbalances.h"
#include "posting/postingresult.h"

#include <QString>

namespace datafiles {
class SettingsStore;
}

namespace posting {

// The file for a party whose header names `named` goes to `chosen` (which may be the very
// string named came from); a refusal names the file and says why. kind names the posting in
// the message ("transaction" or "payment").
CheckResult partyFile(const datafiles::SettingsStore& store, ContactBalances::Side side, QString named,
                      const QString& kind, QString& chosen);

} // namespace posting
