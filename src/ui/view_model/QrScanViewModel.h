#pragma once

#include "data/model/GatewayPairingRequest.h"
#include "data/model/HelloOk.h"
#include "platform/QrCamera.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerViewModel.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QImage;

// The state behind the QR scan screen: a pairing setup code, read by the camera, from an image file or from
// the clipboard, is redeemed with a one-time bootstrap handshake; the operator device token the gateway hands
// out is checked with a second handshake and saved in a new device-token server, which becomes the selected
// one. One per screen (a QML type of "KelvarDesk.Services"); when the screen goes, a pairing on its way stops
// before it saves anything.
class QrScanViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServerViewModel* viewModel MEMBER _viewModel NOTIFY collaboratorsChanged)
    Q_PROPERTY(Router* router MEMBER _router NOTIFY collaboratorsChanged)
    Q_PROPERTY(Notices* notices MEMBER _notices NOTIFY collaboratorsChanged)
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY changed)
    // A code is being redeemed; further codes are ignored until it ends.
    Q_PROPERTY(bool handling READ handling NOTIFY changed)
    // The last code read had expired: the camera waits until the user asks to scan again.
    Q_PROPERTY(bool codeExpired READ codeExpired NOTIFY codeExpiredChanged)

public:
    // Where a gateway address leads as a saved server can hold it: a path cannot be kept.
    struct Endpoint {
        QString host;
        int port = 0;
        bool useTLS = false;
        bool pathDropped = false;
        bool operator==(const Endpoint&) const = default;
    };

    explicit QrScanViewModel(QObject* parent = nullptr);
    ~QrScanViewModel() override;

    void setCollaborators(ServerViewModel* viewModel, Router* router, Notices* notices);
    // The system's default camera unless one is given first. Tests give a camera of their own (or none) and a
    // shorter pause before scanning resumes after a failure.
    void setCamera(std::unique_ptr<QrCamera> camera);
    void setRescanDelay(std::chrono::milliseconds delay) { _rescanDelay = delay; }

    bool cameraAvailable() const { return _camera && _camera->available(); }
    bool handling() const { return _handling; }
    bool codeExpired() const { return _codeExpired; }

    // The screen's video output (a QVideoSink) shows the camera's picture.
    Q_INVOKABLE void setVideoSink(QObject* sink);
    Q_INVOKABLE void startScanning();
    // After an expired code: back to scanning.
    Q_INVOKABLE void scanAgain();

    // A code in a picture file or on the clipboard (a picture, or the code's text) goes the camera's way.
    QCoro::Task<void> scanImageFileAsync(QUrl file);
    QCoro::Task<void> scanClipboardAsync();
    Q_INVOKABLE void scanImageFile(const QUrl& file);
    Q_INVOKABLE void scanClipboard();

signals:
    void changed();
    void collaboratorsChanged();
    void codeExpiredChanged();

private:
    struct Bootstrap {
        HelloOk hello;
        QString url;
    };

    void _onDetect(const QStringList& texts);
    QCoro::Task<void> _scanImage(const QImage& image);
    QCoro::Task<void> _handlePayload(QString text);
    void _showInvalidQr();
    void _showExpired();
    void _setCodeExpired(bool expired);
    // Both throw a failed handshake's error; nothing when the screen went meanwhile.
    QCoro::Task<std::optional<Bootstrap>> _probeBootstrap(GatewayPairingRequest request);
    QCoro::Task<void> _completePairing(GatewayPairingRequest request);
    // True when the user, asked to approve this device on the gateway, wants the same code tried again.
    QCoro::Task<bool> _showHandshakeError(std::exception_ptr error);
    QCoro::Task<void> _failWith(QString text);
    void _resetForRescan();
    void _saveConfig(const ServerConfig& config);
    static std::optional<Json> _operatorTokenEntry(const Json& auth);
    static QStringList _scopesFromEntry(const Json& entry);
    static Endpoint _splitEndpoint(const QString& url);
    static QString _accessOf(const QStringList& scopes);
    void _setHandling(bool handling);

    ServerViewModel* _viewModel = nullptr;
    Router* _router = nullptr;
    Notices* _notices = nullptr;
    std::unique_ptr<QrCamera> _camera;
    bool _cameraChosen = false;
    std::chrono::milliseconds _rescanDelay = std::chrono::seconds(2);
    bool _handling = false;
    bool _codeExpired = false;
    std::optional<GatewayPairingRequest> _request;

    friend struct QrScanViewModelTestAccess;
};
