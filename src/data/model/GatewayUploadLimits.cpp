/*
 * Reads the gateway's size limits from the hello policy and checks an attachment against them
 * before it is sent.
 */
#include "data/model/GatewayUploadLimits.h"

#include "util/LenientJson.h"
#include <QCoreApplication>

namespace {

// Zero, negative, fractional, text or absent values all read as no limit.
std::optional<qint64> positive(const Json& object, const char* key) {
    const Json& value = LenientJson::member(object, key);
    if (!value.is_number_integer() || value.get<qint64>() <= 0)
        return std::nullopt;
    return value.get<qint64>();
}

} // namespace

GatewayUploadLimits GatewayUploadLimits::fromPolicy(const Json& policy) {
    const Json& attachments = LenientJson::member(policy, "attachments");
    return {positive(policy, "maxPayload"), positive(attachments, "maxBytes"),
            positive(attachments, "maxImageBytes")};
}

std::optional<QString> GatewayUploadLimits::refusal(const QString& kind, qint64 decodedBytes,
                                                    qint64 otherFrameBytes) const {
    const bool image = kind == QLatin1String("image");
    // A picture uses maxImageBytes when it is set and maxBytes otherwise, and any other kind
    // always uses maxBytes.
    const std::optional<qint64> ceiling = image && maxImageBytes ? maxImageBytes : maxBytes;
    if (ceiling && decodedBytes > *ceiling)
        return QCoreApplication::translate("GatewayUploadLimits", "%1过大（%2），网关允许的上限为 %3")
            .arg(image ? QCoreApplication::translate("GatewayUploadLimits", "图片") : QCoreApplication::translate("GatewayUploadLimits", "文件"), formatBytes(decodedBytes),
                 formatBytes(*ceiling));
    // Counts the attachment as base64: with otherFrameBytes 500 and 300 decoded bytes the frame is
    // 500 + 400 = 900 bytes, refused if maxPayload is below 900.
    if (maxPayload && otherFrameBytes + encodedBytes(decodedBytes) > *maxPayload)
        return QCoreApplication::translate("GatewayUploadLimits", "消息过大（约 %1），超出网关单条消息的上限 %2")
            .arg(formatBytes(otherFrameBytes + encodedBytes(decodedBytes)), formatBytes(*maxPayload));
    return std::nullopt;
}

QString GatewayUploadLimits::formatBytes(qint64 bytes) {
    constexpr qint64 kKiB = 1024, kMiB = 1024 * 1024;
    // Whole mebibytes print without a decimal: 2097152 gives "2 MB", and 13107200 gives "12.5 MB".
    if (bytes >= kMiB)
        return QString::number(double(bytes) / double(kMiB), 'f', bytes % kMiB ? 1 : 0) +
               QStringLiteral(" MB");
    if (bytes >= kKiB)
        return QString::number((bytes + kKiB / 2) / kKiB) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" B");
}
