#include "app/Logging.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/AboutViewModel.h"
#include "ui/view_model/DiagnosticsViewModel.h"
#include "ui/view_model/Notices.h"

#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// One entry of a zip archive, read by the system's own unzip: the archive must open in a tool that is not ours.
QByteArray unzipped(const QString& archive, const QString& entry) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    return unzip.waitForFinished(10000) && unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

QByteArray allLogs(const QString& folder) {
    QByteArray all;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile log(file.filePath());
        if (log.open(QIODevice::ReadOnly))
            all += log.readAll();
    }
    return all;
}

class DiagnosticsTest : public ::testing::Test {
protected:
    TempStorage storage;
    QString logFolder = storage.file(QStringLiteral("logs"));
    FakeGateway gateway;
    GatewayRepository repo;
    ServerRepository servers{*storage};
    Notices notices;
    QList<QUrl> opened;
    AboutViewModel about{repo, std::make_unique<RecordingUrlOpener>(opened)};
    DiagnosticsViewModel diagnostics{about, servers, notices, std::make_unique<RecordingUrlOpener>(opened), logFolder,
                                     false};

    void SetUp() override { repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, 7)))); }

    GatewayConnectConfig configWith(const QString& token) {
        return GatewayConnectConfig::fromServer(
            ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = token});
    }
};

// With every logger at its most talkative (the frame trace included), a connect with a token, a connect the
// gateway refuses and a saved gateway with a token and a password leave none of them in the log file or the
// archive, which still holds the log and names the saved gateway.
TEST_F(DiagnosticsTest, NoTokenOrPasswordReachesTheLogFileOrTheArchive) {
    const QString token = QStringLiteral("9f2c4e7a1b3d5f6e8a0c2e4f6a8b0d1c3e5f7a9b1c3d5e7f");
    const QString wrongToken = QStringLiteral("wrong-token-4711");
    const QString savedToken = QStringLiteral("saved-token-0815");
    const QString password = QStringLiteral("Hunter2 Passw0rd!");
    // The console stays quiet; the file takes every message of every logger.
    Logging::configure(QStringLiteral("off"));
    Logging::writeTo(logFolder);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const auto restore = qScopeGuard([] {
        Logging::writeTo({});
        Logging::configure({});
    });

    runTask(repo.connect(configWith(token)));
    ASSERT_TRUE(repo.connected());
    EXPECT_EQ(about.gatewayVersion(), "test");
    runTask(repo.disconnect());
    gateway.connectFailure = Json{{"code", "INVALID_REQUEST"}, {"message", "unauthorized: gateway token mismatch"}};
    runTask(repo.connect(configWith(wrongToken)));
    EXPECT_FALSE(repo.connected());
    servers.addServer(ServerConfig{.id = "2", .name = "家里的网关", .host = "10.0.0.2", .port = 18789,
                                   .token = savedToken, .authMode = "password", .password = password});
    // Lines that nothing hid before they reached the log: a library's warning with a request header, a frame
    // quoted whole.
    const QString headerToken = QStringLiteral("hdr-Secret-77aa");
    const QString frameSecret = QStringLiteral("frame-secret-1234");
    qWarning().noquote() << "request failed; Authorization: Bearer" << headerToken;
    qWarning().noquote() << QStringLiteral(R"(unexpected frame {"auth":{"password":"%1"}})").arg(frameSecret);

    const QString archive = storage.file(QStringLiteral("diagnostics.zip"));
    ASSERT_TRUE(diagnostics.exportArchive(QUrl::fromLocalFile(archive)));
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray archiveBytes = archiveFile.readAll();
    const QByteArray log = allLogs(logFolder);
    const QByteArray archivedLog = unzipped(archive, QStringLiteral("logs/kelvardesk.log"));
    const QByteArray summary = unzipped(archive, QStringLiteral("diagnostics.json"));

    EXPECT_TRUE(log.contains("GatewaySession")) << "the log was written";
    EXPECT_EQ(archivedLog, log.left(archivedLog.size()));
    EXPECT_TRUE(summary.contains("家里的网关")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(R"("passwordSaved": true)")) << summary.toStdString();
    EXPECT_TRUE(log.contains("unexpected frame")) << "the quoted frame was written, its secret hidden";
    for (const QString& secret : {token, wrongToken, savedToken, password, headerToken, frameSecret})
        for (const QByteArray* written : {&log, &archiveBytes, &archivedLog, &summary})
            EXPECT_FALSE(written->contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(DiagnosticsTest, OpensTheLogFolderAndTheProjectPage) {
    diagnostics.openLogFolder();
    about.openHomepage();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(logFolder), about.homepage()}));
}

} // namespace
