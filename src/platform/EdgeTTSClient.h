#pragma once

#include "platform/EdgeTTSSettings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

// A voice as the service lists it.
struct EdgeTTSVoice {
    QString name; // the full name
    QString shortName;
    QString gender;
    QString locale;
    QString friendlyName;
    QString status;
    bool operator==(const EdgeTTSVoice&) const = default;
};

// How the text is read, in the forms the service takes ("1.00", "+0Hz", "100").
struct EdgeTTSProsody {
    QString rate;
    QString pitch;
    QString volume;
};

struct EdgeTTSConfig {
    QString voice;
    QString outputFormat;
    QString language; // empty: the voice's own
    bool sentenceBoundary = false;
    bool wordBoundary = false;
};

// The online read-aloud service's client: one WebSocket exchange per synthesis, an HTTP request for the voice
// list. Failures are EdgeTTSError with a code ("invalid_voice", "invalid_voice_locale", "network", "timeout",
// "forbidden", "http_<status>", "bad_voice_list").
class EdgeTTSClient : public QObject {
    Q_OBJECT

public:
    EdgeTTSClient(EdgeTTSSettings settings, const QString& voice, const QString& language,
                  QObject* parent = nullptr);

    void configure(const EdgeTTSConfig& config) { _config = config; }
    const EdgeTTSConfig& config() const { return _config; }

    // The audio of the text, read with the configured voice.
    QCoro::Task<QByteArray> synthesizeAsync(QString text, EdgeTTSProsody prosody);
    QCoro::Task<QList<EdgeTTSVoice>> listVoicesAsync();

    // The access code the service wants beside the client token: SHA-256 (upper-case hex) of the Windows file
    // time of the moment, rounded down to five minutes, followed by the token.
    static QString secMsGec(const QDateTime& now, const QString& clientToken);
    // The synthesis request's markup, the text escaped.
    static QString ssml(const EdgeTTSConfig& config, const QString& text, const EdgeTTSProsody& prosody);

private:
    QCoro::Task<QByteArray> _synthesizeOnce(const QString& text, const EdgeTTSProsody& prosody);
    QCoro::Task<QList<EdgeTTSVoice>> _listVoicesOnce();
    // Takes the service's clock from a response's Date header: the access code is refused when the clocks
    // differ.
    bool _correctClock(const QByteArray& dateHeader);
    QCoro::Task<bool> _correctClockFromService();
    QUrl _url(const QString& path, bool socket) const;
    QDateTime _serviceNow() const;
    QString _userAgent() const;

    EdgeTTSSettings _settings;
    EdgeTTSConfig _config;
    qint64 _clockSkewMs = 0;
    QNetworkAccessManager _network;
};
