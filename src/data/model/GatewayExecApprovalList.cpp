/*
 * Reads the "exec.approval.list" answer, which must be a bare array, parsing each entry as a
 * GatewayExecApproval.
 */
#include "data/model/GatewayExecApprovalList.h"

#include <stdexcept>

template <> GatewayExecApprovalList fromJson<GatewayExecApprovalList>(const Json& json) {
    if (!json.is_array())
        throw std::runtime_error("the approval list is not a list");
    GatewayExecApprovalList list;
    for (const Json& entry : json) {
        try {
            list.approvals << fromJson<GatewayExecApproval>(entry);
        } catch (const std::runtime_error& e) {
            list.skipped << QString::fromUtf8(e.what());
        }
    }
    return list;
}
