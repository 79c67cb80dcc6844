/*
 * Implements the FileSystem interface over the in-memory files map and folders set. Paths are
 * compared as plain strings, so isBelow counts a path as a child only when the character right
 * after the parent is a backslash or slash. addFile and makePath register every ancestor folder,
 * which list and exists rely on; writeAtomically and copyFile do not. Only writeAtomically counts
 * writes.
 */
#include "support/FakeFileSystem.h"

#include "data/service/OpenClawConfigFile.h"

#include <QCryptographicHash>

namespace {
// For example, C:\a\b is below C:\a, but C:\ab is not, and a path is never below itself.
bool isBelow(const QString& path, const QString& folder) {
    return path.size() > folder.size() && path.startsWith(folder) &&
           (path[folder.size()] == QLatin1Char('\\') || path[folder.size()] == QLatin1Char('/'));
}
} // namespace

void FakeFileSystem::addFile(const QString& path, const QByteArray& content) {
    makePath(parentFolder(path));
    files[path] = content;
}

bool FakeFileSystem::exists(const QString& path) const {
    return files.contains(path) || folders.contains(path);
}

std::optional<QByteArray> FakeFileSystem::read(const QString& path) const {
    // An unreadable path throws before the afterRead hook runs.
    if (unreadable.contains(path))
        throw FileSystemError(("cannot read " + path).toStdString());
    std::optional<QByteArray> content;
    if (files.contains(path))
        content = files.value(path);
    // The hook also runs for missing files, after the content has been captured, so any change it
    // makes shows only at the next read.
    if (afterRead)
        afterRead(path);
    return content;
}

void FakeFileSystem::writeAtomically(const QString& path, const QByteArray& content) {
    ++writes;
    files[path] = content;
}

void FakeFileSystem::makePath(const QString& path) {
    // Inserts the folder and then each ancestor that parentFolder gives, stopping when it returns
    // an empty string.
    for (QString folder = path; !folder.isEmpty(); folder = parentFolder(folder))
        folders.insert(folder);
}

QList<DirectoryEntry> FakeFileSystem::list(const QString& path) const {
    QList<DirectoryEntry> entries;
    for (const QString& folder : QList<QString>(folders.begin(), folders.end()))
        if (parentFolder(folder) == path && isBelow(folder, path))
            entries.append({folder, DirectoryEntry::Kind::Directory});
    for (auto it = files.begin(); it != files.end(); ++it)
        if (parentFolder(it.key()) == path)
            entries.append({it.key(), DirectoryEntry::Kind::File});
    // Sorted by path so that the result does not depend on the iteration order of the set.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return entries;
}

void FakeFileSystem::copyFile(const QString& source, const QString& target) {
    files[target] = files.value(source);
}

QString FakeFileSystem::makeTemporaryDirectory(const QString& prefix) {
    // Gives the same path for the same prefix each time, with "1" appended.
    const QString path = QStringLiteral("C:\\Temp\\") + prefix + QStringLiteral("1");
    makePath(path);
    return path;
}

bool FakeFileSystem::removeRecursively(const QString& path) {
    files.remove(path);
    folders.remove(path);
    // Removes the path itself and everything below it, and reports success even when nothing
    // matched.
    files.removeIf([&](const auto& entry) { return isBelow(entry.key(), path); });
    folders.removeIf([&](const QString& folder) { return isBelow(folder, path); });
    return true;
}

QString FakeFileSystem::sha256Hex(const QString& path) const {
    return QString::fromLatin1(
        QCryptographicHash::hash(files.value(path), QCryptographicHash::Sha256).toHex());
}
