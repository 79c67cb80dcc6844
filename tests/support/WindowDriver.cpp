/*
 * Searches the window's visual tree depth first, starting from the topmost item above the content
 * item or from a given item. waitFor polls find until the item shows. click maps an item's centre
 * into the scene and sends a mouse click there. typeInto builds on click, then clears the field
 * and types key by key.
 */
#include "support/WindowDriver.h"

#include <QTest>

namespace {
// Pre-order search: a child is tested before its own children, and an earlier sibling's whole
// subtree comes before a later sibling.
QQuickItem* findBelow(QQuickItem* item, const QString& objectName) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* found = findBelow(child, objectName))
            return found;
    }
    return nullptr;
}

// Same walk as findBelow, but it collects every match instead of stopping at the first.
void collectBelow(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName)
            found << child;
        collectBelow(child, objectName, found);
    }
}
} // namespace

QQuickItem* WindowDriver::find(const QString& objectName, QQuickItem* within) const {
    // Without a given item, the search climbs from the content item to the top of the tree. Items
    // that are not below the content item are then found too.
    QQuickItem* root = within ? within : (_window ? _window->contentItem() : nullptr);
    if (!within && root)
        while (root->parentItem())
            root = root->parentItem();
    return root ? findBelow(root, objectName) : nullptr;
}

QList<QQuickItem*> WindowDriver::findAll(const QString& objectName) const {
    QList<QQuickItem*> found;
    if (QQuickItem* root = _window ? _window->contentItem() : nullptr) {
        while (root->parentItem())
            root = root->parentItem();
        collectBelow(root, objectName, found);
    }
    return found;
}

QQuickItem* WindowDriver::waitFor(const QString& objectName, QQuickItem* within) const {
    QQuickItem* item = nullptr;
    // qWaitFor polls this condition while processing events, up to its default timeout of five
    // seconds.
    const bool shown = QTest::qWaitFor([&] {
        item = find(objectName, within);
        return item && item->isVisible();
    });
    // An item that exists but never becomes visible also gives null.
    return shown ? item : nullptr;
}

bool WindowDriver::click(QQuickItem* item) const {
    if (!item || !item->isVisible() || !_window)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A centre outside the window is not clicked. For example, in an 800×600 window an item
    // centred at y 700 returns false.
    if (!QRectF(QPointF(0, 0), _window->size()).contains(centre))
        return false;
    QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool WindowDriver::typeInto(QQuickItem* field, const QString& text) const {
    if (!click(field))
        return false;
    // The existing text is selected and then erased with one Backspace, so the typed text replaces
    // it.
    QMetaObject::invokeMethod(field, "selectAll");
    QTest::keyClick(_window, Qt::Key_Backspace);
    for (const QChar c : text)
        QTest::keyClick(_window, c.toLatin1());
    // The result is read back from the field's text property, not assumed from the keys sent.
    return field->property("text").toString() == text;
}
