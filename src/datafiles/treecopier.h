#pragma once
// The copier of a staged tree copy: it links the destination's own files into a staging
// folder beside it, copies the source's files there, carries what others changed in the
// destination meanwhile, records what it saw and placed, exchanges the staging folder with the
// destination in one rename and then settles the old tree (treesettler.h). Every change it
// makes below the share goes through a handle on the share, no link followed. Every file it
// copies is opened without waiting and judged on its handle by its kind's bound: a damaged one
// is left as it was found and told, and the copy goes on with the rest.

#include "datafiles/treemanifest.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace datafiles::treecopy {

// The shared folder a copy to `destination` works in: the one given, or the folder above the
// destination's folder.
QString shareFor(const QString& destination, const QString& given);

// One staged copy of a source tree into a destination below a share; run once.
class Copier {
public:
    Copier(const QString& source, const QString& destination, const TreeCopyOptions& options);

    platform::FileResult run();

private:
    QString shown(const QByteArray& relative) const
    {
        return m_destination + QLatin1Char('/') + QFile::decodeName(relative);
    }
    QString workPath(const QByteArray& name) const { return m_work + QLatin1Char('/') + QFile::decodeName(name); }
    // The bound of the kind of file at the path (-1: none).
    qint64 largest(const QByteArray& relative) const;
    platform::FileResult mirrorDestination(int from, int to, const QByteArray& relative);
    // `from` is the source folder's handle, `fromPath` its path (named in messages).
    platform::FileResult copySource(int from, const QByteArray& fromPath, int to, const QByteArray& relative);
    platform::FileResult copyOneFile(int from, const QByteArray& fromPath, int to, const QByteArray& name,
                                     const QByteArray& relative);
    bool keepsNewer(const QByteArray& relative, int from, const QByteArray& name) const;
    bool takesAlong(int folder, const QByteArray& name, const QByteArray& path);
    platform::FileResult keepChanges();
    platform::FileResult putInPlace(bool destinationExists);
    void takeOutOfTheCopy(const QByteArray& path);
    platform::FileResult settle(const QByteArray& oldTree);
    platform::FileResult takenAway() const;
    platform::FileResult takenOver() const;
    platform::FileResult tellLeftAsFound(platform::FileResult result) const;
    platform::FileResult leftToTheNextHolder(const QByteArray& oldTree, const QString& why) const;
    QString removeDeadStagingFolders() const;
    void tellKeptAside(const QString& sentence) const;

    QString m_source;
    QString m_destination;
    const TreeCopyOptions& m_options;
    platform::ConfinedFolder m_share;
    QString m_folder;          // the destination's folder, below the share ("" for the share itself)
    QString m_name;            // the destination's name in it
    QString m_target;          // the destination, below the share
    QString m_work;            // the copy's work folder beside the destination, below the share
    QString m_hex;             // the work folder's own part of its name
    platform::FileHandle m_tree; // the staging folder
    platform::FileHandle m_old;  // the destination as it was (the old tree once exchanged)
    bool m_inPlace = false;      // the new tree took the destination's place
    // Damaged files of the destination, by path, and what is wrong with each: they stay where
    // they are (unseen at the last look, the settling carries them back into the new tree after
    // the exchange), and nothing is copied over them.
    std::map<QByteArray, QString> m_keptAsFound;
    // Damaged files of the source, by the path shown, and what is wrong with each: not copied.
    std::vector<std::pair<QString, QString>> m_notCopied;
    Manifest m_manifest;
    bool m_workNeeded = false; // the work folder holds the old tree: it is settled, never just removed
    qint64 m_staleAge = 0;     // how long a temporary file stands unchanged before it is taken for a dead writer's
    qint64 m_othersLeft = 0;   // how many more of the destination's names of no file of the program's the copy takes
    QSet<QByteArray> m_othersTaken; // those it took along, by their paths below the destination
    qint64 m_looksLeft = 0;    // how many more temporary files of the destination the copy looks at for their age
    QHash<QByteArray, bool> m_temporaries; // those it looked at, by their paths: whether their writer may live
    qint64 m_notTaken = 0;     // files of the destination the copy did not take along, at its last look
    QStringList m_notTakenNamed; // the first few of them, by their paths below the destination
};

} // namespace datafiles::treecopy
