/*
 * Starts the application, waits until its first root window is exposed, then wraps that window in
 * a WindowDriver; restartApp drops the driver before stopping the app.
 */
#include "support/AppWindowTest.h"

#include <QTest>

void AppWindowTest::SetUp() {
    showWindow();
}

void AppWindowTest::restartApp() {
    driver.reset();
    app.stop();
    showWindow();
}

void AppWindowTest::showWindow() {
    ASSERT_TRUE(app.start());
    auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    driver = std::make_unique<WindowDriver>(window);
}
