#pragma once

#include "util/Json.h"

#include <QList>
#include <QString>

#include <optional>

// One agent session of the gateway's listing. Only four keys are kept, but every listed key the gateway sends
// must have its documented type, or the whole listing is refused.
struct GatewaySessionEntry {
    QString key;
    std::optional<QString> displayName;
    std::optional<QString> agentId;
    std::optional<QString> label;

    bool operator==(const GatewaySessionEntry&) const = default;
    // label, else displayName, else key.
    QString shownName() const;
    static GatewaySessionEntry fromJson(const Json& json);
};

struct GatewaySessionsListResponse {
    QList<GatewaySessionEntry> sessions;
    static GatewaySessionsListResponse fromJson(const Json& json);
};

struct GatewayCreateSessionResponse {
    QString key;
    static GatewayCreateSessionResponse fromJson(const Json& json);
};
