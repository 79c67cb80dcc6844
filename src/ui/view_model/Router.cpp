/*
 * Keeps a stack of navigation entries, each holding a known route path, its decoded query items,
 * an extra value and a serial number, which QML reads by index. go replaces the whole stack, push
 * adds to it, and pop removes the top unless it is the only entry. Each removal emits pageClosed
 * with the entry's serial, which pushForResult waits for in order to return the popped result. An
 * unknown path falls back to "/index", and the root path leads to "/index" or "/launch" depending
 * on whether any server is saved.
 */
#include "ui/view_model/Router.h"

#include "data/repository/ServerRepository.h"

#include <QUrl>
#include <QUrlQuery>

#include <QCoroSignal>

#include <array>

namespace {
// Each route holds its path, the QML page's name and whether the page sits inside the shell;
// findRoute returns the first matching path.
const std::array<Router::Route, 21> kRoutes{{
    {QStringLiteral("/index"), QStringLiteral("ChatScreen"), true},
    {QStringLiteral("/setting"), QStringLiteral("SettingScreen"), true},
    {QStringLiteral("/skill"), QStringLiteral("SkillScreen"), true},
    {QStringLiteral("/cron"), QStringLiteral("CronScreen"), true},
    {QStringLiteral("/server_list"), QStringLiteral("ServerListScreen"), true},
    {QStringLiteral("/voice"), QStringLiteral("VoiceScreen"), true},
    {QStringLiteral("/qr_code"), QStringLiteral("QrCodeScreen"), true},
    {QStringLiteral("/launch"), QStringLiteral("LaunchScreen"), false},
    {QStringLiteral("/conn_gateway"), QStringLiteral("ConnGatewayScreen"), false},
    {QStringLiteral("/setup"), QStringLiteral("SetupScreen"), false},
    {QStringLiteral("/model_list"), QStringLiteral("ModelListScreen"), false},
    {QStringLiteral("/setup_model"), QStringLiteral("SetupModelScreen"), false},
    {QStringLiteral("/gateway_pairing"), QStringLiteral("GatewayPairingScreen"), false},
    {QStringLiteral("/server_edit"), QStringLiteral("ServerEditScreen"), false},
    {QStringLiteral("/qr_scan"), QStringLiteral("QrScanScreen"), false},
    {QStringLiteral("/skill_search"), QStringLiteral("SkillSearchScreen"), false},
    {QStringLiteral("/cron_edit"), QStringLiteral("CronEditScreen"), false},
    {QStringLiteral("/help"), QStringLiteral("HelpScreen"), false},
    {QStringLiteral("/about"), QStringLiteral("AboutScreen"), false},
    {QStringLiteral("/notification_setting"), QStringLiteral("NotificationSettingScreen"), false},
    {QStringLiteral("/webview"), QStringLiteral("WebViewScreen"), false},
}};
} // namespace

Router::Router(ServerRepository& servers, QObject* parent) : QObject(parent), _servers(servers) {
    // The first entry keeps serial 0, because only go and push number entries.
    _stack << _resolve(QStringLiteral("/"), {});
}

const Router::Route* Router::findRoute(const QString& path) {
    for (const Route& r : kRoutes)
        if (r.path == path)
            return &r;
    return nullptr;
}

// Example: "/qr_scan?x=1" gives path "/qr_scan" with query {x: "1"}; "/nope" gives "/index"; "" or
// "/" with no saved server gives "/launch". A repeated query key keeps its last value, and the
// caller sets the serial.
Router::Entry Router::_resolve(const QString& location, const QVariant& extra) const {
    const QUrl url(location);
    QString path = url.path();
    if (path.isEmpty() || path == QLatin1String("/"))
        path = _servers.count() > 0 ? QStringLiteral("/index") : QStringLiteral("/launch");
    if (!findRoute(path))
        path = QStringLiteral("/index");
    QVariantMap query;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        query.insert(key, value);
    return {path, query, extra, 0};
}

void Router::go(const QString& location, const QVariant& extra) {
    // The new stack is set and announced first; each replaced entry then gets pageClosed with an
    // empty result, so a pushForResult waiting on it returns an invalid QVariant.
    const QList<Entry> replaced = std::exchange(_stack, {_resolve(location, extra)});
    _stack.last().serial = ++_lastSerial;
    emit locationChanged();
    for (const Entry& e : replaced)
        emit pageClosed(e.serial, {});
}

void Router::push(const QString& location, const QVariant& extra) {
    _stack << _resolve(location, extra);
    _stack.last().serial = ++_lastSerial;
    emit locationChanged();
}

bool Router::pop(const QVariant& result) {
    // The bottom entry is never popped, and false tells the caller so.
    if (_stack.size() <= 1)
        return false;
    const Entry closed = _stack.takeLast();
    emit locationChanged();
    emit pageClosed(closed.serial, result);
    return true;
}

QCoro::Task<QVariant> Router::pushForResult(QString location, QVariant extra) {
    push(location, extra);
    const int serial = _stack.last().serial;
    while (true) {
        // Serials only grow, so closings of other pages are skipped, and the loop returns only
        // when this page closes, by pop's result or go's empty one.
        const auto [closed, result] = co_await qCoro(this, &Router::pageClosed);
        if (closed == serial)
            co_return result;
    }
}

QString Router::pathAt(int index) const {
    return index >= 0 && index < _stack.size() ? _stack[index].path : QString();
}

QString Router::pageAt(int index) const {
    if (index < 0 || index >= _stack.size())
        return {};
    // Every path on the stack went through _resolve, so findRoute finds it here and in inShellAt.
    return findRoute(_stack[index].path)->page;
}

QString Router::pageFor(const QString& path) const {
    const Route* route = findRoute(path);
    return route ? route->page : QString();
}

bool Router::inShellAt(int index) const {
    return index >= 0 && index < _stack.size() && findRoute(_stack[index].path)->inShell;
}

QVariantMap Router::queryAt(int index) const {
    return index >= 0 && index < _stack.size() ? _stack[index].query : QVariantMap();
}

QVariant Router::extraAt(int index) const {
    return index >= 0 && index < _stack.size() ? _stack[index].extra : QVariant();
}

int Router::serialAt(int index) const {
    // Out of range gives -1, which no entry holds, since the first entry is 0 and the others count
    // up from 1.
    return index >= 0 && index < _stack.size() ? _stack[index].serial : -1;
}
