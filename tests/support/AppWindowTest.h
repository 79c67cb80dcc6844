#pragma once

#include "app/Application.h"
#include "support/TempDataDir.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <memory>

// A started application with its main window on screen, on a private data folder.
class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Quits the app and starts it again on the same data folder, with a new window, as a user reopening it.
    void restartApp();

    QQuickWindow* window() const { return driver->window(); }

    TempDataDir data;
    Application app;
    std::unique_ptr<WindowDriver> driver;

private:
    void showWindow();
};
