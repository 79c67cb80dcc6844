import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The start page of connecting to a gateway: what is needed first, then install OpenClaw here or configure a
// gateway by hand.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/conn_gateway"

    background: Rectangle { color: "black" }

    // Reached from the gateway list it must lead back there; as the first page it has nowhere to go back to.
    header: BackTitleBar {
        visible: page.routeIndex > 0
        height: visible ? 56 : 0
        Material.background: "black"
    }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: actions.height + 24
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            x: (parent.width - width) / 2
            y: 24
            width: Math.min(parent.width - 48, 480)
            spacing: Theme.spacingM

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                radius: 36
                color: Theme.primaryContainer
                PathIcon {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    svgPath: Icons.qrCode
                    stroked: true
                    color: Theme.textOnPrimaryContainer
                }
            }
            Label {
                objectName: "connTitle"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("连接网关")
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("扫描配对码，或使用 openclaw.json 提供的信息\n手动配置。")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textOnSurfaceVariant
            }

            Label {
                Layout.topMargin: 20
                text: qsTr("开始之前")
                font.pixelSize: Theme.fontBody + 2
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
            }
            Repeater {
                model: [
                    { "title": qsTr("可以访问网关设备"), "detail": qsTr("在运行 OpenClaw 的设备上打开一个终端。") },
                    { "title": qsTr("手机可以连接到网关"), "detail": qsTr("使用同一个网络，或使用安全的远程网关 URL。") }
                ]
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.spacingM
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 7
                        Layout.preferredWidth: 6
                        Layout.preferredHeight: 6
                        radius: 3
                        color: Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXxs
                        Label {
                            Layout.fillWidth: true
                            text: modelData.title
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            color: Theme.textOnSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: modelData.detail
                            wrapMode: Text.Wrap
                            color: Theme.outline
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: actions
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXl
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 480)
        spacing: Theme.spacingS

        Button {
            objectName: "guideButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("使用指南")
            flat: true
            font.capitalization: Font.MixedCase
            Accessible.name: text
            Accessible.onPressAction: Router.push("/help")
            onClicked: Router.push("/help")
        }
        PillButton {
            objectName: "installButton"
            Layout.fillWidth: true
            text: qsTr("安装OpenClaw")
            Accessible.onPressAction: Router.push("/setup")
            onClicked: Router.push("/setup")
        }
        PillButton {
            objectName: "scanButton"
            Layout.fillWidth: true
            text: qsTr("扫描配对码")
            outlined: true
            Accessible.onPressAction: Router.push("/qr_scan")
            onClicked: Router.push("/qr_scan")
        }
        PillButton {
            objectName: "manualButton"
            Layout.fillWidth: true
            text: qsTr("手动配置网关")
            outlined: true
            Accessible.onPressAction: Router.push("/server_edit")
            onClicked: Router.push("/server_edit")
        }
    }
}
