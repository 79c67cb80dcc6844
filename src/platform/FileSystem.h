#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// One entry of a folder listing.
struct DirectoryEntry {
    enum class Kind { File, Directory, Link };
    QString path;
    Kind kind = Kind::File;
    QString linkTarget; // for links: what the link names, as written in it
};

// A file operation that failed (cannot read, write, create or copy), with the path in its text.
class FileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The files the local OpenClaw services read and write. Paths are passed through as given, so the Windows
// services' backslash paths reach an in-memory double in tests.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool exists(const QString& path) const = 0;
    virtual bool isDirectory(const QString& path) const = 0;
    // The whole content; none when there is no such file. Throws FileSystemError when it exists but cannot be
    // read.
    virtual std::optional<QByteArray> read(const QString& path) const = 0;
    // Replaces the file whole or not at all: a temporary file in the same folder, flushed to disk, then
    // renamed over it. An existing file keeps its permissions. Throws FileSystemError.
    virtual void writeAtomically(const QString& path, const QByteArray& content) = 0;
    // Creates the folder with every missing parent. Throws FileSystemError.
    virtual void makePath(const QString& path) = 0;
    // The entries of a folder, not recursively, in listing order; empty when it is no folder.
    virtual QList<DirectoryEntry> list(const QString& path) const = 0;
    // Copies a file over the target, replacing it, keeping the permissions. Throws FileSystemError.
    virtual void copyFile(const QString& source, const QString& target) = 0;
    // Makes a link at path naming target, replacing what is there. Throws FileSystemError.
    virtual void makeLink(const QString& target, const QString& path) = 0;
    // A new, uniquely named folder in the system's temporary folder whose name begins with prefix.
    virtual QString makeTemporaryDirectory(const QString& prefix) = 0;
    // Removes a folder with everything below it, or a file; false when that failed.
    virtual bool removeRecursively(const QString& path) = 0;
    // The SHA-256 digest of a file's content, lower-case hexadecimal. Throws FileSystemError.
    virtual QString sha256Hex(const QString& path) const = 0;
};
