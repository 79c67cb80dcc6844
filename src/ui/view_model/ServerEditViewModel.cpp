/*
 * Holds the server editor's form and runs the connect attempt behind its "连接" button. load fills
 * the fields and resets every message. The setters clear a field's error as it changes, and
 * validate checks the fields and normalises them. connectAndSaveAsync guards a single attempt.
 * _connectAndSave loops through validating, the duplicate-address question, the probe and, when
 * the gateway asks for it, pairing, then stores the record, selects it and leaves for the index.
 * _edited marks the record being edited, and after the first successful store it becomes that
 * stored record, so a later press updates rather than adds.
 */
#include "ui/view_model/ServerEditViewModel.h"

#include "data/service/Box.h"
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "data/service/GrantedScopes.h"
#include "ui/view_model/ConnectFailureText.h"
#include "ui/view_model/GatewayAddressInput.h"
#include "ui/view_model/ServerCardFormat.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUuid>

Q_LOGGING_CATEGORY(lcServerEdit, "ServerEditScreen")

namespace {
// The form itself only offers password and token; the device-token mode is written only by
// buildConfig.
const QString kPasswordMode = QStringLiteral("password");
const QString kTokenMode = QStringLiteral("token");
const QString kDeviceTokenMode = QStringLiteral("device-token");
} // namespace

ServerEditViewModel::ServerEditViewModel(QObject* parent) : QObject(parent) {
    // An empty variant fails load's ServerConfig type check, so the screen starts with a new
    // server's defaults.
    load({});
}

void ServerEditViewModel::setCollaborators(ServerViewModel* viewModel, Router* router, Notices* notices) {
    _viewModel = viewModel;
    _router = router;
    _notices = notices;
    emit collaboratorsChanged();
}

void ServerEditViewModel::load(const QVariant& server) {
    // Any variant that does not hold a ServerConfig, an invalid one included, starts a new server.
    if (server.metaType() == QMetaType::fromType<ServerConfig>()) {
        const ServerConfig s = server.value<ServerConfig>();
        _edited = s;
        _id = s.id;
        _name = s.name;
        _host = s.host;
        _port = QString::number(s.port);
        _token = s.token;
        _password = s.password;
        _useTLS = s.useTLS;
        // A device-token server is not password auth, so it opens in token mode, as the header
        // states.
        _authMode = s.isPasswordAuth() ? kPasswordMode : kTokenMode;
    } else {
        _edited.reset();
        // The id is fixed when the form opens, so every attempt from this form stores under the
        // same id.
        _id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        _name.clear();
        _host.clear();
        _port = QStringLiteral("18789");
        _token.clear();
        _password.clear();
        _useTLS = false;
        _authMode = kPasswordMode;
    }
    _tokenHidden = true;
    _nameError.clear();
    _hostError.clear();
    _portError.clear();
    // A saved secret that no longer opens is not in the form: the field asks for it again.
    _secretError = _edited ? ServerCardFormat::secretNotice(*_edited) : QString();
    _outcome = NoOutcome;
    _errorText.clear();
    _errorDetail.clear();
    // A pending duplicate-address question and an earlier "add anyway" do not carry over to
    // another record.
    _sameAddress.reset();
    _sameAddressAccepted = false;
    emit changed();
}

void ServerEditViewModel::_edit(QString& field, const QString& value, QString* error) {
    // Equal text is ignored, so a rebinding from QML neither emits changed nor clears a message.
    if (field == value)
        return;
    field = value;
    // A message about the old text no longer applies.
    if (error)
        error->clear();
    emit changed();
}

void ServerEditViewModel::setName(const QString& v) {
    _edit(_name, v, &_nameError);
}
void ServerEditViewModel::setHost(const QString& v) {
    // The earlier "add anyway" answered for the old address, so a new host or port asks again on
    // the next attempt.
    _sameAddressAccepted = false;
    _edit(_host, v, &_hostError);
}
void ServerEditViewModel::setPort(const QString& v) {
    _sameAddressAccepted = false;
    _edit(_port, v, &_portError);
}
void ServerEditViewModel::setToken(const QString& v) {
    // _secretError belongs to the field of the active mode, so typing in the hidden field leaves
    // it as it is.
    _edit(_token, v, _authMode == kTokenMode ? &_secretError : nullptr);
}
void ServerEditViewModel::setPassword(const QString& v) {
    _edit(_password, v, _authMode == kPasswordMode ? &_secretError : nullptr);
}

