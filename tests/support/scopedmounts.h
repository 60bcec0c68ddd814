#pragma once
// Mounted file systems in tests. ScopedMounts: a table of mounted file systems for the life of
// a test scope, read in place of the kernel's where the program asks how old a stale temporary
// file must be: this computer's disk at "/", and the folder given, when one is, as a network
// share. The kernel's is read again afterwards. PrivateMounts: real file systems mounted in a
// mount namespace of the process's own, for a test's child process.

#include "platform/safefile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

// Real file systems mounted for the rest of this process, in a mount namespace of its own:
// no other process sees them, and they go when the process ends. Only a child process of a
// test (a helper) uses it, as root.
class PrivateMounts {
public:
    // Enters a mount namespace of this process's own, whose mounts reach no other; false
    // when the system refuses it.
    static bool enter()
    {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    // Mounts a new, empty file system of the type at the folder, which exists.
    static bool mountAt(const QString& folder, const char* type = "tmpfs")
    {
        return ::mount(type, QFile::encodeName(folder).constData(), type, 0, "mode=0755") == 0;
    }
};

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
