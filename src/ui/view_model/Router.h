#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

class ServerRepository;

// Navigation by path. go replaces the current location, push stacks a page over it so that pop returns.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(int depth READ depth NOTIFY locationChanged)

public:
    struct Route {
        QString path;
        QString page;   // the QML page that shows it
        bool inShell;   // drawn inside the main shell (sidebar, banner)
    };
    struct Entry {
        QString path;
        QVariantMap query; // query parameters, e.g. "title" and "assetPath" of "/webview"
        QVariant extra;    // a route's input object, e.g. the ServerConfig to edit
        int serial = 0;    // tells this page from an equal one pushed later
    };

    explicit Router(ServerRepository& servers, QObject* parent = nullptr);

    static const Route* findRoute(const QString& path);

    QString location() const { return _stack.isEmpty() ? QString() : _stack.last().path; }
    int depth() const { return int(_stack.size()); }
    const QList<Entry>& stack() const { return _stack; }

    // Paths may carry a query ("/webview?title=…&assetPath=…").
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    Q_INVOKABLE void push(const QString& location, const QVariant& extra = {});
    // result is the page's answer to whoever pushed it for one (pushForResult).
    Q_INVOKABLE bool pop(const QVariant& result = {});
    // Pushes a page and waits until it leaves the stack: its answer, or an invalid value when it left without one
    // (going back, or a go that replaced the stack).
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {});

    // For the page at a stack position: which QML page, whether it sits in the shell, its inputs.
    Q_INVOKABLE QString pathAt(int index) const;
    Q_INVOKABLE QString pageAt(int index) const;
    // The QML page of a route's path, whether or not it is on the stack.
    Q_INVOKABLE QString pageFor(const QString& path) const;
    Q_INVOKABLE bool inShellAt(int index) const;
    Q_INVOKABLE QVariantMap queryAt(int index) const;
    Q_INVOKABLE QVariant extraAt(int index) const;
    // Tells the page at a stack position from any other page, an equal one pushed later included.
    Q_INVOKABLE int serialAt(int index) const;

signals:
    void locationChanged();
    void pageClosed(int serial, const QVariant& result);

private:
    Entry _resolve(const QString& location, const QVariant& extra) const;

    ServerRepository& _servers;
    QList<Entry> _stack;
    int _lastSerial = 0;
};
