import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One row of action buttons above the composer's input, scrolling sideways when it does not fit. A hidden
// button takes no room.
Flickable {
    id: bar
    objectName: "composerActionBar"
    default property alias buttons: row.data

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        spacing: Theme.spacingS
    }
}
