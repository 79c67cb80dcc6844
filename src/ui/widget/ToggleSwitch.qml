import QtQuick
import QtQuick.Controls
import KelvarDesk

// A switch drawn from plain rectangles: the style's own knob is a shader effect, which the software renderer
// (used on machines without a GPU) leaves out, so the switch showed an empty track there.
Switch {
    id: control

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.primary : Theme.surfaceContainerHigh
        border.width: control.checked ? 0 : 2
        border.color: Theme.outline
        opacity: control.enabled ? 1 : 0.38

        Rectangle {
            readonly property real size: control.checked || control.pressed ? 24 : 16
            width: size
            height: size
            radius: size / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : (parent.height - height) / 2
            color: control.checked ? Theme.textOnPrimary : Theme.outline

            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
    }
}
