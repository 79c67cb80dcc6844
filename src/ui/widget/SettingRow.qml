import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A row: a title with an optional note on the left, its control on the right.
RowLayout {
    id: row
    property string title
    property string note
    default property alias control: slot.data
    property alias titleExtra: extra.data
    Layout.fillWidth: true
    Layout.minimumHeight: 52
    Layout.leftMargin: Theme.spacingS
    Layout.rightMargin: Theme.spacingS
    spacing: Theme.spacingM
    // Centred beside the control: a row stretched by its card must not leave its title at the top.
    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: false
        Layout.alignment: Qt.AlignVCenter
        spacing: Theme.spacingXxs
        RowLayout {
            spacing: Theme.spacingXs
            Label {
                text: row.title
                font.pixelSize: Theme.fontBody
                color: Theme.textOnSurface
            }
            Item {
                id: extra
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
        Label {
            visible: row.note !== ""
            text: row.note
            font.pixelSize: Theme.fontSmall
            color: Theme.textOnSurfaceVariant
            Layout.fillWidth: true
            // One line: a wrapped note reports the height of its narrowest layout pass, and the row around it
            // then sits its title and its control at different heights.
            elide: Text.ElideRight
        }
    }
    // Pushes the control to the right edge whatever the title column takes.
    Item { Layout.fillWidth: true }
    // Sized by what it shows: a row may hold alternatives of which one is visible.
    Row {
        id: slot
    }
}
