/*
 * Helpers that drive the main window through the driver's lookups by object name, QTest key and
 * mouse events, and the app's providers. Most lookups wait, through driver->waitFor or
 * QTest::qWaitFor, instead of reading once. The ASSERT macros in the void helpers return from the
 * helper only, so the calling test goes on unless it checks for a fatal failure.
 */
#include "support/ShellWindowTest.h"

#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QDir>
#include <QTest>

GatewayRepository& ShellWindowTest::repo() {
    return app.providers().gatewayRepository();
}
Notices& ShellWindowTest::notices() {
    return app.providers().notices();
}
QQuickItem* ShellWindowTest::chatPage() {
    return driver->find("page:/index");
}
ChatViewModel& ShellWindowTest::chatViewModel() {
    return app.providers().chatViewModel();
}

void ShellWindowTest::openChatOn(const ServerConfig& server) {
    app.providers().serverRepository().addServer(server);
    app.providers().router().go("/");
    // The page has to exist before the wait on the connection makes sense.
    ASSERT_NE(driver->waitFor("page:/index"), nullptr);
    waitForChat();
}

void ShellWindowTest::waitForChat() {
    // Waits up to 60 s; on failure the repository's status message is printed with the assertion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected() && !repo().historyLoading(); }, 60000))
        << repo().statusMessageText().toStdString();
}

QQuickItem* ShellWindowTest::sidebarPanel() {
    // Toggles only when the sidebar is hidden, since a click while it is visible would hide it.
    if (!app.providers().indexController().sideBarVisible())
        clickOn("sidebarToggle");
    return driver->waitFor("sidebarPanel");
}

QQuickItem* ShellWindowTest::sessionRow(QQuickItem* panel, const QString& key) {
    return driver->waitFor("sessionRow:" + key, panel);
}

void ShellWindowTest::clickOn(const QString& objectName, QQuickItem* within) {
    QQuickItem* item = driver->waitFor(objectName, within);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    ASSERT_TRUE(driver->click(item)) << objectName.toStdString();
}

void ShellWindowTest::type(const QString& text) {
    // Each character goes as its own text; space gets its key code, and every other character goes
    // as Key_unknown, so the item reads the text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

void ShellWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window(), key, modifiers);
}

QStringList ShellWindowTest::shownMessages() {
    // The view model's pending state is flushed before its list is read.
    chatViewModel().flushPending();
    QStringList out;
    for (const ChatDisplayMessage& m : chatViewModel().messages()->messages()) {
        if (m.isTypingIndicator()) {
            out << QStringLiteral("typing");
        } else if (m.kind == ChatDisplayMessage::Kind::Custom) {
            QStringList calls;
            // A custom bubble lists each call as "name detail [status]", joined with commas.
            for (const QVariant& call : m.metadata.value(QStringLiteral("calls")).toList())
                calls << call.toMap()["name"].toString() + " " + call.toMap()["detail"].toString() + " [" +
                             call.toMap()["status"].toString() + "]";
            out << "tools: " + calls.join(QStringLiteral(", "));
        } else if (m.kind == ChatDisplayMessage::Kind::Text) {
            out << m.authorId + ": " + m.text;
        } else {
            // Other kinds show the file name, or the source when there is none.
            out << m.authorId + ": [" + kindName(m.kind) + "] " + (m.fileName.isEmpty() ? m.source : m.fileName);
        }
    }
    return out;
}

QObject* ShellWindowTest::popup(QQuickItem* owner, const QString& name) {
    // The child is looked up once; only its opening is waited for, up to the default qWaitFor
    // timeout.
    QObject* found = owner->findChild<QObject*>(name);
    const bool open = found && QTest::qWaitFor([&] { return found->property("opened").toBool(); });
    return open ? found : nullptr;
}

bool ShellWindowTest::popupClosed(QQuickItem* owner, const QString& name) {
    // Looks the pop-up up again on each poll and waits for its visible property to turn false.
    return QTest::qWaitFor([&] { return !owner->findChild<QObject*>(name)->property("visible").toBool(); });
}

QQuickItem* ShellWindowTest::partOf(QObject* popup, const QString& name) {
    // The content is searched before the footer, so a name found in both resolves to the content.
    for (const char* area : {"contentItem", "footer"})
        if (auto* item = popup->property(area).value<QQuickItem*>())
            if (QQuickItem* found = driver->find(name, item))
                return found;
    return nullptr;
}

void ShellWindowTest::clickIn(QObject* popup, const QString& name) {
    ASSERT_NE(popup, nullptr) << name.toStdString();
    QQuickItem* item = partOf(popup, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    ASSERT_TRUE(driver->click(item)) << name.toStdString();
}

void ShellWindowTest::openSessionMenu(QQuickItem* panel, const QString& key, const QString& entry) {
    QQuickItem* item = sessionRow(panel, key);
    ASSERT_NE(item, nullptr) << key.toStdString();
    // The row's centre is mapped to scene coordinates, because the mouse click is sent to the
    // window.
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    // A menu that never opens gives null here, which clickIn then fails on.
    clickIn(popup(panel, "sessionMenu"), entry);
}

QQuickItem* ShellWindowTest::shownPage(const QString& location) {
    const Router& router = app.providers().router();
    QQuickItem* stack = driver->find("pageStack");
    QQuickItem* found = nullptr;
    // Also requires the router's location and an idle pageStack, so a page still in transition, or
    // shown while another location is current, does not count.
    const bool shown = QTest::qWaitFor([&] {
        found = driver->find("page:" + location);
        return found && found->isVisible() && router.location() == location &&
               !stack->property("busy").toBool();
    });
    return shown ? found : nullptr;
}

QQuickItem* ShellWindowTest::goTo(const QString& location) {
    app.providers().router().go(location);
    return shownPage(location);
}

void ShellWindowTest::shoot(const QString& name) {
    const QString dir = qEnvironmentVariable("KELVARDESK_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    // A fixed 400 ms wait before grabbing; it runs only when a shots folder is set.
    QTest::qWait(400); // transitions and pop-ups settle
    QDir().mkpath(dir);
    window()->grabWindow().save(QDir(dir).filePath(name + ".png"));
}
