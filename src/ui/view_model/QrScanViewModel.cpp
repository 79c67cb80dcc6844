/*
 * Turns a pairing code into a saved and selected server; the code can come from the camera, an
 * image file or the clipboard. Every source ends in _handlePayload, which sets _handling so that
 * further scans are ignored, parses the code, and loops on _completePairing. _completePairing
 * makes a node bootstrap probe over the candidate URLs, takes the operator device token from the
 * hello's auth, verifies that token with an operator probe, saves the server and goes to the chat
 * page. On failure, _showHandshakeError either opens the gateway pairing page and retries when it
 * closes with true, or shows a notice and re-arms scanning after _rescanDelay. The camera is
 * created on first use and stopped while a code is being handled.
 */
#include "ui/view_model/QrScanViewModel.h"

#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "data/service/GatewayErrors.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"
#include "util/QrCodeReader.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPointer>
#include <QVideoSink>

Q_LOGGING_CATEGORY(lcQrScan, "QrScanScreen")

namespace {
const QString kUnavailable = QStringLiteral("UNAVAILABLE");

// What a probe reports for a failure that is no answer of the gateway (no connection, a broken handshake).
bool isProbeFailure(const GatewayResponseError& error) {
    // The code is compared case-insensitively with UNAVAILABLE.
    return error.connectionCause.has_value() || error.code.toUpper() == kUnavailable;
}

// The picture on the clipboard. A program that copies a picture may offer it only as encoded bytes
// ("image/png" and the like), which QMimeData::hasImage does not count as a picture.
QImage clipboardImage(const QMimeData& data) {
    if (data.hasImage())
        if (QImage image = qvariant_cast<QImage>(data.imageData()); !image.isNull())
            return image;
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")))
            if (QImage image = QImage::fromData(data.data(format)); !image.isNull())
                return image;
    return {};
}
} // namespace

QrScanViewModel::QrScanViewModel(QObject* parent) : QObject(parent) {}

// Leaving the screen releases the camera.
QrScanViewModel::~QrScanViewModel() {
    if (_camera)
        _camera->stop();
}

void QrScanViewModel::setCollaborators(ServerViewModel* viewModel, Router* router, Notices* notices) {
    _viewModel = viewModel;
    _router = router;
    _notices = notices;
    emit collaboratorsChanged();
}

void QrScanViewModel::setCamera(std::unique_ptr<QrCamera> camera) {
    // The previous camera is stopped before it is replaced. _cameraChosen is set even for a null
    // camera, so a later setVideoSink will not create the default one.
    if (_camera)
        _camera->stop();
    _camera = std::move(camera);
    _cameraChosen = true;
    if (_camera)
        connect(_camera.get(), &QrCamera::detected, this, &QrScanViewModel::_onDetect);
    emit changed();
}

void QrScanViewModel::setVideoSink(QObject* sink) {
    // The system's camera is looked for only when a screen shows it.
    if (!_cameraChosen)
        setCamera(QrCamera::createDefault());
    if (_camera)
        _camera->setVideoSink(qobject_cast<QVideoSink*>(sink));
}

void QrScanViewModel::startScanning() {
    if (_camera && !_handling)
        _camera->start();
}

void QrScanViewModel::_setHandling(bool handling) {
    if (_handling == handling)
        return;
    _handling = handling;
    emit changed();
}

void QrScanViewModel::_onDetect(const QStringList& texts) {
    // Detections while a code is being handled are ignored; only the first non-empty text is used.
    if (_handling)
        return;
    for (const QString& text : texts)
        if (!text.isEmpty()) {
            runDetached(_handlePayload(text), lcQrScan(), "Pairing from a scanned code");
            return;
        }
}

