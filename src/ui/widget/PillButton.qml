import QtQuick
import QtQuick.Controls
import KelvarDesk

// A full-width action of a page: filled with the primary colour, or only outlined for the second choice. Its
// text stays as written (no capitals forced on "OpenClaw").
Button {
    id: button
    property bool outlined: false

    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        opacity: button.enabled ? 1 : 0.45
        color: button.outlined ? (button.down ? Theme.pressedOverlay : "transparent")
                               : button.down ? Qt.darker(Theme.primary, 1.15)
                                             : button.hovered ? Qt.lighter(Theme.primary, 1.06) : Theme.primary
        border.width: button.outlined ? 1 : 0
        border.color: Theme.outline
    }
    contentItem: Label {
        text: button.text
        opacity: button.enabled ? 1 : 0.6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.outlined ? Theme.textOnSurface : Theme.textOnPrimary
        font.pixelSize: Theme.fontBody + 1
        font.weight: Font.DemiBold
    }
}
