#include "posting/filechangeset.h"

#include "platform/safefile.h"
#include "platform/shownname.h"
#include "posting/journalfiles.h"
#include "posting/postingjournal.h"
#include "posting/writestephook.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace posting {

namespace {

platform::FileResult notWritten(const QString& path)
{
    return {false, QStringLiteral("The file \"%1\" could not be written.").arg(platform::shownName(path))};
}

void removeAll(const std::vector<JournalEntry>& entries, const JournalFiles& files)
{
    for (const JournalEntry& entry : entries)
        files.removeReplacement(entry.path, entry.replacement);
}

// Another computer completed the posting in the share and handed this installation's own
// files on to its own journal there: they are brought up to the posting now, so that this
// computer holds what the share holds.
FileChangeSet::Result completedByAnother(const QString& folder, const std::vector<JournalEntry>& entries)
{
    std::vector<JournalEntry> own;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(own),
                 [](const JournalEntry& entry) { return !entry.computer.isEmpty(); });
    if (own.empty())
        return {FileChangeSet::Outcome::Written, QString()};
    const PendingPosting done = completeOwnJournal(folder);
    const JournalFiles files(folder);
    QStringList waiting;
    for (const JournalEntry& entry : own)
        if (const JournalFiles::Digest now = files.digestOf(entry); !now.digest || *now.digest != entry.after)
            waiting << platform::shownName(entry.path);
    if (waiting.isEmpty())
        return {FileChangeSet::Outcome::Written, QString()};
    return {FileChangeSet::Outcome::Deferred,
            QStringLiteral("Another posting completed it in the shared folder, but this computer's own file \"%1\" "
                           "could not be brought up to it yet. %2")
                .arg(waiting.join(QStringLiteral("\", \"")), done.message)
                .trimmed()};
}

// A posting whose journal showed, and that cannot finish it itself (`failure` says why, when
// known), removes nothing the journal names: whoever holds the lock may be completing it. It
// is told what became of the journal, and "not saved" only when nothing of it is written.
FileChangeSet::Result afterShown(const QString& folder, const std::vector<JournalEntry>& entries,
                                 const QByteArray& journal, const std::function<bool()>& stillHeld,
                                 const QString& failure)
{
    using Kind = PostingJournal::Fate::Kind;
    const PostingJournal::Fate fate = PostingJournal::fateOf(folder, entries, journal, stillHeld);
    switch (fate.kind) {
    case Kind::Completed:
        return completedByAnother(folder, entries);
    case Kind::SetAside:
    case Kind::NotThere:
        return {FileChangeSet::Outcome::PutBack, fate.why};
    case Kind::Pending:
        return {FileChangeSet::Outcome::Deferred, failure.isEmpty() ? fate.why : failure};
    case Kind::Unknown:
        break;
    }
    return {FileChangeSet::Outcome::Deferred, fate.why};
}

} // namespace

void FileChangeSet::add(const QString& path, const QByteArray& bytes, qint64 judged)
{
    const auto same = std::find_if(m_files.begin(), m_files.end(),
                                   [&](const File& file) { return file.path == path; });
    if (same != m_files.end()) {
        same->bytes = bytes;
        if (judged >= 0)
            same->judged = judged;
        return;
    }
    m_files.push_back({path, bytes, judged});
    m_order.push_back(path);
}

QByteArray FileChangeSet::bytesOf(const QString& path) const
{
    for (const File& file : m_files)
        if (file.path == path)
            return file.bytes;
    return {};
}

FileChangeSet::Result FileChangeSet::commit(const QString& folder, const std::function<bool()>& stillHeld) const
{
    WriteSteps steps;
    JournalFiles files(folder);
    // The journal records what each file holds now, under the lock: it is rolled forward only
    // onto this. Every file is read before any is written, so that one that cannot be read, or
    // that was changed under the posting, refuses it with nothing written.
    std::vector<QByteArray> before;
    for (const File& file : m_files) {
        const JournalFiles::Digest found = files.digestOf(file.path, file.judged);
        if (!found.digest)
            return {Outcome::PutBack, found.message};
        before.push_back(*found.digest);
    }
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const File& file = m_files[i];
        // A file below the shared folder is written there under its own name, through a handle
        // on the folder: a link anywhere on its way refuses the posting. A file outside it
        // (this computer's settings file, a transaction saved elsewhere) is the one its link
        // leads to, as any save of it keeps the link.
        const bool below = !files.belowShare(file.path).isEmpty();
        const QString target = below ? file.path : platform::resolvedTarget(file.path);
        platform::FileResult written = notWritten(file.path);
        QString replacement;
        if (steps.next())
            written = files.writeReplacement(file.path, file.bytes, replacement);
        JournalEntry entry;
        if (written)
            written = PostingJournal::entryFor(folder, target, replacement, before[i],
                                               PostingJournal::digest(file.bytes), entry);
        if (!written) {
            if (!replacement.isEmpty())
                files.removeReplacement(target, replacement);
            removeAll(entries, files);
            return {Outcome::PutBack, written.error};
        }
        entries.push_back(entry);
    }

    const QString journalPath = PostingJournal::path(folder);
    platform::FileResult journal = notWritten(journalPath);
    QByteArray journalBytes;
    bool shown = false;
    if (!stillHeld())
        journal = lockLostWhileWriting(folder);
    else if (steps.next())
        // The journal is written and flushed, and made visible only if the lock is still ours
        // at that moment: a holder stopped while writing it must not publish it after another
        // computer has taken the lock over and posted.
        journal = PostingJournal::publish(folder, entries, [&]() -> platform::FileResult {
            if (!steps.next())
                return notWritten(journalPath);
            return stillHeld() ? platform::FileResult{true, QString()} : lockLostWhileWriting(folder);
        }, journalBytes, shown);
    if (!journal && shown)
        return afterShown(folder, entries, journalBytes, stillHeld, QString());
    if (!journal) {
        removeAll(entries, files);
        return {Outcome::PutBack, journal.error};
    }

    for (const JournalEntry& entry : entries) {
        platform::FileResult renamed = notWritten(entry.path);
        if (!stillHeld())
            renamed = lockLostWhileWriting(folder);
        else if (steps.next())
            renamed = files.rename(entry);
        if (!renamed)
            return afterShown(folder, entries, journalBytes, stillHeld, renamed.error);
    }
    files.flushFolders();

    // Every file is written; a journal that cannot be removed is completed again later,
    // which finds every rename done. Only this posting's own journal is removed.
    (void)PostingJournal::removeOwn(journalPath, journalBytes, [&steps] { return steps.next(); });
    return {Outcome::Written, QString()};
}

} // namespace posting
