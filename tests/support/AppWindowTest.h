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

    QQuickWindow* window() const { return driver->window(); }

    TempDataDir data;
    Application app;
    std::unique_ptr<WindowDriver> driver;
};
