#pragma once

#include "data/repository/GatewayRepository.h"
#include "support/FakeGateway.h"

#include <QUrl>
#include <map>
#include <string>

// A connected repository whose scripted gateway answers "artifacts.download" for the artifacts it is given:
// their bytes inline, or a short-lived address on the gateway's HTTP origin (a test's own server).
class ArtifactGateway {
public:
    ArtifactGateway();

    void inlineArtifact(const std::string& id, const QByteArray& bytes);
    void linkedArtifact(const std::string& id, const std::string& url);
    // The reference a message gives such an artifact by.
    static QUrl reference(const QString& id);

    FakeGateway fake;
    GatewayRepository repo;

private:
    std::map<std::string, Json> _answers;
};
