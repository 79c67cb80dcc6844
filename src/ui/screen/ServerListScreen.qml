import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The saved gateways: reorder them by dragging a card, open one in the editor by tapping it, delete one from
// the menu of a long press (or a right click), add one through the connect screen.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/server_list"

    readonly property var servers: ServerViewModel.servers
    readonly property int rowHeight: 84 // a card and the gap below it

    function openEditor(id) {
        Router.push("/server_edit", ServerViewModel.serverById(id))
    }

    background: Rectangle { color: Theme.background }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56

        IconToolButton {
            id: menuButton
            objectName: "sidebarButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("打开侧边栏")
            iconPath: Icons.menu
            onActivated: IndexController.switchSideBarVisible()
        }
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("网关管理")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
        IconToolButton {
            objectName: "addServerButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("添加网关")
            iconPath: Icons.plus
            onActivated: Router.push("/conn_gateway")
        }
    }

    // No saved gateway yet.
    ColumnLayout {
        objectName: "serverListEmpty"
        anchors.centerIn: parent
        visible: page.servers.length === 0
        spacing: 10
        PathIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            svgPath: Icons.server
            stroked: true
            strokeWidth: 1.5
            color: Theme.outline
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("暂无网关")
            font.pixelSize: Theme.fontTitle
            color: Theme.textOnSurface
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("点击下方按钮添加网关")
            color: Theme.textOnSurfaceVariant
        }
        PillButton {
            objectName: "emptyAddServerButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacingS
            Layout.preferredWidth: 200
            text: qsTr("添加网关")
            Accessible.onPressAction: Router.push("/server_edit")
            onClicked: Router.push("/server_edit")
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        visible: page.servers.length > 0
        spacing: Theme.spacingS

        Label {
            objectName: "serverCount"
            text: qsTr("共 %1 个网关").arg(page.servers.length)
            color: Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontSmall + 1
        }

        ListView {
            id: list
            objectName: "serverList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.servers
            interactive: !dragging
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            property bool dragging: false

            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "serverRow:" + index
                width: list.width
                height: page.rowHeight
                z: card.lifted ? 10 : 0

                ServerCard {
                    id: card
                    objectName: "serverCard:" + row.index
                    width: row.width
                    height: 72
                    server: row.modelData
                    lifted: press.drag.active

                    // The whole card is the drag handle; a tap opens it, a long press offers deletion.
                    MouseArea {
                        id: press
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        drag.target: card
                        drag.axis: Drag.YAxis
                        drag.minimumY: -row.index * page.rowHeight
                        drag.maximumY: (list.count - 1 - row.index) * page.rowHeight
                        preventStealing: true
                        Accessible.role: Accessible.Button
                        Accessible.name: row.modelData.name
                        Accessible.onPressAction: page.openEditor(row.modelData.id)
                        drag.onActiveChanged: list.dragging = drag.active
                        onClicked: (mouse) => {
                            if (mouse.button === Qt.RightButton)
                                deleteMenu.openFor(row.modelData, card, mouse.x, mouse.y)
                            else
                                page.openEditor(row.modelData.id)
                        }
                        onPressAndHold: (mouse) => {
                            if (!drag.active)
                                deleteMenu.openFor(row.modelData, card, mouse.x, mouse.y)
                        }
                        onReleased: {
                            if (card.y === 0)
                                return
                            const target = Math.max(0, Math.min(list.count - 1,
                                                                row.index + Math.round(card.y / page.rowHeight)))
                            card.y = 0
                            // The list counts the target before the dragged card is taken out.
                            if (target !== row.index)
                                ServerViewModel.reorderServer(row.index, target > row.index ? target + 1 : target)
                        }
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: card.bottom
                    anchors.topMargin: (page.rowHeight - 72) / 2
                    height: 1
                    visible: row.index < list.count - 1 && !card.lifted
                    color: Theme.outlineVariant
                }
            }
        }
    }

    Menu {
        id: deleteMenu
        objectName: "serverMenu"
        property var server: ({})
        function openFor(server, item, x, y) {
            deleteMenu.server = server
            deleteMenu.popup(item, x, y)
        }
        MenuItem {
            objectName: "serverMenuDelete"
            text: qsTr("删除")
            Material.foreground: Theme.danger
            onTriggered: deleteDialog.openFor(deleteMenu.server)
            contentItem: RowLayout {
                spacing: 10
                PathIcon {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: Icons.trash
                    stroked: true
                    color: Theme.danger
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("删除")
                    color: Theme.danger
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "serverDeleteDialog"
        property var server: ({})
        property bool busy: false
        function openFor(server) {
            deleteDialog.server = server
            deleteDialog.busy = false
            deleteDialog.open()
        }

        width: Math.min(360, parent ? parent.width - 48 : 360)
        closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: qsTr("确认删除")

        Label {
            objectName: "serverDeleteText"
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("确认删除 %1 吗？").arg((deleteDialog.server.name ?? ""))
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }

        footer: DialogButtonBox {
            Button {
                objectName: "serverDeleteCancel"
                text: qsTr("取消")
                flat: true
                enabled: !deleteDialog.busy
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "serverDeleteConfirm"
                text: qsTr("删除")
                flat: true
                enabled: !deleteDialog.busy
                Material.foreground: Theme.danger
                // Stays open until the gateway is disconnected and the server is gone.
                onClicked: {
                    deleteDialog.busy = true
                    ServerViewModel.remove(deleteDialog.server.id)
                }
            }
        }

        Connections {
            target: ServerViewModel
            function onServerRemoved(id, remaining) {
                if (!deleteDialog.busy || id !== deleteDialog.server.id)
                    return
                deleteDialog.busy = false
                deleteDialog.close()
                if (remaining > 0)
                    Notices.showSuccess(qsTr("网关已删除"))
                else
                    Router.go("/")
            }
        }
    }
}
