/*
 * Turns an address from agent output into an action. openLink hands http, https and mailto links
 * to the system opener. openMedia sends gateway media and artifact ids through MediaFetcher into a
 * file of the app's own before opening it, and passes other http and https addresses to the
 * opener. Refusals and failures are reported through failed, not thrown, and _hand is the single
 * way out to the opener.
 */
#include "ui/view_model/MediaOpener.h"

#include "platform/UrlOpener.h"
#include "ui/view_model/MediaFetcher.h"
#include "util/ArtifactReference.h"
#include "util/UriScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <exception>

namespace {
// Only images, audio, video, PDF and plain text pass; the type given is the one detected from the
// content.
bool isViewableType(const QMimeType& type) {
    const QString name = type.name();
    return name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("audio/")) ||
           name.startsWith(QLatin1String("video/")) || name == QLatin1String("application/pdf") ||
           name == QLatin1String("text/plain");
}

// A file name made only of harmless characters, from the reference's last segment without its extension.
QString safeBaseName(const QString& reference) {
    static const QRegularExpression unsafe(QStringLiteral("[^\\w\\-. ]"));
    // Backslashes become slashes so that a Windows-style path also yields its last segment;
    // completeBaseName drops only the last extension, e.g. "dir\a b?.tar.gz" gives "a b?.tar" and
    // then "a b_.tar".
    QString base =
        QFileInfo(QString(reference).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    base.replace(unsafe, QStringLiteral("_"));
    // Leading dots are stripped so the file is not hidden; an empty result falls back to "media",
    // and the name is cut to 80 characters.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    return base.isEmpty() ? QStringLiteral("media") : base.left(80);
}
} // namespace

MediaOpener::MediaOpener(MediaFetcher& fetcher, std::unique_ptr<UrlOpener> opener, QString downloadDir,
                         QObject* parent)
    : QObject(parent), _fetcher(fetcher), _opener(std::move(opener)), _downloadDir(std::move(downloadDir)) {}

MediaOpener::~MediaOpener() = default;

void MediaOpener::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    _opener = std::move(opener);
}

void MediaOpener::openLink(const QString& text) {
    const QString scheme = uriSchemeOf(text);
    // A text with no scheme is not treated as a link: nothing happens and nothing is reported.
    if (scheme.isEmpty())
        return;
    const QUrl url(text);
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto"))) {
        emit failed(tr("已拒绝打开不安全的链接：") + text);
        return;
    }
    _hand(url, text);
}

void MediaOpener::openMedia(const QString& text) {
    // Starts the coroutine without awaiting it; outcomes arrive only through the signals.
    openMediaAsync(text);
}

QCoro::Task<void> MediaOpener::openMediaAsync(QString text) {
    const QString scheme = uriSchemeOf(text);
    if (scheme.isEmpty())
        co_return;
    const QUrl url(text);
    // Gateway media addresses are tested first and artifact ids second, and both go to the
    // fetcher, which decides whether it can serve them; only a text that matches neither is held
    // to http and https, without mailto.
    if (const QString reference = _fetcher.gatewayMediaReference(url); !reference.isEmpty()) {
        co_await _downloadAndOpen(url, reference);
        co_return;
    }
    if (const QString artifact = artifactIdOf(text); !artifact.isEmpty()) {
        co_await _downloadAndOpen(url, artifact);
        co_return;
    }
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        emit failed(tr("已拒绝打开不安全的链接：") + text);
        co_return;
    }
    _hand(url, text);
}

QCoro::Task<void> MediaOpener::_downloadAndOpen(QUrl url, QString reference) {
    QPointer<MediaOpener> self(this);
    QByteArray bytes;
    try {
        bytes = co_await _fetcher.fetch(url, kMaxDownloadBytes);
    } catch (const MediaFetchError& e) {
        // The fetcher's own text is not shown, only the HTTP status or a generic message; nothing
        // is emitted when the opener was destroyed during the wait.
        if (self)
            emit failed(tr("打开失败：") + (e.status > 0
                                                            ? tr("网关返回 HTTP %1").arg(e.status)
                                                            : tr("无法下载文件")));
        co_return;
    }
    if (!self)
        co_return;
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
    // A type with no preferred suffix is refused too, because the saved name needs one.
    if (!isViewableType(type) || type.preferredSuffix().isEmpty()) {
        emit failed(tr("已拒绝打开此类文件：") + reference);
        co_return;
    }
    // The saved name carries the extension of the type found in the bytes, so the system picks the viewer for
    // what the file is, not for what the agent called it. Each download gets a folder of its own.
    const QString folder = QDir(_downloadDir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString path =
        QDir(folder).filePath(safeBaseName(reference) + QLatin1Char('.') + type.preferredSuffix());
    QFile file(path);
    // A failure to create the folder, open the file or write every byte ends with the same
    // message; the file object closes as it goes out of scope.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        emit failed(tr("打开失败：无法保存文件"));
        co_return;
    }
    // Access to the saved file is limited to its owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    emit downloaded(path);
    _hand(QUrl::fromLocalFile(path), reference);
}

void MediaOpener::_hand(const QUrl& url, const QString& shown) {
    try {
        // The opener can refuse by returning false or by throwing; both become a failed message.
        if (!_opener->openUrl(url))
            emit failed(tr("无法打开：") + shown);
    } catch (const std::exception& e) {
        emit failed(tr("打开失败：") + QString::fromUtf8(e.what()));
    }
}
