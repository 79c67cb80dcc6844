/*
 * Runs the pairing-code screen through Selection, Loading and Ready or Failed.
 * createSetupCodeAsync asks ConnViewModel for a code at the chosen access level, and keeps the
 * answer only if its request number is still the newest. The code area, title, text, image URL and
 * countdown are computed on each read from the phase, the response and _now, and all notify
 * through the single changed signal. While a code with an expiry is still valid, the refresh timer
 * updates _now every tick and emits changed; _syncTick starts or stops that timer after each state
 * change.
 */
#include "ui/view_model/QrCodeViewModel.h"

#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "data/service/GatewayErrors.h"
#include "platform/UrlOpener.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"

#include <QDateTime>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcQrCode, "QrCodeScreen")

namespace {
const QLatin1String kPngDataUrlPrefix("data:image/png;base64,");
} // namespace

QrCodeViewModel::QrCodeViewModel(QObject* parent)
    : QObject(parent), _opener(UrlOpener::createDefault()),
      _clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      _downloadUrl(qEnvironmentVariableIsEmpty(kDownloadUrlVariable)
                       ? QString::fromLatin1(kDefaultDownloadUrl)
                       : qEnvironmentVariable(kDownloadUrlVariable)) {
    _now = _clock();
    _refreshTimer.setInterval(std::chrono::seconds(1));
    connect(&_refreshTimer, &QTimer::timeout, this, [this] {
        _now = _clock();
        emit changed();
        // The tick that reaches the expiry shows the expired message and stops the timer.
        _syncTick();
    });
}

// Leaving the screen drops an answer still on its way.
QrCodeViewModel::~QrCodeViewModel() = default;

void QrCodeViewModel::setCollaborators(ConnViewModel* connViewModel, Notices* notices) {
    _connViewModel = connViewModel;
    _notices = notices;
    emit collaboratorsChanged();
}

void QrCodeViewModel::setClock(std::function<qint64()> now) {
    _clock = std::move(now);
    _now = _clock();
}

void QrCodeViewModel::setTickInterval(std::chrono::milliseconds interval) {
    _refreshTimer.setInterval(interval);
}

void QrCodeViewModel::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    _opener = std::move(opener);
}

QCoro::Task<void> QrCodeViewModel::createSetupCodeAsync() {
    // Without a connection view model there is no one to ask, so the phase stays as it is.
    if (!_connViewModel)
        co_return;
    // The number is taken before the await, so any later request or selectAccess makes this answer
    // stale.
    const int request = ++_requestNumber;
    _phase = Loading;
    _errorText.reset();
    emit changed();
    // The screen may be destroyed during the await; the QPointer becomes null, and nothing is
    // touched afterwards.
    QPointer<QrCodeViewModel> self(this);
    std::optional<OpenClawDevicePairSetupCodeResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await _connViewModel->devicePairSetupCode(_access);
    } catch (...) {
        failure = std::current_exception();
    }
    // Request 3 is in flight when selectAccess bumps the number to 4, so the answer to request 3
    // is dropped.
    if (!self || request != _requestNumber)
        co_return;
    if (failure) {
        qCWarning(lcQrCode) << "Creating a setup code failed:" << exceptionText(failure, {});
        _response.reset();
        _phase = Failed;
        _errorText = _describeError(failure);
    } else {
        _response = response;
        // Whether the PNG decodes is worked out once on arrival rather than on each property read.
        _qrDecodable = _response->qrDataUrl && _decodeQrPng(*_response->qrDataUrl);
        _phase = Ready;
        // Taking a fresh _now makes the countdown start from the moment the answer arrived.
        _now = _clock();
    }
    emit changed();
    _syncTick();
}

void QrCodeViewModel::createSetupCode() {
    runDetached(createSetupCodeAsync(), lcQrCode(), "Create setup code");
}

void QrCodeViewModel::selectAccess(int access) {
    const auto chosen = static_cast<OpenClawPairSetupAccess>(access);
    // The same access level, or any value other than full or limited, changes nothing.
    if (chosen == _access ||
        (chosen != OpenClawPairSetupAccess::full && chosen != OpenClawPairSetupAccess::limited))
        return;
    // Bumping the number turns any answer still on its way into a stale one.
    ++_requestNumber;
    _access = chosen;
    _response.reset();
    _errorText.reset();
    _phase = Selection;
    emit changed();
    _syncTick();
}

void QrCodeViewModel::openDownloadPage() {
    const QUrl url(_downloadUrl);
    QString notice;
    try {
        // A false return and a thrown exception each become an error notice; the notice is shown
        // only if Notices is set.
        if (!_opener->openUrl(url))
            notice = tr("无法打开：") + _downloadUrl;
    } catch (const std::exception& e) {
        notice = tr("打开失败：") + QString::fromUtf8(e.what());
    }
    if (!notice.isEmpty() && _notices)
        _notices->showError(notice);
}

