import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The greeting for a user without a saved gateway: what the app is for, a word of caution, and the way on.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/launch"

    background: Rectangle { color: "black" }

    component InfoCard: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 32
        radius: Theme.radiusXl
        color: Theme.surfaceContainer
        border.color: Theme.outlineVariant
        border.width: 1
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.spacingL
            spacing: 14
        }
    }

    component FeatureRow: RowLayout {
        id: feature
        property string icon
        property string text
        spacing: 14
        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 10
            color: Theme.primaryContainer
            PathIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                svgPath: feature.icon
                stroked: true
                color: Theme.textOnPrimaryContainer
            }
        }
        Label {
            Layout.fillWidth: true
            text: feature.text
            color: Theme.textOnSurface
            font.pixelSize: Theme.fontBody + 1
            elide: Text.ElideRight
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 48, 480)
            x: (scroll.availableWidth - width) / 2
            spacing: 20

            Item { Layout.preferredHeight: 36 }

            Rectangle {
                objectName: "launchIcon"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 92
                Layout.preferredHeight: 92
                radius: 46
                color: Theme.iconBackdrop
                Image {
                    anchors.fill: parent
                    source: "qrc:/assets/images/icon.jpg"
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                    mipmap: true
                }
                // Paints the page's black over the picture's corners, leaving it round.
                PathIcon {
                    anchors.fill: parent
                    svgPath: "M0 0h24v24H0zM12 0a12 12 0 1 0 0 24a12 12 0 1 0 0-24z"
                    color: page.background.color
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                Label {
                    objectName: "launchTitle"
                    Layout.fillWidth: true
                    text: qsTr("欢迎使用 KelvarDesk")
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.fontHeadline
                    font.weight: Font.DemiBold
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("将此设备变成安全的 OpenClaw 节点，\n用于聊天、语音、摄像头和设备工具。")
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.textOnSurfaceVariant
                    font.pixelSize: Theme.fontBody
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                }
            }

            InfoCard {
                FeatureRow { Layout.fillWidth: true; icon: Icons.link; text: qsTr("连接到你的网关") }
                FeatureRow { Layout.fillWidth: true; icon: Icons.phone; text: qsTr("在手机上使用 OpenClaw") }
            }

            InfoCard {
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        radius: Theme.radiusL
                        color: Theme.attention
                        Label {
                            anchors.centerIn: parent
                            text: "!"
                            color: "black"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                    }
                    Label {
                        text: qsTr("安全提示")
                        color: Theme.textOnSurface
                        font.pixelSize: Theme.fontBody + 2
                        font.weight: Font.DemiBold
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("已连接的 OpenClaw 代理可以使用你启用的设备功能。请仅在你信任所连接的网关和代理时继续。")
                    color: Theme.textOnSurfaceVariant
                    wrapMode: Text.Wrap
                    lineHeight: 1.3
                }
            }

            Button {
                id: next
                objectName: "launchContinue"
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                text: qsTr("继续")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: Router.go("/conn_gateway")
                onClicked: Router.go("/conn_gateway")
                background: Rectangle {
                    radius: height / 2
                    color: next.down ? Qt.darker(Theme.primary, 1.15) : next.hovered ? Qt.lighter(Theme.primary, 1.06)
                                                                               : Theme.primary
                }
                contentItem: Label {
                    text: next.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.textOnPrimary
                    font.pixelSize: Theme.fontBody + 2
                    font.weight: Font.DemiBold
                }
            }

            Item { Layout.preferredHeight: 24 }
        }
    }
}
