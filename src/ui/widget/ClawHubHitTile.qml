import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// One ClawHub search hit: its initials, name and summary, and a button saying what choosing it does (or why it
// cannot be chosen now).
ItemDelegate {
    id: tile
    // A map of SkillViewModel.hitTiles.
    property var hit: ({})
    signal chosen()

    function choose() {
        if (tile.hit.actionable)
            tile.chosen()
    }

    padding: Theme.spacingM
    leftPadding: Theme.spacingL
    rightPadding: Theme.spacingL
    Accessible.role: Accessible.Button
    Accessible.name: hit.displayName ?? ""
    Accessible.onPressAction: tile.choose()
    onClicked: tile.choose()

    contentItem: RowLayout {
        spacing: Theme.spacingM
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Theme.primaryContainer
            Label {
                objectName: "hitBadge"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: tile.hit.badge ?? ""
                color: Theme.textOnPrimaryContainer
                font.weight: Font.DemiBold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXxs
            Label {
                objectName: "hitName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.hit.displayName ?? ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.Medium
                color: Theme.textOnSurface
            }
            Label {
                objectName: "hitSubtitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.hit.subtitle ?? ""
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSmall + 1
                color: Theme.textOnSurfaceVariant
            }
        }
        Button {
            objectName: "hitButton"
            text: tile.hit.stateLabel ?? ""
            flat: true
            enabled: tile.hit.actionable ?? false
            font.capitalization: Font.MixedCase
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: tile.choose()
            onClicked: tile.choose()
        }
    }
}
