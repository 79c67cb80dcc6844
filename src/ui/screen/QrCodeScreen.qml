import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Brings another device onto the connected gateway: the gateway makes a pairing setup code for the chosen access
// level and renders it as a QR code, shown here with its remaining validity.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/qr_code"

    readonly property bool loading: pairing.phase === QrCodeViewModel.Loading

    QrCodeViewModel {
        id: pairing
        objectName: "qrCodeViewModel"
        connViewModel: ConnViewModel
        notices: Notices
    }

    background: Rectangle { color: Theme.background }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56

        IconToolButton {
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
            text: qsTr("配对设备")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
    }

    // One of the two access levels, with its radio mark.
    component AccessOption: Rectangle {
        id: option
        property string label
        property int level
        readonly property bool selected: pairing.access === level

        Layout.fillWidth: true
        implicitHeight: 48
        radius: Theme.radiusM
        enabled: !page.loading
        opacity: enabled ? 1 : 0.45
        color: selected ? Theme.primaryContainer : Theme.surfaceContainer
        border.width: 1
        border.color: selected ? Theme.primary : Theme.outlineVariant

        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: pairing.selectAccess(level)

        RowLayout {
            anchors.centerIn: parent
            spacing: Theme.spacingS
            PathIcon {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                svgPath: option.selected ? Icons.checkCircle : Icons.circle
                stroked: !option.selected
                color: option.selected ? Theme.primary : Theme.outline
            }
            Label {
                text: option.label
                color: option.selected ? Theme.textOnPrimaryContainer : Theme.textOnSurface
                font.weight: option.selected ? Font.DemiBold : Font.Normal
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pairing.selectAccess(option.level)
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 2 * Theme.spacingXl
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (parent.width - width) / 2
            y: Theme.spacingL
            width: Math.min(parent.width - 2 * Theme.spacingL, 420)
            spacing: Theme.spacingL

            Rectangle {
                objectName: "infoBanner"
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingM
                radius: Theme.radiusM
                color: Theme.surfaceContainer
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingM
                    spacing: Theme.spacingS
                    PathIcon {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        svgPath: Icons.info
                        stroked: true
                        color: Theme.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("KelvarDesk APP在扫码后会自动连接。")
                        wrapMode: Text.Wrap
                        color: Theme.textOnSurface
                    }
                    Label {
                        id: downloadLink
                        objectName: "downloadLink"
                        text: qsTr("获取应用")
                        color: Theme.link
                        font.underline: true
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        Accessible.onPressAction: pairing.openDownloadPage()
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: pairing.openDownloadPage()
                        }
                    }
                }
            }

            Label {
                text: qsTr("设置类型")
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingM
                AccessOption { objectName: "accessFull"; label: qsTr("完整访问"); level: 0 }
                AccessOption { objectName: "accessLimited"; label: qsTr("受限访问"); level: 1 }
            }

            Rectangle {
                objectName: "codeCard"
                Layout.fillWidth: true
                Layout.preferredHeight: width
                visible: pairing.codeArea !== QrCodeViewModel.NoCodeArea
                radius: Theme.radiusL
                color: Theme.codeCard

                Spinner {
                    objectName: "codeLoading"
                    anchors.centerIn: parent
                    visible: pairing.codeArea === QrCodeViewModel.Progress
                    running: visible
                }
                ColumnLayout {
                    objectName: "codeMessage"
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.spacingXl
                    visible: pairing.codeArea === QrCodeViewModel.MessageBlock
                    spacing: Theme.spacingS
                    PathIcon {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        svgPath: Icons.errorOutline
                        stroked: true
                        color: Theme.danger
                    }
                    Label {
                        objectName: "codeTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: pairing.codeTitle
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.DemiBold
                        color: Theme.textOnCodeCard
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "codeText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: pairing.codeText
                        color: Theme.textOnCodeCard
                        wrapMode: Text.Wrap
                    }
                }
                Image {
                    objectName: "qrImage"
                    anchors.fill: parent
                    anchors.margins: Theme.spacingL
                    visible: pairing.codeArea === QrCodeViewModel.QrImage
                    source: pairing.qrImageUrl
                    fillMode: Image.PreserveAspectFit
                    smooth: false
                    cache: false
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("配对二维码")
                }
            }

            Label {
                objectName: "remainingText"
                Layout.alignment: Qt.AlignHCenter
                visible: text !== ""
                text: pairing.remainingText
                color: Theme.textOnSurfaceVariant
            }

            Button {
                id: primary
                objectName: "createButton"
                Layout.fillWidth: true
                implicitHeight: 48
                enabled: !page.loading
                text: page.loading ? qsTr("创建中...")
                                   : pairing.phase === QrCodeViewModel.Ready ? qsTr("刷新配对码") : qsTr("创建配对码")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: pairing.createSetupCode()
                onClicked: pairing.createSetupCode()
                background: Rectangle {
                    radius: height / 2
                    opacity: primary.enabled ? 1 : 0.45
                    color: primary.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingS
                    Item { Layout.fillWidth: true }
                    Spinner {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        visible: page.loading
                        running: visible
                    }
                    PathIcon {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        visible: !page.loading
                        svgPath: pairing.phase === QrCodeViewModel.Ready ? Icons.sync : Icons.qrCode
                        stroked: true
                        color: Theme.textOnPrimary
                    }
                    Label {
                        text: primary.text
                        color: Theme.textOnPrimary
                        font.pixelSize: Theme.fontBody + 1
                        font.weight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
