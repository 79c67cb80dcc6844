import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The user guide: one card per documentation page; a card opens its page over this list.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/help"

    readonly property var entries: [
        { "title": qsTr("关于我们"), "assetPath": "assets/docs/docs/about.html" },
        { "title": qsTr("快速开始"), "assetPath": "assets/docs/docs/getting-started.html" },
        { "title": qsTr("Openclaw安装指南"), "assetPath": "assets/docs/docs/openclaw-setup.html" },
        { "title": qsTr("ComfyU指南"), "assetPath": "assets/docs/docs/comfyui-usage.html" },
        { "title": qsTr("开发指南"), "assetPath": "assets/docs/docs/contributing.html" },
        { "title": qsTr("常见问题"), "assetPath": "assets/docs/docs/faq.html" }
    ]

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: qsTr("使用指南") }

    ListView {
        id: list
        objectName: "helpList"
        anchors.fill: parent
        anchors.topMargin: Theme.spacingS
        clip: true
        spacing: 10
        model: page.entries
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: card
            required property var modelData
            required property int index
            function open() {
                Router.push(DocsSite.webViewLocation(modelData.title, modelData.assetPath))
            }
            objectName: "helpCard:" + index
            x: (list.width - width) / 2
            width: Math.min(list.width - 32, 720)
            height: 60
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.onPressAction: open()
            onClicked: open()

            background: Rectangle {
                radius: Theme.radiusL
                color: card.down ? Theme.surfaceContainerHigh : Theme.surfaceContainer
                border.width: 1
                border.color: card.hovered ? Theme.outlineVariant : "transparent"
            }
            contentItem: RowLayout {
                spacing: Theme.spacingM
                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingS
                    text: card.modelData.title
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontBody + 1
                    color: Theme.textOnSurface
                }
                PathIcon {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Layout.rightMargin: Theme.spacingXs
                    svgPath: "M 9 5 L 16 12 L 9 19"
                    stroked: true
                    color: Theme.textOnSurfaceVariant
                }
            }
        }
    }
}
