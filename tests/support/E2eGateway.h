#pragma once

#include "data/model/ServerConfig.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

// The real OpenClaw gateway that tests/e2e/gateway-harness.sh runs on loopback for the end-to-end tests.
// CTest names the harness's run folder in KELVARDESK_E2E_DIR; the env file there gives the address, the token
// and the harness itself, which approves devices and restarts the gateway.
class E2eGateway {
public:
    // Reads the env file the harness wrote; isReady() is false, and error() says why, when there is none.
    E2eGateway();

    bool isReady() const { return _error.isEmpty(); }
    QString error() const { return _error; }

    QUrl url() const;                        // ws://127.0.0.1:port
    QUrl httpUrl(const QString& path) const; // http://127.0.0.1:port + path
    QString token() const { return value("KELVARDESK_E2E_TOKEN"); }
    QString modelReply() const { return value("KELVARDESK_E2E_REPLY"); } // what the fake model always answers
    // The gateway as a user would save it: token mode, with the harness's token.
    ServerConfig server() const;
    // The model named by each chat completion the fake model server has answered, oldest first.
    QStringList modelsAsked() const;
    // Where pictures of a run may be left for a person to look at: screenshots/ in the run folder.
    QString screenshotDir() const;

    // Both run the harness while the event loop goes on, so that sessions see the gateway go and come back.
    // Approves a pending device pairing request, as the gateway's owner would from its command line.
    bool approve(const QString& requestId);
    // Ends the gateway and starts it again on the same port and state; true once it is ready again.
    bool restart();

private:
    QString value(const char* key) const { return _values.value(QLatin1String(key)); }
    void load();
    bool runHarness(const QStringList& arguments, int timeoutMs);

    QString _dir;
    QHash<QString, QString> _values;
    QString _error;
};
