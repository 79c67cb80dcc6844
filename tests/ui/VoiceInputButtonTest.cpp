/*
 * Loads the composer alone in a real QML window, over a speech stack whose script maps sample
 * value 100 to one phrase, and drives the voice button with real mouse press, move and release
 * events. Before loading, SetUp registers the fixture's own factory and notices objects as QML
 * singletons, plus the view-model types. It then switches the composer to voice mode and spies on
 * sendRequested. talkAndRelease records the hint label after each move, so the tests can check
 * that sliding 60 px up arms cancel and sliding back to 40 px disarms it again.
 */
#include "support/FakeAsrStack.h"
#include "support/RunTask.h"
#include "support/WindowDriver.h"
#include "ui/view_model/CustomComposerViewModel.h"
#include "ui/view_model/CustomComposerViewModelFactory.h"
#include "ui/view_model/MicDeviceDialogViewModel.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/VoiceInputViewModel.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Registered anew for every test, as the app does, pointing at this test's object.
template <typename T> void exposeSingleton(const char* name, T* object) {
    // One pointer per T, overwritten by each test. The factory lambda cannot capture, so it reads
    // this static. CppOwnership keeps the QML engine from deleting an object the fixture owns.
    static T* current = nullptr;
    current = object;
    qmlRegisterSingletonType<T>("KelvarDesk.Services", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        QQmlEngine::setObjectOwnership(current, QQmlEngine::CppOwnership);
        return current;
    });
}

// The composer alone in a real window, in voice mode, over a recogniser with a fake microphone and engine:
// the value 100 is heard as "你好".
class VoiceInputButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        script->texts = {{100, "你好"}};
        // The recogniser is initialised and every type registered before loadData, because the QML
        // imports are resolved while loading.
        runTask(asr->initAsync());

        exposeSingleton("CustomComposerViewModelFactory", &composers);
        exposeSingleton("Notices", &notices);
        qmlRegisterUncreatableType<CustomComposerViewModel>("KelvarDesk.Services", 1, 0, "CustomComposerViewModel",
                                                            QStringLiteral("made by CustomComposerViewModelFactory"));
        qmlRegisterType<VoiceInputViewModel>("KelvarDesk.Services", 1, 0, "VoiceInputViewModel");
        qmlRegisterType<MicDeviceDialogViewModel>("KelvarDesk.Services", 1, 0, "MicDeviceDialogViewModel");
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import KelvarDesk
            ApplicationWindow {
                width: 600; height: 400; visible: true
                CustomComposer { objectName: "composerUnderTest"; width: parent.width; anchors.bottom: parent.bottom }
            })");
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
        driver = std::make_unique<WindowDriver>(window);
        composer = driver->find("composerUnderTest");
        // SIGNAL needs the exact normalised signature, QString here.
        sent = std::make_unique<QSignalSpy>(composer, SIGNAL(sendRequested(QString)));
        // Clicking the mode switch puts the composer into voice mode, which is what brings up
        // voiceInputButton.
        ASSERT_TRUE(driver->click(driver->waitFor("inputModeSwitch")));
        button = driver->waitFor("voiceInputButton");
        ASSERT_TRUE(button);
    }

    QPoint centre() const {
        return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }
    QString label() const { return driver->find("voiceInputLabel")->property("text").toString(); }

    // Holds the button down long enough to start talking, says "你好" (not ended yet), then moves the pointer
    // up by each of the distances in turn and releases it there.
    void talkAndRelease(const QList<int>& upBy) {
        QTest::mousePress(driver->window(), Qt::LeftButton, {}, centre());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isRecording(); }, 3000));
        EXPECT_EQ(label(), "松开发送，上滑取消");
        // Feeds 1600 samples of value 100, which the script hears as its phrase, while the press
        // is still held.
        recorder->push(FakeMicrophoneRecorder::samples(100, 1600));
        QPoint at = centre();
        for (int up : upBy) {
            // Each distance is measured from the button centre, not added to the last move.
            at = centre() - QPoint(0, up);
            QTest::mouseMove(driver->window(), at);
            QTest::qWait(20);
            labelsSeen << label();
        }
        // Releases at the last point reached, or at the centre when upBy is empty.
        QTest::mouseRelease(driver->window(), Qt::LeftButton, {}, at);
    }

    // Declaration order matters: the references bind to stack's members and composers is built
    // from *asr. The engine and driver are declared later, so they are destroyed before the
    // objects they use.
    FakeAsrStack stack;
    std::shared_ptr<FakeSpeechScript>& script = stack.script;
    FakeMicrophoneRecorder* recorder = stack.recorder;
    std::unique_ptr<SpeechRecognizer>& asr = stack.asr;
    CustomComposerViewModelFactory composers{*asr};
    Notices notices;
    QQmlApplicationEngine engine;
    std::unique_ptr<WindowDriver> driver;
    QQuickItem* composer = nullptr;
    QQuickItem* button = nullptr;
    std::unique_ptr<QSignalSpy> sent;
    QStringList labelsSeen;
};

TEST_F(VoiceInputButtonTest, SlidingUpSixtyAndReleasingCancelsAndSendsNothing) {
    EXPECT_EQ(label(), "按住说话");
    talkAndRelease({60});
    EXPECT_EQ(labelsSeen, QStringList{"松开手指，取消发送"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.toastText() == "取消发送"; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->isRecording(); }, 2000));
    // The extra pause gives a late send the chance to arrive before the test checks that none did.
    QTest::qWait(200);
    EXPECT_EQ(sent->size(), 0);
    EXPECT_EQ(label(), "按住说话");
}

TEST_F(VoiceInputButtonTest, SlidingBackToFortyBeforeReleasingSends) {
    talkAndRelease({60, 40});
    EXPECT_EQ(labelsSeen, (QStringList{"松开手指，取消发送", "松开发送，上滑取消"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent->size() == 1; }, 3000));
    EXPECT_EQ(sent->first().at(0).toString(), "你好");
    // On a successful send, the cancel toast must not have been shown.
    EXPECT_NE(notices.toastText(), "取消发送");
}

} // namespace
