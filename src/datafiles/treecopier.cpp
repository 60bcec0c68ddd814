#include "datafiles/treecopier.h"

#include "datafiles/treenames.h"
#include "datafiles/treesettler.h"
#include "platform/shownname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace datafiles::treecopy {

using platform::ConfinedFolder;
using platform::FileHandle;
using platform::FolderEntry;

QString shareFor(const QString& destination, const QString& given)
{
    if (!given.isEmpty())
        return given;
    return QDir::cleanPath(QFileInfo(destination).absoluteFilePath() + QStringLiteral("/../.."));
}

namespace {

// The share's handle; its folder is made when missing, as a copy into a new place makes its
// destination's folders, each folder on the way made as the walk to it reaches it.
ConfinedFolder openShare(const QString& path)
{
    return ConfinedFolder::made(path);
}

} // namespace

Copier::Copier(const QString& source, const QString& destination, const TreeCopyOptions& options)
    : m_source(source), m_destination(destination), m_options(options),
      m_share(openShare(shareFor(destination, options.share)))
{
}

qint64 Copier::largest(const QByteArray& relative) const
{
    return m_options.largestOf ? m_options.largestOf(QFile::decodeName(relative)) : -1;
}

// The destination's own tree, linked into the staging folder: no byte of it is copied, and a
// file that cannot be linked (a file system without links) is copied instead. What each
// file was is noted, so that a change made later can be told.
platform::FileResult Copier::mirrorDestination(int from, int to, const QByteArray& relative)
{
    platform::FolderListing listing(from);
    for (FolderEntry entry; listing.next(entry);) {
        const QByteArray path = below(relative, entry.name);
        if (!entry.folder && !takesAlong(from, entry.name, path))
            continue; // stays where it is, and leaves the data folder with the old tree
        struct stat info {};
        if (entry.folder) {
            const FileHandle sub(openSub(from, entry.name));
            if (sub.isOpen()) {
                const mode_t mode = ::fstat(sub.fd(), &info) == 0 ? (info.st_mode & 07777) | S_IRWXU : 0777;
                if (::mkdirat(to, entry.name.constData(), mode) != 0)
                    return failed(QStringLiteral("folder"), shown(path), errno);
                const FileHandle made(openSub(to, entry.name));
                if (!made.isOpen())
                    return failed(QStringLiteral("folder"), shown(path), errno);
                m_manifest.seen[path] = {true, stampOf(info)};
                if (auto result = mirrorDestination(sub.fd(), made.fd(), path); !result)
                    return result;
                continue;
            }
            if (errno == ENOENT)
                continue;
            // No longer a folder (a link put in its place): linked as what it is now.
        }
        if (::linkat(from, entry.name.constData(), to, entry.name.constData(), 0) == 0
            && platform::statIn(to, entry.name, info) == 0) {
            m_manifest.seen[path] = {false, stampOf(info)};
            m_manifest.placed[path] = {quint64(info.st_ino), true};
            continue;
        }
        // Not linked: another user's file, which the system lets only its owner give a second
        // name, or a file system without links. It is copied, judged as it is opened.
        const qint64 bound = largest(path);
        const JudgedFile in = openToCopy(from, entry.name, path, bound);
        if (in.error == ENOENT)
            continue; // gone since it was listed: a save's temporary file, renamed meanwhile
        if (in.error == ELOOP) {
            // Another user's link (a link only its owner may give a second name): never
            // followed, and told as what it is. One at a temporary file's name is no document
            // and stays where it is.
            if (platform::isTemporaryFileName(QFile::decodeName(entry.name)))
                continue;
            return {false, ConfinedFolder::failure(shown(path), QStringLiteral("copied"), ELOOP)};
        }
        info = in.info; // as judged
        if (in.damaged) {
            // Left where it is, and seen as it was judged: nothing of it is read.
            m_keptAsFound[path] = damagedText(info, bound);
            m_manifest.seen[path] = {false, stampOf(info)};
            continue;
        }
        struct stat copied {};
        if (const int error = copyOpenFile(in, to, entry.name, info.st_mode & 07777, true, &copied))
            return failed(QStringLiteral("file"), shown(path), error);
        m_manifest.seen[path] = {false, stampOf(info)};
        m_manifest.placed[path] = {quint64(copied.st_ino), true};
    }
    if (listing.error() != 0)
        return failed(QStringLiteral("folder"), shown(relative), listing.error());
    return Done;
}

