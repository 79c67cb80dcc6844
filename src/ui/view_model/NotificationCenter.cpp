/*
 * Turns gateway push events, gateway changes and pending questions into AttentionEvents, one per
 * finished reply, new exec approval, new question, failed cron run or lasting connection loss.
 * _notify passes each event to notificationFor, together with the preferences, the window's
 * current view, the time of day and the pause, and hands the title and body that come back to the
 * desktop notifier. Seen-id sets keep a list that is read again from being told twice. The
 * constructor runs both change handlers once, before any notifier can be set, so anything pending
 * at that point is counted and marked seen but never notified.
 */
#include "ui/view_model/NotificationCenter.h"

#include "data/model/ChatMessage.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/QuestionStore.h"
#include "data/service/SharedPreferencesService.h"
#include "platform/DesktopNotifier.h"
#include "ui/view_model/Router.h"
#include "util/LenientJson.h"

#include <QUrl>
#include <QWindow>

using namespace std::chrono_literals;

namespace {
// The chat page's location: the session it shows is the open one.
const QString kChatLocation = QStringLiteral("/index");

// The status is trimmed and lowercased, so " Error " counts as a failure, while "errored" does
// not.
bool failed(const QString& status) {
    const QString word = status.trimmed().toLower();
    return word == QLatin1String("error") || word == QLatin1String("failed") || word == QLatin1String("fail");
}
} // namespace

NotificationCenter::NotificationCenter(GatewayRepository& gateway, QuestionStore& questions,
                                       SharedPreferencesService& preferences, Router& router, QObject* parent)
    : QObject(parent), _gateway(gateway), _questions(questions), _store(preferences), _router(router),
      _preferences(preferences.getNotificationPreferences()) {
    _connectionLoss.setSingleShot(true);
    _connectionLoss.setInterval(1min);
    connect(&_connectionLoss, &QTimer::timeout, this, [this] {
        // By the time the timer fires, the connection may be back or the config may be gone
        // because the user closed it; in either case nothing is told.
        if (_gateway.connected() || !_gateway.config())
            return;
        // Clearing the flag keeps further gateway changes from starting the timer again until a
        // connection has succeeded.
        _wasConnected = false;
        // The subject is only the host part of the configured URL.
        _notify({.kind = AttentionKind::connectionLost, .subject = QUrl(_gateway.config()->url).host()});
    });
    connect(&_gateway, &GatewayRepository::pushEvent, this, &NotificationCenter::_onPush);
    connect(&_gateway, &GatewayRepository::changed, this, &NotificationCenter::_onGatewayChanged);
    connect(&_questions, &QuestionStore::pendingChanged, this, &NotificationCenter::_onQuestionsChanged);
    // These are run once so that the waiting count and the connection state start out right.
    _onGatewayChanged();
    _onQuestionsChanged();
}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::setWindow(QWindow* window) {
    _window = window;
}

void NotificationCenter::setNotifier(std::unique_ptr<DesktopNotifier> notifier) {
    _notifier = std::move(notifier);
    // A click on a notification is forwarded with the session key the notification carried.
    if (_notifier)
        connect(_notifier.get(), &DesktopNotifier::activated, this, &NotificationCenter::openRequested);
}

void NotificationCenter::setTrayAvailable(bool available) {
    if (available == _trayAvailable)
        return;
    _trayAvailable = available;
    emit trayChanged();
}

template <typename T> void NotificationCenter::_update(T NotificationPreferences::*field, T value) {
    // An unchanged value neither saves nor emits.
    if (_preferences.*field == value)
        return;
    _preferences.*field = value;
    // The whole preferences struct is saved, not just the field that changed.
    _store.saveNotificationPreferences(_preferences);
    emit preferencesChanged();
}
// The setters in the header take these.
template void NotificationCenter::_update(bool NotificationPreferences::*, bool);
template void NotificationCenter::_update(int NotificationPreferences::*, int);

void NotificationCenter::setPaused(bool paused) {
    if (paused == _paused)
        return;
    _paused = paused;
    emit pausedChanged();
}

bool NotificationCenter::closeToTray() const {
    // When nothing has been saved yet, the stored choice defaults to on; without a tray the result
    // is false whatever is stored.
    return _trayAvailable && _store.getCloseToTray().value_or(true);
}

void NotificationCenter::setCloseToTray(bool on) {
    // The comparison is with the effective value. Without a tray, setting it on still saves the
    // choice and emits, even though the getter stays false.
    if (on == closeToTray())
        return;
    _store.saveCloseToTray(on);
    emit trayChanged();
}

