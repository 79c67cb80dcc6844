/*
 * Answers the About page's fixed facts from the build and protocol constants. The licence list is
 * read once, at construction, from the compiled-in resources. gatewayVersion follows the
 * repository's changed signal and is emitted only when its text actually differs.
 */
#include "ui/view_model/AboutViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/service/GatewaySession.h"
#include "platform/UrlOpener.h"
#include "util/BuildInfo.h"
#include "util/Json.h"

#include <QFile>
#include <algorithm>

namespace {

const QString kLicenceFolder = QStringLiteral(":/licences/");

QVariantList readLicenceList() {
    QFile index(kLicenceFolder + QStringLiteral("licences.json"));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    // A missing or unparsable index, or one that is not an array, leaves the list empty rather
    // than failing the page.
    const Json entries = parseJsonOrDiscarded(index.readAll().toStdString());
    if (!entries.is_array())
        return {};
    QVariantList list;
    for (const Json& entry : entries)
        list << QVariantMap{{QStringLiteral("name"), stringAt(entry, "name")},
                            {QStringLiteral("licence"), stringAt(entry, "licence")},
                            {QStringLiteral("file"), stringAt(entry, "file")}};
    return list;
}

} // namespace

AboutViewModel::AboutViewModel(GatewayRepository& gateway, std::unique_ptr<UrlOpener> opener, QObject* parent)
    : QObject(parent), _gateway(gateway), _opener(std::move(opener)), _licences(readLicenceList()) {
    // Run once before connecting, so the property is correct from the start without waiting for a
    // change.
    _followGateway();
    connect(&_gateway, &GatewayRepository::changed, this, &AboutViewModel::_followGateway);
}

AboutViewModel::~AboutViewModel() = default;

QString AboutViewModel::version() const {
    return BuildInfo::version();
}

QString AboutViewModel::commit() const {
    return BuildInfo::commit();
}

int AboutViewModel::protocolVersion() const {
    return GatewaySession::kProtocolVersion;
}

QUrl AboutViewModel::homepage() const {
    return BuildInfo::homepage();
}

QString AboutViewModel::licenceText(const QString& file) const {
    // Only files the index names are read, so a file name like "../x" passed in from QML cannot
    // reach other resources.
    const bool listed = std::any_of(_licences.begin(), _licences.end(), [&](const QVariant& entry) {
        return entry.toMap().value(QStringLiteral("file")).toString() == file;
    });
    QFile text(kLicenceFolder + file);
    return listed && text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
}

void AboutViewModel::openHomepage() {
    _opener->openUrl(homepage());
}

void AboutViewModel::_followGateway() {
    const auto& hello = _gateway.hello();
    // A disconnected gateway, a missing hello or a hello without serverVersion all give an empty
    // version.
    const QString version = _gateway.connected() && hello ? hello->serverVersion.value_or(QString()) : QString();
    if (version == _gatewayVersion)
        return;
    _gatewayVersion = version;
    emit gatewayVersionChanged();
}
