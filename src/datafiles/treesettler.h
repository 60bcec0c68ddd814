#pragma once
// The settling of the old trees and work folders that staged tree copies leave beside their
// destination. A copy settles the old tree its own exchange put aside; a new holder of the
// posting lock, or a later copy at its start, settles those of copies that died or lost the
// lock, within one budget. What was saved into an old tree in a copy's last moments is
// carried into the new tree, or kept aside beside it, and only then is the old tree removed;
// nothing a dead copy holds is lost.

#include "datafiles/treemanifest.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace datafiles::treecopy {

// How the settling of an old tree went.
struct SettleOutcome {
    bool revoked = false;   // the old tree was taken over by another: it settles the rest
    int error = 0;          // what stopped it, at errorPath (below the share)
    QString errorPath;
    QStringList kept;       // files kept aside, by their paths below the tree
    bool settled = false;   // nothing is left of the old tree
    QByteArray tree;        // the old tree's name in the work folder, as it is now
};

// Settles the old tree a copy put aside by its exchange: every file saved into it after the
// copy's last look is carried into the new tree where that replaces nothing but the copy's
// own file, and kept aside otherwise; every file removed from it in that time is taken out of
// the new tree where the copy's link to it still stands; then, and only then, the old tree
// is removed, file by file as each is judged to be one that the new tree holds or that the
// copy replaced on purpose. Every step goes through handles on the share; what it carries
// only ever moves, so a settler that stops half way, or two at once, lose nothing.
class Settler {
public:
    Settler(const platform::ConfinedFolder& share, const QString& work, const QByteArray& tree, const QString& live,
            const QString& kept, const Manifest& manifest, const std::function<bool(const QString&)>& leftOut)
        : m_share(share), m_work(work), m_tree(tree), m_live(live), m_kept(kept), m_manifest(manifest),
          m_leftOut(leftOut)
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
    bool disposable(const QByteArray& path, const struct stat& info) const;
    void carryPass(int folder, const QByteArray& relative);
    void carryDeletions();
    bool finishPass(int folder, const QByteArray& relative);
    void carryOne(int folder, const QByteArray& name, const QByteArray& path);
    int replaceWithoutExchange(int folder, const QByteArray& name, int into, const QByteArray& leaf, quint64 placed);
    void keep(int folder, const QByteArray& name, const QByteArray& path);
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
    SettleOutcome m_outcome;
};

// The folder beside the destination where the files a settling cannot carry are kept.
QString keptFolderOf(const QString& folder, const QString& name, const QString& hex);

// The sentence that tells the user which files saved in a copy's last moments were kept aside,
// and where: up to three are named (by their paths below the tree), the rest counted. `lead`
// opens it and names the data folder that "it" stands for.
QString keptSentence(const QString& lead, const QStringList& kept, const QString& keptFolder);

// Settles the work folders of dead copies to `name` in `folder` (below the share), those that
// `chosen` takes (all, when it is empty), within one budget: the oldest first, by the time each
// last changed as the file system keeps it (which nobody can set back). One whose record does
// not fit in what is left is not touched, so that it keeps its place: it goes first at the next
// settling, before anything laid beside it since. Returns the sentences for the user that name
// what was kept aside ("" when nothing was).
QString settleDeadCopies(const platform::ConfinedFolder& share, const QString& folder, const QString& name,
                         const std::function<bool(const QString&)>& leftOut,
                         const std::function<bool(const struct stat&)>& chosen = {});

} // namespace datafiles::treecopy
