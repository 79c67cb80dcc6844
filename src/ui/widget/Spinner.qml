import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The app's busy indicator. The stock one animates at every frame the window can draw, and where nothing
// paces the frames (software rendering, remote displays) that is well over a hundred frames a second for a
// spinning arc; this one turns in steps of a timer, at a fixed twenty frames a second.
BusyIndicator {
    id: control

    property real angle: 0

    Timer {
        interval: 50
        repeat: true
        running: control.running && control.visible
        onTriggered: control.angle = (control.angle + 18) % 360
    }

    contentItem: Item {
        implicitWidth: 48
        implicitHeight: 48

        PathIcon {
            // The stock indicator's inset: its arc stands a little inside the item.
            anchors.fill: parent
            anchors.margins: Math.min(parent.width, parent.height) / 12
            visible: control.running
            rotation: control.angle
            svgPath: "M12 3 A9 9 0 1 1 3 12"
            stroked: true
            strokeWidth: 2.5
            color: control.Material.accent
        }
    }
}
