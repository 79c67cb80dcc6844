import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// One bubble of the chat list with its author's avatar and name. Messages of one author in a row form a group:
// the name stands above the first, the avatar beside the last; the user's stand on the right.
Item {
    id: message

    required property string messageId
    required property string authorId
    required property string kind
    required property string messageText
    required property string mediaSource
    required property string fileName
    required property var metadata
    required property bool firstOfGroup
    required property bool lastOfGroup

    property real maxBubbleWidth: 600
    signal longPressed(var message, real x, real y)
    signal openMediaRequested(string source)
    signal openLinkRequested(string url)
    signal copyRequested(string text)

    readonly property bool mine: authorId === "me"
    readonly property bool system: authorId === "system"
    readonly property string authorName: authorId === "me" ? "Me" : authorId === "assistant" ? "Kelvar" : ""

    objectName: "message:" + messageId
    width: ListView.view ? ListView.view.width : 0
    // The part of the list in view, in this bubble's coordinates.
    readonly property real viewTop: ListView.view ? ListView.view.contentY - y : -Infinity
    readonly property real viewBottom: ListView.view ? ListView.view.contentY + ListView.view.height - y : Infinity
    height: line.implicitHeight + (lastOfGroup ? 14 : 4)

    function pressAt(item, x, y) {
        if (!message.system)
            message.longPressed(message, item.mapToItem(message, x, y).x, item.mapToItem(message, x, y).y)
    }

    // The avatar stands at the outer edge, level with the foot of the group's last bubble; the name and the
    // bubble stand beside it, flush towards it.
    readonly property real edge: 16
    readonly property real avatarSlot: message.system ? 0 : 32 + 10

    Item {
        id: line
        x: message.edge
        width: message.width - 2 * message.edge
        implicitHeight: column.implicitHeight

        ChatAvatar {
            objectName: "avatar"
            visible: !message.system && message.lastOfGroup
            authorId: message.authorId
            x: message.mine ? line.width - width : 0
            anchors.bottom: parent.bottom
        }

        Column {
            id: column
            x: message.mine ? line.width - message.avatarSlot - width : message.avatarSlot
            spacing: Theme.spacingXs

            Label {
                objectName: "authorName"
                anchors.right: message.mine ? parent.right : undefined
                visible: message.firstOfGroup && message.authorName !== ""
                textFormat: Text.PlainText
                text: message.authorName
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
            }

            Loader {
                id: bubble
                anchors.right: message.mine ? parent.right : undefined
                sourceComponent: message.kind === "image" ? imageBubble
                               : message.kind === "file" ? fileBubble
                               : message.kind === "custom" && message.metadata.type === "tools" ? toolsBubble
                               : message.kind === "custom" ? typingBubble : textBubble
            }
        }
    }

    Component {
        id: textBubble
        Rectangle {
            objectName: "textBubble"
            implicitWidth: Math.min(message.maxBubbleWidth, blocks.implicitWidth + 28)
            implicitHeight: blocks.implicitHeight + 20
            radius: Theme.radiusXl
            color: message.mine ? Theme.primaryContainer : Theme.surfaceContainerHigh

            // One text item per markdown block: while a reply streams only its last block is parsed and laid
            // out again, and a finished block only once. Each block keeps its own gap above it.
            Column {
                id: blocks
                objectName: "bubbleBlocks"
                x: 14
                y: 10
                Repeater {
                    model: MarkdownBlockModel { markdown: message.messageText }
                    delegate: MarkdownBlock {
                        mine: message.mine
                        maxWidth: message.maxBubbleWidth - 28
                        viewTop: message.viewTop - line.y - column.y - bubble.y - blocks.y - y
                        viewBottom: message.viewBottom - line.y - column.y - bubble.y - blocks.y - y
                        onLinkActivated: (link) => message.openLinkRequested(link)
                        onCopyRequested: (text) => message.copyRequested(text)
                    }
                }
            }
            TapHandler {
                onLongPressed: message.pressAt(parent, point.position.x, point.position.y)
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => message.pressAt(parent, point.position.x, point.position.y)
            }
        }
    }

    Component {
        id: imageBubble
        Rectangle {
            id: frame
            objectName: "imageBubble"
            readonly property real fit: picture.status === Image.Ready
                ? Math.min(1, message.maxBubbleWidth / Math.max(1, picture.implicitWidth),
                           300 / Math.max(1, picture.implicitHeight)) : 1
            implicitWidth: picture.status === Image.Ready ? picture.implicitWidth * fit
                         : picture.status === Image.Error ? failure.implicitWidth + 28 : 220
            implicitHeight: picture.status === Image.Ready ? picture.implicitHeight * fit
                          : picture.status === Image.Error ? failure.implicitHeight + 24 : 160
            radius: Theme.radiusL
            color: Theme.surfaceContainerHigh
            clip: true

            Image {
                id: picture
                anchors.fill: parent
                source: ChatViewModel.displayUrl(message.mediaSource)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
                visible: status === Image.Ready
            }
            Spinner {
                anchors.centerIn: parent
                running: picture.status === Image.Loading
                visible: running
            }
            RowLayout {
                id: failure
                objectName: "imageError"
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                spacing: Theme.spacingS
                PathIcon {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: Icons.image
                    stroked: true
                    color: Theme.error
                }
                // The loader's own message names the address, access token included: a fixed text stands in.
                Label {
                    text: qsTr("图片加载失败")
                    color: Theme.error
                    font.pixelSize: Theme.fontSmall + 1
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.color: Theme.hairline
            }
            TapHandler { onTapped: message.openMediaRequested(message.mediaSource) }
            TapHandler {
                onLongPressed: message.pressAt(frame, point.position.x, point.position.y)
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }

    Component {
        id: fileBubble
        Rectangle {
            id: card
            objectName: "fileBubble"
            implicitWidth: Math.min(message.maxBubbleWidth, fileRow.implicitWidth + 28)
            implicitHeight: fileRow.implicitHeight + 22
            radius: 14
            color: message.mine ? Theme.primaryContainer : Theme.surfaceContainerHigh
            border.color: Theme.outlineVariant

            RowLayout {
                id: fileRow
                x: 14
                y: 11
                width: card.width - 28
                spacing: Theme.spacingM
                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 10
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.18)
                    PathIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        svgPath: Icons.file
                        stroked: true
                        color: Theme.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXxs
                    Label {
                        objectName: "fileName"
                        Layout.fillWidth: true
                        Layout.maximumWidth: message.maxBubbleWidth - 90
                        textFormat: Text.PlainText
                        text: message.fileName
                        elide: Text.ElideMiddle
                        color: Theme.textOnSurface
                        font.weight: Font.Medium
                    }
                    Label {
                        text: qsTr("点击打开")
                        color: Theme.outline
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
            TapHandler { onTapped: message.openMediaRequested(message.mediaSource) }
            TapHandler {
                onLongPressed: message.pressAt(card, point.position.x, point.position.y)
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }

    Component {
        id: typingBubble
        TypingIndicator {}
    }

    Component {
        id: toolsBubble
        ToolCallRows {
            maxWidth: message.maxBubbleWidth
            calls: message.metadata.calls
            summary: message.metadata.summary
        }
    }
}
