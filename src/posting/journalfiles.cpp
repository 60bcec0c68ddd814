/*
 * Reads, writes, renames and removes the files a posting journal names. Each file takes one of two
 * ways: a path with a name below the share goes through handles opened relative to the confined
 * share folder, and any other path goes through ordinary file paths. A digest gives an empty value
 * for a file that is not there, no value with a message for a read that fails, and EFBIG for a
 * file longer than it was judged. rename() records each folder it changes, and flushFolders()
 * syncs those folders once after the renames and then forgets them.
 */
#include "posting/journalfiles.h"

#include "platform/shownname.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace posting {

namespace {

// The name below the share of the folder that holds a name below it ("" for the share itself).
QString folderOf(const QString& relative)
{
    const qsizetype cut = relative.lastIndexOf(QLatin1Char('/'));
    // For example "a/b/c.txt" gives "a/b", and "c.txt" gives "".
    return cut < 0 ? QString() : relative.left(cut);
}

QString besideIt(const QString& relative, const QString& name)
{
    const QString folder = folderOf(relative);
    // The replacement is named in the same folder as the file: ("a/b/c.txt", "r") gives "a/b/r",
    // and ("c.txt", "r") gives "r".
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// A file found longer than it was judged: changed under whoever reads it.
JournalFiles::Digest grown(const QString& path, qint64 judged)
{
    JournalFiles::Digest d;
    d.error = EFBIG;
    d.message = judged < 0
        ? QStringLiteral("The file \"%1\" was changed while it was read: it grew beyond the size it had when its "
                         "reading began.").arg(platform::shownName(path))
        : QStringLiteral("The file \"%1\" was changed while it was posted: it held %2 bytes when the posting read "
                         "it, and holds more now.").arg(platform::shownName(path), QString::number(judged));
    return d;
}

// The digest of a file outside the share, read by its path; a failure names it as `named`.
JournalFiles::Digest pathDigest(const QString& path, const QString& named, qint64 judged = -1)
{
    JournalFiles::Digest d;
    bool longer = false;
    d.digest = PostingJournal::digestOf(path, judged, &longer);
    // Growth is checked before the digest, so a longer file is told as changed, not as unreadable.
    if (longer)
        return grown(named, judged);
    if (!d.digest) {
        d.error = EIO;
        d.message = QStringLiteral("The file \"%1\" could not be read.").arg(platform::shownName(named));
    }
    return d;
}

} // namespace

JournalFiles::JournalFiles(const QString& folder) : m_share(PostingJournal::shareOf(folder)) {}

JournalFiles::Digest JournalFiles::digestBelow(const QString& relative, const QString& path, qint64 judged) const
{
    Digest d;
    platform::FileHandle file;
    int error = m_share.openForReading(relative, file);
    // A missing file, or a missing folder on its way, gives an empty digest rather than a failure,
    // so a file the posting creates can still be journaled.
    if (error == ENOENT || error == ENOTDIR) {
        d.digest = QByteArray(); // no file there
        return d;
    }
    if (error == 0) {
        bool longer = false;
        d.digest = PostingJournal::digestOfOpen(file.fd(), judged, &longer);
        if (d.digest)
            return d;
        if (longer)
            return grown(path, judged);
        // A digest that fails for any reason other than growth is reported as EIO.
        error = EIO;
    }
    d.error = error;
    d.message = platform::ConfinedFolder::failure(path, QStringLiteral("read"), error);
    return d;
}

JournalFiles::Digest JournalFiles::digestOf(const JournalEntry& entry) const
{
    const QString relative = belowShare(entry.path);
    return relative.isEmpty() ? pathDigest(entry.path, entry.path) : digestBelow(relative, entry.path);
}

JournalFiles::Digest JournalFiles::replacementDigestOf(const JournalEntry& entry) const
{
    // The replacement lives beside the file, in the file's own folder.
    const QString path = QFileInfo(entry.path).absolutePath() + QLatin1Char('/') + entry.replacement;
    const QString relative = belowShare(entry.path);
    if (relative.isEmpty())
        return QFileInfo::exists(path) ? pathDigest(path, path) : Digest{QByteArray(), 0, QString()};
    return digestBelow(besideIt(relative, entry.replacement), path);
}

JournalFiles::Digest JournalFiles::digestOf(const QString& path, qint64 judged) const
{
    const QString relative = belowShare(path);
    // Outside the share, the file a link leads to is read, but a failure is named by the path as
    // given.
    return relative.isEmpty() ? pathDigest(platform::resolvedTarget(path), path, judged)
                              : digestBelow(relative, path, judged);
}

platform::FileResult JournalFiles::writeReplacement(const QString& path, const QByteArray& bytes,
                                                    QString& replacement) const
{
    const QString relative = belowShare(path);
    if (relative.isEmpty()) {
        QString written;
        platform::FileResult result = platform::writeReplacement(path, bytes, written);
        // Only the file name is kept, because every later use joins it to the file's folder.
        if (result)
            replacement = QFileInfo(written).fileName();
        return result;
    }
    platform::FileHandle folder;
    QByteArray leaf;
    QByteArray made;
    // The parent folder is opened through the share, and the write is made relative to that handle
    // under the leaf's name.
    int error = m_share.openParent(relative, folder, leaf);
    if (error == 0)
        error = platform::writeReplacementIn(folder.fd(), leaf, bytes, made);
    if (error != 0)
        return {false, platform::ConfinedFolder::failure(path, QStringLiteral("written"), error)};
    replacement = QFile::decodeName(made);
    return {true, QString()};
}

platform::FileResult JournalFiles::rename(const JournalEntry& entry)
{
    const QString relative = belowShare(entry.path);
    if (relative.isEmpty()) {
        platform::FileResult renamed = platform::replaceWith(
            QFileInfo(entry.path).absolutePath() + QLatin1Char('/') + entry.replacement, entry.path, false);
        if (renamed)
            m_changedOutside.insert(QFileInfo(entry.path).absolutePath());
        return renamed;
    }
    platform::FileHandle folder;
    QByteArray leaf;
    int error = m_share.openParent(relative, folder, leaf);
    if (error == 0)
        error = platform::replaceIn(folder.fd(), QFile::encodeName(entry.replacement), leaf);
    if (error != 0)
        return {false, platform::ConfinedFolder::failure(entry.path, QStringLiteral("written"), error)};
    const QString changed = folderOf(relative);
    // The first handle kept for a folder stays open until flushFolders(), so that the sync reaches
    // the folder the rename was made in.
    if (!m_changed.contains(changed))
        m_changed.emplace(changed, std::move(folder));
    return {true, QString()};
}

void JournalFiles::removeReplacement(const QString& path, const QString& replacement) const
{
    const QString relative = belowShare(path);
    if (relative.isEmpty()) {
        QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + replacement);
        return;
    }
    platform::FileHandle folder;
    QByteArray leaf;
    // Removal is best effort: a folder that cannot be opened, or a file that cannot be removed, is
    // passed over silently.
    if (m_share.openParent(relative, folder, leaf) == 0)
        (void)platform::removeIn(folder.fd(), QFile::encodeName(replacement));
}

void JournalFiles::flushFolders()
{
    for (const auto& [name, folder] : m_changed)
        platform::syncFolderHandle(folder.fd());
    m_changed.clear();
    for (const QString& folder : m_changedOutside)
        platform::syncFolder(folder);
    m_changedOutside.clear();
}

bool JournalFiles::removeBelowShare(const QString& path) const
{
    const QString relative = belowShare(path);
    platform::FileHandle folder;
    QByteArray leaf;
    // A path outside the share is never removed here and gives false.
    if (relative.isEmpty() || m_share.openParent(relative, folder, leaf) != 0)
        return false;
    return platform::removeIn(folder.fd(), leaf) == 0;
}

} // namespace posting