// Whether the copy takes a file of the destination along into its tree: each file of the
// program's always (a temporary file while its writer may still live), each other one (a name
// of no file the program keeps, a temporary file its writer left long ago) while the copy's
// budget for them lasts, once. A temporary file is looked at for its age once, while the copy's
// looks last; one not looked at is not taken. One it leaves stays where it is, and leaves the
// data folder with the old tree, which keeps it.
bool Copier::takesAlong(int folder, const QByteArray& name, const QByteArray& path)
{
    if (isTemporaryName(name)) {
        auto judged = m_temporaries.find(path);
        if (judged == m_temporaries.end()) {
            if (m_looksLeft <= 0)
                return false;
            --m_looksLeft;
            struct stat info {};
            judged = m_temporaries.insert(path, platform::statIn(folder, name, info) != 0
                                                    || qint64(std::time(nullptr)) - qint64(info.st_mtime) < m_staleAge);
        }
        if (*judged)
            return true;
    } else if (isProgramFileName(name)) {
        return true;
    }
    if (m_othersTaken.contains(path))
        return true; // taken along when the destination was linked
    if (m_othersLeft <= 0)
        return false;
    --m_othersLeft;
    m_othersTaken.insert(path);
    return true;
}

// A file of the destination that is newer than the source's stays, unless the caller listed
// it as one to replace and it is still as it was listed.
bool Copier::keepsNewer(const QByteArray& relative, int from, const QByteArray& name) const
{
    if (!m_options.replacedNewer)
        return false;
    const auto seen = m_manifest.seen.find(relative);
    struct stat source {};
    if (seen == m_manifest.seen.end() || seen->second.folder || platform::statIn(from, name, source) != 0
        || seen->second.stamp.modifiedNs <= stampOf(source).modifiedNs)
        return false;
    const QString path = QFile::decodeName(relative);
    const auto& listed = *m_options.replacedNewer;
    return std::none_of(listed.begin(), listed.end(), [&](const NewerFile& file) {
        return file.path == path && file.stamp == seen->second.stamp;
    });
}

platform::FileResult Copier::copyOneFile(int fromFolder, const QByteArray& from, int to, const QByteArray& name,
                                         const QByteArray& relative)
{
    // Judged before anything of the destination's is touched: a damaged file of the source is
    // not copied, and the destination's file of its name stays.
    const qint64 bound = largest(relative);
    const JudgedFile in = openToCopy(fromFolder, name, relative, bound);
    if (in.damaged) {
        m_notCopied.emplace_back(QFile::decodeName(from), damagedText(in.info, bound));
        return Done;
    }
    if (!in.taken())
        return failed(QStringLiteral("file"), QFile::decodeName(from), in.error);
    mode_t mode = 0666;
    struct stat old {};
    if (platform::statIn(to, name, old) == 0) {
        if (S_ISDIR(old.st_mode))
            return failed(QStringLiteral("file"), QFile::decodeName(from), EISDIR);
        // A read-only file stays as it is, as a save would leave it.
        if (S_ISREG(old.st_mode) && ::faccessat(to, name.constData(), W_OK, 0) != 0)
            return {false, QStringLiteral("The file \"%1\" could not be written (%2).")
                               .arg(platform::shownName(shown(relative)), QString::fromLocal8Bit(std::strerror(EACCES)))};
        if (!m_options.overwrite)
            return {false, QStringLiteral("The file \"%1\" already exists.").arg(platform::shownName(shown(relative)))};
        if (keepsNewer(relative, fromFolder, name))
            return Done;
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 07777;
        // The name is linked to the destination's own file: never write through it.
        if (::unlinkat(to, name.constData(), 0) != 0)
            return failed(QStringLiteral("file"), QFile::decodeName(from), errno);
    }
    struct stat copied {};
    if (const int error = copyOpenFile(in, to, name, mode, mode != 0666, &copied))
        return failed(QStringLiteral("file"), QFile::decodeName(from), error);
    m_manifest.placed[relative] = {quint64(copied.st_ino), false};
    return Done;
}

