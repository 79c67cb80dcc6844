/*
 * Declares FileSystem for this machine's disk, overriding existence and directory checks, reading,
 * atomic writing, directory creation and listing, copying, linking, temporary directories,
 * recursive removal and SHA-256 hashing of a file as hexadecimal text.
 */
#pragma once

#include "platform/FileSystem.h"

// FileSystem on the disk of this machine.
class LocalFileSystem : public FileSystem {
public:
    bool exists(const QString& path) const override;
    bool isDirectory(const QString& path) const override;
    std::optional<QByteArray> read(const QString& path) const override;
    void writeAtomically(const QString& path, const QByteArray& content) override;
    void makePath(const QString& path) override;
    QList<DirectoryEntry> list(const QString& path) const override;
    void copyFile(const QString& source, const QString& target) override;
    void makeLink(const QString& target, const QString& path) override;
    QString makeTemporaryDirectory(const QString& prefix) override;
    bool removeRecursively(const QString& path) override;
    QString sha256Hex(const QString& path) const override;
};
