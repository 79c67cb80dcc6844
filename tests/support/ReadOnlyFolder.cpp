/*
 * Locks a folder by clearing the write bits and setting the immutable attribute on each file, then
 * on the folder itself, recording the permissions each had. The destructor undoes both steps in
 * reverse order. Failures of either step are ignored here, and holds() tells whether a new file is
 * really refused.
 */
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Sets or clears the immutable attribute; false where the file system or the user's rights do not allow it.
bool setImmutable(const QString& path, bool on) {
    // The ioctls need a descriptor; read-only opening also works on the folder itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the other attribute flags are written back as they were
        // read.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

constexpr QFileDevice::Permissions kWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString path) : _path(std::move(path)) {
    QStringList paths;
    for (const QString& name : QDir(_path).entryList(QDir::Files | QDir::Hidden))
        paths << QDir(_path).filePath(name);
    paths << _path; // the folder last: its files must still be reachable to be locked
    for (const QString& path : paths) {
        const QFileDevice::Permissions before = QFile::permissions(path);
        _locked.append({path, before});
        // The write bits are cleared from the earlier permissions, so the read and execute bits
        // stay as they were.
        QFile::setPermissions(path, before & ~kWrite);
        setImmutable(path, true);
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Reverse order frees the folder first, then its files, restoring each to the permissions it
    // had before.
    for (auto it = _locked.crbegin(); it != _locked.crend(); ++it) {
        setImmutable(it->first, false);
        QFile::setPermissions(it->first, it->second);
    }
}

bool ReadOnlyFolder::holds() const {
    QFile probe(QDir(_path).filePath(QStringLiteral(".write-probe")));
    // Any failure to create the probe counts as refused.
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.close();
    // Removes the probe again so the folder holds the same files as before the check.
    probe.remove();
    return false;
}