platform::FileResult Copier::copySource(int from, const QByteArray& fromPath, int to, const QByteArray& relative)
{
    QList<FolderEntry> entries;
    if (!listFolder(from, entries))
        return failed(QStringLiteral("folder"), QFile::decodeName(fromPath), errno);
    for (const FolderEntry& entry : entries) {
        const QByteArray path = below(relative, entry.name);
        const QByteArray a = fromPath + '/' + entry.name;
        if (m_options.leftOut && m_options.leftOut(QFile::decodeName(path)))
            continue;
        if (entry.folder) {
            if (::mkdirat(to, entry.name.constData(), 0777) != 0) {
                struct stat info {};
                if (errno != EEXIST || platform::statIn(to, entry.name, info) != 0 || !S_ISDIR(info.st_mode))
                    return S_ISLNK(info.st_mode) ? notMade(shown(path), ELOOP)
                                                 : platform::FileResult{false, QStringLiteral("The folder \"%1\" could "
                                                                                              "not be made.")
                                                                                   .arg(platform::shownName(shown(path)))};
            }
            const FileHandle sub(openSub(to, entry.name));
            if (!sub.isOpen())
                return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(path)))};
            const FileHandle inSource(openSub(from, entry.name));
            if (!inSource.isOpen())
                return failed(QStringLiteral("folder"), QFile::decodeName(a), errno);
            if (auto result = copySource(inSource.fd(), a, sub.fd(), path); !result)
                return result;
            continue;
        }
        struct stat info {};
        if (platform::statIn(from, entry.name, info) == 0 && S_ISLNK(info.st_mode))
            continue; // links are not followed
        if (platform::isTemporaryFileName(QFile::decodeName(entry.name)))
            continue; // a save in progress or one that died is no document
        if (auto result = copyOneFile(from, a, to, entry.name, path); !result)
            return result;
        if (m_options.fileCopied)
            m_options.fileCopied();
    }
    return Done;
}

// What the copy put at a path of the staging folder, taken out again.
void Copier::takeOutOfTheCopy(const QByteArray& path)
{
    const auto placed = m_manifest.placed.find(path);
    if (placed == m_manifest.placed.end())
        return;
    const qsizetype cut = path.lastIndexOf('/');
    const FileHandle into(openBelow(m_tree.fd(), cut < 0 ? QByteArray() : path.left(cut)));
    struct stat there {};
    if (into.isOpen() && platform::statIn(into.fd(), path.mid(cut + 1), there) == 0
        && quint64(there.st_ino) == placed->second.inode)
        ::unlinkat(into.fd(), path.mid(cut + 1).constData(), 0);
    m_manifest.placed.erase(placed);
}

