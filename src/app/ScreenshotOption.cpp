/*
 * Reads the screenshot options from the argument list and, when a file is named, arms a one-shot
 * timer on the first root window that saves its image, reports the outcome and quits the
 * application.
 */
#include "app/ScreenshotOption.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

void ScreenshotOption::apply(const QStringList& arguments, QQmlApplicationEngine& engine) {
    QCommandLineParser parser;
    const QCommandLineOption file(QStringLiteral("screenshot"), QStringLiteral("Save the window to FILE."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption delay(QStringLiteral("screenshot-delay"), QStringLiteral("Wait MS first."),
                                   QStringLiteral("MS"), QStringLiteral("1500"));
    parser.addOptions({file, delay});
    // parse() rather than process(), so unknown arguments or parse errors never stop the run.
    parser.parse(arguments);
    if (!parser.isSet(file))
        return;
    // Nothing happens when the engine has no root object or the first one is not a window.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return;
    const QString path = parser.value(file);
    // A delay that is not a number reads as 0, firing on the next event loop turn. With the window
    // as context, the timer is dropped if the window goes away first.
    QTimer::singleShot(parser.value(delay).toInt(), window, [window, path] {
        const bool saved = window->grabWindow().save(path);
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "Saved" : "Cannot save", path.toUtf8().constData());
        QGuiApplication::quit();
    });
}
