/*
 * Implements the platform-independent half of OpenClawEnvironment: variable lookup that honours
 * case-insensitive names, PATH building, the configuration file's location, the search for the
 * openclaw command and the LAN token setup. Every call reads the process environment again through
 * SystemEnvironment, so nothing is cached between calls. Platform subclasses supply the folders
 * these methods combine, such as globalCommandFolder and nodeCommandFolder.
 */
#include "data/service/OpenClawEnvironment.h"

#include "data/service/OpenClawConfigFile.h"
#include "platform/FileSystem.h"
#include "platform/SystemEnvironment.h"
#include "util/Base64Url.h"

#include <QRegularExpression>
#include <sodium.h>

OpenClawEnvironment::OpenClawEnvironment(SystemEnvironment& system, FileSystem& files,
                                         ProcessRunner& processes, OpenClawPlatformNames names)
    : _system(system), _files(files), _processes(processes), _names(std::move(names)) {}

QString OpenClawEnvironment::variable(const QString& name) const {
    const QProcessEnvironment environment = _system.variables();
    // When names ignore case, the first key in keys() order that matches in any case wins.
    if (!_names.variableNamesIgnoreCase)
        return environment.value(name);
    for (const QString& key : environment.keys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    return {};
}

void OpenClawEnvironment::setVariable(QProcessEnvironment& environment, const QString& name,
                                      const QString& value) const {
    // Every spelling of the name is removed first, so the environment cannot end up holding both
    // "Path" and "PATH".
    if (_names.variableNamesIgnoreCase)
        for (const QString& key : environment.keys())
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                environment.remove(key);
    environment.insert(name, value);
}

QString OpenClawEnvironment::configFilePath() const {
    const QString configured = variable(QStringLiteral("OPENCLAW_CONFIG_PATH")).trimmed();
    if (!configured.isEmpty())
        return configured;
    return joinPath(openClawHome(), QStringLiteral("openclaw.json"));
}

QString OpenClawEnvironment::pathWithPrepended(const QString& folder, bool includeGlobalNpm) const {
    QStringList entries{folder};
    if (includeGlobalNpm)
        entries << globalCommandFolder();
    // Example with ":" as separator: folder "/n/bin", no global npm and PATH "/usr/bin::/bin" give
    // "/n/bin:/usr/bin:/bin", the empty entry dropped.
    entries << variable(QStringLiteral("PATH")).split(_names.pathListSeparator);
    entries.removeIf([](const QString& entry) { return entry.trimmed().isEmpty(); });
    return entries.join(_names.pathListSeparator);
}

QProcessEnvironment OpenClawEnvironment::environmentWithPath(const QString& folder,
                                                             bool includeGlobalNpm) const {
    QProcessEnvironment environment = _system.variables();
    setVariable(environment, QStringLiteral("PATH"), pathWithPrepended(folder, includeGlobalNpm));
    addToolVariables(environment);
    return environment;
}

QProcessEnvironment OpenClawEnvironment::openClawProcessEnvironment() const {
    return environmentWithPath(nodeCommandFolder(), true);
}

QCoro::Task<std::optional<QString>> OpenClawEnvironment::findOpenClaw(QStringList candidates) {
    // Candidates are tried in their given order, and one that merely exists is returned before any
    // PATH search.
    for (const QString& candidate : candidates)
        if (_files.exists(candidate))
            co_return candidate;
    co_return co_await findOnPath(openClawProgramName(), openClawProcessEnvironment());
}

QCoro::Task<QString> OpenClawEnvironment::ensureGatewayTokenForLan() {
    QString token;
    OpenClawConfigFile(_files, configFilePath()).edit([&](Json& document) {
        Json& gateway = OpenClawConfigFile::ensureMap(document, "gateway");
        Json& auth = OpenClawConfigFile::ensureMap(gateway, "auth");
        const auto tokenIt = auth.find("token");
        const std::optional<QString> existing =
            OpenClawConfigFile::nonEmptyString(tokenIt == auth.end() ? nullptr : &*tokenIt);
        // The token is assigned on each run of this lambda because edit may run it again on fresh
        // content; the last run's value is what the coroutine returns.
        token = existing.value_or(generateGatewayToken());
        const bool inWantedState = stringAt(gateway, "mode") == QLatin1String("local") &&
                                   stringAt(gateway, "bind") == QLatin1String("lan") &&
                                   stringAt(auth, "mode") == QLatin1String("token") && existing.has_value();
        // Members of an ordered object live in a vector: a new member of gateway would move auth, so auth
        // goes first.
        auth["mode"] = "token";
        auth["token"] = token.toStdString();
        gateway["mode"] = "local";
        gateway["bind"] = "lan";
        // Answering false when gateway and auth already matched makes edit leave the file
        // untouched.
        return !inWantedState;
    });
    co_return token;
}

QString firstPathLine(const QString& text) {
    // Runs of CR and LF split alike, so output with either line ending yields the same lines, and
    // blank lines between them are skipped below.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    for (const QString& line : text.split(lineBreaks))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

QString generateGatewayToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    // libsodium's randombytes_buf fills all 32 bytes from its cryptographic generator before they
    // are encoded.
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return Base64Url::encode(bytes);
}