// Carries what changed in the destination since it was last looked at into the staging
// folder, which no one else writes: a file made or saved anew there is linked in its place,
// one removed there is removed here too unless the copy brought its own file of that name.
platform::FileResult Copier::keepChanges()
{
    TreeState now;
    m_notTaken = 0;
    m_notTakenNamed.clear();
    readTree(m_old.fd(), QByteArray(), now, [this](int folder, const QByteArray& name, const QByteArray& path) {
        if (takesAlong(folder, name, path))
            return true;
        if (m_notTaken++ < 3)
            m_notTakenNamed << QFile::decodeName(path);
        return false;
    });
    std::vector<QByteArray> leftWhereTheyAre;
    for (const auto& [path, entry] : now) {
        const auto seen = m_manifest.seen.find(path);
        if (seen != m_manifest.seen.end() && seen->second.folder == entry.folder
            && (entry.folder || seen->second.stamp == entry.stamp))
            continue;
        const qsizetype cut = path.lastIndexOf('/');
        const QByteArray parent = cut < 0 ? QByteArray() : path.left(cut);
        const QByteArray leaf = path.mid(cut + 1);
        // Parents come before what they hold in the path order: a new folder is made first.
        const FileHandle into(openBelow(m_tree.fd(), parent));
        if (!into.isOpen())
            return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(parent)))};
        struct stat there {};
        const bool exists = platform::statIn(into.fd(), leaf, there) == 0;
        if (entry.folder) {
            if ((exists && S_ISDIR(there.st_mode)) || (!exists && ::mkdirat(into.fd(), leaf.constData(), 0777) == 0))
                continue;
            return {false, QStringLiteral("The folder \"%1\" could not be made.").arg(platform::shownName(shown(path)))};
        }
        if (exists && quint64(there.st_ino) == entry.stamp.inode && quint64(there.st_dev) == entry.stamp.device) {
            m_manifest.placed[path] = {entry.stamp.inode, true}; // the same file, written in place
            continue;
        }
        const FileHandle origin(openBelow(m_old.fd(), parent));
        const QByteArray step = '.' + leaf + ".~" + randomHex();
        struct stat put {};
        int error = !origin.isOpen() ? errno : (exists && S_ISDIR(there.st_mode)) ? EISDIR : 0;
        if (error == 0
            && (::linkat(origin.fd(), leaf.constData(), into.fd(), step.constData(), 0) != 0
                || platform::statIn(into.fd(), step, put) != 0)) {
            const qint64 bound = largest(path);
            const JudgedFile in = openToCopy(origin.fd(), leaf, path, bound);
            if (in.damaged) {
                // As when the destination was linked: it stays where it is. Unseen at this look,
                // and with nothing of the copy's at its name, it is carried back from the old tree
                // after the exchange.
                m_keptAsFound[path] = damagedText(in.info, bound);
                leftWhereTheyAre.push_back(path);
                continue;
            }
            error = copyOpenFile(in, into.fd(), step, in.info.st_mode & 07777, true, &put);
        }
        if (error == 0 && ::renameat(into.fd(), step.constData(), into.fd(), leaf.constData()) != 0)
            error = errno;
        if (error != 0) {
            ::unlinkat(into.fd(), step.constData(), 0);
            if (error == ENOENT)
                continue; // a file gone since it was looked at is no change to keep
            if (error == ELOOP && platform::isTemporaryFileName(QFile::decodeName(leaf))) {
                // As when the destination was linked: it stays where it is, and unseen, it is
                // carried back from the old tree after the exchange.
                leftWhereTheyAre.push_back(path);
                continue;
            }
            if (error == ELOOP)
                return {false, ConfinedFolder::failure(shown(path), QStringLiteral("copied"), ELOOP)};
            return failed(QStringLiteral("file"), shown(path), error);
        }
        m_manifest.placed[path] = {quint64(put.st_ino), true};
        m_keptAsFound.erase(path); // sound by now, and carried as it is
    }
    for (const auto& [path, entry] : m_manifest.seen) {
        if (entry.folder || now.count(path))
            continue;
        const auto placed = m_manifest.placed.find(path);
        if (placed != m_manifest.placed.end() && placed->second.fromDestination)
            takeOutOfTheCopy(path);
    }
    // The damaged files that still stand where they were found are unseen at this last look, and
    // the new tree holds nothing at their names: the settling carries each back where it was
    // after the exchange, as it is. One gone meanwhile is nothing to tell.
    for (auto damaged = m_keptAsFound.begin(); damaged != m_keptAsFound.end();) {
        if (!now.count(damaged->first)) {
            damaged = m_keptAsFound.erase(damaged);
            continue;
        }
        leftWhereTheyAre.push_back(damaged->first);
        takeOutOfTheCopy(damaged->first);
        ++damaged;
    }
    for (const QByteArray& path : leftWhereTheyAre)
        now.erase(path);
    m_manifest.seen = std::move(now);
    return Done;
}