QCoro::Task<void> QrScanViewModel::scanImageFileAsync(QUrl file) {
    if (_handling)
        co_return;
    // A local file is read from its path, and any other URL from its string form.
    const QImage image(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (image.isNull()) {
        if (_notices)
            _notices->showError(tr("无法读取图片：") + file.fileName());
        co_return;
    }
    co_await _scanImage(image);
}

QCoro::Task<void> QrScanViewModel::scanClipboardAsync() {
    if (_handling)
        co_return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A picture on the clipboard is preferred over text; the text is trimmed before use.
    if (const QImage image = data ? clipboardImage(*data) : QImage(); !image.isNull()) {
        co_await _scanImage(image);
        co_return;
    }
    const QString text = data && data->hasText() ? data->text().trimmed() : QString();
    if (text.isEmpty()) {
        if (_notices)
            _notices->showError(tr("剪贴板中没有配对码"));
        co_return;
    }
    co_await _handlePayload(text);
}

void QrScanViewModel::scanImageFile(const QUrl& file) {
    runDetached(scanImageFileAsync(file), lcQrScan(), "Pairing from an image file");
}

void QrScanViewModel::scanClipboard() {
    runDetached(scanClipboardAsync(), lcQrScan(), "Pairing from the clipboard");
}

QCoro::Task<void> QrScanViewModel::_scanImage(const QImage& image) {
    const QStringList texts = readQrCodes(image);
    // The first non-empty decoded text is used, even when the image holds several codes.
    const auto first =
        std::find_if(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); });
    if (first == texts.end()) {
        if (_notices)
            _notices->showError(tr("图片中未识别到二维码"));
        co_return;
    }
    co_await _handlePayload(*first);
}

QCoro::Task<void> QrScanViewModel::_handlePayload(QString text) {
    // Without a ServerViewModel nothing happens, and _handling stays clear.
    if (!_viewModel)
        co_return;
    _setHandling(true);
    QPointer<QrScanViewModel> self(this);
    _request = GatewayPairingRequest::fromSetupCode(text);
    if (!_request) {
        // An expired code and an unreadable one each clear _handling, but only an expired one
        // stops the camera.
        if (GatewayPairingRequest::isExpiredSetupCode(text))
            _showExpired();
        else
            _showInvalidQr();
        co_return;
    }
    _setCodeExpired(false);
    // The camera is stopped so that the same code cannot start a second pairing.
    if (_camera)
        _camera->stop();
    // Once the gateway's owner has approved this device, "重试连接" redeems the same code again.
    while (true) {
        std::exception_ptr failure;
        try {
            co_await _completePairing(*_request);
        } catch (...) {
            failure = std::current_exception();
        }
        // On success, or once the screen is gone, the loop ends; after success _handling stays
        // set.
        if (!failure || !self)
            co_return;
        // A retry redeems the same parsed request again.
        const bool retry = co_await _showHandshakeError(failure);
        if (!retry)
            co_return;
    }
}

void QrScanViewModel::_showInvalidQr() {
    if (_notices)
        _notices->showError(tr("无效的配对码，未识别到网关配置"));
    _setHandling(false);
}

// The camera would keep finding the same picture: it waits until the user asks to scan again.
void QrScanViewModel::_showExpired() {
    // The camera is stopped and the expired state is raised, so the screen can offer scanAgain.
    if (_camera)
        _camera->stop();
    _setCodeExpired(true);
    _setHandling(false);
}

void QrScanViewModel::_setCodeExpired(bool expired) {
    if (_codeExpired == expired)
        return;
    _codeExpired = expired;
    emit codeExpiredChanged();
}

void QrScanViewModel::scanAgain() {
    _setCodeExpired(false);
    startScanning();
}

