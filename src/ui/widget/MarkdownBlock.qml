import QtQuick
import QtQuick.Controls
import KelvarDesk
import KelvarDesk.Services

// One top-level markdown block (or part of a long one) of a chat bubble, a delegate of MarkdownBlockModel:
// prose that wraps at maxWidth, a fenced code block on a darker panel whose long lines scroll sideways instead
// of running out of the bubble, with a button that copies the code, or a table as a grid of cells. A block
// stands a gap below the one before it; a part that continues the one before stands right below it.
Item {
    id: piece

    required property int index
    required property string block
    required property bool isCode
    required property string code
    required property bool isTable
    required property bool continues
    property bool mine: false
    property real maxWidth: 600
    // The part of the list in view, in this block's coordinates: a code block lays out only the rows there.
    property real viewTop: -Infinity
    property real viewBottom: Infinity
    signal linkActivated(string link)
    signal copyRequested(string code)

    readonly property real gap: index > 0 && !continues ? Theme.fontBody : 0

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight + gap

    Loader {
        id: content
        y: piece.gap
        sourceComponent: piece.isTable ? table : piece.isCode ? codePanel : prose
    }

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

    // The code as plain text in chunks of rows, each placed at its row: only the chunks within a screen of
    // the view are made and laid out, so a reply of thousands of lines costs what a few screens of it cost,
    // and while it streams only its last chunk is laid out again.
    Component {
        id: codePanel
        Rectangle {
            id: panel
            objectName: "codeBlock"
            readonly property real padding: 10
            readonly property real rowHeight: Math.ceil(mono.height * 1.3)
            implicitWidth: Math.min(piece.maxWidth, lines.contentWidth)
            implicitHeight: lines.contentHeight + (sideways.visible ? sideways.height : 0)
            radius: Theme.radiusM
            color: Theme.sunken
            border.color: Theme.hairline

            CodeChunkModel {
                id: chunks
                code: piece.code
            }
            FontMetrics {
                id: mono
                font.family: Theme.fontMonospace
                font.pixelSize: Theme.fontBody
            }

            Flickable {
                id: lines
                objectName: "codeLines"
                anchors.fill: parent
                contentWidth: Math.ceil(chunks.columns * mono.advanceWidth("0")) + 2 * panel.padding
                contentHeight: chunks.rowTotal * panel.rowHeight + 2 * panel.padding
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true

                Repeater {
                    model: chunks
                    delegate: Loader {
                        id: chunk
                        required property string text
                        required property int firstRow
                        required property int rows
                        x: panel.padding
                        y: panel.padding + firstRow * panel.rowHeight
                        height: rows * panel.rowHeight
                        // Within a screen of the view (in the panel's coordinates, y less the gap above it).
                        readonly property real margin: piece.viewBottom - piece.viewTop
                        active: y + height >= piece.viewTop - piece.gap - margin
                                && y <= piece.viewBottom - piece.gap + margin
                        sourceComponent: Text {
                            objectName: "codeText"
                            text: chunk.text
                            textFormat: Text.PlainText
                            wrapMode: Text.NoWrap
                            color: piece.mine ? Theme.textOnPrimaryContainer : Theme.textOnSurface
                            font: mono.font
                            lineHeightMode: Text.FixedHeight
                            lineHeight: panel.rowHeight
                        }
                    }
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
                tip: qsTr("复制")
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
