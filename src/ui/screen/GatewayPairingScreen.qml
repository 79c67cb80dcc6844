import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Shown when a gateway holds this device until its owner approves it: the command to run on the gateway host,
// and "重试连接", which closes the screen with true. Going back closes it without an answer.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/gateway_pairing"

    // The request id comes from the gateway, and the user pastes the command into a shell on the gateway host:
    // anything but a plain identifier (no shell syntax, no leading "-" that would read as an option) is left
    // out, as if the gateway had sent none.
    readonly property string requestId: {
        const id = String(Router.extraAt(page.routeIndex) ?? "")
        return /^[A-Za-z0-9][A-Za-z0-9._:-]{0,127}$/.test(id) ? id : ""
    }
    readonly property string command: "openclaw devices approve " + requestId

    function copyCommand() {
        commandText.selectAll()
        commandText.copy()
        commandText.deselect()
        Notices.showToast(qsTr("授权命令已复制"), 4000)
    }

    background: Rectangle { color: Theme.background }
    header: BackTitleBar {}

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: retry.height + 32
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: (parent.width - width) / 2
            y: 16
            width: Math.min(parent.width - 48, 520)
            spacing: Theme.spacingM

            PathIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                svgPath: Icons.radar
                stroked: true
                strokeWidth: 1.5
                color: Theme.primary
            }
            Label {
                objectName: "pairingTitle"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("正在配对网关")
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
            }
            Label {
                objectName: "pairingHint"
                Layout.fillWidth: true
                text: qsTr("请在网关上批准此设备。\n然后重试连接。")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textOnSurfaceVariant
            }

            Rectangle {
                objectName: "commandCard"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingS
                implicitHeight: commandRow.implicitHeight + 24
                radius: 10
                color: Theme.surfaceContainer
                border.width: 1
                border.color: Theme.outlineVariant
                RowLayout {
                    id: commandRow
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 6
                    spacing: Theme.spacingS
                    TextEdit {
                        id: commandText
                        objectName: "pairingCommand"
                        Layout.fillWidth: true
                        text: page.command
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        font.family: "monospace"
                        font.pixelSize: Theme.fontBody
                        color: Theme.textOnSurface
                        selectionColor: Theme.primaryContainer
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    IconToolButton {
                        objectName: "copyCommandButton"
                        tip: qsTr("复制命令")
                        iconPath: Icons.copy
                        iconSize: 20
                        iconColor: Theme.textOnSurfaceVariant
                        onActivated: page.copyCommand()
                    }
                }
            }
            Label {
                objectName: "requestIdHint"
                Layout.fillWidth: true
                visible: page.requestId.length === 0
                text: qsTr("网关没有提供请求 ID：请在网关上运行 openclaw devices list 找到此设备的请求 ID，附加在上面的命令之后运行。")
                wrapMode: Text.Wrap
                color: Theme.warning
                font.pixelSize: Theme.fontSmall + 1
            }

            Repeater {
                model: [qsTr("网关需要设备授权"), qsTr("在网关上运行授权命令")]
                delegate: RowLayout {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.topMargin: index === 0 ? 8 : 0
                    spacing: 10
                    Rectangle {
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        radius: 11
                        color: Theme.primaryContainer
                        Label {
                            anchors.centerIn: parent
                            text: index + 1
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textOnPrimaryContainer
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: modelData
                        wrapMode: Text.Wrap
                        color: Theme.textOnSurface
                    }
                }
            }
        }
    }

    PillButton {
        id: retry
        objectName: "retryPairingButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXl
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 520)
        text: qsTr("重试连接")
        Accessible.onPressAction: Router.pop(true)
        onClicked: Router.pop(true)
    }
}