void ServerEditViewModel::setUseTLS(bool v) {
    if (_useTLS == v)
        return;
    _useTLS = v;
    emit changed();
}

void ServerEditViewModel::setAuthMode(const QString& v) {
    // Unknown strings, "device-token" included, are ignored.
    if (_authMode == v || (v != kPasswordMode && v != kTokenMode))
        return;
    _authMode = v;
    _tokenHidden = true;
    // The secret message spoke of the other field, and a fresh field starts hidden.
    _secretError.clear();
    emit changed();
}

void ServerEditViewModel::setTokenHidden(bool v) {
    if (_tokenHidden == v)
        return;
    _tokenHidden = v;
    emit changed();
}

bool ServerEditViewModel::validate() {
    // A name of only spaces counts as empty.
    _nameError = _name.trimmed().isEmpty() ? tr("请输入名称") : QString();
    const GatewayAddressInput address = GatewayAddressInput::parse(_host);
    _hostError = address.error;
    if (_hostError.isEmpty()) {
        // A whole ws:// or wss:// address fills the fields it carries, so the form shows what will be used.
        _host = address.host;
        if (address.port)
            _port = QString::number(*address.port);
        if (address.useTLS)
            _useTLS = *address.useTLS;
    }
    const QString port = _port.trimmed();
    bool isNumber = false;
    const int number = port.toInt(&isNumber);
    // After trimming, " 443 " passes; "0", "65536" and "80a" (which toInt rejects) are invalid.
    _portError = port.isEmpty()                                ? tr("请输入端口")
                 : (!isNumber || number < 1 || number > 65535) ? tr("无效端口")
                                                               : QString();
    // Only the secret of the active mode is checked; the other one may stay empty.
    if (_authMode == kPasswordMode)
        _secretError = _password.trimmed().isEmpty() ? tr("请输入密码") : QString();
    else
        _secretError = _token.trimmed().isEmpty() ? tr("请输入令牌") : QString();
    emit changed();
    return _nameError.isEmpty() && _hostError.isEmpty() && _portError.isEmpty() && _secretError.isEmpty();
}

ServerConfig ServerEditViewModel::buildConfig() const {
    const QString token = _token.trimmed();
    const QString password = _password.trimmed();
    const QString host = _host.trimmed();
    const int port = _port.trimmed().toInt();
    // A paired device keeps its device token as long as the user left both secrets alone.
    const bool keepsDeviceToken = _edited && _edited->isDeviceTokenAuth() &&
                                  token == _edited->token.trimmed() &&
                                  password == _edited->password.trimmed();
    // A pinned certificate belongs to one address; it stays only while the address does.
    const bool sameAddress =
        _edited && _edited->host == host && _edited->port == port && _edited->useTLS == _useTLS;
    return ServerConfig{
        .id = _id,
        .name = _name.trimmed(),
        .host = host,
        .port = port,
        .token = token,
        .useTLS = _useTLS,
        .isDefault = _edited && _edited->isDefault,
        .lastConnected = std::nullopt,
        .authMode = keepsDeviceToken ? kDeviceTokenMode : _authMode,
        .password = password,
        .operatorScopes = keepsDeviceToken ? _edited->operatorScopes : QStringList(),
        .tlsFingerprint = sameAddress ? _edited->tlsFingerprint : QString(),
    };
}

void ServerEditViewModel::_setOutcome(Outcome outcome, const QString& errorText,
                                       const QString& errorDetail) {
    _outcome = outcome;
    _errorText = errorText;
    _errorDetail = errorDetail;
    emit changed();
}

