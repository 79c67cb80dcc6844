#pragma once

#include "data/model/ChatMessage.h"
#include "data/model/ChatReplyDelta.h"
#include "data/model/GatewayClawHubInstallReview.h"
#include "data/model/GatewayCronJob.h"
#include "data/model/GatewayExecApproval.h"
#include "data/model/GatewaySessionEntry.h"
#include "data/model/GatewaySkill.h"
#include "data/model/HelloOk.h"
#include "data/model/OpenClawDevicePairSetupCodeResponse.h"
#include "data/model/OpenClawPairSetupAccess.h"
#include "data/model/SessionMessage.h"
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayConnector.h"
#include "data/repository/RunSequences.h"
#include "data/service/GatewayPush.h"
#include "util/Json.h"
#include "util/StreamedReplyText.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class GatewaySession;

// A caller passed a value the operation refuses; the text is the message alone.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString name, const QString& message)
        : std::invalid_argument(message.toStdString()), name(std::move(name)) {}
    QString name;
};

// The one model of the gateway the program talks to: its connection, chat traffic, sessions and models. The
// streams are signals: they fan out to every listener and keep nothing for late ones.
class GatewayRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(bool isReconnecting READ isReconnecting NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessageText NOTIFY changed)
    Q_PROPERTY(QString sessionKey READ sessionKeyText NOTIFY changed)
    Q_PROPERTY(QString runId READ runId NOTIFY changed)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY changed)
    Q_PROPERTY(bool hasOlderHistory READ hasOlderHistory NOTIFY changed)
    Q_PROPERTY(QString model READ modelText NOTIFY changed)
    Q_PROPERTY(QString thinkingLevel READ thinkingLevel NOTIFY changed)
    Q_PROPERTY(QStringList thinkingOptions READ thinkingOptions NOTIFY changed)
    Q_PROPERTY(QVariantList sessionList READ sessionList NOTIFY changed)

