/*
 * Tests notificationFor and inQuietHours. notificationFor takes an attention event, the
 * notification preferences, what the window currently shows, the time and a pause flag, and
 * returns either a desktop notification (title and body) or nothing. inQuietHours decides whether
 * a time falls inside the configured quiet span. A parameterised table covers four things: whether
 * the event is on screen, the per-kind switches and the pause, content hiding, and quiet hours. A
 * loop then walks the quiet-hour boundaries, and a last test checks how a long reply line is cut.
 */
#include "ui/view_model/AttentionPolicy.h"

#include <gtest/gtest.h>

namespace {

// Only kMain is the shown session in kAway and kOnMain, so an event's key being kMain or kOther
// decides whether it counts as on screen.
const QString kMain = QStringLiteral("agent:main:main");
const QString kOther = QStringLiteral("agent:main:other");
// The detail starts with a newline and padded spaces; the expected body keeps only the first
// non-empty line, trimmed, and drops the second line.
const AttentionEvent kReply{.kind = AttentionKind::replyFinished,
                            .sessionKey = kMain,
                            .subject = QStringLiteral("Main"),
                            .detail = QStringLiteral("\n  第一行回复  \n第二行")};
// Has no subject, so the expected title is the fixed approval title and the command itself is the
// body.
const AttentionEvent kApproval{
    .kind = AttentionKind::execApproval, .sessionKey = kOther, .detail = QStringLiteral("rm -rf build")};
const AttentionEvent kQuestion{.kind = AttentionKind::question,
                               .sessionKey = kOther,
                               .subject = QStringLiteral("Other"),
                               .detail = QStringLiteral("要继续吗？")};
// Carries no session key; with the main chat shown it counts as visible and is suppressed
// (questionOfEverySessionOnScreen).
const AttentionEvent kUnboundQuestion{.kind = AttentionKind::question, .detail = QStringLiteral("哪个？")};
// No session key either; its expected body joins subject and detail with a full-width colon, and
// it is dropped while the window is active even if no chat is shown.
const AttentionEvent kCron{.kind = AttentionKind::cronFailed,
                           .subject = QStringLiteral("日报"),
                           .detail = QStringLiteral("model timeout")};
// The subject is the gateway host; the body names it unless hideContent swaps in a text that omits
// it.
const AttentionEvent kConnection{.kind = AttentionKind::connectionLost, .subject = QStringLiteral("127.0.0.1")};

// An inactive window means the user is away, so events of the shown session are notified too.
const AttentionView kAway{.windowActive = false, .shownSessionKey = kMain};
const AttentionView kOnMain{.windowActive = true, .shownSessionKey = kMain};
// Window active but no session shown: replies still notify (replyWhileAnotherPageShows), cron
// failures do not (cronWhileActive).
const AttentionView kOnOtherPage{.windowActive = true, .shownSessionKey = {}};
// Every table row is evaluated at this fixed time, so quietAtNoon only suppresses because noon
// falls inside its span.
const QTime kNoon(12, 0);

// Starts from default preferences and applies one change; only capture-less lambdas convert to
// this function pointer, so the table's lambdas capture nothing.
NotificationPreferences with(void (*change)(NotificationPreferences&)) {
    NotificationPreferences preferences;
    change(preferences);
    return preferences;
}

// One table row; its name becomes the test name through the generator passed to
// INSTANTIATE_TEST_SUITE_P, so names must be unique and use only letters, digits or underscores.
struct Case {
    const char* name;
    AttentionEvent event;
    NotificationPreferences preferences;
    AttentionView view;
    bool paused;
    // std::nullopt means no notification may be produced.
    std::optional<DesktopNotification> expected;
};

class AttentionPolicyTest : public ::testing::TestWithParam<Case> {};

TEST_P(AttentionPolicyTest, DecidesWhatToTellAndHow) {
    const Case& c = GetParam();
    // Comparing optionals needs equality on DesktopNotification, so title and body are checked
    // together.
    EXPECT_EQ(notificationFor(c.event, c.preferences, c.view, kNoon, c.paused), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttentionPolicyTest,
    ::testing::Values(
        // What the user looks at is never notified; what happens elsewhere is.
        Case{"replyWhileAway", kReply, {}, kAway, false, DesktopNotification{"Main", "第一行回复"}},
        Case{"replyOnScreen", kReply, {}, kOnMain, false, std::nullopt},
        Case{"replyOfSessionNotShown", kReply, {}, {true, kOther}, false, DesktopNotification{"Main", "第一行回复"}},
        Case{"replyWhileAnotherPageShows", kReply, {}, kOnOtherPage, false,
             DesktopNotification{"Main", "第一行回复"}},
        Case{"approvalWhileAway", kApproval, {}, kAway, false, DesktopNotification{"命令等待批准", "rm -rf build"}},
        Case{"approvalDialogOnScreen", kApproval, {}, kOnMain, false, std::nullopt},
        Case{"questionOfSessionNotShown", kQuestion, {}, kOnMain, false,
             DesktopNotification{"智能体在等你回答", "要继续吗？"}},
        Case{"questionOfEverySessionOnScreen", kUnboundQuestion, {}, kOnMain, false, std::nullopt},
        Case{"cronWhileAway", kCron, {}, kAway, false, DesktopNotification{"定时任务失败", "日报：model timeout"}},
        Case{"cronWhileActive", kCron, {}, kOnOtherPage, false, std::nullopt},
        Case{"connectionWhileAway", kConnection, {}, kAway, false,
             DesktopNotification{"网关连接已断开", "与 127.0.0.1 的连接已断开超过一分钟"}},
        // The switches and the pause.
        Case{"replySwitchedOff", kReply, with([](auto& p) { p.replyFinished = false; }), kAway, false, std::nullopt},
        Case{"approvalSwitchedOff", kApproval, with([](auto& p) { p.execApproval = false; }), kAway, false,
             std::nullopt},
        Case{"questionSwitchedOff", kQuestion, with([](auto& p) { p.question = false; }), kAway, false,
             std::nullopt},
        Case{"cronSwitchedOff", kCron, with([](auto& p) { p.cronFailed = false; }), kAway, false, std::nullopt},
        Case{"connectionSwitchedOff", kConnection, with([](auto& p) { p.connectionLost = false; }), kAway, false,
             std::nullopt},
        Case{"otherKindStillOn", kApproval, with([](auto& p) { p.replyFinished = false; }), kAway, false,
             DesktopNotification{"命令等待批准", "rm -rf build"}},
        Case{"paused", kApproval, {}, kAway, true, std::nullopt},
        // Privacy: what was said, and whose session it was, stay out.
        Case{"privateReply", kReply, with([](auto& p) { p.hideContent = true; }), kAway, false,
             DesktopNotification{"回复已完成", "有一条新回复"}},
        Case{"privateApproval", kApproval, with([](auto& p) { p.hideContent = true; }), kAway, false,
             DesktopNotification{"命令等待批准", "有一条命令等待你的批准"}},
        Case{"privateQuestion", kQuestion, with([](auto& p) { p.hideContent = true; }), kAway, false,
             DesktopNotification{"智能体在等你回答", "有一个问题等待你的回答"}},
        Case{"privateCron", kCron, with([](auto& p) { p.hideContent = true; }), kAway, false,
             DesktopNotification{"定时任务失败", "有一个定时任务运行失败"}},
        Case{"privateConnection", kConnection, with([](auto& p) { p.hideContent = true; }), kAway, false,
             DesktopNotification{"网关连接已断开", "与网关的连接已断开超过一分钟"}},
        // Quiet hours silence everything while they last.
        Case{"quietAtNoon", kReply, with([](auto& p) { p.quietHours = true; p.quietStartMinute = 11 * 60; }),
             kAway, false, std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// start and end are minutes since midnight; the span includes start and excludes end.
struct QuietCase {
    int start;
    int end;
    QTime now;
    bool quiet;
};

// A span whose start is later than its end wraps past midnight, and a span with equal ends is
// never quiet.
TEST(AttentionPolicyQuietHoursTest, SpansWithinADayAndAcrossMidnight) {
    const QuietCase cases[] = {
        // 22:00 to 08:00 crosses midnight.
        {22 * 60, 8 * 60, QTime(21, 59), false},
        {22 * 60, 8 * 60, QTime(22, 0), true},
        {22 * 60, 8 * 60, QTime(23, 59), true},
        {22 * 60, 8 * 60, QTime(0, 0), true},
        {22 * 60, 8 * 60, QTime(7, 59), true},
        {22 * 60, 8 * 60, QTime(8, 0), false},
        {22 * 60, 8 * 60, QTime(12, 0), false},
        // 13:00 to 14:30 within the day: the start is in, the end is out.
        {13 * 60, 14 * 60 + 30, QTime(12, 59), false},
        {13 * 60, 14 * 60 + 30, QTime(13, 0), true},
        {13 * 60, 14 * 60 + 30, QTime(14, 29), true},
        {13 * 60, 14 * 60 + 30, QTime(14, 30), false},
        {13 * 60, 14 * 60 + 30, QTime(23, 0), false},
        // An empty span is no quiet time.
        {9 * 60, 9 * 60, QTime(9, 0), false},
    };
    // Each row is also rechecked with the switch off, which must never report quiet, even for
    // times inside the span.
    for (const QuietCase& c : cases) {
        NotificationPreferences preferences;
        preferences.quietHours = true;
        preferences.quietStartMinute = c.start;
        preferences.quietEndMinute = c.end;
        // The streamed text names the span and time, since one loop runs all rows and a failure
        // would otherwise not say which.
        EXPECT_EQ(inQuietHours(preferences, c.now), c.quiet)
            << c.start << "-" << c.end << " at " << c.now.toString().toStdString();
        preferences.quietHours = false;
        EXPECT_FALSE(inQuietHours(preferences, c.now)) << "switched off";
    }
}

// A single 500-character line must come back as exactly 200 characters ending in U+2026, the
// ellipsis character.
TEST(AttentionPolicyTextTest, ALongReplyLineIsShortened) {
    const AttentionEvent event{.kind = AttentionKind::replyFinished, .subject = "S", .detail = QString(500, 'a')};
    const auto shown = notificationFor(event, {}, kAway, kNoon, false);
    // ASSERT stops the test before shown is dereferenced when no notification came back.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->body.size(), 200);
    EXPECT_TRUE(shown->body.endsWith(QChar(0x2026)));
}

} // namespace