platform::FileResult Copier::takenAway() const
{
    return {false, QStringLiteral("The data folder \"%1\" was not copied: the posting lock of its folder was taken "
                                  "over while the copy was being made, and the copy was taken away. Nothing was "
                                  "changed; please try again.").arg(platform::shownName(m_destination))};
}

platform::FileResult Copier::takenOver() const
{
    return {false, QStringLiteral("The data folder \"%1\" was copied, but the posting lock of its folder was taken over "
                                  "before the files saved into it while the copy was being made were all carried into "
                                  "the copy: whoever took the lock over carries the rest in, keeping in \"%2\" any "
                                  "that were saved again meanwhile.")
                       .arg(platform::shownName(m_destination), platform::shownName(m_share.pathOf(keptFolderOf(m_folder, m_name, m_hex))))};
}

platform::FileResult Copier::leftToTheNextHolder(const QByteArray& oldTree, const QString& why) const
{
    return {false, QStringLiteral("The data folder \"%1\" was copied, but %2 the files saved into it while the copy "
                                  "was being made were carried into the copy. They lie in \"%3\" until the next "
                                  "posting or copy into the folder carries them in, keeping in \"%4\" any that were "
                                  "saved again meanwhile.")
                       .arg(platform::shownName(m_destination), why, platform::shownName(m_share.pathOf(workPath(oldTree))),
                            platform::shownName(m_share.pathOf(keptFolderOf(m_folder, m_name, m_hex))))};
}

// The staging folder made durable at once, what changed in the destination meanwhile kept,
// what was seen and placed recorded, then the staging folder exchanged with the destination in
// one rename, that rename made durable, and what changed in the last moments carried over.
platform::FileResult Copier::putInPlace(bool destinationExists)
{
    if (::syncfs(m_tree.fd()) != 0)
        return failed(QStringLiteral("folder"), m_source, errno);
    if (destinationExists) {
        if (auto kept = keepChanges(); !kept)
            return kept;
    }
    // On the disk before the exchange: whoever finds the old tree at the staging folder's name
    // tells by it what was saved there after this look.
    if (const int written = m_share.writeWhole(workPath(SeenName), m_manifest.encode(), false); written != 0)
        return {false, ConfinedFolder::failure(m_share.pathOf(workPath(SeenName)), QStringLiteral("written"), written)};
    reach(TreeCopyStep::ChangesKept);
    if (m_options.refusedBeforeExchange) {
        if (const std::optional<QString> refusal = m_options.refusedBeforeExchange())
            return {false, *refusal};
    }
    FileHandle work, folder;
    int error = m_share.openFolder(m_work, work);
    if (error == 0)
        error = m_share.openFolder(folderOrSelf(m_folder), folder);
    if (error != 0)
        return failed(QStringLiteral("folder"), m_source, error);
    reach(TreeCopyStep::ExchangeNext);

    // A staging folder taken over by a new holder of the posting lock (this copy slept past its
    // lease) makes the exchange fail: nothing is put over what was posted since.
    const QByteArray name = QFile::encodeName(m_name);
    QByteArray oldTree = TreeName;
    if (!destinationExists) {
        error = ::renameat(work.fd(), TreeName.constData(), folder.fd(), name.constData()) == 0 ? 0 : errno;
    } else {
        error = exchangeAt(work.fd(), TreeName, folder.fd(), name);
        if (cannotExchange(error)) {
            // A file system that cannot exchange: the old tree steps aside into the work folder
            // for the new one, and comes back when the new one cannot take its place.
            error = ::renameat(folder.fd(), name.constData(), work.fd(), AsideName.constData()) == 0 ? 0 : errno;
            if (error == 0) {
                oldTree = AsideName;
                reach(TreeCopyStep::SteppedAside);
                if (::renameat(work.fd(), TreeName.constData(), folder.fd(), name.constData()) != 0) {
                    error = errno;
                    // Were it not to come back, the work folder holds the data: it stays.
                    m_workNeeded = ::renameat(work.fd(), AsideName.constData(), folder.fd(), name.constData()) != 0;
                }
            }
        }
    }
    if (error != 0)
        return failed(QStringLiteral("folder"), m_source, error);
    m_workNeeded = true;
    m_inPlace = true;
    platform::syncFolderHandle(folder.fd());
    if (!destinationExists) {
        (void)m_share.removeTree(m_work);
        return Done;
    }
    reach(TreeCopyStep::Exchanged);
    // Carrying into the live tree is a writer's work: only while the lock is still this copy's.
    // Otherwise the old tree stays for the lock's next holder, which carries it over.
    if (m_options.refusedBeforeExchange && m_options.refusedBeforeExchange()) {
        struct stat work {};
        if (m_share.status(m_work, work) == ENOENT)
            return takenOver();
        return leftToTheNextHolder(oldTree, QStringLiteral("the posting lock of its folder was lost before"));
    }
    return settle(oldTree);
}

