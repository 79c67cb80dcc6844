import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A small rounded tag with a text and, when given, an icon in front.
Rectangle {
    id: chip
    property alias text: label.text
    property string iconPath

    implicitWidth: row.implicitWidth + 2 * Theme.spacingS
    implicitHeight: row.implicitHeight + Theme.spacingXs * 1.5
    radius: Theme.radiusM
    color: Theme.secondaryContainer

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingXs
        PathIcon {
            visible: chip.iconPath !== ""
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            svgPath: chip.iconPath
            stroked: true
            strokeWidth: 1.8
            color: Theme.textOnSurfaceVariant
        }
        Label {
            id: label
            textFormat: Text.PlainText
            Layout.maximumWidth: 280
            elide: Text.ElideRight
            font.pixelSize: Theme.fontSmall
            color: Theme.textOnSurfaceVariant
        }
    }
}
