/*
 * Keeps one random key of KeySize bytes per installation in a file under the program's data
 * folder, and uses it to seal messages with HMAC-SHA256. ensure() reads the key first and creates
 * the file only when no key can be read. fingerprint() shows the first 16 hex digits of the key's
 * SHA-256, or "-" when there is no key.
 */
#include "posting/installationkey.h"

#include "datafiles/datafoldertree.h"
#include "platform/shownname.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace posting {

namespace {

constexpr qsizetype KeySize = 32;

} // namespace

QString InstallationKey::path()
{
    return datafiles::programPath(QStringLiteral("System/RAzar/posting.key"));
}

std::optional<QByteArray> InstallationKey::read()
{
    QByteArray key;
    // Only a read that yields exactly KeySize bytes is a key; a failed or short read counts as no
    // key.
    if (!platform::readWholeFile(path(), KeySize, key) || key.size() != KeySize)
        return std::nullopt;
    return key;
}

platform::FileResult InstallationKey::ensure(QByteArray& key)
{
    if (const auto existing = read()) {
        key = *existing;
        return {true, QString()};
    }
    QByteArray made(KeySize, Qt::Uninitialized);
    // 32 bytes are filled as 8 words of 4 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(made.data()), KeySize / 4);
    // Made in one step, so that two copies starting their first posting together end up
    // with one key; whichever lost reads the winner's.
    const platform::FileResult created = platform::createExclusive(path(), made, {0600, {}});
    // Read again whether or not the creation succeeded: when another copy created the file first,
    // this copy's exclusive create fails, and this read returns that copy's key.
    if (const auto existing = read()) {
        key = *existing;
        return {true, QString()};
    }
    // A created file that still cannot be read is told as a read failure; otherwise the creation's
    // own error stands.
    return created.ok ? platform::FileResult{false, QStringLiteral("The file \"%1\" could not be read.").arg(platform::shownName(path()))}
                      : created;
}

QString InstallationKey::fingerprint()
{
    const auto key = read();
    if (!key)
        return QStringLiteral("-");
    return QString::fromLatin1(QCryptographicHash::hash(*key, QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray InstallationKey::seal(const QByteArray& key, const QByteArray& message)
{
    // An empty key seals nothing and gives empty bytes.
    if (key.isEmpty())
        return {};
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace posting
