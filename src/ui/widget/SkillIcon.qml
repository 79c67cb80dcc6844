import QtQuick
import KelvarDesk

// A skill's icon in a circle of its tint.
Rectangle {
    id: circle
    // Names of an Icons path and of a Theme tint, as the view model gives them.
    property string icon
    property string tint

    readonly property color tone: Theme[tint] ?? Theme.primary
    implicitWidth: 40
    implicitHeight: 40
    radius: width / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.18)

    PathIcon {
        anchors.centerIn: parent
        width: circle.width * 0.55
        height: width
        svgPath: Icons[circle.icon] ?? Icons.extension
        stroked: true
        strokeWidth: 1.8
        color: circle.tone
    }
}
