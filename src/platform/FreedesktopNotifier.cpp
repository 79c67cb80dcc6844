#include "platform/FreedesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotifier, "kelvardesk.notifications")

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Runs then on the answer to an asynchronous call, while receiver lives.
template <typename Then> void whenAnswered(QDBusConnection& bus, const QDBusMessage& message, QObject* receiver,
                                            Then then) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver, [watcher, then] {
        watcher->deleteLater();
        then(*watcher);
    });
}
} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent)
    : DesktopNotifier(parent), _bus(std::move(bus)) {
    _bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(_onActionInvoked(uint, QString)));
    _bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(_onClosed(uint, uint)));
    whenAnswered(_bus, call(QStringLiteral("GetCapabilities")), this, [this](QDBusPendingCallWatcher& answer) {
        const QDBusPendingReply<QStringList> reply = answer;
        _bodyMarkup = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
    });
}

void FreedesktopNotifier::notify(const QString& title, const QString& body, const QString& tag) {
    QDBusMessage message = call(QStringLiteral("Notify"));
    const QStringList actions{kDefaultAction, tr("打开")};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("dev.kelvar.KelvarDesk")}};
    message << QCoreApplication::applicationName() << uint(0) << QString() << title
            << (_bodyMarkup ? body.toHtmlEscaped() : body) << actions << hints << -1;
    whenAnswered(_bus, message, this, [this, tag](QDBusPendingCallWatcher& answer) {
        const QDBusPendingReply<uint> reply = answer;
        if (reply.isValid())
            _tags.insert(reply.value(), tag);
        else
            qCWarning(lcNotifier).noquote() << "The notification service did not take a notification:"
                                            << reply.error().message();
    });
}

void FreedesktopNotifier::_onActionInvoked(uint id, const QString& action) {
    if (action == kDefaultAction && _tags.contains(id))
        emit activated(_tags.value(id));
}

void FreedesktopNotifier::_onClosed(uint id, uint) {
    _tags.remove(id);
}
