/*
 * Picks, once at construction, the way to the system's microphone settings and follows it on
 * request. micSettingsRoute depends only on the OS name and a program lookup, so a fake lookup can
 * stand in for the real one.
 */
#include "ui/view_model/MicDeviceDialogViewModel.h"

#include "platform/UrlOpener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

MicDeviceDialogViewModel::MicDeviceDialogViewModel(QObject* parent)
    : QObject(parent), _route(micSettingsRoute(QSysInfo::productType(), [](const QString& name) {
          return QStandardPaths::findExecutable(name);
      })) {}

// Windows and macOS get a settings URL and no program; any other OS tries the programs below in
// order and takes the first one found, with its arguments. When none is found the result is
// nullopt, which makes canOpenSettings false.
std::optional<MicSettingsRoute> MicDeviceDialogViewModel::micSettingsRoute(const QString& os,
                                                                           const FindProgram& findProgram) {
    if (os == QLatin1String("windows"))
        return MicSettingsRoute{QUrl(QStringLiteral("ms-settings:privacy-microphone")), {}, {}};
    if (os == QLatin1String("macos"))
        return MicSettingsRoute{
            QUrl(
                QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone")),
            {},
            {}};
    // The desktops' own sound settings first (GNOME, KDE Plasma 6 and 5), then PulseAudio's mixer on its
    // input devices tab.
    const struct {
        const char* name;
        QStringList arguments;
    } programs[] = {
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
        {"systemsettings5", {QStringLiteral("kcm_pulseaudio")}},
        {"pavucontrol", {QStringLiteral("--tab=4")}},
    };
    for (const auto& program : programs) {
        const QString path = findProgram(QLatin1String(program.name));
        if (!path.isEmpty())
            return MicSettingsRoute{{}, path, program.arguments};
    }
    return std::nullopt;
}

bool MicDeviceDialogViewModel::openMicSettings() {
    if (!_route)
        return false;
    // A non-empty URL wins; otherwise the program is started detached, not tied to this process.
    if (!_route->url.isEmpty())
        return UrlOpener::createDefault()->openUrl(_route->url);
    return QProcess::startDetached(_route->program, _route->arguments);
}
