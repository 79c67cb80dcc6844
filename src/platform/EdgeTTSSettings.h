#pragma once

#include <QString>
#include <chrono>

// Where the online read-aloud service is and what the client presents to it. The service expects the key and
// browser version a desktop browser sends; both are settings so that a change on the service's side needs no
// new build. Each can be moved by an environment variable (tests point the address at a fake on loopback).
struct EdgeTTSSettings {
    static constexpr const char* kBaseUrlVariable = "KELVARDESK_EDGE_TTS_URL";
    static constexpr const char* kClientTokenVariable = "KELVARDESK_EDGE_TTS_CLIENT_TOKEN";
    static constexpr const char* kBrowserVersionVariable = "KELVARDESK_EDGE_TTS_BROWSER_VERSION";

    // "<base>/edge/v1" is the synthesis socket (ws/wss), "<base>/voices/list" the voice list (http/https).
    QString baseUrl = QStringLiteral("https://speech.platform.bing.com/consumer/speech/synthesize/readaloud");
    QString clientToken = QStringLiteral("6A5AA1D4EAFF4E9FB37E23D68491D6F4");
    QString browserVersion = QStringLiteral("143.0.3650.75");
    // One synthesis or one voice-list fetch, from opening the connection to the last byte.
    std::chrono::milliseconds timeout{30000};

    // The defaults with what the environment overrides; blank values are ignored.
    static EdgeTTSSettings fromEnvironment();
};
