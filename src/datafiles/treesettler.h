#pragma once
// The settling of the old trees and work folders that staged tree copies leave beside their
// destination. A copy settles the old tree its own exchange put aside; a new holder of the
// posting lock, or a later copy at its start, settles those of copies that died or lost the
// lock, within one budget. What was saved into an old tree in a copy's last moments is
// carried into the new tree, or kept aside beside it, and only then is the old tree removed;
// nothing a dead copy holds is lost.

#include "datafiles/treemanifest.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace datafiles::treecopy {

// How the settling of an old tree went.
struct SettleOutcome {
    bool revoked = false;   // the old tree was taken over by another: it settles the rest
    int error = 0;          // what stopped it, at errorPath (below the share)
    QString errorPath;
    QStringList kept;       // files kept aside, by their paths below the tree
    qint64 othersKept = 0;  // files that are none of the program's kept aside one by one
    QStringList othersNamed; // the first few of them, by their paths below the tree
    QString keptWhole;      // where what was left, none of it the program's, is kept (below the share)
    bool settled = false;   // nothing is left of the old tree
    bool outOfBudget = false; // the settling's budget of names ran out: the rest waits
    QByteArray tree;        // the old tree's name in the work folder, as it is now
};

// Settles the old tree a copy put aside by its exchange: every file of the program's saved
// into it after the copy's last look is carried into the new tree where that replaces nothing
// but the copy's own file, and kept aside otherwise; every file removed from it in that time is
// taken out of the new tree where the copy's link to it still stands; then, and only then, the
// old tree is removed, file by file as each is judged to be one that the new tree holds or that
// the copy replaced on purpose. A file that is none of the program's and that the copy did not
// see there (one it did not take along, or one laid since) is never carried into the new tree:
// with a budget, it is kept aside one by one as it is met; without, it is left where it is, and
// what is left of the tree then is kept whole beside the destination. Every step goes through
// handles on the share; what it carries only ever moves, so a settler that stops half way (its
// budget spent: each name it moves or removes costs one), or two at once, lose nothing.
class Settler {
public:
    Settler(const platform::ConfinedFolder& share, const QString& work, const QByteArray& tree, const QString& live,
            const QString& kept, const Manifest& manifest, const std::function<bool(const QString&)>& leftOut,
            RecordBudget* budget = nullptr)
        : m_share(share), m_work(work), m_tree(tree), m_live(live), m_kept(kept), m_manifest(manifest),
          m_leftOut(leftOut), m_budget(budget)
    {
    }

    SettleOutcome run();

private:
    void settle();
    QString inTree(const QByteArray& path) const
    {
        return join(m_work + QLatin1Char('/') + QFile::decodeName(m_tree), QFile::decodeName(path));
    }
    QString inLive(const QByteArray& path) const { return join(m_live, QFile::decodeName(path)); }
    bool isLeftOut(const QByteArray& path) const
    {
        return m_leftOut && !path.contains('/') && m_leftOut(QFile::decodeName(path));
    }
    bool isProgramsFile(int folder, const QByteArray& name, const struct stat& info);
    bool passedByName(const platform::FolderEntry& entry, const QByteArray& path);
    bool disposable(const QByteArray& path, const struct stat& info, bool programs) const;
    bool spend();
    bool settleFile(int folder, const QByteArray& name, const QByteArray& path, bool programs);
    void carryPass(int folder, const QByteArray& relative);
    void carryDeletions();
    bool finishPass(int folder, const QByteArray& relative, bool& changed);
    void carryOne(int folder, const QByteArray& name, const QByteArray& path);
    int replaceWithoutExchange(int folder, const QByteArray& name, int into, const QByteArray& leaf, quint64 placed);
    void keep(int folder, const QByteArray& name, const QByteArray& path, bool others = false);
    int keptFolderFor(const QByteArray& path, int& error);
    void fail(int error, const QString& path)
    {
        if (m_outcome.error == 0) {
            m_outcome.error = error;
            m_outcome.errorPath = path;
        }
    }

    const platform::ConfinedFolder& m_share;
    QString m_work;    // the work folder, below the share
    QByteArray m_tree; // the old tree's name in it
    QString m_live;    // the new tree, below the share
    QString m_kept;    // where files that cannot be carried are kept, below the share
    const Manifest& m_manifest;
    std::function<bool(const QString&)> m_leftOut;
    RecordBudget* m_budget; // none: the copy settles its own old tree whole
    bool m_leftAsItIs = false; // a file that is none of the program's was left in the tree
    std::optional<QSet<QByteArray>> m_recordedOthers; // the paths the record names that are not plainly the program's
    QSet<QByteArray> m_lookedAt; // the temporary files the record does not name that were looked at for their age
    qint64 m_staleAge = -1;    // how long a temporary file stands unchanged before it is a dead writer's (-1: not looked up)
    QByteArray m_keptAt;              // the folder below the kept folder that m_keptFolder holds
    platform::FileHandle m_keptFolder; // the last folder files were kept in
    SettleOutcome m_outcome;
};

// The folder beside the destination where the files a settling cannot carry are kept.
QString keptFolderOf(const QString& folder, const QString& name, const QString& hex);

// The sentence that tells the user which files saved in a copy's last moments were kept aside,
// and where: up to three are named (by their paths below the tree), the rest counted. `lead`
// opens it and names the data folder that "it" stands for.
QString keptSentence(const QString& lead, const QStringList& kept, const QString& keptFolder);

// The sentence that tells the user that files of the data folder that are no files of the
// program's were not put into it, and where they are kept: `count` of them, `named` the first few
// (by their paths below the tree); `lead` opens it and names the data folder that "it" stands
// for. `notTaken`: they are more than a copy takes along, else they were found in a dead
// copy's old tree.
QString othersSentence(const QString& lead, bool notTaken, qint64 count, const QStringList& named,
                       const QString& keptFolder);

// Settles the work folders of dead copies to `name` in `folder` (below the share), those that
// `chosen` takes (all, when it is empty), within one budget: the oldest first, by the time each
// last changed as the file system keeps it (which nobody can set back). One whose record does
// not fit in what is left is not touched, so that it keeps its place: it goes first at the next
// settling, before anything laid beside it since; once the budget's names are spent, none is.
// One settled in part stays, under this holder's name, for a later settling. Returns the
// sentences for the user that name what was kept aside ("" when nothing was).
QString settleDeadCopies(const platform::ConfinedFolder& share, const QString& folder, const QString& name,
                         const std::function<bool(const QString&)>& leftOut,
                         const std::function<bool(const struct stat&)>& chosen = {});

} // namespace datafiles::treecopy
