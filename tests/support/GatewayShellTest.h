#pragma once

#include "support/FakeGateway.h"
#include "support/ShellWindowTest.h"

// The app on screen with its main window connected to a scripted gateway on 127.0.0.1: the gateway is saved
// and selected, the chat is shown, the history and the session list have arrived. Sessions, history (the
// whole transcript, paged as the gateway pages it) and models are plain JSON the test may change; the gateway
// answers the session requests as the real one would.
class GatewayShellTest : public ShellWindowTest {
protected:
    void SetUp() override;

    FakeGateway gateway;
    Json sessions = Json::array({{{"key", "agent:main:main"}, {"displayName", "Main"}, {"agentId", "main"}}});
    Json history = Json::array();
    Json models = Json::array({{{"id", "fake/model"}, {"name", "Fake"}, {"provider", "fake"}},
                               {{"id", "fake/other"}, {"name", "fake/other"}, {"provider", "fake"}}});
    Json thinkingOptions = Json::array({"off", "low", "high"});
};
