/*
 * Tests MediaOpener, which uses MediaFetcher and hands links or downloaded files to a UrlOpener.
 * RecordingUrlOpener takes the place of the system opener: it records each URL and answers with a
 * chosen result, while media serves artifact bytes as the gateway's origin. The tests cover which
 * link schemes are passed on, saving artifacts with an extension taken from their bytes, and the
 * texts sent through failed.
 */
#include "ui/view_model/MediaOpener.h"

#include "data/repository/ServerRepository.h"
#include "platform/UrlOpener.h"
#include "support/ArtifactGateway.h"
#include "support/MediaServer.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/MediaFetcher.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Records what would have been handed to the system, and answers as the system would.
class RecordingUrlOpener : public UrlOpener {
public:
    // Holds a reference to the test's list, so that list must outlive the opener. succeeds is what
    // openUrl reports back.
    explicit RecordingUrlOpener(QList<QUrl>& opened, bool succeeds = true)
        : _opened(opened), _succeeds(succeeds) {}
    bool openUrl(const QUrl& url) override {
        _opened << url;
        return _succeeds;
    }

private:
    QList<QUrl>& _opened;
    bool _succeeds;
};

// Four-by-four PNG bytes, used for artifacts that must be saved as pictures.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MediaOpenerTest : public ::testing::Test {
protected:
    // The server entry uses media's port, so artifact download paths reach it. The opener gets a
    // recorder that appends to opened, plus a downloads folder inside temporary storage.
    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        servers->addServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = media.port(), .token = "secret-token"});
        servers->selectServer(servers->servers().first());
        fetcher = std::make_unique<MediaFetcher>(*servers, gateway.repo);
        opener = std::make_unique<MediaOpener>(*fetcher, std::make_unique<RecordingUrlOpener>(opened),
                                               storage.file("downloads"));
    }

    QString mediaUrl(const QString& reference) const {
        return servers->selectedServer()->buildMediaUrl(reference);
    }
    // An artifact of the session whose bytes the gateway's origin (media) serves.
    QString linked(const std::string& id) {
        // The download path is relative, so it resolves against media. The returned reference
        // names the id, not that path.
        gateway.linkedArtifact(id, "/api/artifacts/download/" + id);
        return ArtifactGateway::reference(QString::fromStdString(id)).toString();
    }

    TempStorage storage;
    ArtifactGateway gateway;
    MediaServer media;
    std::unique_ptr<ServerRepository> servers;
    std::unique_ptr<MediaFetcher> fetcher;
    // opened is declared before opener, so it outlives the recorder that refers to it.
    QList<QUrl> opened;
    std::unique_ptr<MediaOpener> opener;
};

TEST_F(MediaOpenerTest, LinksOpenOnlyForWebAndMailSchemes) {
    QSignalSpy failed(opener.get(), &MediaOpener::failed);
    // The scheme check ignores case. A refused link emits failed with the link in the text. Text
    // with no scheme, including a bare path, is ignored with no failure. The Windows path is
    // refused because QUrl reads its drive letter as a scheme.
    const struct {
        QString link;
        bool handedOver;
        QString failure;
    } cases[] = {
        {"https://example.com/docs?q=1", true, ""},
        {"HTTP://example.com", true, ""},
        {"mailto:team@example.com", true, ""},
        {"file:///etc/passwd", false, "已拒绝打开不安全的链接：file:///etc/passwd"},
        {"javascript:alert(1)", false, "已拒绝打开不安全的链接：javascript:alert(1)"},
        {"vscode://open?file=/etc/passwd", false, "已拒绝打开不安全的链接：vscode://open?file=/etc/passwd"},
        {"C:\\Windows\\system32\\calc.exe", false, "已拒绝打开不安全的链接：C:\\Windows\\system32\\calc.exe"},
        // No scheme at all: nothing happens.
        {"/etc/passwd", false, ""},
        {"just words", false, ""},
    };
    for (const auto& c : cases) {
        // Both records are cleared for each case, so each case's counts stand alone.
        opened.clear();
        failed.clear();
        opener->openLink(c.link);
        EXPECT_EQ(opened.size(), c.handedOver ? 1 : 0) << c.link.toStdString();
        EXPECT_EQ(failed.isEmpty() ? QString() : failed.first().first().toString(), c.failure)
            << c.link.toStdString();
    }
}

