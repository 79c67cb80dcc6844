#include "platform/LocalFileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <filesystem>

namespace {
// The link's own text (often relative, like a release's bin/npm), not the path it resolves to.
QString linkText(const QString& path) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path.toStdString(), error);
    return error ? QString() : QString::fromStdString(target.string());
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
    throw FileSystemError(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString());
}
} // namespace

bool LocalFileSystem::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

bool LocalFileSystem::isDirectory(const QString& path) const {
    return QFileInfo(path).isDir();
}

std::optional<QByteArray> LocalFileSystem::read(const QString& path) const {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read"), path, file.errorString());
    return file.readAll();
}

void LocalFileSystem::writeAtomically(const QString& path, const QByteArray& content) {
    // QSaveFile writes beside the target, gives the temporary file the target's permissions, syncs it to disk
    // and renames it over the target on commit; a failed write leaves the target untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write"), path, file.errorString());
    if (file.write(content) != content.size() || !file.commit())
        fail(QStringLiteral("cannot write"), path, file.errorString());
}

void LocalFileSystem::makePath(const QString& path) {
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot create"), path, QStringLiteral("mkpath failed"));
}

QList<DirectoryEntry> LocalFileSystem::list(const QString& path) const {
    QList<DirectoryEntry> entries;
    const QFileInfoList infos = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (info.isSymLink())
            entries.append({info.filePath(), DirectoryEntry::Kind::Link, linkText(info.filePath())});
        else
            entries.append({info.filePath(),
                            info.isDir() ? DirectoryEntry::Kind::Directory : DirectoryEntry::Kind::File});
    }
    return entries;
}

void LocalFileSystem::copyFile(const QString& source, const QString& target) {
    if (QFileInfo::exists(target) && !QFile::remove(target))
        fail(QStringLiteral("cannot replace"), target, QStringLiteral("remove failed"));
    QFile file(source);
    if (!file.copy(target))
        fail(QStringLiteral("cannot copy to"), target, file.errorString());
}

void LocalFileSystem::makeLink(const QString& target, const QString& path) {
    QFile::remove(path);
    if (!QFile::link(target, path))
        fail(QStringLiteral("cannot link"), path, target);
}

QString LocalFileSystem::makeTemporaryDirectory(const QString& prefix) {
    QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        fail(QStringLiteral("cannot create"), dir.path(), dir.errorString());
    dir.setAutoRemove(false);
    return dir.path();
}

bool LocalFileSystem::removeRecursively(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString LocalFileSystem::sha256Hex(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read"), path, file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        fail(QStringLiteral("cannot read"), path, file.errorString());
    return QString::fromLatin1(hash.result().toHex());
}
