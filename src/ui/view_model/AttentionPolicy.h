#pragma once

#include "data/model/NotificationPreferences.h"

#include <QString>
#include <QTime>
#include <optional>

// The things that wait for the user or end while the user looks elsewhere.
enum class AttentionKind { replyFinished, execApproval, question, cronFailed, connectionLost };

struct AttentionEvent {
    AttentionKind kind = AttentionKind::replyFinished;
    // The session it belongs to; empty for what belongs to none (a job, the connection, an unbound question).
    QString sessionKey;
    // The session's name, the job's name or the gateway's name.
    QString subject;
    // What was said: the reply, the command, the question, the job's error.
    QString detail;
};

// What the user is looking at: whether the window is the active one, and the session its chat shows (empty
// when another page is up).
struct AttentionView {
    bool windowActive = false;
    QString shownSessionKey;
};

struct DesktopNotification {
    QString title;
    QString body;

    bool operator==(const DesktopNotification&) const = default;
};

// Whether the time of day falls in the quiet hours; a span whose end comes before its start crosses midnight.
bool inQuietHours(const NotificationPreferences& preferences, QTime now);

// The notification an event deserves, or none: when its kind is switched off, notifications are paused, it is
// the quiet time, or the user sees it in the window already (a reply or question of the session on screen,
// anything else while the window is active).
std::optional<DesktopNotification> notificationFor(const AttentionEvent& event,
                                                   const NotificationPreferences& preferences,
                                                   const AttentionView& view, QTime now, bool paused);
