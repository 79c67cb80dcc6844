/*
 * Builds the support archive from the about view model, the saved gateways and the log folder.
 * exportArchive writes through _writeArchive, which puts diagnostics.json and each .log file into
 * a ZipWriter over a QSaveFile, and then reports the outcome as a notice. The crash offer flag
 * starts from the constructor argument and can only go from true to false.
 */
#include "ui/view_model/DiagnosticsViewModel.h"

#include "data/repository/ServerRepository.h"
#include "platform/QuickRenderer.h"
#include "platform/UrlOpener.h"
#include "ui/view_model/AboutViewModel.h"
#include "ui/view_model/Notices.h"
#include "util/Json.h"
#include "util/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QLocale>
#include <QSysInfo>

namespace {

// A saved gateway as the archive lists it: where and how it connects, and only whether a secret is kept.
Json gatewayWithoutSecrets(const ServerConfig& server) {
    // Secrets become booleans: a token or password counts as saved whether it is kept plain or
    // sealed, and the pinned certificate only shows as present or absent.
    return Json{{"name", toStd(server.name)},
                {"address", toStd(server.displayAddress())},
                {"tls", server.useTLS},
                {"pinnedCertificate", !server.tlsFingerprint.isEmpty()},
                {"authMode", toStd(server.authMode)},
                {"tokenSaved", !server.token.isEmpty() || !server.sealedToken.isEmpty()},
                {"passwordSaved", !server.password.isEmpty() || !server.sealedPassword.isEmpty()},
                {"operatorScopes", toJsonArray(server.operatorScopes)},
                {"default", server.isDefault}};
}

Json renderer() {
    // The graphics API is written as its enum's integer value.
    return Json{{"softwareRenderer", QuickRenderer::softwareTaken()},
                {"sceneGraphBackend", toStd(QQuickWindow::sceneGraphBackend())},
                {"graphicsApi", int(QQuickWindow::graphicsApi())},
                {"platform", toStd(QGuiApplication::platformName())}};
}

} // namespace

DiagnosticsViewModel::DiagnosticsViewModel(const AboutViewModel& about, const ServerRepository& servers,
                                           Notices& notices, std::unique_ptr<UrlOpener> opener, QString logFolder,
                                           bool previousRunUnclean, QObject* parent)
    : QObject(parent), _about(about), _servers(servers), _notices(notices), _opener(std::move(opener)),
      _logFolder(std::move(logFolder)), _crashOfferPending(previousRunUnclean) {}

DiagnosticsViewModel::~DiagnosticsViewModel() = default;

QUrl DiagnosticsViewModel::suggestedArchive() const {
    // The local-time stamp has eight date digits, a dash and six time digits, so suggestions
    // differ from one second to the next.
    const QString name = QStringLiteral("kelvardesk-diagnostics-%1.zip")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    return QUrl::fromLocalFile(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name));
}

bool DiagnosticsViewModel::exportArchive(const QUrl& file) {
    const QString path = file.toLocalFile();
    // A URL that is not a local file gives an empty path and fails without touching the disk.
    const bool written = !path.isEmpty() && _writeArchive(path);
    if (written)
        _notices.showSuccess(tr("诊断信息已导出到 %1").arg(QDir::toNativeSeparators(path)));
    else
        _notices.showError(tr("诊断信息导出失败，请换一个位置再试"));
    return written;
}

void DiagnosticsViewModel::openLogFolder() {
    // Only a false return from the opener is reported; success shows nothing.
    if (!_opener->openUrl(QUrl::fromLocalFile(_logFolder)))
        _notices.showError(tr("无法打开日志文件夹：%1").arg(QDir::toNativeSeparators(_logFolder)));
}

void DiagnosticsViewModel::dismissCrashOffer() {
    // Returning early keeps the signal from firing a second time once the offer is already
    // dismissed.
    if (!_crashOfferPending)
        return;
    _crashOfferPending = false;
    emit crashOfferPendingChanged();
}

QByteArray DiagnosticsViewModel::summary() const {
    Json gateways = Json::array();
    for (const ServerConfig& server : _servers.servers())
        gateways.push_back(gatewayWithoutSecrets(server));
    // The export time is local time in ISO format, and the gateways are listed in the repository's
    // order.
    const Json summary{
        {"app",
         {{"version", toStd(_about.version())},
          {"commit", toStd(_about.commit())},
          {"gatewayProtocol", _about.protocolVersion()},
          {"qt", qVersion()}}},
        {"gateway", {{"version", toStd(_about.gatewayVersion())}}},
        {"system",
         {{"os", toStd(QSysInfo::prettyProductName())},
          {"kernel", toStd(QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion())},
          {"cpu", toStd(QSysInfo::currentCpuArchitecture())},
          {"locale", toStd(QLocale::system().name())}}},
        {"renderer", renderer()},
        {"savedGateways", gateways},
        {"exportedAt", toStd(QDateTime::currentDateTime().toString(Qt::ISODate))}};
    // dump(2) indents the JSON by two spaces.
    return QByteArray::fromStdString(summary.dump(2));
}

bool DiagnosticsViewModel::_writeArchive(const QString& path) const {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    ZipWriter zip(out);
    bool ok = zip.addFile(QStringLiteral("diagnostics.json"), summary(), QDateTime::currentDateTime());
    // QDir::Time sorts the newest first; only regular files matching *.log directly in the folder
    // are taken, not ones in subfolders.
    const QFileInfoList logs = QDir(_logFolder).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
    for (const QFileInfo& log : logs) {
        QFile file(log.filePath());
        // The && chain short-circuits: after the first failure, later logs are neither opened nor
        // added, though the loop still runs to its end.
        ok = ok && file.open(QIODevice::ReadOnly) &&
             zip.addFile(QStringLiteral("logs/") + log.fileName(), file.readAll(), log.lastModified());
    }
    // commit is reached only when every step succeeded; otherwise the QSaveFile destructor
    // discards its temporary file, so a failed export leaves no partial archive and leaves any
    // existing file untouched.
    return ok && zip.finish() && out.commit();
}
