#pragma once

#include "platform/EdgeTTSSettings.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

// The online read-aloud service on 127.0.0.1: the synthesis socket at "<base>/edge/v1" and the voice list at
// "<base>/voices/list", on one port. It refuses (403, with its Date) an access code that does not fit its own
// clock, keeps every request it was sent, and streams the audio in frames as the real one does.
class FakeReadAloudService : public QObject {
public:
    static constexpr const char* kToken = "TESTTOKEN0123456789";
    static constexpr const char* kBrowserVersion = "130.0.2849.68";

    FakeReadAloudService();

    QString baseUrl() const;
    // Settings that lead the client here, with a short time limit.
    EdgeTTSSettings settings() const;

    struct Request {
        QString method;
        QUrl url;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QDateTime at;
        bool refused = false; // answered 403
    };
    struct Synthesis {
        Request handshake;
        QStringList messages; // the text messages it was sent
        QString ssml() const; // the markup of the "Path:ssml" message
    };
    QList<Synthesis> syntheses;  // every synthesis socket opened (not refused ones)
    QList<Request> upgrades;     // every socket handshake, refused or failed ones too
    QList<Request> httpRequests; // voice list and clock requests

    // Behaviour.
    qint64 clockOffsetMs = 0; // the service's clock against ours
    int failHandshakes = 0;   // the next n socket handshakes fail with 503
    int answerDelayMs = 0;    // before the audio of a synthesis is sent
    int framesPerAudio = 3;
    QSet<QString> knownVoices{QStringLiteral("zh-CN-YunyangNeural"), QStringLiteral("zh-CN-XiaoxiaoNeural"),
                              QStringLiteral("en-US-AriaNeural")};
    int voiceListStatus = 200;
    QByteArray voiceList;

    // The audio sent for a text: an ID3 tag and the text, so a test can tell whose audio played.
    static QByteArray audioFor(const QString& text);

private:
    void _accept();
    void _route(QTcpSocket* socket);
    void _answerHttp(QTcpSocket* socket, const Request& request);
    void _synthesize(QWebSocket* socket, int index, const QString& message);
    bool _accessCodeFits(const QUrl& url) const;
    QDateTime _now() const;

    QTcpServer _tcp;
    QWebSocketServer _ws;
};
