// The chat exchange of GatewayRepository: sending, aborting, history, and the streamed reply built from
// "chat" and "agent" events.
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "util/LenientJson.h"
#include "util/StringUtil.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUuid>
#include <QCoreApplication>

Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {

const QString kUnkeyedRun = QStringLiteral("streaming_assistant");

QString freshId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString newRunId() {
    return QStringLiteral("chat_%1_%2").arg(nowMs()).arg(freshId().left(8));
}

// Whether the session the gateway names is the chat on screen. The gateway names sessions in full,
// "agent:<agent id>:<key>", while the open key may be the bare "main" or "global" of the fallback.
bool isOpenSession(const QString& named, const std::optional<QString>& open) {
    if (!open)
        return false;
    if (named.compare(*open, Qt::CaseInsensitive) == 0)
        return true;
    const QStringList parts = named.split(QLatin1Char(':'));
    return !open->startsWith(QLatin1String("agent:"), Qt::CaseInsensitive) && parts.size() >= 3 &&
           parts.first() == QLatin1String("agent") &&
           parts.mid(2).join(QLatin1Char(':')).compare(*open, Qt::CaseInsensitive) == 0;
}

// Whether an event belongs to the chat on screen. An event that names no session is taken as ours; one that
// names another session (a run another device or a scheduled job started) is not.
bool isForOpenSession(const Json& payload, const std::optional<QString>& open) {
    const std::optional<QString> named = LenientJson::stringAt(payload, "sessionKey");
    return !named || isOpenSession(*named, open);
}

// The messages of a "chat.history" answer, oldest first; entries with nothing to show are left out.
QList<ChatMessage> historyMessagesOf(const Json& response) {
    return chatMessagesOfHistory(LenientJson::member(response, "messages"));
}

// Where the page before this answer's starts: its "nextOffset" while it says "hasMore"; none otherwise, and
// none for an offset that would not move back (a gateway that answers so would have us ask forever).
std::optional<qint64> olderOffsetOf(const Json& response, qint64 askedOffset) {
    const Json& more = LenientJson::member(response, "hasMore");
    const Json& next = LenientJson::member(response, "nextOffset");
    if (!more.is_boolean() || !more.get<bool>() || !next.is_number_integer())
        return std::nullopt;
    const qint64 offset = next.get<qint64>();
    return offset > askedOffset ? std::optional(offset) : std::nullopt;
}

// Whether a "chat.history" answer says the run still goes on: it is the run in flight, or among the session's
// active runs. A session that is busy without naming its runs may be running it too.
bool historyReportsRunActive(const Json& response, const QString& runId) {
    if (LenientJson::stringAt(LenientJson::member(response, "inFlightRun"), "runId") == runId)
        return true;
    const Json& info = LenientJson::member(response, "sessionInfo");
    const Json& active = LenientJson::member(info, "activeRunIds");
    if (active.is_array())
        return std::any_of(active.begin(), active.end(), [&](const Json& id) {
            return id.is_string() && toQString(id.get<std::string>()) == runId;
        });
    const Json& busy = LenientJson::member(info, "hasActiveRun");
    return busy.is_boolean() && busy.get<bool>();
}

bool isTerminalState(const QString& state) {
    return state == QLatin1String("final") || state == QLatin1String("aborted") ||
           state == QLatin1String("error");
}

} // namespace

QCoro::Task<void> GatewayRepository::sendChatMessage(QString text, QList<OutgoingAttachment> attachments) {
    QPointer<GatewayRepository> self(this);
    qCDebug(lcRepository) << "sendMessage:" << text.size() << "characters," << attachments.size()
                          << "attachment(s)";
    const QString message = text.trimmed();
    if (message.isEmpty() && attachments.isEmpty())
        co_return;
    const QString runId = newRunId();
    _runId = runId;
    emit changed();

    _runEchoes.clear();
    _runEchoSession = _sessionKey.value_or(QString());
    _runSessions.insert(runId, _runEchoSession);
    const auto echo = [&](ChatMessageContent content) {
        _runEchoes << ChatMessage{freshId(), QStringLiteral("user"), {content}, nowMs(), runId};
        emit messageEvent(_runEchoes.last());
    };
    if (attachments.isEmpty()) {
        ChatMessageContent c;
        c.text = message;
        echo(c);
    } else {
        for (const OutgoingAttachment& a : attachments)
            echo(ChatMessageContent{a.type, message, a.mimeType, a.fileName, std::nullopt});
    }

    try {
        const QString key = co_await _sessionKeyOrMain();
        if (!self)
            co_return;
        Json params{
            {"sessionKey", toStd(key)}, {"message", toStd(message)}, {"idempotencyKey", toStd(runId)}};
        if (!attachments.isEmpty()) {
            Json list = Json::array();
            for (const OutgoingAttachment& a : attachments)
                list.push_back({{"type", toStd(a.type)},
                                {"content", toStd(a.base64)},
                                {"mimeType", toStd(a.mimeType)},
                                {"fileName", toStd(a.fileName)}});
            params["attachments"] = list;
        }
        co_await requestKnown(QStringLiteral("chat.send"), params);
    } catch (const std::exception& e) {
        if (self && _runId == runId) {
            _runId.clear();
            emit changed();
        }
        qCWarning(lcRepository) << "chat.send failed:" << e.what();
        throw;
    }
}

