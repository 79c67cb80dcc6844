#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Drives a real window the way a user does: finds items by objectName, waits for them, clicks their centre.
class WindowDriver {
public:
    explicit WindowDriver(QQuickWindow* window) : _window(window) {}

    QQuickWindow* window() const { return _window; }

    // The first item of that name in the visual tree below within (the whole window when null), or null. The
    // visual tree is searched because view delegates have no QObject parent to be found through.
    QQuickItem* find(const QString& objectName, QQuickItem* within = nullptr) const;

    // Every item of that name in the window's visual tree, in tree order.
    QList<QQuickItem*> findAll(const QString& objectName) const;

    // Waits until such an item exists and is visible; null after five seconds.
    QQuickItem* waitFor(const QString& objectName, QQuickItem* within = nullptr) const;

    // A left click in the middle of the item, as the window sees it; false when the item is not on screen.
    bool click(QQuickItem* item) const;

    // Replaces a text field's text by clicking it and typing, as a user does (ASCII text); true when the
    // field then holds exactly that text.
    bool typeInto(QQuickItem* field, const QString& text) const;

private:
    QPointer<QQuickWindow> _window;
};