QCoro::Task<void> ServerEditViewModel::connectAndSaveAsync() {
    // A second press while an attempt runs, or a screen not yet given its collaborators, does
    // nothing.
    if (_running || !_viewModel || !_router)
        co_return;
    _running = true;
    emit changed();
    // The screen may be destroyed while the coroutine is suspended; self is checked before any
    // member is touched afterwards.
    QPointer<ServerEditViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await _connectAndSave();
    } catch (...) {
        failure = std::current_exception();
    }
    // When the object is gone, nothing is written and the failure is not rethrown.
    if (!self)
        co_return;
    // However the attempt ended, the form is the user's again.
    _running = false;
    if (failure)
        _setOutcome(Failed, exceptionText(failure, tr("未知错误")));
    emit changed();
    // The failure goes on to the awaiting task after the form has shown it.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ServerEditViewModel::_connectAndSave() {
    QPointer<ServerEditViewModel> self(this);
    // Each turn repeats the whole attempt; only a pairing that answered true leads to another
    // turn.
    while (true) {
        if (!validate())
            co_return;
        // The duplicate question is asked only for new servers, and it is skipped once the user
        // chose to add anyway.
        if (!_edited && !_sameAddressAccepted) {
            _sameAddress = _savedAtSameAddress();
            if (_sameAddress) {
                emit changed();
                // The attempt stops with _sameAddress set; openSameAddress, addAnyway or
                // keepEditing carries on from there.
                co_return;
            }
        }
        _setOutcome(Connecting);
        // Built after validate, so it uses the normalised host, port and TLS.
        const ServerConfig config = buildConfig();
        // The handshake that tells whether the settings work is the connection the app then keeps, unless the
        // user left this screen meanwhile.
        // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice.
        const std::function<bool()> stillWanted = [self] { return !self.isNull(); };
        const GatewayOperationResult<HelloOk> probe = co_await _viewModel->connectIfAccepted(config, stillWanted);
        if (!self)
            co_return;
        if (probe.ok) {
            // Worded before _store, since _store sets _edited and editing() would then always be
            // true.
            const QString notice = editing() ? tr("网关已更新") : tr("网关已添加");
            // On a failed store _store has already shown SaveFailed, so the attempt just ends.
            if (!_store(withGrantedScopesFromHello(config, probe.value->auth)))
                co_return;
            _setOutcome(Connected);
            // Leaving takes this screen, and its controller, away.
            Notices* notices = _notices;
            _router->go(QStringLiteral("/index"));
            if (notices)
                notices->showSuccess(notice);
            co_return;
        }
        const GatewayResponseError& error = *probe.error;
        const ConnectFailureText failure = ConnectFailureText::of(error, _authMode == kPasswordMode);
        _setOutcome(Failed, failure.summary, failure.detail);
        // Only a device that is not paired moves on to pairing; any other failure ends the attempt
        // with its message shown.
        if (gatewayErrorCodeFromRaw(error.code) != GatewayErrorCode::deviceNotPaired)
            co_return;
        const std::optional<QString> requestId = GatewayErrorDetails::fromJson(error.details).requestId;
        // The pairing page gets the gateway's request id, or an empty string when the details
        // carry none.
        const QVariant answer = co_await _router->pushForResult(QStringLiteral("/gateway_pairing"),
                                                                requestId.value_or(QString()));
        // Anything but an explicit true, including a page closed without an answer, ends the
        // attempt.
        if (!self || answer.toBool() != true)
            co_return;
    }
}

void ServerEditViewModel::connectAndSave() {
    runDetached(connectAndSaveAsync(), lcServerEdit(), "Connect and save");
}

// A record being edited is replaced under its original id; otherwise it is added as new.
bool ServerEditViewModel::_store(const ServerConfig& record) {
    try {
        if (_edited)
            _viewModel->updateServer(_edited->id, record);
        else
            _viewModel->addServer(record);
        // From here on this editor updates the record it stored, however often "连接" is pressed again.
        _edited = record;
        _viewModel->selectServer(record);
    } catch (const StorageError& e) {
        qCWarning(lcServerEdit) << "Saving the gateway failed:" << e.what();
        _setOutcome(SaveFailed, tr("网关未保存：数据文件夹无法写入（只读或已满）"),
                    QString::fromUtf8(e.what()));
        return false;
    }
    // The stored record, as the repository keeps it (selecting made it the default).
    for (const ServerConfig& saved : _viewModel->servers())
        if (saved.id == record.id)
            _edited = saved;
    return true;
}

std::optional<ServerConfig> ServerEditViewModel::_savedAtSameAddress() const {
    const QString host = _host.trimmed();
    const int port = _port.trimmed().toInt();
    // Hosts compare case-insensitively, so "Example.com" matches "example.com" on the same port;
    // the first match is returned.
    for (const ServerConfig& saved : _viewModel->servers())
        if (saved.port == port && saved.host.compare(host, Qt::CaseInsensitive) == 0)
            return saved;
    return std::nullopt;
}

void ServerEditViewModel::openSameAddress() {
    // The optional is copied first because load resets _sameAddress.
    if (const std::optional<ServerConfig> saved = _sameAddress)
        load(QVariant::fromValue(*saved));
}

void ServerEditViewModel::addAnyway() {
    _sameAddress.reset();
    // The acceptance is set before the restart so the duplicate check lets this attempt through.
    _sameAddressAccepted = true;
    emit changed();
    connectAndSave();
}

void ServerEditViewModel::keepEditing() {
    _sameAddress.reset();
    emit changed();
}
