/*
 * Drives the press-to-talk gesture model through press, move and release with signal spies, and
 * checks how the microphone settings route is chosen for each system. The gesture is cancelling
 * while the finger is more than 50 pixels above the press point. Only the position at release
 * decides between the cancelled and stopped signals, and a release without a press is ignored. The
 * level bars update on a timer only between press and release, and never while cancelling.
 */
#include "ui/view_model/VoiceInputViewModel.h"

#include "ui/view_model/MicDeviceDialogViewModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(VoiceInputViewModelTest, TheReleaseCancelsOnlyWhenMovedMoreThanFiftyPixelsUp) {
    const struct {
        const char* name;
        QList<qreal> moves; // vertical positions after a press at 200
        bool cancelled;
    } cases[] = {
        {"no move", {}, false},          {"up 60", {140}, true},
        {"up exactly 50", {150}, false}, {"up 60, back to 40", {140, 160}, false},
        {"down 80", {280}, false},       {"up 40, then 70", {160, 130}, true},
    };
    // Each case gets a fresh model, so every spy counts a single gesture. After a press at 200, a
    // move to 150 is exactly 50 up and still sends, while 140 is 60 up and cancels.
    for (const auto& c : cases) {
        VoiceInputViewModel gesture;
        QSignalSpy started(&gesture, &VoiceInputViewModel::started);
        QSignalSpy stopped(&gesture, &VoiceInputViewModel::stopped);
        QSignalSpy cancelled(&gesture, &VoiceInputViewModel::cancelled);
        gesture.press(200);
        for (qreal y : c.moves)
            gesture.move(y);
        gesture.release();
        EXPECT_EQ(started.size(), 1) << c.name;
        EXPECT_EQ(cancelled.size(), c.cancelled ? 1 : 0) << c.name;
        EXPECT_EQ(stopped.size(), c.cancelled ? 0 : 1) << c.name;
        EXPECT_FALSE(gesture.pressed()) << c.name;
    }
}

// After the press at 100, a move to 40 is 60 up and shows the cancelling label. A move to 60 is
// only 40 up and brings back the pressed label.
TEST(VoiceInputViewModelTest, TheLabelFollowsTheGesture) {
    VoiceInputViewModel gesture;
    EXPECT_EQ(gesture.label(), "按住说话");
    gesture.press(100);
    EXPECT_EQ(gesture.label(), "松开发送，上滑取消");
    gesture.move(40);
    EXPECT_TRUE(gesture.cancelling());
    EXPECT_EQ(gesture.label(), "松开手指，取消发送");
    gesture.move(60);
    EXPECT_EQ(gesture.label(), "松开发送，上滑取消");
    gesture.release();
    EXPECT_EQ(gesture.label(), "按住说话");
    gesture.release(); // a second release without a press does nothing
    gesture.move(0);
    EXPECT_FALSE(gesture.pressed());
}

TEST(VoiceInputViewModelTest, EightBarsMoveBetweenTenAndTwentyOnlyWhileTalking) {
    VoiceInputViewModel gesture;
    QSignalSpy redrawn(&gesture, &VoiceInputViewModel::levelsChanged);
    // Waiting before any press shows that the bars stay still while idle.
    QTest::qWait(150);
    EXPECT_TRUE(redrawn.isEmpty());
    gesture.press(100);
    // Two redraws are required to show the bars keep changing, not just get set once at press
    // time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redrawn.size() >= 2; }, 1000));
    ASSERT_EQ(gesture.levels().size(), 8);
    for (int level : gesture.levels()) {
        EXPECT_GE(level, 10);
        EXPECT_LE(level, 20);
    }
    gesture.move(0); // cancelling: the bars stand still
    redrawn.clear();
    QTest::qWait(250);
    EXPECT_TRUE(redrawn.isEmpty());
    // After release the bars stay still as well.
    gesture.release();
    QTest::qWait(250);
    EXPECT_TRUE(redrawn.isEmpty());
}

TEST(MicDeviceDialogViewModelTest, EachSystemGetsItsMicrophoneSettingsOrNone) {
    // findIn builds a lookup that returns a /usr/bin path only for the listed programs, so each
    // case controls which settings tools appear installed.
    const auto findIn = [](QStringList present) {
        return [present](const QString& name) {
            return present.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
    };
    // Windows and macOS get a settings URL and no program. Other systems get a program with
    // arguments: gnome-control-center wins over pavucontrol when both are present, and nothing
    // found gives no route.
    const struct {
        const char* name;
        QString os;
        QStringList programs;
        std::optional<MicSettingsRoute> route;
    } cases[] = {
        {"Windows", "windows", {}, MicSettingsRoute{QUrl("ms-settings:privacy-microphone"), {}, {}}},
        {"macOS",
         "macos",
         {},
         MicSettingsRoute{
             QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"), {}, {}}},
        {"GNOME before the mixer",
         "debian",
         {"pavucontrol", "gnome-control-center"},
         MicSettingsRoute{{}, "/usr/bin/gnome-control-center", {"sound"}}},
        {"KDE Plasma 5",
         "ubuntu",
         {"systemsettings5"},
         MicSettingsRoute{{}, "/usr/bin/systemsettings5", {"kcm_pulseaudio"}}},
        {"only the mixer",
         "arch",
         {"pavucontrol"},
         MicSettingsRoute{{}, "/usr/bin/pavucontrol", {"--tab=4"}}},
        {"nothing to open", "debian", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MicDeviceDialogViewModel::micSettingsRoute(c.os, findIn(c.programs)), c.route) << c.name;
}

} // namespace
