#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class MediaFetcher;
class UrlOpener;

// Opens what the agent's output points at, which is outside input. Links go to the system's opener only for
// http, https and mailto; media of the selected gateway are downloaded by the app itself through the media
// gate (the access token stays inside our request instead of landing in a browser's history) and opened by
// the system's viewer for their type, which is judged from the bytes and must be an image, audio, video, PDF
// or plain text. Everything else is refused. Failures are reported on `failed`, for the screen to show.
class MediaOpener : public QObject {
    Q_OBJECT

public:
    MediaOpener(MediaFetcher& fetcher, std::unique_ptr<UrlOpener> opener, QString downloadDir,
                QObject* parent = nullptr);
    ~MediaOpener() override;

    // Tests watch what would have been opened through an opener of their own.
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);

    // A link tapped inside a message. A text that has no scheme does nothing.
    Q_INVOKABLE void openLink(const QString& url);
    // A media bubble's source after resolveMediaUrl. A text that has no scheme does nothing.
    Q_INVOKABLE void openMedia(const QString& url);

    // The same, for callers that wait for the end (tests).
    QCoro::Task<void> openMediaAsync(QString url);

    // Downloads end with an error when larger than this.
    static constexpr qint64 kMaxDownloadBytes = 200 * 1024 * 1024;

signals:
    void failed(const QString& text);
    // A file of the gateway was saved and handed to the system's viewer.
    void downloaded(const QString& path);

private:
    QCoro::Task<void> _downloadAndOpen(QUrl url, QString reference);
    void _hand(const QUrl& url, const QString& shown);

    MediaFetcher& _fetcher;
    std::unique_ptr<UrlOpener> _opener;
    QString _downloadDir;
};
