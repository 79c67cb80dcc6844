import QtQuick
import QtQuick.Controls
import KelvarDesk

// Markdown text of a chat bubble: wraps at maxWidth, shows a hand over links.
Label {
    id: label

    property bool mine: false
    property real maxWidth: 600

    width: Math.min(maxWidth, implicitWidth)
    textFormat: Text.MarkdownText
    wrapMode: Text.Wrap
    color: mine ? Theme.textOnPrimaryContainer : Theme.textOnSurface
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody + 1
    lineHeight: 1.15
    HoverHandler { cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor }
}
