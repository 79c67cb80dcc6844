import QtQuick
import QtQuick.Controls

// A tool button drawn as one stroked icon. Its tooltip is its accessible name, and a screen reader's press does
// what a click does: handle `activated`, not `clicked`, to get both.
ToolButton {
    id: button
    property string iconPath
    property string tip
    property int iconSize: 22
    property real iconStrokeWidth: 2
    property color iconColor: Theme.textOnSurface
    signal activated()

    ToolTip.text: tip
    ToolTip.visible: hovered && tip !== ""
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: activated()
    onClicked: activated()
    contentItem: Item {
        implicitWidth: button.iconSize
        implicitHeight: button.iconSize
        PathIcon {
            anchors.centerIn: parent
            width: button.iconSize
            height: button.iconSize
            svgPath: button.iconPath
            stroked: true
            strokeWidth: button.iconStrokeWidth
            color: button.iconColor
        }
    }
}
