#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

class MediaFetcher;
class QThread;

// The pictures of chat bubbles that come from the network, loaded through the media gate rather than by the
// UI engine: "image://chatmedia/<the address or artifact reference, base64url>". No address carries a
// credential, so the engine's own messages about a picture cannot reveal one. A picture is refused when its download passes
// kMaxBytes or its size, read from its header before decoding, passes kMaxPixels; large pictures are decoded
// at no more than kMaxSide pixels a side, which is more than a bubble shows.
class ChatImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char* kName = "chatmedia";
    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 40'000'000;
    static constexpr int kMaxSide = 2048;

    explicit ChatImageProvider(MediaFetcher& fetcher);

    // Where an Image loads a network picture or a gateway artifact from: inside this provider.
    static QUrl imageUrl(const QUrl& address);

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    QPointer<MediaFetcher> _fetcher; // read on its own thread only
    QThread* _fetcherThread;
};
