#pragma once

#include "util/Json.h"

#include <QString>
#include <optional>

// What the gateway accepts in one chat message, as its hello states it under "policy": the decoded size of an
// attachment ("attachments"."maxBytes", and "maxImageBytes" for pictures) and the size of one frame
// ("maxPayload"). Checking before sending spares the user an upload the gateway would refuse, and a frame
// over "maxPayload" would not be refused but would close the connection. A limit the hello leaves out, or
// gives as anything but a positive whole number, is not checked.
struct GatewayUploadLimits {
    std::optional<qint64> maxPayload;
    std::optional<qint64> maxBytes;
    std::optional<qint64> maxImageBytes;

    static GatewayUploadLimits fromPolicy(const Json& policy);

    // Why an attachment of this kind ("image" or "file") and decoded size cannot go out in a message whose
    // frame, without the attachment, takes otherFrameBytes; nothing when it can.
    std::optional<QString> refusal(const QString& kind, qint64 decodedBytes, qint64 otherFrameBytes) const;

    // The bytes of an attachment's base64 content in the frame.
    static qint64 encodedBytes(qint64 decodedBytes) { return (decodedBytes + 2) / 3 * 4; }
    // "12.5 MB", "800 KB", "512 B".
    static QString formatBytes(qint64 bytes);
};