void QrCodeViewModel::_syncTick() {
    // The timer runs only in Ready, with a response that has an expiry still in the future.
    const bool counting =
        _phase == Ready && _response && _response->expiresAtMs && _now < *_response->expiresAtMs;
    if (!counting)
        _refreshTimer.stop();
    else if (!_refreshTimer.isActive())
        _refreshTimer.start();
}

bool QrCodeViewModel::_expired() const {
    return _response && _response->expiresAtMs && _now >= *_response->expiresAtMs;
}

std::optional<std::pair<QString, QString>> QrCodeViewModel::_messageBlock() const {
    // The checks go in order: failure, a missing response, expiry, a missing image, and an image
    // that will not decode. The first one that matches decides the message.
    if (_phase == Failed)
        return std::pair{tr("创建失败"), _errorText.value_or(tr("未知错误"))};
    if (_phase != Ready)
        return std::nullopt;
    if (!_response)
        return std::pair{tr("创建失败"), tr("网关未返回配对码")};
    if (_expired())
        return std::pair{tr("配对码已过期"), tr("请点击下方「刷新配对码」重新生成")};
    if (!_response->qrDataUrl || _response->qrDataUrl->isEmpty())
        return std::pair{tr("网关未返回配对码"), tr("请改用配对码文本导入")};
    // A code the gateway rendered as something other than a PNG cannot be shown, but the screen goes on.
    if (!_qrDecodable)
        return std::pair{tr("无效的配对码格式"),
                         tr("请点击下方「刷新配对码」重新生成")};
    return std::nullopt;
}

QrCodeViewModel::CodeArea QrCodeViewModel::codeArea() const {
    switch (_phase) {
    case Selection:
        return NoCodeArea;
    case Loading:
        return Progress;
    case Ready:
    case Failed:
        break;
    }
    // In Ready or Failed, a message block wins over the image.
    return _messageBlock() ? MessageBlock : QrImage;
}

QString QrCodeViewModel::codeTitle() const {
    const auto block = _messageBlock();
    return block ? block->first : QString();
}

QString QrCodeViewModel::codeText() const {
    const auto block = _messageBlock();
    return block ? block->second : QString();
}

QString QrCodeViewModel::qrImageUrl() const {
    // The dereference holds because QrImage is returned only in Ready, with a response whose
    // qrDataUrl is present and non-empty.
    return codeArea() == QrImage ? *_response->qrDataUrl : QString();
}

QString QrCodeViewModel::remainingText() const {
    if (_phase != Ready || !_response || !_response->expiresAtMs || _now >= *_response->expiresAtMs)
        return {};
    return tr("有效期剩余 ") + _formatRemaining(*_response->expiresAtMs - _now);
}

QString QrCodeViewModel::_describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GatewayResponseError& e) {
        // A missing-scope detail takes precedence over the error code; a scope-mismatch code
        // without that detail gets the fixed text.
        const auto missing = GatewayErrorDetails::fromJson(e.details).missingScopeDetails();
        if (missing)
            return tr("当前连接权限不足：生成配对码需要 ") +
                   missing->requiredScopes.join(tr("、")) + tr("（缺少 ") +
                   missing->missingScope +
                   tr("）。请改用具备完整访问的服务器配置重新连接后再试。");
        if (gatewayErrorCodeFromRaw(e.code) == GatewayErrorCode::authScopeMismatch)
            return tr("当前连接权限不足：生成配对码需要 "
                                  "operator.admin。请改用具备完整访问的服务器配置重新连接后再试。");
        return e.message;
    } catch (...) {
        // Any other exception becomes a generic prefix followed by its text, or by the
        // unknown-error text.
        return tr("生成配对码失败：") + exceptionText(error, tr("未知错误"));
    }
}

QString QrCodeViewModel::_formatRemaining(qint64 milliseconds) {
    // 125400 ms gives 125 s, shown as 2 minutes and 05 seconds; zero or a negative value shows 0
    // and 00.
    const qint64 seconds = milliseconds > 0 ? milliseconds / 1000 : 0;
    return tr("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool QrCodeViewModel::_decodeQrPng(const QString& dataUrl) {
    if (!dataUrl.startsWith(kPngDataUrlPrefix))
        return false;
    // Decoding aborts on any invalid base64, and then decoded tests false.
    const auto decoded = QByteArray::fromBase64Encoding(dataUrl.mid(kPngDataUrlPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Empty bytes, or bytes that are not a PNG image, make the code count as undecodable.
    return decoded && !decoded.decoded.isEmpty() && !QImage::fromData(decoded.decoded, "PNG").isNull();
}
