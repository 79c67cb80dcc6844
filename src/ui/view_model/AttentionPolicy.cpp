/*
 * Decides whether an attention event becomes a desktop notification, and with what text.
 * notificationFor checks these in order: the paused flag, the kind's switch, the quiet hours, and
 * whether the window already shows the event. Only then does it build the text: a fixed, generic
 * one when content is hidden, or otherwise one that quotes the first line of the event's detail.
 */
#include "ui/view_model/AttentionPolicy.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// Maps each kind to its own preference flag; the final false covers a value outside the enum.
bool switchedOn(AttentionKind kind, const NotificationPreferences& preferences) {
    switch (kind) {
    case AttentionKind::replyFinished:
        return preferences.replyFinished;
    case AttentionKind::execApproval:
        return preferences.execApproval;
    case AttentionKind::question:
        return preferences.question;
    case AttentionKind::cronFailed:
        return preferences.cronFailed;
    case AttentionKind::connectionLost:
        return preferences.connectionLost;
    }
    return false;
}

// A reply or a question shows in its own session's chat; the approval dialog, a job's card and the connection
// banner show whatever the chat shows.
bool seenInWindow(const AttentionEvent& event, const AttentionView& view) {
    if (!view.windowActive)
        return false;
    const bool sessionBound = event.kind == AttentionKind::replyFinished || event.kind == AttentionKind::question;
    // Only replies and questions are tied to a session; one with an empty sessionKey counts as
    // seen whenever the window is active.
    return !sessionBound || event.sessionKey.isEmpty() || event.sessionKey == view.shownSessionKey;
}

// A notification has room for a line: the first that says anything, shortened when long.
QString firstLine(const QString& detail) {
    // A longer line keeps 199 characters and gains an ellipsis, so the result stays at 200; e.g. a
    // 250-character line becomes 199 characters plus the ellipsis.
    constexpr qsizetype kMaxLength = 200;
    for (const QString& line : detail.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed.size() > kMaxLength ? trimmed.left(kMaxLength - 1) + QChar(0x2026) : trimmed;
    }
    return {};
}

// Used when content is hidden: the title and body name only the kind, never the subject or the
// detail.
DesktopNotification privateNotification(AttentionKind kind) {
    switch (kind) {
    case AttentionKind::replyFinished:
        return {QCoreApplication::translate("AttentionPolicy", "回复已完成"), QCoreApplication::translate("AttentionPolicy", "有一条新回复")};
    case AttentionKind::execApproval:
        return {QCoreApplication::translate("AttentionPolicy", "命令等待批准"), QCoreApplication::translate("AttentionPolicy", "有一条命令等待你的批准")};
    case AttentionKind::question:
        return {QCoreApplication::translate("AttentionPolicy", "智能体在等你回答"), QCoreApplication::translate("AttentionPolicy", "有一个问题等待你的回答")};
    case AttentionKind::cronFailed:
        return {QCoreApplication::translate("AttentionPolicy", "定时任务失败"), QCoreApplication::translate("AttentionPolicy", "有一个定时任务运行失败")};
    case AttentionKind::connectionLost:
        return {QCoreApplication::translate("AttentionPolicy", "网关连接已断开"), QCoreApplication::translate("AttentionPolicy", "与网关的连接已断开超过一分钟")};
    }
    return {};
}

DesktopNotification fullNotification(const AttentionEvent& event) {
    const QString line = firstLine(event.detail);
    switch (event.kind) {
    case AttentionKind::replyFinished:
        return {event.subject, line};
    case AttentionKind::execApproval:
        return {QCoreApplication::translate("AttentionPolicy", "命令等待批准"), line};
    case AttentionKind::question:
        return {QCoreApplication::translate("AttentionPolicy", "智能体在等你回答"), line};
    case AttentionKind::cronFailed:
        // A failed job's body is its name alone, or its name and the error's first line joined by
        // a full-width colon.
        return {QCoreApplication::translate("AttentionPolicy", "定时任务失败"), line.isEmpty() ? event.subject : event.subject + QCoreApplication::translate("AttentionPolicy", "：") + line};
    case AttentionKind::connectionLost:
        return {QCoreApplication::translate("AttentionPolicy", "网关连接已断开"), QCoreApplication::translate("AttentionPolicy", "与 %1 的连接已断开超过一分钟").arg(event.subject)};
    }
    return {};
}
} // namespace

bool inQuietHours(const NotificationPreferences& preferences, QTime now) {
    // An equal start and end means an empty span, not a whole day.
    if (!preferences.quietHours || preferences.quietStartMinute == preferences.quietEndMinute)
        return false;
    // Minutes since midnight, from 0 to 1439.
    const int minute = now.hour() * 60 + now.minute();
    const int start = preferences.quietStartMinute;
    const int end = preferences.quietEndMinute;
    // A span from 22:00 to 07:00 (start 1320, end 420) wraps: 23:30 (1410) and 06:00 (360) are
    // quiet, 12:00 (720) is not, and the end minute itself is never quiet.
    return start < end ? minute >= start && minute < end : minute >= start || minute < end;
}

std::optional<DesktopNotification> notificationFor(const AttentionEvent& event,
                                                   const NotificationPreferences& preferences,
                                                   const AttentionView& view, QTime now, bool paused) {
    if (paused || !switchedOn(event.kind, preferences) || inQuietHours(preferences, now) ||
        seenInWindow(event, view))
        return std::nullopt;
    return preferences.hideContent ? privateNotification(event.kind) : fullNotification(event);
}
