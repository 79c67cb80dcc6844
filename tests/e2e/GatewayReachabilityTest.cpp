#include "support/E2eGateway.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

constexpr int waitMs = 15'000;

// What a plain client sees of the real gateway before it says anything: readiness over HTTP and the challenge
// the gateway sends first on every WebSocket.
class GatewayReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString(); }

    int readyStatus() {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(gateway.httpUrl(QStringLiteral("/readyz")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(waitMs))
            return 0;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // Opens a connection and returns the nonce of the challenge the gateway sends first; empty, with the test
    // failed, when the first frame is anything else. QWebSocket sends no Origin header unless given one, as a
    // desktop client should: the gateway holds browsers to its allowed origins.
    QString challengeNonce() {
        QWebSocket socket;
        QSignalSpy received(&socket, &QWebSocket::textMessageReceived);
        socket.open(gateway.url());
        if (!received.wait(waitMs)) {
            ADD_FAILURE() << "no frame from " << gateway.url().toString().toStdString() << ": "
                          << socket.errorString().toStdString();
            return {};
        }
        const QString text = received.first().first().toString();
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QJsonValue nonce = frame.value("payload").toObject().value("nonce");
        const bool isChallenge = frame.value("type") == "event" &&
                                 frame.value("event") == "connect.challenge" && nonce.isString() &&
                                 !nonce.toString().isEmpty();
        EXPECT_TRUE(isChallenge) << "first frame: " << text.toStdString();
        return isChallenge ? nonce.toString() : QString();
    }

    E2eGateway gateway;
};

TEST_F(GatewayReachabilityTest, ReportsReadyOverHttp) {
    EXPECT_EQ(readyStatus(), 200);
}

TEST_F(GatewayReachabilityTest, ChallengesEachConnectionWithAFreshNonce) {
    const QString first = challengeNonce();
    const QString second = challengeNonce();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first.toStdString(), second.toStdString());
}

// Reconnect tests rely on this: the same address answers again once the gateway is back.
TEST_F(GatewayReachabilityTest, ComesBackOnTheSameAddressAfterRestart) {
    const QUrl before = gateway.url();
    ASSERT_TRUE(gateway.restart());
    EXPECT_EQ(gateway.url(), before);
    EXPECT_EQ(readyStatus(), 200);
    EXPECT_FALSE(challengeNonce().isEmpty());
}

} // namespace
