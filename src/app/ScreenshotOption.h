#pragma once

#include <QString>

class QQmlApplicationEngine;

// Headless runs: "--screenshot FILE [--screenshot-delay MS]" saves the main window as PNG once it has settled,
// then quits. This is how the app is looked at under Xvfb.
namespace ScreenshotOption {
void apply(const QStringList& arguments, QQmlApplicationEngine& engine);
}
