import QtQuick
import QtQuick.Controls
import KelvarDesk

// A round button holding one stroked icon. Its tooltip is its accessible name, and a screen reader's press does
// what a click does: handle `activated`, not `clicked`, to get both.
AbstractButton {
    id: button
    property string iconPath
    property string tip
    property color fill: Theme.surfaceContainerHigh
    property color iconColor: Theme.textOnSurface
    property int diameter: 56
    signal activated()

    implicitWidth: diameter
    implicitHeight: diameter
    hoverEnabled: true
    ToolTip.text: tip
    ToolTip.visible: hovered && tip !== ""
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: activated()
    onClicked: activated()

    background: Rectangle {
        radius: width / 2
        color: button.fill
        border.width: 1
        border.color: Theme.hairlineStrong
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.pressed ? Theme.pressedOverlay : button.hovered ? Theme.hoverOverlay : "transparent"
        }
    }
    contentItem: Item {
        PathIcon {
            anchors.centerIn: parent
            width: Math.round(button.diameter * 0.45)
            height: width
            svgPath: button.iconPath
            stroked: true
            color: button.iconColor
        }
    }
}
