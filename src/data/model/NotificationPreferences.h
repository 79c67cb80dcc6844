#pragma once

// What the user wants to be told about while not looking at the window, and how: a switch per kind of event,
// the privacy switch that keeps what was said out of the notification, and the quiet hours (minutes after
// midnight, local time; the span may cross midnight, and an empty span is no quiet time at all).
struct NotificationPreferences {
    bool replyFinished = true;
    bool execApproval = true;
    bool question = true;
    bool cronFailed = true;
    bool connectionLost = true;
    bool hideContent = false;
    bool quietHours = false;
    int quietStartMinute = 22 * 60;
    int quietEndMinute = 8 * 60;

    bool operator==(const NotificationPreferences&) const = default;
};
