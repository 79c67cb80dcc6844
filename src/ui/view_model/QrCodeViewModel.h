#pragma once

#include "data/model/OpenClawDevicePairSetupCodeResponse.h"
#include "data/model/OpenClawPairSetupAccess.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/Notices.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class UrlOpener;

// The state behind the pairing QR code screen: the chosen access level, the setup code the connected gateway
// made for it, and its remaining validity. One per screen (a QML type of "KelvarDesk.Services"). Every
// request carries a number; an answer whose number is no longer the newest one is dropped, so switching the
// access level or leaving the screen while a code is on its way leaves the screen as the user left it.
class QrCodeViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ConnViewModel* connViewModel MEMBER _connViewModel NOTIFY collaboratorsChanged)
    Q_PROPERTY(Notices* notices MEMBER _notices NOTIFY collaboratorsChanged)

    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    // 0 for full access, 1 for limited access.
    Q_PROPERTY(int access READ accessIndex NOTIFY changed)
    Q_PROPERTY(CodeArea codeArea READ codeArea NOTIFY changed)
    // The message block of the code area: its title and its text.
    Q_PROPERTY(QString codeTitle READ codeTitle NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    // The gateway's PNG data URL, when the code area shows the image.
    Q_PROPERTY(QString qrImageUrl READ qrImageUrl NOTIFY changed)
    // "有效期剩余 …" while a code is valid and has an expiry; empty otherwise.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(QString downloadUrl READ downloadUrl CONSTANT)

public:
    enum Phase { Selection, Loading, Ready, Failed };
    Q_ENUM(Phase)
    enum CodeArea { NoCodeArea, Progress, MessageBlock, QrImage };
    Q_ENUM(CodeArea)

    // Overrides the download page of the companion app, for tests and hosted copies.
    static constexpr const char* kDownloadUrlVariable = "KELVARDESK_APP_DOWNLOAD_URL";
    static constexpr const char* kDefaultDownloadUrl = "https://kelvardesk.app/download";

    explicit QrCodeViewModel(QObject* parent = nullptr);
    ~QrCodeViewModel() override;

    void setCollaborators(ConnViewModel* connViewModel, Notices* notices);
    // Tests set the wall clock (milliseconds since the epoch), the countdown's interval and the URL opener.
    void setClock(std::function<qint64()> now);
    void setTickInterval(std::chrono::milliseconds interval);
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);

    Phase phase() const { return _phase; }
    OpenClawPairSetupAccess access() const { return _access; }
    int accessIndex() const { return static_cast<int>(_access); }
    CodeArea codeArea() const;
    QString codeTitle() const;
    QString codeText() const;
    QString qrImageUrl() const;
    QString remainingText() const;
    QString downloadUrl() const { return _downloadUrl; }
    bool ticking() const { return _refreshTimer.isActive(); }

    QCoro::Task<void> createSetupCodeAsync();
    Q_INVOKABLE void createSetupCode();
    Q_INVOKABLE void selectAccess(int access);
    Q_INVOKABLE void openDownloadPage();

signals:
    void changed();
    void collaboratorsChanged();

private:
    void _syncTick();
    bool _expired() const;
    // The message block's title and text; none when the code area shows no message.
    std::optional<std::pair<QString, QString>> _messageBlock() const;
    static QString _describeError(const std::exception_ptr& error);
    static QString _formatRemaining(qint64 milliseconds);
    // Whether the data URL holds a PNG image that can be shown.
    static bool _decodeQrPng(const QString& dataUrl);

    ConnViewModel* _connViewModel = nullptr;
    Notices* _notices = nullptr;
    std::unique_ptr<UrlOpener> _opener;
    std::function<qint64()> _clock;
    QString _downloadUrl;

    Phase _phase = Selection;
    OpenClawPairSetupAccess _access = OpenClawPairSetupAccess::full;
    std::optional<OpenClawDevicePairSetupCodeResponse> _response;
    bool _qrDecodable = false;
    std::optional<QString> _errorText;
    int _requestNumber = 0;
    QTimer _refreshTimer;
    qint64 _now = 0;

    friend struct QrCodeViewModelTestAccess;
};
