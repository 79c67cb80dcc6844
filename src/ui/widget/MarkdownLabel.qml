import QtQuick
import QtQuick.Controls
import KelvarDesk

// Markdown text of a chat bubble: wraps at maxWidth, shows a hand over links; a code block on a darker panel.
Label {
    id: label

    property bool mine: false
    property real maxWidth: 600
    property bool codeBlock: false

    width: Math.min(maxWidth, implicitWidth)
    textFormat: Text.MarkdownText
    wrapMode: Text.Wrap
    color: mine ? Theme.textOnPrimaryContainer : Theme.textOnSurface
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody + 1
    lineHeight: 1.15
    padding: codeBlock ? 10 : 0
    background: Rectangle {
        visible: label.codeBlock
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.28)
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }
    HoverHandler { cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor }
}
