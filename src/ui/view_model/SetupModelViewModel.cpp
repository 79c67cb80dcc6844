/*
 * Sets up one model provider through the gateway and proves it with a test chat.
 * saveModelConfigAsync checks the form, then moves the phase from saving to validating to success
 * or error, emitting changed at each step. It connects, then patches the configuration against the
 * config's base hash, reading that hash once more if the gateway calls it stale. It then sends a
 * test message to a throwaway session and waits for that run's chat push event. Steps that find
 * the gateway unavailable are retried with growing pauses, and every failure reaches the screen
 * through _fail with a text from _friendlyError.
 */
#include "ui/view_model/SetupModelViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayErrors.h"
#include "util/Completion.h"
#include "util/ExceptionText.h"
#include "util/LenientJson.h"
#include "util/Timeout.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QUuid>

Q_LOGGING_CATEGORY(lcSetupModel, "SetupModelViewModel")

namespace {
// A failure of the flow whose message is the user's text.
class SetupModelError : public std::runtime_error {
public:
    // The text goes into what(), which failureText reads back later, so the message shown is the
    // one given here.
    explicit SetupModelError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString failureText(const std::exception_ptr& failure) {
    return exceptionText(failure, QStringLiteral("Exception: unknown"));
}

// The check is on lowercased text only, so a failure of any exception type whose message mentions
// the base hash counts.
bool isBaseHashError(const std::exception_ptr& failure) {
    const QString text = failureText(failure).toLower();
    return text.contains(QLatin1String("base hash")) || text.contains(QLatin1String("config base hash")) ||
           text.contains(QLatin1String("re-run config.get and retry"));
}

// The gateway could not take a request just then: the connection dropped under it (a reload or restart of
// the gateway) or it said so itself.
bool isUnavailable(const std::exception_ptr& failure) {
    // Classification works by rethrowing. State and connection errors always count, response
    // errors count only with code UNAVAILABLE, and any other type does not count.
    try {
        std::rethrow_exception(failure);
    } catch (const GatewayStateError&) {
        return true;
    } catch (const GatewayConnectionError&) {
        return true;
    } catch (const GatewayResponseError& e) {
        return e.code == QLatin1String("UNAVAILABLE");
    } catch (...) {
    }
    return false;
}

// Attempts of a step the gateway could not take, the first one included; the pauses between them grow, so
// that a gateway restarting has about ten seconds to come back.
constexpr int kUnavailableAttempts = 5;

// Only a JSON string with characters left after trimming passes: numbers, null and "   " all fail.
bool isNotBlankText(const Json& value) {
    return value.is_string() && !QString::fromStdString(value.get<std::string>()).trimmed().isEmpty();
}

// Cuts the connection of a subscription when the frame that made it ends, however it ends.
struct ScopedConnection {
    QMetaObject::Connection connection;
    ~ScopedConnection() { QObject::disconnect(connection); }
};
} // namespace

// The static list is built on the first call and shared afterwards. Its order fixes the indexes
// used by providerLabels, selectedIndex and selectProviderAt, and its first entry is the
// constructor's default.
const QList<SetupProviderOption>& SetupModelViewModel::builtInProviders() {
    static const QList<SetupProviderOption> providers{
        {"opencode-zen",
         "OpenCode Zen",
         std::nullopt,
         {{"gpt-5.5", "GPT-5.5"},
          {"claude-sonnet-4-6", "Claude Sonnet 4.6"},
          {"deepseek-v4-pro", "DeepSeek V4 Pro"},
          {"qwen3.6-plus", "Qwen3.6 Plus"},
          {"kimi-k2.6", "Kimi K2.6"}}},
        {"openai", "OpenAI", QStringLiteral("https://api.openai.com/v1"), {{"gpt-5.5", "GPT-5.5"}}},
        {"deepseek",
         "DeepSeek",
         QStringLiteral("https://api.deepseek.com"),
         {{"deepseek-chat", "DeepSeek Chat"}}},
        {"qwen",
         "Qwen",
         QStringLiteral("https://dashscope.aliyuncs.com/compatible-mode/v1"),
         {{"qwen-plus", "Qwen Plus"}}},
        {"moonshot", "Kimi", QStringLiteral("https://api.moonshot.cn/v1"), {{"kimi-k2.6", "Kimi K2.6"}}},
    };
    return providers;
}

SetupModelViewModel::SetupModelViewModel(GatewayRepository& gateway, ServerRepository& servers,
                                         SetupModelTimings timings, QObject* parent)
    : QObject(parent), _gateway(gateway), _servers(servers), _timings(timings),
      _selectedProvider(builtInProviders().first()) {}

QString SetupModelViewModel::phaseName() const {
    switch (_phase) {
    case SetupModelPhase::idle:
        return QStringLiteral("idle");
    case SetupModelPhase::saving:
        return QStringLiteral("saving");
    case SetupModelPhase::validating:
        return QStringLiteral("validating");
    case SetupModelPhase::success:
        return QStringLiteral("success");
    case SetupModelPhase::error:
        // The error case falls through to the shared return after the switch, which also covers
        // any value outside the listed cases.
        break;
    }
    return QStringLiteral("error");
}

QString SetupModelViewModel::statusTitle() const {
    switch (_phase) {
    case SetupModelPhase::idle:
        return tr("填写模型配置");
    case SetupModelPhase::saving:
        return tr("正在保存模型配置");
    case SetupModelPhase::validating:
        return tr("正在验证模型对话");
    case SetupModelPhase::success:
        return tr("模型已配置成功");
    case SetupModelPhase::error:
        break;
    }
    return tr("配置未完成");
}

QString SetupModelViewModel::statusText() const {
    switch (_phase) {
    case SetupModelPhase::idle:
        return tr("选择供应商并填写可编辑的 Base URL、模型和 API Key。");
    case SetupModelPhase::saving:
        return tr("正在将供应商、模型和 API Key 写入 OpenClaw。");
    case SetupModelPhase::validating:
        return tr("正在发送一次最小测试消息，请稍候。");
    case SetupModelPhase::success:
        return tr("模型已添加，可以开始聊天。");
    case SetupModelPhase::error:
        break;
    }
    // In the error phase the card shows the stored message, or a general hint when none was
    // stored.
    return _errorMessage.value_or(tr("请检查填写内容后重试。"));
}

QString SetupModelViewModel::statusTone() const {
    switch (_phase) {
    case SetupModelPhase::success:
        return QStringLiteral("success");
    case SetupModelPhase::error:
        return QStringLiteral("danger");
    default:
        return QStringLiteral("primary");
    }
}

std::optional<ServerConfig> SetupModelViewModel::selectedServer() const {
    return _servers.selectedServer();
}

QStringList SetupModelViewModel::providerLabels() const {
    QStringList labels;
    for (const SetupProviderOption& option : builtInProviders())
        labels << option.label;
    return labels;
}

void SetupModelViewModel::selectProvider(const SetupProviderOption& option) {
    // Changing provider clears an earlier error or success, so the card returns to idle.
    _selectedProvider = option;
    _resetFeedback();
}

void SetupModelViewModel::selectProviderAt(int index) {
    // Out-of-range indexes, such as -1 from an empty selection, are ignored.
    if (index >= 0 && index < builtInProviders().size())
        selectProvider(builtInProviders()[index]);
}

void SetupModelViewModel::_resetFeedback() {
    _phase = SetupModelPhase::idle;
    _errorMessage.reset();
    emit changed();
}

// Returning false lets callers write co_return _fail(...) as the bool result of the save.
bool SetupModelViewModel::_fail(const QString& message) {
    _phase = SetupModelPhase::error;
    _errorMessage = message;
    emit changed();
    return false;
}

// Trims spaces and every trailing slash, so " a/v1// " becomes "a/v1". Inner slashes stay.
QString SetupModelViewModel::_normalizeBaseUrl(const QString& baseUrl) {
    QString url = baseUrl.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// The checks run in the order shown and report only the first problem. None of them awaits, so a
// form error never passes through the saving phase.
QCoro::Task<bool> SetupModelViewModel::saveModelConfigAsync(SetupModelConfig config) {
    const std::optional<ServerConfig> server = selectedServer();
    const QString provider = config.provider.trimmed();
    const QString baseUrl = _normalizeBaseUrl(config.baseUrl);
    const QString model = config.model.trimmed();
    const QString apiKey = config.apiKey.trimmed();
    // An address typed without a scheme parses as relative and is rejected below, as is any scheme
    // other than http or https.
    const QUrl url(baseUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!server)
        co_return _fail(tr("未找到当前服务器，请先手动配置服务器"));
    if (provider.isEmpty())
        co_return _fail(tr("请选择供应商"));
    if (baseUrl.isEmpty())
        co_return _fail(tr("请输入 Base URL"));
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return _fail(tr("Base URL 格式不正确"));
    if (model.isEmpty())
        co_return _fail(tr("请选择模型"));
    if (apiKey.isEmpty())
        co_return _fail(tr("请输入 API Key"));

    // Saving is published before the first await, so busy turns true at once.
    _phase = SetupModelPhase::saving;
    _errorMessage.reset();
    emit changed();
    // self tells whether the object survived the awaits. If it was destroyed, the function returns
    // false without touching members.
    QPointer<SetupModelViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await _ensureGatewayConnected(*server);
        const std::string id = provider.toStdString();
        const std::string modelId = model.toStdString();
        Json patch = Json::object();
        // With provider p and model m, primary becomes "p/m", and the provider entry gets the base
        // URL, the key and one text-input model whose id and name are both m.
        patch["agents"]["defaults"]["model"]["primary"] = id + "/" + modelId;
        patch["models"]["providers"][id] = {
            {"baseUrl", baseUrl.toStdString()},
            {"apiKey", apiKey.toStdString()},
            {"models",
             Json::array({{{"id", modelId}, {"name", modelId}, {"input", Json::array({"text"})}}})}};
        // Locals, not temporaries in the co_await: g++ 12 destroys such a temporary twice.
        const std::function<QCoro::Task<void>()> patchStep = [this, patch]() {
            // The lambda holds its own copy of the patch, so every retry sends the same document.
            return _patchModelConfig(patch);
        };
        co_await _retryingWhileUnavailable(*server, patchStep);
        _phase = SetupModelPhase::validating;
        emit changed();
        co_await _validateConversation(*server);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        qCWarning(lcSetupModel) << "setup model configuration failed:" << failureText(failure);
        // The key is passed along so that _friendlyError can mask it if the error text quotes it.
        co_return _fail(_friendlyError(failure, apiKey));
    }
    _phase = SetupModelPhase::success;
    emit changed();
    co_return true;
}

void SetupModelViewModel::saveModelConfig(const QString& provider, const QString& baseUrl,
                                          const QString& model, const QString& apiKey) {
    // The lambda takes a QPointer by value, so it keeps no ownership and emits saved only while
    // the object lives. The caller returns at the first suspension and learns the result through
    // saved.
    [](QPointer<SetupModelViewModel> self, SetupModelConfig config) -> QCoro::Task<void> {
        const bool ok = co_await self->saveModelConfigAsync(std::move(config));
        if (self)
            emit self->saved(ok);
    }(this, SetupModelConfig{provider, baseUrl, model, apiKey});
}

QCoro::Task<void> SetupModelViewModel::_ensureGatewayConnected(ServerConfig server) {
    // The awaited connect can finish without a connection. That case becomes a SetupModelError
    // carrying the gateway's status message, or a fixed text when there is none.
    co_await _gateway.connect(GatewayConnectConfig::fromServer(server));
    if (!_gateway.connected())
        throw SetupModelError(_gateway.statusMessage().value_or(
            tr("无法连接到网关，请确认 OpenClaw Gateway 正在运行")));
}

QCoro::Task<QString> SetupModelViewModel::_readConfigBaseHash() {
    // The hash is looked up under several spellings at the top level, then under "config", and
    // turned into text by textForm. A missing or blank hash throws.
    const Json payload = co_await _gateway.requestKnown(QStringLiteral("config.get"));
    const Json* found =
        LenientJson::firstPresent(payload, {"baseHash", "base_hash", "hash", "configHash", "config_hash"});
    if (!found)
        found = LenientJson::firstPresent(LenientJson::member(payload, "config"),
                                          {"baseHash", "base_hash", "hash"});
    const QString hash = found ? LenientJson::textForm(*found).trimmed() : QString();
    if (hash.isEmpty())
        throw SetupModelError(tr("OpenClaw config.get 未返回 base hash"));
    co_return hash;
}

QCoro::Task<void> SetupModelViewModel::_sendConfigPatch(Json patch, QString hash) {
    // The patch travels serialised as a string under "raw", together with the hash it was made
    // against.
    const Json params = {{"raw", patch.dump()}, {"baseHash", hash.toStdString()}};
    co_await _gateway.requestKnown(QStringLiteral("config.patch"), params);
}

QCoro::Task<void> SetupModelViewModel::_patchModelConfig(Json patch) {
    // There is exactly one extra round. If the first read-and-send fails with a base-hash
    // complaint, the hash is read again and the patch is sent once more, and a second failure of
    // any kind propagates. Other failures are rethrown unchanged.
    std::exception_ptr failure;
    try {
        const QString hash = co_await _readConfigBaseHash();
        co_await _sendConfigPatch(patch, hash);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isBaseHashError(failure))
        std::rethrow_exception(failure);
    qCDebug(lcSetupModel) << "stale config hash, reading it again";
    const QString hash = co_await _readConfigBaseHash();
    co_await _sendConfigPatch(std::move(patch), hash);
}

QCoro::Task<void> SetupModelViewModel::_retryingWhileUnavailable(ServerConfig server,
                                                                 std::function<QCoro::Task<void>()> step) {
    QPointer<SetupModelViewModel> self(this);
    // With retryPause at 1000 ms, the pauses after attempts one to four are 1, 2, 3 and 4 s, ten
    // seconds in all, before the fifth failure is rethrown.
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            // A gateway still on its way back refuses the connection: that attempt counts, the next may find
            // it.
            if (attempt > 1)
                co_await _ensureGatewayConnected(server);
            co_await step();
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // The failure is rethrown at once if the object is gone, the attempts are used up, or the
        // error is not an unavailability while the gateway still reports connected. A gateway that
        // has dropped its connection is retried whatever the error.
        if (!self || attempt == kUnavailableAttempts || (!isUnavailable(failure) && _gateway.connected()))
            std::rethrow_exception(failure);
        qCInfo(lcSetupModel) << "the gateway could not take the request, trying again:"
                             << failureText(failure);
        co_await QCoro::sleepFor(_timings.retryPause * attempt);
        // The pause may outlive the object, so self is checked again before the next attempt.
        if (!self)
            std::rethrow_exception(failure);
    }
}