QCoro::Task<QString> GatewayRepository::_sessionKeyOrMain() {
    if (_sessionKey) {
        // A copy on purpose: g++ 12 moves out of a member named in co_return, which would empty the key.
        const QString current = *_sessionKey;
        co_return current;
    }
    QPointer<GatewayRepository> self(this);
    const QString key = co_await mainSessionKey();
    if (self)
        _sessionKey = key;
    co_return key;
}

QCoro::Task<void> GatewayRepository::abortMessage() {
    if (_runId.isEmpty())
        co_return;
    QPointer<GatewayRepository> self(this);
    const QString runId = _runId;
    if (!_sessionKey)
        throw GatewayStateError(QCoreApplication::translate("GatewayRepositoryChat", "尚未选择会话"));
    const Json params{{"sessionKey", toStd(*_sessionKey)}, {"runId", toStd(runId)}};
    co_await requestKnown(QStringLiteral("chat.abort"), params);
    if (!self)
        co_return;
    _endStreaming(runId);
    if (_runId == runId) {
        _runId.clear();
        emit changed();
    }
}

QCoro::Task<QString> GatewayRepository::mainSessionKey() {
    if (_hello) {
        const Json& key = LenientJson::member(_hello->snapshot.sessionDefaults, "mainSessionKey");
        if (!key.is_null()) {
            const QString text = key.is_string() ? toQString(key.get<std::string>()) : toQString(key.dump());
            if (!text.trimmed().isEmpty())
                co_return text;
        }
    }
    const Json response = co_await requestKnown(QStringLiteral("config.get"));
    const Json& scope = LenientJson::member(LenientJson::member(LenientJson::member(response, "config"), "session"), "scope");
    const QString scopeText = scope.is_string() ? toQString(scope.get<std::string>()) : QString();
    co_return scopeText.trimmed() == QLatin1String("global") ? QStringLiteral("global")
                                                             : QStringLiteral("main");
}

QCoro::Task<void> GatewayRepository::sendTalkSpeak(QString text) {
    if (text.isEmpty())
        co_return;
    QPointer<GatewayRepository> self(this);
    const Json params{{"text", toStd(text)}};
    const Json response = co_await requestKnown(QStringLiteral("talk.speak"), params);
    if (!self)
        co_return;
    if (const auto it = response.find("audioBase64"); it != response.end())
        emit voiceEvent(it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump()));
}

