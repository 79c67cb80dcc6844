/*
 * Serves HTTP and WebSocket from one QTcpServer port. Each connection is held until its request
 * head has arrived and is then parsed: plain requests get an HTTP answer, and upgrade requests are
 * checked, then refused with 403 or 503 or handed to a QWebSocketServer that never listens itself.
 * Each synthesis socket is matched to its recorded handshake by ConnectionId and logs its text
 * messages. An ssml message is answered after answerDelayMs with turn.start, audio frames, a
 * metadata frame and turn.end. Access codes are computed with the client's own
 * EdgeTTSClient::secMsGec against this service's clock, shifted by clockOffsetMs.
 */
#include "support/FakeReadAloudService.h"

#include "platform/EdgeTTSClient.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
const QString kBasePath = QStringLiteral("/consumer/speech/synthesize/readaloud");

// The C locale keeps day and month names independent of the system locale, and the time is turned
// to UTC first.
QString httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

// A binary message is the header length in two bytes, high byte first, then the headers, then the
// payload: 52 header bytes give the bytes 0 and 52.
QByteArray frame(const QByteArray& headers, const QByteArray& payload) {
    QByteArray out;
    out.append(char((headers.size() >> 8) & 0xFF));
    out.append(char(headers.size() & 0xFF));
    return out + headers + payload;
}
} // namespace

FakeReadAloudService::FakeReadAloudService()
    : _ws(QStringLiteral("fake read-aloud"), QWebSocketServer::NonSecureMode) {
    connect(&_tcp, &QTcpServer::newConnection, this, &FakeReadAloudService::_accept);
    connect(&_ws, &QWebSocketServer::newConnection, this, [this] {
        // Each socket is owned by the service, so it is freed with the service if it never
        // disconnects.
        while (QWebSocket* socket = _ws.nextPendingConnection()) {
            socket->setParent(this);
            const QString id = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("ConnectionId"));
            int index = -1;
            // The loop does not stop at a match, so the newest synthesis with this ConnectionId
            // wins. With no match the index stays -1; messages are then not logged but still
            // answered.
            for (int i = 0; i < syntheses.size(); ++i)
                if (QUrlQuery(syntheses[i].handshake.url).queryItemValue(QStringLiteral("ConnectionId")) ==
                    id)
                    index = i;
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket, index](const QString& message) { _synthesize(socket, index, message); });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // No port is given, so the system picks a free one, which baseUrl reads back.
    _tcp.listen(QHostAddress::LocalHost);
    voiceList = R"json([
        {"Name": "Microsoft Server Speech Text to Speech Voice (zh-CN, XiaoxiaoNeural)",
         "ShortName": "zh-CN-XiaoxiaoNeural", "Gender": "Female", "Locale": "zh-CN",
         "FriendlyName": "Microsoft Xiaoxiao Online (Natural) - Chinese (Mainland)", "Status": "GA"},
        {"Name": "Microsoft Server Speech Text to Speech Voice (zh-CN, YunyangNeural)",
         "ShortName": "zh-CN-YunyangNeural", "Gender": "Male", "Locale": "zh-CN",
         "FriendlyName": "Microsoft Yunyang Online (Natural) - Chinese (Mainland)", "Status": "GA"},
        {"Name": "Microsoft Server Speech Text to Speech Voice (en-US, AriaNeural)",
         "ShortName": "en-US-AriaNeural", "Gender": "Female", "Locale": "en-US",
         "FriendlyName": "Microsoft Aria Online (Natural) - English (United States)", "Status": "GA"}
    ])json";
}

QString FakeReadAloudService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_tcp.serverPort()).arg(kBasePath);
}

EdgeTTSSettings FakeReadAloudService::settings() const {
    EdgeTTSSettings s;
    s.baseUrl = baseUrl();
    // The client gets the same token this service checks codes against, so its codes fit unless
    // the clocks differ.
    s.clientToken = QString::fromLatin1(kToken);
    s.browserVersion = QString::fromLatin1(kBrowserVersion);
    s.timeout = std::chrono::milliseconds(5000);
    return s;
}

QByteArray FakeReadAloudService::audioFor(const QString& text) {
    return QByteArray("ID3\x04") + text.toUtf8();
}

QString FakeReadAloudService::Synthesis::ssml() const {
    // The first message with an ssml path is used, and everything after its first blank line is
    // returned; with none, the result is empty.
    for (const QString& m : messages)
        if (m.contains(QLatin1String("Path:ssml\r\n")))
            return m.section(QStringLiteral("\r\n\r\n"), 1);
    return {};
}

QDateTime FakeReadAloudService::_now() const {
    return QDateTime::currentDateTimeUtc().addMSecs(clockOffsetMs);
}

bool FakeReadAloudService::_accessCodeFits(const QUrl& url) const {
    const QUrlQuery query(url);
    const QString given = query.queryItemValue(QStringLiteral("Sec-MS-GEC"));
    // The code changes every five minutes: the one before still counts, as a client may have made it just
    // then.
    return given == EdgeTTSClient::secMsGec(_now(), QString::fromLatin1(kToken)) ||
           given == EdgeTTSClient::secMsGec(_now().addSecs(-300), QString::fromLatin1(kToken));
}

