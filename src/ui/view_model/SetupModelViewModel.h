#pragma once

#include "util/Json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class GatewayRepository;
class ServerRepository;
struct ServerConfig;

enum class SetupModelPhase { idle, saving, validating, success, error };

struct SetupModelOption {
    QString id;
    QString label;
    bool operator==(const SetupModelOption&) const = default;
};

// A provider the model setup offers, with its public API address (none where the user types it) and its
// models, the first being the default.
struct SetupProviderOption {
    QString id;
    QString label;
    std::optional<QString> baseUrl;
    QList<SetupModelOption> models;
    bool operator==(const SetupProviderOption&) const = default;
};

// What the form hands over.
struct SetupModelConfig {
    QString provider;
    QString baseUrl;
    QString model;
    QString apiKey;
};

struct SetupModelTimings {
    // How long the test conversation may take to answer.
    std::chrono::milliseconds verification{30'000};
    // The first pause before a request is sent again that the gateway could not take just then; each next
    // pause is one more of it.
    std::chrono::milliseconds retryPause{1'000};
};

// Writes one provider with its model and key into OpenClaw's configuration through the running gateway, makes
// the model the agent's default, and proves it by one test chat message, sent in a session of its own that is
// deleted afterwards, so that the user's first conversation starts empty. The status card's texts follow the
// phase, so that the screen only draws them.
class SetupModelViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QStringList providerLabels READ providerLabels CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString selectedProviderId READ selectedProviderId NOTIFY changed)
    // The selected option's base address ("" when it has none) and default model, which fill the form.
    Q_PROPERTY(QString selectedBaseUrl READ selectedBaseUrl NOTIFY changed)
    Q_PROPERTY(QString selectedModel READ selectedModel NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // "primary", "success" or "danger".
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    static const QList<SetupProviderOption>& builtInProviders();
    static constexpr const char* kTestMessage = "请仅回复：配置测试成功";
    static constexpr const char* kAbortMessage = QT_TR_NOOP("模型对话验证已中止");

    SetupModelViewModel(GatewayRepository& gateway, ServerRepository& servers, SetupModelTimings timings = {},
                        QObject* parent = nullptr);

    SetupModelPhase phase() const { return _phase; }
    QString phaseName() const;
    const std::optional<QString>& errorMessage() const { return _errorMessage; }
    QString errorMessageText() const { return _errorMessage.value_or(QString()); }
    const SetupProviderOption& selectedProvider() const { return _selectedProvider; }
    std::optional<ServerConfig> selectedServer() const;
    QStringList providerLabels() const;
    int selectedIndex() const { return int(builtInProviders().indexOf(_selectedProvider)); }
    QString selectedProviderId() const { return _selectedProvider.id; }
    QString selectedBaseUrl() const { return _selectedProvider.baseUrl.value_or(QString()); }
    QString selectedModel() const { return _selectedProvider.models.first().id; }
    QString statusTitle() const;
    QString statusText() const;
    QString statusTone() const;
    bool busy() const { return _phase == SetupModelPhase::saving || _phase == SetupModelPhase::validating; }

    void selectProvider(const SetupProviderOption& option);
    QCoro::Task<bool> saveModelConfigAsync(SetupModelConfig config);

    // The screen's entry points; saving reports through saved().
    Q_INVOKABLE void selectProviderAt(int index);
    Q_INVOKABLE void saveModelConfig(const QString& provider, const QString& baseUrl, const QString& model,
                                     const QString& apiKey);

signals:
    void changed();
    void saved(bool ok);

private:
    void _resetFeedback();
    bool _fail(const QString& message);
    // What the user is told for a failure of the flow, by its text form. A failure none of the known words
    // names is told with its own text, the API key masked should the text quote it.
    static QString _friendlyError(const std::exception_ptr& failure, const QString& apiKey);
    static bool _hasAssistantText(const Json& message);
    static QString _normalizeBaseUrl(const QString& baseUrl);
    QCoro::Task<void> _ensureGatewayConnected(ServerConfig server);
    QCoro::Task<QString> _readConfigBaseHash();
    QCoro::Task<void> _sendConfigPatch(Json patch, QString hash);
    QCoro::Task<void> _patchModelConfig(Json patch);
    // Runs step again, connected anew, while it fails because the gateway could not take it just then: the
    // connection dropped (the gateway reloading or restarting) or it answered UNAVAILABLE. Each step is safe
    // to repeat: the patch writes the same values, the test message keeps its idempotency key.
    QCoro::Task<void> _retryingWhileUnavailable(ServerConfig server, std::function<QCoro::Task<void>()> step);
    QCoro::Task<void> _validateConversation(ServerConfig server);
    // The session the test message goes to: one of its own next to the main one, unless the gateway keeps a
    // single global session.
    static QString _checkSessionKey(const QString& mainKey, const QString& runKey);

    GatewayRepository& _gateway;
    ServerRepository& _servers;
    SetupModelTimings _timings;
    SetupModelPhase _phase = SetupModelPhase::idle;
    std::optional<QString> _errorMessage;
    SetupProviderOption _selectedProvider;
};