QCoro::Task<void> GatewayRepository::beginHistoryLoad() {
    if (!_connected || _historyLoading || !_sessionKey)
        co_return;
    QPointer<GatewayRepository> self(this);
    _historyLoading = true;
    _olderHistoryOffset.reset();
    ++_historyGeneration;
    emit changed();
    const QString runToConfirm = std::exchange(_runToConfirm, QString());
    try {
        const Json params{{"sessionKey", toStd(*_sessionKey)}, {"limit", kHistoryPageSize}};
        const Json response = co_await requestKnown(QStringLiteral("chat.history"), params);
        if (!self)
            co_return;
        const Json& infoValue = LenientJson::member(response, "sessionInfo");
        const Json info = infoValue.is_object() ? infoValue : Json::object();
        QStringList options;
        if (const Json& list = LenientJson::member(info, "thinkingOptions"); list.is_array())
            for (const Json& o : list)
                options << (o.is_string() ? toQString(o.get<std::string>()) : toQString(o.dump()));
        _thinkingOptions = options;
        _model = LenientJson::stringAt(info, "model");

        QList<ChatMessage> messages = historyMessagesOf(response);
        qCDebug(lcRepository) << "chat.history:" << messages.size() << "message(s)";
        // The reply of a run that ended while the connection was down is in the messages: the run is over.
        if (!runToConfirm.isEmpty() && _runId == runToConfirm &&
            !historyReportsRunActive(response, runToConfirm)) {
            _endStreaming(runToConfirm);
            _runId.clear();
        }
        // A run still streaming (after a reconnect, or started elsewhere) is this session's run again: its
        // deltas grow its bubble and its end is the end of the reply. Taken before the echoes, which belong
        // to the running run.
        const Json& inFlight = LenientJson::member(response, "inFlightRun");
        const std::optional<QString> inFlightRunId = LenientJson::stringAt(inFlight, "runId");
        if (inFlightRunId && !inFlightRunId->isEmpty()) {
            _runId = *inFlightRunId;
            _runSessions.insert(*inFlightRunId, toQString(params["sessionKey"].get<std::string>()));
        }
        _keepRunEchoes(messages, toQString(params["sessionKey"].get<std::string>()));
        // The history holds the tool calls of the runs that ended; only the running run's are followed on.
        _runTools.removeIf([this](const auto& run) { return run.key() != _runId; });
        _runSessions.removeIf([this](const auto& run) { return run.key() != _runId; });
        _olderHistoryOffset = olderOffsetOf(response, 0);
        emit sessionUpdateEvent(messages);
        if (inFlightRunId && !inFlightRunId->isEmpty())
            _showInFlightRun(*inFlightRunId, LenientJson::stringAt(inFlight, "text").value_or(QString()));
        _historyLoading = false;
        emit changed();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        _historyLoading = false;
        emit changed();
        qCCritical(lcRepository) << "chat.history failed:" << e.what();
    }
}

QCoro::Task<void> GatewayRepository::loadOlderHistory() {
    if (!_connected || _historyLoading || _olderHistoryLoading || !_olderHistoryOffset || !_sessionKey)
        co_return;
    QPointer<GatewayRepository> self(this);
    const int generation = _historyGeneration;
    const qint64 offset = *_olderHistoryOffset;
    _olderHistoryLoading = true;
    emit changed();
    try {
        const Json params{
            {"sessionKey", toStd(*_sessionKey)}, {"limit", kHistoryPageSize}, {"offset", offset}};
        const Json response = co_await requestKnown(QStringLiteral("chat.history"), params);
        if (!self)
            co_return;
        _olderHistoryLoading = false;
        if (generation == _historyGeneration) {
            _olderHistoryOffset = olderOffsetOf(response, offset);
            emit olderHistoryEvent(historyMessagesOf(response));
        }
        emit changed();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // The offset stays: scrolling to the top again asks for the same page.
        _olderHistoryLoading = false;
        emit changed();
        qCWarning(lcRepository) << "chat.history of older messages failed:" << e.what();
    }
}

void GatewayRepository::_showInFlightRun(const QString& runId, const QString& buffered) {
    const auto it = _streamingStates.constFind(runId);
    const std::optional<StreamingMessageState> state =
        it != _streamingStates.cend() ? std::optional(*it) : std::nullopt;
    // The gateway's buffer holds every delta, those sent while the connection was down among them. It comes
    // back empty when it did not fit in the history answer: what was streamed here stays then.
    if (buffered.isEmpty() && state)
        return;
    StreamedReplyText text;
    text.append(buffered);
    _emitStreamingMessage(runId, state, std::move(text), 0);
}

void GatewayRepository::_keepRunEchoes(QList<ChatMessage>& history, const QString& session) const {
    if (_runId.isEmpty() || _runEchoes.isEmpty() || _runEchoSession.isEmpty() || _runEchoSession != session ||
        _runEchoes.first().idempotencyKey != _runId)
        return;
    // The gateway keys the stored user message by the run's idempotency key (with a suffix of its own).
    const bool stored = std::any_of(history.cbegin(), history.cend(), [this](const ChatMessage& m) {
        return m.idempotencyKey && m.idempotencyKey->startsWith(_runId);
    });
    if (!stored)
        history << _runEchoes;
}

std::optional<QString> GatewayRepository::_visibleTextFromGatewayMessage(const Json& message) const {
    if (!message.is_object())
        return std::nullopt;
    try {
        return ChatMessage::fromJson(message).visibleText();
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "Failed to parse chat message payload:" << e.what();
        return std::nullopt;
    }
}

