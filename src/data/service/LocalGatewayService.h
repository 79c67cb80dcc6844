#pragma once

#include "data/model/LocalGatewayCredentials.h"
#include "data/model/LocalGatewayServiceStatus.h"
#include "data/service/OpenClawLog.h"

#include <QCoroTask>

// The OpenClaw gateway on this machine: whether OpenClaw is installed, whether its gateway listens, starting
// it, and the credentials a client needs for it.
class LocalGatewayService {
public:
    virtual ~LocalGatewayService() = default;

    // True when the openclaw command runs and prints a version. Never fails.
    virtual QCoro::Task<bool> isOpenClawInstalled() = 0;
    // Whether something answers on the gateway port. Never fails.
    virtual QCoro::Task<LocalGatewayServiceStatus> queryGatewayStatus() = 0;
    // Has OpenClaw (re)start its gateway and answers the last command's exit code; readiness is for the
    // caller to probe. Fails when OpenClaw cannot be found or its configuration cannot be prepared.
    virtual QCoro::Task<int> startGateway(OpenClawLog log) = 0;
    // The token and/or password of OpenClaw's configuration; fails when there is neither.
    virtual QCoro::Task<LocalGatewayCredentials> readGatewayCredentials() = 0;
};
