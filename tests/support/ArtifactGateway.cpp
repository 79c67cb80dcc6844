/*
 * Builds a repository connected to a scripted fake gateway whose artifacts.download handler
 * answers from a map that inlineArtifact and linkedArtifact fill. The constructor installs the
 * handler, connects, and waits up to two seconds for the session key. Artifacts added later are
 * still found, because the handler looks up the id on each request.
 */
#include "support/ArtifactGateway.h"

#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "util/ArtifactReference.h"
#include "util/DeviceIdentity.h"

#include <QTest>

namespace {
Json summary(const std::string& id, const char* mode) {
    return Json{{"id", id}, {"type", "image"}, {"title", "chart"}, {"download", {{"mode", mode}}}};
}
} // namespace

ArtifactGateway::ArtifactGateway() {
    fake.methods["artifacts.download"] = [this](const Json& r) {
        // An unknown artifactId, or none at all, gets an INVALID_REQUEST error instead of a
        // result.
        const auto it = _answers.find(r["params"].value("artifactId", ""));
        return it == _answers.end() ? FakeGateway::error(r, "INVALID_REQUEST", "artifact not found")
                                    : FakeGateway::ok(r, it->second);
    };
    repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x09'))));
    runTask(repo.connect(GatewayConnectConfig::fromServer(
        ServerConfig{.id = "ws", .name = "ws", .host = "127.0.0.1", .port = fake.port(), .token = "secret-token"})));
    // The open session, which downloads name, is learnt just after the hello.
    (void)QTest::qWaitFor([this] { return repo.sessionKey().has_value(); }, 2000);
}

void ArtifactGateway::inlineArtifact(const std::string& id, const QByteArray& bytes) {
    // The bytes are sent base64-encoded; for example, "abc" becomes "YWJj".
    _answers[id] = {{"artifact", summary(id, "bytes")}, {"encoding", "base64"}, {"data", bytes.toBase64().toStdString()}};
}

void ArtifactGateway::linkedArtifact(const std::string& id, const std::string& url) {
    _answers[id] = {{"artifact", summary(id, "url")}, {"url", url}, {"expiresAt", "2026-12-16T18:00:00.000Z"}};
}

QUrl ArtifactGateway::reference(const QString& id) {
    return QUrl(artifactReference(id));
}
