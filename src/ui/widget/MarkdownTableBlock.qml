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

    implicitWidth: Math.min(maxWidth, fullWidth)
    implicitHeight: Math.min(maxHeight, grid.contentHeight + 2)
    width: implicitWidth
    height: implicitHeight
    color: Theme.outlineVariant
    radius: Theme.radiusS
    clip: true

    // The widest text of a column sets its width, up to a limit beyond which its cells wrap; header cells
    // are bold, hence the margin.
    TextMetrics { id: measure; font.family: Theme.fontFamily; font.pixelSize: Theme.fontBody + 1 }
    function columnWidth(column) {
        measure.text = cells.longestCell(column)
        return Math.min(320, Math.ceil(measure.advanceWidth * 1.1) + 20)
    }
    // The whole table's width with its lines, known before the grid has made a cell.
    property real fullWidth: 0
    function measureWidth() {
        let width = 1
        for (let column = 0; column < cells.columnCount(); ++column)
            width += columnWidth(column) + 1
        fullWidth = width
    }

    // As large as the table may grow, so that it makes every cell that can be in sight; the block around it
    // shows only the table's own size.
    TableView {
        id: grid
        objectName: "tableGrid"
        x: 1
        y: 1
        width: block.maxWidth - 2
        height: block.maxHeight - 2
        clip: true
        columnWidthProvider: block.columnWidth
        rowSpacing: 1
        columnSpacing: 1
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height || contentWidth > width
        model: MarkdownTableModel {
            id: cells
            // A longer cell may have come in a column.
            onMarkdownChanged: {
                block.measureWidth()
                grid.forceLayout()
            }
        }
        // On the edges of the block, which may be narrower or lower than the grid.
        ScrollBar.vertical: ScrollBar {
            parent: block
            x: block.width - width
            height: block.height
            policy: grid.contentHeight > grid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: ScrollBar {
            parent: block
            y: block.height - height
            width: block.width
            policy: grid.contentWidth > grid.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: Rectangle {
            objectName: "tableCell"
            required property string cellText
            required property bool isHeader
            required property int cellAlignment
            // The column's width comes from columnWidth; TableView only asks for a positive one here.
            implicitWidth: 1
            implicitHeight: cellLabel.implicitHeight + 12
            // TableView sizes a row by its cells' heights when it lays them out, not when they change later:
            // a text that wraps once its column has its width asks for one more layout, once per turn.
            onImplicitHeightChanged: Qt.callLater(grid.forceLayout)
            color: isHeader ? Qt.darker(background, 1.25) : background
            readonly property color background: block.mine ? Theme.primaryContainer : Theme.surfaceContainerHigh

            MarkdownLabel {
                id: cellLabel
                objectName: "tableCellText"
                // Placed in the column as the delimiter row aligns it.
                x: parent.cellAlignment === Qt.AlignRight ? parent.width - width - 10
                 : parent.cellAlignment === Qt.AlignHCenter ? (parent.width - width) / 2 : 10
                y: 6
                // Wraps within its column, whose width is what columnWidth gave it.
                maxWidth: Math.max(1, parent.width - 20)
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
