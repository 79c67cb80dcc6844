#pragma once

#include "support/AppWindowTest.h"
#include "support/FakeGateway.h"

#include <QQuickItem>

class ChatScreenState;
class GatewayRepository;
class Notices;

// The app on screen with its main window connected to a scripted gateway on 127.0.0.1: the gateway is saved
// and selected, the chat is shown, the history and the session list have arrived. Sessions, history and
// models are plain JSON the test may change; the gateway answers the session requests as the real one would.
class GatewayShellTest : public AppWindowTest {
protected:
    void SetUp() override;

    GatewayRepository& repo();
    Notices& notices();
    QQuickItem* chatPage();
    ChatScreenState& chatState();
    // The sidebar standing beside the page, switched on first when it is not.
    QQuickItem* sidebarPanel();

    // Clicks an item found by name (within a parent when given); fails the test when it is not on screen.
    void clickOn(const QString& objectName, QQuickItem* within = nullptr);
    // Keys as the focused item gets them.
    void type(const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The texts of the chat list, one per bubble: "author: text", "author: [kind] source" or "typing".
    QStringList shownMessages();

    FakeGateway gateway;
    Json sessions = Json::array({{{"key", "agent:main:main"}, {"displayName", "Main"}, {"agentId", "main"}}});
    Json history = Json::array();
    Json models = Json::array({{{"id", "fake/model"}, {"name", "Fake"}}, {{"id", "fake/other"}}});
    Json thinkingOptions = Json::array({"off", "low", "high"});
};
