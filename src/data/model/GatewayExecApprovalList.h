#pragma once

#include "data/model/GatewayExecApproval.h"
#include "util/FromJson.h"

#include <QList>
#include <QStringList>

// The answer of "exec.approval.list": the pending approvals in the gateway's order. An entry that does not
// read as an approval is left out, its fault kept in skipped, so one bad entry costs no other.
struct GatewayExecApprovalList {
    QList<GatewayExecApproval> approvals;
    QStringList skipped;

    bool operator==(const GatewayExecApprovalList&) const = default;
};

// An answer that is not a list throws std::runtime_error.
template <> GatewayExecApprovalList fromJson<GatewayExecApprovalList>(const Json& json);
