import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import KelvarDesk

// A modal dialog in the window's middle: a rounded raised card over a dark scrim, so the page behind recedes
// instead of turning grey.
Dialog {
    id: dialog

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Title and button rows draw no boxes of their own; the card below is the whole surface.
    Material.background: "transparent"

    background: Rectangle {
        radius: 20
        color: Theme.surfaceContainerHigh
        border.color: Theme.hairline
    }
    Overlay.modal: Rectangle {
        color: Theme.scrim
    }
}
