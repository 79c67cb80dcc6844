#include "platform/WebEngineStartup.h"
#include "support/FrameRecording.h"

#include <QApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <memory>

namespace {
QtMessageHandler previousHandler = nullptr;

// A warning from our own QML (a broken binding, a missing property) is a fault even when the screen still shows.
void failOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type >= QtWarningMsg && message.contains(QLatin1String("qrc:/qt/qml/KelvarDesk/")))
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

// Tests run inside a GUI application so that sockets, timers and QML have their event loop. Listing the tests
// (CTest's discovery) needs no display, so no application is made then.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!::testing::GTEST_FLAG(list_tests)) {
        // The texts the tests read are the Chinese ones the app is written in: a window that follows the
        // system's language must not turn English on a developer's English desktop.
        qputenv("LANGUAGE", "");
        qputenv("LC_ALL", "C.UTF-8");
        previousHandler = qInstallMessageHandler(failOnQmlWarnings);
        FrameRecording::recordAppFrames();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        WebEngineStartup::initialize();
        app = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
