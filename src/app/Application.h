#pragma once

#include <QQmlApplicationEngine>
#include <QStringList>
#include <memory>

class DataProtection;
class DatabaseErrorViewModel;
class DesktopIntegration;
class Providers;
class RunMarker;
class StorageError;
class StorageService;

// The application module once the UI binding exists: storage opened, service graph built, root screen loaded.
// When the database cannot be opened, a screen says why and offers to move the file aside; the app starts
// once the database opens.
class Application {
public:
    Application();
    ~Application();

    // Returns false (after printing why) when no screen could be shown.
    bool start();
    // Closes the window and everything start() opened, in the order that lets each part let go of the next;
    // start() may then run again, as the next run of the program would.
    void stop();

    // The graph exists once the database is open.
    bool hasProviders() const { return _providers != nullptr; }
    Providers& providers() { return *_providers; }
    // The engine of the window on screen: the database screen's, then the app's.
    QQmlApplicationEngine& engine() { return *_engine; }
    // The tray and notifications of the app's window; none while the database screen shows.
    DesktopIntegration* desktop() { return _desktop.get(); }

private:
    bool _startMain(const QString& movedDatabase);
    bool _showDatabaseError(const StorageError& error);
    void _announceWhenShown(const QString& notice);

    std::unique_ptr<RunMarker> _runMarker;
    std::unique_ptr<DataProtection> _protection;
    std::unique_ptr<StorageService> _storage;
    std::unique_ptr<Providers> _providers;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    std::unique_ptr<DesktopIntegration> _desktop;
    std::unique_ptr<DatabaseErrorViewModel> _databaseError;
};
