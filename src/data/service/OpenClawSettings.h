#pragma once

#include <QString>

// Where the local OpenClaw setup downloads from and where its gateway listens. The defaults serve users in
// China; each can be moved by an environment variable (tests point them at what their machine reaches).
struct OpenClawSettings {
    static constexpr const char* kNodeMirrorVariable = "KELVARDESK_NODE_MIRROR";
    static constexpr const char* kNpmRegistryVariable = "KELVARDESK_NPM_REGISTRY";
    static constexpr const char* kGatewayPortVariable = "KELVARDESK_LOCAL_GATEWAY_PORT";

    // Release folders of the Node.js distribution lie below this address ("<base>/v24.18.1/…").
    QString nodeMirror = QStringLiteral("https://npmmirror.com/mirrors/node");
    QString npmRegistry = QStringLiteral("https://registry.npmmirror.com");
    int gatewayPort = 18789;

    // The defaults with what the environment overrides; blank or invalid values are ignored.
    static OpenClawSettings fromEnvironment();
};
