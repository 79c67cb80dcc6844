/*
 * Tests MediaFetcher against a scripted gateway connection and two local HTTP servers: origin
 * stands for the selected gateway's download routes, and elsewhere for any other host. A fetch
 * either gives the bytes or fails with a text, which the tests read through failureOf. The tests
 * cover which addresses are refused before any request, how artifacts resolve through the
 * artifacts.download call, the byte cap, and ChatImageProvider's decoding limits on top of the
 * fetcher.
 */
#include "ui/view_model/MediaFetcher.h"

#include "data/repository/ServerRepository.h"
#include "support/ArtifactGateway.h"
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

// Encodes an image in memory in the given format, giving picture bytes to serve as inline
// artifacts.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The selected gateway: its connection is a scripted gateway, its HTTP origin a plain server on 127.0.0.1 that
// stands for its download routes. "artifacts.download" answers each artifact as artifacts holds it.
class MediaFetcherTest : public ::testing::Test {
protected:
    // The server entry points at origin's port, so artifact download paths reach it. The entry
    // carries a token so the tests can show that it never reaches either server. servers needs
    // storage, and fetcher needs both servers and gateway.repo, so they are built in this order.
    void SetUp() override {
        ASSERT_TRUE(gateway.repo.connected());
        servers = std::make_unique<ServerRepository>(*storage);
        servers->addServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = origin.port(), .token = "secret-token"});
        servers->selectServer(servers->servers().first());
        fetcher = std::make_unique<MediaFetcher>(*servers, gateway.repo);
    }

    QString mediaUrl(const QString& reference) const { return servers->selectedServer()->buildMediaUrl(reference); }
    static QUrl artifact(const QString& id) { return ArtifactGateway::reference(id); }
    void inlineArtifact(const std::string& id, const QByteArray& bytes) { gateway.inlineArtifact(id, bytes); }
    void linkedArtifact(const std::string& id, const std::string& url) { gateway.linkedArtifact(id, url); }

    // Members are destroyed in reverse order, so fetcher goes before servers, and servers before
    // the storage it was built over.
    TempStorage storage;
    ArtifactGateway gateway;
    MediaServer origin;
    MediaServer elsewhere; // a host on loopback that an agent's reply might name
    std::unique_ptr<ServerRepository> servers;
    std::unique_ptr<MediaFetcher> fetcher;
};

TEST_F(MediaFetcherTest, TheSharedSecretIsNeverSentAndOnlyArtifactsAndPublicHttpsAreFetched) {
    const struct {
        QString url;
        QString refusal;
    } cases[] = {
        // The gateway's media route wants its shared secret: not asked at all.
        {mediaUrl("out/a.png"), "网关未给出此附件的下载编号，无法下载"},
        {"http://cdn.example.com/a.png", "已拒绝加载：不是公开的 https 地址"},
        {"https://127.0.0.1/a.png", "已拒绝加载：不是公开的 https 地址"},
        {"https://[::1]/a.png", "已拒绝加载：不是公开的 https 地址"},
        {"https://10.0.0.8/a.png", "已拒绝加载：不是公开的 https 地址"},
        {"https://169.254.169.254/latest/meta-data", "已拒绝加载：不是公开的 https 地址"},
        {"https://user:pw@cdn.example.com/a.png", "已拒绝加载：不是公开的 https 地址"},
        {"ftp://cdn.example.com/a.png", "已拒绝加载：不是公开的 https 地址"},
        {QString("http://127.0.0.1:%1/admin").arg(origin.port()), "已拒绝加载：不是公开的 https 地址"},
        {elsewhere.url("/a.png"), "已拒绝加载：不是公开的 https 地址"},
    };
    // The cap is 1024 bytes. Each refusal must come before any request, which the two checks below
    // confirm by finding no paths on either server.
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(fetcher->fetch(QUrl(c.url), 1024)), c.refusal) << c.url.toStdString();
    EXPECT_TRUE(origin.paths.isEmpty()) << origin.paths.join(' ').toStdString();
    EXPECT_TRUE(elsewhere.paths.isEmpty());
}

