import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// An outlined button of the composer's action bar: an icon and a label in one colour.
AbstractButton {
    id: button
    property string iconPath
    property color tint: Theme.textOnSurfaceVariant

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.16)
             : button.hovered ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.08) : "transparent"
        border.color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.5)
        border.width: 1
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            PathIcon {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                svgPath: button.iconPath
                stroked: true
                strokeWidth: 1.8
                color: button.tint
            }
            Label {
                textFormat: Text.PlainText
                text: button.text
                color: button.tint
                font.pixelSize: Theme.fontSmall + 1
                font.weight: Font.Medium
                elide: Text.ElideRight
                Layout.maximumWidth: 220
            }
        }
    }
}
