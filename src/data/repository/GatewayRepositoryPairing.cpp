// Device pairing of GatewayRepository: the setup code another device scans to join the gateway.
#include "data/repository/GatewayRepository.h"

#include <chrono>

QCoro::Task<OpenClawDevicePairSetupCodeResponse>
GatewayRepository::devicePairSetupCode(OpenClawPairSetupAccess access) {
    Json params = Json::object();
    if (access == OpenClawPairSetupAccess::limited)
        params["bootstrapProfile"] = "limited";
    params["includeQr"] = true;
    const Json response =
        co_await requestKnown(QStringLiteral("device.pair.setupCode"), params, std::chrono::seconds(15));
    co_return fromJson<OpenClawDevicePairSetupCodeResponse>(response);
}