QString SetupModelViewModel::_checkSessionKey(const QString& mainKey, const QString& runKey) {
    // "agent:a:main" with run key "setup_x" gives "agent:a:setup_x". A key with fewer than three
    // parts, or one not starting with "agent", is returned as is. Deletion is then skipped because
    // the key equals the main one.
    const QStringList parts = mainKey.split(QLatin1Char(':'));
    if (parts.size() < 3 || parts.first() != QLatin1String("agent"))
        return mainKey;
    return QStringLiteral("agent:%1:%2").arg(parts[1], runKey);
}

QCoro::Task<void> SetupModelViewModel::_validateConversation(ServerConfig server) {
    QPointer<SetupModelViewModel> self(this);
    // The run key both names the test session and serves as the idempotency key that push events
    // must echo in runId.
    const QString runKey = QStringLiteral("setup_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString mainKey = co_await _gateway.mainSessionKey();
    const QString sessionKey = _checkSessionKey(mainKey, runKey);
    const std::string run = runKey.toStdString();
    // Completed once by the handler when this run reaches final, error or aborted; other states
    // leave it pending.
    Completion<bool> outcome;
    // Listening before the message goes out: the answer may come before the send request completes.
    const ScopedConnection subscription{connect(
        &_gateway, &GatewayRepository::pushEvent, this, [outcome, run](const GatewayPush& push) mutable {
            const auto* event = std::get_if<GatewayPushEvent>(&push);
            // Events other than chat events, or chat events with a non-object payload or another
            // run's id, are ignored.
            if (!event || event->event != QLatin1String("chat") || !event->payload.is_object())
                return;
            const Json& payload = event->payload;
            const Json& runId = LenientJson::member(payload, "runId");
            if (!runId.is_string() || runId.get<std::string>() != run)
                return;
            const std::optional<QString> state = LenientJson::stringAt(payload, "state");
            if (state == QLatin1String("final")) {
                if (_hasAssistantText(LenientJson::member(payload, "message")))
                    outcome.complete(true);
                else
                    outcome.fail(SetupModelError(tr("模型没有返回有效内容")));
            } else if (state == QLatin1String("error")) {
                // The gateway of today says why under "errorMessage".
                const Json* error = LenientJson::firstPresent(payload, {"error", "errorMessage"});
                outcome.fail(SetupModelError(error ? LenientJson::textForm(*error)
                                                   : tr("模型对话验证失败")));
            } else if (state == QLatin1String("aborted")) {
                outcome.fail(SetupModelError(tr(kAbortMessage)));
            }
        })};
    const Json params = {{"sessionKey", sessionKey.toStdString()},
                         {"message", std::string(kTestMessage)},
                         {"idempotencyKey", run}};
    std::exception_ptr failure;
    try {
        const std::function<QCoro::Task<void>()> send = [this, params]() -> QCoro::Task<void> {
            co_await _gateway.requestKnown(QStringLiteral("chat.send"), params);
        };
        co_await _retryingWhileUnavailable(server, send);
        // The send only starts the run, so the outcome of the push event is awaited separately. If
        // it is still pending after the verification time, a GatewayTimeoutError is thrown, which
        // _friendlyError reports as a timeout.
        co_await withTimeout(outcome, _timings.verification, [] {
            return std::make_exception_ptr(GatewayTimeoutError(tr("模型对话验证超时")));
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleanup runs after success and failure alike, but only for a separate session and only while
    // the object exists. A failed delete is logged and never replaces the outcome.
    if (self && sessionKey != mainKey) {
        try {
            co_await _gateway.deleteSession(QString(), sessionKey);
        } catch (const std::exception& e) {
            qCWarning(lcSetupModel) << "deleting the session of the test message failed:" << e.what();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool SetupModelViewModel::_hasAssistantText(const Json& message) {
    // Accepts an assistant message whose content is either a non-blank string or an array holding
    // at least one non-blank "text" part. Other roles and other part types never count.
    if (!message.is_object() || LenientJson::stringAt(message, "role") != QLatin1String("assistant"))
        return false;
    const Json& content = LenientJson::member(message, "content");
    if (content.is_string())
        return isNotBlankText(content);
    if (!content.is_array())
        return false;
    for (const Json& part : content)
        if (part.is_object() && LenientJson::stringAt(part, "type") == QLatin1String("text") &&
            isNotBlankText(LenientJson::member(part, "text")))
            return true;
    return false;
}

QString SetupModelViewModel::_friendlyError(const std::exception_ptr& failure, const QString& apiKey) {
    // The checks run in the order shown, and the first match on the lowercased text wins: a text
    // with both "401" and "429" gets the invalid-key message.
    const QString text = failureText(failure).toLower();
    const auto containsAny = [&text](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (text.contains(QLatin1String(word)))
                return true;
        return false;
    };
    bool timedOut = false;
    try {
        std::rethrow_exception(failure);
    } catch (const GatewayTimeoutError&) {
        timedOut = true;
    } catch (...) {
    }
    if (containsAny({"401", "unauthorized"}))
        return tr("API Key 无效，请检查后重试");
    if (containsAny({"403", "forbidden"}))
        return tr("API Key 没有调用该模型的权限");
    if (containsAny({"404", "not found"}))
        return tr("Base URL 或模型名称不正确");
    if (containsAny({"429", "rate limit"}))
        return tr("请求受限或账户额度不足，请稍后重试");
    // A timeout is recognised either by its exception type or by the word in the text.
    if (timedOut || text.contains(QLatin1String("timeout")))
        return tr("模型响应超时，请检查 Base URL 和网络");
    // The reason keeps its original case, and the key is masked wherever its exact text appears.
    QString reason = failureText(failure).trimmed();
    if (!apiKey.isEmpty())
        reason.replace(apiKey, QStringLiteral("***"));
    return tr("模型配置验证失败，请检查填写内容后重试") +
           (reason.isEmpty() ? QString() : tr("：") + reason);
}
