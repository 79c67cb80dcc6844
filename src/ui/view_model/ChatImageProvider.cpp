/*
 * Loads chat pictures for the UI engine without blocking its loader thread. requestImageResponse
 * turns the base64url id back into an address and makes a response. It moves the response to the
 * fetcher's thread and starts its load there by a queued call. load awaits the fetcher with the
 * byte cap, decodes the bytes within the size limits, and stores either the picture or an error
 * text before emitting finished. imageUrl is the inverse of the id decoding, so an address comes
 * back unchanged.
 */
#include "ui/view_model/ChatImageProvider.h"

#include "ui/view_model/MediaFetcher.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImageReader>
#include <QPointer>
#include <QCoreApplication>

namespace {

// The picture as read from its bytes, or the reason it is not shown.
struct Decoded {
    QImage image;
    QString error;
};

// The size comes from the header before any pixel is decoded, so oversized pictures are refused
// cheaply. Example: 8000×6000 is 48 million pixels and is refused; 4000×3000 with no requested
// size passes and is fitted into kMaxSide as 2048×1536.
Decoded decode(QByteArray bytes, const QSize& requestedSize) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QCoreApplication::translate("ChatImageProvider", "不是可以显示的图片")};
    if (qint64(size.width()) * size.height() > ChatImageProvider::kMaxPixels)
        return {{}, QCoreApplication::translate("ChatImageProvider", "图片尺寸过大")};
    // An invalid requested size means the engine wants the natural size.
    QSize target = requestedSize.isValid() ? size.scaled(requestedSize, Qt::KeepAspectRatio) : size;
    if (target.width() > ChatImageProvider::kMaxSide || target.height() > ChatImageProvider::kMaxSide)
        target = target.scaled(ChatImageProvider::kMaxSide, ChatImageProvider::kMaxSide, Qt::KeepAspectRatio);
    // A scaled size makes the reader decode straight at the smaller size instead of decoding in
    // full and shrinking afterwards.
    if (target != size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QCoreApplication::translate("ChatImageProvider", "不是可以显示的图片")};
    return {image, {}};
}

// Lives on the fetcher's thread from the start: the fetch, the decoding and the deletion all happen there.
class ChatImageResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(_decoded.image);
    }
    QString errorString() const override { return _decoded.error; }

    QCoro::Task<void> load(QPointer<MediaFetcher> fetcher, QUrl address, QSize requestedSize) {
        // If the response is destroyed while the fetch is awaited, this guard turns null and the
        // coroutine ends without touching any member.
        QPointer<ChatImageResponse> self(this);
        Decoded decoded;
        try {
            // A fetcher that is already gone is reported through the same error path as a failed
            // fetch.
            if (!fetcher)
                throw MediaFetchError(QCoreApplication::translate("ChatImageProvider", "加载已取消"));
            decoded = decode(co_await fetcher->fetch(address, ChatImageProvider::kMaxBytes), requestedSize);
        } catch (const std::exception& e) {
            // Any std::exception from fetching or decoding becomes the error text; finished is
            // still emitted, so the engine never waits forever.
            decoded.error = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        _decoded = std::move(decoded);
        emit finished();
    }

private:
    Decoded _decoded;
};

} // namespace

ChatImageProvider::ChatImageProvider(MediaFetcher& fetcher)
    : _fetcher(&fetcher), _fetcherThread(fetcher.thread()) {}

QUrl ChatImageProvider::imageUrl(const QUrl& address) {
    // Base64url without padding keeps the whole encoded address inside one path segment, free of
    // '/', '+' and '='.
    const QByteArray id = address.toEncoded().toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kName), QString::fromLatin1(id)));
}

QQuickImageResponse* ChatImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    const QUrl address = QUrl::fromEncoded(QByteArray::fromBase64(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    auto* response = new ChatImageResponse;
    // The engine asks from its loader thread; the fetcher and its network live on the main thread.
    response->moveToThread(_fetcherThread);
    // The load begins only when that thread's event loop runs the queued call, so it runs on the
    // thread the response now belongs to.
    QMetaObject::invokeMethod(
        response,
        [response, fetcher = _fetcher, address, requestedSize] {
            response->load(fetcher, address, requestedSize);
        },
        Qt::QueuedConnection);
    return response;
}
