import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// One skill on the list: its icon, name and description, the status badge and the switch. A tap beside the
// switch opens the skill's details.
ItemDelegate {
    id: tile
    // A row of SkillViewModel.skills: its roles by name.
    property var skill: ({})
    property bool shownEnabled: false
    property string status
    property string statusLabel
    property bool switchable: true
    signal opened()
    signal switched(bool enabled)

    padding: Theme.spacingM
    leftPadding: Theme.spacingL
    rightPadding: Theme.spacingL
    Accessible.role: Accessible.Button
    Accessible.name: skill.name ?? ""
    Accessible.onPressAction: tile.opened()
    onClicked: tile.opened()

    contentItem: RowLayout {
        spacing: Theme.spacingM
        SkillIcon {
            icon: tile.skill.icon ?? ""
            tint: tile.skill.tint ?? ""
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXxs
            Label {
                objectName: "skillTileName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.skill.name ?? ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.Medium
                color: Theme.textOnSurface
            }
            Label {
                objectName: "skillTileSubtitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.skill.subtitle ?? ""
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSmall + 1
                color: Theme.textOnSurfaceVariant
            }
            SkillStatusBadge {
                objectName: "skillTileBadge"
                Layout.topMargin: Theme.spacingXs
                status: tile.status
                text: tile.statusLabel
            }
        }
        ToggleSwitch {
            id: toggle
            objectName: "skillTileSwitch"
            checked: tile.shownEnabled
            enabled: tile.switchable
            Accessible.name: qsTr("启用 %1").arg(tile.skill.name ?? "")
            Accessible.onPressAction: toggle.flip()
            function flip() {
                if (!toggle.enabled)
                    return
                tile.switched(!tile.shownEnabled)
            }
            // The position follows shownEnabled only: the page decides what it shows while the change is sent.
            onToggled: {
                toggle.checked = Qt.binding(() => tile.shownEnabled)
                tile.switched(!tile.shownEnabled)
            }
        }
    }
}
