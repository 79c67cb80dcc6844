#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

// Stands in for the avatar's web view: keeps every script it is asked to run, with the time it came.
class FakeWebView : public QObject {
    Q_OBJECT

public:
    FakeWebView() { clock.start(); }

    Q_INVOKABLE void runJavaScript(const QString& script) {
        scripts << script;
        at << clock.elapsed();
    }

    QStringList scripts;
    QList<qint64> at;
    QElapsedTimer clock;
};
