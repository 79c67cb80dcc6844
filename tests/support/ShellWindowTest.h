#pragma once

#include "support/AppWindowTest.h"

#include <QQuickItem>
#include <QStringList>

class ChatViewModel;
struct ServerConfig;
class GatewayRepository;
class Notices;

// The app's main window driven as a user does once a gateway is chosen: the chat page, the sidebar with its
// session rows and their menus, keys typed into the focused item.
class ShellWindowTest : public AppWindowTest {
protected:
    GatewayRepository& repo();
    Notices& notices();
    QQuickItem* chatPage();
    ChatViewModel& chatViewModel();
    // Saves the gateway, opens the chat on it and waits until it is connected with its history read.
    void openChatOn(const ServerConfig& server);
    void waitForChat();
    // The sidebar standing beside the page, switched on first when it is not.
    QQuickItem* sidebarPanel();
    QQuickItem* sessionRow(QQuickItem* panel, const QString& key);

    // Clicks an item found by name (within a parent when given); fails the test when it is not on screen.
    void clickOn(const QString& objectName, QQuickItem* within = nullptr);
    // Keys as the focused item gets them.
    void type(const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The texts of the chat list, one per bubble: "author: text", "author: [kind] source", "typing" or
    // "tools: name detail [status], …".
    QStringList shownMessages();

    // A pop-up found by name below owner, once it has opened; null when it does not open.
    QObject* popup(QQuickItem* owner, const QString& name);
    // Whether the named pop-up below owner has closed, waiting a while for it.
    bool popupClosed(QQuickItem* owner, const QString& name);
    // An item inside a pop-up: in its content or its buttons.
    QQuickItem* partOf(QObject* popup, const QString& name);
    void clickIn(QObject* popup, const QString& name);
    // Opens a session row's menu with a right click and picks the entry.
    void openSessionMenu(QQuickItem* panel, const QString& key, const QString& entry);

    // The page of a location once it is on screen and no transition moves it; null when it does not come.
    QQuickItem* shownPage(const QString& location);
    // Goes to a location and returns its page once shown.
    QQuickItem* goTo(const QString& location);
    // Saves the window for a person to look at when KELVARDESK_SHOTS_DIR names a folder.
    void shoot(const QString& name);
};
