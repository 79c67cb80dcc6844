import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A row that opens another page: its title and a chevron. A button, not an ItemDelegate: a delegate gives
// itself the list item role once a screen reader is there, whatever role it was given here.
AbstractButton {
    id: link
    signal activated()
    Layout.fillWidth: true
    Layout.preferredHeight: 52
    horizontalPadding: Theme.spacingL
    verticalPadding: Theme.spacingS
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: activated()
    onClicked: activated()
    background: Rectangle {
        radius: Theme.radiusM
        color: link.down ? Theme.pressedOverlay : link.hovered ? Theme.hoverOverlay : "transparent"
    }
    contentItem: RowLayout {
        spacing: Theme.spacingM
        Label {
            Layout.fillWidth: true
            text: link.text
            font.pixelSize: Theme.fontBody
            color: Theme.textOnSurface
        }
        PathIcon {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            svgPath: Icons.chevronRight
            stroked: true
            strokeWidth: 2
            color: Theme.textOnSurfaceVariant
        }
    }
}
