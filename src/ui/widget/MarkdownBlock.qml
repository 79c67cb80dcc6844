import QtQuick
import QtQuick.Controls
import KelvarDesk

// One top-level markdown block of a chat bubble: prose that wraps at maxWidth, or a fenced code block on a
// darker panel whose long lines scroll sideways instead of running out of the bubble.
Loader {
    id: piece

    property string markdown
    property bool mine: false
    property real maxWidth: 600
    signal linkActivated(string link)

    readonly property bool codeBlock: /^ {0,3}(```|~~~)/.test(markdown)

    sourceComponent: codeBlock ? code : prose

    Component {
        id: prose
        MarkdownLabel {
            objectName: "bubbleText"
            text: piece.markdown
            mine: piece.mine
            maxWidth: piece.maxWidth
            onLinkActivated: (link) => piece.linkActivated(link)
        }
    }

    Component {
        id: code
        Rectangle {
            objectName: "codeBlock"
            implicitWidth: Math.min(piece.maxWidth, codeText.implicitWidth)
            implicitHeight: codeText.implicitHeight + (sideways.visible ? sideways.height : 0)
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.28)
            border.color: Qt.rgba(1, 1, 1, 0.06)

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
                    text: piece.markdown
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
        }
    }
}
