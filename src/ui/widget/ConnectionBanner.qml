import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk

// What went wrong with the gateway connection, above the page: orange while the app reconnects by itself, red
// with a retry button once it has given up.
Rectangle {
    id: banner
    objectName: "connectionBanner"

    property bool reconnecting: false
    property string message
    signal retry()

    readonly property color tone: reconnecting ? Theme.warning : Theme.danger

    implicitHeight: content.implicitHeight + 20
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: heading.text + qsTr("：") + message

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingM
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: Theme.spacingXxs

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            PathIcon {
                objectName: "connectionBannerIcon"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                svgPath: banner.reconnecting ? Icons.sync : Icons.errorOutline
                stroked: true
                color: banner.tone
            }
            Label {
                id: heading
                objectName: "connectionBannerHeading"
                Layout.fillWidth: true
                text: banner.reconnecting ? qsTr("正在重连") : qsTr("连接失败")
                color: banner.tone
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
            Button {
                objectName: "connectionBannerRetry"
                visible: !banner.reconnecting
                text: qsTr("重试")
                flat: true
                Layout.preferredHeight: 34
                topInset: 0
                bottomInset: 0
                font.pixelSize: Theme.fontSmall + 1
                Material.foreground: banner.tone
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: banner.retry()
                onClicked: banner.retry()
            }
        }
        Label {
            objectName: "connectionBannerMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 26
            textFormat: Text.PlainText
            text: banner.message
            color: Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
        }
    }
}
