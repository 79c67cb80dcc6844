import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The sidebar of the main window: navigation, the agent sessions of the gateway with their menus, and the
// pairing shortcut. The fixed panel and the drawer each hold one; what they highlight is shared.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    // Asks the drawer holding this sidebar, if any, to close.
    signal closeDrawerRequested()

    color: Theme.surfaceContainer

    SidebarViewModel {
        id: sidebarState
        viewModel: SessionViewModel
        conn: ConnViewModel
        servers: ServerViewModel
        indexController: IndexController
        router: Router
        notices: Notices
        onCloseDrawerRequested: sidebar.closeDrawerRequested()
    }

    AfterFirstFrame { onFired: sidebarState.loadSessions() }

    component SideButton: ItemDelegate {
        id: entry
        property string iconPath
        property bool selected: false
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        leftPadding: Theme.spacingM
        rightPadding: Theme.spacingM
        font.pixelSize: Theme.fontBody
        font.weight: selected ? Font.DemiBold : Font.Normal
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: entry.clicked()
        background: Rectangle {
            radius: 10
            color: entry.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.16)
                                  : entry.hovered ? Theme.hoverOverlay : "transparent"
        }
        contentItem: RowLayout {
            spacing: Theme.spacingM
            PathIcon {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                svgPath: entry.iconPath
                stroked: true
                color: entry.selected ? Theme.primary : Theme.textOnSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: entry.text
                font: entry.font
                color: entry.selected ? Theme.primary : Theme.textOnSurface
                elide: Text.ElideRight
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: Theme.spacingXs

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.bottomMargin: 6
            Label {
                Layout.fillWidth: true
                text: "KelvarDesk"
                font.pixelSize: Theme.fontTitle - 1
                font.weight: Font.Bold
                color: Theme.textOnSurface
                elide: Text.ElideRight
            }
            IconToolButton {
                objectName: "sidebarSettings"
                tip: qsTr("设置")
                iconPath: Icons.settings
                iconSize: 20
                iconColor: Theme.textOnSurfaceVariant
                onActivated: sidebarState.openSettings()
            }
        }

        Repeater {
            model: [
                { text: qsTr("聊天"), icon: Icons.home, index: 0, path: "/index" },
                { text: qsTr("技能"), icon: Icons.extension, index: 3, path: "/skill" },
                { text: qsTr("定时任务"), icon: Icons.schedule, index: 1, path: "/cron" },
                { text: qsTr("网关管理"), icon: Icons.server, index: 2, path: "/server_list" }
            ]
            delegate: SideButton {
                required property var modelData
                objectName: "navEntry:" + modelData.path
                text: modelData.text
                iconPath: modelData.icon
                selected: IndexController.selectedNavigation === modelData.index
                onClicked: sidebarState.navigate(modelData.index, modelData.path)
            }
        }

        Button {
            id: newSession
            objectName: "newSessionButton"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS
            Layout.preferredHeight: 44
            enabled: !sidebarState.creating
            text: sidebarState.creating ? qsTr("创建中...") : qsTr("新建会话")
            Material.background: Theme.primaryContainer
            Material.foreground: Theme.textOnPrimaryContainer
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: sidebarState.createSession()
            onClicked: sidebarState.createSession()
            contentItem: RowLayout {
                spacing: Theme.spacingS
                Item { Layout.fillWidth: true }
                Spinner {
                    visible: sidebarState.creating
                    running: visible
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    padding: 0
                }
                PathIcon {
                    visible: !sidebarState.creating
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: Icons.plus
                    stroked: true
                    color: Theme.textOnPrimaryContainer
                }
                Label {
                    text: newSession.text
                    color: Theme.textOnPrimaryContainer
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Medium
                }
                Item { Layout.fillWidth: true }
            }
        }

        Label {
            Layout.topMargin: Theme.spacingM
            Layout.leftMargin: Theme.spacingS
            Layout.bottomMargin: Theme.spacingXxs
            text: qsTr("最近")
            color: Theme.outline
            font.pixelSize: Theme.fontSmall
        }

        ListView {
            id: sessionList
            objectName: "sessionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.spacingXxs
            model: SessionViewModel.sessions
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: ItemDelegate {
                id: row
                required property var modelData
                readonly property bool current: modelData.key === SessionViewModel.sessionKey
                objectName: "sessionRow:" + modelData.key
                width: sessionList.width
                height: 38
                leftPadding: Theme.spacingM
                rightPadding: Theme.spacingS
                text: modelData.name
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.onPressAction: sidebarState.openSession(modelData.key)
                onClicked: sidebarState.openSession(modelData.key)
                onPressAndHold: sessionMenu.openFor(row, modelData, pressX, pressY)
                // A right click is the desktop's long press; left presses pass through to the row.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: (mouse) => sessionMenu.openFor(row, row.modelData, mouse.x, mouse.y)
                }
                background: Rectangle {
                    radius: Theme.radiusM
                    color: row.current ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.14)
                                       : row.hovered ? Theme.hoverOverlay : "transparent"
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                contentItem: RowLayout {
                    spacing: 10
                    PathIcon {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        svgPath: Icons.chat
                        stroked: true
                        color: row.current ? Theme.primary : Theme.outline
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: row.text
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: row.current ? Theme.textOnSurface : Theme.textOnSurfaceVariant
                        font.pixelSize: Theme.fontBody - 1
                    }
                    // The agent waits on an answer in this session; the open session shows its card instead.
                    Label {
                        readonly property int waiting: QuestionStore.waitingBySession[row.modelData.key] || 0
                        objectName: "sessionQuestionBadge:" + row.modelData.key
                        visible: waiting > 0 && !row.current
                        text: waiting
                        color: Theme.textOnPrimary
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        leftPadding: Theme.spacingXs + 2
                        rightPadding: Theme.spacingXs + 2
                        Layout.minimumWidth: 20
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("%1 个提问待回答").arg(waiting)
                        background: Rectangle {
                            radius: height / 2
                            color: Theme.attention
                        }
                    }
                }
            }

            Label {
                objectName: "sessionListEmpty"
                anchors.centerIn: parent
                visible: sessionList.count === 0
                text: qsTr("暂无会话")
                color: Theme.outline
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.outlineVariant
        }

        IconToolButton {
            objectName: "pairingButton"
            Layout.alignment: Qt.AlignRight
            tip: qsTr("配对设备")
            iconPath: Icons.phone
            iconSize: 20
            iconColor: Theme.textOnSurfaceVariant
            onActivated: sidebarState.sharePairing()
        }
    }

    Menu {
        id: sessionMenu
        objectName: "sessionMenu"
        property var entry: ({})

        function openFor(item, entry, x, y) {
            sessionMenu.entry = entry
            sessionMenu.popup(item, x, y)
        }

        MenuItem {
            objectName: "sessionMenuRename"
            text: qsTr("改名")
            onTriggered: renameDialog.openFor(sessionMenu.entry)
        }
        MenuItem {
            objectName: "sessionMenuDelete"
            text: qsTr("删除")
            Material.foreground: Theme.danger
            onTriggered: deleteDialog.openFor(sessionMenu.entry)
        }
    }

    SessionRenameDialog {
        id: renameDialog
        onAccepted: sidebarState.renameSession(entry.key, entry.agentId, chosenName)
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property var entry: ({})
        function openFor(entry) {
            deleteDialog.entry = entry
            deleteDialog.open()
        }

        width: Math.min(360, parent ? parent.width - 48 : 360)
        title: qsTr("确认删除")

        Label {
            objectName: "deleteDialogText"
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("确认删除 %1 吗？").arg((deleteDialog.entry.displayName || deleteDialog.entry.key))
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }

        footer: DialogButtonBox {
            Button {
                objectName: "deleteDialogCancel"
                text: qsTr("取消")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "deleteDialogConfirm"
                text: qsTr("删除")
                flat: true
                Material.foreground: Theme.danger
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: sidebarState.deleteSession(entry.key, entry.agentId)
    }
}
