/*
 * Implements the checks and message texts both postings share, each returning a CheckResult that
 * is empty to pass or a refusal with its notice, so a posting can stop at the first refusal before
 * it changes anything. The network and posting-lock checks come first, then the writability of
 * every file the change set names plus the journal, then the refusals for contact parties, shared
 * values and amounts that cannot be written exactly. commitPosting is the last call: it commits
 * the change set under the lock, and only a written or deferred commit lets the shared values
 * reach the settings store.
 */
#include "posting/postingchecks.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsstore.h"
#include "platform/shownname.h"
#include "platform/vb.h"
#include "posting/postingjournal.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace posting {

namespace {

// Asks the operating system through access() whether the folder may be written and entered and,
// when the file already exists, whether the file may be written; a file not there yet needs only
// its folder. Gives the first failure as a sentence, or nullopt when both pass.
std::optional<QString> writeProblem(const QString& path)
{
    const auto fails = [](const QString& entry, int mode) {
        return ::access(QFile::encodeName(entry).constData(), mode) != 0;
    };
    // absolutePath gives the folder even when the file does not exist yet.
    const QString folder = QFileInfo(path).absolutePath();
    int error = 0;
    // errno is taken right after the failing call, before anything else can change it.
    if (fails(folder, W_OK | X_OK))
        error = errno;
    else if (QFileInfo::exists(path) && fails(path, W_OK))
        error = errno;
    if (error == 0)
        return std::nullopt;
    return QStringLiteral("The file \"%1\" could not be written: %2.")
        .arg(platform::shownName(path), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Packs the text, title and style into the notice beside the refusal code; the header's defaults
// give no title and the Critical style.
CheckResult refuse(Refusal refusal, const QString& text, const QString& title, int style)
{
    return {refusal, {text, title, style}};
}

CheckResult checkNetwork(const datafiles::SettingsStore& store, const QString& kindFolder,
                         const QString& kindName)
{
    // Working alone, nothing of the share is checked; the empty result passes.
    if (store.networkMode() == datafiles::NetworkMode::SingleMachine)
        return {};
    // networkFolderProblem gives an empty text when the folder is reachable; kindName fills the
    // message, as "Transactions".
    if (const QString problem = datafiles::networkFolderProblem(
            store, kindFolder, QStringLiteral("Network connection error. Can't find Network %1 Directory.").arg(kindName));
        !problem.isEmpty())
        return refuse(Refusal::NetworkFolderMissing, problem);
    // Only user mode is refused, and only while CheckReadWrite holds 0; a host passes.
    if (store.OptionUser.value() && store.CheckReadWrite.Value.value() == 0)
        return refuse(Refusal::NetworkUserMayNotWrite,
                      QStringLiteral("Network users are not allowed to edit files. Contact your "
                                     "network host for assistance. "));
    return {};
}

CheckResult takePostingLock(datafiles::PostingLock& lock, const QString& kind)
{
    // Each lock status maps to its own refusal; only Held lets the posting go on.
    switch (lock.acquire()) {
    case datafiles::PostingLock::Status::Held:
        return {};
    // A posting cut short that taking the lock could not complete; the lock's error tells why.
    case datafiles::PostingLock::Status::Unfinished:
        return refuse(Refusal::PendingPostingUnfinished, lock.error());
    case datafiles::PostingLock::Status::Busy:
        return refuse(Refusal::PostingBusy,
                      QStringLiteral("%1 is saving another posting into \"%2\" right now. Nothing was changed; "
                                     "please save this %3 again in a moment.")
                          .arg(lock.holder().describe(), platform::shownName(lock.folder()), kind));
    // Failed leaves the switch and falls to the NotWritable refusal below, with the lock's error
    // after the first sentence.
    case datafiles::PostingLock::Status::Failed:
        break;
    }
    return refuse(Refusal::NotWritable,
                  QStringLiteral("The %1 was not saved and no balance was changed. %2").arg(kind, lock.error()));
}

Notice keptAside(const datafiles::PostingLock& lock)
{
    // No text means nothing was kept aside; the window then shows nothing more.
    if (lock.notice().isEmpty())
        return {};
    return {lock.notice(), QString(), platform::MsgStyle::Information};
}

CheckResult checkWritable(const FileChangeSet& files, const QString& folder)
{
    // The journal is checked too, since a posting makes it before renaming any file: a folder
    // where it cannot be made refuses now instead of half way.
    std::vector<QString> paths = files.paths();
    paths.push_back(PostingJournal::path(folder));
    for (const QString& path : paths)
        if (const auto problem = writeProblem(path))
            return refuse(Refusal::NotWritable, *problem);
    return {};
}

std::optional<platform::Decimal> amountOf(const QString& text)
{
    return platform::Decimal::fromText(text);
}

CheckResult checkWrittenExactly(const platform::Decimal& amount, const QString& what, const QString& kind)
{
    // An amount with no more significant digits than the number form writes passes; any other
    // refuses as BalanceTooLarge with the header title.
    if (amount.writtenExactly())
        return {};
    return refuse(Refusal::BalanceTooLarge,
                  notWritten(what, amount) + notCompleted(kind),
                  HeaderMenuTitle);
}

QString ambiguousBalance(const QString& what, const QString& text)
{
    // Trimming and dropping every comma gives the grouping reading: " 1,500 " becomes "1500", set
    // beside the decimal reading that Decimal::fromText gives.
    QString whole = text.trimmed();
    whole.remove(QLatin1Char(','));
    // The text must read as a Decimal, as its reading is dereferenced for the last number.
    return QStringLiteral("%1 is \"%2\", which reads as %3 to some and as %4 to others: a comma before three "
                          "digits may group thousands or separate decimals. Write it with \".\" as the decimal "
                          "separator and without grouping, and save again.")
        .arg(what, platform::shownName(text), platform::shownName(whole), platform::Decimal::fromText(text)->text());
}

QString notWritten(const QString& what, const platform::Decimal& amount)
{
    using Range = platform::Decimal::Range;
    // The digit count shown in two of the three sentences.
    const QString digits = QString::number(platform::Decimal::WrittenDigits);
    switch (amount.range()) {
    case Range::TooLarge:
        return QStringLiteral("%1 would become too large to hold.").arg(what);
    case Range::TooSmall:
    // Both share one sentence, as neither has a value worth showing.
    case Range::TooManyDigits:
        return QStringLiteral("%1 would need more digits than Quorvane writes an amount with (%2 significant "
                              "digits), so it could not be kept exactly.")
            .arg(what, digits);
    // An amount in range still lands below the switch, named with its approximate text.
    case Range::Held:
        break;
    }
    return QStringLiteral("%1 would become about %2, with more digits than Quorvane writes an amount with (%3 "
                          "significant digits), so it could not be kept exactly.")
        .arg(what, amount.text(), digits);
}

QString notCompleted(const QString& kind)
{
    return QStringLiteral(" Therefore, this %1 will not be completed!").arg(kind);
}

QString sideWord(ContactBalances::Side side)
{
    return side == ContactBalances::Side::From ? QStringLiteral("coming from") : QStringLiteral("going to");
}

CheckResult lockedRefusal(ContactBalances::Side side, const QString& holder, const QString& kind,
                          const QString& unreadable)
{
    // sideWord picks "coming from" or "going to" for the party whose company file carries the
    // lock.
    const QString text = QStringLiteral("File for the Company that this transfer is %1 is open for editing by "
                                        "%2. Therefore, this %3 will not be completed!")
                             .arg(sideWord(side), platform::shownName(holder), kind);
    // The side picks FromLocked or ToLocked; the unreadable reason follows after one space only
    // when it is not empty.
    return refuse(side == ContactBalances::Side::From ? Refusal::FromLocked : Refusal::ToLocked,
                  unreadable.isEmpty() ? text : text + QLatin1Char(' ') + unreadable, HeaderMenuTitle);
}

CheckResult contactRefusal(const ContactBalances& balances, ContactBalances::Status status,
                           const QString& kind,
                           const std::function<QString(const ContactBalances::Party&)>& notFound)
{
    // The refusal names the party the status is about, whichever side it stands on.
    const ContactBalances::Party& party = balances.problemParty();
    const bool from = party.side == ContactBalances::Side::From;
    const QString therefore = notCompleted(kind);
    switch (status) {
    case ContactBalances::Status::Ready:
        break;
    case ContactBalances::Status::FileUnreadable:
        return refuse(Refusal::FileUnreadable, balances.error(), HeaderMenuTitle);
    // The posting supplies its own sentence for a row that no longer holds its contact.
    case ContactBalances::Status::ContactNotFound:
        return refuse(from ? Refusal::FromContactNotFound : Refusal::ToContactNotFound, notFound(party),
                      HeaderMenuTitle);
    case ContactBalances::Status::NoBalanceColumn:
        return refuse(Refusal::BalanceNotNumber,
                      QStringLiteral("The file %1 has no balance column, so the balance of %2 cannot be "
                                     "changed.").arg(platform::shownName(party.companyFile), platform::shownName(party.contact)) + therefore,
                      HeaderMenuTitle);
    case ContactBalances::Status::BalanceNotNumber:
        return refuse(Refusal::BalanceNotNumber,
                      QStringLiteral("The balance of %1 in %2 is not a number (\"%3\").")
                              .arg(platform::shownName(party.contact), platform::shownName(party.companyFile), platform::shownName(balances.balanceText())) + therefore,
                      HeaderMenuTitle);
    case ContactBalances::Status::BalanceAmbiguous:
        return refuse(Refusal::BalanceAmbiguous,
                      ambiguousBalance(QStringLiteral("The balance of %1 in %2").arg(platform::shownName(party.contact), platform::shownName(party.companyFile)),
                                       balances.balanceText()) + therefore,
                      HeaderMenuTitle);
    // Both statuses go through notWritten, which picks its wording from the new balance's range.
    case ContactBalances::Status::BalanceTooLarge:
    case ContactBalances::Status::BalanceNotExact:
        return refuse(Refusal::BalanceTooLarge,
                      notWritten(QStringLiteral("The balance of %1 in %2").arg(platform::shownName(party.contact), platform::shownName(party.companyFile)),
                                 balances.newBalance()) + therefore,
                      HeaderMenuTitle);
    }
    return {};
}

CheckResult sharedValuesRefusal(SharedValues::Status status, const SharedValues& shared,
                                const QString& kind)
{
    const QString therefore = notCompleted(kind);
    switch (status) {
    case SharedValues::Status::Ready:
        break;
    case SharedValues::Status::HostFileUnreadable:
        // The host file's refusal carries the default title, unlike the balance refusals below.
        return refuse(Refusal::HostFileUnreadable, shared.error() + therefore);
    case SharedValues::Status::BalanceAmbiguous:
        return refuse(Refusal::BalanceAmbiguous,
                      ambiguousBalance(QStringLiteral("The balance of your company in %1").arg(platform::shownName(shared.balanceFile())),
                                       shared.storedBalance()) + therefore,
                      HeaderMenuTitle);
    case SharedValues::Status::BalanceTooLarge:
    case SharedValues::Status::BalanceNotExact:
        return refuse(Refusal::BalanceTooLarge,
                      notWritten(QStringLiteral("The balance of your company"), shared.newBalance()) + therefore,
                      HeaderMenuTitle);
    case SharedValues::Status::ValueUnreadable:
        return refuse(Refusal::OwnValueUnreadable, shared.error() + therefore, HeaderMenuTitle);
    }
    return {};
}

Outcome commitPosting(const FileChangeSet& files, const SharedValues& shared, const QString& kind,
                      const datafiles::PostingLock& lock, Notice& notice)
{
    // The commit is passed lock.stillHeld so that it stops writing once the lock has lapsed.
    const FileChangeSet::Result commit = files.commit(lock.folder(), [&lock] { return lock.stillHeld(); });
    switch (commit.outcome) {
    case FileChangeSet::Outcome::Written:
        break;
    // Nothing was kept and the store is not touched, so the settings stay as they were.
    case FileChangeSet::Outcome::PutBack:
        notice.text = QStringLiteral("The %1 was not saved and no balance was changed. %2").arg(kind, commit.error);
        return Outcome::NotWritten;
    // The files are left to the journal's completion, so the store already takes the new values
    // that completion will make true on disk.
    case FileChangeSet::Outcome::Deferred:
        notice.text = QStringLiteral("The %1 could not be saved completely. %2 Quorvane completes it before "
                                     "the next posting, on this or another computer, or when it starts "
                                     "again.").arg(kind, commit.error);
        shared.applyToStore();
        return Outcome::Deferred;
    }
    // The store changes only after every file is written, so a failed commit leaves the settings
    // as they were.
    shared.applyToStore();
    return Outcome::Posted;
}


} // namespace posting
