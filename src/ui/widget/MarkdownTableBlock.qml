import QtQuick
import QtQuick.Controls
import KelvarDesk
import KelvarDesk.Services

// A markdown table in a chat bubble: a grid of cells with a header row, lines between the cells and each
// column aligned as its delimiter row says. Only the cells in sight are made, so a long table costs what one
// screen of it costs: it is at most maxHeight tall and scrolls inside, sideways too when it is wider than the
// bubble.
Rectangle {
    id: block
    objectName: "tableBlock"

    property alias markdown: cells.markdown
    property bool mine: false
    property real maxWidth: 600
    property real maxHeight: 480
    signal linkActivated(string link)

    implicitWidth: Math.min(maxWidth, grid.contentWidth + 2)
    implicitHeight: Math.min(maxHeight, grid.contentHeight + 2)
    width: implicitWidth
    height: implicitHeight
    color: Theme.outlineVariant
    radius: 4

    TableView {
        id: grid
        objectName: "tableGrid"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        rowSpacing: 1
        columnSpacing: 1
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height || contentWidth > width
        model: MarkdownTableModel { id: cells }
        ScrollBar.vertical: ScrollBar { policy: grid.contentHeight > grid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        ScrollBar.horizontal: ScrollBar { policy: grid.contentWidth > grid.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        delegate: Rectangle {
            required property string cellText
            required property bool isHeader
            required property int cellAlignment
            // A column is as wide as its widest cell in sight, up to a limit beyond which cells wrap.
            implicitWidth: Math.min(320, cellLabel.implicitWidth + 20)
            implicitHeight: cellLabel.implicitHeight + 12
            color: isHeader ? Qt.darker(background, 1.25) : background
            readonly property color background: block.mine ? Theme.primaryContainer : Theme.surfaceContainerHigh

            MarkdownLabel {
                id: cellLabel
                x: 10
                y: 6
                maxWidth: 300
                width: parent.width - 20
                text: parent.cellText
                mine: block.mine
                font.weight: parent.isHeader ? Font.DemiBold : Font.Normal
                horizontalAlignment: parent.cellAlignment === Qt.AlignRight ? Text.AlignRight
                                   : parent.cellAlignment === Qt.AlignHCenter ? Text.AlignHCenter : Text.AlignLeft
                onLinkActivated: (link) => block.linkActivated(link)
            }
        }
    }
}