void GatewayRepository::_handleChatEvent(const Json& payload) {
    const std::optional<QString> runId = LenientJson::stringAt(payload, "runId");
    const QString state = LenientJson::stringAt(payload, "state").value_or(QString());
    const std::optional<QString> session = LenientJson::stringAt(payload, "sessionKey");
    if (runId && session)
        _runSessions.insert(*runId, *session);
    if (!isForOpenSession(payload, _sessionKey)) {
        _endRunOfOtherSession(runId, state);
        return;
    }
    if (state == QLatin1String("delta")) {
        _appendStreamingDelta(payload, runId);
        return;
    }
    if (!isTerminalState(state) || runId.value_or(QString()) != _runId || _runId.isEmpty())
        return;
    // Only the run and its end: the payload holds the reply.
    if (state == QLatin1String("final"))
        qCDebug(lcRepository).noquote() << "Chat run" << *runId << "final";
    else
        qCWarning(lcRepository).noquote() << "Chat run" << *runId << "ended with state=" + state;
    _settleStreamingMessage(payload, runId);
    _endStreaming(*runId);
    _runId.clear();
    emit changed();
    if (state != QLatin1String("final"))
        return;
    if (const auto visible = _visibleTextFromGatewayMessage(LenientJson::member(payload, "message")))
        emit pendingRunEvent(StringUtil::cleanTextForTts(*visible));
}

void GatewayRepository::_endRunOfOtherSession(const std::optional<QString>& runId, const QString& state) {
    // Our own run ends here when the user switched sessions while it ran: its reply belongs to the other
    // chat.
    if (!isTerminalState(state) || !runId || _runId.isEmpty() || *runId != _runId)
        return;
    _endStreaming(*runId);
    _runId.clear();
    emit changed();
}

void GatewayRepository::_appendStreamingDelta(const Json& payload, const std::optional<QString>& runId) {
    const QString delta = LenientJson::stringAt(payload, "deltaText").value_or(QString());
    const std::optional<QString> visible = _visibleTextFromGatewayMessage(LenientJson::member(payload, "message"));
    if (delta.isEmpty() && !visible)
        return;
    const QString key = runId.value_or(kUnkeyedRun);
    // Moved out of the map, so that a bare delta grows the text in place instead of copying it.
    std::optional<StreamingMessageState> state;
    if (const auto it = _streamingStates.find(key); it != _streamingStates.end())
        state = std::move(*it);
    StreamedReplyText text;
    qsizetype kept = 0;
    if (visible) {
        text = StreamedReplyText(*visible);
    } else {
        const Json& replace = LenientJson::member(payload, "replace");
        if (state && !(replace.is_boolean() && replace.get<bool>()))
            text = std::move(state->text);
        kept = text.append(delta);
    }
    _emitStreamingMessage(key, state, std::move(text), kept);
}

void GatewayRepository::_settleStreamingMessage(const Json& payload, const std::optional<QString>& runId) {
    const std::optional<QString> visible = _visibleTextFromGatewayMessage(LenientJson::member(payload, "message"));
    if (!visible)
        return;
    const QString key = runId.value_or(kUnkeyedRun);
    const auto it = _streamingStates.constFind(key);
    const std::optional<StreamingMessageState> state =
        it != _streamingStates.cend() ? std::optional(*it) : std::nullopt;
    if (!state || state->text.text() != *visible)
        _emitStreamingMessage(key, state, StreamedReplyText(*visible), 0);
}

void GatewayRepository::_emitStreamingMessage(const QString& key,
                                              const std::optional<StreamingMessageState>& state,
                                              StreamedReplyText text, qsizetype kept) {
    const StreamingMessageState& next =
        *_streamingStates.insert(key, {state ? state->messageId : freshId(), std::move(text)});
    if (next.text.text().isEmpty())
        return;
    // A copy of the new part only: the text itself stays unshared, so the next piece grows it in place.
    emit replyDelta(ChatReplyDelta{next.messageId, key == kUnkeyedRun ? std::nullopt : std::optional(key), kept,
                                   next.text.text().sliced(kept)});
}

void GatewayRepository::_endStreaming(const QString& key) {
    const auto it = _streamingStates.constFind(key);
    if (it == _streamingStates.cend())
        return;
    const QString messageId = it->messageId;
    _streamingStates.erase(it);
    emit replyEnded(messageId);
}