public:
    // Messages asked of "chat.history" at a time: the newest page on every load, then each older page.
    static constexpr int kHistoryPageSize = 200;

    using SessionFactory = std::function<std::unique_ptr<GatewaySession>(
        const GatewayConnectConfig&, GatewayPushHandler, GatewayDisconnectHandler)>;

    // Sessions sign their handshake with identity; without one, connecting fails with "device identity
    // unavailable".
    explicit GatewayRepository(std::function<DeviceIdentity()> identity = {}, QObject* parent = nullptr);
    ~GatewayRepository() override;

    // Tests give sessions shorter timings through their own factory.
    void setSessionFactory(SessionFactory factory) { _sessionFactory = std::move(factory); }

    // --- connection
    QCoro::Task<void> connect(GatewayConnectConfig config);
    QCoro::Task<void> reconnect();
    QCoro::Task<void> disconnect();
    QCoro::Task<GatewayOperationResult<HelloOk>> probeServer(GatewayConnectConfig config);
    // One handshake that becomes the app's connection if the gateway accepts it and the caller still wants it
    // when it does; if not, the connection there was stays as it was and the result says why. Never throws for a
    // refusal.
    QCoro::Task<GatewayOperationResult<HelloOk>> connectIfAccepted(GatewayConnectConfig config,
                                                                   std::function<bool()> stillWanted);
    QCoro::Task<Json> requestKnown(QString method, std::optional<Json> params = std::nullopt,
                                   std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    std::optional<QStringList> grantedScopes() const;
    // The connection may use what scope allows: the hello granted it or the admin scope, or, before a hello,
    // the configuration asks for it.
    bool allows(const QString& scope) const;
    void dispose();

    // --- chat
    QCoro::Task<void> sendChatMessage(QString text, QList<OutgoingAttachment> attachments = {});
    QCoro::Task<void> abortMessage();
    QCoro::Task<void> beginHistoryLoad();
    // The page of history before the oldest message loaded, reported on olderHistoryEvent; nothing when the
    // gateway said there is none, while a page is on its way, or when the session changed meanwhile.
    QCoro::Task<void> loadOlderHistory();
    QCoro::Task<QString> mainSessionKey();
    QCoro::Task<void> sendTalkSpeak(QString text);

    // --- sessions and models
    QCoro::Task<GatewaySessionsListResponse> listSessions();
    QCoro::Task<GatewayCreateSessionResponse> createSession(QString key);
    void switchSession(std::optional<QString> key = std::nullopt);
    QCoro::Task<void> deleteSession(QString agentId, QString key);
    QCoro::Task<void> updateSessionLabel(QString agentId, QString label, QString key);
    QCoro::Task<void> setSessionConfig(std::optional<QString> model, std::optional<QString> thinkingLevel);
    QCoro::Task<void> listModels();

    // --- scheduled jobs. Each completes with true on success; a failure, or a call while another cron call
    // runs, completes with false and the failure's text in cronError. Nothing is thrown.
    QCoro::Task<bool> loadCronJobs();
    QCoro::Task<bool> loadCronRuns(QString jobId);
    QCoro::Task<bool> addCronJob(Json payload);
    QCoro::Task<bool> updateCronJob(QString jobId, Json patch);
    QCoro::Task<bool> removeCronJob(QString jobId);
    QCoro::Task<bool> runCronJob(QString jobId);

    // --- device pairing: a fresh setup code with its QR image for another device. Failures propagate.
    QCoro::Task<OpenClawDevicePairSetupCodeResponse> devicePairSetupCode(OpenClawPairSetupAccess access);

    // --- skills and ClawHub. Each completes with true on success; a failure completes with false and its text
    // in skillsError (listing, switching) or clawHubError (search, review, install). Nothing is thrown.
    QCoro::Task<bool> loadSkills();
    QCoro::Task<bool> updateSkill(QString skillKey, bool enabled);
    QCoro::Task<bool> searchClawHubSkillsFromGateway(QString query);
    QCoro::Task<bool> reviewClawHubSkillInstallFromGateway(GatewayClawHubSkillSummary summary);
    QCoro::Task<bool> installClawHubSkillFromGateway(QString reference, QString version);
    void dismissClawHubSkillInstallReview();
    // How long an install may take before its outcome is checked in the skill list instead; tests shorten it.
    void setClawHubInstallTimeout(std::chrono::milliseconds timeout) { _clawHubInstallTimeout = timeout; }

    // --- exec approvals: commands of the gateway's agent that wait for an operator's decision, oldest first.
    // Followed while connected with the approvals scope: the list is read after every hello and kept current
    // by the gateway's events; one leaves when it is decided (here or elsewhere) or expires. Resolving sends
    // the decision; its failure propagates.
    const QList<GatewayExecApproval>& execApprovals() const { return _execApprovals; }
    QCoro::Task<void> resolveExecApproval(QString id, GatewayExecApprovalDecision decision);

    // --- observable state
    bool connected() const { return _connected; }
    bool connecting() const { return _connecting; }
    bool isReconnecting() const { return _reconnecting; }
    const std::optional<QString>& statusMessage() const { return _statusMessage; }
    QString statusMessageText() const { return _statusMessage.value_or(QString()); }
    const std::optional<QString>& sessionKey() const { return _sessionKey; }
    QString sessionKeyText() const { return _sessionKey.value_or(QString()); }
    const QString& runId() const { return _runId; }
    bool historyLoading() const { return _historyLoading; }
    bool hasOlderHistory() const { return _olderHistoryOffset.has_value(); }
    bool olderHistoryLoading() const { return _olderHistoryLoading; }
    const std::optional<QString>& model() const { return _model; }
    QString modelText() const { return _model.value_or(QString()); }
    const QString& thinkingLevel() const { return _thinkingLevel; }
    const QStringList& thinkingOptions() const { return _thinkingOptions; }
    const QList<GatewaySessionEntry>& sessions() const { return _sessions; }
    QVariantList sessionList() const;
    const QList<Json>& models() const { return _models; }
    const std::optional<HelloOk>& hello() const { return _hello; }
    const std::optional<GatewayConnectConfig>& config() const { return _config; }
    // The jobs of the last successful listing and the run entries of the last run history fetched.
    QList<GatewayCronJob> cronJobs() const { return _cronJobs; }
    QList<Json> cronRuns() const { return _cronRuns; }
    bool cronLoading() const { return _cronLoading; }
    const std::optional<QString>& cronError() const { return _cronError; }
    // The skills of the last successful "skills.status", and the ClawHub state of the search screen.
    QList<GatewaySkill> skills() const { return _skills; }
    bool skillsLoading() const { return _skillsLoading; }
    const std::optional<QString>& skillsError() const { return _skillsError; }
    QList<GatewayClawHubSkillSummary> clawHubResults() const { return _clawHubResults; }
    bool clawHubSearching() const { return _clawHubSearching; }
    const std::optional<QString>& clawHubError() const { return _clawHubError; }
    const std::optional<QString>& clawHubMessage() const { return _clawHubMessage; }
    const std::optional<QString>& clawHubReviewingSlug() const { return _clawHubReviewingSlug; }
    // A new review is a new object, so a screen can tell it from the one it already showed.
    std::shared_ptr<const GatewayClawHubInstallReview> clawHubInstallReview() const { return _clawHubInstallReview; }
    QSet<QString> clawHubInstallingSlugs() const { return _clawHubInstallingSlugs; }
    // The gateway lists all three ClawHub methods in its hello.
    bool clawHubSkillsAvailable() const;
    // The connection asked for the admin scope, which installing needs.
    bool clawHubCanInstall() const;

signals:
    // The connection, chat, session, model and cron state; skills and ClawHub have their own signals below.
    void changed();
    // The skill list (skills()).
    void skillsChanged();
    // skillsLoading() and skillsError().
    void skillsLoadingChanged();
    // The ClawHub search, review and install state.
    void clawHubChanged();
    void messageEvent(const ChatMessage& message);
    void sessionUpdateEvent(const QList<ChatMessage>& messages);
    // Older messages of the open session, oldest first, to stand before those already reported.
    void olderHistoryEvent(const QList<ChatMessage>& messages);
    void pendingRunEvent(const QString& text);
    void voiceEvent(const QString& audioBase64);
    void pushEvent(const GatewayPush& push);
    void sessionMessageEvent(const SessionMessage& message);
    // A hello made the connection ready: a feature that follows gateway state reads it afresh, as nothing
    // of the connection before is known to be current.
    void connectionReady();
    // A streamed reply changed: an assistant message whose text grows as the agent writes. Only the change
    // travels, so each listener keeps its own copy of the text and grows it in place.
    void replyDelta(const ChatReplyDelta& delta);
    // The streamed reply shown as this message is over: no delta of it follows.
    void replyEnded(const QString& messageId);

private:
    struct StreamingMessageState {
        QString messageId;
        // The visible text emitted last.
        StreamedReplyText text;
    };

    // connection
    QCoro::Task<void> _connectWithMark(GatewayConnectConfig config, bool reconnecting);
    // What becomes of a session whose handshake failed: kept, so that its own back-off goes on trying, or
    // dropped, leaving the connection there was.
    enum class OnRefusal { keepTrying, drop };
    // False when the new session was not adopted after all (the repository was shut down meanwhile, or the
    // caller no longer wants it).
    QCoro::Task<bool> _ensureSession(GatewayConnectConfig config, OnRefusal onRefusal = OnRefusal::keepTrying,
                                     std::function<bool()> stillWanted = {});
    QCoro::Task<void> _markConnected();
    void _retireSession(std::unique_ptr<GatewaySession> session, const char* failureLog);
    void _handleDisconnect(const QString& reason);
    void _handlePush(const GatewayPush& push, bool fromPending);
    void _handleGatewayEvent(const QString& event, const Json& payload);

    // chat
    void _handleChatEvent(const Json& payload);
    void _handleAgentEvent(const Json& payload);
    // Adds a "tool" agent event to its run's tool calls, shown as one message, when the run is the open
    // session's.
    void _applyToolEvent(const Json& payload, const Json& data);
    void _emitToolCalls(ChatMessage tools);
    // Shows again the tool calls of the open session's runs: a command's wait for approval began or ended.
    void _showToolApprovals();
    bool _isNewAgentEvent(const Json& payload, const QString& stream, const Json& data);
    QCoro::Task<void> _subscribeSessions();
    void _handleSessionsChanged();
    void _handleSessionMessageEvent(const Json& payload);
    void _endRunOfOtherSession(const std::optional<QString>& runId, const QString& state);
    void _appendStreamingDelta(const Json& payload, const std::optional<QString>& runId);
    void _settleStreamingMessage(const Json& payload, const std::optional<QString>& runId);
    // Takes the new text of the reply streaming under key; announces it unless it is empty. kept: how many
    // characters at its start the state's text had and kept (none when it was empty, and so never announced).
    void _emitStreamingMessage(const QString& key, const std::optional<StreamingMessageState>& state,
                               StreamedReplyText text, qsizetype kept);
    void _endStreaming(const QString& key);
    std::optional<QString> _visibleTextFromGatewayMessage(const Json& message) const;
    // Shows the reply of a run that "chat.history" reports as still streaming, from the gateway's buffered
    // text, in the same bubble as what was streamed here of it.
    void _showInFlightRun(const QString& runId, const QString& buffered);
    // Adds the running run's own messages to a history of its session that does not hold them yet.
    void _keepRunEchoes(QList<ChatMessage>& history, const QString& session) const;
    QCoro::Task<QString> _sessionKeyOrMain();

    // sessions
    QCoro::Task<bool> _patchSessionLabel(QString agentId, QString label, QString key);

    // exec approvals
    void _startFollowingExecApprovals();
    QCoro::Task<void> _backfillExecApprovals(int generation);
    void _handleExecApprovalRequested(const Json& payload);
    void _handleExecApprovalResolved(const Json& payload);
    // Shows the approvals that are not settled, taking the newer version of one already shown.
    void _addExecApprovals(const QList<GatewayExecApproval>& approvals);
    // Takes an approval off the list for good on this connection.
    void _settleExecApproval(const QString& id);
    void _dropExpiredExecApprovals();
    // Replaces the list (oldest first) and sets the expiry timer; notifies when it changed.
    void _showExecApprovals(QList<GatewayExecApproval> approvals);
    // Forgets this connection's approvals; a backfill still on its way is dropped when it answers.
    void _clearExecApprovals();

    // The session for a request of method: it must be in the catalogue and a gateway configured.
    GatewaySession& _sessionForKnown(const QString& method) const;

    // What an operation's error text says: the gateway's own message, an argument check naming its argument,
    // else the failure's text.
    static QString _failureDescription(const std::exception_ptr& error);

    // scheduled jobs
    static QString _requireJobId(const QString& jobId);
    QCoro::Task<void> _reloadCronJobs();
    void _handleCronEvent(const Json& payload);
    // The run history shown, read again without the busy flag of the cron calls.
    QCoro::Task<void> _refreshCronRuns(QString jobId);
    // The frame of every cron call: refused while another runs, busy flag and error text around the action.
    QCoro::Task<bool> _runCronOperation(std::function<QCoro::Task<void>()> action);
    // That frame for any family of calls with its own busy flag, error text and the signal announcing both;
    // kind names it in the log.
    QCoro::Task<bool> _runBusyOperation(bool& busy, std::optional<QString>& error,
                                        void (GatewayRepository::*notify)(), const char* kind,
                                        std::function<QCoro::Task<void>()> action);

    // skills and ClawHub
    QCoro::Task<QList<GatewaySkill>> _fetchSkills();
    QCoro::Task<void> _reloadSkills();
    // Takes the list and announces it when it differs from the one held.
    void _setSkills(QList<GatewaySkill> skills);
    // The frame of a skill load or switch: refused while another runs, busy flag and error text around it.
    QCoro::Task<bool> _runSkillOperation(std::function<QCoro::Task<void>()> action);
    QCoro::Task<bool> _refreshSkillsQuietly();
    // After an install whose answer was lost or negative: whether the skill list shows it installed anyway.
    QCoro::Task<bool> _refreshAndConfirmClawHubInstall(QString reference, std::optional<QString> version);
    static QString _formatClawHubInstallMessage(const QString& text, const std::optional<QString>& notes);
    // Why ClawHub cannot be used right now (not connected, or a gateway without the methods); none when it can.
    std::optional<QString> _clawHubUnavailableReason(const QString& notConnectedText) const;
    void _clearClawHubSearch(const QString& error);

    std::unique_ptr<GatewaySession> _session;
    GatewaySession* _pendingSession = nullptr;
    std::optional<GatewayConnectConfig> _config;
    std::optional<HelloOk> _hello;
    std::function<DeviceIdentity()> _identity;
    SessionFactory _sessionFactory;
    bool _connected = false;
    bool _connecting = false;
    bool _reconnecting = false;
    std::optional<QString> _statusMessage;
    bool _manualDisconnect = false;
    bool _alive = false;
    bool _disposed = false;
    std::optional<QString> _sessionKey;
    QList<GatewaySessionEntry> _sessions;
    // Changes of the session list announced since the last list was asked for; they are read in one go.
    int _sessionChanges = 0;
    bool _sessionRefreshScheduled = false;
    QString _runId;
    // The run that was streaming when the connection was lost: the first history after the reconnect tells
    // whether it still runs, or ended while the program was away.
    QString _runToConfirm;
    // What the running run echoed into the chat, and the session it was sent in: a history answer the gateway
    // wrote before it stored that message must not take it off the screen.
    QList<ChatMessage> _runEchoes;
    QString _runEchoSession;
    bool _historyLoading = false;
    // Where the gateway's next older page starts, counted back from the newest message; none when the oldest
    // message is loaded. Each history load starts a new generation: an older page asked for in an earlier one
    // belongs to a list that is gone.
    std::optional<qint64> _olderHistoryOffset;
    bool _olderHistoryLoading = false;
    int _historyGeneration = 0;
    QStringList _thinkingOptions;
    QString _thinkingLevel = QStringLiteral("off");
    std::optional<QString> _model = QString();
    QList<Json> _models;
    QHash<QString, StreamingMessageState> _streamingStates;
    RunSequences _agentRunSequences;
    // The session each known run belongs to (its start here, its chat events, the history's run in flight).
    QHash<QString, QString> _runSessions;
    // The tool calls of each run seen, as the message that shows them.
    QHash<QString, ChatMessage> _runTools;
    QList<GatewayCronJob> _cronJobs;
    QList<Json> _cronRuns;
    // The job whose run history _cronRuns holds.
    QString _cronRunsJobId;
    bool _cronLoading = false;
    std::optional<QString> _cronError;
    QList<GatewaySkill> _skills;
    bool _skillsLoading = false;
    std::optional<QString> _skillsError;
    QList<GatewayClawHubSkillSummary> _clawHubResults;
    bool _clawHubSearching = false;
    std::optional<QString> _clawHubError;
    std::optional<QString> _clawHubMessage;
    std::optional<QString> _clawHubReviewingSlug;
    std::shared_ptr<const GatewayClawHubInstallReview> _clawHubInstallReview;
    QSet<QString> _clawHubInstallingSlugs;

    // Generation numbers: an answer to a search or a review that is no longer the newest is dropped.
    int _clawHubSearchSeq = 0;
    int _clawHubReviewSeq = 0;
    std::chrono::milliseconds _clawHubInstallTimeout{125000};
    QList<GatewayExecApproval> _execApprovals;
    // Ids decided or expired on this connection: a list answer written before the event must not bring one
    // back.
    QSet<QString> _settledExecApprovals;
    // Each hello starts a new backfill; an answer to an older one is dropped.
    int _execApprovalGeneration = 0;
    QTimer _execApprovalExpiry;
};