QCoro::Task<std::optional<QrScanViewModel::Bootstrap>>
QrScanViewModel::_probeBootstrap(GatewayPairingRequest request) {
    QPointer<QrScanViewModel> self(this);
    std::optional<GatewayResponseError> lastError;
    // Candidate URLs are tried in order. Only an UNAVAILABLE error moves on to the next one;
    // success or any other error ends the loop.
    for (const QString& url : request.candidateUrls()) {
        const GatewayConnectConfig config{
            .url = url,
            .token = request.token,
            .password = request.password,
            .bootstrapToken = request.bootstrapToken,
            .tlsFingerprint = request.tlsFingerprint,
            .clientId = QStringLiteral("node-host"),
            .clientMode = QStringLiteral("node"),
            .role = QStringLiteral("node"),
        };
        const GatewayOperationResult<HelloOk> result = co_await _viewModel->probeGateway(config);
        // If the screen is gone, nothing is returned, and _completePairing ends silently.
        if (!self)
            co_return std::nullopt;
        if (result.ok) {
            if (url != request.wsUrl())
                qCInfo(lcQrScan) << "gateway bootstrap fell back to an advertised route";
            co_return Bootstrap{*result.value, url};
        }
        lastError = result.error;
        if (!lastError || lastError->code.toUpper() != kUnavailable)
            break;
    }
    // The last error is rethrown. With no candidate URLs at all, a generic connection error is
    // thrown instead.
    if (lastError)
        throw *lastError;
    throw std::runtime_error(tr("无法连接到网关").toStdString());
}

QCoro::Task<void> QrScanViewModel::_completePairing(GatewayPairingRequest request) {
    QPointer<QrScanViewModel> self(this);
    const std::optional<Bootstrap> bootstrap = co_await _probeBootstrap(request);
    if (!bootstrap || !self)
        co_return;
    qCInfo(lcQrScan) << "gateway bootstrap handshake completed";
    const Json& auth = bootstrap->hello.auth;
    // An auth that is not an object is read as empty, so it yields no operator entry.
    const std::optional<Json> entry = _operatorTokenEntry(auth.is_object() ? auth : Json::object());
    if (!entry) {
        // A code without an operator entry belongs to a node host; the user is told, and scanning
        // resumes after the delay.
        co_await _failWith(
            tr("这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair "
                           "命令，本应用不能作为节点接入。"));
        co_return;
    }
    const auto token = entry->find("deviceToken");
    // Only a non-empty string token, after trimming, is accepted.
    const QString deviceToken = token != entry->end() && token->is_string()
                                    ? toQString(token->get<std::string>()).trimmed()
                                    : QString();
    if (deviceToken.isEmpty()) {
        co_await _failWith(tr("网关未返回 operator 设备授权令牌，无法建立聊天会话。"));
        co_return;
    }
    const QStringList scopes = _scopesFromEntry(*entry);
    // The token is checked against the same route, as an operator with the granted scopes, before
    // anything is saved.
    const GatewayConnectConfig verification{
        .url = bootstrap->url,
        .token = deviceToken,
        .tlsFingerprint = request.tlsFingerprint,
        .clientMode = QStringLiteral("ui"),
        .role = QStringLiteral("operator"),
        .scopes = scopes,
    };
    const GatewayOperationResult<HelloOk> verified = co_await _viewModel->probeGateway(verification);
    if (!self)
        co_return;
    // A failed verification is thrown to the retry loop in _handlePayload.
    if (!verified.ok)
        throw *verified.error;
    const Endpoint endpoint = _splitEndpoint(bootstrap->url);
    if (endpoint.pathDropped)
        qCWarning(lcQrScan) << "gateway route carries a base path; ServerConfig cannot store it";
    const ServerConfig config{
        .id = QString::number(QDateTime::currentMSecsSinceEpoch()),
        .name = endpoint.host + QLatin1Char(':') + QString::number(endpoint.port),
        .host = endpoint.host,
        .port = endpoint.port,
        .token = deviceToken,
        .useTLS = endpoint.useTLS,
        .isDefault = false,
        .lastConnected = std::nullopt,
        .authMode = QStringLiteral("device-token"),
        .password = QString(),
        .operatorScopes = scopes,
        .tlsFingerprint = request.tlsFingerprint.value_or(QString()),
    };
    _saveConfig(config);
    if (_notices)
        _notices->showSuccess(tr("配对成功（%1）").arg(_accessOf(scopes)));
    if (_router)
        _router->go(QStringLiteral("/index"));
}

void QrScanViewModel::_saveConfig(const ServerConfig& config) {
    // The server is added first and then selected, so the selection refers to a stored server.
    _viewModel->addServer(config);
    _viewModel->selectServer(config);
}