void GatewayRepository::_handleAgentEvent(const Json& payload) {
    const QString stream = LenientJson::stringAt(payload, "stream").value_or(QString());
    const Json& data = LenientJson::member(payload, "data");
    if (!_isNewAgentEvent(payload, stream, data))
        return;
    if (stream == QLatin1String("error") && LenientJson::stringAt(data, "reason") == QLatin1String("seq gap")) {
        // The gateway lost events of this run on its side: only the stored history says what the reply is now.
        qCWarning(lcRepository) << "Agent events were lost, reloading the history:"
                                << QString::fromStdString(data.dump()).left(200);
        if (isForOpenSession(payload, _sessionKey))
            beginHistoryLoad();
        return;
    }
    if (stream == QLatin1String("assistant") && isForOpenSession(payload, _sessionKey)) {
        qCDebug(lcRepository) << "agent assistant event of run"
                              << LenientJson::stringAt(payload, "runId").value_or(QString());
        const Json& urls = LenientJson::member(data, "mediaUrls");
        if (!urls.is_array())
            return;
        for (const Json& url : urls)
            if (url.is_string())
                emit messageEvent(ChatMessage{freshId(),
                                              QStringLiteral("assistant"),
                                              {ChatMessageContent::forMedia(toQString(url.get<std::string>()))},
                                              nowMs(),
                                              std::nullopt});
    } else if (stream == QLatin1String("tool")) {
        _applyToolEvent(payload, data);
    }
}

void GatewayRepository::_applyToolEvent(const Json& payload, const Json& data) {
    // An event that names no session belongs to the session its run was started in, seen streaming in or found
    // in flight in; one of a run not known here is not shown.
    const QString runId = LenientJson::stringAt(payload, "runId").value_or(QString());
    std::optional<QString> session = LenientJson::stringAt(payload, "sessionKey");
    if (const auto known = _runSessions.constFind(runId); !session && known != _runSessions.cend())
        session = *known;
    if (!session || !isOpenSession(*session, _sessionKey))
        return;
    _runSessions.insert(runId, *session);
    auto tools = _runTools.find(runId);
    if (tools == _runTools.end())
        tools = _runTools.insert(runId, ChatMessage{QStringLiteral("tools:") + runId, QStringLiteral("assistant"),
                                                     {}, nowMs(), std::nullopt, {}});
    if (applyToolEvent(tools->toolCalls, data))
        _emitToolCalls(*tools);
}

void GatewayRepository::_emitToolCalls(ChatMessage tools) {
    // A command held for an operator's decision says so in its row, as long as it is held.
    for (ToolCall& call : tools.toolCalls)
        if (call.status == ToolCall::Status::Running &&
            std::any_of(_execApprovals.cbegin(), _execApprovals.cend(), [&](const GatewayExecApproval& a) {
                return a.command == call.detail && (!a.sessionKey || isOpenSession(*a.sessionKey, _sessionKey));
            }))
            call.status = ToolCall::Status::AwaitingApproval;
    emit messageEvent(tools);
}

void GatewayRepository::_showToolApprovals() {
    for (auto it = _runTools.cbegin(); it != _runTools.cend(); ++it)
        if (const auto session = _runSessions.constFind(it.key());
            session != _runSessions.cend() && isOpenSession(*session, _sessionKey))
            _emitToolCalls(*it);
}

void GatewayRepository::_handleSessionMessageEvent(const Json& payload) {
    const Json& message = LenientJson::member(payload, "message");
    if (!message.is_object())
        return;
    try {
        emit sessionMessageEvent(SessionMessage::fromJson(message));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Failed to parse session message:" << e.what();
    }
}

bool GatewayRepository::_isNewAgentEvent(const Json& payload, const QString& stream, const Json& data) {
    // Each run numbers its events; one that comes again (the same event twice, or an older one after a
    // reconnect) was applied already. A number that skips ahead is normal: the gateway merges text events and
    // sends tool events only to clients that asked for them, so it reports a real loss itself (above).
    const std::optional<QString> runId = LenientJson::stringAt(payload, "runId");
    const std::optional<qint64> seq = LenientJson::integer(&LenientJson::member(payload, "seq"));
    if (!runId || !seq)
        return true;
    if (!_agentRunSequences.accept(*runId, *seq)) {
        qCDebug(lcRepository) << "Agent event seen before, ignored:" << *runId << *seq;
        return false;
    }
    const std::optional<QString> phase = LenientJson::stringAt(data, "phase");
    if (stream == QLatin1String("lifecycle") && (phase == QLatin1String("end") || phase == QLatin1String("error")))
        _agentRunSequences.forget(*runId);
    return true;
}
