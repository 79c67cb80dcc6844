import QtQuick
import QtQuick.Controls
import KelvarDesk

// One top-level markdown block of a chat bubble, a delegate of MarkdownBlockModel: prose that wraps at maxWidth,
// a fenced code block on a darker panel whose long lines scroll sideways instead of running out of the
// bubble, with a button that copies the code, or a table as a grid of cells.
Loader {
    id: piece

    required property string block
    required property bool isCode
    required property string code
    required property bool isTable
    property bool mine: false
    property real maxWidth: 600
    signal linkActivated(string link)
    signal copyRequested(string code)

    sourceComponent: isTable ? table : isCode ? codePanel : prose

    Component {
        id: table
        MarkdownTableBlock {
            markdown: piece.block
            mine: piece.mine
            maxWidth: piece.maxWidth
            onLinkActivated: (link) => piece.linkActivated(link)
        }
    }

    Component {
        id: prose
        MarkdownLabel {
            objectName: "bubbleText"
            text: piece.block
            mine: piece.mine
            maxWidth: piece.maxWidth
            onLinkActivated: (link) => piece.linkActivated(link)
        }
    }

    Component {
        id: codePanel
        Rectangle {
            objectName: "codeBlock"
            implicitWidth: Math.min(piece.maxWidth, codeText.implicitWidth)
            implicitHeight: codeText.implicitHeight + (sideways.visible ? sideways.height : 0)
            radius: Theme.radiusM
            color: Theme.sunken
            border.color: Theme.hairline

            Flickable {
                id: lines
                anchors.fill: parent
                contentWidth: codeText.implicitWidth
                contentHeight: codeText.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true

                MarkdownLabel {
                    id: codeText
                    objectName: "codeText"
                    text: piece.block
                    mine: piece.mine
                    maxWidth: implicitWidth
                    wrapMode: Text.NoWrap
                    padding: 10
                }
                ScrollBar.horizontal: ScrollBar {
                    id: sideways
                    policy: lines.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    visible: lines.interactive
                }
            }

            HoverHandler { id: pointer }
            IconToolButton {
                objectName: "copyCode"
                anchors.top: parent.top
                anchors.right: parent.right
                width: 32
                height: 32
                padding: 6
                // Shown while the pointer is over the panel; reachable by keyboard all the time.
                opacity: pointer.hovered || hovered || activeFocus ? 1 : 0
                tip: "复制"
                iconPath: Icons.copy
                iconSize: 20
                iconStrokeWidth: 1.8
                iconColor: Theme.textOnSurfaceVariant
                onActivated: piece.copyRequested(piece.code)
                // Over long lines the button keeps a backdrop of its own.
                background: Rectangle {
                    radius: 6
                    color: parent.hovered ? Theme.secondaryContainer : Theme.surfaceContainer
                }
            }
        }
    }
}
