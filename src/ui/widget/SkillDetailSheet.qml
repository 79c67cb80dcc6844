import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A skill's details in a sheet from the bottom: looked up by key in the current list every time the list
// changes, so a reload that drops the skill says so instead of showing what is gone.
Drawer {
    id: sheet
    property string skillKey
    // From the list page: the skill list model and whether switches work now.
    property var skills: null
    property bool switchable: true
    signal switched(string key, bool value)

    // The skill's row as a map of its roles; undefined when the list does not hold it.
    property var tile: undefined
    readonly property bool shownEnabled: tile ? tile.shownEnabled : false
    readonly property string status: tile ? tile.status : ""

    function refresh() {
        const found = sheet.skills ? sheet.skills.tile(sheet.skillKey) : ({})
        sheet.tile = found.key !== undefined ? found : undefined
    }
    onSkillKeyChanged: refresh()
    onSkillsChanged: refresh()
    Connections {
        target: sheet.skills
        function onDataChanged() { sheet.refresh() }
        function onRowsInserted() { sheet.refresh() }
        function onRowsRemoved() { sheet.refresh() }
        function onRowsMoved() { sheet.refresh() }
        function onModelReset() { sheet.refresh() }
    }

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 2 * Theme.spacingL, (parent ? parent.height : 600) * 0.85)
    parent: Overlay.overlay

    background: Rectangle {
        color: Theme.surfaceContainer
        radius: Theme.radiusXl
        // Only the top corners are round: the bottom half is squared off by this second rectangle.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingM

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 36
            Layout.preferredHeight: 4
            radius: 2
            color: Theme.outline
        }

        Label {
            objectName: "skillSheetGone"
            Layout.fillWidth: true
            visible: !sheet.tile
            text: qsTr("技能已不存在，请刷新列表")
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textOnSurfaceVariant
        }

        RowLayout {
            visible: !!sheet.tile
            Layout.fillWidth: true
            spacing: Theme.spacingM
            SkillIcon {
                implicitWidth: 48
                implicitHeight: 48
                icon: sheet.tile ? sheet.tile.icon : ""
                tint: sheet.tile ? sheet.tile.tint : ""
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXxs
                Label {
                    objectName: "skillSheetName"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: sheet.tile ? sheet.tile.name : ""
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Medium
                    color: Theme.textOnSurface
                }
                Label {
                    objectName: "skillSheetKey"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: sheet.skillKey
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.fontSmall
                    color: Theme.outline
                }
            }
            SkillStatusBadge {
                objectName: "skillSheetBadge"
                status: sheet.status
                text: sheet.tile ? sheet.tile.statusLabel : ""
            }
        }

        Label {
            objectName: "skillSheetDescription"
            visible: !!sheet.tile
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.tile && sheet.tile.description !== "" ? sheet.tile.description : qsTr("该技能没有提供描述。")
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }

        Rectangle {
            objectName: "skillSheetNotice"
            visible: sheet.status === "needsSetup"
            Layout.fillWidth: true
            implicitHeight: noticeRow.implicitHeight + 2 * Theme.spacingM
            radius: Theme.radiusM
            color: Qt.rgba(Theme.attention.r, Theme.attention.g, Theme.attention.b, 0.12)
            border.color: Qt.rgba(Theme.attention.r, Theme.attention.g, Theme.attention.b, 0.5)
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                spacing: Theme.spacingS
                PathIcon {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: Icons.info
                    stroked: true
                    color: Theme.attention
                }
                Label {
                    objectName: "skillSheetNoticeText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: {
                        const labels = sheet.tile ? sheet.tile.missingLabels : []
                        return labels.length > 0 ? qsTr("该技能已启用，但还缺少：\n") + labels.join("\n")
                                                 : qsTr("该技能已启用，但当前环境还跑不起来（依赖或密钥未就绪）。")
                    }
                    wrapMode: Text.Wrap
                    color: Theme.attention
                }
            }
        }

        RowLayout {
            visible: !!sheet.tile
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("启用")
                color: Theme.textOnSurface
            }
            ToggleSwitch {
                id: toggle
                objectName: "skillSheetSwitch"
                checked: sheet.shownEnabled
                enabled: sheet.switchable
                Accessible.name: qsTr("启用")
                Accessible.onPressAction: if (toggle.enabled) sheet.switched(sheet.skillKey, !sheet.shownEnabled)
                onToggled: {
                    toggle.checked = Qt.binding(() => sheet.shownEnabled)
                    sheet.switched(sheet.skillKey, !sheet.shownEnabled)
                }
            }
        }

        PillButton {
            objectName: "skillSheetClose"
            Layout.fillWidth: true
            text: qsTr("关闭")
            outlined: true
            Accessible.onPressAction: sheet.close()
            onClicked: sheet.close()
        }
    }
}