QCoro::Task<bool> QrScanViewModel::_showHandshakeError(std::exception_ptr error) {
    QPointer<QrScanViewModel> self(this);
    std::optional<QString> pairingRequestId;
    QString notice;
    try {
        std::rethrow_exception(error);
    } catch (const GatewayResponseError& e) {
        // Probe failures get a failure prefix. deviceNotPaired leads to the pairing page, with an
        // empty id when the details have none. Any other gateway error shows its own message.
        if (isProbeFailure(e))
            notice = tr("配对失败：") + e.message;
        else if (gatewayErrorCodeFromRaw(e.code) == GatewayErrorCode::deviceNotPaired)
            pairingRequestId = GatewayErrorDetails::fromJson(e.details).requestId.value_or(QString());
        else
            notice = e.message;
    } catch (...) {
        notice = tr("配对失败：") + exceptionText(error, tr("未知错误"));
    }
    if (pairingRequestId && _router) {
        const QString location = QStringLiteral("/gateway_pairing");
        const QVariant requestId(*pairingRequestId);
        const QVariant closed = co_await _router->pushForResult(location, requestId);
        // Only a page that closes with true leads to a retry; any other result falls through to
        // rescanning.
        if (self && closed.toBool())
            co_return true;
    } else if (_notices) {
        _notices->showError(notice);
    }
    if (!self)
        co_return false;
    // After _rescanDelay, _handling clears and the camera restarts, unless the screen is gone by
    // then.
    co_await QCoro::sleepFor(_rescanDelay);
    if (self)
        _resetForRescan();
    co_return false;
}

QCoro::Task<void> QrScanViewModel::_failWith(QString text) {
    QPointer<QrScanViewModel> self(this);
    if (_notices)
        _notices->showError(text);
    co_await QCoro::sleepFor(_rescanDelay);
    if (self)
        _resetForRescan();
}

void QrScanViewModel::_resetForRescan() {
    _setHandling(false);
    if (_camera)
        _camera->start();
}

// The first object entry whose role is "operator" is returned; a role that is not a string is
// compared by its JSON text.
std::optional<Json> QrScanViewModel::_operatorTokenEntry(const Json& auth) {
    const auto tokens = auth.find("deviceTokens");
    if (tokens == auth.end() || !tokens->is_array())
        return std::nullopt;
    for (const Json& entry : *tokens) {
        if (!entry.is_object())
            continue;
        const auto role = entry.find("role");
        if (role == entry.end())
            continue;
        const QString roleText =
            role->is_string() ? toQString(role->get<std::string>()) : toQString(role->dump());
        if (roleText == QLatin1String("operator"))
            return entry;
    }
    return std::nullopt;
}

QStringList QrScanViewModel::_scopesFromEntry(const Json& entry) {
    // Only trimmed, non-empty string scopes are kept; if none remain, the list becomes just
    // operator.read.
    QStringList scopes;
    const auto list = entry.find("scopes");
    if (list != entry.end() && list->is_array())
        for (const Json& scope : *list)
            if (scope.is_string())
                if (const QString s = toQString(scope.get<std::string>()).trimmed(); !s.isEmpty())
                    scopes << s;
    if (scopes.isEmpty())
        scopes << QStringLiteral("operator.read");
    return scopes;
}

QrScanViewModel::Endpoint QrScanViewModel::_splitEndpoint(const QString& url) {
    const QUrl parsed(url);
    // A wss scheme, in any case, means TLS. Without an explicit port, 443 is used for TLS and
    // 18789 otherwise.
    const bool secure = parsed.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0;
    const QString path = parsed.path();
    return Endpoint{
        .host = parsed.host(),
        .port = parsed.port(secure ? 443 : 18789),
        .useTLS = secure,
        .pathDropped = !path.isEmpty() && path != QLatin1String("/"),
    };
}

QString QrScanViewModel::_accessOf(const QStringList& scopes) {
    // Holding operator.admin gives the full-access label; any other set of scopes gives the
    // limited label.
    return scopes.contains(QStringLiteral("operator.admin")) ? tr("完整访问")
                                                             : tr("受限访问");
}