QString NotificationCenter::minuteText(int minute) {
    // Zero-padded hours and minutes: for example, 545 gives "09:05".
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

void NotificationCenter::_onPush(const GatewayPush& push) {
    const auto* event = std::get_if<GatewayPushEvent>(&push);
    // Only event pushes whose payload is a JSON object are considered.
    if (!event || !event->payload.is_object())
        return;
    // Only the final state of a chat run is notified, not each streamed step.
    if (event->event == QLatin1String("chat") && LenientJson::stringAt(event->payload, "state") == QLatin1String("final"))
        _onReplyFinal(event->payload);
    else if (event->event == QLatin1String("cron"))
        _onCronEvent(event->payload);
}

void NotificationCenter::_onReplyFinal(const Json& payload) {
    const QString runId = LenientJson::stringAt(payload, "runId").value_or(QString());
    // A run without an id is never deduplicated.
    if (!runId.isEmpty()) {
        if (_seenRuns.contains(runId))
            return;
        _seenRuns.insert(runId);
    }
    const Json& message = LenientJson::member(payload, "message");
    std::optional<QString> text;
    try {
        // If the message is not an object or cannot be parsed, text stays empty and no
        // notification is made.
        if (message.is_object())
            text = ChatMessage::fromJson(message).visibleText();
    } catch (const std::exception&) {
        // A reply the chat cannot read either: nothing to tell of it.
    }
    if (!text)
        return;
    // Without a sessionKey, the reply is assigned to the gateway's current session.
    const QString key = LenientJson::stringAt(payload, "sessionKey").value_or(_gateway.sessionKeyText());
    _notify({.kind = AttentionKind::replyFinished, .sessionKey = key, .subject = _sessionName(key), .detail = *text});
}

void NotificationCenter::_onCronEvent(const Json& payload) {
    // Only finished runs whose status counts as a failure are told.
    if (LenientJson::stringAt(payload, "action") != QLatin1String("finished") ||
        !failed(LenientJson::stringAt(payload, "status").value_or(QString())))
        return;
    const Json& job = LenientJson::member(payload, "job");
    // The job's name is preferred, then the jobId, then an empty string.
    const QString name = LenientJson::stringAt(job, "name")
                             .value_or(LenientJson::stringAt(payload, "jobId").value_or(QString()));
    _notify({.kind = AttentionKind::cronFailed,
             .subject = name,
             .detail = LenientJson::stringAt(payload, "error").value_or(QString())});
}

void NotificationCenter::_onGatewayChanged() {
    // Each approval id is told once; the command preview is used in place of the full command when
    // there is one.
    for (const GatewayExecApproval& approval : _gateway.execApprovals()) {
        if (_seenApprovals.contains(approval.id))
            continue;
        _seenApprovals.insert(approval.id);
        _notify({.kind = AttentionKind::execApproval,
                 .sessionKey = approval.sessionKey.value_or(QString()),
                 .detail = approval.commandPreview.value_or(approval.command)});
    }
    _followConnection();
    _countWaiting();
}

void NotificationCenter::_onQuestionsChanged() {
    for (const GatewayQuestionRecord& record : _questions.pending()) {
        if (_seenQuestions.contains(record.id))
            continue;
        _seenQuestions.insert(record.id);
        // Without a session key, the subject stays empty rather than falling back to the key
        // itself.
        const QString key = record.sessionKey.value_or(QString());
        _notify({.kind = AttentionKind::question,
                 .sessionKey = key,
                 .subject = key.isEmpty() ? QString() : _sessionName(key),
                 .detail = record.questions.isEmpty() ? QString() : record.questions.first().question});
    }
    _countWaiting();
}

// A loss is told once it has lasted; a connection back in time, or one the user closed, tells nothing.
void NotificationCenter::_followConnection() {
    // The loss timer starts only once per loss, and only after a connection has succeeded; a
    // gateway never reached since start tells nothing.
    if (_gateway.connected()) {
        _wasConnected = true;
        _connectionLoss.stop();
    } else if (_wasConnected && _gateway.config() && !_connectionLoss.isActive()) {
        _connectionLoss.start();
    }
}

void NotificationCenter::_countWaiting() {
    // The count is approvals plus pending questions, for example 2 + 1 = 3.
    const int count = int(_gateway.execApprovals().size() + _questions.pending().size());
    if (count == _waitingCount)
        return;
    _waitingCount = count;
    emit waitingCountChanged();
}

AttentionView NotificationCenter::_view() const {
    // A window that is gone, inactive, hidden or minimized counts as not being watched.
    const bool active = _window && _window->isActive() && _window->isVisible() &&
                        _window->visibility() != QWindow::Minimized;
    return {.windowActive = active,
            .shownSessionKey = _router.location() == kChatLocation ? _gateway.sessionKeyText() : QString()};
}

void NotificationCenter::_notify(const AttentionEvent& event) {
    // Without a notifier the event is dropped, although the callers have already marked it seen.
    if (!_notifier)
        return;
    // The policy returns nothing when the kind is switched off, during quiet hours, while paused,
    // or when the user already sees it.
    const auto notification = notificationFor(event, _preferences, _view(), QTime::currentTime(), _paused);
    if (notification)
        _notifier->notify(notification->title, notification->body, event.sessionKey);
}

QString NotificationCenter::_sessionName(const QString& key) const {
    // A linear search; an unknown key is returned as its own name.
    for (const GatewaySessionEntry& session : _gateway.sessions())
        if (session.key == key)
            return session.shownName();
    return key;
}
