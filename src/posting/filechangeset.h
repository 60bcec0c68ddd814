#pragma once
// The files one posting changes, with their new contents, written as one change under the
// posting lock: first each file's replacement beside it, then the journal naming them, then
// the renames of the replacements over the files, then the journal is removed. A failure
// before the journal shows leaves every file as it was (the replacements are removed); a
// rename that fails leaves the journal, and the posting is completed by whoever takes the
// lock next (CompletePendingPosting). Once the journal has shown, nothing it names is removed:
// a posting that lost the lock by then finds out what the lock's next holder did with it
// (completed it, set it aside, or left it to be completed) and tells that.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace posting {

class FileChangeSet {
public:
    enum class Outcome {
        Written,   // every file holds its new content
        PutBack,   // nothing was changed: every file is as it was before
        Deferred,  // a rename failed after the journal was whole; the journal stays and the
                   // posting is completed before the next posting or at the next start (or
                   // it was, by the lock's next holder, as far as can be told now)
    };
    struct Result {
        Outcome outcome = Outcome::Written;
        QString error; // a sentence naming the file that failed, unless Written
    };

    // Adds a file; a path added again replaces the earlier content. `judged` is how many bytes
    // of the file the posting read (-1: it read none of it). The file is read again under the
    // lock, for the journal, no further than that: one found longer by then was changed under
    // the posting, which is refused before anything is written.
    void add(const QString& path, const QByteArray& bytes, qint64 judged = -1);
    bool isEmpty() const { return m_files.empty(); }
    const std::vector<QString>& paths() const { return m_order; }
    QByteArray bytesOf(const QString& path) const;

    // Commits into the journal of the lock's folder; stillHeld tells, before the journal
    // and before each rename, whether the lock is still ours.
    [[nodiscard]] Result commit(const QString& folder, const std::function<bool()>& stillHeld) const;

private:
    struct File {
        QString path;
        QByteArray bytes;
        qint64 judged = -1;
    };

    std::vector<File> m_files;
    std::vector<QString> m_order;
};

} // namespace posting
