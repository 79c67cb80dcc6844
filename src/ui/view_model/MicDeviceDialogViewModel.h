#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// Where the system lets the user allow or choose a microphone: a settings URL, or a program to start.
struct MicSettingsRoute {
    QUrl url;
    QString program;
    QStringList arguments;
    bool operator==(const MicSettingsRoute&) const = default;
};

// The microphone dialog's way to the system's settings: the microphone privacy page on Windows and macOS, a
// sound settings program on Linux desktops that have one; without any, the dialog only closes.
class MicDeviceDialogViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT)

public:
    using FindProgram = std::function<QString(const QString& name)>;

    explicit MicDeviceDialogViewModel(QObject* parent = nullptr);

    bool canOpenSettings() const { return _route.has_value(); }
    // Opens the settings; false when there is no way or the system refused.
    Q_INVOKABLE bool openMicSettings();

    // os as QSysInfo::productType() names it; findProgram answers a program's path, or "" when it is missing.
    static std::optional<MicSettingsRoute> micSettingsRoute(const QString& os,
                                                            const FindProgram& findProgram);

private:
    std::optional<MicSettingsRoute> _route;
};