TEST_F(MediaOpenerTest, WebMediaGoToTheOpenerAndOtherSchemesAreRefused) {
    QSignalSpy failed(opener.get(), &MediaOpener::failed);
    // An https address goes to the opener unchanged. The file and smb addresses give one failure
    // each, and media gets no request.
    runTask(opener->openMediaAsync("https://cdn.example/report.pdf"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://cdn.example/report.pdf")});
    runTask(opener->openMediaAsync("file:///home/me/.ssh/id_ed25519"));
    runTask(opener->openMediaAsync("smb://host/share/a.exe"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(failed.size(), 2);
    EXPECT_TRUE(media.paths.isEmpty());
}

TEST_F(MediaOpenerTest, ArtifactsAreDownloadedAndOpenedAsTheTypeTheirBytesShow) {
    QSignalSpy downloaded(opener.get(), &MediaOpener::downloaded);
    media.body = pngBytes();
    // Named like a program by the agent; the bytes are a picture, so a picture it is saved as.
    runTask(opener->openMediaAsync(linked("payload.exe")));
    // The saved file keeps the reference's base name but takes its extension from the PNG bytes,
    // and it holds those bytes unchanged.
    ASSERT_EQ(downloaded.size(), 1);
    const QString path = downloaded.first().first().toString();
    EXPECT_EQ(QFileInfo(path).fileName(), "payload.png");
    EXPECT_TRUE(path.startsWith(storage.file("downloads") + "/"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), media.body);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    // Asked with the short-lived address alone.
    EXPECT_EQ(media.paths.value(0), "/api/artifacts/download/payload.exe");
    EXPECT_EQ(media.authorizations.value(0), "");
}

TEST_F(MediaOpenerTest, TheGatewaysMediaRouteIsNeverAskedItWouldWantTheSharedSecret) {
    QSignalSpy failed(opener.get(), &MediaOpener::failed);
    // An address on the media route is refused before any request, so nothing is downloaded or
    // opened.
    runTask(opener->openMediaAsync(mediaUrl("out/report.pdf")));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), "打开失败：无法下载文件");
    EXPECT_TRUE(media.paths.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MediaOpenerTest, ArtifactsThatAreNotViewableOrNotThereAreRefusedWithoutTheToken) {
    QSignalSpy failed(opener.get(), &MediaOpener::failed);
    QSignalSpy downloaded(opener.get(), &MediaOpener::downloaded);
    // A shell script and an ELF header are both refused by their content, under the reference's
    // name, and a 404 reports its status. failed is cleared for each case, while downloaded
    // collects across all cases and must stay empty.
    const struct {
        int status;
        QByteArray body;
        QString failure;
    } cases[] = {
        {200, "#!/bin/sh\nrm -rf ~\n", "已拒绝打开此类文件：run.sh"},
        {200,
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7) +
             QByteArray(64, '\0'),
         "已拒绝打开此类文件：run.sh"},
        {404, "not found", "打开失败：网关返回 HTTP 404"},
    };
    for (const auto& c : cases) {
        failed.clear();
        media.status = c.status;
        media.body = c.body;
        runTask(opener->openMediaAsync(linked("run.sh")));
        ASSERT_EQ(failed.size(), 1) << c.failure.toStdString();
        EXPECT_EQ(failed.first().first().toString(), c.failure);
        EXPECT_FALSE(failed.first().first().toString().contains("secret-token"));
    }
    EXPECT_TRUE(downloaded.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MediaOpenerTest, OpenerFailureNamesTheReferenceNotTheAddress) {
    // A recorder that reports failure makes the open fail after a download that succeeded.
    opener->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened, false));
    QSignalSpy failed(opener.get(), &MediaOpener::failed);
    media.body = pngBytes();
    runTask(opener->openMediaAsync(linked("chart.png")));
    ASSERT_EQ(failed.size(), 1);
    // The failure names the artifact reference, not the saved path. For a web address it names the
    // address itself.
    EXPECT_EQ(failed.first().first().toString(), "无法打开：chart.png");
    runTask(opener->openMediaAsync("https://cdn.example/x.png"));
    EXPECT_EQ(failed.last().first().toString(), "无法打开：https://cdn.example/x.png");
}

} // namespace
