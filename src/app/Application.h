#pragma once

#include "app/Export.h"

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>

class DataProtection;
class DeviceIdentityManager;
class Providers;
class StorageService;

// The application module once the UI binding exists: storage opened, service graph built, root screen loaded.
class KELVARDESK_EXPORT Application {
public:
    Application();
    ~Application();

    // Returns false (after printing why) when start-up cannot go on; no screen is shown then.
    bool start();
    // Closes the window and everything start() opened, in the order that lets each part let go of the next;
    // start() may then run again, as the next run of the program would.
    void stop();

    Providers& providers() { return *_providers; }
    QQmlApplicationEngine& engine() { return *_engine; }

private:
    std::unique_ptr<DataProtection> _protection;
    std::unique_ptr<StorageService> _storage;
    std::unique_ptr<DeviceIdentityManager> _deviceIdentity;
    std::unique_ptr<Providers> _providers;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};

// The module's entry: the host hands over the command line and gets the exit code back.
extern "C" KELVARDESK_EXPORT int kelvarDeskMain(int argc, char** argv);
