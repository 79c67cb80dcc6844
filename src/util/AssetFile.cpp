/*
 * Copies a bundled asset into a folder in 1 MiB pieces and skips the copy when a file of equal
 * size is already there. Every read or write failure becomes a runtime_error naming the file.
 */
#include "util/AssetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& what, const QFile& file) {
    throw std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString()).toStdString());
}
} // namespace

QString copyAssetFile(const QString& assetRoot, const QString& assetPath, const QString& folder) {
    const QString target = QDir(folder).filePath(QFileInfo(assetPath).fileName());
    const QFileInfo targetInfo(target);
    // A directory at the target path is returned without the asset being opened.
    if (targetInfo.isDir())
        return target;
    QFile asset(QDir(assetRoot).filePath(assetPath));
    if (!asset.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read"), asset);
    // Only the size is compared, so a changed asset of the same length is not copied again.
    if (targetInfo.exists() && targetInfo.size() == asset.size())
        return target;
    QDir().mkpath(folder);
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write"), copy);
    // In pieces: the recognition model is a few hundred megabytes.
    constexpr qint64 piece = 1 << 20;
    while (!asset.atEnd()) {
        const QByteArray bytes = asset.read(piece);
        // An empty read fails only when the file reports an error; otherwise the loop ends at
        // atEnd.
        if (bytes.isEmpty() && asset.error() != QFileDevice::NoError)
            fail(QStringLiteral("cannot read"), asset);
        if (copy.write(bytes) != bytes.size())
            fail(QStringLiteral("cannot write"), copy);
    }
    if (!copy.flush())
        fail(QStringLiteral("cannot write"), copy);
    return target;
}