void FakeReadAloudService::_accept() {
    // The TCP server does not take part in parenting here; each socket is freed only on
    // disconnect.
    while (QTcpSocket* socket = _tcp.nextPendingConnection()) {
        // Read nothing until the whole head is there: a socket handshake is handed on unread.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // peek leaves the bytes unread, so after routing the WebSocket server can still read
            // the handshake itself.
            if (socket->peek(65536).contains("\r\n\r\n"))
                _route(socket);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeReadAloudService::_route(QTcpSocket* socket) {
    // readyRead is cut first, so later data on this socket is not routed again.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    QByteArray head = socket->peek(65536);
    head.truncate(head.indexOf("\r\n\r\n"));
    QList<QByteArray> lines = head.split('\n');
    // Lines are split on newline and trimmed, which also removes each line's carriage return.
    const QList<QByteArray> first = lines.takeFirst().trimmed().split(' ');
    Request request{.method = QString::fromLatin1(first.value(0)),
                    .url = QUrl(baseUrl()).resolved(QUrl(QString::fromLatin1(first.value(1)))),
                    .at = QDateTime::currentDateTimeUtc()};
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Any request without an Upgrade value of websocket, compared in lower case, gets a plain HTTP
    // answer.
    if (request.headers.value("upgrade").toLower() != "websocket") {
        _answerHttp(socket, request);
        return;
    }
    request.refused = !_accessCodeFits(request.url);
    upgrades << request;
    // A bad code takes precedence and does not use up a planned failure: with failHandshakes at 1
    // and a bad code, the answer is 403 and the count stays 1.
    if (request.refused || failHandshakes > 0) {
        const QByteArray status = request.refused ? "403 Forbidden" : "503 Service Unavailable";
        if (!request.refused)
            --failHandshakes;
        // Pending bytes are drained before the answer, and the Date header lets a client learn the
        // service clock.
        socket->readAll();
        socket->write("HTTP/1.1 " + status + "\r\nDate: " + httpDate(_now()).toLatin1() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The synthesis is recorded before the handover, so the ConnectionId lookup in the
    // newConnection handler finds it.
    syntheses << Synthesis{.handshake = request};
    // This service's own slots are removed so its readyRead handling is gone before the WebSocket
    // server reads the socket.
    disconnect(socket, nullptr, this, nullptr);
    _ws.handleConnection(socket);
}

void FakeReadAloudService::_answerHttp(QTcpSocket* socket, const Request& request) {
    httpRequests << request;
    socket->readAll();
    QByteArray status = "200 OK";
    QByteArray body;
    // The code check comes first, so a bad code gets 403 even on an unknown path.
    if (!_accessCodeFits(request.url)) {
        status = "403 Forbidden";
    } else if (request.url.path() == kBasePath + QLatin1String("/voices/list")) {
        // A status other than 200 gets a "Failed" reason and an empty body.
        status = QByteArray::number(voiceListStatus) + (voiceListStatus == 200 ? " OK" : " Failed");
        body = voiceListStatus == 200 ? voiceList : QByteArray();
    } else {
        status = "404 Not Found";
    }
    // HEAD keeps the status but drops the body, so its Content-Length is 0.
    if (request.method == QLatin1String("HEAD"))
        body.clear();
    socket->write("HTTP/1.1 " + status + "\r\nDate: " + httpDate(_now()).toLatin1() +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void FakeReadAloudService::_synthesize(QWebSocket* socket, int index, const QString& message) {
    // Every text message is logged, but only an ssml one is answered; others, such as a
    // configuration message, end here.
    if (index >= 0)
        syntheses[index].messages << message;
    if (!message.contains(QLatin1String("Path:ssml\r\n")))
        return;
    static const QRegularExpression voiceName(QStringLiteral("<voice name='([^']*)'>"));
    static const QRegularExpression spoken(QStringLiteral("<prosody[^>]*>(.*)</prosody>"));
    const QString voice = voiceName.match(message).captured(1);
    const QString text = spoken.match(message).captured(1);
    const QByteArray end = "X-RequestId:x\r\nPath:turn.end\r\n\r\n{}";
    // The socket may be freed by disconnecting before the timer fires; the guard then turns null
    // and nothing is sent.
    QPointer<QWebSocket> guard(socket);
    // The timer is tied to this service, so it does not fire after the service is gone; a delay of
    // 0 answers on the next pass of the event loop.
    QTimer::singleShot(answerDelayMs, this, [this, guard, voice, text, end] {
        if (!guard)
            return;
        // An unknown voice: the turn ends without audio.
        if (!knownVoices.contains(voice)) {
            guard->sendTextMessage(QString::fromLatin1(end));
            return;
        }
        guard->sendTextMessage(QStringLiteral("X-RequestId:x\r\nPath:turn.start\r\n\r\n{}"));
        const QByteArray audio = audioFor(text);
        // The step is the audio size divided by framesPerAudio, rounded up and at least 1: "hi"
        // gives 6 bytes, and with 3 frames the step is 2, giving three 2-byte frames, while 7
        // bytes give frames of 3, 3 and 1.
        const int step = std::max<int>(1, int(audio.size() + framesPerAudio - 1) / framesPerAudio);
        for (int at = 0; at < audio.size(); at += step)
            guard->sendBinaryMessage(
                frame("X-RequestId:x\r\nContent-Type:audio/mpeg\r\nPath:audio\r\n", audio.mid(at, step)));
        // Metadata frames carry no audio.
        guard->sendBinaryMessage(frame("X-RequestId:x\r\nPath:audio.metadata\r\n", "{\"Metadata\":[]}"));
        guard->sendTextMessage(QString::fromLatin1(end));
    });
}
