#include "ui/view_model/MediaFetcher.h"

#include "data/repository/ServerRepository.h"
#include "support/MediaServer.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/ChatImageProvider.h"

#include <QBuffer>
#include <QImage>
#include <QQuickImageResponse>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The selected gateway is a plain HTTP server on 127.0.0.1 that stands for its media route.
class MediaFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        servers->addServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "secret-token"});
        servers->selectServer(servers->servers().first());
        fetcher = std::make_unique<MediaFetcher>(*servers);
    }

    QString mediaUrl(const QString& reference) const {
        return servers->selectedServer()->buildMediaUrl(reference);
    }

    TempStorage storage;
    MediaServer gateway;
    MediaServer elsewhere; // a host on loopback that an agent's reply might name
    std::unique_ptr<ServerRepository> servers;
    std::unique_ptr<MediaFetcher> fetcher;
};

TEST_F(MediaFetcherTest, OnlyTheGatewaysMediaAndPublicHttpsMayBeFetched) {
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {mediaUrl("out/a.png"), true},
        {"https://cdn.example.com/a.png", true},
        {"http://cdn.example.com/a.png", false},
        {"https://127.0.0.1/a.png", false},
        {"https://[::1]/a.png", false},
        {"https://10.0.0.8/a.png", false},
        {"https://169.254.169.254/latest/meta-data", false},
        {"https://user:pw@cdn.example.com/a.png", false},
        {"ftp://cdn.example.com/a.png", false},
        // The gateway's host and port, but not its media route, or another port.
        {QString("http://127.0.0.1:%1/admin").arg(gateway.port()), false},
        {elsewhere.url("/__openclaw__/assistant-media?source=a.png"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetcher->mayFetch(QUrl(c.url)), c.allowed) << c.url.toStdString();

    // A refused address is not even asked.
    EXPECT_EQ(failureOf(fetcher->fetch(QUrl(elsewhere.url("/a.png")), 1024)),
              QString("已拒绝加载：不是公开的 https 地址"));
    EXPECT_TRUE(elsewhere.paths.isEmpty());
}

TEST_F(MediaFetcherTest, GatewayMediaCarryTheTokenInAHeaderAndRedirectsAreNotFollowed) {
    gateway.body = "bytes";
    EXPECT_EQ(runTask(fetcher->fetch(QUrl(mediaUrl("out/a b.png")), 1024)), "bytes");
    EXPECT_EQ(gateway.paths.value(0), "/__openclaw__/assistant-media?source=out%2Fa%20b.png");
    EXPECT_EQ(gateway.authorizations.value(0), "Bearer secret-token");
    // The address without its token asks for the same.
    EXPECT_EQ(runTask(fetcher->fetch(MediaFetcher::withoutCredential(QUrl(mediaUrl("out/a b.png"))), 1024)),
              "bytes");
    EXPECT_EQ(gateway.paths.value(1), gateway.paths.value(0));

    gateway.status = 302;
    gateway.location = elsewhere.url("/private").toUtf8();
    EXPECT_EQ(failureOf(fetcher->fetch(QUrl(mediaUrl("a.png")), 1024)), QString("加载失败：HTTP 302"));
    EXPECT_TRUE(elsewhere.paths.isEmpty());
}

TEST_F(MediaFetcherTest, ReadingStopsPastTheCap) {
    gateway.body = QByteArray(3 * 1024 * 1024, 'x');
    for (bool announced : {true, false}) {
        gateway.announceLength = announced;
        EXPECT_EQ(failureOf(fetcher->fetch(QUrl(mediaUrl("big.png")), 1024 * 1024)),
                  QString("已拒绝加载：超过 1 MB"))
            << (announced ? "with Content-Length" : "without Content-Length");
    }
    gateway.body = QByteArray(1024 * 1024, 'x');
    EXPECT_EQ(runTask(fetcher->fetch(QUrl(mediaUrl("exact.png")), 1024 * 1024)).size(), 1024 * 1024);
}

TEST_F(MediaFetcherTest, ChatPicturesComeThroughTheGateWithTheirSizesCapped) {
    ChatImageProvider provider(*fetcher);
    const auto load = [&](const QUrl& address) -> std::pair<QImage, QString> {
        const QUrl url = ChatImageProvider::imageUrl(address);
        EXPECT_EQ(url.scheme(), "image");
        EXPECT_FALSE(url.toString().contains("secret-token"));
        std::unique_ptr<QQuickImageResponse> response(
            provider.requestImageResponse(url.path().mid(1), QSize()));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        EXPECT_TRUE(finished.wait(5000));
        std::unique_ptr<QQuickTextureFactory> texture(
            response->errorString().isEmpty() ? response->textureFactory() : nullptr);
        return {texture ? texture->image() : QImage(), response->errorString()};
    };

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    gateway.body = encoded(picture, "PNG");
    const auto [small, none] = load(QUrl(mediaUrl("out/chart.png")));
    EXPECT_EQ(small.size(), QSize(40, 30)) << none.toStdString();
    EXPECT_EQ(gateway.authorizations.last(), "Bearer secret-token");

    // Wider than a bubble could ever show: decoded at the side limit.
    gateway.body = encoded(QImage(3000, 10, QImage::Format_RGB32), "PNG");
    EXPECT_EQ(load(QUrl(mediaUrl("wide.png"))).first.width(), ChatImageProvider::kMaxSide);

    // The header claims 100 megapixels: refused before anything is decoded.
    gateway.body = QByteArray("P6\n10000 10000\n255\n") + QByteArray(16, '\0');
    EXPECT_EQ(load(QUrl(mediaUrl("huge.ppm"))).second, "图片尺寸过大");

    gateway.body = QByteArray(ChatImageProvider::kMaxBytes + 1, '\0');
    EXPECT_EQ(load(QUrl(mediaUrl("endless.png"))).second, "已拒绝加载：超过 20 MB");

    gateway.body = "not a picture";
    EXPECT_EQ(load(QUrl(mediaUrl("text.png"))).second, "不是可以显示的图片");

    EXPECT_EQ(load(QUrl(elsewhere.url("/a.png"))).second, "已拒绝加载：不是公开的 https 地址");
    EXPECT_TRUE(elsewhere.paths.isEmpty());
}

} // namespace
