#pragma once
// A table of mounted file systems for the life of a test scope, read in place of the kernel's
// where the program asks how old a stale temporary file must be: this computer's disk at "/",
// and the folder given, when one is, as a network share. The kernel's is read again afterwards.

#include "platform/safefile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScopedMounts {
public:
    explicit ScopedMounts(const QString& networkShare = QString())
    {
        QByteArray table = "/dev/vda1 / ext4 rw 0 0\n";
        if (!networkShare.isEmpty())
            table += "//srv/office " + QFile::encodeName(QFileInfo(networkShare).canonicalFilePath()) + " cifs rw 0 0\n";
        QFile file(m_folder.filePath(QStringLiteral("mounts")));
        if (file.open(QIODevice::WriteOnly))
            file.write(table);
        platform::setMountsFileForTests(file.fileName());
    }
    ~ScopedMounts() { platform::setMountsFileForTests(QString()); }
    ScopedMounts(const ScopedMounts&) = delete;
    ScopedMounts& operator=(const ScopedMounts&) = delete;

private:
    QTemporaryDir m_folder;
};

} // namespace testsupport
