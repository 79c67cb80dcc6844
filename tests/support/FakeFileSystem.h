#pragma once

#include "platform/FileSystem.h"

#include <QMap>
#include <QSet>
#include <functional>

// Files and folders in memory under whatever paths the code uses (Windows paths included); "\" and "/" both
// separate folders. Writes are counted so that a test can tell that nothing was written.
class FakeFileSystem : public FileSystem {
public:
    QMap<QString, QByteArray> files;
    QSet<QString> folders;
    QSet<QString> unreadable; // reading these fails
    int writes = 0;
    // Called after every read of a file, with its path: another program that writes between a read and a
    // write.
    std::function<void(const QString& path)> afterRead;

    void addFile(const QString& path, const QByteArray& content = {});

    bool exists(const QString& path) const override;
    bool isDirectory(const QString& path) const override { return folders.contains(path); }
    std::optional<QByteArray> read(const QString& path) const override;
    void writeAtomically(const QString& path, const QByteArray& content) override;
    void makePath(const QString& path) override;
    QList<DirectoryEntry> list(const QString& path) const override;
    void copyFile(const QString& source, const QString& target) override;
    void makeLink(const QString&, const QString&) override {}
    QString makeTemporaryDirectory(const QString& prefix) override;
    bool removeRecursively(const QString& path) override;
    QString sha256Hex(const QString& path) const override;
};