TEST_F(MediaFetcherTest, ArtifactsComeInlineOrFromAShortLivedAddressOfTheGatewaysOrigin) {
    inlineArtifact("a/1", "inline bytes");
    EXPECT_EQ(runTask(fetcher->fetch(artifact("a/1"), 1024)), "inline bytes");
    // The download call carries the artifact id and the connection's current session key.
    const Json asked = gateway.fake.requests("artifacts.download").last()["params"];
    EXPECT_EQ(asked.value("artifactId", ""), "a/1");
    ASSERT_TRUE(gateway.repo.sessionKey());
    EXPECT_EQ(asked.value("sessionKey", ""), toStd(*gateway.repo.sessionKey()));

    origin.body = "linked bytes";
    // The path has no host, so it resolves against the gateway's origin. It is fetched with no
    // Authorization header.
    linkedArtifact("a2", "/api/artifacts/download/a2?sig=abc");
    EXPECT_EQ(runTask(fetcher->fetch(artifact("a2"), 1024)), "linked bytes");
    EXPECT_EQ(origin.paths.value(0), "/api/artifacts/download/a2?sig=abc");
    EXPECT_EQ(origin.authorizations.value(0), "");

    // Nothing the address redirects to is followed; an address of another origin is not asked.
    origin.status = 302;
    // The same a2 fetch now gets a redirect to elsewhere. The fetch reports the 302 status instead
    // of following the redirect.
    origin.location = elsewhere.url("/private").toUtf8();
    EXPECT_EQ(failureOf(fetcher->fetch(artifact("a2"), 1024)), QString("加载失败：HTTP 302"));
    linkedArtifact("a3", elsewhere.url("/a3").toStdString());
    EXPECT_EQ(failureOf(fetcher->fetch(artifact("a3"), 1024)), QString("已拒绝加载：不是公开的 https 地址"));
    EXPECT_TRUE(elsewhere.paths.isEmpty());

    // The gateway's refusal is told.
    EXPECT_EQ(failureOf(fetcher->fetch(artifact("gone"), 1024)), QString("下载附件失败：artifact not found"));
}

TEST_F(MediaFetcherTest, ReadingStopsPastTheCap) {
    origin.body = QByteArray(3 * 1024 * 1024, 'x');
    linkedArtifact("big", "/api/artifacts/download/big");
    // The cap is checked both with and without a Content-Length header, so it must hold while the
    // body is read, not only against an announced length.
    for (bool announced : {true, false}) {
        origin.announceLength = announced;
        EXPECT_EQ(failureOf(fetcher->fetch(artifact("big"), 1024 * 1024)), QString("已拒绝加载：超过 1 MB"))
            << (announced ? "with Content-Length" : "without Content-Length");
    }
    // A body of exactly 1024 * 1024 bytes passes, so the cap refuses only what goes beyond it. An
    // inline artifact one byte over fails with the same text.
    origin.body = QByteArray(1024 * 1024, 'x');
    EXPECT_EQ(runTask(fetcher->fetch(artifact("big"), 1024 * 1024)).size(), 1024 * 1024);
    inlineArtifact("inline-big", QByteArray(1024 * 1024 + 1, 'x'));
    EXPECT_EQ(failureOf(fetcher->fetch(artifact("inline-big"), 1024 * 1024)), QString("已拒绝加载：超过 1 MB"));
}

TEST_F(MediaFetcherTest, ChatPicturesComeThroughTheGateWithTheirSizesCapped) {
    ChatImageProvider provider(*fetcher);
    // Turns an address into the provider's image: URL and requests it by its path without the
    // leading slash. It waits up to five seconds and returns either the decoded image or the error
    // text.
    const auto load = [&](const QUrl& address) -> std::pair<QImage, QString> {
        const QUrl url = ChatImageProvider::imageUrl(address);
        EXPECT_EQ(url.scheme(), "image");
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
    inlineArtifact("chart", encoded(picture, "PNG"));
    const auto [small, none] = load(artifact("chart"));
    EXPECT_EQ(small.size(), QSize(40, 30)) << none.toStdString();

    // Wider than a bubble could ever show: decoded at the side limit.
    inlineArtifact("wide", encoded(QImage(3000, 10, QImage::Format_RGB32), "PNG"));
    EXPECT_EQ(load(artifact("wide")).first.width(), ChatImageProvider::kMaxSide);

    // The header claims 100 megapixels: refused before anything is decoded.
    inlineArtifact("huge", QByteArray("P6\n10000 10000\n255\n") + QByteArray(16, '\0'));
    EXPECT_EQ(load(artifact("huge")).second, "图片尺寸过大");

    // This body is one byte over the provider's own byte cap and is served from origin.
    origin.body = QByteArray(ChatImageProvider::kMaxBytes + 1, '\0');
    linkedArtifact("endless", "/api/artifacts/download/endless");
    EXPECT_EQ(load(artifact("endless")).second, "已拒绝加载：超过 20 MB");

    inlineArtifact("text", "not a picture");
    EXPECT_EQ(load(artifact("text")).second, "不是可以显示的图片");

    EXPECT_EQ(load(QUrl(elsewhere.url("/a.png"))).second, "已拒绝加载：不是公开的 https 地址");
    EXPECT_TRUE(elsewhere.paths.isEmpty());
}

} // namespace