platform::FileResult Copier::settle(const QByteArray& oldTree)
{
    const QString kept = keptFolderOf(m_folder, m_name, m_hex);
    const SettleOutcome outcome =
        Settler(m_share, m_work, oldTree, m_target, kept, m_manifest, m_options.leftOut).run();
    if (!outcome.keptWhole.isEmpty() && m_notTaken > 0)
        tellKeptAside(othersSentence(QStringLiteral("The data folder \"%1\"").arg(platform::shownName(m_destination)),
                                     true, m_notTaken, m_notTakenNamed, m_share.pathOf(outcome.keptWhole)));
    else if (!outcome.keptWhole.isEmpty())
        tellKeptAside(QStringLiteral("The data folder \"%1\" was copied; files of no kind Quorvane keeps, saved into it "
                                     "while the copy was being made, are not in the copy, but kept as found in \"%2\".")
                          .arg(platform::shownName(m_destination),
                               platform::shownName(m_share.pathOf(outcome.keptWhole))));
    if (outcome.revoked)
        return takenOver();
    if (outcome.error != 0)
        return leftToTheNextHolder(outcome.tree,
                                   QStringLiteral("\"%1\" could not be handled (%2) before all of")
                                       .arg(platform::shownName(m_share.pathOf(outcome.errorPath)),
                                            QString::fromLocal8Bit(std::strerror(outcome.error))));
    (void)m_share.removeTree(m_work);
    if (outcome.kept.isEmpty())
        return Done;
    return {false, keptSentence(QStringLiteral("The data folder \"%1\" was copied, but").arg(platform::shownName(m_destination)), outcome.kept,
                                m_share.pathOf(kept))};
}

void Copier::tellKeptAside(const QString& sentence) const
{
    if (m_options.keptAside)
        *m_options.keptAside = m_options.keptAside->isEmpty() ? sentence : *m_options.keptAside + QLatin1Char(' ') + sentence;
}

// Staging folders of copies that died: left unchanged longer than any live copy takes. (A copy
// under the posting lock finds only what the lock's taking left for a later settling.)
QString Copier::removeDeadStagingFolders() const
{
    const qint64 age = m_staleAge;
    const std::time_t now = std::time(nullptr);
    return settleDeadCopies(m_share, m_folder, m_name, m_options.leftOut, [age, now](const struct stat& info) {
        return qint64(now) - qint64(info.st_mtime) >= age;
    });
}

// The damaged files the copy left as it found them, told beside the copy's result: up to three
// are named, the rest counted.
platform::FileResult Copier::tellLeftAsFound(platform::FileResult result) const
{
    std::vector<std::pair<QString, QString>> damaged;
    for (const auto& [path, text] : m_keptAsFound)
        damaged.emplace_back(shown(path), text);
    damaged.insert(damaged.end(), m_notCopied.begin(), m_notCopied.end());
    if (damaged.empty() || !m_inPlace) {
        if (m_options.leftAsFound)
            m_options.leftAsFound->clear();
        return result;
    }
    QStringList named;
    for (std::size_t n = 0; n < damaged.size() && n < 3; ++n)
        named << QStringLiteral("\"%1\" %2").arg(platform::shownName(damaged[n].first), damaged[n].second);
    if (damaged.size() > 3)
        named << QStringLiteral("and %1 more").arg(damaged.size() - 3);
    const QString text = damaged.size() == 1
        ? QStringLiteral("The data folder \"%1\" was copied, but a file found damaged was left as it was found, "
                         "neither read nor copied: %2.")
              .arg(platform::shownName(m_destination), named.first())
        : QStringLiteral("The data folder \"%1\" was copied, but %2 files found damaged were left as they were found, "
                         "neither read nor copied: %3.")
              .arg(platform::shownName(m_destination), QString::number(damaged.size()), named.join(QStringLiteral("; ")));
    if (m_options.leftAsFound) {
        *m_options.leftAsFound = text;
        return result;
    }
    if (result)
        return {false, text};
    result.error += QLatin1Char(' ') + text;
    return result;
}

platform::FileResult Copier::run()
{
    if (!QFileInfo(m_source).isDir())
        return {false, QStringLiteral("The folder \"%1\" could not be copied.").arg(platform::shownName(m_source))};
    if (!m_share.isOpen())
        return notMade(m_destination, m_share.openError());
    m_target = m_share.relativeName(m_destination);
    if (m_target.isEmpty())
        return notMade(m_destination, EXDEV);
    const qsizetype cut = m_target.lastIndexOf(QLatin1Char('/'));
    m_folder = cut < 0 ? QString() : m_target.left(cut);
    m_name = m_target.mid(cut + 1);
    if (!m_folder.isEmpty()) {
        if (const int made = m_share.makeFolders(m_folder); made != 0)
            return notMade(m_destination, made);
    }
    struct stat info {};
    const int found = m_share.status(m_target, info);
    const bool exists = found == 0;
    if (found != 0 && found != ENOENT)
        return notMade(m_destination, found);
    if (exists && !S_ISDIR(info.st_mode))
        return notMade(m_destination, S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR);
    if (exists) {
        m_staleAge = platform::staleTemporaryFileAge(m_share, folderOrSelf(m_folder));
        m_othersLeft = othersPerCopy();
        m_looksLeft = platform::temporaryLooks();
        const QString kept = removeDeadStagingFolders();
        if (m_options.keptAside)
            *m_options.keptAside = kept;
    }

    for (int attempt = 0;; ++attempt) {
        m_hex = QString::fromLatin1(randomHex());
        m_work = join(m_folder, QLatin1Char('.') + m_name + QStringLiteral(".~") + m_hex);
        const int made = m_share.makeFolder(m_work, 0777);
        if (made == 0)
            break;
        if (made != EEXIST || attempt == 100)
            return notMade(m_destination, made);
    }
    platform::FileResult result = Done;
    int error = m_share.makeFolder(workPath(TreeName), 0777);
    if (error == 0)
        error = m_share.openFolder(workPath(TreeName), m_tree);
    if (error != 0)
        result = notMade(m_destination, error);
    if (result && exists) {
        error = m_share.openFolder(m_target, m_old);
        result = error != 0 ? failed(QStringLiteral("folder"), m_destination, error)
                            : mirrorDestination(m_old.fd(), m_tree.fd(), QByteArray());
        reach(TreeCopyStep::DestinationLinked);
    }
    if (result) {
        const FileHandle source(openSource(m_source));
        result = source.isOpen() ? copySource(source.fd(), QFile::encodeName(m_source), m_tree.fd(), QByteArray())
                                 : failed(QStringLiteral("folder"), m_source, errno);
    }
    if (result) {
        reach(TreeCopyStep::SourceCopied);
        result = putInPlace(exists);
    }
    if (m_workNeeded)
        return tellLeftAsFound(result); // the old tree lies in the work folder: settled by now, or left to the next holder
    // A copy whose staging folder was taken away by a new holder of the posting lock (it slept
    // past its lease) has put nothing in place: that is what it tells.
    struct stat work {};
    if (!result && m_share.status(m_work, work) == ENOENT)
        return takenAway();
    // The unfinished copy is not needed any more.
    (void)m_share.removeTree(m_work);
    return tellLeftAsFound(result);
}

} // namespace datafiles::treecopy
